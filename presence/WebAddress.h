#pragma once

#include "presence/CurlApi.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

// The shape of the addresses the build is given and corvella-code's --base: http:// or
// https://, a host, perhaps a path; never a query, a fragment, a blank or a control character.
template <typename Char> constexpr bool IsWebAddress(std::basic_string_view<Char> address)
{
    const auto startsWith = [address](std::string_view scheme) {
        return address.size() >= scheme.size()
            && std::equal(scheme.begin(), scheme.end(), address.begin(), [](char a, Char b) { return Char(a) == b; });
    };
    const std::size_t host = startsWith("http://") ? 7 : startsWith("https://") ? 8 : 0;
    if (host == 0 || address.size() == host || address[host] == Char('/'))
        return false;
    return std::none_of(address.begin() + host, address.end(), [](Char c) {
        return std::make_unsigned_t<Char>(c) <= u' ' || c == Char('?') || c == Char('#') || c == Char(0x7F);
    });
}

// The presence base address never ends with a slash: the status paths are appended as text.
template <typename Char> constexpr bool IsPresenceBaseUrl(std::basic_string_view<Char> address)
{
    return IsWebAddress(address) && !address.ends_with(Char('/'));
}

// A web address as libcurl's URL parser reads it, written back in the one form the status
// browser reports and sends: ASCII, with the scheme and host in lower case, every byte
// outside what an address may hold percent-escaped (spaces, quotes, stray percent signs,
// bytes of UTF-8 ...), and escaped unreserved characters spelled out, as a browser's address
// parser leaves them. An address libcurl refuses (a bad port or host, control characters)
// or that is not UTF-8 is never written back: fault says why, in the command line's words.
struct WebAddress {
    std::string address;
    // In lower case; the host without brackets around an IPv6 address.
    std::string scheme;
    std::string host;
    // As given, or the scheme's own; empty for a scheme libcurl does not know.
    std::string port;
    std::string fault;
};

// Dot segments are kept: a name may hold "/../", and the address is sent as it is written.
WebAddress NormalizedAddress(const CurlApi& curl, std::string_view address);

// The reference of a Location header resolved against the address it came from (RFC 3986,
// 5.2), its dot segments removed.
WebAddress ResolvedAddress(const CurlApi& curl, std::string_view base, std::string_view reference);

// The address up to its fragment, which stays with the browser.
std::string_view WithoutFragment(std::string_view address);
std::string_view FragmentOf(std::string_view address);
bool HasFragment(std::string_view address);
