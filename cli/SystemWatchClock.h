#pragma once

#include "cli/WatchClock.h"

#include <signal.h>

// The system's clocks; waits with ppoll() under a signal mask, so that a signal let through
// only there ends the wait.
class SystemWatchClock final : public WatchClock {
public:
    explicit SystemWatchClock(const sigset_t& waitMask);

    std::chrono::steady_clock::time_point now() override;
    std::chrono::system_clock::time_point wallNow() override;
    void wait(std::span<pollfd> sockets, std::chrono::milliseconds timeout) override;

private:
    const sigset_t& m_waitMask;
};
