#pragma once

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
constexpr bool IsPresenceBaseUrl(std::u16string_view address)
{
    return IsWebAddress(address) && !address.ends_with(u'/');
}

// The service's two presence addresses for an already encoded name: the base address
// (scheme and host), the path, then "v=2", "uid=" and "s=" with badgeStyle 1 or 2.
std::u16string ChatAddress(std::u16string_view presenceBaseUrl, std::u16string_view encodedName, int badgeStyle);
std::u16string StatusImageAddress(std::u16string_view presenceBaseUrl, std::u16string_view encodedName, int badgeStyle);

// The same addresses appended to address, from UTF-16 texts or from UTF-8 ones.
void AppendChatAddress(std::u16string& address, std::u16string_view presenceBaseUrl, std::u16string_view encodedName,
                       int badgeStyle);
void AppendStatusImageAddress(std::u16string& address, std::u16string_view presenceBaseUrl,
                              std::u16string_view encodedName, int badgeStyle);
void AppendChatAddress(std::string& address, std::string_view presenceBaseUrl, std::string_view encodedName,
                       int badgeStyle);
void AppendStatusImageAddress(std::string& address, std::string_view presenceBaseUrl, std::string_view encodedName,
                              int badgeStyle);
