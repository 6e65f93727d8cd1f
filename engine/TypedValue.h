#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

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

} // namespace TypedValue
