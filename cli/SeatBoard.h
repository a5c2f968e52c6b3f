#pragma once

#include "cli/BoardModel.h"
#include "cli/SeatWatch.h"
#include "cli/WatchClock.h"
#include "cli/WatchSignals.h"
#include "cli/WatchSink.h"

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// --watch --board: a full-screen board of the seats on the terminal of standard output, kept
// current as the watch tells it, with keys read from the controlling terminal. It stands
// between the watch and its clock and signals: its waits take the keys and window changes
// too, and it draws at most once every 100 ms, so drawing never holds up a request.
class SeatBoard final : public WatchSink, public WatchClock, public WatchSignals {
public:
    // Why no board can be drawn here (standard output no terminal, TERM=dumb or unknown), as a
    // one-line message; nothing when one can.
    static std::optional<std::string> terminalFault();

    SeatBoard(WatchClock& clock, WatchSignals& signals);
    SeatBoard(const SeatBoard&) = delete;
    SeatBoard& operator=(const SeatBoard&) = delete;
    ~SeatBoard();

    // Takes the screen and shows the seats of watch, which it reads again when its list is.
    void follow(const SeatWatch& watch);
    // A message of the watch, shown on the board's message line; on stderr while there is no board.
    void note(std::string_view message);
    // Gives the screen back as it was.
    void end();
    // Ended by q.
    bool quitAsked() const;
    // The terminal hung up.
    bool terminalGone() const;

    bool seatChanged(WallTime at, const Seat& seat, std::optional<PresenceState> previous,
                     std::string_view reason) override;
    bool serviceDown(WallTime at, std::string_view reason) override;
    bool serviceUp(WallTime at) override;
    bool roundEnded(WallTime ended, WallTime next) override;
    bool listReplaced(std::size_t count) override;

    std::chrono::steady_clock::time_point now() override;
    std::chrono::system_clock::time_point wallNow() override;
    void wait(std::span<pollfd> sockets, std::chrono::milliseconds timeout) override;

    bool stopRequested() override;
    bool takeReread() override;

private:
    void readSeats();
    void readKeys();
    void key(unsigned key, bool special);
    void resize();
    void drawIfDue();
    void draw();
    void drawRows(int top, int height, int width);
    int rowsShown() const;
    void scrollBy(long rows);

    WatchClock& m_clock;
    WatchSignals& m_signals;
    const SeatWatch* m_watch = nullptr;
    BoardModel m_model;
    std::FILE* m_keys = nullptr;
    bool m_colour = false;
    std::string m_note;
    // Typing a filter after "/".
    bool m_filtering = false;
    std::size_t m_top = 0;
    bool m_quit = false;
    bool m_reread = false;
    bool m_gone = false;
    bool m_dirty = true;
    std::chrono::steady_clock::time_point m_lastDraw;
    std::vector<pollfd> m_polled;
};
