#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

// Appends ASCII text, such as the fixed parts of an address or a snippet, to a text of UTF-16
// or UTF-8 units.
template <typename Char> void AppendAscii(std::basic_string<Char>& text, std::string_view ascii)
{
    if constexpr (std::is_same_v<Char, char>) {
        text.append(ascii);
    } else {
        // Widened in place: appending the range of another type would build a copy first.
        const std::size_t at = text.size();
        text.resize(at + ascii.size());
        for (std::size_t i = 0; i < ascii.size(); ++i)
            text[at + i] = Char(ascii[i]);
    }
}

// An ASCII literal held in both kinds of unit when the program is built, so that appending it
// is one copy either way: AppendAscii<"...">(text).
template <std::size_t Size> struct AsciiLiteral {
    constexpr AsciiLiteral(const char (&text)[Size])
    {
        for (std::size_t i = 0; i < Size; ++i) {
            narrow[i] = text[i];
            wide[i] = char16_t(text[i]);
        }
    }
    template <typename Char> constexpr std::basic_string_view<Char> view() const
    {
        if constexpr (std::is_same_v<Char, char>)
            return {narrow, Size - 1};
        else
            return {wide, Size - 1};
    }

    char narrow[Size]{};
    char16_t wide[Size]{};
};

template <AsciiLiteral Literal, typename Char> void AppendAscii(std::basic_string<Char>& text)
{
    text.append(Literal.template view<Char>());
}
