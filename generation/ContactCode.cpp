#include "ContactCode.h"

#include <cassert>

namespace {

constexpr std::u16string_view ChatPath = u"/msg.ww";
constexpr std::u16string_view ImagePath = u"/online.ww";
constexpr std::u16string_view Query = u"?v=2&uid=";
constexpr std::u16string_view Style = u"&s=";

std::size_t AddressLength(std::u16string_view baseUrl, std::u16string_view path, std::u16string_view encodedName)
{
    return baseUrl.size() + path.size() + Query.size() + encodedName.size() + Style.size() + 1;
}

// The snippet is written straight into one string, so the addresses are appended, not returned.
void AppendAddress(std::u16string& text, std::u16string_view baseUrl, std::u16string_view path,
                   std::u16string_view encodedName, int badgeStyle)
{
    assert(badgeStyle == 1 || badgeStyle == 2);
    text.append(baseUrl).append(path).append(Query).append(encodedName).append(Style);
    text.push_back(badgeStyle == 1 ? u'1' : u'2');
}

std::u16string Address(std::u16string_view baseUrl, std::u16string_view path, std::u16string_view encodedName,
                       int badgeStyle)
{
    std::u16string address;
    address.reserve(AddressLength(baseUrl, path, encodedName));
    AppendAddress(address, baseUrl, path, encodedName, badgeStyle);
    return address;
}

} // namespace

std::u16string ChatAddress(std::u16string_view baseUrl, std::u16string_view encodedName, int badgeStyle)
{
    return Address(baseUrl, ChatPath, encodedName, badgeStyle);
}

std::u16string StatusImageAddress(std::u16string_view baseUrl, std::u16string_view encodedName, int badgeStyle)
{
    return Address(baseUrl, ImagePath, encodedName, badgeStyle);
}

std::u16string BuildContactCode(std::u16string_view encodedName, int badgeStyle, CodeKind kind,
                                std::u16string_view hoverText)
{
    const std::size_t addresses =
        AddressLength(PresenceBaseUrl, ChatPath, encodedName) + AddressLength(PresenceBaseUrl, ImagePath, encodedName);
    std::u16string code;
    if (kind == CodeKind::Ubb) {
        constexpr std::u16string_view Open = u"[url=";
        constexpr std::u16string_view Middle = u"]\r\n[img]";
        constexpr std::u16string_view Close = u"[/img][/url]";
        code.reserve(Open.size() + Middle.size() + Close.size() + addresses);
        code.append(Open);
        AppendAddress(code, PresenceBaseUrl, ChatPath, encodedName, badgeStyle);
        code.append(Middle);
        AppendAddress(code, PresenceBaseUrl, ImagePath, encodedName, badgeStyle);
        code.append(Close);
        return code;
    }
    constexpr std::u16string_view Open = u"<a target=\"_blank\" href=\"";
    constexpr std::u16string_view Image = u"\"><img border=\"0\" src=\"";
    constexpr std::u16string_view Alt = u"\" alt=\"";
    constexpr std::u16string_view Title = u"\" title=\"";
    const std::u16string_view close = badgeStyle == 1 ? u"\" /></a>" : u"\"/></a>";
    code.reserve(Open.size() + Image.size() + Alt.size() + Title.size() + close.size() + addresses
                 + 2 * hoverText.size());
    code.append(Open);
    AppendAddress(code, PresenceBaseUrl, ChatPath, encodedName, badgeStyle);
    code.append(Image);
    AppendAddress(code, PresenceBaseUrl, ImagePath, encodedName, badgeStyle);
    code.append(Alt).append(hoverText).append(Title).append(hoverText).append(close);
    return code;
}
