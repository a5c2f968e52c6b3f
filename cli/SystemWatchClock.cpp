#include "cli/SystemWatchClock.h"

SystemWatchClock::SystemWatchClock(const sigset_t& waitMask)
    : m_waitMask(waitMask)
{
}

std::chrono::steady_clock::time_point SystemWatchClock::now()
{
    return std::chrono::steady_clock::now();
}

std::chrono::system_clock::time_point SystemWatchClock::wallNow()
{
    return std::chrono::system_clock::now();
}

void SystemWatchClock::wait(std::span<pollfd> sockets, std::chrono::milliseconds timeout)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    const timespec limit{time_t(seconds.count()), long((timeout - seconds).count()) * 1000000L};
    ppoll(sockets.data(), sockets.size(), &limit, &m_waitMask);
}
