// Time from process start to the first painted frame, and the memory once idle, for the
// main window beside a bare window of the same size, and beside that bare window showing one
// Chinese caption (what drawing such text at all costs). They take turns, each going first
// in its round in rotation, so a change in the machine's load falls on all alike; the
// figures are medians. Needs a display (xvfb-run).
#include "ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct ChildRun {
    double msToFirstPaint = 0;
    double rssKiB = 0;
    double pssKiB = 0;
};

struct Child {
    const char* program;
    const char* argument;
};

bool RunChild(const Child& child, ChildRun& run)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    char* argv[] = {const_cast<char*>(child.program), const_cast<char*>(child.argument), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, child.program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return false;
    }
    char buffer[16] = {};
    const bool painted = read(pipeFds[0], buffer, sizeof buffer - 1) > 0 && std::strncmp(buffer, "painted", 7) == 0;
    run.msToFirstPaint = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    // Idle memory: after the start-up work has settled.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::string proc = "/proc/" + std::to_string(pid);
    run.rssKiB = ProcKiB(proc + "/status", "VmRSS:");
    run.pssKiB = ProcKiB(proc + "/smaps_rollup", "Pss:");

    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    close(pipeFds[0]);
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

    void add(const ChildRun& run)
    {
        ms.push_back(run.msToFirstPaint);
        rss.push_back(run.rssKiB);
        pss.push_back(run.pssKiB);
    }
};

void MainWindowBesideBareWindow(benchmark::State& state)
{
    const Child children[] = {{MAIN_WINDOW_CHILD, nullptr}, {BARE_WINDOW_CHILD, nullptr}, {BARE_WINDOW_CHILD, "--caption"}};
    constexpr size_t Main = 0, Bare = 1, Captioned = 2;
    Figures figures[3];
    size_t firstTurn = 0;
    for (auto _ : state) {
        ChildRun runs[3];
        for (size_t turn = 0; turn < 3; ++turn) {
            const size_t which = (firstTurn + turn) % 3;
            if (!RunChild(children[which], runs[which])) {
                state.SkipWithError("a window did not start or paint");
                return;
            }
        }
        firstTurn = (firstTurn + 1) % 3;
        state.SetIterationTime(runs[Main].msToFirstPaint / 1000);
        for (size_t which = 0; which < 3; ++which)
            figures[which].add(runs[which]);
    }
    const char* const names[] = {"main", "bare", "captioned"};
    for (size_t which = 0; which < 3; ++which) {
        state.counters[std::string(names[which]) + "_ms"] = Median(figures[which].ms);
        state.counters[std::string(names[which]) + "_rss_KiB"] = Median(figures[which].rss);
        state.counters[std::string(names[which]) + "_pss_KiB"] = Median(figures[which].pss);
    }
    state.counters["time_ratio"] = Median(figures[Main].ms) / Median(figures[Bare].ms);
    state.counters["rss_ratio"] = Median(figures[Main].rss) / Median(figures[Bare].rss);
    state.counters["captioned_time_ratio"] = Median(figures[Captioned].ms) / Median(figures[Bare].ms);
    state.counters["captioned_rss_ratio"] = Median(figures[Captioned].rss) / Median(figures[Bare].rss);
}

} // namespace

BENCHMARK(MainWindowBesideBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

BENCHMARK_MAIN();
