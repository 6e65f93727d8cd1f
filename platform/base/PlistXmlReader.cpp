/*
 * Walks an XML property list in memory with one moving pointer, m_p, and hands out one token per
 * call. Each call of next() lets the container stack decide which tags may come, then finds a tag
 * through nextTag() and readTag() or the quicker takeStartTag(). Text elements go on to
 * readText(), which cuts out the raw text, and decodeText(), which points m_text at the finished
 * text. Results sit in members that a later call may overwrite. A failure is remembered and ends
 * the reading for good.
 */
#include "PlistXmlReader.h"

#include "PlistText.h"

#include <cstring>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The number of a character reference ("&#10;", "&#x1F600;"): blanks around it, a "+" and,
// in hexadecimal, a "0x" are tolerated, as they always were.
bool parseReference(std::string_view text, unsigned base, std::uint32_t& value)
{
    while (!text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || (text.back() >= '\t' && text.back() <= '\r')))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    if (text.empty())
        return false;
    std::uint64_t result = 0;
    for (const char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (base == 16 && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
            digit = unsigned((c | 0x20) - 'a' + 10);
        else
            return false;
        // Before each step result is at most UINT32_MAX, so the product fits in 64 bits and the
        // check after it sees the true value. "1F600" in base 16 goes 1, 31, 502, 8032, 128512.
        result = result * base + digit;
        if (result > UINT32_MAX)
            return false;
    }
    value = std::uint32_t(result);
    return true;
}

void appendUtf8(std::string& out, char32_t code)
{
    // A lone surrogate was always read as "?", and a byte-order mark as nothing.
    if (code == 0xFEFF)
        return;
    if (code >= 0xD800 && code <= 0xDFFF) {
        out += '?';
    } else if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        // U+1F600 becomes F0 9F 98 80. The caller has already refused codes above 0x10FFFF, so the
        // first byte stays within F0 to F4.
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace

PlistXmlReader::PlistXmlReader(std::string_view bytes, const PlistLimits::Tree& limits)
    : m_p(bytes.data()), m_end(bytes.data() + bytes.size()), m_limits(limits)
{}

PlistXmlReader::Token PlistXmlReader::fail()
{
    m_failed = true;
    return Token::Error;
}

// The count goes up before the test, so exactly m_limits.nodes keys and values pass. A dictionary
// with one key and its string uses three: containers count as values, their ends do not.
bool PlistXmlReader::countNode()
{
    return ++m_nodes <= m_limits.nodes;
}

// Runs after decoding, so "&amp;" counts as one byte and data by its decoded size. Integers, reals
// and dates do not pass through here.
bool PlistXmlReader::countText()
{
    m_textBytes += m_text.size();
    return m_textBytes <= m_limits.bytes;
}

PlistXmlReader::Token PlistXmlReader::next()
{
    if (m_failed)
        return Token::Error;
    if (m_finished)
        return Token::End;
    Tag tag;
    if (!m_started) {
        m_started = true;
        if (!nextTag(tag) || tag.kind != Tag::Open || tag.name != "plist")
            return fail();
    }
    // Nothing is read here: an empty array element gave Array on the last call and gives EndArray
    // now. This comes before the stack decides what to read, or the tag after the empty element
    // would be taken as its content.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        return closeContainer(m_stack.back() == Container::Array ? Token::EndArray : Token::EndDictionary);
    }
    if (m_stack.empty()) {
        if (!m_rootRead) {
            if (!nextTag(tag) || tag.kind == Tag::Close)
                return fail();
            // The stack is empty both before the root and after it, so this flag tells whether a
            // value or the closing plist tag is due.
            m_rootRead = true;
            return readValue(tag);
        }
        // What follows the closing tag was never looked at.
        if (!nextTag(tag) || tag.kind != Tag::Close || tag.name != "plist")
            return fail();
        m_finished = true;
        return Token::End;
    }
    switch (m_stack.back()) {
    // A dictionary may end only in this state, so a key without a value is refused:
    // DictionaryExpectingValue takes no closing tag.
    case Container::DictionaryExpectingKey: {
        std::string_view raw;
        if (takeStartTag("<key>")) {
            if (!countNode() || !readText("key", raw) || !decodeText(raw) || !countText())
                return fail();
            m_stack.back() = Container::DictionaryExpectingValue;
            return Token::Key;
        }
        if (!nextTag(tag))
            return fail();
        if (tag.kind == Tag::Close)
            return tag.name == "dict" ? closeContainer(Token::EndDictionary) : fail();
        if (tag.name != "key" || !countNode())
            return fail();
        if (tag.kind == Tag::Open && (!readText(tag.name, raw) || !decodeText(raw) || !countText()))
            return fail();
        if (tag.kind == Tag::Empty)
            m_text = {};
        m_stack.back() = Container::DictionaryExpectingValue;
        return Token::Key;
    }
    case Container::DictionaryExpectingValue:
        // The state moves on before the value is read, because readValue() may push a nested
        // container and back() would then be that one. When it closes, this dictionary is waiting
        // for a key again.
        m_stack.back() = Container::DictionaryExpectingKey;
        if (takeStartTag("<string>"))
            return readString();
        if (!nextTag(tag) || tag.kind == Tag::Close)
            return fail();
        return readValue(tag);
    case Container::Array:
        if (!nextTag(tag))
            return fail();
        if (tag.kind == Tag::Close)
            return tag.name == "array" ? closeContainer(Token::EndArray) : fail();
        return readValue(tag);
    }
    return fail();
}

// Start tags as our writers put them, taken without reading a tag: most of a registry is
// keys and strings. Anything else (comments, blanks inside the tag) goes through nextTag().
bool PlistXmlReader::takeStartTag(std::string_view tag)
{
    // m_p moves only on a match, so after a miss nextTag() starts from the same place.
    const char* p = m_p;
    while (p < m_end && isSpace(*p))
        ++p;
    if (std::size_t(m_end - p) < tag.size() || std::memcmp(p, tag.data(), tag.size()) != 0)
        return false;
    m_p = p + tag.size();
    return true;
}

// The rest of a <string> element whose start tag was taken.
PlistXmlReader::Token PlistXmlReader::readString()
{
    if (!countNode())
        return fail();
    std::string_view raw;
    if (!readText("string", raw) || !decodeText(raw) || !countText())
        return fail();
    return Token::String;
}

PlistXmlReader::Token PlistXmlReader::closeContainer(Token token)
{
    m_stack.pop_back();
    return token;
}

// Turns an opening or empty tag into a token; the callers have refused closing tags. An empty
// element leaves raw empty, which is a valid string, while the number and date parsers judge the
// empty text themselves. An unknown name falls through to the failure at the end.
PlistXmlReader::Token PlistXmlReader::readValue(const Tag& tag)
{
    if (!countNode())
        return fail();
    const std::string_view name = tag.name;
    if (name == "true" || name == "false") {
        if (tag.kind == Tag::Open) {
            Tag end;
            if (!nextTag(end) || end.kind != Tag::Close || end.name != name)
                return fail();
        }
        m_boolean = name == "true";
        return Token::Boolean;
    }
    if (name == "dict" || name == "array") {
        // The stack holds the containers around this one, so this one is number size() + 1.
        if (m_stack.size() >= m_limits.depth)
            return fail();
        const bool dictionary = name == "dict";
        m_stack.push_back(dictionary ? Container::DictionaryExpectingKey : Container::Array);
        m_pendingEnd = tag.kind == Tag::Empty;
        return dictionary ? Token::Dictionary : Token::Array;
    }

    std::string_view raw;
    if (tag.kind == Tag::Open && !readText(name, raw))
        return fail();
    if (!decodeText(raw))
        return fail();
    if (name == "string")
        return countText() ? Token::String : fail();
    if (name == "integer") {
        const auto value = PlistText::parseInteger(m_text);
        if (!value)
            return fail();
        m_integer = *value;
        return Token::Integer;
    }
    if (name == "real") {
        const auto value = PlistText::parseReal(m_text);
        if (!value)
            return fail();
        m_real = *value;
        return Token::Real;
    }
    if (name == "data") {
        // m_text may be a view of m_scratch itself, after a repair of bad UTF-8. This assignment
        // ends such a view, so m_text is pointed at the new contents.
        m_scratch = PlistText::decodeBase64(m_text);
        m_text = m_scratch;
        return countText() ? Token::Data : fail();
    }
    if (name == "date") {
        const auto value = PlistText::parseDate(m_text);
        if (!value)
            return fail();
        m_integer = *value;
        return Token::Date;
    }
    return fail();
}

// Skips text that is only white space; anything else between tags is an error.
bool PlistXmlReader::nextTag(Tag& tag)
{
    for (;;) {
        while (m_p < m_end && *m_p != '<') {
            if (!isSpace(*m_p))
                return false;
            ++m_p;
        }
        if (m_p >= m_end)
            return false;
        // Most tags are elements; the rest start with "<?" or "<!".
        if (m_end - m_p < 2 || (m_p[1] != '?' && m_p[1] != '!'))
            return readTag(tag);
        if (startsWith("<?")) {
            if (!skipPast("?>"))
                return false;
            continue;
        }
        // Tested before the general "<!" case, since a comment may contain ">" and has to run on
        // to its "-->".
        if (startsWith("<!--")) {
            if (!skipPast("-->"))
                return false;
            continue;
        }
        if (startsWith("<!")) {
            if (!skipPast(">"))
                return false;
            continue;
        }
        return readTag(tag);
    }
}

// Expects m_p on "<" and on success leaves it just behind ">". Attributes are stepped over unread.
// The name is a view into the input, so it stays usable after later tags are read.
bool PlistXmlReader::readTag(Tag& tag)
{
    ++m_p; // '<'
    tag.kind = Tag::Open;
    if (m_p < m_end && *m_p == '/') {
        tag.kind = Tag::Close;
        ++m_p;
    }
    const char* nameStart = m_p;
    // Element names are lower-case letters; anything else takes the general test.
    while (m_p < m_end && *m_p >= 'a' && *m_p <= 'z')
        ++m_p;
    while (m_p < m_end && !isSpace(*m_p) && *m_p != '>' && *m_p != '/')
        ++m_p;
    tag.name = std::string_view(nameStart, std::size_t(m_p - nameStart));
    // Our files have no attributes but the root's: the name usually ends the tag.
    const char* close = m_p < m_end && *m_p == '>'
                            ? m_p
                            : static_cast<const char*>(std::memchr(m_p, '>', std::size_t(m_end - m_p)));
    if (!close || tag.name.empty())
        return false;
    // A slash just before ">" marks an empty element, with or without attributes in front of it. A
    // closing tag with such a slash is refused.
    if (close > m_p && close[-1] == '/') {
        if (tag.kind == Tag::Close)
            return false;
        tag.kind = Tag::Empty;
    }
    m_p = close + 1;
    return true;
}

// The raw text of an element whose start tag was just read, up to its end tag.
bool PlistXmlReader::readText(std::string_view name, std::string_view& raw)
{
    const char* start = m_p;
    // The text ends at the first "<", so a comment or a child element inside it fails the end tag
    // test below instead of being skipped.
    const char* lt = static_cast<const char*>(std::memchr(m_p, '<', std::size_t(m_end - m_p)));
    if (!lt)
        return false;
    raw = std::string_view(start, std::size_t(lt - start));
    // The end tag as every writer of ours puts it, compared at once; other spellings (blanks
    // before ">") go through the tag reader.
    const std::size_t rest = std::size_t(m_end - lt);
    // For "key" the end tag takes six characters: at least six must remain, lt[5] must be ">", and
    // m_p moves to lt + 6. The size test comes first, so that no comparison runs past the input.
    if (rest >= name.size() + 3 && lt[1] == '/' && std::memcmp(lt + 2, name.data(), name.size()) == 0 &&
        lt[2 + name.size()] == '>') {
        m_p = lt + 3 + name.size();
        return true;
    }
    m_p = lt;
    Tag end;
    return readTag(end) && end.kind == Tag::Close && end.name == name;
}

namespace {} // namespace

// Points m_text at one of three places: the input when the text can stay as it is, m_decodeScratch
// when references were replaced, m_scratch when the UTF-8 had to be repaired. Only a malformed or
// unknown reference makes it return false; bad bytes do not.
bool PlistXmlReader::decodeText(std::string_view raw)
{
    // Plain text is a view into the input (text with ">" merely takes the longer way).
    if (PlistText::isPlainForXml(raw)) {
        m_text = raw;
        return true;
    }
    std::string_view decoded = raw;
    if (raw.find('&') != std::string_view::npos) {
        m_decodeScratch.clear();
        // Each accepted reference is longer than the bytes it stands for, so this room is enough
        // for the whole loop.
        m_decodeScratch.reserve(raw.size());
        std::size_t i = 0;
        while (i < raw.size()) {
            const std::size_t amp = raw.find('&', i);
            if (amp == std::string_view::npos) {
                m_decodeScratch.append(raw.substr(i));
                break;
            }
            m_decodeScratch.append(raw.substr(i, amp - i));
            const std::size_t semi = raw.find(';', amp);
            if (semi == std::string_view::npos)
                return false;
            // In "a&lt;b" amp is 1 and semi is 4, so entity is "lt" and i moves on to 5. Decoded
            // text is not scanned again: "&amp;lt;" gives "&lt;" and not "<".
            const std::string_view entity = raw.substr(amp + 1, semi - amp - 1);
            if (entity == "amp") {
                m_decodeScratch += '&';
            } else if (entity == "lt") {
                m_decodeScratch += '<';
            } else if (entity == "gt") {
                m_decodeScratch += '>';
            } else if (entity == "quot") {
                m_decodeScratch += '"';
            } else if (entity == "apos") {
                m_decodeScratch += '\'';
            } else if (!entity.empty() && entity.front() == '#') {
                const bool hex = entity.size() > 1 && entity[1] == 'x';
                std::uint32_t code = 0;
                if (!parseReference(entity.substr(hex ? 2 : 1), hex ? 16 : 10, code) || code == 0 ||
                    code > 0x10FFFF)
                    return false;
                appendUtf8(m_decodeScratch, code);
            } else {
                return false;
            }
            i = semi + 1;
        }
        decoded = m_decodeScratch;
    }
    if (decoded.substr(0, 3) != "\xEF\xBB\xBF" && PlistText::isValidUtf8(decoded)) {
        m_text = decoded;
        return true;
    }
    // decoded may be a view of m_decodeScratch, so the repaired text needs a buffer of its own.
    // Text that starts with a byte-order mark comes here even when it is valid UTF-8.
    m_scratch.clear();
    PlistText::appendValidUtf8(m_scratch, decoded);
    m_text = m_scratch;
    return true;
}

bool PlistXmlReader::startsWith(std::string_view text) const
{
    return std::size_t(m_end - m_p) >= text.size() && std::memcmp(m_p, text.data(), text.size()) == 0;
}

// Leaves m_p behind the marker, or where it was when the marker is missing, which nextTag() takes
// as an error.
bool PlistXmlReader::skipPast(std::string_view text)
{
    const std::string_view rest(m_p, std::size_t(m_end - m_p));
    const std::size_t at = rest.find(text);
    if (at == std::string_view::npos)
        return false;
    m_p += at + text.size();
    return true;
}
