#pragma once

#include "cli/InputOrder.h"
#include "cli/NameList.h"
#include "cli/WatchClock.h"
#include "cli/WatchSignals.h"
#include "cli/WatchSink.h"
#include "presence/CurlApi.h"
#include "presence/StatusLoads.h"

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct WatchSettings {
    std::chrono::seconds interval{60};
    int jobs = 4;
    int timeoutSeconds = 10;
    // The service's scheme and host, as --base gives it.
    std::string presenceBaseUrl;
};

enum class WatchEnd { Stopped, OutputFailed };

// Asks for every name once a round and tells the sink each name's first state and each
// change after it. A round's requests are spread evenly over the interval, at most jobs at
// a time; a round that runs longer than the interval is followed by the next at once,
// never overlapped, and one late by more than a hundredth of the interval is said once. A
// name whose query fails is asked again after 1 s and then 2 s before it counts as not
// known. A round in which no name got an answer takes the service as down, told once
// instead of each seat's failure: from then on one name at a time is tried, after pauses
// that double up to ten minutes (or the interval, if longer), until one answers, the
// service is told up and full rounds resume at once. Seats keep their state meanwhile.
class SeatWatch final : private StatusLoads::Client {
public:
    // A one-line message for stderr, made by CorvellaCodeMessage, without its line break.
    using Note = std::function<void(std::string_view message)>;
    // What SIGHUP asks for: asked() at once, false when there is no list to read again;
    // read() when the next round starts, the names to watch from then on or none.
    struct Reread {
        std::function<bool()> asked;
        std::function<std::optional<NameList>()> read;
    };

    SeatWatch(const CurlApi& curl, const WatchSettings& settings, NameList names, WatchSink& sink, WatchClock& clock,
              Note note);

    // Until signals ask to stop or the sink can take no more.
    WatchEnd run(WatchSignals& signals, const Reread& reread);

    std::size_t seatCount() const;
    WatchSink::Seat seat(std::size_t index) const;

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Small, for lists of millions: the name and label stay in the list's text.
    struct Seat {
        WatchSink::WallTime since;
        std::uint32_t at = 0;
        std::uint8_t failures = 0;
        // A PresenceState plus one, or 0 before the first.
        std::uint8_t shown = 0;
    };
    struct Retry {
        TimePoint due;
        std::size_t seat;
    };
    // A failure not told while no name of the round has answered: it may be the service's.
    struct HeldFailure {
        std::size_t seat;
        std::string reason;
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
    bool tell(std::size_t seat, const PresenceAnswer& answer, std::optional<PresenceState> previous);
    void replaceNames(NameList names);
    WatchSink::WallTime wallTime(TimePoint at);

    const WatchSettings m_settings;
    WatchSink& m_sink;
    WatchClock& m_clock;
    Note m_note;
    NameList m_names;
    std::vector<Seat> m_seats;
    const Reread* m_reread = nullptr;
    bool m_rereadWanted = false;
    // The first round's first lines come in input order.
    std::optional<InputOrder> m_firstLines;

    bool m_roundOpen = false;
    TimePoint m_roundStart;
    TimePoint m_nextRound;
    std::size_t m_roundSize = 0;
    std::size_t m_nextSlot = 0;
    bool m_anyAnswered = false;
    std::vector<HeldFailure> m_held;
    std::vector<Retry> m_retries;
    int m_inFlight = 0;

    // While the service is taken as down, each round asks this one name.
    std::optional<std::size_t> m_probe;
    std::chrono::seconds m_downPause{0};
    bool m_overrunSaid = false;
    bool m_sinkFull = false;

    std::map<curl_socket_t, short> m_sockets;
    std::vector<pollfd> m_polled;
    // On the steady clock itself: libcurl keeps its time there, whatever the watch's clock says.
    std::optional<std::chrono::steady_clock::time_point> m_curlTimer;
    // Last: its loads end before what they report to.
    StatusLoads m_loads;
};
