#include "generation/Utf8UrlEncoding.h"

#include <array>
#include <cstdint>
#include <cstring>

// One set of rules for both forms: Char is char16_t for the window's UTF-16 text and char for
// the command line's UTF-8 names, and the escapes are written in the same kind of unit.
namespace {

// Units are looked at in fixed-size blocks so that the compiler can vectorise the scans.
constexpr std::size_t Block = 32;
// The most a block writes: nine units out for each unit in, and a UTF-8 character begun at
// its last byte runs three bytes past it.
constexpr std::size_t BlockRoom = (Block + 3) * 9;
// Output is assembled in a small local buffer and appended to the reserved result, which
// spares the result the zero fill that resize() would cost on top of the real writes.
constexpr std::size_t ChunkUnits = 4096;
// Escapes and ASCII units are stored four units at a time; what the last one writes past its
// own units (one after an escape, three after an ASCII unit) lands here.
constexpr std::size_t ChunkSlack = 3;

template <typename Char> constexpr std::uint16_t Value(Char unit)
{
    return static_cast<std::make_unsigned_t<Char>>(unit);
}

// "%XY" for every byte, padded to four units so that one fixed-size copy writes an escape.
template <typename Char> using Escape = std::array<Char, 4>;
template <typename Char> constexpr std::array<Escape<Char>, 256> MakeEscapes()
{
    constexpr char Hex[] = "0123456789ABCDEF";
    std::array<Escape<Char>, 256> escapes{};
    for (std::size_t byte = 0; byte < escapes.size(); ++byte)
        escapes[byte] = {Char('%'), Char(Hex[byte >> 4]), Char(Hex[byte & 0xF]), 0};
    return escapes;
}
template <typename Char> constexpr std::array<Escape<Char>, 256> Escapes = MakeEscapes<Char>();

// 1 for the ASCII units that would end or break an address in the forms it is written into
// (an HTML attribute, a UBB tag, a Markdown destination) or change what the service reads (a
// parameter, a fragment): controls, space, " # & < > [ \ ] ^ ` { | } and DEL; 0 for every
// other unit, 0x80 up included. "%" is not among them, so a name written already escaped is
// not escaped twice. The ranges are disjoint, so their tests add up to 0 or 1: written as a
// sum of comparisons in 16 bits, they keep the scans below vectorised, where a table or a chain
// of "||" (which the compiler turns into a 64-bit bit test) would not.
constexpr std::uint16_t EscapedAscii(std::uint16_t unit)
{
    const auto offset = [unit](char16_t first) { return static_cast<std::uint16_t>(unit - first); };
    return static_cast<std::uint16_t>((unit <= 0x20) + (unit == 0x7F) + (offset(u'"') <= 1) + (unit == u'&')
                                      + ((unit | 2) == u'>') + (offset(u'[') <= 3) + (unit == u'`')
                                      + (offset(u'{') <= 2));
}

// What a unit adds to the text's length beyond itself: two for an escaped ASCII unit. A UTF-16
// unit from 0x80 up gives six, from 0x800 up nine; a UTF-8 byte from 0x80 up gives three, and
// the four bytes of a character beyond U+FFFF give eighteen, the lead byte adding the six more.
template <typename Char> struct Extra;
template <> struct Extra<char16_t> {
    static constexpr std::uint16_t High = 5;
    static constexpr std::uint16_t LongerFrom = 0x800;
    static constexpr std::uint16_t Longer = 3;
};
template <> struct Extra<char> {
    static constexpr std::uint16_t High = 2;
    static constexpr std::uint16_t LongerFrom = 0xF0;
    static constexpr std::uint16_t Longer = 6;
};

template <typename Char> std::size_t EncodedLength(const Char* input, std::size_t count)
{
    std::size_t length = count;
    std::size_t i = 0;
    for (; i + Block <= count; i += Block) {
        // 16-bit counters keep the lanes narrow enough to vectorise; a block cannot overflow them.
        std::uint16_t high = 0;
        std::uint16_t longer = 0;
        for (std::size_t k = 0; k < Block; ++k) {
            high += Value(input[i + k]) >= 0x80;
            longer += Value(input[i + k]) >= Extra<Char>::LongerFrom;
        }
        length += std::size_t(Extra<Char>::High) * high + std::size_t(Extra<Char>::Longer) * longer;
        // A block without ASCII, as Chinese text is, is spared the longer test.
        if (high == Block)
            continue;
        std::uint16_t escapedAscii = 0;
        for (std::size_t k = 0; k < Block; ++k)
            escapedAscii += EscapedAscii(Value(input[i + k]));
        length += 2u * escapedAscii;
    }
    for (; i < count; ++i) {
        const std::uint16_t value = Value(input[i]);
        length += 2u * EscapedAscii(value) + (value >= 0x80 ? Extra<Char>::High : 0u)
            + (value >= Extra<Char>::LongerFrom ? Extra<Char>::Longer : 0u);
    }
    return length;
}

// Whether a block is copied as it stands.
template <typename Char> bool IsPlainBlock(const Char* input)
{
    std::uint16_t bits = 0;
    std::uint16_t escapedAscii = 0;
    for (std::size_t k = 0; k < Block; ++k) {
        bits |= Value(input[k]);
        escapedAscii += EscapedAscii(Value(input[k]));
    }
    return (bits & 0xFF80) == 0 && escapedAscii == 0;
}

// Each ASCII unit as it is written, itself or its escape, padded like an escape, and its length.
template <typename Char> struct AsciiForm {
    Escape<Char> units;
    std::size_t length;
};
template <typename Char> constexpr std::array<AsciiForm<Char>, 0x80> MakeAsciiForms()
{
    std::array<AsciiForm<Char>, 0x80> forms{};
    for (std::uint16_t unit = 0; unit < forms.size(); ++unit)
        forms[unit] = EscapedAscii(unit) ? AsciiForm<Char>{Escapes<Char>[unit], 3}
                                         : AsciiForm<Char>{{Char(unit), 0, 0, 0}, 1};
    return forms;
}
template <typename Char> constexpr std::array<AsciiForm<Char>, 0x80> AsciiForms = MakeAsciiForms<Char>();

template <typename Char> inline Char* PutEscape(Char* out, std::uint32_t byte)
{
    std::memcpy(out, Escapes<Char>[byte].data(), sizeof(Escape<Char>));
    return out + 3;
}

// The escapes of one UTF-16 unit: its own byte, or the bytes of its UTF-8 form.
template <typename Char> inline Char* PutUnit(Char* out, std::uint32_t unit)
{
    if (unit < 0x80) {
        // One copy either way, without a branch on which.
        std::memcpy(out, AsciiForms<Char>[unit].units.data(), sizeof(Escape<Char>));
        return out + AsciiForms<Char>[unit].length;
    }
    if (unit < 0x800) {
        out = PutEscape(out, 0xC0 | (unit >> 6));
        return PutEscape(out, 0x80 | (unit & 0x3F));
    }
    out = PutEscape(out, 0xE0 | (unit >> 12));
    out = PutEscape(out, 0x80 | ((unit >> 6) & 0x3F));
    return PutEscape(out, 0x80 | (unit & 0x3F));
}

// Writes the unit or character at input[at]; returns where the next one starts.
inline std::size_t PutNext(char16_t*& out, const char16_t* input, std::size_t at, std::size_t)
{
    out = PutUnit(out, input[at]);
    return at + 1;
}

// A byte of a character up to U+FFFF is already a byte of its unit's UTF-8 form; only a
// character of four bytes is taken apart into its two surrogate units.
inline std::size_t PutNext(char*& out, const char* input, std::size_t at, std::size_t count)
{
    const std::uint32_t lead = Value(input[at]);
    if (lead < 0x80) {
        out = PutUnit(out, lead);
        return at + 1;
    }
    if (lead < 0xF0 || count - at < 4) {
        out = PutEscape(out, lead);
        return at + 1;
    }
    const auto continuation = [&](std::size_t k) { return std::uint32_t(Value(input[at + k])) & 0x3F; };
    const std::uint32_t beyond = (((lead & 0x07) << 18) | (continuation(1) << 12) | (continuation(2) << 6)
                                  | continuation(3))
        - 0x10000;
    out = PutUnit(out, 0xD800 | (beyond >> 10));
    out = PutUnit(out, 0xDC00 | (beyond & 0x3FF));
    return at + 4;
}

template <typename Char> void AppendEncoded(std::basic_string<Char>& result, std::basic_string_view<Char> text)
{
    const Char* input = text.data();
    const std::size_t count = text.size();
    const std::size_t length = EncodedLength(input, count);
    if (length == count) {
        result.append(text);
        return;
    }

    result.reserve(result.size() + length);
    Char chunk[ChunkUnits + ChunkSlack];
    Char* out = chunk;
    auto makeRoom = [&] {
        if (static_cast<std::size_t>(out - chunk) + BlockRoom > ChunkUnits) {
            result.append(chunk, out);
            out = chunk;
        }
    };

    std::size_t i = 0;
    while (i + Block <= count) {
        makeRoom();
        if (IsPlainBlock(input + i)) {
            std::memcpy(out, input + i, Block * sizeof(Char));
            out += Block;
            i += Block;
            continue;
        }
        for (const std::size_t end = i + Block; i < end;)
            i = PutNext(out, input, i, count);
    }
    makeRoom();
    while (i < count)
        i = PutNext(out, input, i, count);
    result.append(chunk, out);
}

} // namespace

std::u16string UTF8_URLEncoding(std::u16string_view szInput)
{
    std::u16string result;
    AppendEncoded(result, szInput);
    return result;
}

void AppendUrlEncoded(std::string& encoded, std::string_view utf8)
{
    AppendEncoded(encoded, utf8);
}
