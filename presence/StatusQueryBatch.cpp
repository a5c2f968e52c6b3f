/*
 * Runs a list of status loads on the calling thread around poll(). StatusLoads names the sockets
 * and the timer to watch through the Client callbacks, and each round waits on those and hands
 * back what came due. A finished load is reported and its slot goes straight to the next address,
 * until all are reported or the report asks to stop.
 */
#include "presence/StatusQueryBatch.h"

#include "presence/StatusLoads.h"

#include <poll.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace {

class StatusQueryBatch final : public StatusLoads::Client {
public:
    StatusQueryBatch(const CurlApi& curl, std::span<const std::string> statusAddresses, std::chrono::seconds timeout,
                     const StatusQueryReport& report)
        : m_addresses(statusAddresses)
        , m_timeout(timeout)
        , m_report(report)
        , m_loads(curl, *this)
    {
    }

    void run(int jobs)
    {
        // With 3 jobs and 5 addresses this starts 0, 1 and 2; 3 and 4 start from loadFinished.
        // Surplus jobs find no address left.
        for (int job = 0; job < jobs; ++job)
            startNext();
        while (!m_stopped && m_reported < m_addresses.size())
            waitAndServe();
    }

private:
    void watchSocket(curl_socket_t socket, int what) override
    {
        if (what == CURL_POLL_REMOVE)
            m_sockets.erase(socket);
        else
            m_sockets[socket] = short(((what & CURL_POLL_IN) ? POLLIN : 0) | ((what & CURL_POLL_OUT) ? POLLOUT : 0));
    }

    void watchTimer(long milliseconds) override
    {
        if (milliseconds < 0)
            m_timer.reset();
        else
            m_timer = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    }

    void loadFinished(std::size_t index, const StatusLoad& load) override
    {
        // Loads that end after the report said stop are dropped unreported.
        if (m_stopped)
            return;
        ++m_reported;
        m_stopped = !m_report(index, load);
        startNext();
    }

    void startNext()
    {
        if (m_stopped || m_next == m_addresses.size())
            return;
        const std::size_t index = m_next++;
        m_loads.start(index, m_addresses[index], m_timeout);
    }

    void waitAndServe()
    {
        std::vector<pollfd> watched;
        watched.reserve(m_sockets.size());
        // A copy, because socketReady may lead to watchSocket and change m_sockets during the loop
        // below.
        for (const auto& [socket, events] : m_sockets)
            watched.push_back({socket, events, 0});
        int waitMs = -1;
        if (m_timer) {
            // Rounded up: 0.4 ms left waits 1 ms, where rounding down would spin on zero waits. An
            // overdue timer gives 0, since a negative wait has no limit.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*m_timer - std::chrono::steady_clock::now());
            waitMs = int(std::max<long long>(left.count(), 0));
        }
        const int ready = poll(watched.data(), watched.size(), waitMs);
        if (ready > 0) {
            for (const pollfd& socket : watched) {
                if (!socket.revents)
                    continue;
                // An earlier one in this round may have ended the load that watched it.
                if (m_sockets.contains(socket.fd))
                    m_loads.socketReady(socket.fd, CurlSocketEvents(socket.revents));
            }
        }
        if (m_timer && std::chrono::steady_clock::now() >= *m_timer) {
            // Cleared first, so that a timer set from within timerFired is kept.
            m_timer.reset();
            m_loads.timerFired();
        }
    }

    std::span<const std::string> m_addresses;
    std::chrono::seconds m_timeout;
    const StatusQueryReport& m_report;
    std::map<curl_socket_t, short> m_sockets;
    std::optional<std::chrono::steady_clock::time_point> m_timer;
    std::size_t m_next = 0;
    std::size_t m_reported = 0;
    bool m_stopped = false;
    // Last: its loads end before what they report to.
    StatusLoads m_loads;
};

} // namespace

int CurlSocketEvents(short pollResults)
{
    // A hang-up counts as readable, so that libcurl reads on to the end of the stream.
    return ((pollResults & (POLLIN | POLLHUP)) ? CURL_CSELECT_IN : 0) | ((pollResults & POLLOUT) ? CURL_CSELECT_OUT : 0)
        | ((pollResults & (POLLERR | POLLNVAL)) ? CURL_CSELECT_ERR : 0);
}

void RunStatusQueries(const CurlApi& curl, std::span<const std::string> statusAddresses, int jobs,
                      std::chrono::seconds timeout, const StatusQueryReport& report)
{
    StatusQueryBatch batch(curl, statusAddresses, timeout, report);
    // With 0 jobs no load would start, and run would wait forever for the first report.
    batch.run(std::max(jobs, 1));
}
