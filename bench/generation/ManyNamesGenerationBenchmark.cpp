// corvella-code over a list of 1,000,000 names, in HTML, UBB, Markdown and JSON Lines, run side
// by side with its floor, a plain C program that prints the same bytes in one pass, and with a
// Python script that does the same with urllib.parse.quote. Reported: the three times,
// corvella-code's time as a ratio of each other's, and its peak memory beside the size of the
// list. The outputs are compared by length and digest, so no side can skip work.
#include "bench/ChildRun.h"
#include "core/Configuration.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <unistd.h>

namespace {

constexpr long NameCount = 1000000;
constexpr char HoverText[] = "和我联系";

// Half ASCII shop names, half Chinese ones, as a list from a shop's staff would hold.
std::string Names()
{
    std::string names;
    char number[16];
    for (long i = 0; i < NameCount; ++i) {
        std::snprintf(number, sizeof number, "%07ld", i);
        names += (i % 2 == 0 ? std::string("seat") : std::string("客服")) + number + (i % 2 == 0 ? "" : "号") + '\n';
    }
    return names;
}

struct NamesFile {
    std::string path;
    long bytes = 0;

    explicit NamesFile(const std::string& names)
    {
        char pattern[] = "/tmp/bench_generation_names_XXXXXX";
        const int file = mkstemp(pattern);
        if (file < 0 || write(file, names.data(), names.size()) != ssize_t(names.size()) || close(file) != 0)
            std::abort();
        path = pattern;
        bytes = long(names.size());
    }
    ~NamesFile()
    {
        unlink(path.c_str());
    }
};

// Names that take every path the rules have: escaped ASCII, parentheses and references in
// Markdown, quotes and backslashes in JSON, characters of two, three and four bytes.
const NamesFile& HostileNames()
{
    static const NamesFile file(std::string("a b\n(x)\na)b\nabc;\n&amp;\n&#65;\nq\"b\\s\n[]{}|^`<>#%41\n")
                                + "é\n中文\n😀a\U0010FFFF\n*_~\ncrlf\r\n");
    return file;
}

const NamesFile& TheNames()
{
    static const NamesFile file(Names());
    return file;
}

// A digest of fixed blocks, so that how the pipe happened to split the text does not matter.
class Output {
public:
    void add(std::string_view chunk)
    {
        m_bytes += chunk.size();
        while (!chunk.empty()) {
            const std::size_t taken = std::min(chunk.size(), BlockBytes - m_block.size());
            m_block.append(chunk.substr(0, taken));
            chunk.remove_prefix(taken);
            if (m_block.size() == BlockBytes)
                digestBlock();
        }
    }
    bool sameAs(Output& other)
    {
        digestBlock();
        other.digestBlock();
        return m_bytes == other.m_bytes && m_digest == other.m_digest;
    }

private:
    static constexpr std::size_t BlockBytes = 1 << 16;

    // Nothing for an empty block, so that comparing twice changes nothing.
    void digestBlock()
    {
        if (m_block.empty())
            return;
        m_digest = m_digest * 1099511628211u ^ std::hash<std::string_view>()(m_block);
        m_block.clear();
    }

    std::string m_block;
    std::size_t m_digest = 0;
    std::size_t m_bytes = 0;
};

// The build allows only ASCII in the address.
std::string AsciiText(std::u16string_view text)
{
    std::string ascii;
    for (const char16_t c : text)
        ascii.push_back(static_cast<char>(c));
    return ascii;
}

void Measure(benchmark::State& state, const char* kind, const std::vector<std::string>& options)
{
    const NamesFile& names = TheNames();
    std::vector<std::string> corvella{CORVELLA_CODE_PROGRAM, "--hover", HoverText};
    corvella.insert(corvella.end(), options.begin(), options.end());
    corvella.insert(corvella.end(), {"--names", names.path});
    const std::string base = AsciiText(PresenceBaseUrl);
    const std::vector<std::string> floor{GENERATION_FLOOR_PROGRAM, kind, base, HoverText, names.path};
    const std::vector<std::string> python{"python3", QUOTE_NAMES_SCRIPT, kind, base, HoverText, names.path};
    // The floor is held to the same bytes on every kind of name, not only on the list's.
    const auto output = [](const std::vector<std::string>& argv) {
        std::string text;
        const ChildRun run = RunChild(argv, {}, [&text](std::string_view chunk) { text.append(chunk); });
        return run.ran && run.exitCode == 0 ? text : std::string("(failed)");
    };
    std::vector<std::string> hostileCorvella = corvella;
    std::vector<std::string> hostileFloor = floor;
    hostileCorvella.back() = hostileFloor.back() = HostileNames().path;
    if (output(hostileCorvella) != output(hostileFloor)) {
        state.SkipWithError("corvella-code and the C floor printed different text for the hostile names");
        return;
    }
    double corvellaSeconds = 0;
    double floorSeconds = 0;
    double pythonSeconds = 0;
    long peakRssKiB = 0;
    for (auto _ : state) {
        Output ours;
        const ChildRun run = RunChild(corvella, {}, [&ours](std::string_view chunk) { ours.add(chunk); });
        Output floors;
        const ChildRun atFloor = RunChild(floor, {}, [&floors](std::string_view chunk) { floors.add(chunk); });
        Output theirs;
        const ChildRun yardstick = RunChild(python, {}, [&theirs](std::string_view chunk) { theirs.add(chunk); });
        if (!run.ran || run.exitCode != 0 || !atFloor.ran || atFloor.exitCode != 0 || !yardstick.ran
            || yardstick.exitCode != 0) {
            state.SkipWithError("a run failed");
            return;
        }
        if (!ours.sameAs(floors)) {
            state.SkipWithError("corvella-code and the C floor printed different text");
            return;
        }
        if (!ours.sameAs(theirs)) {
            state.SkipWithError("corvella-code and the Python script printed different text");
            return;
        }
        state.SetIterationTime(run.secondsToExit);
        corvellaSeconds += run.secondsToExit;
        floorSeconds += atFloor.secondsToExit;
        pythonSeconds += yardstick.secondsToExit;
        peakRssKiB = std::max(peakRssKiB, run.peakRssKiB);
    }
    state.counters["floor_s"] = floorSeconds / double(state.iterations());
    state.counters["time_vs_floor"] = corvellaSeconds / floorSeconds;
    state.counters["python_s"] = pythonSeconds / double(state.iterations());
    state.counters["time_vs_python"] = corvellaSeconds / pythonSeconds;
    state.counters["input_KiB"] = double(names.bytes) / 1024;
    state.counters["peak_rss_KiB"] = double(peakRssKiB);
    state.counters["peak_vs_input"] = double(peakRssKiB) * 1024 / double(names.bytes);
}

void Html(benchmark::State& state)
{
    Measure(state, "html", {});
}

void Ubb(benchmark::State& state)
{
    Measure(state, "ubb", {"--ubb"});
}

void Markdown(benchmark::State& state)
{
    Measure(state, "markdown", {"--markdown"});
}

void JsonLines(benchmark::State& state)
{
    Measure(state, "json", {"--json"});
}

} // namespace

BENCHMARK(Html)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Ubb)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Markdown)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(JsonLines)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
