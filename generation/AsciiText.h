#pragma once

#include <string>
#include <string_view>
#include <type_traits>

// Appends ASCII text, such as the fixed parts of an address or a snippet, to a text of UTF-16
// or UTF-8 units.
template <typename Char> void AppendAscii(std::basic_string<Char>& text, std::string_view ascii)
{
    if constexpr (std::is_same_v<Char, char>)
        text.append(ascii);
    else
        text.append(ascii.begin(), ascii.end());
}
