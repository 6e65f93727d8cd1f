/*
 * Turns property-list values into the text that XML holds and back. Escaping, validation and
 * clean-up of UTF-8 all rest on one sequence decoder, with word-wide and block-wide tests in front
 * of it so that plain ASCII skips the decoding. The parsers for integers, reals and dates first
 * trim white space, then refuse malformed text with an empty optional, while their writers append
 * to a string the caller owns. No call leaves state behind for the next, so the functions can be
 * used in any order; the one outside influence is the local time zone, which decides dates written
 * without a zone.
 */
#include "PlistText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace PlistText {

namespace {

// U+FFFD takes three bytes in UTF-8, so replacing one bad byte still fits the five bytes per unit
// that escapeRoom grants.
constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence that starts at p, or 0 when none does.
std::size_t sequenceLength(const unsigned char* p, const unsigned char* end)
{
    // The first byte is read unconditionally, so callers must ensure p < end.
    const unsigned c = p[0];
    if (c < 0x80)
        return 1;
    // Reads p[i] without a bounds check; each use below tests the available length first and
    // relies on short-circuit evaluation.
    const auto continuation = [&](std::ptrdiff_t i) {
        return (p[i] & 0xC0) == 0x80;
    };
    const std::ptrdiff_t available = end - p;
    // 0x80..0xBF are continuation bytes and cannot start a sequence; 0xC0 and 0xC1 could only
    // encode values below 0x80 in two bytes, which is not the shortest form.
    if (c < 0xC2)
        return 0;
    if (c < 0xE0)
        return available >= 2 && continuation(1) ? 2 : 0;
    if (c < 0xF0) {
        if (available < 3 || !continuation(1) || !continuation(2))
            return 0;
        // After 0xE0 a second byte below 0xA0 would encode something under U+0800, which fits in
        // two bytes; after 0xED one from 0xA0 up would encode a surrogate, U+D800..U+DFFF.
        if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0))
            return 0;
        return 3;
    }
    if (c < 0xF5) {
        if (available < 4 || !continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        // After 0xF0 a second byte below 0x90 would encode something under U+10000; after 0xF4 one
        // from 0x90 up would pass U+10FFFF. Lead bytes from 0xF5 on are past that limit whatever
        // follows.
        if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

// Bytes that the escaping writer cannot copy as they stand.
constexpr std::array<bool, 256> needsCare = [] {
    std::array<bool, 256> table{};
    table['&'] = table['<'] = table['>'] = true;
    // Every non-ASCII byte is marked, not because it is escaped but because it must go through
    // sequenceLength before it may be copied.
    for (int c = 0x80; c < 0x100; ++c)
        table[c] = true;
    return table;
}();

bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Length of a Unicode space character (besides ASCII ones) at the start of text, else 0.
std::size_t unicodeSpaceAtStart(std::string_view text)
{
    // Each entry is two or three bytes long. unicodeSpaceAtEnd tries just those lengths, so a
    // longer entry here would need a wider loop there.
    static constexpr std::string_view spaces[] = {
        "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
        "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
        "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
        "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
    for (const std::string_view space : spaces)
        if (text.substr(0, space.size()) == space)
            return space.size();
    return 0;
}

std::size_t unicodeSpaceAtEnd(std::string_view text)
{
    // The suffix must equal a whole space, hence the comparison with length. For text ending in E2
    // 80 83, the suffix 80 83 matches nothing and the three-byte one does.
    for (std::size_t length = 2; length <= 3 && length <= text.size(); ++length)
        if (unicodeSpaceAtStart(text.substr(text.size() - length)) == length)
            return length;
    return 0;
}

std::int64_t daysFromCivil(int year, unsigned month, unsigned day)
{
    using namespace std::chrono;
    // Days relative to 1970-01-01, negative before it. The caller has to check the date
    // beforehand, as nothing is validated here.
    return sys_days(std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day))
        .time_since_epoch()
        .count();
}

} // namespace

namespace {

constexpr std::uint64_t Ones = 0x0101010101010101ULL;
constexpr std::uint64_t HighBits = 0x8080808080808080ULL;

// Whether any byte of the word is c (exact as to whether; not as to which).
constexpr std::uint64_t hasByte(std::uint64_t word, unsigned char c)
{
    // The XOR turns bytes equal to c into zero, and subtracting one from a zero byte sets its high
    // bit. The borrow may also flag a 0x01 byte just above a real match: 0x0100 - 0x0101 gives
    // 0xFFFF, flagging both bytes. The result is therefore good for a yes or no, not for locating
    // the byte.
    const std::uint64_t x = word ^ (Ones * c);
    return (x - Ones) & ~x & HighBits;
}

// Whether any of eight bytes needs escaping or is not ASCII. "<" and ">" differ only in
// the bit of 2, so one test finds both.
bool wordNeedsCare(const char* p)
{
    static_assert(('<' | 2) == '>');
    std::uint64_t word;
    // memcpy permits any alignment of p. Byte order does not matter, since the answer does not
    // depend on which byte matched.
    std::memcpy(&word, p, 8);
    // Setting the bit of 2 maps 0x3C and 0x3E, and no other byte values, to 0x3E, so no ordinary
    // character is mistaken for an angle bracket.
    return (word & HighBits) | hasByte(word, '&') | hasByte(word | (Ones * 2), '>');
}

#if defined(__SSE2__)
// The same test for sixteen bytes.
bool blockNeedsCare(const char* p)
{
    // An unaligned load, because callers pass arbitrary positions in a string.
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i ampersands = _mm_cmpeq_epi8(block, _mm_set1_epi8('&'));
    // Comparison sets matching bytes to 0xFF and the others to zero; the original block is OR-ed
    // in below so that its own high bits reveal non-ASCII bytes.
    const __m128i angles = _mm_cmpeq_epi8(_mm_or_si128(block, _mm_set1_epi8(2)), _mm_set1_epi8('>'));
    // The high bit of each byte: a match, or a byte that is not ASCII.
    return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(ampersands, angles), block)) != 0;
}
#endif

template <std::size_t N> void put(char*& out, const char (&text)[N])
{
    // N counts the literal's terminating zero, which must not reach the output.
    std::memcpy(out, text, N - 1);
    out += N - 1;
}

// How much text is escaped at a time, so that a long text (an icon's base64) never needs
// room for its worst case at once.
constexpr std::size_t BlockUnits = 16384;

template <typename Unit> void appendEscapedInBlocks(std::string& out, const Unit* p, const Unit* end)
{
    // The count of bytes really written. The string is made longer than that for each block and
    // cut back afterwards, so the caller never sees the unused tail.
    std::size_t used = out.size();
    while (p < end) {
        const Unit* stop = p + std::min(std::size_t(end - p), BlockUnits);
        // A full block asks for 16384 * 5 + 8 = 81928 bytes, however long the whole text is.
        const std::size_t room = escapeRoom(std::size_t(stop - p));
        // Growing to at least double the capacity keeps repeated small appends from reallocating
        // each time; reserving the exact need would copy the string again and again.
        if (out.capacity() < used + room)
            out.reserve(std::max(out.capacity() * 2, used + room));
        out.resize(used + room);
        // Taken anew for each block, since reserve and resize may have moved the storage.
        char* cursor = out.data() + used;
        // The true end is passed along with stop so that a character straddling two blocks is seen
        // whole. The returned p can lie past stop, and the next block starts from there.
        p = escapeSome(cursor, p, stop, end);
        used = std::size_t(cursor - out.data());
        out.resize(used);
    }
}

} // namespace

bool isPlainForXml(std::string_view text)
{
    const char* p = text.data();
    const std::size_t size = text.size();
    // Empty text falls through every loop and counts as plain.
    std::size_t i = 0;
#if defined(__SSE2__)
    if (size >= 16) {
        for (; i + 16 <= size; i += 16)
            if (blockNeedsCare(p + i))
                return false;
        // The last bytes as one block that overlaps the ones already seen.
        return i == size || !blockNeedsCare(p + size - 16);
    }
#endif
    if (size >= 8) {
        for (; i + 8 <= size; i += 8)
            if (wordNeedsCare(p + i))
                return false;
        // As with the blocks, the tail is tested as one overlapping word: for 13 bytes the loop
        // checks 0..7 and this checks 5..12. It needs size >= 8, or the read would begin before
        // the text.
        return i == size || !wordNeedsCare(p + size - 8);
    }
    for (const char c : text)
        if (needsCare[static_cast<unsigned char>(c)])
            return false;
    return true;
}

const char* escapeSome(char*& out, const char* from, const char* stop, const char* end)
{
    const auto* p = reinterpret_cast<const unsigned char*>(from);
    const auto* last = reinterpret_cast<const unsigned char*>(end);
    const auto* until = reinterpret_cast<const unsigned char*>(stop);
    // Works on a local cursor and stores it back to out at the end. The worst case is "&" becoming
    // five bytes; the eight spare bytes of escapeRoom cover a word or sequence that starts just
    // before stop and runs over it.
    char* o = out;
    while (p < until) {
        // Plain ASCII, most of our text, eight bytes at a time (up to seven past stop).
        while (p < until && last - p >= 8 && !wordNeedsCare(reinterpret_cast<const char*>(p))) {
            // The loop condition has ensured eight readable bytes before last, so p can pass until
            // but not the end of the text.
            std::memcpy(o, p, 8);
            o += 8;
            p += 8;
        }
        if (p >= until)
            break;
        const unsigned char c = *p;
        // The word held something special, but perhaps not at its start. Copying one byte and
        // going round again moves the window until the special byte is first.
        if (!needsCare[c]) {
            *o++ = char(c);
            ++p;
            continue;
        }
        switch (c) {
        case '&':
            put(o, "&amp;");
            ++p;
            continue;
        case '<':
            put(o, "&lt;");
            ++p;
            continue;
        case '>':
            put(o, "&gt;");
            ++p;
            continue;
        default:
            break;
        }
        // Bounded by last rather than until: otherwise a sequence cut by stop would be taken for
        // invalid and replaced.
        const std::size_t length = sequenceLength(p, last);
        if (length == 0) {
            std::memcpy(o, ReplacementCharacter.data(), ReplacementCharacter.size());
            o += ReplacementCharacter.size();
            // Skips one byte only, so what follows is judged on its own: E2 80 followed by "A"
            // yields two replacement characters and then "A".
            ++p;
        } else {
            std::memcpy(o, p, length);
            o += length;
            p += length;
        }
    }
    out = o;
    return reinterpret_cast<const char*>(p);
}

const char16_t* escapeSome(char*& out, const char16_t* from, const char16_t* stop, const char16_t* end)
{
    const char16_t* p = from;
    char* o = out;
    for (; p < stop; ++p) {
        const char16_t c = *p;
        if (c < 0x80) {
            switch (c) {
            case u'&':
                put(o, "&amp;");
                break;
            case u'<':
                put(o, "&lt;");
                break;
            case u'>':
                put(o, "&gt;");
                break;
            default:
                *o++ = char(c);
            }
        } else if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A low half on its own, or a high half without a low one after it, is unpaired. The
            // end test comes before p[1] so that a high half in last place reads nothing beyond
            // the text.
            if (c >= 0xDC00 || p + 1 >= end || p[1] < 0xDC00 || p[1] > 0xDFFF) {
                *o++ = '?';
                // Only this one unit is consumed; the next may be an ordinary character or start a
                // proper pair.
                continue;
            }
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F 98 80.
            // The increment steps onto the low half and the loop's own passes it, so the result
            // may be one unit past stop.
            const char32_t code = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (*++p - 0xDC00);
            *o++ = char(0xF0 | (code >> 18));
            *o++ = char(0x80 | ((code >> 12) & 0x3F));
            *o++ = char(0x80 | ((code >> 6) & 0x3F));
            *o++ = char(0x80 | (code & 0x3F));
        } else {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        }
    }
    out = o;
    return p;
}

void appendEscaped(std::string& out, std::string_view utf8)
{
    appendEscapedInBlocks(out, utf8.data(), utf8.data() + utf8.size());
}

void appendEscaped(std::string& out, std::u16string_view utf16)
{
    appendEscapedInBlocks(out, utf16.data(), utf16.data() + utf16.size());
}

bool isValidUtf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        // The ASCII test above is a shortcut; sequenceLength would return 1 for those bytes too.
        // Empty input counts as valid.
        const std::size_t length = sequenceLength(p, end);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

void appendValidUtf8(std::string& out, std::string_view bytes)
{
    // Just one mark is removed, and only at the start; the same bytes later on are a valid
    // sequence and are kept.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Valid bytes are gathered into a run and appended in one go, so clean text costs a single
        // append. The first inner loop races over ASCII and the second takes any sequences, ASCII
        // included, until a bad byte or the end.
        const auto* run = p;
        while (p < end && *p < 0x80)
            ++p;
        while (p < end) {
            const std::size_t length = sequenceLength(p, end);
            if (length == 0)
                break;
            p += length;
        }
        out.append(reinterpret_cast<const char*>(run), std::size_t(p - run));
        // Bytes left over mean the run stopped at an invalid one, as the second loop otherwise
        // goes on to the end. The single step forward also guarantees progress.
        if (p < end) {
            out += ReplacementCharacter;
            ++p;
        }
    }
}

std::string toValidUtf8(std::string_view bytes)
{
    std::string out;
    // Exact for valid input without a mark; each replaced byte adds two more, and the string then
    // grows by itself.
    out.reserve(bytes.size());
    appendValidUtf8(out, bytes);
    return out;
}

bool KeyOrder::operator()(std::string_view a, std::string_view b) const
{
    // Only the first differing byte decides. In valid UTF-8 that is enough, because sequences
    // sharing a lead byte have the same length and compare in code point order.
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] == b[i])
            continue;
        // Lead bytes 0xEE and 0xEF start U+E000..U+FFFF, which UTF-16 puts after the
        // surrogate pairs of U+10000 and above (lead bytes 0xF0..0xF4).
        const auto rank = [](char c) {
            const unsigned byte = static_cast<unsigned char>(c);
            // 0xEE and 0xEF become 0xFE and 0xFF, above 0xF4. Thus U+FFFD (EF BF BD) sorts after
            // U+1F600 (F0 9F 98 80), as FFFD does after D83D in UTF-16. The moved values collide
            // with nothing in valid UTF-8, where bytes 0xFE and 0xFF do not occur.
            return byte == 0xEE || byte == 0xEF ? byte + 0x10 : byte;
        };
        return rank(a[i]) < rank(b[i]);
    }
    // With one key a prefix of the other the shorter comes first, and equal keys give false, as an
    // ordering for sorted containers requires.
    return a.size() < b.size();
}

std::string_view trimmed(std::string_view text)
{
    // One space is removed per round, so ASCII and Unicode spaces may be mixed in any order. Empty
    // text matches neither test and ends the loop.
    for (;;) {
        if (!text.empty() && isAsciiSpace(text.front()))
            text.remove_prefix(1);
        else if (const std::size_t length = unicodeSpaceAtStart(text))
            text.remove_prefix(length);
        else
            break;
    }
    for (;;) {
        if (!text.empty() && isAsciiSpace(text.back()))
            text.remove_suffix(1);
        else if (const std::size_t length = unicodeSpaceAtEnd(text))
            text.remove_suffix(length);
        else
            break;
    }
    // A view into the caller's characters, valid only as long as they are.
    return text;
}

std::optional<std::int64_t> parseInteger(std::string_view text)
{
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A lone sign has no digits and is refused, just like blank text.
    if (text.empty())
        return std::nullopt;
    std::uint64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const unsigned digit = unsigned(c - '0');
        // Tested before multiplying, since unsigned overflow would wrap unnoticed. For a last
        // digit of 5 the limit is 1844674407370955161, which admits 18446744073709551615; for 6 it
        // is one less, so 18446744073709551616 is refused.
        if (magnitude > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (negative) {
        // Negative numbers reach one further than positive ones: a magnitude of
        // 9223372036854775808 is INT64_MIN. Beyond it there is no wrapping, unlike for positive
        // values.
        if (magnitude > std::uint64_t(INT64_MAX) + 1)
            return std::nullopt;
        // Negated while still unsigned, because negating 2^63 as a signed number would overflow.
        return std::int64_t(0 - magnitude);
    }
    // Magnitudes above INT64_MAX turn negative here: 18446744073709551615 becomes -1.
    return std::int64_t(magnitude);
}

void appendInteger(std::string& out, std::int64_t value)
{
    // The longest value, INT64_MIN, takes 20 characters, so to_chars has room for any input and
    // its error code need not be checked.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

std::optional<double> parseReal(std::string_view text)
{
    text = trimmed(text);
    bool negative = false;
    bool signed_ = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        signed_ = true;
        text.remove_prefix(1);
    }
    // from_chars takes a minus sign itself, so without this test "+-5" would pass as -5. The
    // leading sign is removed by hand because from_chars does not take a plus.
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    const auto equalsIgnoringCase = [&](std::string_view word) {
        if (text.size() != word.size())
            return false;
        // Setting the bit of 0x20 lowers ASCII capitals; the words passed in must be lower case
        // for this to match.
        for (std::size_t i = 0; i < word.size(); ++i)
            if ((text[i] | 0x20) != word[i])
                return false;
        return true;
    };
    if (equalsIgnoringCase("inf"))
        return negative ? -HUGE_VAL : HUGE_VAL;
    // "nan" is taken only without a sign, while "inf" may carry one.
    if (equalsIgnoringCase("nan"))
        return signed_ ? std::nullopt : std::optional<double>(std::nan(""));
    // Only digits, a point and an exponent: from_chars would also take "infinity" and
    // "nan(...)", which were never accepted.
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "1.2.3" passes the character check, but from_chars stops
    // after "1.2". Values too large for a double, such as "1e400", are refused through the error
    // code.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return negative ? -value : value;
}

void appendReal(std::string& out, double value)
{
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    // Handled apart because zero has no leading nonzero digit; this also drops the sign of
    // negative zero.
    if (value == 0) {
        out += '0';
        return;
    }
    // Seventeen significant digits rounded half up, as the application's files always had
    // them (printf would round an exact tie to even): taken from the exact decimal expansion,
    // which a double never needs more than 767 digits for.
    constexpr int Digits = 17;
    // The most that is written is 767 digits, a point and an exponent such as "e-308", 773
    // characters in all.
    char exact[800];
    const auto expanded =
        std::to_chars(exact, exact + sizeof exact, std::fabs(value), std::chars_format::scientific, 766);
    const char* exponentMark = std::find(exact, expanded.ptr, 'e');
    int exponent = 0;
    // from_chars rejects a plus sign, so "e+05" is read from the "0", whereas "e-05" is read from
    // the minus.
    std::from_chars(exponentMark + (exponentMark[1] == '+' ? 2 : 1), expanded.ptr, exponent);
    char digits[Digits + 1];
    int count = 0;
    const char* p = exact;
    for (; p < exponentMark && count < Digits; ++p)
        if (*p != '.')
            digits[count++] = *p;
    while (p < exponentMark && *p == '.')
        ++p;
    // p is at the eighteenth digit. As the expansion is exact, this digit alone settles rounding
    // half up: 0.1 is stored as 1.0000000000000000555...e-01, so it is written as
    // 0.10000000000000001.
    if (p < exponentMark && *p >= '5') {
        int i = Digits - 1;
        // A carry turns trailing nines into zeros and raises the digit before them. If all
        // seventeen were nines the value becomes 1 followed by zeros, one power of ten higher.
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1';
            ++exponent;
        }
    }
    // Trailing zeros are dropped as "%g" does, keeping at least one digit; 0.5 comes down to the
    // single digit 5.
    while (count > 1 && digits[count - 1] == '0')
        --count;

    if (value < 0)
        out += '-';
    // The exponent is checked after rounding, which may have raised it. 1e16 is written out in
    // full, while 1e17 becomes "1e+17".
    if (exponent < -4 || exponent >= Digits) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits + 1, std::size_t(count - 1));
        }
        out += exponent < 0 ? "e-" : "e+";
        const int magnitude = exponent < 0 ? -exponent : exponent;
        // At least two exponent digits, as printf writes them.
        if (magnitude < 10)
            out += '0';
        appendInteger(out, magnitude);
    } else if (exponent < 0) {
        out += "0.";
        // 0.0625 has digits 625 and exponent -2, so one zero goes between the point and the
        // digits.
        out.append(std::size_t(-exponent - 1), '0');
        out.append(digits, std::size_t(count));
    } else {
        // Digits before the point. 1234.5 has digits 12345 and exponent 3, so four come before the
        // point; 100 has the single digit 1 and gets two zeros appended.
        const int whole = exponent + 1;
        if (count <= whole) {
            out.append(digits, std::size_t(count));
            out.append(std::size_t(whole - count), '0');
        } else {
            out.append(digits, std::size_t(whole));
            out += '.';
            out.append(digits + whole, std::size_t(count - whole));
        }
    }
}

namespace {

// Digits only, and at least one (the fields of the ISO form allow no blanks or signs).
std::optional<std::uint64_t> readDigits(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const unsigned digit = unsigned(c - '0');
        // The same overflow test as in parseInteger, so a run of digits too long for 64 bits is
        // refused rather than wrapped.
        if (value > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// A small number that may have blanks around it and a sign (the parts of a zone offset).
std::optional<int> readLooseNumber(std::string_view text)
{
    while (!text.empty() && isAsciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiSpace(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::optional<std::uint64_t> digits = readDigits(text);
    // Bounds the value so that it fits an int; the narrower limits for hours and minutes are up to
    // readOffset.
    if (!digits || *digits > 1000000)
        return std::nullopt;
    return negative ? -int(*digits) : int(*digits);
}

// The punctuation that may separate year, month and day.
bool isPunctuation(char c)
{
    // The ASCII signs "$+<=>^`|~" are not in the list, so a date written with them is refused.
    return std::string_view("!\"#%&'()*,-./:;?@[\\]_{}").find(c) != std::string_view::npos;
}

// "+hh:mm", "+hhmm" or "+hh" (more loosely: see readLooseNumber), in seconds east of UTC.
std::optional<int> readOffset(std::string_view text)
{
    // The length includes the sign, so at least one more character must follow it.
    if (text.size() < 2 || text.size() > 6)
        return std::nullopt;
    const int sign = text.front() == '-' ? -1 : 1;
    text.remove_prefix(1);
    const std::size_t colon = text.find(':');
    // Without a colon the first two characters are the hour: "+0530" gives 5 and 30, hence 19800
    // seconds. With one, "-03:30" splits there and gives -12600.
    const std::size_t hourLength = colon == std::string_view::npos ? 2 : colon;
    const std::size_t minuteStart = colon == std::string_view::npos ? 2 : colon + 1;
    const std::optional<int> hour = readLooseNumber(text.substr(0, std::min(hourLength, text.size())));
    if (!hour || *hour > 23)
        return std::nullopt;
    // substr throws when its start is past the end, hence the min. A single digit such as "+5"
    // leaves no minute text, which counts as zero.
    const std::string_view minuteText = text.substr(std::min(minuteStart, text.size()));
    const std::optional<int> minute = minuteText.empty() ? 0 : readLooseNumber(minuteText);
    if (!minute || *minute < 0 || *minute > 59)
        return std::nullopt;
    return sign * (*hour * 60 + *minute) * 60;
}

// A time with roundings already carried over. When nextDay is set the other fields are all zero,
// and the caller must move the date on by one day.
struct TimeOfDay
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
    bool nextDay = false;
};

// "hh[:mm[:ss]]" with an optional fraction (after "." or ",") of the last field given.
std::optional<TimeOfDay> readTime(std::string_view text)
{
    std::string_view tail;
    const std::size_t dot = text.find('.');
    const std::size_t comma = text.find(',');
    const bool hasFraction = dot != std::string_view::npos || comma != std::string_view::npos;
    if (dot != std::string_view::npos) {
        tail = text.substr(dot + 1);
        // A second separator of either kind after the first makes the text invalid.
        if (tail.find('.') != std::string_view::npos)
            return std::nullopt;
        text = text.substr(0, dot);
    } else if (comma != std::string_view::npos) {
        tail = text.substr(comma + 1);
        text = text.substr(0, comma);
    }
    if (tail.find(',') != std::string_view::npos)
        return std::nullopt;
    const std::optional<std::uint64_t> fractionDigits = readDigits(tail);
    // A separator must have digits after it, so "12:30." fails; so does a fraction with a sign, a
    // blank or too many digits for 64 bits.
    if (tail.empty() ? hasFraction : !fractionDigits)
        return std::nullopt;
    // Scaled by the length of the tail so that leading zeros count: "5" gives 0.5 and "05" gives
    // 0.05.
    double fraction = fractionDigits ? double(*fractionDigits) * std::pow(0.1, double(tail.size())) : 0.0;

    if (text.size() < 2 || text.size() > 8)
        return std::nullopt;
    TimeOfDay time;
    const std::optional<std::uint64_t> hour = readDigits(text.substr(0, 2));
    // 24 is let through for now, as it may turn out to be midnight below.
    if (!hour || *hour > 24)
        return std::nullopt;
    std::uint64_t minute = 0;
    std::uint64_t second = 0;
    if (text.size() > 2) {
        // Demands the colon and both digits, so "12:" and "12:3" fail.
        const std::optional<std::uint64_t> read =
            text[2] == ':' && text.size() > 4 ? readDigits(text.substr(3, 2)) : std::nullopt;
        if (!read || *read >= 60)
            return std::nullopt;
        minute = *read;
    } else if (fractionDigits) {
        // With only an hour given, the fraction is of an hour: "12.5" yields 30 minutes, and what
        // is left over passes on to the seconds.
        fraction *= 60;
        minute = std::uint64_t(fraction);
        fraction -= double(minute);
    }
    if (text.size() > 5) {
        // Only the full eight characters are accepted here, so one-digit seconds or a trailing
        // colon fail.
        const std::optional<std::uint64_t> read =
            text[5] == ':' && text.size() == 8 ? readDigits(text.substr(6, 2)) : std::nullopt;
        if (!read || *read >= 60)
            return std::nullopt;
        second = *read;
    } else if (fractionDigits) {
        fraction *= 60;
        second = std::uint64_t(fraction);
        fraction -= double(second);
    }
    // Milliseconds are rounded to nearest, the fields above them down; a rounding up to a
    // whole second carries over.
    std::uint64_t hours = *hour;
    // The result runs from 0 to 1000. For "23:59:59.9996" it is 1000, which carries through
    // seconds and minutes to hour 24 and so becomes midnight of the next day.
    int msec = fractionDigits ? int(1000 * fraction + 0.5) : 0;
    if (msec == 1000) {
        msec = 0;
        if (++second == 60) {
            second = 0;
            if (++minute == 60) {
                minute = 0;
                ++hours;
            }
        }
    }
    // 24:00 is midnight at the end of the day.
    if (hours == 24 && minute == 0 && second == 0 && msec == 0) {
        time.nextDay = true;
        hours = 0;
    }
    // Refuses what remains of hour 24, such as "24:30".
    if (hours > 23)
        return std::nullopt;
    time.hour = int(hours);
    time.minute = int(minute);
    time.second = int(second);
    time.msec = msec;
    return time;
}

} // namespace

std::optional<std::int64_t> parseDate(std::string_view text)
{
    text = trimmed(text);
    // With ASCII alone, the fixed byte positions used below are also character positions.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
    // A digit right after the date would mean a three-digit day, so it is refused. The size test
    // comes first and guards the indexing.
    if (text.size() < 10 || !isPunctuation(text[4]) || !isPunctuation(text[7]) ||
        (text.size() > 10 && text[10] >= '0' && text[10] <= '9'))
        return std::nullopt;
    const std::optional<std::uint64_t> year = readDigits(text.substr(0, 4));
    const std::optional<std::uint64_t> month = readDigits(text.substr(5, 2));
    const std::optional<std::uint64_t> day = readDigits(text.substr(8, 2));
    // The calendar has no year 0.
    if (!year || !month || !day || *year == 0 || *month > 12 || *day > 31)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(int(*year)),
                                           std::chrono::month(unsigned(*month)),
                                           std::chrono::day(unsigned(*day))};
    // Catches what the ranges above let through: month or day 0, 31 April, and 29 February outside
    // leap years.
    if (!date.ok())
        return std::nullopt;
    std::int64_t days = daysFromCivil(int(*year), unsigned(*month), unsigned(*day));

    TimeOfDay time;
    std::optional<int> offsetSeconds;
    if (text.size() > 10) {
        std::string_view rest = text.substr(10);
        // At least one character must follow the separator, which also keeps rest.back() below
        // valid.
        if (rest.size() < 2 || (rest[0] != 'T' && rest[0] != 't' && rest[0] != ' '))
            return std::nullopt;
        rest.remove_prefix(1);
        if (rest.back() == 'Z' || rest.back() == 'z') {
            offsetSeconds = 0;
            rest.remove_suffix(1);
        } else if (const std::size_t sign = rest.find_last_of("+-"); sign != std::string_view::npos) {
            // The search runs in the part after the date, so the hyphens between year, month and
            // day are not mistaken for a zone sign.
            offsetSeconds = readOffset(rest.substr(sign));
            if (!offsetSeconds)
                return std::nullopt;
            rest = rest.substr(0, sign);
        }
        const std::optional<TimeOfDay> read = readTime(rest);
        if (!read)
            return std::nullopt;
        time = *read;
        // Counting in days lets 31 December 24:00 roll into 1 January with no calendar arithmetic.
        if (time.nextDay)
            ++days;
    }
    const std::int64_t inDay = time.hour * 3600 + time.minute * 60 + time.second;
    // An offset east of UTC means the local clock is ahead, so it is subtracted:
    // 1970-01-01T02:00+02:00 is 7200 - 7200 = 0.
    if (offsetSeconds)
        return (days * 86400 + inDay - *offsetSeconds) * 1000 + time.msec;

    // Without a zone the time is local.
    const std::chrono::year_month_day local{std::chrono::sys_days(std::chrono::days(days))};
    // The calendar date is rebuilt from days because nextDay may have moved it. A text with only a
    // date also comes here, as local midnight.
    std::tm parts{};
    // tm counts years from 1900 and months from 0.
    parts.tm_year = int(local.year()) - 1900;
    parts.tm_mon = int(unsigned(local.month())) - 1;
    parts.tm_mday = int(unsigned(local.day()));
    parts.tm_hour = time.hour;
    parts.tm_min = time.minute;
    parts.tm_sec = time.second;
    // Lets mktime work out from the zone rules whether daylight saving time applies; 0 would treat
    // the time as standard time all year.
    parts.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&parts);
    return std::int64_t(seconds) * 1000 + time.msec;
}

void appendDate(std::string& out, std::int64_t msecsSinceEpoch)
{
    using namespace std::chrono;
    // 0001-01-01T00:00:00Z and 10000-01-01T00:00:00Z.
    constexpr std::int64_t First = -62135596800000;
    constexpr std::int64_t End = 253402300800000;
    // Within these bounds the year has at most four digits, which the fixed layout below depends
    // on. Outside them out stays untouched.
    if (msecsSinceEpoch < First || msecsSinceEpoch >= End)
        return;
    const std::int64_t seconds =
        msecsSinceEpoch / 1000 - (msecsSinceEpoch % 1000 < 0 ? 1 : 0); // rounded down, also before 1970
    // Rounded down like the seconds, so the time within the day is never negative: -1 ms gives
    // second -1, day -1 and 86399 seconds into it, which is 1969-12-31T23:59:59Z.
    const std::int64_t days = seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
    const std::int64_t inDay = seconds - days * 86400;
    const year_month_day date{sys_days(std::chrono::days(days))};
    const int year = int(date.year());
    char buffer[24];
    const unsigned hour = unsigned(inDay / 3600);
    const unsigned minute = unsigned(inDay / 60 % 60);
    const unsigned second = unsigned(inDay % 60);
    // Writes exactly two digits, zero-padded, and needs a value below 100.
    const auto two = [](char* p, unsigned value) {
        p[0] = char('0' + value / 10);
        p[1] = char('0' + value % 10);
    };
    two(buffer, unsigned(year) / 100);
    two(buffer + 2, unsigned(year) % 100);
    buffer[4] = '-';
    two(buffer + 5, unsigned(date.month()));
    buffer[7] = '-';
    two(buffer + 8, unsigned(date.day()));
    buffer[10] = 'T';
    two(buffer + 11, hour);
    buffer[13] = ':';
    two(buffer + 14, minute);
    buffer[16] = ':';
    two(buffer + 17, second);
    buffer[19] = 'Z';
    // The length is given because the buffer has no terminating zero.
    out.append(buffer, 20);
}

std::string decodeBase64(std::string_view text)
{
    std::string out;
    // Skipped characters and padding only make the result shorter, so this is enough.
    out.reserve(text.size() * 3 / 4);
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : text) {
        int digit;
        if (c >= 'A' && c <= 'Z')
            digit = c - 'A';
        else if (c >= 'a' && c <= 'z')
            digit = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            digit = c - '0' + 52;
        else if (c == '+')
            digit = 62;
        else if (c == '/')
            digit = 63;
        else
            continue;
        // "TWE=" goes in as 19, 22 and 4. After two digits 12 bits are held: 1238 >> 4 is 77, "M",
        // leaving 6. The third makes 388, and 388 >> 2 is 97, "a", with two bits left over.
        buffer = (buffer << 6) | unsigned(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char(buffer >> bits);
            // Keeps only the bits not yet written, so fewer than eight stay pending and the buffer
            // cannot overflow on long input.
            buffer &= (1u << bits) - 1;
        }
    }
    return out;
}

std::string encodeBase64(std::string_view bytes)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each group of three bytes, a partial group included: 4 bytes need 8
    // characters, and empty input needs none. The pointer writes below fill exactly this size.
    out.resize((bytes.size() + 2) / 3 * 4);
    char* p = out.data();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned triple = (unsigned(in[i]) << 16) | (unsigned(in[i + 1]) << 8) | in[i + 2];
        *p++ = alphabet[triple >> 18];
        *p++ = alphabet[(triple >> 12) & 0x3F];
        *p++ = alphabet[(triple >> 6) & 0x3F];
        *p++ = alphabet[triple & 0x3F];
    }
    if (const std::size_t rest = bytes.size() - i) {
        // Missing bytes count as zero bits, and padding stands for the digits they would have
        // filled: "Ma" gives "TWE=", and a single byte gives two digits and "==".
        const unsigned triple = (unsigned(in[i]) << 16) | (rest == 2 ? unsigned(in[i + 1]) << 8 : 0);
        *p++ = alphabet[triple >> 18];
        *p++ = alphabet[(triple >> 12) & 0x3F];
        *p++ = rest == 2 ? alphabet[(triple >> 6) & 0x3F] : '=';
        *p++ = '=';
    }
    return out;
}

} // namespace PlistText
