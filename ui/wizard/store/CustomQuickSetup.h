#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

/// A saved, named set of start pages for a tabbed app.
struct CustomQuickSetup
{
    QUuid id;
    QString name;
    QString description;
    /// Kept exactly as given: neither trimmed nor checked.
    QStringList urls;
    QDateTime createdAt;
    /// Nothing until the setup is first applied.
    std::optional<QDateTime> lastUsed;

    bool operator==(const CustomQuickSetup&) const = default;

    /// Stored data larger than this is not read.
    static constexpr qsizetype MaxStoredBytes = 16 * 1024 * 1024;

    /// The setups as stored: a compact JSON array with one object per setup ("id" as upper-case
    /// UUID text, "name", "description", "urls", "createdAt" and, once applied, "lastUsed",
    /// the dates as seconds since 1 January 2001 UTC).
    static QByteArray encodeList(const QList<CustomQuickSetup>& setups);
    /// Nothing unless the data is such an array whose every entry has each required key with
    /// a value of its kind; other keys are ignored, and a null "lastUsed" counts as absent.
    static std::optional<QList<CustomQuickSetup>> decodeList(const QByteArray& data);
};

using CustomQuickSetupList = QList<CustomQuickSetup>;
