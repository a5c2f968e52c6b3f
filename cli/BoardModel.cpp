#include "cli/BoardModel.h"

#include "cli/DisplayWidth.h"

#include <algorithm>
#include <numeric>

namespace {

// Online seats first, then those offline, not known, not answered yet.
int StateRank(const std::optional<PresenceState>& state)
{
    return state ? int(*state) : 3;
}

char Folded(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool Holds(const std::string& text, const std::string& part)
{
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [](char a, char b) { return Folded(a) == Folded(b); })
        != text.end();
}

} // namespace

std::string BoardModel::durationText(std::chrono::seconds length)
{
    using namespace std::chrono;
    const auto seconds = std::max(length, 0s);
    if (seconds < 1min)
        return std::to_string(seconds.count()) + " 秒";
    if (seconds < 1h)
        return std::to_string(duration_cast<minutes>(seconds).count()) + " 分钟";
    if (seconds < days(1))
        return std::to_string(duration_cast<hours>(seconds).count()) + " 小时 "
            + std::to_string(duration_cast<minutes>(seconds % 1h).count()) + " 分钟";
    return std::to_string(duration_cast<days>(seconds).count()) + " 天 "
        + std::to_string(duration_cast<hours>(seconds % days(1)).count()) + " 小时";
}

void BoardModel::replaceSeats(std::vector<Seat> seats)
{
    m_seats = std::move(seats);
    m_counts = {};
    m_labelWidth = 0;
    m_nameWidth = 0;
    for (const Seat& seat : m_seats) {
        count(seat.state, 1);
        m_labelWidth = std::max(m_labelWidth, DisplayWidth(seat.label));
        m_nameWidth = std::max(m_nameWidth, DisplayWidth(seat.name));
    }
    std::vector<std::size_t> byName(m_seats.size());
    std::iota(byName.begin(), byName.end(), 0);
    std::stable_sort(byName.begin(), byName.end(),
                     [this](std::size_t a, std::size_t b) { return m_seats[a].name < m_seats[b].name; });
    m_nameRank.assign(m_seats.size(), 0);
    for (std::size_t rank = 0; rank < byName.size(); ++rank)
        m_nameRank[byName[rank]] = rank;
    m_rowsStale = true;
}

void BoardModel::seatChanged(std::size_t index, PresenceState state, WallTime since)
{
    Seat& seat = m_seats[index];
    count(seat.state, -1);
    seat.state = state;
    seat.since = since;
    count(seat.state, 1);
    // In list order the rows stay where they are.
    m_rowsStale = m_rowsStale || m_order != Order::List;
}

void BoardModel::serviceDown(WallTime at, std::string reason)
{
    m_downSince = at;
    m_downReason = std::move(reason);
}

void BoardModel::serviceUp()
{
    m_downSince.reset();
    m_downReason.clear();
}

void BoardModel::roundEnded(WallTime ended, WallTime next)
{
    // While the service is down a round is one name's try.
    if (!m_downSince)
        m_lastFullRound = ended;
    m_nextRound = next;
}

std::size_t BoardModel::size() const
{
    return m_seats.size();
}

const BoardModel::Seat& BoardModel::seat(std::size_t index) const
{
    return m_seats[index];
}

const BoardModel::Counts& BoardModel::counts() const
{
    return m_counts;
}

std::string BoardModel::seatDuration(std::size_t index, WallTime now) const
{
    const Seat& seat = m_seats[index];
    if (!seat.state)
        return "—";
    return durationText(std::chrono::floor<std::chrono::seconds>(now - seat.since));
}

int BoardModel::labelWidth() const
{
    return m_labelWidth;
}

int BoardModel::nameWidth() const
{
    return m_nameWidth;
}

std::optional<BoardModel::WallTime> BoardModel::downSince() const
{
    return m_downSince;
}

const std::string& BoardModel::downReason() const
{
    return m_downReason;
}

std::optional<BoardModel::WallTime> BoardModel::lastFullRound() const
{
    return m_lastFullRound;
}

std::optional<BoardModel::WallTime> BoardModel::nextRound() const
{
    return m_nextRound;
}

BoardModel::Order BoardModel::order() const
{
    return m_order;
}

void BoardModel::cycleOrder()
{
    m_order = m_order == Order::List      ? Order::StateThenName
        : m_order == Order::StateThenName ? Order::LongestInState
                                          : Order::List;
    m_rowsStale = true;
}

const std::string& BoardModel::filter() const
{
    return m_filter;
}

void BoardModel::setFilter(std::string text)
{
    m_filter = std::move(text);
    m_rowsStale = true;
}

const std::vector<std::size_t>& BoardModel::rows()
{
    if (!m_rowsStale)
        return m_rows;
    m_rowsStale = false;
    m_rows.clear();
    for (std::size_t index = 0; index < m_seats.size(); ++index) {
        if (m_filter.empty() || Holds(m_seats[index].name, m_filter) || Holds(m_seats[index].label, m_filter))
            m_rows.push_back(index);
    }
    // Ranks and times, not text: a board of many seats is sorted often.
    if (m_order == Order::StateThenName) {
        std::sort(m_rows.begin(), m_rows.end(), [this](std::size_t a, std::size_t b) {
            const int left = StateRank(m_seats[a].state);
            const int right = StateRank(m_seats[b].state);
            return left != right ? left < right : m_nameRank[a] < m_nameRank[b];
        });
    } else if (m_order == Order::LongestInState) {
        std::stable_sort(m_rows.begin(), m_rows.end(), [this](std::size_t a, std::size_t b) {
            const Seat& left = m_seats[a];
            const Seat& right = m_seats[b];
            if (left.state.has_value() != right.state.has_value())
                return left.state.has_value();
            return left.state && left.since < right.since;
        });
    }
    return m_rows;
}

void BoardModel::count(const std::optional<PresenceState>& state, int by)
{
    std::size_t& counted = !state          ? m_counts.unknown
        : *state == PresenceState::Online  ? m_counts.online
        : *state == PresenceState::Offline ? m_counts.offline
                                           : m_counts.unknown;
    counted += std::size_t(by);
}
