/*
 * Reads a badge snippet in HTML, UBB or CommonMark back into its addresses and texts, accepting
 * one strict shape for each and returning nothing otherwise. The HTML and Markdown readers are
 * cursors: their methods move m_at past what they accept, and the public functions call them in
 * the order of the syntax, ending with atEnd so that trailing text is refused. UBB needs no cursor
 * and is cut at fixed markers. EncodedUid works on a single address and takes the name out from
 * between its known head and tail.
 */
#include "tests/fuzz/BadgeReading.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

// Holds only a view, so the snippet must outlive the reader. After a refusal m_at may stand in the
// middle of a tag; the caller gives up then and does not try to go on.
class HtmlReader {
public:
    explicit HtmlReader(std::string_view html)
        : m_html(html)
    {
    }

    // Moves on only after a full match. On a mismatch m_at stays, so another text can be tried at
    // the same place.
    bool literal(std::string_view text)
    {
        if (!m_html.substr(m_at).starts_with(text))
            return false;
        m_at += text.size();
        return true;
    }

    // Attributes up to the end of the tag: name="value", each after at least one blank.
    std::optional<std::map<std::string, std::string>> attributes(std::string_view tagEnd)
    {
        std::map<std::string, std::string> found;
        for (;;) {
            // Kept to tell whether a blank was passed: the tag's end may follow a value directly,
            // another attribute may not. In a="1"b="2" the second turn moves over no blank and
            // refuses.
            const std::size_t blanks = m_at;
            while (m_at < m_html.size() && m_html[m_at] == ' ')
                ++m_at;
            if (literal(tagEnd))
                return found;
            if (m_at == blanks)
                return std::nullopt;
            const std::size_t nameStart = m_at;
            // Only lowercase letters make a name, so HREF gives an empty one and is refused.
            while (m_at < m_html.size() && m_html[m_at] >= 'a' && m_html[m_at] <= 'z')
                ++m_at;
            std::string name(m_html.substr(nameStart, m_at - nameStart));
            // A repeated name is refused here, since emplace would silently keep the first value.
            if (name.empty() || found.count(name) || !literal("=\""))
                return std::nullopt;
            // The value ends at the next raw quote; a quote within it has to be written as a
            // reference.
            const std::size_t close = m_html.find('"', m_at);
            if (close == std::string_view::npos)
                return std::nullopt;
            std::optional<std::string> value = readReferences(m_html.substr(m_at, close - m_at));
            if (!value)
                return std::nullopt;
            found.emplace(std::move(name), std::move(*value));
            m_at = close + 1;
        }
    }

    bool atEnd() const
    {
        return m_at == m_html.size();
    }

private:
    // Goes through the value once, so what a reference yields is not read again: &amp;quot; gives
    // the text &quot; and not a quote.
    static std::optional<std::string> readReferences(std::string_view raw)
    {
        std::string value;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                value.push_back(raw[i]);
                continue;
            }
            const std::string_view rest = raw.substr(i);
            if (rest.starts_with("&amp;")) {
                value.push_back('&');
                // One less than the reference's five characters, as the loop's own step adds the
                // last.
                i += 4;
            } else if (rest.starts_with("&quot;")) {
                value.push_back('"');
                i += 5;
            } else {
                // The separators of a query: a parser keeps "&s" and "&uid" as they stand,
                // but nothing that could read as a reference.
                if (!rest.starts_with("&uid=") && !rest.starts_with("&s="))
                    return std::nullopt;
                value.push_back('&');
            }
        }
        return value;
    }

    std::string_view m_html;
    std::size_t m_at = 0;
};

bool HoldsAngleBracket(std::string_view text)
{
    return text.find_first_of("<>") != std::string_view::npos;
}

// A byte beyond ASCII fits none of the ranges, whether char is signed or not.
bool IsAsciiPunctuation(char c)
{
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

// A reference of those the builder writes, at `at`; its length and character.
std::optional<std::pair<std::size_t, char>> MarkdownReference(std::string_view text, std::size_t at)
{
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("&#10;"))
        return std::pair<std::size_t, char>{5, '\n'};
    if (rest.starts_with("&#13;"))
        return std::pair<std::size_t, char>{5, '\r'};
    if (rest.starts_with("&amp;"))
        return std::pair<std::size_t, char>{5, '&'};
    // The numeric references of ASCII punctuation, as the image's text holds them.
    std::size_t end = 2;
    // At most four digits are taken, so the value cannot overflow. For &#91; the digits at 2 and 3
    // give 91 and end stops at 4, on the semicolon: the result is length 5 and '['.
    int value = 0;
    while (rest.starts_with("&#") && end < rest.size() && end < 6 && rest[end] >= '0' && rest[end] <= '9')
        value = value * 10 + (rest[end++] - '0');
    // The range is checked before the cast: 347 cut down to eight bits would be 91 and pass for
    // '['.
    if (end > 2 && end < rest.size() && rest[end] == ';' && value < 0x80 && IsAsciiPunctuation(char(value)))
        return std::pair<std::size_t, char>{end + 1, char(value)};
    return std::nullopt;
}

// Deliberately broad: letters or digits, after a # or not, then a semicolon. &copy; and &#x5B;
// count, &uid= does not, as its name ends at the equals sign.
bool StartsAnyReference(std::string_view text, std::size_t at)
{
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '#')
        ++i;
    const std::size_t nameStart = i;
    while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i])))
        ++i;
    return i > nameStart && i < text.size() && text[i] == ';';
}

// A cursor over a view, like HtmlReader. Description and destinations both read through
// character(), so references mean the same in each; they differ in which raw characters they
// refuse.
class MarkdownReader {
public:
    explicit MarkdownReader(std::string_view markdown)
        : m_text(markdown)
    {
    }

    bool literal(std::string_view text)
    {
        if (!m_text.substr(m_at).starts_with(text))
            return false;
        m_at += text.size();
        return true;
    }

    // The image description up to its closing bracket: every character that could open
    // something else (a bracket, backtick, asterisk, underscore, angle bracket, backslash)
    // must be a numeric reference, which every renderer reads alike as text, never a
    // backslash escape.
    std::optional<std::string> description()
    {
        std::string text;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            // A raw bracket is the end and is never text; one that belongs to the text comes as
            // &#93; and is read by character().
            if (c == ']') {
                ++m_at;
                return text;
            }
            // Has to come before character(), which would take a backslash and a bracket as a
            // valid escape.
            if (c == '\\')
                return std::nullopt;
            if (std::optional<char> taken = character("[`*_<\\")) {
                text.push_back(*taken);
                continue;
            }
            return std::nullopt;
        }
        return std::nullopt;
    }

    // In angle brackets the closing one is consumed. A bare address stops at the parenthesis that
    // ends the link and leaves it for the caller's next literal.
    std::optional<std::string> destination()
    {
        std::string address;
        if (literal("<")) {
            while (m_at < m_text.size() && m_text[m_at] != '>') {
                if (m_text[m_at] == '\n' || m_text[m_at] == '\r')
                    return std::nullopt;
                // Blanks may stand in this form. A '>' within the address must be escaped or a
                // reference, since a raw one ends the loop.
                std::optional<char> taken = character("<");
                if (!taken)
                    return std::nullopt;
                address.push_back(*taken);
            }
            if (!literal(">"))
                return std::nullopt;
            return address;
        }
        // Open parentheses so far: in a(b)c) the depth goes to 1 and back to 0, and the last one,
        // met at 0, ends the address.
        int depth = 0;
        while (m_at < m_text.size()) {
            const auto c = static_cast<unsigned char>(m_text[m_at]);
            if (c <= ' ' || c == 0x7F)
                return std::nullopt;
            if (c == ')' && depth == 0)
                return address;
            // Looks at the raw character before it is read. An escaped parenthesis starts with a
            // backslash and one given as a reference with &, so neither counts.
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            std::optional<char> taken = character("");
            if (!taken)
                return std::nullopt;
            address.push_back(*taken);
        }
        return std::nullopt;
    }

    bool atEnd() const
    {
        return m_at == m_text.size();
    }

private:
    // One character as read: an escape, a reference, or itself. A raw character of
    // mustEscape, or an "&" that starts some other reference, is refused.
    std::optional<char> character(std::string_view mustEscape)
    {
        // The caller has checked that m_at is before the end, so there is a character to read.
        const char c = m_text[m_at];
        if (c == '\\' && m_at + 1 < m_text.size() && IsAsciiPunctuation(m_text[m_at + 1])) {
            m_at += 2;
            return m_text[m_at - 1];
        }
        // An & that starts no reference at all, as in &uid=, falls through and stands as itself.
        if (c == '&') {
            if (const auto reference = MarkdownReference(m_text, m_at)) {
                m_at += reference->first;
                return reference->second;
            }
            if (StartsAnyReference(m_text, m_at))
                return std::nullopt;
        }
        // A backslash before anything else stands as itself; in a description it is refused.
        if (mustEscape.find(c) != std::string_view::npos)
            return std::nullopt;
        if (c == '\n' || c == '\r')
            return std::nullopt;
        ++m_at;
        return c;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

std::optional<BadgeReading> ReadHtmlBadge(std::string_view html)
{
    HtmlReader reader(html);
    // The attributes must begin with a blank, so a longer tag name such as <abbr is refused by the
    // next call.
    if (!reader.literal("<a"))
        return std::nullopt;
    auto link = reader.attributes(">");
    if (!link || !reader.literal("<img"))
        return std::nullopt;
    auto image = reader.attributes("/>");
    if (!image || !reader.literal("</a>") || !reader.atEnd())
        return std::nullopt;
    // The map is sorted by name, so the order in the tag does not matter, and one comparison shows
    // that no attribute is missing or extra.
    const auto keys = [](const std::map<std::string, std::string>& attributes) {
        std::string names;
        for (const auto& [name, value] : attributes)
            names.append(name).push_back(' ');
        return names;
    };
    if (keys(*link) != "href target " || keys(*image) != "alt border src title ")
        return std::nullopt;
    // All four names are known to be present by now, so the lookups insert nothing.
    BadgeReading badge{(*link)["href"], (*image)["src"], (*image)["alt"], (*image)["title"]};
    if (HoldsAngleBracket(badge.chatAddress) || HoldsAngleBracket(badge.imageAddress))
        return std::nullopt;
    return badge;
}

std::optional<BadgeReading> ReadUbbBadge(std::string_view ubb)
{
    constexpr std::string_view Open = "[url=";
    constexpr std::string_view Middle = "]\r\n[img]";
    constexpr std::string_view Close = "[/img][/url]";
    // Open ends in '=', which Close does not contain, so the two matches cannot overlap and both
    // cuts below fit.
    if (!ubb.starts_with(Open) || !ubb.ends_with(Close))
        return std::nullopt;
    ubb.remove_prefix(Open.size());
    ubb.remove_suffix(Close.size());
    // Splits at the first separator. A second one would leave its brackets in the image address,
    // which is refused below.
    const std::size_t middle = ubb.find(Middle);
    if (middle == std::string_view::npos)
        return std::nullopt;
    BadgeReading badge;
    badge.chatAddress = ubb.substr(0, middle);
    badge.imageAddress = ubb.substr(middle + Middle.size());
    const auto holdsBracket = [](std::string_view address) {
        return address.find_first_of("[]") != std::string_view::npos;
    };
    if (holdsBracket(badge.chatAddress) || holdsBracket(badge.imageAddress))
        return std::nullopt;
    return badge;
}

std::optional<BadgeReading> ReadMarkdownBadge(std::string_view markdown)
{
    MarkdownReader reader(markdown);
    if (!reader.literal("[!["))
        return std::nullopt;
    std::optional<std::string> alt = reader.description();
    if (!alt || !reader.literal("("))
        return std::nullopt;
    std::optional<std::string> image = reader.destination();
    if (!image || !reader.literal(")]("))
        return std::nullopt;
    std::optional<std::string> chat = reader.destination();
    if (!chat || !reader.literal(")") || !reader.atEnd())
        return std::nullopt;
    // The image's address is read first but stands second in the struct. Markdown has a single
    // text here, which fills both altText and title.
    return BadgeReading{*chat, *image, *alt, *alt};
}

std::optional<std::string> EncodedUid(std::string_view address, std::string_view base, std::string_view path,
                                      int style)
{
    const std::string head = std::string(base).append(path).append("?v=2&uid=");
    const std::string tail = "&s=" + std::to_string(style);
    // The size check keeps the subtraction below from wrapping. When head and tail meet exactly,
    // the name is empty and comes back as an empty string, not as nothing.
    if (!address.starts_with(head) || !address.ends_with(tail) || address.size() < head.size() + tail.size())
        return std::nullopt;
    const std::string_view name = address.substr(head.size(), address.size() - head.size() - tail.size());
    // The tail is matched at the very end, so a name could otherwise swallow parameters: with
    // style 1, a&s=1&s=1 would give the name a&s=1. The & in it is what refuses it.
    const bool unsafe = std::any_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte >= 0x7F || std::string_view("&#\"<>").find(c) != std::string_view::npos;
    });
    if (unsafe)
        return std::nullopt;
    return std::string(name);
}
