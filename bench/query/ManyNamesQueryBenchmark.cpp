// corvella-code --query with many names from standard input: names per second and the
// peak memory of the whole run at --jobs 1, 4 and 16, against a presence service that
// answers each status address after a fixed delay (then redirects to the online badge), so
// the gain from asking side by side shows. The same over every name timing out (a service
// that never answers) and over headers without end, where memory must stay as flat. The
// service is the tests' loopback server on a thread of its own; only the child program is
// measured. Needs no display.
#include "bench/query/CorvellaCodeRun.h"
#include "tests/support/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

constexpr std::chrono::milliseconds AnswerDelay(10);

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
