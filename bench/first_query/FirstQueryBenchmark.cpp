// Time from the Click of Command2 to its request's arrival at a loopback service, for the
// first query of a fresh main window: after the name was typed (what loads on that sign has
// had a moment), and with the Click the only sign. The two take turns, each process new;
// the figures are medians. Beside them the floor: a connection and the same request from
// this process, as long as the loopback itself takes. Needs a display (xvfb-run -a).
#include "bench/ChildRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int Rounds = 15;
const char* const Ways[] = {"typed", "click-only"};

long long NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A service that answers every request with a badge, noting when each request's headers
// were all in.
class Service {
public:
    Service()
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(m_listener, 16) != 0
            || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~Service()
    {
        shutdown(m_listener, SHUT_RDWR);
        close(m_listener);
        if (m_thread.joinable())
            m_thread.join();
    }

    unsigned port() const { return m_port; }

    // The arrival of the next request from now on; -1 if none came within the limit.
    long long nextArrival(int limitMs)
    {
        const long long start = NowNs();
        while (NowNs() - start < limitMs * 1000000LL) {
            if (const long long arrival = m_arrival.exchange(0); arrival != 0)
                return arrival;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return -1;
    }

    void forget() { m_arrival = 0; }

private:
    void serve()
    {
        for (;;) {
            const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                return;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = read(connection, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                request.append(buffer, std::size_t(got));
            }
            m_arrival = NowNs();
            static const char answer[] = "HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\nContent-Length: 14\r\n"
                                         "Connection: close\r\n\r\nGIF89a\x01\x00\x01\x00\x00\x00\x00;";
            [[maybe_unused]] const ssize_t written = write(connection, answer, sizeof answer - 1);
            close(connection);
        }
    }

    int m_listener = -1;
    unsigned m_port = 0;
    std::thread m_thread;
    std::atomic<long long> m_arrival{0};
};

// Milliseconds from the child's Click to its request at the service; -1 on a failure.
double ClickToRequestMs(Service& service, const char* way)
{
    service.forget();
    const std::string base = "http://127.0.0.1:" + std::to_string(service.port());
    StartedChild child;
    if (!StartChild({FIRST_QUERY_WINDOW_CHILD, base, way}, "", false, child))
        return -1;
    char line[32] = {};
    const bool clicked = read(child.output, line, sizeof line - 1) > 0;
    const long long arrival = clicked ? service.nextArrival(10000) : -1;
    StopChild(child);
    if (arrival < 0)
        return -1;
    return double(arrival - std::stoll(line)) / 1e6;
}

// The same request from a connection this process opens, timed to its arrival.
double BareRequestMs(Service& service)
{
    service.forget();
    const long long start = NowNs();
    const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(service.port()));
    static const char request[] = "GET /online.ww?v=2&uid=user&s=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const bool sent = connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && write(connection, request, sizeof request - 1) == ssize_t(sizeof request - 1);
    const long long arrival = sent ? service.nextArrival(10000) : -1;
    close(connection);
    return arrival < 0 ? -1 : double(arrival - start) / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Collected {
    bool failed = false;
    std::vector<double> ms[std::size(Ways) + 1];
};
constexpr size_t Bare = std::size(Ways);

const Collected& AllRounds()
{
    static const Collected collected = [] {
        Collected result;
        Service service;
        for (int round = 0; round < Rounds && !result.failed; ++round) {
            for (size_t turn = 0; turn <= Bare; ++turn) {
                const size_t which = (size_t(round) + turn) % (Bare + 1);
                const double ms = which == Bare ? BareRequestMs(service) : ClickToRequestMs(service, Ways[which]);
                if (ms < 0) {
                    result.failed = true;
                    break;
                }
                result.ms[which].push_back(ms);
            }
        }
        return result;
    }();
    return collected;
}

void FirstQuery(benchmark::State& state, size_t which)
{
    const Collected& collected = AllRounds();
    if (collected.failed) {
        state.SkipWithError("a window did not start, or its request did not arrive");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(Median(collected.ms[which]) / 1000);
    state.counters["slowest_ms"] = *std::max_element(collected.ms[which].begin(), collected.ms[which].end());
    state.counters["vs_bare"] = Median(collected.ms[which]) / Median(collected.ms[Bare]);
}

} // namespace

BENCHMARK_CAPTURE(FirstQuery, typed, 0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(FirstQuery, click_only, 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(FirstQuery, bare_request, Bare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
