#include "generation/ContactCode.h"

#include "core/Utf16Text.h"
#include "generation/AsciiText.h"
#include "generation/PresenceAddress.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

// One builder for both forms: Char is char16_t for the window's UTF-16 texts and char for the
// command line's UTF-8 ones. Only ASCII characters are ever escaped or replaced, and no byte of
// a UTF-8 character is ASCII, so both give the same text.
namespace {

template <typename Char> using Text = std::basic_string<Char>;
template <typename Char> using View = std::basic_string_view<Char>;

template <typename Char> bool IsAscii(Char c, char ascii)
{
    return c == Char(ascii);
}

template <typename Char> bool IsAsciiAlphanumeric(Char c)
{
    const auto value = static_cast<std::make_unsigned_t<Char>>(c);
    return (value >= '0' && value <= '9') || (value >= 'a' && value <= 'z') || (value >= 'A' && value <= 'Z');
}

// Only the ASCII controls break a destination: a C1 control is bytes from 0x80 up in UTF-8.
template <typename Char> bool IsControlInAddress(Char c)
{
    return IsAsciiControl(static_cast<std::make_unsigned_t<Char>>(c));
}

// A set of ASCII characters, tested without a search.
class AsciiSet {
public:
    constexpr explicit AsciiSet(std::string_view characters)
    {
        for (const char c : characters)
            m_bits[std::size_t(c) / 64] |= std::uint64_t(1) << (std::size_t(c) % 64);
    }
    template <typename Char> constexpr bool has(Char c) const
    {
        const auto value = static_cast<std::make_unsigned_t<Char>>(c);
        return value < 0x80 && (m_bits[value / 64] >> (value % 64) & 1) != 0;
    }

private:
    std::uint64_t m_bits[2] = {};
};

// Whether CommonMark could read an entity or numeric character reference ("&amp;", "&#65;",
// "&#x41;") from the "&" at `at`. Wider than the real list of entities, which only costs a
// needless "&amp;".
template <typename Char> bool StartsCharacterReference(View<Char> text, std::size_t at)
{
    std::size_t i = at + 1;
    if (i < text.size() && IsAscii(text[i], '#'))
        ++i;
    const std::size_t nameStart = i;
    while (i < text.size() && IsAsciiAlphanumeric(text[i]))
        ++i;
    return i > nameStart && i < text.size() && IsAscii(text[i], ';');
}

// Line breaks become references so the snippet stays one paragraph and the text keeps them.
// An "&" that would start a reference is written as one: a backslash does not keep it in a
// destination, where readers replace references before they remove escapes.
template <typename Char> std::string_view MarkdownReference(View<Char> text, std::size_t at)
{
    if (IsAscii(text[at], '\n'))
        return "&#10;";
    if (IsAscii(text[at], '\r'))
        return "&#13;";
    if (IsAscii(text[at], '&') && StartsCharacterReference(text, at))
        return "&amp;";
    return {};
}

// Copies text to code, each character for which replace(at) gives a replacement written as
// that; the runs between them are appended whole.
template <typename Char, typename Replace> void AppendReplacing(Text<Char>& code, View<Char> text, Replace replace)
{
    std::size_t from = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::string_view replacement = replace(at);
        if (replacement.empty())
            continue;
        code.append(text.substr(from, at - from));
        AppendAscii(code, replacement);
        from = at + 1;
    }
    code.append(text.substr(from));
}

// Everything that could start an inline construct inside the image description (escapes,
// code spans, emphasis, brackets, autolinks and raw HTML, and the strikethrough and table
// cells of GitHub's dialect) is written as a numeric reference, which every reader takes as
// text: some readers (marked) keep a backslash escape in an image's text, or misread one
// before its closing bracket.
template <typename Char> std::string_view MarkdownAltReference(Char c)
{
    switch (static_cast<std::make_unsigned_t<Char>>(c)) {
    case '\\':
        return "&#92;";
    case '`':
        return "&#96;";
    case '*':
        return "&#42;";
    case '_':
        return "&#95;";
    case '[':
        return "&#91;";
    case ']':
        return "&#93;";
    case '<':
        return "&#60;";
    case '~':
        return "&#126;";
    case '|':
        return "&#124;";
    }
    return {};
}

template <typename Char> void AppendMarkdownAltText(Text<Char>& code, View<Char> text)
{
    AppendReplacing(code, text, [&](std::size_t at) -> std::string_view {
        if (const std::string_view reference = MarkdownReference(text, at); !reference.empty())
            return reference;
        return MarkdownAltReference(text[at]);
    });
}

constexpr AsciiSet NeedsBrackets(" ()");
constexpr AsciiSet Angles("<>");

// A bare destination may hold no space, control character or unbalanced parenthesis; the
// <...> form holds anything but a line break or an unescaped < or >.
template <typename Char> bool IsBracketedDestination(View<Char> address)
{
    return std::any_of(address.begin(), address.end(),
                       [](Char c) { return NeedsBrackets.has(c) || IsControlInAddress(c); });
}

template <typename Char> void AppendMarkdownDestination(Text<Char>& code, View<Char> address, bool bracketed)
{
    if (bracketed)
        AppendAscii<"<">(code);
    char escaped[] = {'\\', '?'};
    AppendReplacing(code, address, [&](std::size_t at) -> std::string_view {
        if (const std::string_view reference = MarkdownReference(address, at); !reference.empty())
            return reference;
        if (!IsAscii(address[at], '\\') && !(bracketed && Angles.has(address[at])))
            return {};
        escaped[1] = char(address[at]);
        return std::string_view(escaped, 2);
    });
    if (bracketed)
        AppendAscii<">">(code);
}

template <typename Char>
void AppendAddress(Text<Char>& code, bool chat, View<Char> presenceBaseUrl, View<Char> encodedName, int badgeStyle)
{
    if (chat)
        AppendChatAddress(code, presenceBaseUrl, encodedName, badgeStyle);
    else
        AppendStatusImageAddress(code, presenceBaseUrl, encodedName, badgeStyle);
}

// The address is written in place and taken out again only when it needs anything escaped or
// bracketed, which only these characters can make it need.
template <typename Char>
void AppendMarkdownAddress(Text<Char>& code, bool chat, View<Char> presenceBaseUrl, View<Char> encodedName,
                           int badgeStyle)
{
    constexpr AsciiSet MayChange(" ()\\&");
    const std::size_t start = code.size();
    AppendAddress(code, chat, presenceBaseUrl, encodedName, badgeStyle);
    const View<Char> address(code.data() + start, code.size() - start);
    bool unchanged = true;
    for (std::size_t at = 0; unchanged && at < address.size(); ++at) {
        if (MayChange.has(address[at]) || IsControlInAddress(address[at]))
            unchanged = IsAscii(address[at], '&') && !StartsCharacterReference(address, at);
    }
    if (unchanged)
        return;
    const Text<Char> written(address);
    code.resize(start);
    AppendMarkdownDestination(code, View<Char>(written), IsBracketedDestination(View<Char>(written)));
}

template <typename Char>
void AppendMarkdownCode(Text<Char>& code, View<Char> presenceBaseUrl, View<Char> encodedName, int badgeStyle,
                        View<Char> hoverText)
{
    AppendAscii<"[![">(code);
    AppendMarkdownAltText(code, hoverText);
    AppendAscii<"](">(code);
    AppendMarkdownAddress(code, false, presenceBaseUrl, encodedName, badgeStyle);
    AppendAscii<")](">(code);
    AppendMarkdownAddress(code, true, presenceBaseUrl, encodedName, badgeStyle);
    AppendAscii<")">(code);
}

template <typename Char>
void AppendUbbCode(Text<Char>& code, View<Char> presenceBaseUrl, View<Char> encodedName, int badgeStyle)
{
    AppendAscii<"[url=">(code);
    AppendAddress(code, true, presenceBaseUrl, encodedName, badgeStyle);
    AppendAscii<"]\r\n[img]">(code);
    AppendAddress(code, false, presenceBaseUrl, encodedName, badgeStyle);
    AppendAscii<"[/img][/url]">(code);
}

// In a double-quoted attribute value only these two would not read back as they stand; a text
// without them, as most hover texts are, is appended whole.
template <typename Char> void AppendAttributeValue(Text<Char>& code, View<Char> text)
{
    constexpr Char Special[] = {Char('&'), Char('"')};
    if (text.find_first_of(Special, 0, 2) == View<Char>::npos) {
        code.append(text);
        return;
    }
    AppendReplacing(code, text, [&](std::size_t at) -> std::string_view {
        if (IsAscii(text[at], '&'))
            return "&amp;";
        if (IsAscii(text[at], '"'))
            return "&quot;";
        return {};
    });
}

template <typename Char>
void AppendHtmlCode(Text<Char>& code, View<Char> presenceBaseUrl, View<Char> encodedName, int badgeStyle,
                    View<Char> hoverText)
{
    AppendAscii<"<a target=\"_blank\" href=\"">(code);
    AppendAddress(code, true, presenceBaseUrl, encodedName, badgeStyle);
    AppendAscii<"\"><img border=\"0\" src=\"">(code);
    AppendAddress(code, false, presenceBaseUrl, encodedName, badgeStyle);
    AppendAscii<"\" alt=\"">(code);
    AppendAttributeValue(code, hoverText);
    AppendAscii<"\" title=\"">(code);
    AppendAttributeValue(code, hoverText);
    if (badgeStyle == 1)
        AppendAscii<"\" /></a>">(code);
    else
        AppendAscii<"\"/></a>">(code);
}

template <typename Char>
void AppendCode(Text<Char>& code, View<Char> presenceBaseUrl, View<Char> encodedName, int badgeStyle, CodeKind kind,
                View<Char> hoverText)
{
    switch (kind) {
    case CodeKind::Ubb:
        return AppendUbbCode(code, presenceBaseUrl, encodedName, badgeStyle);
    case CodeKind::Markdown:
        return AppendMarkdownCode(code, presenceBaseUrl, encodedName, badgeStyle, hoverText);
    case CodeKind::Html:
        break;
    }
    AppendHtmlCode(code, presenceBaseUrl, encodedName, badgeStyle, hoverText);
}

} // namespace

std::u16string BuildContactCode(std::u16string_view presenceBaseUrl, std::u16string_view encodedName, int badgeStyle,
                                CodeKind kind, std::u16string_view hoverText)
{
    std::u16string code;
    // Room for the fixed text, both addresses and the hover text twice.
    code.reserve(128 + 2 * (presenceBaseUrl.size() + encodedName.size() + hoverText.size()));
    AppendCode(code, presenceBaseUrl, encodedName, badgeStyle, kind, hoverText);
    return code;
}

void AppendContactCode(std::string& code, std::string_view presenceBaseUrl, std::string_view encodedName,
                       int badgeStyle, CodeKind kind, std::string_view hoverText)
{
    AppendCode(code, presenceBaseUrl, encodedName, badgeStyle, kind, hoverText);
}
