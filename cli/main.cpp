#include "cli/AnswerLines.h"
#include "cli/CommandLine.h"
#include "cli/GenerationOutput.h"
#include "cli/InputOrder.h"
#include "cli/OutputBuffer.h"
#include "cli/StandardDescriptors.h"
#include "core/Utf16Text.h"
#include "generation/PresenceAddress.h"
#include "generation/Utf8UrlEncoding.h"
#include "presence/loaded_curl/LoadedCurlApi.h"
#include "presence/NoAnswerReason.h"
#include "presence/PresenceStatus.h"
#include "presence/StatusQueryBatch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int UsageFailure = 2;
constexpr int OutputFailure = 1;
constexpr int QueryOnline = 0;
constexpr int QueryOffline = 1;
// Anything but a known state: no answer in time, no libcurl, a result that could not be written.
constexpr int QueryUnknown = 3;

// Prints text at once, for whoever waits on it; the first failure is reported on stderr.
bool PrintNow(OutputBuffer& out, std::string_view text)
{
    if (out.write(text) && out.flush())
        return true;
    std::fprintf(stderr, "%s\n", out.failure().c_str());
    return false;
}

PresenceAnswer AnswerOf(const StatusLoad& result, int timeoutSeconds)
{
    const PresenceState state = ClassifyStatusLoad(result);
    return {state, state == PresenceState::Unknown ? NoAnswerReason(result, timeoutSeconds) : std::string()};
}

// One name keeps the exit codes of one query; several give 0 when every name got an answer
// and 3 when any did not. Each name without an answer gets one line on stderr saying why,
// or its JSON object does.
int RunQuery(const CommandLine& line, OutputBuffer& out)
{
    const bool several = line.names.size() > 1;
    const std::vector<std::string_view> names(line.names.begin(), line.names.end());
    PresenceState lastState = PresenceState::Unknown;
    bool allAnswered = true;
    bool printed = true;
    InputOrder inInputOrder([&](std::size_t index, const PresenceAnswer& answer) {
        const std::string_view name = names[index];
        lastState = answer.state;
        allAnswered = allAnswered && answer.state != PresenceState::Unknown;
        if (line.json)
            return printed = PrintNow(out, AnswerJsonLine(name, answer));
        printed = PrintNow(out, Utf16ToUtf8(PresenceTooltip(answer.state)) + "\n");
        if (printed)
            std::fputs(AnswerReasonLine(name, several, answer).c_str(), stderr);
        return printed;
    });

    const auto curl = LoadCurlApi();
    if (const auto* api = std::get_if<CurlApi>(&curl)) {
        std::vector<std::string> addresses;
        addresses.reserve(line.names.size());
        for (const std::string_view name : names)
            addresses.push_back(
                Utf16ToUtf8(StatusImageAddress(line.presenceBaseUrl, UTF8_URLEncoding(*Utf8ToUtf16(name)), 1)));
        RunStatusQueries(*api, addresses, line.jobs, std::chrono::seconds(line.timeoutSeconds),
                         [&](std::size_t index, const StatusLoad& result) {
                             return inInputOrder.deliver(index, AnswerOf(result, line.timeoutSeconds));
                         });
    } else {
        const PresenceAnswer noCurl{PresenceState::Unknown, "无法载入查询模块: " + std::get<std::string>(curl)};
        for (std::size_t index = 0; index < line.names.size(); ++index) {
            if (!inInputOrder.deliver(index, noCurl))
                break;
        }
    }
    if (!printed || !allAnswered)
        return QueryUnknown;
    return !several && lastState == PresenceState::Offline ? QueryOffline : QueryOnline;
}

} // namespace

int main(int argc, char** argv)
{
    OccupyClosedStandardDescriptors();
    auto parsed = ParseCommandLine(argc, argv);
    if (const auto* error = std::get_if<CommandLineError>(&parsed)) {
        std::fprintf(stderr, "%s\n", error->message.c_str());
        return UsageFailure;
    }
    CommandLine& line = std::get<CommandLine>(parsed);
    OutputBuffer out(STDOUT_FILENO);
    if (line.mode == CommandMode::Help || line.mode == CommandMode::Version)
        return PrintNow(out, line.mode == CommandMode::Help ? CommandLineUsage() : CommandLineVersion())
            ? 0
            : OutputFailure;
    if (line.namesFile) {
        auto read = NameList::read(*line.namesFile);
        if (const auto* error = std::get_if<CommandLineError>(&read)) {
            std::fprintf(stderr, "%s\n", error->message.c_str());
            return UsageFailure;
        }
        line.names = std::get<NameList>(std::move(read));
    }
    if (line.mode == CommandMode::Query) {
        // Whatever the query leaves running (a name lookup, a connection that a server
        // keeps busy) ends with the process: nothing at exit waits for it.
        std::_Exit(RunQuery(line, out));
    }
    if (PrintGeneration(line, out))
        return 0;
    std::fprintf(stderr, "%s\n", out.failure().c_str());
    return OutputFailure;
}
