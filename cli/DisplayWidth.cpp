/*
 * Measures UTF-8 text by decoding one character at a time and adding up what wcwidth() gives for
 * each; cutting walks the text the same way and stops before the first character that would not
 * fit. Both loops advance by the length the decoder reports, which is at least one, so malformed
 * bytes cannot stall them.
 */
#include "cli/DisplayWidth.h"

#include "core/Utf16Text.h"

#include <wchar.h>

namespace {

constexpr std::string_view Ellipsis = "…";

// The character at `at` of valid UTF-8 and its length; a byte that starts none counts as one
// column of its own.
char32_t CharacterAt(std::string_view text, std::size_t at, std::size_t& length)
{
    length = Utf8CharacterLength(text, at);
    const auto byte = [&](std::size_t i) { return char32_t(static_cast<unsigned char>(text[at + i])); };
    switch (length) {
    case 1:
        return byte(0);
    case 2:
        return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3:
        return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    case 4:
        return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
    default:
        length = 1;
        return U'?';
    }
}

int Columns(char32_t character)
{
    const int width = wcwidth(wchar_t(character));
    return width < 0 ? 1 : width;
}

} // namespace

int DisplayWidth(std::string_view text)
{
    int width = 0;
    std::size_t length = 0;
    for (std::size_t at = 0; at < text.size(); at += length)
        width += Columns(CharacterAt(text, at, length));
    return width;
}

std::string CutToWidth(std::string_view text, int columns)
{
    if (DisplayWidth(text) <= columns)
        return std::string(text);
    if (columns <= 0)
        return {};
    // The ellipsis is measured as well: 10 columns leave 9 for text, or 8 where the locale makes
    // it two columns wide.
    const int room = columns - DisplayWidth(Ellipsis);
    int width = 0;
    std::size_t at = 0;
    std::size_t length = 0;
    while (at < text.size()) {
        const int next = Columns(CharacterAt(text, at, length));
        // A combining mark adds no columns, so it still passes when the room is full and stays
        // with its base character.
        if (width + next > room)
            break;
        width += next;
        at += length;
    }
    return std::string(text.substr(0, at)).append(Ellipsis);
}
