#include "PlistXmlWriter.h"

#include "PlistText.h"

void PlistXmlWriter::header()
{
    m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
             "<plist version=\"1.0\">\n";
}

void PlistXmlWriter::footer()
{
    m_out += "</plist>\n";
}

void PlistXmlWriter::indent(int depth)
{
    m_out.append(std::size_t(depth), '\t');
}

void PlistXmlWriter::openTag(std::string_view tag, int depth)
{
    indent(depth);
    m_out += '<';
    m_out += tag;
    m_out += '>';
}

void PlistXmlWriter::closeTag(std::string_view tag)
{
    m_out += "</";
    m_out += tag;
    m_out += ">\n";
}

void PlistXmlWriter::boolean(bool value, int depth)
{
    indent(depth);
    m_out += value ? "<true/>\n" : "<false/>\n";
}

void PlistXmlWriter::integer(std::int64_t value, int depth)
{
    openTag("integer", depth);
    PlistText::appendInteger(m_out, value);
    closeTag("integer");
}

void PlistXmlWriter::real(double value, int depth)
{
    openTag("real", depth);
    PlistText::appendReal(m_out, value);
    closeTag("real");
}

void PlistXmlWriter::string(std::string_view utf8, int depth)
{
    openTag("string", depth);
    PlistText::appendEscaped(m_out, utf8);
    closeTag("string");
}

void PlistXmlWriter::string(std::u16string_view utf16, int depth)
{
    openTag("string", depth);
    PlistText::appendEscaped(m_out, utf16);
    closeTag("string");
}

void PlistXmlWriter::key(std::string_view utf8, int depth)
{
    openTag("key", depth);
    PlistText::appendEscaped(m_out, utf8);
    closeTag("key");
}

void PlistXmlWriter::key(std::u16string_view utf16, int depth)
{
    openTag("key", depth);
    PlistText::appendEscaped(m_out, utf16);
    closeTag("key");
}

void PlistXmlWriter::data(std::string_view bytes, int depth)
{
    constexpr std::size_t LineLength = 68;
    openTag("data", depth);
    m_out += '\n';
    const std::string encoded = PlistText::encodeBase64(bytes);
    for (std::size_t i = 0; i < encoded.size(); i += LineLength) {
        indent(depth);
        m_out.append(encoded, i, LineLength);
        m_out += '\n';
    }
    indent(depth);
    closeTag("data");
}

void PlistXmlWriter::date(std::optional<std::int64_t> msecsSinceEpoch, int depth)
{
    openTag("date", depth);
    if (msecsSinceEpoch)
        PlistText::appendDate(m_out, *msecsSinceEpoch);
    closeTag("date");
}

void PlistXmlWriter::emptyArray(int depth)
{
    indent(depth);
    m_out += "<array/>\n";
}

void PlistXmlWriter::openArray(int depth)
{
    indent(depth);
    m_out += "<array>\n";
}

void PlistXmlWriter::closeArray(int depth)
{
    indent(depth);
    closeTag("array");
}

void PlistXmlWriter::emptyDictionary(int depth)
{
    indent(depth);
    m_out += "<dict/>\n";
}

void PlistXmlWriter::openDictionary(int depth)
{
    indent(depth);
    m_out += "<dict>\n";
}

void PlistXmlWriter::closeDictionary(int depth)
{
    indent(depth);
    closeTag("dict");
}
