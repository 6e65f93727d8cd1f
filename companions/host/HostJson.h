#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>

/// The compact JSON form of the files that the launcher script parses back
/// ("restore.json", "tabs-<window id>.json"): no blanks, no line breaks, no final line
/// feed, every "/" written as "\/", quote, backslash and control characters escaped, every
/// other character as itself in UTF-8, object keys in sorted order.
namespace HostJson {

QByteArray compact(const QJsonValue& value);

/// Qt's own compact text of any value, a bare number or text included (Qt writes documents
/// only): what the host's log shows of a message.
QByteArray qtCompact(const QJsonValue& value);

/// For a text that Qt's reader accepted: false when it holds what only that reader lets
/// pass (a control character or an unknown escape inside a string, a number whose point
/// has no digit on one side), which a browser's reader refuses.
bool isStrict(QByteArrayView acceptedText);

} // namespace HostJson
