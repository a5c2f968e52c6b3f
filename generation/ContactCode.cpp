#include "generation/ContactCode.h"

#include "generation/PresenceAddress.h"

#include <algorithm>

namespace {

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

std::u16string MarkdownCode(std::u16string_view chat, std::u16string_view image, std::u16string_view hoverText)
{
    std::u16string code = u"[![";
    AppendMarkdownAltText(code, hoverText);
    code.append(u"](");
    AppendMarkdownDestination(code, image);
    code.append(u")](");
    AppendMarkdownDestination(code, chat);
    code.push_back(u')');
    return code;
}

std::u16string UbbCode(std::u16string_view chat, std::u16string_view image)
{
    constexpr std::u16string_view Open = u"[url=";
    constexpr std::u16string_view Middle = u"]\r\n[img]";
    constexpr std::u16string_view Close = u"[/img][/url]";
    std::u16string code;
    code.reserve(Open.size() + chat.size() + Middle.size() + image.size() + Close.size());
    code.append(Open).append(chat).append(Middle).append(image).append(Close);
    return code;
}

// In a double-quoted attribute value only these two would not read back as they stand.
void AppendAttributeValue(std::u16string& html, std::u16string_view text)
{
    for (const char16_t c : text) {
        if (c == u'&')
            html.append(u"&amp;");
        else if (c == u'"')
            html.append(u"&quot;");
        else
            html.push_back(c);
    }
}

std::u16string HtmlCode(std::u16string_view chat, std::u16string_view image, int badgeStyle,
                        std::u16string_view hoverText)
{
    constexpr std::u16string_view Open = u"<a target=\"_blank\" href=\"";
    constexpr std::u16string_view Image = u"\"><img border=\"0\" src=\"";
    constexpr std::u16string_view Alt = u"\" alt=\"";
    constexpr std::u16string_view Title = u"\" title=\"";
    const std::u16string_view close = badgeStyle == 1 ? u"\" /></a>" : u"\"/></a>";
    std::u16string code;
    code.reserve(Open.size() + chat.size() + Image.size() + image.size() + Alt.size() + Title.size() + close.size()
                 + 2 * hoverText.size());
    code.append(Open).append(chat).append(Image).append(image).append(Alt);
    AppendAttributeValue(code, hoverText);
    code.append(Title);
    AppendAttributeValue(code, hoverText);
    code.append(close);
    return code;
}

} // namespace

std::u16string BuildContactCode(std::u16string_view presenceBaseUrl, std::u16string_view encodedName, int badgeStyle,
                                CodeKind kind, std::u16string_view hoverText)
{
    const std::u16string chat = ChatAddress(presenceBaseUrl, encodedName, badgeStyle);
    const std::u16string image = StatusImageAddress(presenceBaseUrl, encodedName, badgeStyle);
    switch (kind) {
    case CodeKind::Ubb:
        return UbbCode(chat, image);
    case CodeKind::Markdown:
        return MarkdownCode(chat, image, hoverText);
    case CodeKind::Html:
        break;
    }
    return HtmlCode(chat, image, badgeStyle, hoverText);
}
