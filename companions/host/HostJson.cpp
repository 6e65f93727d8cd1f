/*
 * Turns JSON values into compact text and checks text that Qt's reader has already accepted. The
 * writer is a recursion: compact starts an empty buffer, appendValue walks objects and arrays and
 * appends to that one buffer, and appendString escapes both keys and text values. Numbers go
 * through qtCompact, which relies on Qt's own writer. isStrict stands apart: it scans raw bytes
 * and builds nothing. No state is kept between calls.
 */
#include "HostJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

namespace HostJson {

namespace {

// Works byte by byte on the UTF-8 form. Bytes of multi-byte characters are 0x80 or higher, so they
// match no case and are copied unchanged. The unsigned cast matters: as a signed char such a byte
// would be negative and pass for a control character.
void appendString(QByteArray& out, const QString& text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    out.append('"');
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '/':
            out.append("\\/");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (byte < 0x20) {
                out.append("\\u00");
                out.append(Hex[byte >> 4]);
                out.append(Hex[byte & 0xf]);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
}

void appendValue(QByteArray& out, const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        out.append('{');
        bool first = true;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (!first)
                out.append(',');
            first = false;
            appendString(out, it.key());
            out.append(':');
            appendValue(out, it.value());
        }
        out.append('}');
        break;
    }
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        out.append('[');
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i > 0)
                out.append(',');
            appendValue(out, array.at(i));
        }
        out.append(']');
        break;
    }
    case QJsonValue::String:
        appendString(out, value.toString());
        break;
    case QJsonValue::Bool:
        out.append(value.toBool() ? "true" : "false");
        break;
    case QJsonValue::Double:
        // Qt's writer already gives the shortest exact form of a number.
        out.append(qtCompact(value));
        break;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out.append("null");
        break;
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The escapes that JSON defines; "u" is followed by four hex digits, which Qt's reader checks.
bool isJsonEscape(char c)
{
    // strchr also finds the terminating zero of its list, so a zero byte has to be ruled out
    // first.
    return c != '\0' && std::strchr("\"\\/bfnrtu", c) != nullptr;
}

} // namespace

// Only tells the truth for text that Qt's reader has accepted, since structure is not checked
// here. Tracking whether the scan is inside a string keeps the dots and control characters of the
// two contexts apart.
bool isStrict(QByteArrayView acceptedText)
{
    bool inString = false;
    for (qsizetype i = 0; i < acceptedText.size(); ++i) {
        const char c = acceptedText[i];
        if (inString) {
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c == '\\') {
                // Steps over the escaped character as well, so that an escaped quote does not end
                // the string.
                if (++i == acceptedText.size() || !isJsonEscape(acceptedText[i]))
                    return false;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '.') {
            // Outside strings a dot can only belong to a number: "1.5" passes, "1." and ".5" do
            // not.
            const bool digitBefore = i > 0 && isDigit(acceptedText[i - 1]);
            const bool digitAfter = i + 1 < acceptedText.size() && isDigit(acceptedText[i + 1]);
            if (!digitBefore || !digitAfter)
                return false;
        }
    }
    return true;
}

QByteArray qtCompact(const QJsonValue& value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Cuts off the brackets of the wrapping array: "[5]" has three bytes, so one byte from
    // position 1 remains, "5".
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray compact(const QJsonValue& value)
{
    QByteArray out;
    appendValue(out, value);
    return out;
}

} // namespace HostJson
