// From a Preview click to the page loaded in the preview browser, first and later, beside a
// bare web view loading the same file; and the memory after 50 previews against after the
// first. Each run is a fresh process (PreviewChild, BareViewChild). Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

bool RunChild(const char* child, const std::string& mode, std::string& output)
{
    const std::string command = std::string(child) + " " + mode + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char buffer[128] = {};
    output = std::fgets(buffer, sizeof buffer, pipe) ? buffer : "";
    return pclose(pipe) == 0 && !output.empty();
}

void PageLoaded(benchmark::State& state, const char* child, const char* mode)
{
    for (auto _ : state) {
        std::string output;
        if (!RunChild(child, mode, output)) {
            state.SkipWithError("the preview child failed");
            return;
        }
        state.SetIterationTime(std::stod(output) / 1000.0);
    }
}

void MemoryAfterFiftyPreviews(benchmark::State& state)
{
    for (auto _ : state) {
        std::string output;
        long afterFirst = 0, afterFifty = 0;
        if (!RunChild(PREVIEW_CHILD, "cycles", output) || std::sscanf(output.c_str(), "%ld %ld", &afterFirst, &afterFifty) != 2) {
            state.SkipWithError("the preview child failed");
            return;
        }
        state.counters["rss_after_first_KiB"] = double(afterFirst);
        state.counters["rss_after_50_KiB"] = double(afterFifty);
        state.counters["growth_ratio"] = double(afterFifty) / double(afterFirst);
    }
}

} // namespace

BENCHMARK_CAPTURE(PageLoaded, first_bare_view, BARE_VIEW_CHILD, "first")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(PageLoaded, first_preview, PREVIEW_CHILD, "first-preview")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(PageLoaded, first_preview_engine_load, PREVIEW_CHILD, "engine-load")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(PageLoaded, later_bare_view, BARE_VIEW_CHILD, "later")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(PageLoaded, later_preview, PREVIEW_CHILD, "later-preview")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(MemoryAfterFiftyPreviews)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
