#pragma once

// What the watch is told from outside while it runs, looked at after every wait.
class WatchSignals {
public:
    // The watch should end now (SIGINT, SIGTERM).
    virtual bool stopRequested() = 0;
    // The list of names should be read again (SIGHUP); true once for each request.
    virtual bool takeReread() = 0;

protected:
    ~WatchSignals() = default;
};
