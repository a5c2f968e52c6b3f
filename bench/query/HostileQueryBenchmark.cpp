// corvella-code --query against a hostile presence service: the peak memory of the whole
// run when the answer's body never ends (beside a plain offline answer), and the time to
// the result and to the program's end when the headers never end, with --timeout 3. The
// service is the tests' loopback server on a thread of its own; only the child program is
// measured. Needs no display.
#include "tests/support/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int HeaderFloodTimeout = 3;

const QByteArray Gif = QByteArrayLiteral("GIF89a\x01\x00\x01\x00\x00\x00\x00;");
LoopbackHttpServer* Service = nullptr;

struct QueryRun {
    bool ran = false;
    int exitCode = -1;
    std::string out;
    double secondsToResult = 0;
    double secondsToExit = 0;
    long peakRssKiB = 0;
};

QueryRun RunQuery(const std::string& base, int timeoutSeconds)
{
    QueryRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // The reason for no answer is known and would only clutter the report.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string timeout = std::to_string(timeoutSeconds);
    const char* arguments[] = {CORVELLA_CODE_PROGRAM, "--query", "--timeout", timeout.c_str(), "--base",
                               base.c_str(),          "u",       nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, CORVELLA_CODE_PROGRAM, &actions, nullptr, const_cast<char* const*>(arguments),
                                    environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return run;
    }
    char buffer[256];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        if (run.out.empty())
            run.secondsToResult = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.out.append(buffer, std::size_t(got));
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.secondsToExit = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.ran = WIFEXITED(status);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakRssKiB = usage.ru_maxrss;
    return run;
}

std::string Base(const QString& path)
{
    return Service->url(path).toStdString();
}

void PeakMemory(benchmark::State& state, const QString& basePath, int expectedExit)
{
    long peakRssKiB = 0;
    for (auto _ : state) {
        const QueryRun run = RunQuery(Base(basePath), 10);
        if (!run.ran || run.exitCode != expectedExit) {
            state.SkipWithError("the query did not end with the expected exit code");
            return;
        }
        state.SetIterationTime(run.secondsToExit);
        peakRssKiB = std::max(peakRssKiB, run.peakRssKiB);
    }
    state.counters["peak_rss_KiB"] = double(peakRssKiB);
}

void PlainOfflineAnswer(benchmark::State& state)
{
    PeakMemory(state, QStringLiteral("/plain"), 1);
}

void EndlessBodyAtTheStatusAddress(benchmark::State& state)
{
    PeakMemory(state, QStringLiteral("/endless"), 3);
}

void EndlessBodyOnTheWayToTheBadge(benchmark::State& state)
{
    PeakMemory(state, QStringLiteral("/endless-redirect"), 1);
}

void HeaderFloodWithTimeout3(benchmark::State& state)
{
    double slowestResult = 0;
    double slowestExit = 0;
    long peakRssKiB = 0;
    for (auto _ : state) {
        const QueryRun run = RunQuery(Base(QStringLiteral("/flood")), HeaderFloodTimeout);
        if (!run.ran || run.exitCode != 3 || run.out.empty()) {
            state.SkipWithError("the query did not end with a result and exit code 3");
            return;
        }
        state.SetIterationTime(run.secondsToExit);
        slowestResult = std::max(slowestResult, run.secondsToResult);
        slowestExit = std::max(slowestExit, run.secondsToExit);
        peakRssKiB = std::max(peakRssKiB, run.peakRssKiB);
    }
    state.counters["slowest_result_s"] = slowestResult;
    state.counters["slowest_exit_s"] = slowestExit;
    state.counters["peak_rss_KiB"] = double(peakRssKiB);
}

} // namespace

BENCHMARK(PlainOfflineAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(EndlessBodyAtTheStatusAddress)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(EndlessBodyOnTheWayToTheBadge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(HeaderFloodWithTimeout3)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

int main(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv);
    LoopbackHttpServer service;
    service.setRoute("/plain/online.ww", ScriptedResponse::redirect(302, "/badge/77-18.gif"));
    service.setRoute("/badge/77-18.gif", ScriptedResponse::ok("image/gif", Gif));
    service.setRoute("/endless/online.ww", ScriptedResponse::ok("image/gif", Gif).withEndlessBody());
    service.setRoute("/endless-redirect/online.ww",
                     ScriptedResponse::redirect(302, "/endless/77-18.gif").withEndlessBody());
    service.setRoute("/endless/77-18.gif", ScriptedResponse::ok("image/gif", Gif).withEndlessBody());
    service.setRoute("/flood/online.ww", ScriptedResponse::endlessHeaders());
    Service = &service;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
