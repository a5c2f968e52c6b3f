/*
 * Decodes and encodes UTF-8 by hand so that other checks have something independent to compare
 * with. The validity test and the search for control characters both walk the text through one
 * strict decoder, advancing by the length it returns. A length of 0 means invalid and must stop
 * the walk, since adding it would loop forever. The two conversions at the end work on their own,
 * one from UTF-16 and one from percent escapes.
 */
#include "tests/fuzz/TextProperties.h"

#include <cstdint>

namespace {

// The code point at `at` and its length, or a length of 0 where the UTF-8 is invalid.
std::pair<char32_t, std::size_t> Decode(std::string_view bytes, std::size_t at)
{
    // The caller must keep at below the size; both loops here do.
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    char32_t smallest = 0;
    char32_t codePoint = 0;
    // The lead byte's high bits give the length, its low bits the first part of the code point.
    // The smallest value that needs this length is kept to catch overlong forms.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, smallest = 0x80, codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, smallest = 0x800, codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, smallest = 0x10000, codePoint = lead & 0x07;
    } else {
        return {0, 0};
    }
    if (bytes.size() - at < length)
        return {0, 0};
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[at + k]);
        if ((next & 0xC0) != 0x80)
            return {0, 0};
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // C0 AF has the right shape but yields 0x2F, below 0x80, so it is overlong; ED A0 80 yields
    // the surrogate 0xD800.
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint < 0xE000))
        return {0, 0};
    return {codePoint, length};
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool IsValidUtf8(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = Decode(bytes, at).second;
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::optional<char32_t> FirstControlCharacter(std::string_view utf8)
{
    for (std::size_t at = 0; at < utf8.size();) {
        const auto [codePoint, length] = Decode(utf8, at);
        if (length == 0)
            return std::nullopt;
        // Compared as code points, not bytes: U+0085 is C2 85, while a byte such as 0x94 inside E7
        // 94 A8 is no control.
        if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F))
            return codePoint;
        at += length;
    }
    return std::nullopt;
}

bool IsPrintableUtf8(std::string_view bytes)
{
    // The order matters: invalid text also gives no control character, so validity has to be
    // settled first.
    return IsValidUtf8(bytes) && !FirstControlCharacter(bytes);
}

std::string Utf8WithReplacement(std::u16string_view units)
{
    std::string bytes;
    const auto put = [&bytes](char32_t byte) { bytes.push_back(char(byte)); };
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t point = units[i];
        const bool high = point >= 0xD800 && point < 0xDC00;
        // The pair is joined and ++i consumes its low half, so the loop does not meet it again as
        // a lone surrogate.
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            point = 0x10000 + ((point - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (point >= 0xD800 && point < 0xE000)
            point = 0xFFFD;
        if (point < 0x80) {
            put(point);
        } else if (point < 0x800) {
            put(0xC0 | (point >> 6));
            put(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            put(0xE0 | (point >> 12));
            put(0x80 | ((point >> 6) & 0x3F));
            put(0x80 | (point & 0x3F));
        } else {
            put(0xF0 | (point >> 18));
            put(0x80 | ((point >> 12) & 0x3F));
            put(0x80 | ((point >> 6) & 0x3F));
            put(0x80 | (point & 0x3F));
        }
    }
    return bytes;
}

std::string PercentDecoded(std::string_view text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must be there: "%e4" becomes 14 * 16 + 4 = 0xE4, while "%4" at the end
        // stays. In "%%41" the first '%' is copied and the rest becomes 'A'.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            bytes.push_back(char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            bytes.push_back(text[i]);
        }
    }
    return bytes;
}
