#include "cli/BoardMode.h"
#include "cli/CommandLine.h"
#include "cli/GenerationOutput.h"
#include "cli/OutputBuffer.h"
#include "cli/PrintNow.h"
#include "cli/ProcessSignals.h"
#include "cli/QueryMode.h"
#include "cli/SeatBoard.h"
#include "cli/StandardDescriptors.h"
#include "cli/SystemWatchClock.h"
#include "cli/WatchMode.h"
#include "core/ExitCode.h"
#include "presence/loaded_curl/LoadedCurlApi.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

int main(int argc, char** argv)
{
    OccupyClosedStandardDescriptors();
    auto parsed = ParseCommandLine(argc, argv);
    if (const auto* error = std::get_if<CommandLineError>(&parsed)) {
        std::fprintf(stderr, "%s\n", error->message.c_str());
        return ExitCode::Usage;
    }
    CommandLine& line = std::get<CommandLine>(parsed);
    OutputBuffer out(STDOUT_FILENO);
    if (line.mode == CommandMode::Help || line.mode == CommandMode::Version)
        return PrintNow(out, line.mode == CommandMode::Help ? CommandLineUsage() : CommandLineVersion())
            ? ExitCode::Ok
            : ExitCode::Output;
    if (line.mode == CommandMode::Watch)
        ProcessSignals::stopAsTheyWould();
    if (line.namesFile) {
        auto read = NameList::read(*line.namesFile);
        if (const auto* error = std::get_if<CommandLineError>(&read)) {
            std::fprintf(stderr, "%s\n", error->message.c_str());
            return ExitCode::Usage;
        }
        line.names = std::get<NameList>(std::move(read));
    }
    if (line.mode == CommandMode::Query) {
        // Whatever the query leaves running (a name lookup, a connection that a server
        // keeps busy) ends with the process: nothing at exit waits for it.
        std::_Exit(RunQuery(line, out, LoadCurlApi()));
    }
    if (line.mode == CommandMode::Watch) {
        if (line.board) {
            if (const std::optional<std::string> fault = SeatBoard::terminalFault()) {
                std::fprintf(stderr, "%s\n", fault->c_str());
                return ExitCode::Usage;
            }
        }
        ProcessSignals signals;
        SystemWatchClock clock(signals.waitMask());
        const auto note = [](std::string_view message) {
            std::fprintf(stderr, "%.*s\n", int(message.size()), message.data());
        };
        const WatchOutcome outcome = line.board ? RunBoard(line, out, LoadCurlApi(), clock, signals)
                                                : RunWatch(line, out, LoadCurlApi(), clock, signals, note);
        switch (outcome) {
        case WatchOutcome::Stopped:
            signals.endAsStopSignal();
        case WatchOutcome::Quit:
            std::_Exit(ExitCode::Ok);
        case WatchOutcome::OutputFailed:
            std::_Exit(ExitCode::Output);
        case WatchOutcome::NoQueryModule:
            break;
        }
        std::_Exit(ExitCode::Unknown);
    }
    if (PrintGeneration(line, out))
        return ExitCode::Ok;
    std::fprintf(stderr, "%s\n", out.failure().c_str());
    return ExitCode::Output;
}
