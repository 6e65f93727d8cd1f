// The XML property-list reader and writer as the application had them before the
// platform base took over their grammar and text forms, built on Qt's own conversions
// (QString::fromUtf8, toLongLong, toDouble, QDateTime's ISO form, base64). Kept unchanged as
// the oracle of PlistXmlSharedTest: files written and read today must match what this wrote
// and read.

#include "LegacyPlistXml.h"

#include "platform/core/Plist.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace LegacyPlistXml {

namespace {

// Deeper nesting than any real property list; hostile input must not exhaust the stack.
constexpr int MaxDepth = 256;

// A small pull parser for the subset of XML that property lists use: elements without
// attributes that matter, text with the predefined and numeric entities, comments,
// processing instructions and a DOCTYPE. Hand-written because it is several times faster
// than a general XML reader on the registry, which every launcher start rewrites.
class Reader
{
public:
    // Keeps bare pointers into the bytes, so the array must outlive the reader and stay unchanged.
    explicit Reader(const QByteArray& bytes) : m_p(bytes.constData()), m_end(bytes.constData() + bytes.size())
    {}

    // Expects one value between the plist tags and returns an invalid QVariant for anything else.
    // What follows the closing plist tag is not looked at.
    QVariant readDocument()
    {
        Tag tag;
        if (!nextTag(tag) || tag.kind != Tag::Open || tag.name != "plist")
            return {};
        // A closing tag here means a plist without a value.
        if (!nextTag(tag) || tag.kind == Tag::Close)
            return {};
        QVariant value = readValue(tag, 0);
        if (m_failed)
            return {};
        // A second value in the plist ends up here as an opening or empty tag and is refused.
        if (!nextTag(tag) || tag.kind != Tag::Close || tag.name != "plist")
            return {};
        return value;
    }

private:
    struct Tag
    {
        enum Kind
        {
            Open,
            Close,
            Empty
        } kind = Open;
        // A view into the input, so reading a tag copies nothing; it is valid as long as the input
        // is.
        QByteArrayView name;
    };

    // Marks the whole document as bad. The flag is never cleared, and the false result lets
    // callers write "return fail()".
    bool fail()
    {
        m_failed = true;
        return false;
    }

    // Skips text that is only white space; anything else between tags is an error.
    bool nextTag(Tag& tag)
    {
        // Returns false both on an error and at the end of the input, but sets m_failed only for
        // the error. Callers that need a tag must therefore check the result and not just the
        // flag.
        for (;;) {
            while (m_p < m_end && *m_p != '<') {
                if (!isSpace(*m_p))
                    return fail();
                ++m_p;
            }
            if (m_p >= m_end)
                return false;
            if (startsWith("<?")) {
                if (!skipPast("?>"))
                    return fail();
                continue;
            }
            // Must come before the test for "<!", which would match a comment too and end it at
            // the first ">" inside it.
            if (startsWith("<!--")) {
                if (!skipPast("-->"))
                    return fail();
                continue;
            }
            if (startsWith("<!")) {
                if (!skipPast(">"))
                    return fail();
                continue;
            }
            return readTag(tag);
        }
    }

    // Expects m_p at "<" and leaves it just after the matching ">".
    bool readTag(Tag& tag)
    {
        ++m_p; // '<'
        tag.kind = Tag::Open;
        if (m_p < m_end && *m_p == '/') {
            tag.kind = Tag::Close;
            ++m_p;
        }
        const char* nameStart = m_p;
        while (m_p < m_end && !isSpace(*m_p) && *m_p != '>' && *m_p != '/')
            ++m_p;
        tag.name = QByteArrayView(nameStart, m_p - nameStart);
        // Attributes are jumped over: for <plist version="1.0"> the name ends at the space and
        // reading goes on after the ">".
        const char* close = static_cast<const char*>(memchr(m_p, '>', size_t(m_end - m_p)));
        if (!close || tag.name.isEmpty())
            return fail();
        // When ">" follows the name directly there is nothing between them to look at. For
        // "<true/>" the name stops at the slash, which is found here and makes the tag Empty; a
        // closing tag may not end that way.
        if (close > m_p && close[-1] == '/') {
            if (tag.kind == Tag::Close)
                return fail();
            tag.kind = Tag::Empty;
        }
        m_p = close + 1;
        return true;
    }

    // The text of an element whose start tag was just read, up to its end tag.
    bool readText(const QByteArrayView& name, QString& text)
    {
        // The text runs to the next "<", which must begin the matching end tag. A comment or a
        // nested element inside the text is therefore an error. White space is kept, since it
        // counts in a string.
        const char* start = m_p;
        const char* lt = static_cast<const char*>(memchr(m_p, '<', size_t(m_end - m_p)));
        if (!lt)
            return fail();
        m_p = lt;
        Tag end;
        if (!readTag(end) || end.kind != Tag::Close || end.name != name)
            return fail();
        return decode(QByteArrayView(start, lt - start), text);
    }

    bool decode(QByteArrayView raw, QString& text)
    {
        // Most text has no entity and is converted in one step.
        if (!raw.contains('&')) {
            text = QString::fromUtf8(raw);
            return true;
        }
        // Collects UTF-8 bytes rather than characters, so multi-byte sequences pass through whole
        // and are converted once at the end.
        QByteArray out;
        out.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            const qsizetype semi = raw.indexOf(';', i);
            if (semi < 0)
                return fail();
            const QByteArrayView entity = raw.sliced(i + 1, semi - i - 1);
            if (entity == "amp")
                out += '&';
            else if (entity == "lt")
                out += '<';
            else if (entity == "gt")
                out += '>';
            else if (entity == "quot")
                out += '"';
            else if (entity == "apos")
                out += '\'';
            else if (entity.startsWith('#')) {
                bool ok = false;
                // "&#x41;" and "&#65;" both give "A".
                const uint code = entity.startsWith("#x") ? entity.sliced(2).toByteArray().toUInt(&ok, 16)
                                                          : entity.sliced(1).toByteArray().toUInt(&ok, 10);
                if (!ok || code == 0 || code > 0x10FFFF)
                    return fail();
                const char32_t character = code;
                out += QString::fromUcs4(&character, 1).toUtf8();
            } else {
                return fail();
            }
            // Stands on the semicolon, and the loop's step moves past it: in "a&lt;b" the index
            // goes from 1 to 4 and continues at 5 with "b".
            i = semi;
        }
        text = QString::fromUtf8(out);
        return true;
    }

    // Takes the start tag already read and consumes everything up to the value's end. After a
    // failure the returned variant means nothing, so callers test m_failed before they use it.
    QVariant readValue(const Tag& tag, int depth)
    {
        if (depth > MaxDepth) {
            fail();
            return {};
        }
        const QByteArrayView name = tag.name;
        if (name == "true" || name == "false") {
            // The long form "<true></true>" is accepted as well, with nothing but white space or
            // comments between the tags.
            if (tag.kind == Tag::Open) {
                Tag end;
                if (!nextTag(end) || end.kind != Tag::Close || end.name != name)
                    fail();
            }
            return name == "true";
        }
        if (name == "dict")
            return tag.kind == Tag::Empty ? QVariant(QVariantMap{}) : readDict(depth);
        if (name == "array")
            return tag.kind == Tag::Empty ? QVariant(QVariantList{}) : readArray(depth);

        QString text;
        // An empty element such as "<string/>" has no text to read and goes on with an empty one.
        // That is a valid string, but as an integer, real or date it fails to convert.
        if (tag.kind == Tag::Open && !readText(name, text))
            return {};
        if (name == "string")
            return text;
        if (name == "integer") {
            bool ok = false;
            const qint64 value = text.trimmed().toLongLong(&ok);
            if (ok)
                return value;
            // Numbers beyond the signed range are read as unsigned and keep their bits:
            // 18446744073709551615 becomes -1.
            const quint64 unsignedValue = text.trimmed().toULongLong(&ok);
            if (ok)
                return qint64(unsignedValue);
            fail();
            return {};
        }
        if (name == "real") {
            bool ok = false;
            const double value = text.trimmed().toDouble(&ok);
            if (!ok)
                fail();
            return value;
        }
        if (name == "data") {
            // The writer breaks base64 into indented lines, so white space is taken out before
            // decoding.
            QByteArray compact = text.toLatin1();
            compact.replace(' ', "").replace('\t', "").replace('\n', "").replace('\r', "");
            return QByteArray::fromBase64(compact);
        }
        if (name == "date") {
            const QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODate);
            if (!date.isValid())
                fail();
            return date.toUTC();
        }
        // An unknown element fails the whole document instead of being skipped.
        fail();
        return {};
    }

    QVariant readDict(int depth)
    {
        // If a key occurs twice, the later value replaces the earlier one.
        QVariantMap map;
        Tag tag;
        while (nextTag(tag) && tag.kind != Tag::Close) {
            QString key;
            // The tag here must be a key; the value's own tag is read separately below, so keys
            // and values strictly alternate.
            if (tag.name != "key" || (tag.kind == Tag::Open && !readText(tag.name, key))) {
                fail();
                return {};
            }
            Tag valueTag;
            if (!nextTag(valueTag) || valueTag.kind == Tag::Close) {
                fail();
                return {};
            }
            QVariant value = readValue(valueTag, depth + 1);
            if (m_failed)
                return {};
            // Our writers put keys in order, so the hint makes each insertion constant time.
            map.insert(map.cend(), key, value);
        }
        // The loop also stops at an error and at the end of the input. In a truncated document the
        // last tag seen is not a closing one, so it fails here.
        if (m_failed || tag.kind != Tag::Close || tag.name != "dict") {
            fail();
            return {};
        }
        // A keyed archive's object references are dictionaries holding only "CF$UID".
        if (map.size() == 1 && map.firstKey() == QLatin1String("CF$UID") &&
            map.first().metaType().id() == QMetaType::LongLong)
            return QVariant::fromValue(PlistUid{quint64(map.first().toLongLong())});
        // A dictionary that has further keys beside "CF$UID", or a value there that is not an
        // integer, stays a dictionary.
        return map;
    }

    QVariant readArray(int depth)
    {
        QVariantList list;
        Tag tag;
        while (nextTag(tag) && tag.kind != Tag::Close) {
            QVariant value = readValue(tag, depth + 1);
            if (m_failed)
                return {};
            list.append(value);
        }
        // As in readDict, only the matching end tag is a proper end; truncated input is caught by
        // the tag's kind.
        if (m_failed || tag.kind != Tag::Close || tag.name != "array") {
            fail();
            return {};
        }
        return list;
    }

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    // The length is compared first, so a marker cut off at the end of the input is not read past
    // m_end.
    bool startsWith(const char* text) const
    {
        const size_t length = strlen(text);
        return size_t(m_end - m_p) >= length && memcmp(m_p, text, length) == 0;
    }
    // Moves m_p behind the first occurrence of the text, or leaves it where it is if there is
    // none.
    bool skipPast(const char* text)
    {
        const QByteArrayView rest(m_p, m_end - m_p);
        const qsizetype at = rest.indexOf(QByteArrayView(text));
        if (at < 0)
            return false;
        m_p += at + qsizetype(strlen(text));
        return true;
    }

    // The next character to read; it moves forward only and never beyond m_end.
    const char* m_p;
    const char* m_end;
    bool m_failed = false;
};

// Qt's own UTF-8 conversion, escaped afterwards; for the rare text that needs its handling.
void appendEscapedThroughQt(QByteArray& out, QStringView text)
{
    // Escaping after the conversion works byte by byte, because the bytes of a multi-byte UTF-8
    // sequence are all 0x80 or above and cannot be mistaken for "&", "<" or ">".
    for (const char byte : text.toUtf8()) {
        if (byte == '&')
            out += "&amp;";
        else if (byte == '<')
            out += "&lt;";
        else if (byte == '>')
            out += "&gt;";
        else
            out += byte;
    }
}

// Appends the text as UTF-8 with "&", "<" and ">" escaped, in one pass straight into out
// (no temporary per string), a block of units at a time so that a long text (an icon's
// base64) never needs room for its worst case at once. Text with an unpaired surrogate takes
// Qt's encoder, so its replacement stays what it always was.
void appendEscaped(QByteArray& out, QStringView text)
{
    // At most five bytes per UTF-16 unit ("&amp;"; three for any other unit, four per pair).
    constexpr qsizetype BlockUnits = 4096;
    constexpr qsizetype MaxBytesPerUnit = 5;
    // Remembered so that the fallback can cut away everything this call has written, including
    // earlier blocks.
    const qsizetype start = out.size();
    const char16_t* units = text.utf16();
    const qsizetype length = text.size();
    qsizetype i = 0;
    while (i < length) {
        // One unit more than the block, for a surrogate pair that straddles its end.
        const qsizetype blockEnd = std::min(length, i + BlockUnits);
        // A full block of 4096 units asks for 4097 * 5 = 20485 bytes, so the loop below can write
        // without checking for space.
        const qsizetype room = (blockEnd - i + 1) * MaxBytesPerUnit;
        const qsizetype used = out.size();
        // At least doubles the capacity, so a long text causes few reallocations.
        if (out.capacity() < used + room)
            out.reserve(std::max(out.capacity() * 2, used + room));
        // The pointer is taken after the resize, which may move the buffer.
        out.resize(used + room);
        char* p = out.data() + used;
        for (; i < blockEnd; ++i) {
            const char16_t c = units[i];
            // The branches follow UTF-8's length classes of one, two, three and four bytes. For
            // example U+00FC takes the two-byte branch and becomes C3 BC.
            if (c < 0x80) {
                switch (c) {
                case u'&':
                    std::memcpy(p, "&amp;", 5);
                    p += 5;
                    break;
                case u'<':
                    std::memcpy(p, "&lt;", 4);
                    p += 4;
                    break;
                case u'>':
                    std::memcpy(p, "&gt;", 4);
                    p += 4;
                    break;
                default:
                    *p++ = char(c);
                }
            } else if (c < 0x800) {
                *p++ = char(0xC0 | (c >> 6));
                *p++ = char(0x80 | (c & 0x3F));
            } else if (QChar::isSurrogate(c)) {
                // Looks ahead against the length of the whole text, not the block's end, so a pair
                // split by the block boundary is still recognised.
                if (!QChar::isHighSurrogate(c) || i + 1 >= length || !QChar::isLowSurrogate(units[i + 1])) {
                    out.resize(start);
                    appendEscapedThroughQt(out, text);
                    return;
                }
                // Consumes the second unit as well, which may leave i one past blockEnd; the next
                // block then starts there. D83D DE00 is U+1F600 and becomes F0 9F 98 80.
                const char32_t code = QChar::surrogateToUcs4(c, units[++i]);
                *p++ = char(0xF0 | (code >> 18));
                *p++ = char(0x80 | ((code >> 12) & 0x3F));
                *p++ = char(0x80 | ((code >> 6) & 0x3F));
                *p++ = char(0x80 | (code & 0x3F));
            } else {
                *p++ = char(0xE0 | (c >> 12));
                *p++ = char(0x80 | ((c >> 6) & 0x3F));
                *p++ = char(0x80 | (c & 0x3F));
            }
        }
        // Gives back the unused room but not the capacity, which the next block can use again.
        out.resize(p - out.data());
    }
}

// What the written text will roughly take, so that the buffer is allocated once.
qsizetype estimatedSize(const QVariant& value)
{
    // Only a hint for reserve: a wrong guess costs memory or a reallocation, not correctness.
    // Checking the exact type id is what makes the casts of constData valid.
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return 24 + static_cast<const QString*>(value.constData())->size() * 3 / 2;
    case QMetaType::QVariantMap: {
        const QVariantMap& map = *static_cast<const QVariantMap*>(value.constData());
        qsizetype size = 16;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            size += 24 + it.key().size() + estimatedSize(it.value());
        return size;
    }
    case QMetaType::QVariantList: {
        qsizetype size = 16;
        for (const QVariant& item : *static_cast<const QVariantList*>(value.constData()))
            size += estimatedSize(item);
        return size;
    }
    case QMetaType::QByteArray:
        // Base64 grows data by a third, and line breaks and tabs come on top. For 300 bytes this
        // gives 482, against 400 characters in six lines.
        return 32 + static_cast<const QByteArray*>(value.constData())->size() * 3 / 2;
    default:
        return 48;
    }
}

void indent(QByteArray& out, int depth)
{
    out.append(depth, '\t');
}

// Adds no line break after the tag, because white space there would become part of a string's
// text.
void openTag(QByteArray& out, const char* tag, int depth)
{
    indent(out, depth);
    out += '<';
    out += tag;
    out += '>';
}

void closeTag(QByteArray& out, const char* tag)
{
    out += "</";
    out += tag;
    out += ">\n";
}

// Appends the content without escaping, so it is meant for numbers and dates, which contain no
// markup characters. Free text goes through writeString.
void writeElement(QByteArray& out, const char* tag, const QByteArray& content, int depth)
{
    openTag(out, tag, depth);
    out += content;
    closeTag(out, tag);
}

void writeString(QByteArray& out, const char* tag, const QString& text, int depth)
{
    openTag(out, tag, depth);
    appendEscaped(out, text);
    closeTag(out, tag);
}

// Each case writes its own indentation and ends with a line break, so containers can simply put
// their items one after another.
void writeValue(QByteArray& out, const QVariant& value, int depth)
{
    switch (Plist::kindOf(value)) {
    case Plist::Kind::Uid:
        // XML has no element for references, so one is written as a dictionary with the single key
        // "CF$UID", which readDict turns back into a PlistUid.
        writeValue(out, QVariantMap{{u"CF$UID"_s, qint64(value.value<PlistUid>().value)}}, depth);
        return;
    case Plist::Kind::Boolean:
        indent(out, depth);
        out += value.toBool() ? "<true/>\n" : "<false/>\n";
        return;
    case Plist::Kind::Integer:
        writeElement(out, "integer", QByteArray::number(value.toLongLong()), depth);
        return;
    case Plist::Kind::Real:
        // Seventeen significant digits bring back exactly the same double; 0.1 is written as
        // 0.10000000000000001.
        writeElement(out, "real", QByteArray::number(value.toDouble(), 'g', 17), depth);
        return;
    case Plist::Kind::Data: {
        openTag(out, "data", depth);
        out += '\n';
        const QByteArray encoded = value.toByteArray().toBase64();
        // 100 bytes make 136 base64 characters and so two lines of 68.
        for (qsizetype i = 0; i < encoded.size(); i += 68) {
            indent(out, depth);
            out += encoded.mid(i, 68);
            out += '\n';
        }
        indent(out, depth);
        closeTag(out, "data");
        return;
    }
    case Plist::Kind::Date:
        writeElement(out, "date", value.toDateTime().toUTC().toString(Qt::ISODate).toLatin1(), depth);
        return;
    case Plist::Kind::Array: {
        // Read the list in place: converting would copy every nested value.
        const bool inPlace = value.metaType().id() == QMetaType::QVariantList;
        // Filled only when the variant holds some other list type. It must live as long as the
        // reference below, which may point to it.
        const QVariantList converted = inPlace ? QVariantList() : value.toList();
        const QVariantList& list = inPlace ? *static_cast<const QVariantList*>(value.constData()) : converted;
        indent(out, depth);
        if (list.isEmpty()) {
            out += "<array/>\n";
            return;
        }
        out += "<array>\n";
        for (const QVariant& item : list)
            writeValue(out, item, depth + 1);
        indent(out, depth);
        closeTag(out, "array");
        return;
    }
    case Plist::Kind::Dictionary: {
        // Avoids a copy in the same way as for arrays.
        const bool inPlace = value.metaType().id() == QMetaType::QVariantMap;
        const QVariantMap converted = inPlace ? QVariantMap() : value.toMap();
        const QVariantMap& map = inPlace ? *static_cast<const QVariantMap*>(value.constData()) : converted;
        indent(out, depth);
        if (map.isEmpty()) {
            out += "<dict/>\n";
            return;
        }
        out += "<dict>\n";
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // An invalid value has no element to stand for it, so its key is left out too; a key
            // alone would make the dictionary unreadable.
            if (!it.value().isValid())
                continue;
            // The map iterates in key order, so equal maps give equal output, and readDict's
            // insertion hint is right for it.
            writeString(out, "key", it.key(), depth + 1);
            writeValue(out, it.value(), depth + 1);
        }
        indent(out, depth);
        closeTag(out, "dict");
        return;
    }
    case Plist::Kind::String:
        // The cast relies on kindOf reporting String only for a variant that holds a QString.
        writeString(out, "string", *static_cast<const QString*>(value.constData()), depth);
        return;
    case Plist::Kind::Other:
        writeString(out, "string", value.toString(), depth);
        return;
    }
}

} // namespace

// Returns an invalid QVariant if any part of the document is malformed; there is no partial
// result.
QVariant parse(const QByteArray& bytes)
{
    return Reader(bytes).readDocument();
}

QByteArray serialise(const QVariant& value)
{
    // An invalid value gives no bytes at all, not an empty property list.
    if (!value.isValid())
        return {};
    QByteArray out;
    // The 256 bytes cover the header and the closing tag.
    out.reserve(256 + estimatedSize(value));
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n";
    // The value starts at depth 0, so it is not indented within the plist element.
    writeValue(out, value, 0);
    out += "</plist>\n";
    return out;
}

} // namespace LegacyPlistXml
