// Time from process start to the first painted frame, and the memory once idle, for the
// main window beside a bare window of the same size. Needs a display (xvfb-run).
#include "ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct ChildRun {
    double secondsToFirstPaint = 0;
    double rssKiB = 0;
    double pssKiB = 0;
};

bool RunChild(const char* program, ChildRun& run)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    char* argv[] = {const_cast<char*>(program), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return false;
    }
    char buffer[16] = {};
    const bool painted = read(pipeFds[0], buffer, sizeof buffer - 1) > 0 && std::strncmp(buffer, "painted", 7) == 0;
    run.secondsToFirstPaint = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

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

void StartToFirstPaint(benchmark::State& state, const char* program)
{
    double rss = 0, pss = 0;
    for (auto _ : state) {
        ChildRun run;
        if (!RunChild(program, run)) {
            state.SkipWithError("the window did not start or paint");
            return;
        }
        state.SetIterationTime(run.secondsToFirstPaint);
        rss += run.rssKiB;
        pss += run.pssKiB;
    }
    state.counters["idle_rss_KiB"] = benchmark::Counter(rss, benchmark::Counter::kAvgIterations);
    state.counters["idle_pss_KiB"] = benchmark::Counter(pss, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK_CAPTURE(StartToFirstPaint, bare_window, BARE_WINDOW_CHILD)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK_CAPTURE(StartToFirstPaint, main_window, MAIN_WINDOW_CHILD)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

BENCHMARK_MAIN();
