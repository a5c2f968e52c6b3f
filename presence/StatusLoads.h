#pragma once

#include "presence/CurlApi.h"
#include "presence/StatusLoad.h"
#include "presence/WebAddress.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

// Loads of status addresses side by side, as a browser loads an image: each follows its
// redirects (301, 302, 303, 307 and 308, to http and https only, 20 at most) and is decided
// by the status and headers of its last response. A small body is read to its end within a
// short time, so that the connection serves the next load; any other is cut off at its
// headers. libcurl bounds what a response's headers may take. A kept connection that says
// anything while it waits for its next request is closed: HTTP/1.1 pairs a response with its
// request by order alone, so a late or extra response would answer the next one. Everything
// runs on the caller's thread, driven by the sockets and the one timer that the client is
// asked to watch.
class StatusLoads {
public:
    class Client {
    public:
        // what: CURL_POLL_IN, CURL_POLL_OUT, CURL_POLL_INOUT, or CURL_POLL_REMOVE to stop watching.
        virtual void watchSocket(curl_socket_t socket, int what) = 0;
        // Call timerFired() that long from now; -1: no timer.
        virtual void watchTimer(long milliseconds) = 0;
        // May start and cancel loads.
        virtual void loadFinished(std::size_t key, const StatusLoad& load) = 0;

    protected:
        ~Client() = default;
    };

    // keptConnections: how many idle connections to keep for later loads; 0 leaves it to
    // libcurl, which keeps four for each load in flight.
    StatusLoads(const CurlApi& curl, Client& client, long keptConnections = 0);
    ~StatusLoads();
    StatusLoads(const StatusLoads&) = delete;
    StatusLoads& operator=(const StatusLoads&) = delete;

    // Returns at once; loadFinished follows, never from inside this call. A timeout ends
    // the load that long after this start, however many redirects it has followed.
    void start(std::size_t key, std::string_view address, std::optional<std::chrono::milliseconds> timeout);
    // Ends the load under key, if any, without loadFinished.
    void cancel(std::size_t key);
    // Where the load under key is now, after the redirects so far; empty when none runs.
    std::string location(std::size_t key) const;

    // events: CURL_CSELECT_IN, CURL_CSELECT_OUT and CURL_CSELECT_ERR as they came.
    void socketReady(curl_socket_t socket, int events);
    void timerFired();

private:
    struct Load;

    static std::size_t Load_header(char* data, std::size_t size, std::size_t count, void* load);
    static std::size_t Load_body(char* data, std::size_t size, std::size_t count, void* load);
    static int Multi_socket(CURL* easy, curl_socket_t socket, int what, void* loads, void* socketData);
    static int Multi_timer(CURLM* multi, long milliseconds, void* loads);
    static curl_socket_t Socket_open(void* loads, curlsocktype purpose, curl_sockaddr* address);
    static int Socket_close(void* loads, curl_socket_t socket);

    void act(curl_socket_t socket, int events);
    void closeIfSpoken();
    void condemn(curl_socket_t socket);

    bool readsBodyOf(Load& load);
    void stopBodyClock(Load& load);
    void cutOffSlowBodies();
    void scheduleTimer();
    CURL* newHandle(Load& load);
    void sendRequest(Load& load);
    void finishedMessages();
    void conclude(Load& load, CURLcode result);
    WebAddress resolvedRedirect(const std::string& current, const std::string& location);
    StatusLoad failure(const Load& load, CURLcode result) const;
    void finish(Load& load, const StatusLoad& result);
    void releaseHandle(Load& load);
    void release(Load& load);

    const CurlApi& m_curl;
    Client& m_client;
    CURLM* m_multi;
    curl_slist* m_headers = nullptr;
    std::map<std::size_t, std::unique_ptr<Load>> m_loads;
    std::optional<std::chrono::steady_clock::time_point> m_curlTimer;
    // The loads reading a body, by when it must be in.
    std::set<std::pair<std::chrono::steady_clock::time_point, std::size_t>> m_bodyDeadlines;
    std::optional<std::chrono::steady_clock::time_point> m_timerTold;
    // Every connection's socket while it is open.
    std::set<curl_socket_t> m_connectionSockets;
    // Sockets of kept connections, between one load's response and the next load's request.
    std::set<curl_socket_t> m_idleSockets;
    // A load was started since the kept connections were last looked at.
    bool m_reuseAhead = false;
    // Redirect targets by the absolute address their Location makes.
    std::map<std::string, WebAddress> m_absoluteRedirects;
};
