#include "ContactCode.h"

#include <algorithm>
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

bool IsAsciiAlphanumeric(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Whether CommonMark could read an entity or numeric character reference ("&amp;", "&#65;",
// "&#x41;") from the "&" at `at`. Wider than the real list of entities, which only costs a
// needless "&amp;".
bool StartsCharacterReference(std::u16string_view text, std::size_t at)
{
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == u'#')
        ++i;
    const std::size_t nameStart = i;
    while (i < text.size() && IsAsciiAlphanumeric(text[i]))
        ++i;
    return i > nameStart && i < text.size() && text[i] == u';';
}

// Line breaks become references so the snippet stays one paragraph and the text keeps them.
// An "&" that would start a reference is written as one: a backslash does not keep it in a
// destination, where readers replace references before they remove escapes.
bool AppendReference(std::u16string& markdown, std::u16string_view text, std::size_t at)
{
    if (text[at] == u'\n')
        markdown.append(u"&#10;");
    else if (text[at] == u'\r')
        markdown.append(u"&#13;");
    else if (text[at] == u'&' && StartsCharacterReference(text, at))
        markdown.append(u"&amp;");
    else
        return false;
    return true;
}

// Everything that could start an inline construct inside the image description: escapes,
// code spans, emphasis, brackets, autolinks and raw HTML, and the strikethrough and table
// cells of GitHub's dialect.
void AppendMarkdownAltText(std::u16string& markdown, std::u16string_view text)
{
    constexpr std::u16string_view Special = u"\\`*_[]<~|";
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (AppendReference(markdown, text, i))
            continue;
        if (Special.find(text[i]) != std::u16string_view::npos)
            markdown.push_back(u'\\');
        markdown.push_back(text[i]);
    }
}

bool IsAsciiControl(char16_t c)
{
    return c < 0x20 || c == 0x7F;
}

// A bare destination may hold no space, control character or unbalanced parenthesis; the
// <...> form holds anything but a line break or an unescaped < or >.
void AppendMarkdownDestination(std::u16string& markdown, std::u16string_view address)
{
    const bool bracketed = std::any_of(address.begin(), address.end(), [](char16_t c) {
        return c == u' ' || c == u'(' || c == u')' || IsAsciiControl(c);
    });
    if (bracketed)
        markdown.push_back(u'<');
    for (std::size_t i = 0; i < address.size(); ++i) {
        const char16_t c = address[i];
        if (AppendReference(markdown, address, i))
            continue;
        if (c == u'\\' || (bracketed && (c == u'<' || c == u'>')))
            markdown.push_back(u'\\');
        markdown.push_back(c);
    }
    if (bracketed)
        markdown.push_back(u'>');
}

std::u16string BuildMarkdownCode(std::u16string_view encodedName, int badgeStyle, std::u16string_view hoverText)
{
    std::u16string code = u"[![";
    AppendMarkdownAltText(code, hoverText);
    code.append(u"](");
    AppendMarkdownDestination(code, Address(PresenceBaseUrl, ImagePath, encodedName, badgeStyle));
    code.append(u")](");
    AppendMarkdownDestination(code, Address(PresenceBaseUrl, ChatPath, encodedName, badgeStyle));
    code.push_back(u')');
    return code;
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
    if (kind == CodeKind::Markdown)
        return BuildMarkdownCode(encodedName, badgeStyle, hoverText);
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
