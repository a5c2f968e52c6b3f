#pragma once

#include "cli/InputOrder.h"
#include "cli/OutputBuffer.h"
#include "cli/WatchClock.h"
#include "cli/WatchSignals.h"
#include "cli/WatchSink.h"
#include "presence/CurlApi.h"
#include "presence/StatusLoads.h"

#include <poll.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct WatchedName {
    std::string name;
    std::string statusAddress;
};

struct WatchSettings {
    std::chrono::seconds interval{60};
    int jobs = 4;
    int timeoutSeconds = 10;
    bool json = false;
};

enum class WatchEnd { Stopped, OutputFailed };

// Asks for every name once a round and prints a line for each name's first state and for
// each change after it. A round's requests are spread evenly over the interval, at most
// jobs at a time; a round that runs longer than the interval is followed by the next at
// once, never overlapped, and one late by more than a hundredth of the interval is said once. A name whose query fails is asked again after 1 s and then 2 s
// before it counts as not known. A round in which no name got an answer takes the service
// as down: from then on one name at a time is tried, after pauses that double up to ten
// minutes (or the interval, if longer), until one answers and full rounds resume at once.
class SeatWatch final : private StatusLoads::Client {
public:
    // A one-line message for stderr, made by CorvellaCodeMessage, without its line break.
    using Note = std::function<void(std::string_view message)>;
    // The names to watch from the next round on; nothing keeps the current list.
    using Reread = std::function<std::optional<std::vector<WatchedName>>()>;

    SeatWatch(const CurlApi& curl, const WatchSettings& settings, std::vector<WatchedName> names, OutputBuffer& out,
              WatchClock& clock, Note note);

    // Until signals ask to stop or a line cannot be written.
    WatchEnd run(WatchSignals& signals, const Reread& reread);

    // Tells sink what the lines would say, and prints none.
    void tellTo(WatchSink& sink);
    std::size_t seatCount() const;
    WatchSink::Seat seat(std::size_t index) const;

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    struct Seat {
        WatchedName name;
        std::optional<PresenceState> shown;
        int failures = 0;
        WatchSink::WallTime since;
    };
    struct Retry {
        TimePoint due;
        std::size_t seat;
    };

    void watchSocket(curl_socket_t socket, int what) override;
    void watchTimer(long milliseconds) override;
    void loadFinished(std::size_t seat, const StatusLoad& load) override;

    void startRound(TimePoint at);
    TimePoint slotTime(std::size_t slot) const;
    void startDue();
    bool roundComplete() const;
    void endRound();
    std::optional<TimePoint> nextDue() const;
    void waitOnce();
    void settle(std::size_t seat, const PresenceAnswer& answer);
    bool printLine(std::size_t seat, const PresenceAnswer& answer, std::optional<PresenceState> previous);
    void replaceNames(std::vector<WatchedName> names);
    WatchSink::WallTime wallTime(TimePoint at);

    const WatchSettings m_settings;
    OutputBuffer& m_out;
    WatchClock& m_clock;
    Note m_note;
    std::vector<Seat> m_seats;
    std::optional<std::vector<WatchedName>> m_nextNames;
    // The first round's first lines come in input order.
    std::optional<InputOrder> m_firstLines;

    bool m_roundOpen = false;
    TimePoint m_roundStart;
    TimePoint m_nextRound;
    std::size_t m_roundSize = 0;
    std::size_t m_nextSlot = 0;
    bool m_anyAnswered = false;
    std::vector<Retry> m_retries;
    int m_inFlight = 0;

    // While the service is taken as down, each round asks this one name.
    std::optional<std::size_t> m_probe;
    std::chrono::seconds m_downPause{0};
    bool m_overrunSaid = false;
    bool m_outputFailed = false;
    WatchSink* m_sink = nullptr;
    // Why the round's last failed name got no answer.
    std::string m_lastReason;

    std::map<curl_socket_t, short> m_sockets;
    std::vector<pollfd> m_polled;
    // On the steady clock itself: libcurl keeps its time there, whatever the watch's clock says.
    std::optional<std::chrono::steady_clock::time_point> m_curlTimer;
    // Last: its loads end before what they report to.
    StatusLoads m_loads;
};
