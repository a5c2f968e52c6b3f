// corvella-code --watch over a --names list of 64 MiB, the most a list may hold: its
// resident memory as a ratio of the list's size. Many short names: once the first round is
// under way. Few long names: after the first round, after a SIGHUP has swapped in another
// list as large, and the high-water mark over both, which shows whether two lists were
// ever held beyond the swap. The service is the tests' loopback server on a thread of its
// own; only the child program is measured. Needs no display.
#include "bench/ChildRun.h"
#include "bench/ProcessMemory.h"
#include "bench/watch/StatusRequests.h"
#include "tests/support/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

constexpr std::size_t ListBytes = std::size_t(64) << 20;

LoopbackHttpServer* Service = nullptr;
long StatusRequests = 0;

// Lines of prefix, a running number and padding to lineBytes, up to ListBytes in all.
void WriteList(const std::string& path, const std::string& prefix, std::size_t lineBytes)
{
    std::string list;
    list.reserve(ListBytes);
    for (long i = 0;; ++i) {
        std::string line = prefix + std::to_string(i);
        line.resize(lineBytes - 1, 'x');
        line += '\n';
        if (list.size() + line.size() > ListBytes)
            break;
        list += line;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << list;
}

// Runs the event loop, dropping what the child prints, until enough is true or seconds pass.
template <typename Enough> bool RunUntil(const StartedChild& child, double seconds, Enough enough)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    char buffer[1 << 16];
    while (!enough()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        while (read(child.output, buffer, sizeof buffer) > 0) { }
    }
    return true;
}

// A watch of list at --jobs 32, its output read without waiting.
bool StartWatch(const std::string& list, const std::string& interval, StartedChild& child)
{
    if (!StartChild({CORVELLA_CODE_PROGRAM, "--watch", "--interval", interval, "--jobs", "32", "--base",
                     Service->url().toStdString(), "--names", list},
                    "/dev/null", false, child))
        return false;
    fcntl(child.output, F_SETFL, O_NONBLOCK);
    return true;
}

double Ratio(long kib)
{
    return double(kib) * 1024 / double(ListBytes);
}

void ManyShortNames(benchmark::State& state)
{
    const QTemporaryDir folder;
    const std::string list = folder.filePath("seats").toStdString();
    WriteList(list, "seat", 12);
    for (auto _ : state) {
        StatusRequests = 0;
        StartedChild child;
        if (!StartWatch(list, "86400", child)) {
            state.SkipWithError("corvella-code did not start");
            return;
        }
        const bool asked = RunUntil(child, 60, [] { return StatusRequests >= 50; });
        const std::string status = "/proc/" + std::to_string(child.pid) + "/status";
        const long rss = ProcKiB(status, "VmRSS:");
        const long peak = ProcKiB(status, "VmHWM:");
        StopChild(child);
        if (!asked) {
            state.SkipWithError("the watch asked for no names");
            return;
        }
        state.counters["seats"] = double(ListBytes / 12);
        state.counters["rss_per_list_size"] = Ratio(rss);
        state.counters["peak_per_list_size"] = Ratio(peak);
    }
}

void RereadLongNames(benchmark::State& state)
{
    constexpr std::size_t LineBytes = 10000;
    constexpr long Seats = long(ListBytes / LineBytes);
    const QTemporaryDir folder;
    const std::string list = folder.filePath("seats").toStdString();
    for (auto _ : state) {
        WriteList(list, "old", LineBytes);
        StatusRequests = 0;
        StartedChild child;
        if (!StartWatch(list, "5", child)) {
            state.SkipWithError("corvella-code did not start");
            return;
        }
        const std::string status = "/proc/" + std::to_string(child.pid) + "/status";
        const bool firstRound = RunUntil(child, 60, [] { return StatusRequests >= Seats; });
        const long rssFirstRound = ProcKiB(status, "VmRSS:");
        WriteList(list, "new", LineBytes);
        kill(child.pid, SIGHUP);
        // The new list is read when the next round starts: then its names are asked.
        const bool swapped = RunUntil(child, 60, [] { return StatusRequests >= Seats + Seats / 2; });
        const long rssAfterSwap = ProcKiB(status, "VmRSS:");
        const long peak = ProcKiB(status, "VmHWM:");
        StopChild(child);
        if (!firstRound || !swapped) {
            state.SkipWithError("the watch did not finish its rounds");
            return;
        }
        state.counters["seats"] = double(Seats);
        state.counters["rss_first_round_per_list_size"] = Ratio(rssFirstRound);
        state.counters["rss_after_swap_per_list_size"] = Ratio(rssAfterSwap);
        state.counters["peak_per_list_size"] = Ratio(peak);
    }
}

} // namespace

BENCHMARK(ManyShortNames)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(RereadLongNames)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv);
    LoopbackHttpServer service;
    Service = &service;
    service.setRoute("/online.ww", ScriptedResponse::redirect(302, "/badge/77-19.gif"));
    service.setRoute("/badge/77-19.gif", ScriptedResponse::status(200));
    CountStatusRequests(service, StatusRequests);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
