/*
 * Answers connections on a loopback port with prepared bytes, from a thread of its own and one
 * connection at a time. Once a request header is in, the next response is sent, if one is left,
 * and the connection closed. m_mutex guards m_responses and m_next, which script() resets while
 * the thread runs; the m_stop pipe wakes the thread so that it can end.
 */
#include "tests/fuzz/ScriptedService.h"

#include "tests/fuzz/FuzzCheck.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A request is in once its header ends; a client that sends none within this is cut off.
constexpr int RequestWaitMs = 2000;
constexpr std::size_t MostRequestBytes = 1 << 16;
constexpr char TlsHandshake = 0x16;

} // namespace

ScriptedService::ScriptedService()
    : m_listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    FUZZ_CHECK(m_listener >= 0 && pipe2(m_stop, O_CLOEXEC) == 0, "socket");
    // The port stays 0, so the system picks a free one and getsockname reports which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    FUZZ_CHECK(bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
                   && listen(m_listener, 16) == 0
                   && getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0,
               "listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    // Started last, as serve() uses the listener and the pipe at once.
    m_thread = std::thread(&ScriptedService::serve, this);
}

ScriptedService::~ScriptedService()
{
    const char stop = 0;
    [[maybe_unused]] const ssize_t written = write(m_stop[1], &stop, 1);
    // The thread still polls these descriptors, so they are closed only after it has ended.
    m_thread.join();
    close(m_listener);
    close(m_stop[0]);
    close(m_stop[1]);
}

void ScriptedService::script(std::vector<std::string> responses)
{
    const std::lock_guard lock(m_mutex);
    m_responses = std::move(responses);
    m_next = 0;
}

void ScriptedService::serve()
{
    for (;;) {
        pollfd watched[] = {{m_listener, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (poll(watched, 2, -1) < 0)
            continue;
        // Looked at before the listener, so connections still waiting do not delay the end.
        if (watched[1].revents)
            return;
        const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        answer(connection);
        close(connection);
    }
}

void ScriptedService::answer(int connection)
{
    std::string request;
    // The blank line may arrive split over two reads, so the whole request is searched each time.
    // The wait applies to each read, not to the request.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < MostRequestBytes) {
        pollfd watched{connection, POLLIN, 0};
        if (poll(&watched, 1, RequestWaitMs) <= 0)
            return;
        char buffer[4096];
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, std::size_t(got));
        // A TLS handshake (an https address reached directly) is not waited out: the service
        // speaks plain HTTP.
        if (request[0] == TlsHandshake)
            return;
    }
    std::string response;
    {
        const std::lock_guard lock(m_mutex);
        // With the script used up, the client sees a close without a byte.
        if (m_next == m_responses.size())
            return;
        // A copy, so the lock is not held during a slow send.
        response = m_responses[m_next++];
    }
    for (std::size_t sent = 0; sent < response.size();) {
        // May take only a part, hence the loop. The flag makes a client that has gone an error
        // here and not a SIGPIPE.
        const ssize_t wrote = send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0)
            return;
        sent += std::size_t(wrote);
    }
    shutdown(connection, SHUT_WR);
}
