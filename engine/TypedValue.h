#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

/// Values of outside dictionaries (property lists, JSON documents, registry records): a value
/// of another type than the one asked for counts as absent and is never coerced.
namespace TypedValue {

/// The text, or an empty one when the value is no text.
inline QString string(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

/// The member as text; empty when it is absent or no text.
inline QString string(const QVariantMap& map, const QString& key)
{
    return string(map.value(key));
}

/// The member as a Boolean; false when it is absent or no Boolean.
inline bool boolean(const QVariantMap& map, const QString& key)
{
    const QVariant value = map.value(key);
    return value.metaType().id() == QMetaType::Bool && value.toBool();
}

namespace Detail {

enum class OtherMembers
{
    Refuse,
    Skip
};

inline std::optional<QStringList> texts(const QVariant& value, OtherMembers others)
{
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList();
    if (value.metaType().id() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList strings;
    for (const QVariant& entry : value.toList()) {
        if (entry.metaType().id() == QMetaType::QString)
            strings.append(entry.toString());
        else if (others == OtherMembers::Refuse)
            return std::nullopt;
    }
    return strings;
}

} // namespace Detail

/// The value as a list of texts. A list holding anything but texts is of the wrong type as
/// a whole, and so is any other value: both give nothing.
inline std::optional<QStringList> stringList(const QVariant& value)
{
    return Detail::texts(value, Detail::OtherMembers::Refuse);
}

/// The member as a list of texts; empty when it is absent or of the wrong type.
inline QStringList stringList(const QVariantMap& map, const QString& key)
{
    return stringList(map.value(key)).value_or(QStringList());
}

/// The lenient read: the texts of a list, passing over members of other types; nothing
/// when the value is no list. Only for records whose usable members must survive a bad one.
inline std::optional<QStringList> stringListSkippingOthers(const QVariant& value)
{
    return Detail::texts(value, Detail::OtherMembers::Skip);
}

} // namespace TypedValue
