// From a Preview click to the page loaded in the preview browser, beside a bare web view
// loading the same file: the first preview after the pointer has rested on the button, the
// first with no sign before the click, and a later one. Also the longest stall of the main
// window's event loop while the preview module loads ahead, what the click waits for without
// that, and the memory after 50 previews against after the first. Every figure is a fresh
// process (PreviewChild, BareViewChild); the figures take turns, each going first in its round
// in rotation, so a change in the machine's load falls on all alike, and the rows show
// medians. Needs a display (xvfb-run).
#include "bench/Rounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int Rounds = 7;

struct Figure {
    const char* child;
    const char* mode;
    // The names of the numbers each run prints; the first is the figure itself.
    std::vector<std::string> counters;
};

const Figure Figures[] = {
    {BARE_VIEW_CHILD, "first", {"ms"}},       {PREVIEW_CHILD, "after-rest", {"ms"}},
    {PREVIEW_CHILD, "no-sign", {"ms"}},       {BARE_VIEW_CHILD, "later", {"ms"}},
    {PREVIEW_CHILD, "later-preview", {"ms"}}, {PREVIEW_CHILD, "stall", {"stall_ms", "idle_stall_ms"}},
    {PREVIEW_CHILD, "module-load", {"ms"}},
};
constexpr size_t FirstBareView = 0, AfterRest = 1, NoSign = 2, LaterBareView = 3, LaterPreview = 4, Stall = 5,
                 ModuleLoad = 6;

bool RunChild(const char* child, const std::string& mode, std::vector<double>& numbers)
{
    const std::string command = std::string(child) + " " + mode + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char buffer[256] = {};
    const std::string output = std::fgets(buffer, sizeof buffer, pipe) ? buffer : "";
    std::istringstream in(output);
    numbers.clear();
    for (double number = 0; in >> number;)
        numbers.push_back(number);
    return pclose(pipe) == 0 && !numbers.empty();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Collected {
    bool failed = false;
    // [figure][number] -> one value per round
    std::vector<std::vector<std::vector<double>>> values;

    double median(size_t figure, size_t number = 0) const
    {
        return Median(values[figure][number]);
    }
};

const Collected& AllFigures()
{
    static const Collected collected = [] {
        constexpr size_t count = std::size(Figures);
        Collected result;
        result.values.resize(count);
        for (size_t figure = 0; figure < count; ++figure)
            result.values[figure].resize(Figures[figure].counters.size());
        result.failed = !MeasureInTurns(Rounds, count, [&](size_t figure) {
            std::vector<double> numbers;
            if (!RunChild(Figures[figure].child, Figures[figure].mode, numbers)
                || numbers.size() != Figures[figure].counters.size())
                return false;
            for (size_t number = 0; number < numbers.size(); ++number)
                result.values[figure][number].push_back(numbers[number]);
            return true;
        });
        return result;
    }();
    return collected;
}

void Row(benchmark::State& state, size_t figure)
{
    const Collected& collected = AllFigures();
    if (!HaveFigures(state, collected.failed, "a preview child failed"))
        return;
    for (auto _ : state)
        state.SetIterationTime(collected.median(figure) / 1000.0);
    const auto& names = Figures[figure].counters;
    for (size_t number = 0; number < names.size(); ++number)
        state.counters[names[number]] = collected.median(figure, number);
}

void Ratios(benchmark::State& state)
{
    const Collected& collected = AllFigures();
    if (!HaveFigures(state, collected.failed, "a preview child failed"))
        return;
    for (auto _ : state) { }
    state.counters["after_rest_vs_first_bare"] = collected.median(AfterRest) / collected.median(FirstBareView);
    state.counters["no_sign_vs_first_bare"] = collected.median(NoSign) / collected.median(FirstBareView);
    state.counters["later_vs_later_bare"] = collected.median(LaterPreview) / collected.median(LaterBareView);
}

void MemoryAfterFiftyPreviews(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<double> numbers;
        if (!RunChild(PREVIEW_CHILD, "cycles", numbers) || numbers.size() != 2) {
            state.SkipWithError("the preview child failed");
            return;
        }
        state.counters["rss_after_first_KiB"] = numbers[0];
        state.counters["rss_after_50_KiB"] = numbers[1];
        state.counters["growth_ratio"] = numbers[1] / numbers[0];
    }
}

} // namespace

BENCHMARK_CAPTURE(Row, first_bare_view, FirstBareView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Row, first_preview_after_rest, AfterRest)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Row, first_preview_no_sign, NoSign)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Row, later_bare_view, LaterBareView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Row, later_preview, LaterPreview)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Row, prefetch_stall, Stall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Row, module_load_at_click, ModuleLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Ratios)->Iterations(1);
BENCHMARK(MemoryAfterFiftyPreviews)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
