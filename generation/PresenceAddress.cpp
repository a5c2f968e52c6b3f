#include "generation/PresenceAddress.h"

#include "core/Configuration.h"
#include "generation/AsciiText.h"

#include <cassert>

static_assert(IsPresenceBaseUrl(PresenceBaseUrl),
              "CORVELLA_PRESENCE_BASE_URL: http:// or https://, a host, perhaps a path; no query, fragment, "
              "blank or trailing slash");

namespace {

constexpr std::string_view ChatPath = "/msg.ww";
constexpr std::string_view StatusImagePath = "/online.ww";

template <typename Char>
void AppendAddress(std::basic_string<Char>& address, std::basic_string_view<Char> presenceBaseUrl,
                   std::string_view path, std::basic_string_view<Char> encodedName, int badgeStyle)
{
    assert(badgeStyle == 1 || badgeStyle == 2);
    address.append(presenceBaseUrl);
    AppendAscii(address, path);
    AppendAscii(address, "?v=2&uid=");
    address.append(encodedName);
    AppendAscii(address, badgeStyle == 1 ? "&s=1" : "&s=2");
}

std::u16string Address(std::u16string_view presenceBaseUrl, std::string_view path, std::u16string_view encodedName,
                       int badgeStyle)
{
    std::u16string address;
    address.reserve(presenceBaseUrl.size() + path.size() + encodedName.size() + 16);
    AppendAddress(address, presenceBaseUrl, path, encodedName, badgeStyle);
    return address;
}

} // namespace

std::u16string ChatAddress(std::u16string_view presenceBaseUrl, std::u16string_view encodedName, int badgeStyle)
{
    return Address(presenceBaseUrl, ChatPath, encodedName, badgeStyle);
}

std::u16string StatusImageAddress(std::u16string_view presenceBaseUrl, std::u16string_view encodedName, int badgeStyle)
{
    return Address(presenceBaseUrl, StatusImagePath, encodedName, badgeStyle);
}

void AppendChatAddress(std::string& address, std::string_view presenceBaseUrl, std::string_view encodedName,
                       int badgeStyle)
{
    AppendAddress(address, presenceBaseUrl, ChatPath, encodedName, badgeStyle);
}

void AppendStatusImageAddress(std::string& address, std::string_view presenceBaseUrl, std::string_view encodedName,
                              int badgeStyle)
{
    AppendAddress(address, presenceBaseUrl, StatusImagePath, encodedName, badgeStyle);
}
