// Time from process start to the first painted frame, and the memory once idle, for the
// main window beside its floor: a window with the same controls made the plainest way (no
// skin, pictures or status bar), which the ratios are taken against. Beside them a bare
// window of the same size, and that bare window showing one Chinese caption (what drawing
// such text at all costs). They take turns, each going first in its round in rotation, so a
// change in the machine's load falls on all alike; the figures are medians. Needs a display
// (xvfb-run).
#include "bench/ChildRun.h"
#include "bench/ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// What one start of a child shows.
struct StartupRun {
    double msToFirstPaint = 0;
    double rssKiB = 0;
    double pssKiB = 0;
};

struct Child {
    const char* program;
    const char* argument;
};

bool MeasureStartup(const Child& child, StartupRun& run)
{
    std::vector<std::string> argv{child.program};
    if (child.argument)
        argv.emplace_back(child.argument);
    const auto start = std::chrono::steady_clock::now();
    StartedChild started;
    if (!StartChild(argv, "", false, started))
        return false;
    char buffer[16] = {};
    const bool painted = read(started.output, buffer, sizeof buffer - 1) > 0 && std::strncmp(buffer, "painted", 7) == 0;
    run.msToFirstPaint = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    // Idle memory: after the start-up work has settled.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::string proc = "/proc/" + std::to_string(started.pid);
    run.rssKiB = ProcKiB(proc + "/status", "VmRSS:");
    run.pssKiB = ProcKiB(proc + "/smaps_rollup", "Pss:");
    StopChild(started);
    return painted;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Figures {
    std::vector<double> ms, rss, pss;

    void add(const StartupRun& run)
    {
        ms.push_back(run.msToFirstPaint);
        rss.push_back(run.rssKiB);
        pss.push_back(run.pssKiB);
    }
};

constexpr int Rounds = 21;
const Child Children[] = {{MAIN_WINDOW_CHILD, nullptr},
                          {FLOOR_WINDOW_CHILD, nullptr},
                          {BARE_WINDOW_CHILD, nullptr},
                          {BARE_WINDOW_CHILD, "--caption"}};
constexpr size_t Main = 0, Floor = 1, Bare = 2, Captioned = 3;

struct Collected {
    bool failed = false;
    Figures figures[std::size(Children)];
};

const Collected& AllRounds()
{
    static const Collected collected = [] {
        constexpr size_t count = std::size(Children);
        Collected result;
        for (int round = 0; round < Rounds && !result.failed; ++round) {
            for (size_t turn = 0; turn < count; ++turn) {
                const size_t which = (size_t(round) + turn) % count;
                StartupRun run;
                if (!MeasureStartup(Children[which], run)) {
                    result.failed = true;
                    break;
                }
                result.figures[which].add(run);
            }
        }
        return result;
    }();
    return collected;
}

void Window(benchmark::State& state, size_t which)
{
    const Collected& collected = AllRounds();
    if (collected.failed) {
        state.SkipWithError("a window did not start or paint");
        return;
    }
    const Figures& figures = collected.figures[which];
    const Figures& floor = collected.figures[Floor];
    for (auto _ : state)
        state.SetIterationTime(Median(figures.ms) / 1000);
    state.counters["rss_KiB"] = Median(figures.rss);
    state.counters["pss_KiB"] = Median(figures.pss);
    state.counters["time_vs_floor"] = Median(figures.ms) / Median(floor.ms);
    state.counters["rss_vs_floor"] = Median(figures.rss) / Median(floor.rss);
    state.counters["pss_vs_floor"] = Median(figures.pss) / Median(floor.pss);
}

} // namespace

BENCHMARK_CAPTURE(Window, main, Main)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Window, floor, Floor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Window, bare, Bare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Window, captioned, Captioned)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
