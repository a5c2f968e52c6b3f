#pragma once

#include "cli/OutputBuffer.h"
#include "cli/WatchSink.h"

// The lines of --watch on stdout, one for each seat's first state and change and one for
// each outage and recovery, plain or JSON Lines, each written out at once. A seat's plain
// line is its time, name, label (when it has one), state text and reason, tab-separated;
// a line of the service has an empty name, as no seat's can be.
class WatchLines final : public WatchSink {
public:
    WatchLines(OutputBuffer& out, bool json, OutputBuffer::Ready ready);

    bool seatChanged(WallTime at, const Seat& seat, std::optional<PresenceState> previous,
                     std::string_view reason) override;
    bool serviceDown(WallTime at, std::string_view reason) override;
    bool serviceUp(WallTime at) override;
    bool roundEnded(WallTime ended, WallTime next) override;
    bool listReplaced(std::size_t count) override;

private:
    bool serviceLine(WallTime at, std::string_view state, std::string_view text, std::string_view reason);

    OutputBuffer& m_out;
    const bool m_json;
    const OutputBuffer::Ready m_ready;
};
