#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// U+FFFD, which stands for what has no character of its own.
inline constexpr char32_t ReplacementCharacter = 0xFFFD;

constexpr bool IsSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// The character whose UTF-16 form starts at `at`: a surrogate pair is one of two units, any
// other unit, a lone surrogate too, one of its own.
struct Utf16Character {
    char32_t codePoint;
    std::size_t units;
};
constexpr Utf16Character Utf16CharacterAt(std::u16string_view text, std::size_t at)
{
    const char32_t unit = text[at];
    if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF)
        return {0x10000 + ((unit - 0xD800) << 10) + (char32_t(text[at + 1]) - 0xDC00), 2};
    return {unit, 1};
}

// The UTF-8 form of a code point up to U+10FFFF written at out, a surrogate as its own three
// bytes; returns its length.
std::size_t Utf8Bytes(char32_t codePoint, char* out);

// Strict UTF-8 to UTF-16 units (above U+FFFF becomes a surrogate pair);
// nothing for invalid UTF-8 (overlongs, surrogates, truncated sequences, > U+10FFFF).
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8);

// The length of the well-formed UTF-8 character that starts at `at` (1 for ASCII), or 0: no
// overlong form, no surrogate, nothing beyond U+10FFFF, nothing cut short.
std::size_t Utf8CharacterLength(std::string_view text, std::size_t at);

// Whether text is well-formed UTF-8 throughout, as Utf8CharacterLength reads it.
bool IsUtf8(std::string_view text);

// UTF-16 units to UTF-8; a lone surrogate is written as its own three-byte form.
std::string Utf16ToUtf8(std::u16string_view utf16);
