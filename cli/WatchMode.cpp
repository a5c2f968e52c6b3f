#include "cli/WatchMode.h"

#include "cli/NameList.h"
#include "cli/SeatBoard.h"
#include "cli/WatchLines.h"
#include "core/CorvellaCodeMessage.h"
#include "presence/NoAnswerReason.h"

#include <poll.h>
#include <time.h>

namespace {

// A wait with nothing else to end it; a signal still does.
constexpr std::chrono::hours LongestWait{24};

} // namespace

WatchOutcome RunWatch(CommandLine& line, OutputBuffer& out, const std::variant<CurlApi, std::string>& curl,
                      WatchClock& clock, WatchSignals& signals, const SeatWatch::Note& note, SeatBoard* board)
{
    const auto* api = std::get_if<CurlApi>(&curl);
    if (!api) {
        note(CorvellaCodeMessage(NoAnswerReason(WithoutQueryModule(std::get<std::string>(curl)), line.timeoutSeconds)));
        return WatchOutcome::NoQueryModule;
    }
    // The lines' local time follows TZ as it is at the start.
    tzset();
    const WatchSettings settings{std::chrono::seconds(line.intervalSeconds), line.jobs, line.timeoutSeconds,
                                 line.presenceBaseUrl};
    // A reader that stopped reading holds a line here, where a stop still ends the watch.
    const auto writable = [&](int descriptor) {
        pollfd output{descriptor, POLLOUT, 0};
        while (!signals.stopRequested()) {
            output.revents = 0;
            clock.wait({&output, 1}, LongestWait);
            if (output.revents)
                return true;
        }
        return false;
    };
    WatchLines lines(out, line.json, writable);
    SeatWatch watch(*api, settings, std::move(line.names), board ? static_cast<WatchSink&>(*board) : lines, clock,
                    note);
    if (board)
        board->follow(watch);
    const SeatWatch::Reread reread{
        [&] {
            if (line.namesFile && *line.namesFile != "-")
                return true;
            note(CorvellaCodeMessage(std::string("收到 SIGHUP, 但用户名来自") + (line.namesFile ? "标准输入" : "参数")
                                     + ", 没有可以重新读取的名单"));
            return false;
        },
        [&]() -> std::optional<NameList> {
            // Opened without waiting: the path may now be a FIFO no one writes.
            auto read = NameList::read(*line.namesFile, NameList::Source::RegularFile);
            if (const auto* error = std::get_if<CommandLineError>(&read)) {
                note(error->message + "; 继续使用原来的名单");
                return std::nullopt;
            }
            return std::get<NameList>(std::move(read));
        },
    };
    if (watch.run(signals, reread) == WatchEnd::Stopped)
        return WatchOutcome::Stopped;
    if (!out.readerGone())
        note(out.failure());
    return WatchOutcome::OutputFailed;
}
