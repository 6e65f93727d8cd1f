#include "SedScript.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Delimiters that mean nothing in an expression, so that one escaped is plainly itself.
constexpr std::string_view Delimiters = "/#,:@!%";
// The characters that an escape in an expression makes literal, in every sed.
constexpr std::string_view EscapableInExpression = ".*[]^$\\";

bool isAscii(char c)
{
    return static_cast<unsigned char>(c) < 0x80;
}

// One part of an "s" command up to its unescaped delimiter, from position at: an escaped
// delimiter becomes the delimiter, every other escape stays as written (as sed reads it).
// Nothing when the part does not end, or holds a line break.
std::optional<std::string> takePart(std::string_view script, size_t& at, char delimiter)
{
    std::string part;
    while (at < script.size()) {
        const char c = script[at];
        if (c == '\n')
            return std::nullopt;
        if (c == delimiter) {
            ++at;
            return part;
        }
        if (c == '\\') {
            if (at + 1 == script.size() || script[at + 1] == '\n')
                return std::nullopt;
            if (script[at + 1] != delimiter)
                part += '\\';
            part += script[at + 1];
            at += 2;
            continue;
        }
        part += c;
        ++at;
    }
    return std::nullopt;
}

} // namespace

std::optional<SedScript> SedScript::parse(std::string_view script)
{
    if (script.size() < 4 || script[0] != 's' || Delimiters.find(script[1]) == std::string_view::npos)
        return std::nullopt;
    const char delimiter = script[1];
    size_t at = 2;
    const std::optional<std::string> expression = takePart(script, at, delimiter);
    if (!expression)
        return std::nullopt;
    const std::optional<std::string> replacement = takePart(script, at, delimiter);
    if (!replacement)
        return std::nullopt;
    const std::string_view flags = script.substr(at);
    if (!flags.empty() && flags != "g")
        return std::nullopt;

    SedScript result;
    result.m_global = flags == "g";
    if (!result.parseExpression(*expression) || !result.parseReplacement(*replacement))
        return std::nullopt;
    return result;
}

bool SedScript::parseExpression(std::string_view expression)
{
    size_t i = 0;
    if (!expression.empty() && expression[0] == '^') {
        m_anchoredAtStart = true;
        ++i;
    }
    while (i < expression.size()) {
        const char c = expression[i];
        if (c == '$') {
            if (i + 1 != expression.size())
                return false;
            m_anchoredAtEnd = true;
            ++i;
            continue;
        }
        if (c == '*') {
            if (m_atoms.empty() || m_atoms.back().repeated)
                return false;
            m_atoms.back().repeated = true;
            ++i;
            continue;
        }
        Atom atom;
        if (c == '.') {
            // Only ".*": one "." is one character, which is more than one byte in UTF-8.
            if (i + 1 == expression.size() || expression[i + 1] != '*')
                return false;
            atom.matches.fill(true);
            m_usesAnyCharacter = true;
            ++i;
        } else if (c == '[') {
            size_t j = i + 1;
            bool first = true;
            for (;; first = false) {
                if (j == expression.size())
                    return false;
                const char member = expression[j];
                if (member == ']' && !first)
                    break;
                if (first && member == '^')
                    return false; // a negated list matches whole characters, not bytes
                if (member == '[' && j + 1 < expression.size() &&
                    std::strchr(":.=", expression[j + 1]) != nullptr)
                    return false;
                if (member == '-' && !first && !(j + 1 < expression.size() && expression[j + 1] == ']'))
                    return false; // a range
                if (member == '\\') {
                    // Inside a list "\\" is a backslash for every reading of it; any other
                    // escape is read differently by different seds.
                    if (j + 1 == expression.size() || expression[j + 1] != '\\')
                        return false;
                    ++j;
                }
                if (!isAscii(member))
                    return false;
                atom.matches[static_cast<unsigned char>(member)] = true;
                ++j;
            }
            i = j + 1;
        } else if (c == '\\') {
            if (i + 1 == expression.size() ||
                EscapableInExpression.find(expression[i + 1]) == std::string_view::npos)
                return false;
            atom.matches[static_cast<unsigned char>(expression[i + 1])] = true;
            i += 2;
        } else if (c == '^' || !isAscii(c)) {
            return false;
        } else {
            atom.matches[static_cast<unsigned char>(c)] = true;
            ++i;
        }
        m_atoms.push_back(atom);
    }
    // An expression that can match nothing at all leaves the empty matches of "g", whose
    // rules differ between seds.
    return std::any_of(m_atoms.begin(), m_atoms.end(), [](const Atom& atom) { return !atom.repeated; });
}

bool SedScript::parseReplacement(std::string_view replacement)
{
    Piece text;
    for (size_t i = 0; i < replacement.size(); ++i) {
        const char c = replacement[i];
        if (c == '&') {
            m_replacement.push_back(text);
            m_replacement.push_back({{}, true});
            text = {};
        } else if (c == '\\') {
            // "\&", "\\" and other punctuation stand for themselves; letters and digits are
            // references, case changes or control characters.
            const bool punctuation = i + 1 < replacement.size() && isAscii(replacement[i + 1]) &&
                                     std::ispunct(static_cast<unsigned char>(replacement[i + 1]));
            if (!punctuation)
                return false;
            text.text += replacement[++i];
        } else if (c == '\n') {
            return false;
        } else {
            text.text += c;
        }
    }
    m_replacement.push_back(text);
    return true;
}

size_t SedScript::longestMatchEnd(std::string_view line, size_t start) const
{
    // The expression as a machine of its atoms: the state is the set of atoms that may
    // come next. Every path is followed at once, so the longest match is found, as POSIX asks.
    const size_t count = m_atoms.size();
    std::vector<char> current(count + 1, 0);
    std::vector<char> next(count + 1, 0);
    const auto enter = [&](std::vector<char>& states, size_t atom) {
        // A repeated atom may also be skipped.
        for (; atom <= count; ++atom) {
            states[atom] = 1;
            if (atom == count || !m_atoms[atom].repeated)
                break;
        }
    };
    enter(current, 0);
    size_t best = std::string_view::npos;
    for (size_t at = start;; ++at) {
        if (current[count] && (!m_anchoredAtEnd || at == line.size()))
            best = at;
        if (at == line.size())
            break;
        std::fill(next.begin(), next.end(), 0);
        bool alive = false;
        const auto byte = static_cast<unsigned char>(line[at]);
        for (size_t atom = 0; atom < count; ++atom) {
            if (!current[atom] || !m_atoms[atom].matches[byte])
                continue;
            enter(next, m_atoms[atom].repeated ? atom : atom + 1);
            alive = true;
        }
        if (!alive)
            break;
        current.swap(next);
    }
    return best;
}

std::string SedScript::editedLine(std::string_view line) const
{
    std::string out;
    size_t copied = 0;
    for (size_t start = 0; start < line.size(); ++start) {
        if (m_anchoredAtStart && start > 0)
            break;
        const size_t end = longestMatchEnd(line, start);
        if (end == std::string_view::npos)
            continue;
        out.append(line.substr(copied, start - copied));
        for (const Piece& piece : m_replacement)
            out.append(piece.wholeMatch ? line.substr(start, end - start) : std::string_view(piece.text));
        copied = end;
        if (!m_global)
            break;
        start = end - 1; // every match is at least one byte long
    }
    out.append(line.substr(copied));
    return out;
}

std::string SedScript::edited(std::string_view text) const
{
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            out += editedLine(text.substr(at));
            break;
        }
        out += editedLine(text.substr(at, end - at));
        out += '\n';
        at = end + 1;
    }
    return out;
}

bool isValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        size_t length = 0;
        unsigned minimum = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            minimum = 0x10000;
        } else {
            return false;
        }
        if (i + length > bytes.size())
            return false;
        unsigned code = lead & (0xFF >> (length + 1));
        for (size_t k = 1; k < length; ++k) {
            const auto continuation = static_cast<unsigned char>(bytes[i + k]);
            if ((continuation & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (continuation & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}
