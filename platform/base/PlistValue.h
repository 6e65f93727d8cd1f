#pragma once

#include "PlistDictionary.h"
#include "PlistText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

/// Raw bytes of a <data> element (distinct from text, which is UTF-8).
struct PlistData
{
    std::string bytes;
    bool operator==(const PlistData&) const = default;
};

/// A <date>: milliseconds since 1970-01-01 00:00:00 UTC (the XML form keeps whole seconds).
struct PlistDate
{
    std::int64_t msecsSinceEpoch = 0;
    bool operator==(const PlistDate&) const = default;
};

/// One property-list value without Qt, for programs that must start fast (the launcher's
/// stand-in tools). Strings are UTF-8; dictionaries keep their keys in the order the
/// application's files have always had (PlistText::KeyOrder), so a tree read and written
/// again comes out byte for byte as the application writes it. Each container holds its
/// items in one vector, allocated once when read from a file.
class PlistValue final
{
public:
    using Array = std::vector<PlistValue>;
    using Dictionary = PlistDictionaryOf<PlistValue>;

    enum class Kind
    {
        Boolean,
        Integer,
        Real,
        String,
        Data,
        Date,
        Array,
        Dictionary
    };

    /// An empty dictionary.
    PlistValue() : m_value(Dictionary{}) {}
    PlistValue(bool value) : m_value(value) {}
    template <typename Integer>
    requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>) PlistValue(Integer value)
        : m_value(std::int64_t(value))
    {}
    PlistValue(double value) : m_value(value) {}
    PlistValue(std::string value) : m_value(std::move(value)) {}
    PlistValue(std::string_view value) : m_value(std::string(value)) {}
    PlistValue(const char* value) : m_value(std::string(value)) {}
    PlistValue(PlistData value) : m_value(std::move(value)) {}
    PlistValue(PlistDate value) : m_value(value) {}
    PlistValue(Array value) : m_value(std::move(value)) {}
    PlistValue(Dictionary value) : m_value(std::move(value)) {}

    Kind kind() const { return Kind(m_value.index()); }
    bool isDictionary() const { return kind() == Kind::Dictionary; }

    /// The value as that kind, or nullptr when it is another kind (never coerced).
    const bool* boolean() const { return std::get_if<bool>(&m_value); }
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&m_value); }
    const double* real() const { return std::get_if<double>(&m_value); }
    const std::string* string() const { return std::get_if<std::string>(&m_value); }
    const PlistData* data() const { return std::get_if<PlistData>(&m_value); }
    const PlistDate* date() const { return std::get_if<PlistDate>(&m_value); }
    const Array* array() const { return std::get_if<Array>(&m_value); }
    Array* array() { return std::get_if<Array>(&m_value); }
    const Dictionary* dictionary() const { return std::get_if<Dictionary>(&m_value); }
    Dictionary* dictionary() { return std::get_if<Dictionary>(&m_value); }

    bool operator==(const PlistValue&) const = default;

    /// Parses an XML property list; nothing when the bytes are not one (PlistXmlReader's
    /// rules). Text comes back as valid UTF-8.
    static std::optional<PlistValue> fromXml(std::string_view bytes);
    /// The XML property list of this value, byte for byte what the application writes for
    /// the same tree.
    std::string toXml() const;
    /// The same appended to out, which is made large enough once: a buffer that already
    /// has the room (the bytes this tree was read from) is written over without allocating.
    void appendXml(std::string& out) const;

private:
    std::variant<bool, std::int64_t, double, std::string, PlistData, PlistDate, Array, Dictionary> m_value;
};
