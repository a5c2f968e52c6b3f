#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A service on 127.0.0.1 with a free port that answers the requests of one run with the
// responses it is given, as given: the first request gets the first, and so on; once they run
// out, a connection is closed unanswered. Each connection carries one response, then ends.
// It serves one connection at a time, on a thread of its own.
class ScriptedService {
public:
    ScriptedService();
    ~ScriptedService();
    ScriptedService(const ScriptedService&) = delete;
    ScriptedService& operator=(const ScriptedService&) = delete;

    std::uint16_t port() const
    {
        return m_port;
    }
    // For the run that follows.
    void script(std::vector<std::string> responses);

private:
    void serve();
    void answer(int connection);

    int m_listener;
    int m_stop[2];
    std::uint16_t m_port = 0;
    std::mutex m_mutex;
    std::vector<std::string> m_responses;
    std::size_t m_next = 0;
    std::thread m_thread;
};
