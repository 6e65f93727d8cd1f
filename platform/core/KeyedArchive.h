#pragma once

#include "platform/base/PlistLimits.h"

#include <QByteArray>
#include <QString>

#include <optional>

/// Keyed archives of a text root object, in the binary property-list form that the
/// platform's keyed archiver writes and its unarchiver reads:
/// {"$archiver": "NSKeyedArchiver", "$version": 100000, "$top": {"root": UID(1)},
///  "$objects": ["$null", <text>]}.
class KeyedArchive final
{
public:
    /// The archive of text as a binary property list.
    static QByteArray archivedDataWithRootString(const QString& text);
    /// The root text of an archive (binary or XML). Nothing when the bytes are not a keyed
    /// archive or its root is not a text: a nil root, a number, an array, any other class;
    /// nothing either when the archive's tree goes beyond the reader's limits.
    static std::optional<QString> unarchivedRootString(const QByteArray& data,
                                                       const PlistLimits::Tree& limits = PlistLimits::Files);

    KeyedArchive() = delete;
};
