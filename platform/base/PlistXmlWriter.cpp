#include "PlistXmlWriter.h"

#include "PlistText.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

void put(char*& out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    out += text.size();
}

// Constant tags are copied with their size known here, without a library call.
template <std::size_t N> void put(char*& out, const char (&text)[N])
{
    std::memcpy(out, text, N - 1);
    out += N - 1;
}

void indent(char*& out, int depth)
{
    // Our trees are a few levels deep: a call to memset would cost more than the loop.
    for (int i = 0; i < depth; ++i)
        *out++ = '\t';
}

} // namespace

void PlistXmlWriter::grow(std::size_t bytes)
{
    // Room is made a little ahead into the reserved capacity (each step zero-fills what it
    // adds, so steps stay small enough to be written while still in the cache); past the
    // capacity the string doubles, so a wrong estimate costs a few reallocations, not one
    // per element.
    constexpr std::size_t Ahead = 16 * 1024;
    m_out.resize(std::max(m_size + bytes, std::min(m_out.capacity(), m_size + bytes + Ahead)));
}

template <std::size_t N> void PlistXmlWriter::line(int depth, const char (&text)[N])
{
    char* out = room(std::size_t(depth) + N);
    indent(out, depth);
    put(out, text);
    wrote(out);
}

void PlistXmlWriter::verbatim(std::string_view text)
{
    char* out = room(text.size());
    put(out, text);
    wrote(out);
}

namespace {

constexpr std::string_view Header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                    "<plist version=\"1.0\">\n";
static_assert(Header.size() == PlistXmlWriter::HeaderSize);

} // namespace

void PlistXmlWriter::header()
{
    verbatim(Header);
}

void PlistXmlWriter::footer()
{
    line(0, "</plist>\n");
    m_out.resize(m_size);
}

void PlistXmlWriter::boolean(bool value, int depth)
{
    if (value)
        line(depth, "<true/>\n");
    else
        line(depth, "<false/>\n");
}

void PlistXmlWriter::integer(std::int64_t value, int depth)
{
    // The number goes through the text forms, which append to a string.
    std::string text;
    PlistText::appendInteger(text, value);
    line(depth, "<integer>");
    verbatim(text);
    line(0, "</integer>\n");
}

void PlistXmlWriter::real(double value, int depth)
{
    std::string text;
    PlistText::appendReal(text, value);
    line(depth, "<real>");
    verbatim(text);
    line(0, "</real>\n");
}

template <typename Unit, std::size_t OpenSize, std::size_t CloseSize>
void PlistXmlWriter::escapedElement(const char (&open)[OpenSize], std::basic_string_view<Unit> text,
                                    const char (&close)[CloseSize], int depth)
{
    if constexpr (std::is_same_v<Unit, char>) {
        // Plain text, nearly all of ours, is copied as it stands.
        if (PlistText::isPlainForXml(text)) {
            char* out = room(std::size_t(depth) + OpenSize + text.size() + CloseSize);
            indent(out, depth);
            put(out, open);
            put(out, text);
            put(out, close);
            wrote(out);
            return;
        }
    }
    const Unit* p = text.data();
    const Unit* end = p + text.size();
    constexpr std::size_t BlockUnits = 16384;
    const Unit* stop = p + std::min(text.size(), BlockUnits);
    char* out =
        room(std::size_t(depth) + OpenSize + PlistText::escapeRoom(std::size_t(stop - p)) + CloseSize);
    indent(out, depth);
    put(out, open);
    // A long text (an icon's base64 in a string) is escaped a block at a time, so that its
    // worst case never needs room at once.
    for (;;) {
        p = PlistText::escapeSome(out, p, stop, end);
        if (p >= end)
            break;
        wrote(out);
        stop = p + std::min(std::size_t(end - p), BlockUnits);
        out = room(PlistText::escapeRoom(std::size_t(stop - p)) + CloseSize);
    }
    put(out, close);
    wrote(out);
}

void PlistXmlWriter::string(std::string_view utf8, int depth)
{
    escapedElement("<string>", utf8, "</string>\n", depth);
}

void PlistXmlWriter::string(std::u16string_view utf16, int depth)
{
    escapedElement("<string>", utf16, "</string>\n", depth);
}

void PlistXmlWriter::key(std::string_view utf8, int depth)
{
    escapedElement("<key>", utf8, "</key>\n", depth);
}

void PlistXmlWriter::key(std::u16string_view utf16, int depth)
{
    escapedElement("<key>", utf16, "</key>\n", depth);
}

void PlistXmlWriter::data(std::string_view bytes, int depth)
{
    constexpr std::size_t LineLength = 68;
    line(depth, "<data>\n");
    const std::string encoded = PlistText::encodeBase64(bytes);
    const std::size_t lines = (encoded.size() + LineLength - 1) / LineLength;
    char* out = room(lines * (std::size_t(depth) + LineLength + 1));
    for (std::size_t i = 0; i < encoded.size(); i += LineLength) {
        indent(out, depth);
        put(out, std::string_view(encoded).substr(i, LineLength));
        *out++ = '\n';
    }
    wrote(out);
    line(depth, "</data>\n");
}

void PlistXmlWriter::date(std::optional<std::int64_t> msecsSinceEpoch, int depth)
{
    std::string text;
    if (msecsSinceEpoch)
        PlistText::appendDate(text, *msecsSinceEpoch);
    line(depth, "<date>");
    verbatim(text);
    line(0, "</date>\n");
}

void PlistXmlWriter::emptyArray(int depth)
{
    line(depth, "<array/>\n");
}

void PlistXmlWriter::openArray(int depth)
{
    line(depth, "<array>\n");
}

void PlistXmlWriter::closeArray(int depth)
{
    line(depth, "</array>\n");
}

void PlistXmlWriter::emptyDictionary(int depth)
{
    line(depth, "<dict/>\n");
}

void PlistXmlWriter::openDictionary(int depth)
{
    line(depth, "<dict>\n");
}

void PlistXmlWriter::closeDictionary(int depth)
{
    line(depth, "</dict>\n");
}
