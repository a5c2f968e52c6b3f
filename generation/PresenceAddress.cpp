#include "generation/PresenceAddress.h"

#include <cassert>

namespace {

std::u16string Address(std::u16string_view presenceBaseUrl, std::u16string_view path, std::u16string_view encodedName,
                       int badgeStyle)
{
    assert(badgeStyle == 1 || badgeStyle == 2);
    constexpr std::u16string_view Query = u"?v=2&uid=";
    constexpr std::u16string_view Style = u"&s=";
    std::u16string address;
    address.reserve(presenceBaseUrl.size() + path.size() + Query.size() + encodedName.size() + Style.size() + 1);
    address.append(presenceBaseUrl).append(path).append(Query).append(encodedName).append(Style);
    address.push_back(badgeStyle == 1 ? u'1' : u'2');
    return address;
}

} // namespace

std::u16string ChatAddress(std::u16string_view presenceBaseUrl, std::u16string_view encodedName, int badgeStyle)
{
    return Address(presenceBaseUrl, u"/msg.ww", encodedName, badgeStyle);
}

std::u16string StatusImageAddress(std::u16string_view presenceBaseUrl, std::u16string_view encodedName, int badgeStyle)
{
    return Address(presenceBaseUrl, u"/online.ww", encodedName, badgeStyle);
}
