/*
 * Converts text between UTF-8 and UTF-16 and checks UTF-8. Utf8CharacterLength holds the rules of
 * well-formed text: Utf8ToUtf16 and IsUtf8 advance by the length it returns and give up at 0, so
 * they accept the same input. Utf16ToUtf8 has no failure result; it encodes through Utf8Bytes, so
 * a lone surrogate becomes bytes that Utf8ToUtf16 refuses.
 */
#include "core/Utf16Text.h"

#include <cstdint>

// Both conversions write through a pointer into a result sized for the longest outcome, then
// cut it to what was written: appending unit by unit costs a capacity test for each.
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8)
{
    // No character takes more UTF-16 units than UTF-8 bytes (four bytes give two units), so the
    // input's size is enough.
    std::u16string result(utf8.size(), u'\0');
    char16_t* out = result.data();
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            *out++ = lead;
            ++i;
            continue;
        }
        const std::size_t length = Utf8CharacterLength(utf8, i);
        if (length == 0)
            return std::nullopt;
        // The lead byte keeps 5, 4 or 3 bits of the code point, each continuation byte 6.
        char32_t codePoint = lead & (0x7F >> length);
        // E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
        for (std::size_t k = 1; k < length; ++k)
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if (codePoint >= 0x10000) {
            // U+1F600 leaves 0xF600: its upper ten bits give D83D, its lower ten DE00.
            codePoint -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 | (codePoint >> 10));
            *out++ = static_cast<char16_t>(0xDC00 | (codePoint & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(codePoint);
        }
        i += length;
    }
    result.resize(std::size_t(out - result.data()));
    return result;
}

// The caller must leave room for up to four bytes at out; no terminator is written.
std::size_t Utf8Bytes(char32_t codePoint, char* out)
{
    const auto put = [out](std::size_t k, char32_t byte) { out[k] = static_cast<char>(byte); };
    if (codePoint < 0x80) {
        put(0, codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        put(0, 0xC0 | (codePoint >> 6));
        put(1, 0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        put(0, 0xE0 | (codePoint >> 12));
        put(1, 0x80 | ((codePoint >> 6) & 0x3F));
        put(2, 0x80 | (codePoint & 0x3F));
        return 3;
    }
    put(0, 0xF0 | (codePoint >> 18));
    put(1, 0x80 | ((codePoint >> 12) & 0x3F));
    put(2, 0x80 | ((codePoint >> 6) & 0x3F));
    put(3, 0x80 | (codePoint & 0x3F));
    return 4;
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    // A single unit needs at most three bytes, and a surrogate pair's four fit in the six its two
    // units reserve.
    std::string result(utf16.size() * 3, '\0');
    char* out = result.data();
    for (std::size_t i = 0; i < utf16.size();) {
        if (utf16[i] < 0x80) {
            *out++ = static_cast<char>(utf16[i++]);
            continue;
        }
        const Utf16Character character = Utf16CharacterAt(utf16, i);
        out += Utf8Bytes(character.codePoint, out);
        i += character.units;
    }
    result.resize(std::size_t(out - result.data()));
    return result;
}

std::size_t Utf8CharacterLength(std::string_view text, std::size_t at)
{
    // Past the end this reads as 0, which is no continuation byte, so a sequence cut short fails
    // the tests below.
    const auto byte = [&](std::size_t k) -> unsigned {
        return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0;
    };
    const unsigned lead = byte(0);
    // The size test keeps that 0 from passing for a real NUL character.
    if (at < text.size() && lead < 0x80)
        return 1;
    unsigned lowest = 0x80;
    unsigned highest = 0xBF;
    std::size_t length;
    // C0 and C1 are left out because they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 a second byte below A0 would be overlong; after ED one above 9F would make a
        // surrogate.
        lowest = lead == 0xE0 ? 0xA0 : lowest;
        highest = lead == 0xED ? 0x9F : highest;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
        // U+10FFFF.
        lowest = lead == 0xF0 ? 0x90 : lowest;
        highest = lead == 0xF4 ? 0x8F : highest;
    } else {
        return 0;
    }
    if (byte(1) < lowest || byte(1) > highest)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8CharacterLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}
