#include "generation/Utf8UrlEncoding.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Units are looked at in fixed-size blocks so that the compiler can vectorise the scans.
constexpr std::size_t Block = 32;
constexpr std::size_t MaxEscapesPerUnit = 9;
// Output is assembled in a small local buffer and appended to the reserved result, which
// spares the result the zero fill that resize() would cost on top of the real writes.
constexpr std::size_t ChunkUnits = 4096;
// Escapes are stored eight bytes at a time; the fourth unit of the last one lands here.
constexpr std::size_t ChunkSlack = 1;

// "%XY" for every byte, padded to four units so that one 8-byte copy writes an escape.
using Escape = std::array<char16_t, 4>;
constexpr std::array<Escape, 256> MakeEscapes()
{
    constexpr char16_t Hex[] = u"0123456789ABCDEF";
    std::array<Escape, 256> escapes{};
    for (std::size_t byte = 0; byte < escapes.size(); ++byte)
        escapes[byte] = {u'%', Hex[byte >> 4], Hex[byte & 0xF], 0};
    return escapes;
}
constexpr std::array<Escape, 256> Escapes = MakeEscapes();

// The ASCII units that would end or break an address in the forms it is written into (an
// HTML attribute, a UBB tag, a Markdown destination) or change what the service reads (a
// parameter, a fragment): controls, space, " # & < > [ \ ] ^ ` { | } and DEL. "%" is not
// among them, so a name written already escaped is not escaped twice. Written as comparisons,
// not a table, so that the scans below still vectorise; false for every unit from 0x80 up.
constexpr bool IsEscapedAscii(std::uint32_t unit)
{
    return unit <= 0x20 || unit == 0x7F || unit - 0x22 <= 1 || unit == u'&' || (unit | 2) == u'>'
        || unit - 0x5B <= 3 || unit == u'`' || unit - 0x7B <= 2;
}

// Each unit is one character, two more for an escaped ASCII unit, five more from 0x80 up and
// three more again from 0x800 up.
std::size_t EncodedLength(const char16_t* input, std::size_t count)
{
    std::size_t length = count;
    std::size_t i = 0;
    for (; i + Block <= count; i += Block) {
        // 16-bit counters keep the lanes narrow enough to vectorise; a block cannot overflow them.
        std::uint16_t escapedAscii = 0;
        std::uint16_t escaped = 0;
        std::uint16_t threeBytes = 0;
        for (std::size_t k = 0; k < Block; ++k) {
            escapedAscii += IsEscapedAscii(input[i + k]);
            escaped += input[i + k] >= 0x80;
            threeBytes += input[i + k] >= 0x800;
        }
        length += 2u * escapedAscii + 5u * escaped + 3u * threeBytes;
    }
    for (; i < count; ++i)
        length += (IsEscapedAscii(input[i]) ? 2u : 0u) + (input[i] >= 0x80 ? 5u : 0u) + (input[i] >= 0x800 ? 3u : 0u);
    return length;
}

// Whether a block is copied as it stands.
bool IsPlainBlock(const char16_t* input)
{
    std::uint32_t bits = 0;
    bool escapedAscii = false;
    for (std::size_t k = 0; k < Block; ++k) {
        bits |= input[k];
        escapedAscii |= IsEscapedAscii(input[k]);
    }
    return (bits & 0xFF80) == 0 && !escapedAscii;
}

inline char16_t* PutEscape(char16_t* out, std::uint32_t byte)
{
    std::memcpy(out, Escapes[byte].data(), sizeof(Escape));
    return out + 3;
}

inline char16_t* PutUnit(char16_t* out, std::uint32_t unit)
{
    if (IsEscapedAscii(unit))
        return PutEscape(out, unit);
    if (unit < 0x80) {
        *out = static_cast<char16_t>(unit);
        return out + 1;
    }
    if (unit < 0x800) {
        out = PutEscape(out, 0xC0 | (unit >> 6));
        return PutEscape(out, 0x80 | (unit & 0x3F));
    }
    out = PutEscape(out, 0xE0 | (unit >> 12));
    out = PutEscape(out, 0x80 | ((unit >> 6) & 0x3F));
    return PutEscape(out, 0x80 | (unit & 0x3F));
}

} // namespace

std::u16string UTF8_URLEncoding(std::u16string_view szInput)
{
    const char16_t* input = szInput.data();
    const std::size_t count = szInput.size();
    const std::size_t length = EncodedLength(input, count);
    if (length == count)
        return std::u16string(szInput);

    std::u16string result;
    result.reserve(length);
    char16_t chunk[ChunkUnits + ChunkSlack];
    char16_t* out = chunk;
    auto makeRoom = [&](std::size_t units) {
        if (static_cast<std::size_t>(out - chunk) + units > ChunkUnits) {
            result.append(chunk, out);
            out = chunk;
        }
    };

    std::size_t i = 0;
    for (; i + Block <= count; i += Block) {
        makeRoom(Block * MaxEscapesPerUnit);
        if (IsPlainBlock(input + i)) {
            std::memcpy(out, input + i, Block * sizeof(char16_t));
            out += Block;
            continue;
        }
        for (std::size_t k = 0; k < Block; ++k)
            out = PutUnit(out, input[i + k]);
    }
    makeRoom(Block * MaxEscapesPerUnit);
    for (; i < count; ++i)
        out = PutUnit(out, input[i]);
    result.append(chunk, out);
    return result;
}
