#pragma once

#include "engine/VKEditorItem.h"

#include <QByteArray>
#include <QList>
#include <QVariantMap>

/// The downloaded catalogue of suggested apps: a JSON array of {"name", "url", "icon_name",
/// "tabs", "icon"}. It comes from outside, so it is read within limits and every entry
/// passes the checks a typed app passes before it becomes a record.
class CatalogueDocument final
{
public:
    /// Largest document read.
    static constexpr qint64 MaxBytes = 2 * 1024 * 1024;
    /// Most entries taken; later ones are left out.
    static constexpr int MaxEntries = 1000;

    /// The usable entries of a document, in its order. Elements that are not objects are
    /// skipped; entries whose name cannot be a bundle name, or whose address or a tab address
    /// is not a web address, are skipped with a log line. Nothing for a body that is not a
    /// JSON array.
    static QList<QVariantMap> entries(const QByteArray& body);

    /// One record per entry, in order. Pictures named by "icon_name" come from the
    /// application's own images; the registry is read once for all entries.
    static QList<VKEditorItemPtr> records(const QList<QVariantMap>& entries);

    /// The entry's "icon" address when it is a usable web address; empty otherwise.
    static QUrl iconAddress(const QVariantMap& entry);

    CatalogueDocument() = delete;
};
