// corvella-code --query with many names from standard input: names per second and the
// peak memory of the whole run at --jobs 1, 4 and 16, against a presence service that
// answers each status address after a fixed delay (then redirects to the online badge), so
// the gain from asking side by side shows. The same over every name timing out (a service
// that never answers) and over headers without end, where memory must stay as flat. And
// 1000 names against a service that answers after 50 ms, beside xargs -P N curl -L over the
// same status addresses at the same N: wall time and CPU per name of each. The
// service is the tests' loopback server on a thread of its own; only the child program is
// measured. Needs no display.
#include "bench/query/CorvellaCodeRun.h"
#include "tests/support/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

constexpr std::chrono::milliseconds AnswerDelay(10);
constexpr std::chrono::milliseconds SlowAnswerDelay(50);

const QByteArray Gif = QByteArrayLiteral("GIF89a\x01\x00\x01\x00\x00\x00\x00;");
LoopbackHttpServer* Service = nullptr;

std::string Names(long count)
{
    std::string names;
    for (long i = 0; i < count; ++i)
        names += "seat" + std::to_string(i) + '\n';
    return names;
}

void Measure(benchmark::State& state, const QString& basePath, int timeoutSeconds, int expectedExit)
{
    const long names = long(state.range(0));
    const int jobs = int(state.range(1));
    long peakRssKiB = 0;
    double seconds = 0;
    for (auto _ : state) {
        const CorvellaCodeRun run = RunCorvellaCode({"--query", "--jobs", std::to_string(jobs), "--timeout",
                                                     std::to_string(timeoutSeconds), "--base",
                                                     Service->url(basePath).toStdString(), "--names", "-"},
                                                    Names(names));
        if (!run.ran || run.exitCode != expectedExit || std::count(run.out.begin(), run.out.end(), '\n') != names) {
            state.SkipWithError("the run did not print a result for every name with the expected exit code");
            return;
        }
        state.SetIterationTime(run.secondsToExit);
        seconds += run.secondsToExit;
        // The service's notices of each request, which nothing here reads.
        QCoreApplication::processEvents();
        peakRssKiB = std::max(peakRssKiB, run.peakRssKiB);
    }
    state.counters["names_per_s"] = double(names) * double(state.iterations()) / seconds;
    state.counters["peak_rss_KiB"] = double(peakRssKiB);
}

// Wall and CPU seconds of a shell script, its children counted; seconds < 0 when it failed.
std::pair<double, double> RunScript(const std::string& script, const std::string& argument)
{
    const auto start = std::chrono::steady_clock::now();
    const char* argv[] = {"/bin/sh", "-c", script.c_str(), "sh", argument.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return {-1, 0};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {-1, 0};
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {wall,
            double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6};
}

// In pairs, corvella-code first, on the same names; the time is corvella-code's.
void BesideXargsCurl(benchmark::State& state)
{
    const long names = long(state.range(0));
    const int jobs = int(state.range(1));
    const std::string base = Service->url(QStringLiteral("/slow")).toStdString();
    const std::string list = Names(names);
    std::string addresses;
    for (long i = 0; i < names; ++i)
        addresses += base + "/online.ww?v=2&uid=seat" + std::to_string(i) + "&s=1\n";
    char file[] = "/tmp/bench_query_names.XXXXXX";
    const int descriptor = mkstemp(file);
    if (descriptor < 0 || write(descriptor, addresses.data(), addresses.size()) != ssize_t(addresses.size())) {
        state.SkipWithError("the address list could not be written");
        return;
    }
    close(descriptor);
    const std::string xargs = "exec xargs -P " + std::to_string(jobs)
        + " -n 1 curl -s -o /dev/null -L --max-time 10 < \"$1\"";
    double corvellaSeconds = 0;
    double curlSeconds = 0;
    double corvellaCpu = 0;
    double curlCpu = 0;
    for (auto _ : state) {
        const CorvellaCodeRun run = RunCorvellaCode(
            {"--query", "--jobs", std::to_string(jobs), "--base", base, "--names", "-"}, list);
        QCoreApplication::processEvents();
        const auto [curlWall, curlCpuSeconds] = RunScript(xargs, file);
        QCoreApplication::processEvents();
        if (!run.ran || run.exitCode != 0 || std::count(run.out.begin(), run.out.end(), '\n') != names
            || curlWall < 0) {
            state.SkipWithError("a run did not end well");
            break;
        }
        state.SetIterationTime(run.secondsToExit);
        corvellaSeconds += run.secondsToExit;
        curlSeconds += curlWall;
        corvellaCpu += run.cpuSeconds;
        curlCpu += curlCpuSeconds;
    }
    unlink(file);
    const double runs = double(state.iterations()) * double(names);
    state.counters["xargs_curl_s"] = curlSeconds / double(state.iterations());
    state.counters["vs_xargs_curl"] = curlSeconds > 0 ? corvellaSeconds / curlSeconds : 0.0;
    state.counters["cpu_us_per_name"] = corvellaCpu / runs * 1e6;
    state.counters["curl_cpu_us_per_name"] = curlCpu / runs * 1e6;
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
BENCHMARK(BesideXargsCurl)
    ->ArgNames({"names", "jobs"})
    ->ArgsProduct({{1000}, {1, 4, 16, 32}})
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
    service.setRoute("/slow/online.ww", ScriptedResponse::redirect(302, "/badge/77-19.gif").withDelay(SlowAnswerDelay));
    service.setRoute("/silent/online.ww", ScriptedResponse::hang());
    service.setRoute("/flood/online.ww", ScriptedResponse::endlessHeaders());
    Service = &service;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
