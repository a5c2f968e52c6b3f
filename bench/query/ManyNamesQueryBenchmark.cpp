// corvella-code --query with many names from standard input: names per second and the
// peak memory of the whole run at --jobs 1, 4 and 16, against a presence service that
// answers each status address after a fixed delay (then redirects to the online badge), so
// the gain from asking side by side shows. The same over every name timing out (a service
// that never answers) and over headers without end, where memory must stay as flat. The
// service is the tests' loopback server on a thread of its own; only the child program is
// measured. Needs no display.
#include "bench/ProcessMemory.h"
#include "tests/support/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr std::chrono::milliseconds AnswerDelay(10);

const QByteArray Gif = QByteArrayLiteral("GIF89a\x01\x00\x01\x00\x00\x00\x00;");
LoopbackHttpServer* Service = nullptr;

struct QueryRun {
    bool ran = false;
    int exitCode = -1;
    long lines = 0;
    double seconds = 0;
    long peakRssKiB = 0;
};

std::string Names(long count)
{
    std::string names;
    for (long i = 0; i < count; ++i)
        names += "seat" + std::to_string(i) + '\n';
    return names;
}

// The names go in through one pipe and the results come out through another; writing them
// all first cannot block for good, as the child reads every name before it prints.
QueryRun RunQueries(const std::string& base, long names, int jobs, int timeoutSeconds)
{
    QueryRun run;
    int input[2];
    int output[2];
    if (pipe(input) != 0)
        return run;
    if (pipe(output) != 0) {
        close(input[0]);
        close(input[1]);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    // The reasons for no answer are known and would only clutter the report.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string jobsValue = std::to_string(jobs);
    const std::string timeoutValue = std::to_string(timeoutSeconds);
    const char* arguments[] = {CORVELLA_CODE_PROGRAM,
                               "--query",
                               "--jobs",
                               jobsValue.c_str(),
                               "--timeout",
                               timeoutValue.c_str(),
                               "--base",
                               base.c_str(),
                               "--names",
                               "-",
                               nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, CORVELLA_CODE_PROGRAM, &actions, nullptr, const_cast<char* const*>(arguments),
                                    environ);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    if (spawned != 0) {
        close(input[1]);
        close(output[0]);
        return run;
    }
    const std::string list = Names(names);
    bool written = true;
    for (std::size_t sent = 0; written && sent < list.size();) {
        const ssize_t wrote = write(input[1], list.data() + sent, list.size() - sent);
        written = wrote > 0;
        sent += std::size_t(std::max<ssize_t>(wrote, 0));
    }
    close(input[1]);
    // The child's own high-water mark, read while it runs: its ru_maxrss would also count
    // this process's memory, which the child shared until it started the program.
    const std::string childStatus = "/proc/" + std::to_string(pid) + "/status";
    char buffer[4096];
    for (pollfd results{output[0], POLLIN, 0};;) {
        run.peakRssKiB = std::max(run.peakRssKiB, ProcKiB(childStatus, "VmHWM:"));
        if (poll(&results, 1, 20) == 0)
            continue;
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        run.lines += std::count(buffer, buffer + got, '\n');
    }
    close(output[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !written)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.ran = WIFEXITED(status);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

void Measure(benchmark::State& state, const QString& basePath, int timeoutSeconds, int expectedExit)
{
    const long names = long(state.range(0));
    const int jobs = int(state.range(1));
    long peakRssKiB = 0;
    double seconds = 0;
    for (auto _ : state) {
        const QueryRun run = RunQueries(Service->url(basePath).toStdString(), names, jobs, timeoutSeconds);
        if (!run.ran || run.exitCode != expectedExit || run.lines != names) {
            state.SkipWithError("the run did not print a result for every name with the expected exit code");
            return;
        }
        state.SetIterationTime(run.seconds);
        seconds += run.seconds;
        // The service's notices of each request, which nothing here reads.
        QCoreApplication::processEvents();
        peakRssKiB = std::max(peakRssKiB, run.peakRssKiB);
    }
    state.counters["names_per_s"] = double(names) * double(state.iterations()) / seconds;
    state.counters["peak_rss_KiB"] = double(peakRssKiB);
}

void AnswersAfterAFixedDelay(benchmark::State& state)
{
    Measure(state, QStringLiteral("/delayed"), 10, 0);
}

void NoAnswerUntilTheTimeout(benchmark::State& state)
{
    Measure(state, QStringLiteral("/silent"), 1, 3);
}

void HeadersWithoutEnd(benchmark::State& state)
{
    Measure(state, QStringLiteral("/flood"), 1, 3);
}

} // namespace

BENCHMARK(AnswersAfterAFixedDelay)
    ->ArgNames({"names", "jobs"})
    ->ArgsProduct({{1000, 10000}, {1, 4, 16}})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(NoAnswerUntilTheTimeout)
    ->ArgNames({"names", "jobs"})
    ->Args({32, 16})
    ->Args({320, 16})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(HeadersWithoutEnd)
    ->ArgNames({"names", "jobs"})
    ->Args({10000, 16})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

int main(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv);
    LoopbackHttpServer service;
    service.setRoute("/delayed/online.ww", ScriptedResponse::redirect(302, "/badge/77-19.gif").withDelay(AnswerDelay));
    service.setRoute("/badge/77-19.gif", ScriptedResponse::ok("image/gif", Gif));
    service.setRoute("/silent/online.ww", ScriptedResponse::hang());
    service.setRoute("/flood/online.ww", ScriptedResponse::endlessHeaders());
    Service = &service;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
