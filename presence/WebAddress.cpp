/*
 * Splits web addresses into their parts, rewrites the parts in one normal form and joins them
 * again. Split() and Joined() are the two ends of NormalizedAddress() and ResolvedAddress();
 * between them each part gets its own treatment, with escapes made uniform and the scheme and host
 * put in lower case. The small query functions split the address afresh or look for its "#", and
 * do no escaping. Nothing here fails: malformed text is still sorted into some part.
 */
#include "presence/WebAddress.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The five parts of RFC 3986, appendix B; a part that is absent differs from one that is empty.
struct Parts {
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

Parts Split(std::string_view address)
{
    Parts parts;
    // The colon ends a scheme only if it comes before any "/", "?" or "#": "a/b:c" is all path,
    // and so is ":x", whose scheme would be empty.
    const std::size_t colon = address.find_first_of(":/?#");
    if (colon != std::string_view::npos && colon > 0 && address[colon] == ':') {
        parts.scheme = std::string(address.substr(0, colon));
        address.remove_prefix(colon + 1);
    }
    if (address.starts_with("//")) {
        address.remove_prefix(2);
        const std::size_t end = std::min(address.find_first_of("/?#"), address.size());
        parts.authority = std::string(address.substr(0, end));
        address.remove_prefix(end);
    }
    // The fragment goes before the query is looked for, since a "?" after the "#" belongs to the
    // fragment: "p#a?b" has no query.
    const std::size_t hash = address.find('#');
    if (hash != std::string_view::npos) {
        parts.fragment = std::string(address.substr(hash + 1));
        address = address.substr(0, hash);
    }
    const std::size_t question = address.find('?');
    if (question != std::string_view::npos) {
        parts.query = std::string(address.substr(question + 1));
        address = address.substr(0, question);
    }
    parts.path = std::string(address);
    return parts;
}

std::string Joined(const Parts& parts)
{
    std::string address;
    // Tests presence, not emptiness, so "p?" keeps its question mark and "p" gets none.
    if (parts.scheme)
        address.append(*parts.scheme).push_back(':');
    if (parts.authority)
        address.append("//").append(*parts.authority);
    address.append(parts.path);
    if (parts.query)
        address.append("?").append(*parts.query);
    if (parts.fragment)
        address.append("#").append(*parts.fragment);
    return address;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int HexValue(char c)
{
    // Takes only what IsHexDigit() accepts. Setting bit 0x20 lowers a letter: "B" becomes "b",
    // which gives 11.
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

// What may not stand for itself in a path, query or fragment; a fragment escapes "#" too.
bool MustEscape(unsigned char c, bool inFragment)
{
    return c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' || c == '{'
        || c == '|' || c == '}' || (inFragment && c == '#');
}

// Makes one pass and does not look again at what it has written: "%7e" becomes "~", "%2f" becomes
// "%2F", and "%2541" stays as it is, because its "%25" stands for a percent sign and is kept
// escaped.
std::string Escaped(std::string_view text, bool inFragment)
{
    constexpr char Hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, or a byte of UTF-8 could be negative and index outside Hex.
        const auto c = static_cast<unsigned char>(text[i]);
        // An escape needs both digits inside the text. A "%4" at the very end is a stray percent
        // sign and becomes "%254".
        if (c == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2])) {
            const auto decoded = static_cast<unsigned char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            if (IsUnreserved(decoded)) {
                escaped.push_back(char(decoded));
            } else {
                escaped.push_back('%');
                escaped.push_back(Hex[decoded >> 4]);
                escaped.push_back(Hex[decoded & 15]);
            }
            i += 2;
        } else if (c == '%' || MustEscape(c, inFragment)) {
            escaped.push_back('%');
            escaped.push_back(Hex[c >> 4]);
            escaped.push_back(Hex[c & 15]);
        } else {
            escaped.push_back(char(c));
        }
    }
    return escaped;
}

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    // Changes ASCII letters only and so does not depend on the locale.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c; });
    return lowered;
}

// Includes the "@", so its size is where the host begins. The last "@" counts: "a@b@host" gives
// "a@b@".
std::string_view UserInfo(std::string_view authority)
{
    const std::size_t at = authority.rfind('@');
    return at == std::string_view::npos ? std::string_view() : authority.substr(0, at + 1);
}

// The host follows any user information; a port follows the last colon outside brackets.
std::pair<std::string_view, std::string_view> HostAndPort(std::string_view authority)
{
    // The views returned point into the authority, which must outlive them. "[::1]:80" gives
    // "[::1]" and "80"; in "[::1]" the last colon lies inside the brackets, so there is no port.
    const std::string_view hostAndPort = authority.substr(UserInfo(authority).size());
    const std::size_t colon = hostAndPort.rfind(':');
    const std::size_t bracket = hostAndPort.rfind(']');
    if (colon == std::string_view::npos || (bracket != std::string_view::npos && colon < bracket))
        return {hostAndPort, {}};
    return {hostAndPort.substr(0, colon), hostAndPort.substr(colon + 1)};
}

std::string NormalizedAuthority(std::string_view authority)
{
    const std::string_view userInfo = UserInfo(authority);
    const auto [host, port] = HostAndPort(authority);
    // Escaped before lowered, so a capital that was escaped is lowered too: "%41b" becomes "Ab"
    // and then "ab".
    std::string normalized = Escaped(userInfo, false) + Lowered(Escaped(host, false));
    // Something longer than user information and host means a colon was there. This keeps the
    // colon of "host:", whose empty port looks like no port at all.
    if (authority.size() > userInfo.size() + host.size())
        normalized.append(":").append(port);
    return normalized;
}

Parts Normalized(Parts parts)
{
    if (parts.scheme)
        parts.scheme = Lowered(*parts.scheme);
    if (parts.authority)
        parts.authority = NormalizedAuthority(*parts.authority);
    parts.path = Escaped(parts.path, false);
    if (parts.query)
        parts.query = Escaped(*parts.query, false);
    if (parts.fragment)
        parts.fragment = Escaped(*parts.fragment, true);
    return parts;
}

// RFC 3986, 5.2.4.
std::string WithoutDotSegments(std::string_view path)
{
    // Moves segments from path to output, each with its leading slash. For "/a/b/../c", "/a" and
    // "/b" are moved, "/../" takes "/b" back, and "/c" follows: "/a/c".
    std::string output;
    while (!path.empty()) {
        if (path.starts_with("../")) {
            path.remove_prefix(3);
        } else if (path.starts_with("./")) {
            path.remove_prefix(2);
        } else if (path.starts_with("/./")) {
            path.remove_prefix(2);
        } else if (path == "/.") {
            path = "/";
        } else if (path.starts_with("/../") || path == "/..") {
            // Dropping three characters leaves the slash of the next segment. A final "/.."
            // becomes "/", so "/a/.." ends as "/".
            path = path.size() == 3 ? std::string_view("/") : path.substr(3);
            const std::size_t last = output.rfind('/');
            // Above the root there is nothing to take back, and "/../x" gives "/x".
            output.resize(last == std::string::npos ? 0 : last);
        } else if (path == "." || path == "..") {
            path = {};
        } else {
            // Searches from 1 to pass over the segment's own leading slash; from 0 it would find
            // that slash, move nothing and never end.
            const std::size_t next = path.find('/', 1);
            const std::size_t end = next == std::string_view::npos ? path.size() : next;
            output.append(path.substr(0, end));
            path.remove_prefix(end);
        }
    }
    return output;
}

// RFC 3986, 5.2.3.
std::string Merged(const Parts& base, std::string_view path)
{
    if (base.authority && base.path.empty())
        return "/" + std::string(path);
    const std::size_t slash = base.path.rfind('/');
    return (slash == std::string::npos ? std::string() : base.path.substr(0, slash + 1)) + std::string(path);
}

} // namespace

std::string NormalizedAddress(std::string_view address)
{
    return Joined(Normalized(Split(address)));
}

std::string ResolvedAddress(std::string_view base, std::string_view reference)
{
    const Parts from = Split(base);
    const Parts to = Normalized(Split(reference));
    Parts target;
    if (to.scheme) {
        target = to;
        target.path = WithoutDotSegments(to.path);
    } else {
        target.scheme = from.scheme;
        if (to.authority) {
            target.authority = to.authority;
            target.path = WithoutDotSegments(to.path);
            target.query = to.query;
        } else {
            target.authority = from.authority;
            if (to.path.empty()) {
                target.path = from.path;
                target.query = to.query ? to.query : from.query;
            } else {
                target.path = WithoutDotSegments(to.path.starts_with('/') ? to.path : Merged(from, to.path));
                target.query = to.query;
            }
        }
        // The base's own fragment is never carried over.
        target.fragment = to.fragment;
    }
    return Joined(target);
}

std::string_view WithoutFragment(std::string_view address)
{
    // Without a "#", find() gives npos and the whole address is returned. The view points into the
    // caller's text.
    return address.substr(0, address.find('#'));
}

std::string_view FragmentOf(std::string_view address)
{
    // Gives an empty view for "p" and for "p#" alike; HasFragment() tells the two apart.
    const std::size_t hash = address.find('#');
    return hash == std::string_view::npos ? std::string_view() : address.substr(hash + 1);
}

bool HasFragment(std::string_view address)
{
    return address.find('#') != std::string_view::npos;
}

std::string SchemeOf(std::string_view address)
{
    const Parts parts = Split(address);
    return parts.scheme ? Lowered(*parts.scheme) : std::string();
}

std::string HostOf(std::string_view address)
{
    const Parts parts = Split(address);
    if (!parts.authority)
        return {};
    const auto [host, port] = HostAndPort(*parts.authority);
    if (host.starts_with('[') && host.ends_with(']'))
        return Lowered(host.substr(1, host.size() - 2));
    return Lowered(host);
}

std::string PortOf(std::string_view address)
{
    const Parts parts = Split(address);
    return parts.authority ? std::string(HostAndPort(*parts.authority).second) : std::string();
}
