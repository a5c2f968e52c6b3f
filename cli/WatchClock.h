#pragma once

#include <poll.h>

#include <chrono>
#include <span>

// The time and the waiting of a watch, so that rounds, their spreading and the pauses after
// failures can be run without waiting real seconds.
class WatchClock {
public:
    // What rounds and pauses are measured on.
    virtual std::chrono::steady_clock::time_point now() = 0;
    // What printed lines are stamped with.
    virtual std::chrono::system_clock::time_point wallNow() = 0;
    // Until one of sockets is ready, timeout has passed or a signal came; poll()'s revents
    // are set. With no sockets it only sleeps.
    virtual void wait(std::span<pollfd> sockets, std::chrono::milliseconds timeout) = 0;

protected:
    ~WatchClock() = default;
};
