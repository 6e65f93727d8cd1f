#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The text forms of property-list values in XML: escaping, UTF-8 clean-up, numbers, dates
/// and base64. Standard library only, so that the launcher's stand-in tools (which link no
/// Qt) and the application's Qt-based PlistXml write and read the very same bytes.
///
/// Where the rules below look arbitrary they are those of the Qt conversions that the
/// application used before this module existed (QString::fromUtf8, QString::toLongLong,
/// QByteArray::number(d, 'g', 17), QDateTime's ISO form, QByteArray::fromBase64): files
/// already on disk must read back exactly as they did.
namespace PlistText {

/// Appends UTF-8 text with "&", "<" and ">" escaped, in one pass. Invalid UTF-8 is written
/// as U+FFFD per offending byte, so the output is always valid UTF-8.
void appendEscaped(std::string& out, std::string_view utf8);
/// The same from UTF-16; an unpaired surrogate becomes "?".
void appendEscaped(std::string& out, std::u16string_view utf16);

/// Whether the text is ASCII without "&", "<" and ">": most text of our files, which is then
/// written and read as it stands. Eight bytes at a time.
bool isPlainForXml(std::string_view text);

/// The pieces of the two above for a writer that fills its own buffer: each escapes the text
/// from `from` on until it reaches `stop` (a character that starts before stop is taken
/// whole, looking as far as `end`), writes at out and moves out past what it wrote, and
/// returns where it stopped. out needs room for escapeRoom(stop - from) bytes.
constexpr std::size_t escapeRoom(std::size_t units)
{
    return units * 5 + 8;
}
const char* escapeSome(char*& out, const char* from, const char* stop, const char* end);
const char16_t* escapeSome(char*& out, const char16_t* from, const char16_t* stop, const char16_t* end);

/// Whether the bytes are valid UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool isValidUtf8(std::string_view bytes);
/// Appends the bytes with every byte that does not start a valid UTF-8 sequence replaced by
/// U+FFFD; a byte-order mark at the very start is dropped.
void appendValidUtf8(std::string& out, std::string_view bytes);
/// The bytes as valid UTF-8 (see appendValidUtf8).
std::string toValidUtf8(std::string_view bytes);

/// Orders UTF-8 keys as their UTF-16 forms compare, which is the order of the dictionaries
/// the application has always written (QString order). Differs from byte order only
/// between U+E000..U+FFFF and characters beyond U+FFFF.
struct KeyOrder
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

/// Text of an <integer>: surrounding white space, an optional sign, decimal digits; values
/// past INT64_MAX up to UINT64_MAX wrap as their 64-bit pattern.
std::optional<std::int64_t> parseInteger(std::string_view text);
void appendInteger(std::string& out, std::int64_t value);

/// Text of a <real>: decimal with optional fraction and exponent, "inf" and "nan" in any
/// case; out of range is an error.
std::optional<double> parseReal(std::string_view text);
/// Seventeen significant digits in the form of "%.17g" but with ties rounded up, "0" for
/// either zero, "nan" for every NaN, "inf" and "-inf".
void appendReal(std::string& out, double value);

/// Text of a <date>: "yyyy-MM-dd" (years 1..9999, any punctuation between the fields),
/// optionally "T" (or a blank) and "hh[:mm[:ss]]" with a fraction of the last field, and
/// then a zone ("Z", "+hh:mm", "+hhmm", "+hh"); without a zone, local time. Milliseconds
/// since 1970-01-01 UTC.
std::optional<std::int64_t> parseDate(std::string_view text);
/// "yyyy-MM-ddThh:mm:ssZ" in UTC, fractions of a second dropped; nothing for years outside
/// 1..9999.
void appendDate(std::string& out, std::int64_t msecsSinceEpoch);

/// Base64 as the XML form holds it: characters outside the alphabet (white space, "=") are
/// skipped and trailing bits that make no whole byte are dropped.
std::string decodeBase64(std::string_view text);
/// Standard base64 with padding, in one piece.
std::string encodeBase64(std::string_view bytes);

/// The text with leading and trailing white space removed (ASCII and the Unicode spaces).
std::string_view trimmed(std::string_view text);

} // namespace PlistText
