#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Writes the XML property-list form, element by element, into one growing buffer: the
/// layout (header, tab indentation, empty containers as "<dict/>", data in lines of 68
/// base64 characters) that the application's files have always had. Both the Qt-free tree
/// (PlistValue) and the application's QVariant writer (PlistXml) walk their values through
/// it, so the two write the same bytes for the same tree.
///
/// Usage: header(); one value at depth 0 (containers: open…(depth), their items at
/// depth + 1, close…(depth); a dictionary's items are key() then the value); footer().
/// Reserve the buffer beforehand (an estimate of the size) so that it is allocated once.
class PlistXmlWriter final
{
public:
    explicit PlistXmlWriter(std::string& out) : m_out(out) {}

    void header();
    void footer();

    void boolean(bool value, int depth);
    void integer(std::int64_t value, int depth);
    void real(double value, int depth);
    void string(std::string_view utf8, int depth);
    void string(std::u16string_view utf16, int depth);
    void key(std::string_view utf8, int depth);
    void key(std::u16string_view utf16, int depth);
    void data(std::string_view bytes, int depth);
    /// Nothing (an invalid date) writes an empty element, as the application always did.
    void date(std::optional<std::int64_t> msecsSinceEpoch, int depth);

    void emptyArray(int depth);
    void openArray(int depth);
    void closeArray(int depth);
    void emptyDictionary(int depth);
    void openDictionary(int depth);
    void closeDictionary(int depth);

private:
    void indent(int depth);
    void openTag(std::string_view tag, int depth);
    void closeTag(std::string_view tag);

    std::string& m_out;
};
