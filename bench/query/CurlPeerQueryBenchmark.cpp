// 1000 names, corvella-code --query --jobs N beside curl -Z --parallel-max N -L over the
// same status addresses, against a loopback service that answers at once and keeps its
// connections open: each status address redirects to a badge of about 1 KB, as the real
// service does. The two run in turn, nine pairs; the figures are the medians of the
// pairs' ratios (wall and CPU time, corvella-code over curl) and of the connections each
// opened. curl is the floor: it reuses its connections. Needs no display, and curl.
#include "bench/query/CorvellaCodeRun.h"
#include "tests/support/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int Pairs = 9;

LoopbackHttpServer* Service = nullptr;

QByteArray Badge()
{
    QByteArray badge = QByteArrayLiteral("GIF89a\x01\x00\x01\x00\x00\x00\x00");
    badge.append(1024 - badge.size() - 1, '\0');
    return badge.append(';');
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The connections the service accepts while run() runs.
template <typename Run> double ConnectionsDuring(const Run& run)
{
    const int before = Service->connectionsAccepted();
    run();
    return double(Service->connectionsAccepted() - before);
}

void BesideCurlParallel(benchmark::State& state)
{
    const long names = long(state.range(0));
    const std::string jobs = std::to_string(state.range(1));
    const std::string base = Service->url(QStringLiteral("/quick")).toStdString();
    std::string list;
    std::string config;
    for (long i = 0; i < names; ++i) {
        const std::string name = "seat" + std::to_string(i);
        list += name + '\n';
        config += "url = \"" + base + "/online.ww?v=2&uid=" + name + "&s=1\"\noutput = \"/dev/null\"\n";
    }
    char file[] = "/tmp/bench_query_curl_peer.XXXXXX";
    const int descriptor = mkstemp(file);
    const bool written = descriptor >= 0 && write(descriptor, config.data(), config.size()) == ssize_t(config.size());
    if (descriptor >= 0)
        close(descriptor);
    if (!written) {
        state.SkipWithError("the curl configuration could not be written");
        return;
    }
    std::vector<double> wallRatios;
    std::vector<double> cpuRatios;
    std::vector<double> corvellaWall;
    std::vector<double> curlWall;
    std::vector<double> corvellaConnections;
    std::vector<double> curlConnections;
    for (auto _ : state) {
        for (int pair = 0; pair < Pairs; ++pair) {
            CorvellaCodeRun corvella;
            corvellaConnections.push_back(ConnectionsDuring([&] {
                corvella = RunCorvellaCode({"--query", "--jobs", jobs, "--base", base, "--names", "-"}, list);
            }));
            ChildRun curl;
            curlConnections.push_back(ConnectionsDuring([&] {
                curl = RunChild({"curl", "-Z", "--parallel-max", jobs, "-s", "-L", "-K", file}, "",
                                [](std::string_view) {});
            }));
            // The service's notices of each request, which nothing here reads.
            QCoreApplication::processEvents();
            if (!corvella.ran || corvella.exitCode != 0
                || std::count(corvella.out.begin(), corvella.out.end(), '\n') != names || !curl.ran
                || curl.exitCode != 0) {
                state.SkipWithError(("a run did not end well; exit codes " + std::to_string(corvella.exitCode) + " and "
                                     + std::to_string(curl.exitCode))
                                        .c_str());
                unlink(file);
                return;
            }
            wallRatios.push_back(corvella.secondsToExit / curl.secondsToExit);
            cpuRatios.push_back(corvella.cpuSeconds / curl.cpuSeconds);
            corvellaWall.push_back(corvella.secondsToExit);
            curlWall.push_back(curl.secondsToExit);
        }
        state.SetIterationTime(Median(corvellaWall));
    }
    unlink(file);
    state.counters["curl_s"] = Median(curlWall);
    state.counters["wall_vs_curl"] = Median(wallRatios);
    state.counters["cpu_vs_curl"] = Median(cpuRatios);
    state.counters["connections"] = Median(corvellaConnections);
    state.counters["curl_connections"] = Median(curlConnections);
}

} // namespace

BENCHMARK(BesideCurlParallel)
    ->ArgNames({"names", "jobs"})
    ->Args({1000, 32})
    ->Args({1000, 4})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv);
    LoopbackHttpServer service;
    service.setRoute("/quick/online.ww", ScriptedResponse::redirect(302, "/quick/badge/77-19.gif"));
    service.setRoute("/quick/badge/77-19.gif", ScriptedResponse::ok("image/gif", Badge()));
    Service = &service;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
