// Each measurement runs beside a baseline that only allocates and fills a buffer of the
// same output size, so the ratio says what the work itself costs over the memory it needs.
#include "core/Configuration.h"
#include "generation/ContactCode.h"
#include "generation/Utf8UrlEncoding.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

// 1 MiB of text as the program holds it: 512 Ki UTF-16 units.
constexpr std::size_t InputUnits = (1u << 20) / sizeof(char16_t);

std::u16string AsciiText()
{
    std::u16string text(InputUnits, u' ');
    // The remainder runs from 0 to 94, so the text cycles from the space (0x20) to "~" (0x7E) and
    // starts again at i = 95.
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(u' ' + i % 95);
    return text;
}

// What names are mostly made of, none of it escaped: the whole-block copy.
std::u16string NameCharactersText()
{
    constexpr std::u16string_view Alphabet = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.";
    std::u16string text(InputUnits, u' ');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = Alphabet[i % Alphabet.size()];
    return text;
}

std::u16string CjkText()
{
    std::u16string text(InputUnits, u' ');
    // Stays within 0x4E00 to 0x9FFF, where each unit is a whole character of three UTF-8 bytes.
    // 7919 shares no factor with 0x5200, so neighbours lie far apart and all 20992 values come up
    // before one repeats: i = 1 gives 0x6CEF, i = 3 wraps round to 0x58CD.
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(0x4E00 + (i * 7919) % 0x5200);
    return text;
}

// The result is made and freed inside the loop, so its allocation is part of the time, as it is in
// Fill. DoNotOptimize and ClobberMemory keep the compiler from dropping writes that nothing reads.
void Encode(benchmark::State& state, const std::u16string& input)
{
    for (auto _ : state) {
        std::u16string encoded = UTF8_URLEncoding(input);
        benchmark::DoNotOptimize(encoded.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(input.size() * sizeof(char16_t)));
}

// The buffer has the size of the encoder's output, but the rate counts the encoder's input bytes;
// that way the two throughputs compare directly, even where escaping makes the output longer.
void Fill(benchmark::State& state, std::size_t units, std::size_t inputBytes)
{
    for (auto _ : state) {
        std::u16string buffer(units, u'%');
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(inputBytes));
}

// Built at the first call and kept. The callers evaluate it before their timed loop starts, so
// making the text is never measured.
const std::u16string& Ascii()
{
    static const std::u16string text = AsciiText();
    return text;
}

const std::u16string& NameCharacters()
{
    static const std::u16string text = NameCharactersText();
    return text;
}

const std::u16string& Cjk()
{
    static const std::u16string text = CjkText();
    return text;
}

void BM_EncodeAscii(benchmark::State& state)
{
    Encode(state, Ascii());
}

// Every printable ASCII character in turn, of which the space and 13 others are escaped.
void BM_EncodeAsciiBaseline(benchmark::State& state)
{
    // Encodes once, ahead of the timed loop, just to learn the output's length.
    Fill(state, UTF8_URLEncoding(Ascii()).size(), Ascii().size() * sizeof(char16_t));
}

void BM_EncodeNameCharacters(benchmark::State& state)
{
    Encode(state, NameCharacters());
}

void BM_EncodeNameCharactersBaseline(benchmark::State& state)
{
    // Nothing here is escaped, so the output is as long as the input.
    Fill(state, NameCharacters().size(), NameCharacters().size() * sizeof(char16_t));
}

void BM_EncodeCjk(benchmark::State& state)
{
    Encode(state, Cjk());
}

void BM_EncodeCjkBaseline(benchmark::State& state)
{
    // Three UTF-8 bytes per character, each written as "%XY", make 9 units: 524288 characters
    // become 4718592 units.
    Fill(state, Cjk().size() * 9, Cjk().size() * sizeof(char16_t));
}

// Already escaped, so the contact code rows leave out the cost of URL encoding.
constexpr std::u16string_view EncodedName = u"%E4%B8%AD%E6%96%87";
constexpr std::u16string_view HoverText = u"点击这里和我联系";

void BM_BuildContactCode(benchmark::State& state)
{
    const auto kind = state.range(0) == 0 ? CodeKind::Html : CodeKind::Ubb;
    for (auto _ : state) {
        std::u16string code = BuildContactCode(PresenceBaseUrl, EncodedName, 1, kind, HoverText);
        benchmark::DoNotOptimize(code.data());
        benchmark::ClobberMemory();
    }
}

void BM_BuildContactCodeBaseline(benchmark::State& state)
{
    const auto kind = state.range(0) == 0 ? CodeKind::Html : CodeKind::Ubb;
    // Measured once per kind outside the loop, since the two kinds differ in length.
    const std::size_t units = BuildContactCode(PresenceBaseUrl, EncodedName, 1, kind, HoverText).size();
    for (auto _ : state) {
        std::u16string buffer(units, u'<');
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_EncodeAscii)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeAsciiBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeNameCharacters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeNameCharactersBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeCjk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeCjkBaseline)->Unit(benchmark::kMicrosecond);
// Argument 0 is the HTML row and 1 the UBB row; the baseline takes the same arguments so that each
// row has its counterpart.
BENCHMARK(BM_BuildContactCode)->ArgName("ubb")->Arg(0)->Arg(1);
BENCHMARK(BM_BuildContactCodeBaseline)->ArgName("ubb")->Arg(0)->Arg(1);

BENCHMARK_MAIN();
