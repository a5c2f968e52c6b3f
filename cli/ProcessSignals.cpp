/*
 * The handler only sets flags, which the watch reads between its steps: SIGHUP asks for a reread,
 * the other two for a stop. The flags belong to the process, not to one object. The constructor
 * blocks the signals before it installs the handler.
 */
#include "cli/ProcessSignals.h"

#include <cstdlib>
#include <initializer_list>

namespace {

volatile sig_atomic_t StopSignal = 0;
volatile sig_atomic_t RereadWanted = 0;

void Signal_caught(int number)
{
    if (number == SIGHUP)
        RereadWanted = 1;
    else
        StopSignal = number;
}

} // namespace

ProcessSignals::ProcessSignals()
{
    sigset_t watched;
    sigemptyset(&watched);
    for (const int number : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&watched, number);
    sigprocmask(SIG_BLOCK, &watched, &m_waitMask);
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        // The earlier mask may already block these, inherited from the parent process; a wait
        // under it would then miss them.
        sigdelset(&m_waitMask, number);
        struct sigaction action = {};
        action.sa_handler = &Signal_caught;
        sigemptyset(&action.sa_mask);
        sigaction(number, &action, nullptr);
    }
    signal(SIGPIPE, SIG_IGN);
}

bool ProcessSignals::stopRequested()
{
    return StopSignal != 0;
}

bool ProcessSignals::takeReread()
{
    const bool wanted = RereadWanted != 0;
    // Several SIGHUPs before this call lead to one reread.
    RereadWanted = 0;
    return wanted;
}

const sigset_t& ProcessSignals::waitMask() const
{
    return m_waitMask;
}

void ProcessSignals::stopAsTheyWould()
{
    for (const int number : {SIGINT, SIGTERM})
        signal(number, SIG_DFL);
}

void ProcessSignals::endAsStopSignal() const
{
    const int number = StopSignal;
    signal(number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    // Still blocked, the signal stays pending until the unblocking below delivers it with its
    // default action, so the parent sees a death by signal.
    raise(number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    // Not reached: the signal ends the process once it is let through.
    std::_Exit(128 + number);
}
