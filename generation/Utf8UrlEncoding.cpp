#include "generation/Utf8UrlEncoding.h"

#include "core/Utf16Text.h"

#include <array>
#include <cstdint>
#include <cstring>

// One set of rules for both forms: Char is char16_t for the window's UTF-16 text and char for
// the command line's UTF-8 names, and the escapes are written in the same kind of unit.
namespace {

// The window's UTF-16 units are looked at in fixed-size blocks so that the compiler can
// vectorise the scans.
constexpr std::size_t Block = 32;
// The most a block writes: nine units out for each unit in, and a surrogate pair begun at its
// last unit runs one unit past it.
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
    std::array<Escape<Char>, 256> escapes{};
    for (std::size_t byte = 0; byte < escapes.size(); ++byte)
        escapes[byte] = {Char('%'), Char(UpperHexDigits[byte >> 4]), Char(UpperHexDigits[byte & 0xF]), 0};
    return escapes;
}
template <typename Char> constexpr std::array<Escape<Char>, 256> Escapes = MakeEscapes<Char>();

// 1 for the ASCII units that would end or break an address in the forms it is written into
// (an HTML attribute, a UBB tag, a Markdown destination) or change what the service reads (a
// parameter, a fragment, a space read from a form's "+"): controls, space, " # & ' + < > [ \ ] ^
// ` { | } and DEL; 0 for every other unit, 0x80 up included. "%" is not among them, so a name
// written already escaped is not escaped twice. The ranges are disjoint, so their tests add up
// to 0 or 1: written as a sum of comparisons in 16 bits, they keep the scans below vectorised,
// where a table or a chain of "||" (which the compiler turns into a 64-bit bit test) would not.
constexpr std::uint16_t EscapedAscii(std::uint16_t unit)
{
    const auto offset = [unit](char16_t first) { return static_cast<std::uint16_t>(unit - first); };
    return static_cast<std::uint16_t>((unit <= 0x20) + (unit == 0x7F) + (offset(u'"') <= 1) + (offset(u'&') <= 1)
                                      + (unit == u'+') + ((unit | 2) == u'>') + (offset(u'[') <= 3) + (unit == u'`')
                                      + (offset(u'{') <= 2));
}

// What a UTF-16 unit adds to the text's length beyond itself: two for an escaped ASCII unit,
// five from 0x80 up and three more from 0x800 up, which for a surrogate pair (twelve for its
// two units) is more than it writes: a bound, not a count.
constexpr std::uint16_t HighExtra = 5;
constexpr std::uint16_t LongerFrom = 0x800;
constexpr std::uint16_t LongerExtra = 3;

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
            longer += Value(input[i + k]) >= LongerFrom;
        }
        length += std::size_t(HighExtra) * high + std::size_t(LongerExtra) * longer;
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
        length += 2u * EscapedAscii(value) + (value >= 0x80 ? HighExtra : 0u)
            + (value >= LongerFrom ? LongerExtra : 0u);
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

template <typename Char> inline Char* PutAscii(Char* out, std::uint32_t unit)
{
    // One copy either way, without a branch on which.
    std::memcpy(out, AsciiForms<Char>[unit].units.data(), sizeof(Escape<Char>));
    return out + AsciiForms<Char>[unit].length;
}

// The escapes of the bytes of one character's UTF-8 form.
template <typename Char> inline Char* PutCharacter(Char* out, char32_t character)
{
    char bytes[4];
    const std::size_t length = Utf8Bytes(character, bytes);
    for (std::size_t k = 0; k < length; ++k)
        out = PutEscape(out, static_cast<unsigned char>(bytes[k]));
    return out;
}

// Writes the character at input[at], a surrogate pair as one and a lone surrogate, which has no
// UTF-8 form, as U+FFFD; returns where the next one starts.
inline std::size_t PutNext(char16_t*& out, const char16_t* input, std::size_t at, std::size_t count)
{
    if (input[at] < 0x80) {
        out = PutAscii(out, input[at]);
        return at + 1;
    }
    const Utf16Character character = Utf16CharacterAt(std::u16string_view(input, count), at);
    out = PutCharacter(out, IsSurrogate(character.codePoint) ? ReplacementCharacter : character.codePoint);
    return at + character.units;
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

// A byte of valid UTF-8 is already a byte of its character's UTF-8 form. Only a lone
// surrogate's three bytes, as Utf16ToUtf8 writes one, stand as U+FFFD, as in the UTF-16 form.
// Names are short, so each byte is written from its table entry straight into room made for
// the longest outcome, without a first pass that measures.
void AppendUrlEncoded(std::string& encoded, std::string_view utf8)
{
    const std::size_t start = encoded.size();
    // Three characters a byte, and the one past the last that a four-byte copy writes.
    encoded.resize(start + 3 * utf8.size() + ChunkSlack);
    char* out = encoded.data() + start;
    const std::size_t count = utf8.size();
    for (std::size_t at = 0; at < count;) {
        const std::uint32_t byte = Value(utf8[at]);
        if (byte < 0x80) {
            out = PutAscii(out, byte);
            ++at;
        } else if (byte == 0xED && count - at >= 3 && (Value(utf8[at + 1]) & 0xE0) == 0xA0) {
            out = PutCharacter(out, ReplacementCharacter);
            at += 3;
        } else {
            out = PutEscape(out, byte);
            ++at;
        }
    }
    encoded.resize(std::size_t(out - encoded.data()));
}
