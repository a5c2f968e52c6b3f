#include "cli/BoardMode.h"

#include "cli/SeatBoard.h"

WatchOutcome RunBoard(CommandLine& line, OutputBuffer& out, const std::variant<CurlApi, std::string>& curl,
                      WatchClock& clock, WatchSignals& signals)
{
    SeatBoard board(clock, signals);
    const WatchOutcome outcome = RunWatch(
        line, out, curl, board, board, [&board](std::string_view message) { board.note(message); }, &board);
    board.end();
    if (board.terminalGone())
        return WatchOutcome::OutputFailed;
    if (board.quitAsked())
        return WatchOutcome::Quit;
    return outcome;
}
