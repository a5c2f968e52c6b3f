/*
 * Gets an answer for each name, from libcurl or as one shared failure when that could not be
 * loaded, and passes the answers through an InputOrder. Its callback prints them and keeps the
 * running results from which the exit code is made at the end. A failed print makes the callback
 * return false, which deliver() hands back to whoever supplies the answers.
 */
#include "cli/QueryMode.h"

#include "cli/AnswerLines.h"
#include "cli/InputOrder.h"
#include "cli/PrintNow.h"
#include "cli/StatusAnswer.h"
#include "core/ExitCode.h"
#include "core/Utf16Text.h"
#include "generation/PresenceAddress.h"
#include "generation/Utf8UrlEncoding.h"
#include "presence/StatusQueryBatch.h"

#include <cstdio>
#include <vector>

std::string StatusAddressOf(std::string_view base, std::string_view name)
{
    std::string encoded;
    AppendUrlEncoded(encoded, name);
    std::string address;
    AppendStatusImageAddress(address, base, encoded, 1);
    return address;
}

int RunQuery(const CommandLine& line, OutputBuffer& out, const std::variant<CurlApi, std::string>& curl)
{
    const bool several = line.names.size() > 1;
    // A NameList can only be walked forward, while answers are looked up by index. The iterators
    // point into line.names and also give access to the labels.
    const std::vector<NameList::Iterator> names = [&] {
        std::vector<NameList::Iterator> entries;
        entries.reserve(line.names.size());
        for (auto entry = line.names.begin(); entry != line.names.end(); ++entry)
            entries.push_back(entry);
        return entries;
    }();
    // Overwritten by each answer, so it is meaningful for the exit code only when there is a
    // single name.
    PresenceState lastState = PresenceState::Unknown;
    bool allAnswered = true;
    bool printed = true;
    InputOrder inInputOrder([&](std::size_t index, const PresenceAnswer& answer) {
        const std::string_view name = *names[index];
        lastState = answer.state;
        allAnswered = allAnswered && answer.state != PresenceState::Unknown;
        if (line.json)
            return printed = PrintNow(out, AnswerJsonLine(name, answer, names[index].label()));
        printed = PrintNow(out, Utf16ToUtf8(PresenceTooltip(answer.state)) + "\n");
        if (printed)
            std::fputs(AnswerReasonLine(name, several, answer).c_str(), stderr);
        return printed;
    });

    if (const auto* api = std::get_if<CurlApi>(&curl)) {
        // Filled in the order of the names, so that a query's index is also the index of its name.
        std::vector<std::string> addresses;
        addresses.reserve(line.names.size());
        for (const std::string_view name : line.names)
            addresses.push_back(StatusAddressOf(line.presenceBaseUrl, name));
        RunStatusQueries(*api, addresses, line.jobs, std::chrono::seconds(line.timeoutSeconds),
                         [&](std::size_t index, const StatusLoad& result) {
                             return inInputOrder.deliver(index, AnswerOf(result, line.timeoutSeconds));
                         });
    } else {
        const PresenceAnswer noCurl = AnswerOf(WithoutQueryModule(std::get<std::string>(curl)), line.timeoutSeconds);
        for (std::size_t index = 0; index < line.names.size(); ++index) {
            if (!inInputOrder.deliver(index, noCurl))
                break;
        }
    }
    if (!printed || !allAnswered)
        return ExitCode::Unknown;
    // One offline name gives Offline. Two names that are both offline give Online, which then says
    // only that each got an answer.
    return !several && lastState == PresenceState::Offline ? ExitCode::Offline : ExitCode::Online;
}
