#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Absolute links (RFC 3986) read and written back fully percent-encoded, for programs that
/// link no Qt. The written form holds only letters, digits and -._~:/?#[]@!$&'()*+,;=% :
/// no blank, quote, backquote, backslash, control character or byte above 127, so it stays
/// one word and means nothing to a shell inside double quotes.
namespace WebLink {

enum class Parsing
{
    /// Characters that may not stand in a link (blanks, quotes, control characters, a "%"
    /// that starts no escape) are taken as the text they are and encoded.
    Tolerant,
    /// Such characters make the link invalid.
    Strict,
};

/// A parsed link; every part is already in its written (encoded) form.
struct Link
{
    std::string scheme; // lower case
    bool hasAuthority = false;
    std::optional<std::string> userInfo;
    /// Letters in lower case; other bytes above 127 percent-encoded, for the engine to map
    /// as its own address rules say; IP literals in brackets.
    std::string host;
    std::string port; // decimal without leading zeros; empty when none
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

/// Whether the text begins with a scheme and its ":" (a letter, then letters, digits, "+",
/// "-" or "."), as every absolute link does; a file name usually does not.
bool hasScheme(std::string_view text);

/// The link, or nothing when it has no scheme or breaks the rules of its parts (a host
/// that is not a name or an IP literal, a port that is not a number up to 65535).
std::optional<Link> parse(std::string_view text, Parsing parsing);

/// The link written out; a file link with an absolute path and no authority gets the
/// empty one ("file:///path").
std::string text(const Link& link);

/// True for an http or https link with a host: only such a link names a page on the web.
bool isWebAddress(const Link& link);

/// The file link of the file at absolutePath ("file:///path"), every byte of the path other
/// than letters, digits, "-._~" and "/" percent-encoded.
std::string fileLink(std::string_view absolutePath);

} // namespace WebLink
