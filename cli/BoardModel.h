#pragma once

#include "presence/PresenceStatus.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What the seat board shows, apart from drawing it: the seats with their state and since
// when, the counts, the service's state and rounds, and the rows in the order and under the
// filter chosen.
class BoardModel {
public:
    using WallTime = std::chrono::system_clock::time_point;

    enum class Order { List, StateThenName, LongestInState };

    struct Seat {
        // Printable forms.
        std::string label;
        std::string name;
        // None before its first answer.
        std::optional<PresenceState> state;
        WallTime since;
    };

    struct Counts {
        std::size_t online = 0;
        std::size_t offline = 0;
        // Not known, or not answered yet.
        std::size_t unknown = 0;
    };

    // "12 秒", "12 分钟", "3 小时 5 分钟", "2 天 3 小时".
    static std::string durationText(std::chrono::seconds length);

    void replaceSeats(std::vector<Seat> seats);
    void seatChanged(std::size_t index, PresenceState state, WallTime since);
    void serviceDown(WallTime at, std::string reason);
    void serviceUp();
    void roundEnded(WallTime ended, WallTime next);

    std::size_t size() const;
    const Seat& seat(std::size_t index) const;
    const Counts& counts() const;
    // How long the seat has been in its state at now; "—" before its first answer.
    std::string seatDuration(std::size_t index, WallTime now) const;
    // The widths of the longest label and name.
    int labelWidth() const;
    int nameWidth() const;

    std::optional<WallTime> downSince() const;
    const std::string& downReason() const;
    // The end of the last round of the whole list, and the start of the next round.
    std::optional<WallTime> lastFullRound() const;
    std::optional<WallTime> nextRound() const;

    Order order() const;
    // List order, state then name, longest in state first, and round again.
    void cycleOrder();
    const std::string& filter() const;
    // Rows whose name or label holds text, ASCII letters in either case; empty shows all.
    void setFilter(std::string text);

    // The seats shown, as indices in list order.
    const std::vector<std::size_t>& rows();

private:
    void count(const std::optional<PresenceState>& state, int by);

    std::vector<Seat> m_seats;
    // Each seat's place among the names in byte order.
    std::vector<std::size_t> m_nameRank;
    Counts m_counts;
    int m_labelWidth = 0;
    int m_nameWidth = 0;
    std::optional<WallTime> m_downSince;
    std::string m_downReason;
    std::optional<WallTime> m_lastFullRound;
    std::optional<WallTime> m_nextRound;
    Order m_order = Order::List;
    std::string m_filter;
    std::vector<std::size_t> m_rows;
    bool m_rowsStale = true;
};
