#include "generation/PresenceAddress.h"

#include "generation/AsciiText.h"

#include <cassert>

namespace {

enum class Path { Chat, StatusImage };

template <typename Char>
void AppendAddress(std::basic_string<Char>& address, std::basic_string_view<Char> presenceBaseUrl, Path path,
                   std::basic_string_view<Char> encodedName, int badgeStyle)
{
    assert(badgeStyle == 1 || badgeStyle == 2);
    address.append(presenceBaseUrl);
    if (path == Path::Chat)
        AppendAscii<"/msg.ww?v=2&uid=">(address);
    else
        AppendAscii<"/online.ww?v=2&uid=">(address);
    address.append(encodedName);
    if (badgeStyle == 1)
        AppendAscii<"&s=1">(address);
    else
        AppendAscii<"&s=2">(address);
}

std::u16string Address(std::u16string_view presenceBaseUrl, Path path, std::u16string_view encodedName, int badgeStyle)
{
    std::u16string address;
    // The path, the query's fixed text and the style.
    address.reserve(presenceBaseUrl.size() + encodedName.size() + 32);
    AppendAddress(address, presenceBaseUrl, path, encodedName, badgeStyle);
    return address;
}

} // namespace

std::u16string ChatAddress(std::u16string_view presenceBaseUrl, std::u16string_view encodedName, int badgeStyle)
{
    return Address(presenceBaseUrl, Path::Chat, encodedName, badgeStyle);
}

std::u16string StatusImageAddress(std::u16string_view presenceBaseUrl, std::u16string_view encodedName, int badgeStyle)
{
    return Address(presenceBaseUrl, Path::StatusImage, encodedName, badgeStyle);
}

void AppendChatAddress(std::u16string& address, std::u16string_view presenceBaseUrl, std::u16string_view encodedName,
                       int badgeStyle)
{
    AppendAddress(address, presenceBaseUrl, Path::Chat, encodedName, badgeStyle);
}

void AppendStatusImageAddress(std::u16string& address, std::u16string_view presenceBaseUrl,
                              std::u16string_view encodedName, int badgeStyle)
{
    AppendAddress(address, presenceBaseUrl, Path::StatusImage, encodedName, badgeStyle);
}

void AppendChatAddress(std::string& address, std::string_view presenceBaseUrl, std::string_view encodedName,
                       int badgeStyle)
{
    AppendAddress(address, presenceBaseUrl, Path::Chat, encodedName, badgeStyle);
}

void AppendStatusImageAddress(std::string& address, std::string_view presenceBaseUrl, std::string_view encodedName,
                              int badgeStyle)
{
    AppendAddress(address, presenceBaseUrl, Path::StatusImage, encodedName, badgeStyle);
}
