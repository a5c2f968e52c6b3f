#pragma once

#include "cli/WatchSignals.h"

#include <signal.h>

// SIGINT, SIGTERM and SIGHUP for a watch. They are blocked except while SystemWatchClock
// waits, so one that comes while a line is written takes effect once it is out and none is
// lost between a check and a wait. SIGPIPE is ignored: a reader that went away shows as
// EPIPE on the next write.
class ProcessSignals final : public WatchSignals {
public:
    ProcessSignals();
    ProcessSignals(const ProcessSignals&) = delete;
    ProcessSignals& operator=(const ProcessSignals&) = delete;

    bool stopRequested() override;
    bool takeReread() override;

    // The mask to wait under: the one from before, these three let through.
    const sigset_t& waitMask() const;
    // SIGINT and SIGTERM end the process, however it was started (a shell's & ignores
    // SIGINT): for what a watch does before it takes them, its first list's read.
    static void stopAsTheyWould();
    // Ends the process as the stop signal would have, had nothing caught it.
    [[noreturn]] void endAsStopSignal() const;

private:
    sigset_t m_waitMask;
};
