#pragma once

#include "cli/CommandLine.h"
#include "cli/OutputBuffer.h"
#include "cli/WatchClock.h"
#include "cli/WatchMode.h"
#include "cli/WatchSignals.h"
#include "presence/CurlApi.h"

#include <string>
#include <variant>

// --watch --board: the watch of line drawn as a board on the terminal, until q (Quit), a
// signal stops it (Stopped) or the terminal hangs up (OutputFailed). The terminal is as it
// was before once this returns. SeatBoard::terminalFault() has passed.
WatchOutcome RunBoard(CommandLine& line, OutputBuffer& out, const std::variant<CurlApi, std::string>& curl,
                      WatchClock& clock, WatchSignals& signals);
