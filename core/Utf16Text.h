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

// The control characters a message or a name must not carry: C0, DEL and C1 (U+0080 to
// U+009F, which some terminals obey as C0's ESC sequences). The markup and addresses built
// from a name care only for the ASCII ones, C0 and DEL, which stand there as bytes of their own.
constexpr bool IsControlCharacter(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}
constexpr bool IsAsciiControl(char32_t c)
{
    return c < 0x20 || c == 0x7F;
}

// The control character (IsControlCharacter) whose UTF-8 form starts at `at`, or nothing.
constexpr std::optional<char32_t> ControlCharacterAt(std::string_view utf8, std::size_t at)
{
    const auto byte = static_cast<unsigned char>(utf8[at]);
    if (IsAsciiControl(byte))
        return byte;
    // C1 is U+0080 to U+009F, "\xC2\x80" to "\xC2\x9F".
    if (byte == 0xC2 && at + 1 < utf8.size() && static_cast<unsigned char>(utf8[at + 1]) <= 0x9F)
        return static_cast<unsigned char>(utf8[at + 1]);
    return std::nullopt;
}

// The hex digits of the escapes the programs write (%XY, \xHH), upper case.
inline constexpr char UpperHexDigits[] = "0123456789ABCDEF";

// text without the characters of blanks at either end. A header value sheds " \t\r\n", a
// list entry of an environment variable " \t".
constexpr std::string_view Trimmed(std::string_view text, std::string_view blanks)
{
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Whether text is well-formed UTF-8 throughout, as Utf8CharacterLength reads it.
bool IsUtf8(std::string_view text);

// UTF-16 units to UTF-8; a lone surrogate is written as its own three-byte form.
std::string Utf16ToUtf8(std::u16string_view utf16);
