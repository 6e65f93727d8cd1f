#pragma once

#include "PlistLimits.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// A pull reader of XML property lists: the one grammar that both the Qt-free tree
/// (PlistValue) and the application's QVariant reader (PlistXml) are built from.
///
/// It reads the subset of XML that property lists use: elements whose attributes do not
/// matter, text with the predefined and numeric entities, and comments, processing
/// instructions and a DOCTYPE between elements. Hand-written because it is several times
/// faster than a general XML reader on the registry, which every launcher start rewrites.
///
/// Usage: call next() until it returns End (the document was whole) or Error (it was not;
/// every later call returns Error too). Tokens come in document order: a container's
/// contents between its Dictionary/Array and the matching EndDictionary/EndArray, and in a
/// dictionary a Key before each value. The reader checks the structure itself (a key and
/// then a value in dictionaries, one root value, and the caller's PlistLimits::Tree: at most
/// so many containers inside each other, keys and values, and bytes of their text and data),
/// so a builder only builds.
class PlistXmlReader final
{
public:
    enum class Token
    {
        Dictionary,
        EndDictionary,
        Array,
        EndArray,
        Key,
        String,
        Integer,
        Real,
        Boolean,
        Data,
        Date,
        End,
        Error
    };

    /// The files' caps, which a reader has unless it is given its own. Deeper nesting than
    /// any real property list; hostile input must not exhaust a recursive builder's stack.
    static constexpr std::size_t MaxDepth = PlistLimits::MaxDepth;
    /// More keys and values than any real property list; a document beyond it is refused
    /// before a builder has spent the memory and time of a much larger tree.
    static constexpr std::size_t MaxNodes = PlistLimits::MaxNodes;
    /// The binary reader's cap on text and data, which an XML document meets only when it
    /// is larger than its reader's size cap.
    static constexpr std::size_t MaxBytes = PlistLimits::MaxBytes;

    /// The bytes must outlive the reader.
    explicit PlistXmlReader(std::string_view bytes, const PlistLimits::Tree& limits = PlistLimits::Files);

    Token next();

    /// Key and String: the text as valid UTF-8 (entities decoded, bytes that are not UTF-8
    /// replaced by U+FFFD); Data: the decoded bytes. Valid until the next call.
    std::string_view text() const { return m_text; }
    std::int64_t integer() const { return m_integer; }
    double real() const { return m_real; }
    bool boolean() const { return m_boolean; }
    /// Date: milliseconds since 1970-01-01 UTC.
    std::int64_t dateMsecs() const { return m_integer; }

private:
    struct Tag
    {
        enum Kind
        {
            Open,
            Close,
            Empty
        } kind = Open;
        std::string_view name;
    };

    enum class Container : char
    {
        DictionaryExpectingKey,
        DictionaryExpectingValue,
        Array
    };

    Token fail();
    /// Counts one more key or value; false beyond the node cap.
    bool countNode();
    /// Counts the text just read (a key, a string, decoded data); false beyond the byte cap.
    bool countText();
    bool nextTag(Tag& tag);
    bool readTag(Tag& tag);
    bool readText(std::string_view name, std::string_view& raw);
    bool decodeText(std::string_view raw);
    Token readValue(const Tag& tag);
    Token closeContainer(Token token);
    bool takeStartTag(std::string_view tag);
    Token readString();

    bool startsWith(std::string_view text) const;
    bool skipPast(std::string_view text);

    const char* m_p;
    const char* m_end;
    PlistLimits::Tree m_limits;
    bool m_failed = false;
    bool m_started = false;
    bool m_rootRead = false;
    bool m_finished = false;
    // A container opened by an empty element ("<dict/>") ends at the next call.
    bool m_pendingEnd = false;
    std::vector<Container> m_stack;
    std::size_t m_nodes = 0;
    std::size_t m_textBytes = 0;

    std::string_view m_text;
    std::string m_scratch;
    std::string m_decodeScratch;
    std::int64_t m_integer = 0;
    double m_real = 0;
    bool m_boolean = false;
};
