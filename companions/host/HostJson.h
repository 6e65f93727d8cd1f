#pragma once

#include <QByteArray>
#include <QJsonValue>

/// The compact JSON form of the files that the launcher script parses back
/// ("restore.json", "tabs-<window id>.json"): no blanks, no line breaks, no final line
/// feed, every "/" written as "\/", quote, backslash and control characters escaped, every
/// other character as itself in UTF-8, object keys in sorted order.
namespace HostJson {

QByteArray compact(const QJsonValue& value);

} // namespace HostJson
