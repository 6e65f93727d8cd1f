#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The "s" commands that launcher scripts give sed, carried out without starting a program:
/// a basic regular expression of single characters, bracket lists (without ranges or
/// classes) and ".*", each optionally repeated with "*", anchored or not; a replacement of
/// text and "&"; the flag "g" or none. The result is byte for byte what the system's sed
/// gives. Anything outside that subset is not accepted, and the caller leaves it to the
/// system's sed: a second implementation of the rest would only be a second set of bugs.
class SedScript final
{
public:
    /// The script of one argument ("s/a/b/g"); nothing when it is outside the subset.
    static std::optional<SedScript> parse(std::string_view script);

    /// Whether the expression uses ".". On text that is not valid UTF-8 a "." may match a
    /// byte here where the system's sed, in a UTF-8 locale, matches nothing.
    bool usesAnyCharacter() const { return m_usesAnyCharacter; }

    /// The text with this substitution made on each of its lines. A last line without its
    /// line break keeps it missing, as sed does.
    std::string edited(std::string_view text) const;
    /// One line, without its line break.
    std::string editedLine(std::string_view line) const;

private:
    struct Atom
    {
        std::array<bool, 256> matches{};
        bool repeated = false;
    };
    struct Piece
    {
        std::string text;
        bool wholeMatch = false;
    };

    SedScript() = default;
    bool parseExpression(std::string_view expression);
    bool parseReplacement(std::string_view replacement);
    /// Where the longest match starting at start ends; std::string_view::npos for none.
    size_t longestMatchEnd(std::string_view line, size_t start) const;

    std::vector<Atom> m_atoms;
    bool m_anchoredAtStart = false;
    bool m_anchoredAtEnd = false;
    bool m_usesAnyCharacter = false;
    std::vector<Piece> m_replacement;
    bool m_global = false;
};

/// Whether bytes are valid UTF-8.
bool isValidUtf8(std::string_view bytes);
