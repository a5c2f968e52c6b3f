// corvella-code --query against a hostile presence service: the peak memory of the whole
// run when the answer's body never ends (beside a plain offline answer), the time to the
// result and to the program's end when the headers never end, with --timeout 3, and eight
// such names at --jobs 8 beside eight plain answers, with --timeout 8. The
// service is the tests' loopback server on a thread of its own; only the child program is
// measured. Needs no display.
#include "bench/query/CorvellaCodeRun.h"
#include "tests/support/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Runs the query program as a child process against scripted answers and turns each run's exit
// code, peak memory and times into benchmark figures. main gives the service a route below each
// base path and publishes it through the global pointer before the benchmarks run, as Base needs
// it. A benchmark checks how the child ended before it counts the run; a wrong ending skips the
// benchmark with an error and leaves its counters unset. The reported time is the child's own, so
// the registrations need UseManualTime.
constexpr int HeaderFloodTimeout = 3;
constexpr int EightNamesTimeout = 8;

// The literal holds zero bytes. QByteArrayLiteral takes the length from the array, 14 bytes here,
// where building from a plain char pointer would stop at the first zero.
const QByteArray Gif = QByteArrayLiteral("GIF89a\x01\x00\x01\x00\x00\x00\x00;");
LoopbackHttpServer* Service = nullptr;

CorvellaCodeRun RunQuery(const std::string& base, int timeoutSeconds)
{
    return RunCorvellaCode({"--query", "--timeout", std::to_string(timeoutSeconds), "--base", base, "u"}, {});
}

std::string Base(const QString& path)
{
    return Service->url(path).toStdString();
}

// The counter is the highest peak of the iterations, not their mean, so a single run that grew is
// enough to show.
void PeakMemory(benchmark::State& state, const QString& basePath, int expectedExit)
{
    long peakRssKiB = 0;
    for (auto _ : state) {
        const CorvellaCodeRun run = RunQuery(Base(basePath), 10);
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
    // One offline name is expected to end with 1, while the eight plain names at --jobs 8 are
    // expected to end with 0.
    PeakMemory(state, QStringLiteral("/plain"), 1);
}

void EndlessBodyAtTheStatusAddress(benchmark::State& state)
{
    PeakMemory(state, QStringLiteral("/endless"), 3);
}

void EndlessBodyOnTheWayToTheBadge(benchmark::State& state)
{
    // The redirect and the badge it leads to both have endless bodies, yet the expected code is
    // that of the plain offline answer: the child must reach its result without either body
    // ending.
    PeakMemory(state, QStringLiteral("/endless-redirect"), 1);
}

void HeaderFloodWithTimeout3(benchmark::State& state)
{
    double slowestResult = 0;
    double slowestExit = 0;
    long peakRssKiB = 0;
    for (auto _ : state) {
        const CorvellaCodeRun run = RunQuery(Base(QStringLiteral("/flood")), HeaderFloodTimeout);
        if (!run.ran || run.exitCode != 3 || run.out.empty()) {
            state.SkipWithError("the query did not end with a result and exit code 3");
            return;
        }
        state.SetIterationTime(run.secondsToExit);
        // Result and exit are tracked apart, so a child that prints in time but lingers shows as a
        // gap between the two counters. The two maxima may come from different iterations.
        slowestResult = std::max(slowestResult, run.secondsToOutput);
        slowestExit = std::max(slowestExit, run.secondsToExit);
        peakRssKiB = std::max(peakRssKiB, run.peakRssKiB);
    }
    state.counters["slowest_result_s"] = slowestResult;
    state.counters["slowest_exit_s"] = slowestExit;
    state.counters["peak_rss_KiB"] = double(peakRssKiB);
}

// In pairs, in turn first, as the machine is shared.
void EightFloodedNamesAtJobs8(benchmark::State& state)
{
    const std::vector<std::string> names = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8"};
    const auto run = [&](const QString& path) {
        std::vector<std::string> arguments{"--query", "--jobs",  "8", "--timeout", std::to_string(EightNamesTimeout),
                                           "--base",  Base(path)};
        arguments.insert(arguments.end(), names.begin(), names.end());
        return RunCorvellaCode(arguments, {});
    };
    long floodPeakKiB = 0;
    long plainPeakKiB = 0;
    double slowestExit = 0;
    for (auto _ : state) {
        const CorvellaCodeRun plain = run(QStringLiteral("/plain"));
        const CorvellaCodeRun flood = run(QStringLiteral("/flood302"));
        if (!plain.ran || plain.exitCode != 0 || !flood.ran || flood.exitCode != 3
            || std::count(flood.out.begin(), flood.out.end(), '\n') != 8) {
            state.SkipWithError("the runs did not end with a result for each name and the expected exit codes");
            return;
        }
        // Only the flooded run is timed; the plain one before it supplies just the memory to
        // compare with.
        state.SetIterationTime(flood.secondsToExit);
        floodPeakKiB = std::max(floodPeakKiB, flood.peakRssKiB);
        plainPeakKiB = std::max(plainPeakKiB, plain.peakRssKiB);
        slowestExit = std::max(slowestExit, flood.secondsToExit);
    }
    state.counters["flood_peak_rss_KiB"] = double(floodPeakKiB);
    state.counters["plain_peak_rss_KiB"] = double(plainPeakKiB);
    // A flood peak of 60000 KiB beside a plain one of 40000 gives 1.5; a plain peak of 0 gives 0
    // instead of a division by zero.
    state.counters["flood_vs_plain_peak"] = plainPeakKiB > 0 ? double(floodPeakKiB) / double(plainPeakKiB) : 0.0;
    state.counters["slowest_exit_s"] = slowestExit;
    // Stands beside slowest_exit_s for comparison: eight names at eight jobs can wait together for
    // about 8 s, where one after another they could take 64 s.
    state.counters["timeout_s"] = EightNamesTimeout;
}

} // namespace

BENCHMARK(PlainOfflineAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(EndlessBodyAtTheStatusAddress)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(EndlessBodyOnTheWayToTheBadge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(HeaderFloodWithTimeout3)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(EightFloodedNamesAtJobs8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
    // The redirect names a badge, but its headers do not end, so the runs on this route are
    // expected to exit with 3 and not with a status.
    service.setRoute("/flood302/online.ww", ScriptedResponse::redirect(302, "/badge/77-18.gif").withEndlessHeaders());
    Service = &service;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
