/*
 * Takes a link apart into scheme, user info, host, port, path, query and fragment, brings each to
 * one spelling, and joins such parts into text again. parse cuts off the scheme, then the
 * authority up to the first "/", "?" or "#", then the fragment and the query, and what is left is
 * the path. Each piece goes through the check for its kind, and one refusal makes the whole parse
 * return nothing. Strict parsing refuses stray "%" signs and forbidden characters that other
 * parsing encodes. text expects parts that are encoded already, while fileLink starts from a raw
 * path.
 */
#include "WebLink.h"

#include <cstring>

namespace WebLink {

namespace {

// Plain ASCII ranges, so neither the locale nor a byte above 127 can make something a letter.
bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHex(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    // Needs a character that passed isHex. Setting bit 0x20 lowers a letter: 'F' becomes 'f',
    // which gives 5 + 10 = 15.
    return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c;
}

bool isUnreserved(char c)
{
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelimiter(char c)
{
    // strchr also finds the terminator of its text, so NUL is ruled out first.
    return c != '\0' && std::strchr("!$&'()*+,;=", c) != nullptr;
}

// Characters that strict parsing refuses anywhere: they may not stand in a link at all.
bool isForbidden(unsigned char c)
{
    return c <= 0x20 || c == 0x7f || std::strchr("\"<>\\^`{|}", c) != nullptr;
}

// Takes the byte unsigned because a negative char would index outside Digits; 0xE9 gives "%E9".
void appendEscape(std::string& out, unsigned char c)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    out += '%';
    out += Digits[c >> 4];
    out += Digits[c & 0xf];
}

enum class Part
{
    UserInfo,
    Path,
    Query,
    Fragment
};

// Tells which characters may stay unescaped in a part. A literal "@" or "/" would end the user
// info early and a "?" would end the path, so they are encoded there; "#" and "%" stand literally
// in no part.
bool standsLiterally(char c, Part part)
{
    if (isUnreserved(c) || isSubDelimiter(c) || c == ':')
        return true;
    switch (part) {
    case Part::UserInfo:
        return false;
    case Part::Path:
        return c == '@' || c == '/' || c == '[' || c == ']';
    case Part::Query:
    case Part::Fragment:
        return c == '@' || c == '/' || c == '[' || c == ']' || c == '?';
    }
    return false;
}

// One part in its encoded form: escapes of unreserved characters decoded, the others kept
// with upper-case digits, everything that may not stand there encoded.
std::optional<std::string> encodedPart(std::string_view text, Part part, Parsing parsing)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text. "%7e" becomes "~", but "%2f" becomes "%2F",
            // since a decoded slash would divide the path differently.
            if (i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
                const char decoded = char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
                if (isUnreserved(decoded))
                    out += decoded;
                else
                    appendEscape(out, static_cast<unsigned char>(decoded));
                i += 2;
                continue;
            }
            if (parsing == Parsing::Strict)
                return std::nullopt;
            // A lone "%" stands for itself: "100%" becomes "100%25".
            out += "%25";
            continue;
        }
        if (parsing == Parsing::Strict && isForbidden(static_cast<unsigned char>(c)))
            return std::nullopt;
        if (standsLiterally(c, part))
            out += c;
        else
            appendEscape(out, static_cast<unsigned char>(c));
    }
    return out;
}

// "[...]": an IPv6 address (with an optional zone) or a future form "v<hex>.<text>".
std::optional<std::string> ipLiteral(std::string_view inner, Parsing parsing)
{
    std::string out = "[";
    if (!inner.empty() && (inner.front() == 'v' || inner.front() == 'V')) {
        size_t i = 1;
        while (i < inner.size() && isHex(inner[i]))
            ++i;
        // At least one hex digit, the dot and one character after it are needed: "v1.a" passes,
        // "v1." and "v.a" do not.
        if (i == 1 || i >= inner.size() - 1 || inner[i] != '.')
            return std::nullopt;
        for (const char c : inner.substr(i + 1))
            if (!isUnreserved(c) && !isSubDelimiter(c) && c != ':')
                return std::nullopt;
        out += 'v';
        out.append(inner.substr(1));
        return out + ']';
    }
    size_t zone = inner.find('%');
    const std::string_view address = inner.substr(0, zone);
    size_t colons = 0;
    for (const char c : address) {
        if (!isHex(c) && c != ':' && c != '.')
            return std::nullopt;
        colons += c == ':';
        out += lower(c);
    }
    if (colons < 2)
        return std::nullopt;
    if (zone != std::string_view::npos) {
        std::string_view name = inner.substr(zone + 1);
        // In a link the "%" before a zone is itself escaped. The bare "fe80::1%eth0" passes only
        // outside strict parsing, and comes out as "fe80::1%25eth0" like the escaped form.
        if (name.substr(0, 2) == "25")
            name.remove_prefix(2);
        else if (parsing == Parsing::Strict)
            return std::nullopt;
        if (name.empty())
            return std::nullopt;
        for (const char c : name)
            if (!isUnreserved(c))
                return std::nullopt;
        out += "%25";
        out.append(name);
    }
    return out + ']';
}

// A registered name: escapes decoded; letters, digits, "-", "_" and bytes above 127 in
// dot-separated labels that are not empty and neither start nor end with "-" (a trailing
// dot allowed).
std::optional<std::string> hostName(std::string_view text, Parsing parsing)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        if (parsing == Parsing::Strict || i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))
            return std::nullopt;
        decoded += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
        i += 2;
    }
    // Labels are checked after decoding, so an escaped dot divides them like a written one.
    std::string out;
    out.reserve(decoded.size());
    bool labelStart = true;
    for (size_t i = 0; i < decoded.size(); ++i) {
        const char c = decoded[i];
        if (c == '.') {
            // labelStart is true at the first character, so decoded[i - 1] is read only from the
            // second on. A dot at a label's start means an empty label, as in "a..b".
            if (labelStart || decoded[i - 1] == '-')
                return std::nullopt;
            labelStart = true;
            out += c;
            continue;
        }
        const bool high = static_cast<unsigned char>(c) >= 0x80;
        if (!high && !isAlpha(c) && !isDigit(c) && c != '-' && c != '_')
            return std::nullopt;
        if (labelStart && c == '-')
            return std::nullopt;
        labelStart = false;
        if (high)
            appendEscape(out, static_cast<unsigned char>(c));
        else
            out += lower(c);
    }
    if (!decoded.empty() && decoded.back() == '-')
        return std::nullopt;
    return out;
}

std::optional<std::string> portNumber(std::string_view digits)
{
    unsigned long value = 0;
    for (const char c : digits) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + unsigned(c - '0');
        // Checked after each digit, so value cannot overflow however long the text is.
        if (value > 65535)
            return std::nullopt;
    }
    // No digits give an empty port, and leading zeros go: "0080" becomes "80".
    return digits.empty() ? std::string() : std::to_string(value);
}

bool parseAuthority(std::string_view authority, Parsing parsing, Link& link)
{
    // The user info goes first because it may hold a ":" that would be taken for the port's. It
    // ends at the first "@"; a second one is refused in the host or port.
    const size_t at = authority.find('@');
    if (at != std::string_view::npos) {
        const auto userInfo = encodedPart(authority.substr(0, at), Part::UserInfo, parsing);
        if (!userInfo)
            return false;
        link.userInfo = userInfo;
        authority.remove_prefix(at + 1);
    }
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        // The closing bracket is found before any search for the port, since the address itself is
        // full of colons.
        const size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return false;
        const auto literal = ipLiteral(authority.substr(1, close - 1), parsing);
        if (!literal)
            return false;
        link.host = *literal;
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && rest.front() != ':')
            return false;
        port = rest.empty() ? rest : rest.substr(1);
    } else {
        const size_t colon = authority.find(':');
        const auto name = hostName(authority.substr(0, colon), parsing);
        if (!name)
            return false;
        link.host = *name;
        if (colon != std::string_view::npos)
            port = authority.substr(colon + 1);
    }
    const auto number = portNumber(port);
    if (!number)
        return false;
    link.port = *number;
    return true;
}

} // namespace

bool hasScheme(std::string_view text)
{
    // A colon alone is not enough: "a/b:c" has a "/" before it and so no scheme. Empty text fails
    // at the search, before front() is reached.
    const size_t colon = text.find(':');
    if (colon == 0 || colon == std::string_view::npos || !isAlpha(text.front()))
        return false;
    for (const char c : text.substr(0, colon)) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

std::optional<Link> parse(std::string_view text, Parsing parsing)
{
    if (!hasScheme(text))
        return std::nullopt;
    const size_t colon = text.find(':');
    Link link;
    for (const char c : text.substr(0, colon))
        link.scheme += lower(c);
    std::string_view rest = text.substr(colon + 1);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const size_t end = rest.find_first_of("/?#");
        link.hasAuthority = true;
        if (!parseAuthority(rest.substr(0, end), parsing, link))
            return std::nullopt;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    // The fragment is cut off before the query because a "?" after the "#" belongs to the
    // fragment: "a:b#c?d" has no query.
    const size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        link.fragment = encodedPart(rest.substr(hash + 1), Part::Fragment, parsing);
        if (!link.fragment)
            return std::nullopt;
        rest = rest.substr(0, hash);
    }
    const size_t question = rest.find('?');
    // A "?" with nothing after it gives an empty query, not a missing one, so text writes the "?"
    // again.
    if (question != std::string_view::npos) {
        link.query = encodedPart(rest.substr(question + 1), Part::Query, parsing);
        if (!link.query)
            return std::nullopt;
        rest = rest.substr(0, question);
    }
    const auto path = encodedPart(rest, Part::Path, parsing);
    if (!path)
        return std::nullopt;
    link.path = *path;
    return link;
}

std::string text(const Link& link)
{
    std::string out = link.scheme + ':';
    if (link.hasAuthority || (link.scheme == "file" && !link.path.empty() && link.path.front() == '/')) {
        out += "//";
        if (link.userInfo)
            out += *link.userInfo + '@';
        out += link.host;
        if (!link.port.empty())
            out += ':' + link.port;
    }
    out += link.path;
    if (link.query)
        out += '?' + *link.query;
    if (link.fragment)
        out += '#' + *link.fragment;
    return out;
}

bool isWebAddress(const Link& link)
{
    // The exact comparison relies on parse having lowered the scheme. "http:a" has no host and is
    // refused.
    return (link.scheme == "http" || link.scheme == "https") && !link.host.empty();
}

std::string fileLink(std::string_view absolutePath)
{
    // A "%", "?" or "#" in a file's name is part of the name, not an escape, a query or a
    // fragment, so only what is unreserved everywhere stands literally.
    std::string result = "file://";
    for (const char c : absolutePath) {
        if (isUnreserved(c) || c == '/')
            result += c;
        else
            appendEscape(result, static_cast<unsigned char>(c));
    }
    return result;
}

} // namespace WebLink
