#pragma once

#include "presence/PresenceStatus.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

// What a watch tells as it runs, for whatever shows it: the lines of --watch, or a board.
// A call returns false when what shows it can take no more; the watch then ends.
class WatchSink {
public:
    using WallTime = std::chrono::system_clock::time_point;

    // One seat of the current list as the watch knows it.
    struct Seat {
        // Its place in the list, from 0; a list read again numbers its seats afresh.
        std::size_t index = 0;
        std::string_view name;
        // What follows the name's tab on its line of the list; empty without one.
        std::string_view label;
        // None until its first state is shown.
        std::optional<PresenceState> state;
        // When that state was first seen.
        WallTime since;
    };

    // The seat's first state (no previous) or a change of it, told at at; reason says why the
    // state is not known, and is empty when it is.
    virtual bool seatChanged(WallTime at, const Seat& seat, std::optional<PresenceState> previous,
                             std::string_view reason)
        = 0;
    // A round in which no name got an answer: the service is down from at, for the reason of
    // the round's last failed name. Seats keep their last state until serviceUp.
    virtual bool serviceDown(WallTime at, std::string_view reason) = 0;
    // The first answer after serviceDown.
    virtual bool serviceUp(WallTime at) = 0;
    // A round ended at ended and the next starts at next. While the service is down a round
    // is one name's try.
    virtual bool roundEnded(WallTime ended, WallTime next) = 0;
    // The list was read again: the seats are now those of the new one, count of them, each
    // as SeatWatch::seat() gives it.
    virtual bool listReplaced(std::size_t count) = 0;

protected:
    ~WatchSink() = default;
};
