#pragma once

#include "cli/CommandLine.h"
#include "cli/OutputBuffer.h"
#include "cli/SeatWatch.h"
#include "cli/WatchClock.h"
#include "cli/WatchSignals.h"
#include "presence/CurlApi.h"

#include <string>
#include <variant>

class SeatBoard;

// Quit: the board's q.
enum class WatchOutcome { Stopped, Quit, OutputFailed, NoQueryModule };

// --watch for the names of line (taken from it, for a list of millions is held once), until signals stop it or output
// fails. SIGHUP reads a
// --names file again (the new list from the next round on); with names as arguments or
// from standard input it says there is nothing to read again. Messages go to note. A
// reader that went away ends it without a message; any other output failure says why.
// With a board, the watch is told to it instead of printed as lines.
WatchOutcome RunWatch(CommandLine& line, OutputBuffer& out, const std::variant<CurlApi, std::string>& curl,
                      WatchClock& clock, WatchSignals& signals, const SeatWatch::Note& note,
                      SeatBoard* board = nullptr);
