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
// Escapes and ASCII units are stored eight bytes at a time; what the last one writes past its
// own units (one after an escape, three after an ASCII unit) lands here.
constexpr std::size_t ChunkSlack = 3;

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

// 1 for the ASCII units that would end or break an address in the forms it is written into
// (an HTML attribute, a UBB tag, a Markdown destination) or change what the service reads (a
// parameter, a fragment): controls, space, " # & < > [ \ ] ^ ` { | } and DEL; 0 for every
// other unit, 0x80 up included. "%" is not among them, so a name written already escaped is
// not escaped twice. The ranges are disjoint, so their tests add up to 0 or 1: written as a
// sum of comparisons in 16 bits, they keep the scans below vectorised, where a table or a chain
// of "||" (which the compiler turns into a 64-bit bit test) would not.
constexpr std::uint16_t EscapedAscii(char16_t unit)
{
    const auto offset = [unit](char16_t first) { return static_cast<std::uint16_t>(unit - first); };
    return static_cast<std::uint16_t>((unit <= 0x20) + (unit == 0x7F) + (offset(u'"') <= 1) + (unit == u'&')
                                      + ((unit | 2) == u'>') + (offset(u'[') <= 3) + (unit == u'`')
                                      + (offset(u'{') <= 2));
}

// Each unit is one character, two more for an escaped ASCII unit, five more from 0x80 up and
// three more again from 0x800 up.
std::size_t EncodedLength(const char16_t* input, std::size_t count)
{
    std::size_t length = count;
    std::size_t i = 0;
    for (; i + Block <= count; i += Block) {
        // 16-bit counters keep the lanes narrow enough to vectorise; a block cannot overflow them.
        std::uint16_t escaped = 0;
        std::uint16_t threeBytes = 0;
        for (std::size_t k = 0; k < Block; ++k) {
            escaped += input[i + k] >= 0x80;
            threeBytes += input[i + k] >= 0x800;
        }
        length += 5u * escaped + 3u * threeBytes;
        // A block without ASCII, as Chinese text is, is spared the longer test.
        if (escaped == Block)
            continue;
        std::uint16_t escapedAscii = 0;
        for (std::size_t k = 0; k < Block; ++k)
            escapedAscii += EscapedAscii(input[i + k]);
        length += 2u * escapedAscii;
    }
    for (; i < count; ++i)
        length += 2u * EscapedAscii(input[i]) + (input[i] >= 0x80 ? 5u : 0u) + (input[i] >= 0x800 ? 3u : 0u);
    return length;
}

// Whether a block is copied as it stands.
bool IsPlainBlock(const char16_t* input)
{
    std::uint16_t bits = 0;
    std::uint16_t escapedAscii = 0;
    for (std::size_t k = 0; k < Block; ++k) {
        bits |= input[k];
        escapedAscii += EscapedAscii(input[k]);
    }
    return (bits & 0xFF80) == 0 && escapedAscii == 0;
}

// Each ASCII unit as it is written, itself or its escape, padded like an escape, and its length.
struct AsciiForm {
    Escape units;
    std::size_t length;
};
constexpr std::array<AsciiForm, 0x80> MakeAsciiForms()
{
    std::array<AsciiForm, 0x80> forms{};
    for (char16_t unit = 0; unit < forms.size(); ++unit)
        forms[unit] = EscapedAscii(unit) ? AsciiForm{Escapes[unit], 3} : AsciiForm{{unit, 0, 0, 0}, 1};
    return forms;
}
constexpr std::array<AsciiForm, 0x80> AsciiForms = MakeAsciiForms();

inline char16_t* PutEscape(char16_t* out, std::uint32_t byte)
{
    std::memcpy(out, Escapes[byte].data(), sizeof(Escape));
    return out + 3;
}

inline char16_t* PutUnit(char16_t* out, std::uint32_t unit)
{
    if (unit < 0x80) {
        // One copy either way, without a branch on which.
        std::memcpy(out, AsciiForms[unit].units.data(), sizeof(Escape));
        return out + AsciiForms[unit].length;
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
