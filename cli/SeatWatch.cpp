#include "cli/SeatWatch.h"

#include "cli/QueryMode.h"
#include "cli/StatusAnswer.h"
#include "core/CorvellaCodeMessage.h"
#include "presence/StatusQueryBatch.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int RetriesBeforeUnknown = 2;
// Once awake, the slots due within this much start too: many names a round then cost a
// wake-up for a handful of requests, not one each, and the round still keeps its pace.
constexpr std::chrono::milliseconds SlotBatch{50};
constexpr std::chrono::seconds LongestDownPause{600};
// A wait with nothing else to end it; a signal still does.
constexpr std::chrono::milliseconds LongestWait{std::chrono::hours(24)};

std::chrono::milliseconds WaitUntil(std::chrono::steady_clock::time_point due, std::chrono::steady_clock::time_point now)
{
    // Rounded up, so a wait never ends just before what it waits for.
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(due - now), std::chrono::milliseconds(0));
}

} // namespace

SeatWatch::SeatWatch(const CurlApi& curl, const WatchSettings& settings, NameList names, WatchSink& sink,
                     WatchClock& clock, Note note)
    : m_settings(settings)
    , m_sink(sink)
    , m_clock(clock)
    , m_note(std::move(note))
    , m_loads(curl, *this)
{
    replaceNames(std::move(names));
}

WatchEnd SeatWatch::run(WatchSignals& signals, const Reread& reread)
{
    m_reread = &reread;
    m_firstLines.emplace(
        [this](std::size_t seat, const PresenceAnswer& answer) { return tell(seat, answer, std::nullopt); });
    startRound(m_clock.now());
    for (;;) {
        if (signals.stopRequested())
            return WatchEnd::Stopped;
        if (m_sinkFull)
            return WatchEnd::OutputFailed;
        if (signals.takeReread() && reread.asked())
            m_rereadWanted = true;
        if (!m_roundOpen && m_clock.now() >= m_nextRound)
            startRound(m_clock.now());
        startDue();
        if (roundComplete())
            endRound();
        else
            waitOnce();
    }
}

std::size_t SeatWatch::seatCount() const
{
    return m_seats.size();
}

WatchSink::Seat SeatWatch::seat(std::size_t index) const
{
    const Seat& seat = m_seats[index];
    const NameList::Iterator entry = m_names.at(seat.at);
    std::optional<PresenceState> state;
    if (seat.shown)
        state = PresenceState(seat.shown - 1);
    return {index, *entry, entry.label(), state, seat.since};
}

void SeatWatch::watchSocket(curl_socket_t socket, int what)
{
    if (what == CURL_POLL_REMOVE)
        m_sockets.erase(socket);
    else
        m_sockets[socket] = short(((what & CURL_POLL_IN) ? POLLIN : 0) | ((what & CURL_POLL_OUT) ? POLLOUT : 0));
}

void SeatWatch::watchTimer(long milliseconds)
{
    if (milliseconds < 0)
        m_curlTimer.reset();
    else
        m_curlTimer = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

void SeatWatch::loadFinished(std::size_t seat, const StatusLoad& load)
{
    --m_inFlight;
    PresenceAnswer answer = AnswerOf(load, m_settings.timeoutSeconds);
    Seat& asked = m_seats[seat];
    // One lost answer does not make a seat flap; a probe of a service that is down is not repeated.
    if (answer.state == PresenceState::Unknown && !m_probe && asked.failures < RetriesBeforeUnknown) {
        ++asked.failures;
        m_retries.push_back({m_clock.now() + std::chrono::seconds(1 << (asked.failures - 1)), seat});
        return;
    }
    asked.failures = 0;
    if (!m_anyAnswered) {
        if (answer.state == PresenceState::Unknown) {
            m_held.push_back({seat, std::move(answer.reason)});
            return;
        }
        // The service answers: what failed before in this round was the seats' own.
        m_anyAnswered = true;
        if (m_probe && !m_sink.serviceUp(m_clock.wallNow()))
            m_sinkFull = true;
        for (HeldFailure& held : m_held)
            settle(held.seat, {PresenceState::Unknown, std::move(held.reason)});
        m_held.clear();
    }
    settle(seat, answer);
}

void SeatWatch::startRound(TimePoint at)
{
    // Read only now, so that two lists are never held longer than the swap.
    if (std::exchange(m_rereadWanted, false)) {
        if (std::optional<NameList> names = m_reread->read()) {
            replaceNames(std::move(*names));
            if (!m_sink.listReplaced(m_seats.size()))
                m_sinkFull = true;
        }
    }
    m_roundOpen = true;
    m_roundStart = at;
    m_roundSize = m_probe ? 1 : m_seats.size();
    m_nextSlot = 0;
    m_anyAnswered = false;
}

SeatWatch::TimePoint SeatWatch::slotTime(std::size_t slot) const
{
    // In floating point: an interval in nanoseconds times millions of slots overflows 64 bits.
    const auto interval = std::chrono::duration<double, std::nano>(m_settings.interval);
    return m_roundStart
        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(interval * double(slot)
                                                                           / double(m_roundSize));
}

void SeatWatch::startDue()
{
    if (!m_roundOpen)
        return;
    const TimePoint now = m_clock.now();
    const TimePoint batchEnd = now + SlotBatch;
    while (m_inFlight < m_settings.jobs) {
        std::size_t seat;
        const auto retry = std::min_element(m_retries.begin(), m_retries.end(),
                                            [](const Retry& a, const Retry& b) { return a.due < b.due; });
        if (retry != m_retries.end() && retry->due <= now) {
            seat = retry->seat;
            m_retries.erase(retry);
        } else if (m_nextSlot < m_roundSize && slotTime(m_nextSlot) <= batchEnd) {
            seat = m_probe ? *m_probe : m_nextSlot;
            ++m_nextSlot;
        } else {
            return;
        }
        ++m_inFlight;
        m_loads.start(seat, StatusAddressOf(m_settings.presenceBaseUrl, *m_names.at(m_seats[seat].at)),
                      std::chrono::seconds(m_settings.timeoutSeconds));
    }
}

bool SeatWatch::roundComplete() const
{
    return m_roundOpen && m_nextSlot == m_roundSize && m_retries.empty() && m_inFlight == 0;
}

void SeatWatch::endRound()
{
    const TimePoint now = m_clock.now();
    m_roundOpen = false;
    m_firstLines.reset();
    if (!m_anyAnswered) {
        if (!m_probe) {
            m_note(CorvellaCodeMessage("这一轮每个用户名都没有得到回答, 服务像是停了: 暂停查询整份名单, "
                                       "之后隔一段时间 (每次加倍, 最长 10 分钟) 只试一个用户名"));
            m_downPause = m_settings.interval;
            if (!m_sink.serviceDown(m_clock.wallNow(), m_held.empty() ? std::string() : m_held.back().reason))
                m_sinkFull = true;
        }
        m_downPause = std::min(m_downPause * 2, std::max(m_settings.interval, LongestDownPause));
        m_probe = m_probe ? (*m_probe + 1) % m_seats.size() : 0;
        m_nextRound = now + m_downPause;
    } else if (m_probe) {
        m_note(CorvellaCodeMessage("服务又有回答了, 恢复每轮查询整份名单"));
        m_probe.reset();
        m_nextRound = now;
    } else {
        const TimePoint due = m_roundStart + m_settings.interval;
        // The last name's slot is a spacing before the end, so a round of many names always
        // ends a little late; only a delay the user would notice is worth a word.
        if (now > due + std::chrono::milliseconds(m_settings.interval) / 100 && !m_overrunSaid) {
            m_note(CorvellaCodeMessage("一轮查询用的时间比 --interval 长: 下一轮在上一轮结束后立即开始, 不会重叠"));
            m_overrunSaid = true;
        }
        m_nextRound = std::max(due, now);
    }
    m_held.clear();
    if (!m_sink.roundEnded(m_clock.wallNow(), wallTime(m_nextRound)))
        m_sinkFull = true;
}

std::optional<SeatWatch::TimePoint> SeatWatch::nextDue() const
{
    if (!m_roundOpen)
        return m_nextRound;
    if (m_inFlight >= m_settings.jobs)
        return std::nullopt;
    std::optional<TimePoint> due;
    if (m_nextSlot < m_roundSize)
        due = slotTime(m_nextSlot);
    for (const Retry& retry : m_retries)
        due = due ? std::min(*due, retry.due) : retry.due;
    return due;
}

void SeatWatch::waitOnce()
{
    std::chrono::milliseconds timeout = LongestWait;
    if (const std::optional<TimePoint> due = nextDue())
        timeout = std::min(timeout, WaitUntil(*due, m_clock.now()));
    if (m_curlTimer)
        timeout = std::min(timeout, WaitUntil(*m_curlTimer, std::chrono::steady_clock::now()));
    m_polled.clear();
    for (const auto& [socket, events] : m_sockets)
        m_polled.push_back({socket, events, 0});
    m_clock.wait(m_polled, timeout);
    for (const pollfd& socket : m_polled) {
        if (!socket.revents)
            continue;
        // An earlier one of this wait may have ended the load that watched it.
        if (m_sockets.contains(socket.fd))
            m_loads.socketReady(socket.fd, CurlSocketEvents(socket.revents));
    }
    if (m_curlTimer && std::chrono::steady_clock::now() >= *m_curlTimer) {
        m_curlTimer.reset();
        m_loads.timerFired();
    }
}

void SeatWatch::settle(std::size_t seat, const PresenceAnswer& answer)
{
    Seat& settled = m_seats[seat];
    const std::optional<PresenceState> previous = settled.shown ? std::optional(PresenceState(settled.shown - 1))
                                                                : std::nullopt;
    if (previous == answer.state)
        return;
    settled.shown = std::uint8_t(int(answer.state) + 1);
    settled.since = m_clock.wallNow();
    if (!previous && m_firstLines)
        m_firstLines->deliver(seat, answer);
    else
        tell(seat, answer, previous);
}

bool SeatWatch::tell(std::size_t seat, const PresenceAnswer& answer, std::optional<PresenceState> previous)
{
    if (!m_sink.seatChanged(m_clock.wallNow(), this->seat(seat), previous, answer.reason))
        m_sinkFull = true;
    return !m_sinkFull;
}

void SeatWatch::replaceNames(NameList names)
{
    // A seat that stays keeps what it showed; a new one starts with its first state line.
    // Found by name through the old seats in name order, which costs a number a seat.
    std::vector<std::uint32_t> byName(m_seats.size());
    std::iota(byName.begin(), byName.end(), std::uint32_t(0));
    const auto nameOf = [this](std::uint32_t seat) { return *m_names.at(m_seats[seat].at); };
    std::sort(byName.begin(), byName.end(), [&](std::uint32_t a, std::uint32_t b) { return nameOf(a) < nameOf(b); });
    std::vector<Seat> seats;
    seats.reserve(names.size());
    for (auto entry = names.begin(); entry != names.end(); ++entry) {
        Seat seat;
        seat.at = std::uint32_t(names.offset(entry));
        const auto found = std::lower_bound(
            byName.begin(), byName.end(), *entry,
            [&](std::uint32_t old, std::string_view name) { return nameOf(old) < name; });
        if (found != byName.end() && nameOf(*found) == *entry) {
            seat.shown = m_seats[*found].shown;
            seat.since = m_seats[*found].since;
        }
        seats.push_back(seat);
    }
    byName = {};
    m_seats = std::move(seats);
    m_names = std::move(names);
    if (m_probe && *m_probe >= m_seats.size())
        m_probe = 0;
}

WatchSink::WallTime SeatWatch::wallTime(TimePoint at)
{
    return m_clock.wallNow() + std::chrono::duration_cast<WatchSink::WallTime::duration>(at - m_clock.now());
}
