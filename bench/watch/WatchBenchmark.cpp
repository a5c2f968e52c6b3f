// corvella-code --watch over many names against a loopback presence service: CPU per name
// per round beside --query's per name, resident memory after round 2 and after the last
// round, the wake-ups per request (voluntary context switches: each is a wait that
// slept), and how long a change at the service takes to be printed. The service is the
// tests' loopback server on a thread of its own; only the child program is measured.
// BENCH_WATCH_ROUNDS and BENCH_WATCH_INTERVAL change the 20 rounds of 5 s. Needs no display.
// WatchRounds/1 is the same watch drawn as a board (--board) on a pseudo-terminal of 40 lines
// that this process reads, beside WatchRounds/0: board_cpu_ratio is its CPU per name per round
// over the plain watch's.
#include "bench/ChildRun.h"
#include "bench/ProcessMemory.h"
#include "bench/query/CorvellaCodeRun.h"
#include "bench/watch/StatusRequests.h"
#include "tests/support/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr long NameCount = 10000;
// The one name whose state changes, in the middle of the list.
const QByteArray Changing = "seat5000";

LoopbackHttpServer* Service = nullptr;
long StatusRequests = 0;
// The plain watch's CPU per name per round, for the board's ratio.
double PlainCpuPerNameRound = 0;

// argv on a pseudo-terminal of 40 x 120 as its standard streams, read through child.output.
bool StartOnTerminal(const std::vector<std::string>& argv, StartedChild& child)
{
    const winsize size{40, 120, 0, 0};
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
    if (pid < 0)
        return false;
    if (pid == 0) {
        std::vector<char*> arguments;
        for (const std::string& argument : argv)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        execv(arguments[0], arguments.data());
        _exit(127);
    }
    child.pid = pid;
    child.output = terminal;
    return true;
}

int EnvironmentNumber(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : fallback;
}

std::string Names()
{
    std::string names;
    for (long i = 0; i < NameCount; ++i)
        names += "seat" + std::to_string(i) + '\n';
    return names;
}

// Every name online, through a redirect and a badge that both end with their headers, so
// connections are kept as a browser keeps them.
void ServeOnline()
{
    Service->setRoute("/online.ww", ScriptedResponse::redirect(302, "/badge/77-19.gif"));
    Service->setRoute("/online.ww?v=2&uid=" + Changing + "&s=1", ScriptedResponse::redirect(302, "/badge/77-19.gif"));
    Service->setRoute("/badge/77-19.gif", ScriptedResponse::status(200));
    Service->setRoute("/badge/77-18.gif", ScriptedResponse::status(200));
}

// User plus system seconds of a running process.
double CpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15)
            ticks += std::stod(field);
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
}

void QueryPerName(benchmark::State& state)
{
    double cpu = 0;
    for (auto _ : state) {
        const CorvellaCodeRun run = RunCorvellaCode(
            {"--query", "--jobs", "4", "--base", Service->url().toStdString(), "--names", "-"}, Names());
        if (!run.ran || run.exitCode != 0) {
            state.SkipWithError("--query did not answer every name");
            return;
        }
        state.SetIterationTime(run.secondsToExit);
        cpu += run.cpuSeconds;
        QCoreApplication::processEvents();
    }
    state.counters["cpu_us_per_name"] = cpu / double(state.iterations()) / double(NameCount) * 1e6;
}

void WatchRounds(benchmark::State& state)
{
    const bool board = state.range(0) == 1;
    const int rounds = EnvironmentNumber("BENCH_WATCH_ROUNDS", 20);
    const int interval = EnvironmentNumber("BENCH_WATCH_INTERVAL", 5);
    const QTemporaryDir folder;
    const std::string list = folder.filePath("seats").toStdString();
    std::ofstream(list) << Names();
    for (auto _ : state) {
        ServeOnline();
        const std::string interval_text = std::to_string(interval);
        const std::string base = Service->url().toStdString();
        const std::string errors = folder.filePath("stderr").toStdString();
        StatusRequests = 0;
        const auto start = std::chrono::steady_clock::now();
        StartedChild child;
        std::vector<std::string> argv{CORVELLA_CODE_PROGRAM, "--watch", "--interval", interval_text,
                                      "--base",              base,      "--names",    list};
        if (board)
            argv.insert(argv.begin() + 2, "--board");
        if (!(board ? StartOnTerminal(argv, child) : StartChild(argv, errors, false, child))) {
            state.SkipWithError("corvella-code did not start");
            return;
        }
        fcntl(child.output, F_SETFL, O_NONBLOCK);
        const pid_t pid = child.pid;
        const std::string status = "/proc/" + std::to_string(pid) + "/status";
        double cpuRound2 = 0;
        long rssRound2 = 0;
        long switchesRound2 = 0;
        std::string printed;
        std::optional<std::chrono::steady_clock::time_point> changed;
        double changeShownAfter = -1;
        int round = 0;
        double rssAfter = 0;
        double cpuAfter = 0;
        long switchesAfter = 0;
        while (round < rounds) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            char buffer[4096];
            for (ssize_t got; (got = read(child.output, buffer, sizeof buffer)) > 0;)
                printed.append(buffer, std::size_t(got));
            // The board's screen is only drained.
            if (board)
                printed.clear();
            if (changed && changeShownAfter < 0 && printed.find(Changing.toStdString() + "\t当前离线或隐身") != std::string::npos)
                changeShownAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - *changed).count();
            // Round k is over once its last name is asked and answered: the first request of the next.
            const long done = StatusRequests / NameCount;
            if (done > round && StatusRequests % NameCount > 0) {
                round = int(done);
                if (round == 2) {
                    cpuRound2 = CpuSeconds(pid);
                    rssRound2 = ProcKiB(status, "VmRSS:");
                    switchesRound2 = ProcKiB(status, "voluntary_ctxt_switches:");
                }
                if (round == rounds) {
                    cpuAfter = CpuSeconds(pid);
                    rssAfter = double(ProcKiB(status, "VmRSS:"));
                    switchesAfter = ProcKiB(status, "voluntary_ctxt_switches:");
                }
            }
            // The change comes at a random point of a later round: just after its start.
            if (!changed && round >= rounds / 2 && StatusRequests % NameCount > NameCount / 10) {
                Service->setRoute("/online.ww?v=2&uid=" + Changing + "&s=1",
                                  ScriptedResponse::redirect(302, "/badge/77-18.gif"));
                changed = std::chrono::steady_clock::now();
            }
        }
        const int ended = StopChild(child);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        std::ifstream said(errors);
        const std::string notes((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
        if (!WIFSIGNALED(ended) || WTERMSIG(ended) != SIGTERM) {
            state.SkipWithError(("the watch did not end by SIGTERM: " + notes).c_str());
            return;
        }
        // Rounds of 5 s have room for 10,000 names: any note (a late round, a service taken as
        // down) means the figures are not those of a plain watch.
        if (!notes.empty())
            std::fprintf(stderr, "%s", notes.c_str());
        const double measuredRounds = rounds - 2;
        state.counters["rounds"] = rounds;
        state.counters["interval_s"] = interval;
        state.counters["cpu_us_per_name_round"] = (cpuAfter - cpuRound2) / measuredRounds / double(NameCount) * 1e6;
        state.counters["rss_round2_KiB"] = double(rssRound2);
        state.counters["rss_last_round_KiB"] = rssAfter;
        state.counters["rss_growth_KiB"] = rssAfter - double(rssRound2);
        state.counters["wakeups_per_request"]
            = double(switchesAfter - switchesRound2) / measuredRounds / double(NameCount);
        state.counters["change_shown_after_s"] = changeShownAfter;
        state.counters["first_lines"] = double(std::count(printed.begin(), printed.end(), '\n'));
        if (board && PlainCpuPerNameRound > 0)
            state.counters["board_cpu_ratio"] = state.counters["cpu_us_per_name_round"] / PlainCpuPerNameRound;
        else if (!board)
            PlainCpuPerNameRound = state.counters["cpu_us_per_name_round"];
    }
}

} // namespace

BENCHMARK(QueryPerName)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(WatchRounds)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

int main(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv);
    LoopbackHttpServer service;
    Service = &service;
    ServeOnline();
    CountStatusRequests(service, StatusRequests);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
