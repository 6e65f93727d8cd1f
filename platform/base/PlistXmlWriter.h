#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Writes the XML property-list form, element by element, into one buffer: the
/// layout (header, tab indentation, empty containers as "<dict/>", data in lines of 68
/// base64 characters) that the application's files have always had. Both the Qt-free tree
/// (PlistValue) and the application's QVariant writer (PlistXml) walk their values through
/// it, so the two write the same bytes for the same tree.
///
/// Usage: header(); one value at depth 0 (containers: open…(depth), their items at
/// depth + 1, close…(depth); a dictionary's items are key() then the value); footer().
/// Reserve the buffer beforehand (an estimate of the size) so that it is allocated once.
/// The writer appends to out; out holds exactly the text after footer() or once the writer
/// is gone (in between it may hold room not yet written).
class PlistXmlWriter final
{
public:
    explicit PlistXmlWriter(std::string& out) : m_out(out), m_size(out.size()) {}
    ~PlistXmlWriter() { m_out.resize(m_size); }
    PlistXmlWriter(const PlistXmlWriter&) = delete;
    PlistXmlWriter& operator=(const PlistXmlWriter&) = delete;

    /// The bytes that header() and footer() write, for sizing a buffer.
    static constexpr std::size_t HeaderSize = 164;
    static constexpr std::size_t FooterSize = 9;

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
    // Each element is written through a cursor into room made beforehand, not appended
    // piece by piece: the registry has thousands of short elements.
    char* room(std::size_t bytes)
    {
        if (m_out.size() - m_size < bytes)
            grow(bytes);
        return m_out.data() + m_size;
    }
    void grow(std::size_t bytes);
    void wrote(const char* end) { m_size = std::size_t(end - m_out.data()); }
    template <std::size_t N> void line(int depth, const char (&text)[N]);
    void verbatim(std::string_view text);
    template <typename Unit, std::size_t OpenSize, std::size_t CloseSize>
    void escapedElement(const char (&open)[OpenSize], std::basic_string_view<Unit> text,
                        const char (&close)[CloseSize], int depth);

    std::string& m_out;
    // What is written; m_out may be longer (room made but not yet used).
    std::size_t m_size;
};
