#include "cli/WatchMode.h"

#include "cli/NameList.h"
#include "cli/QueryMode.h"
#include "core/CorvellaCodeMessage.h"
#include "presence/NoAnswerReason.h"

#include <time.h>

namespace {

std::vector<WatchedName> WatchedNames(const CommandLine& line, const NameList& names)
{
    std::vector<WatchedName> watched;
    watched.reserve(names.size());
    for (const std::string_view name : names)
        watched.push_back({std::string(name), StatusAddressOf(line, name)});
    return watched;
}

} // namespace

WatchOutcome RunWatch(const CommandLine& line, OutputBuffer& out, const std::variant<CurlApi, std::string>& curl,
                      WatchClock& clock, WatchSignals& signals, const SeatWatch::Note& note,
                      const std::function<void(SeatWatch&)>& prepare)
{
    const auto* api = std::get_if<CurlApi>(&curl);
    if (!api) {
        note(CorvellaCodeMessage(NoAnswerReason(WithoutQueryModule(std::get<std::string>(curl)), line.timeoutSeconds)));
        return WatchOutcome::NoQueryModule;
    }
    // The lines' local time follows TZ as it is at the start.
    tzset();
    const WatchSettings settings{std::chrono::seconds(line.intervalSeconds), line.jobs, line.timeoutSeconds,
                                 line.json};
    SeatWatch watch(*api, settings, WatchedNames(line, line.names), out, clock, note);
    const auto reread = [&]() -> std::optional<std::vector<WatchedName>> {
        if (!line.namesFile || *line.namesFile == "-") {
            note(CorvellaCodeMessage(std::string("收到 SIGHUP, 但用户名来自") + (line.namesFile ? "标准输入" : "参数")
                                     + ", 没有可以重新读取的名单"));
            return std::nullopt;
        }
        auto read = NameList::read(*line.namesFile);
        if (const auto* error = std::get_if<CommandLineError>(&read)) {
            note(error->message + "; 继续使用原来的名单");
            return std::nullopt;
        }
        return WatchedNames(line, std::get<NameList>(read));
    };
    if (prepare)
        prepare(watch);
    if (watch.run(signals, reread) == WatchEnd::Stopped)
        return WatchOutcome::Stopped;
    if (!out.readerGone())
        note(out.failure());
    return WatchOutcome::OutputFailed;
}
