#include "AskInInputOrder.h"
#include "CommandLine.h"
#include "ContactCode.h"
#include "JsonObject.h"
#include "NameList.h"
#include "PresenceStatus.h"
#include "PrintableText.h"
#include "StatusQueryEntry.h"
#include "Utf16Text.h"
#include "Utf8UrlEncoding.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int UsageFailure = 2;
constexpr int OutputFailure = 1;
constexpr int QueryOnline = 0;
constexpr int QueryOffline = 1;
// Anything but a known state: no answer in time, no module, a result that could not be written.
constexpr int QueryUnknown = 3;

bool Print(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "corvella-code: 无法写出结果: %s\n", std::strerror(errno));
        return false;
    }
    return true;
}

bool PrintLine(std::u16string_view text)
{
    return Print(Utf16ToUtf8(text) + "\n");
}

int Written(bool printed)
{
    return printed ? 0 : OutputFailure;
}

// Beside the program in a build tree, in lib/corvella once installed. Left loaded until exit.
StatusQueryEntry LoadQueryModule(std::string& reasons)
{
    std::error_code failed;
    const std::filesystem::path programFolder = std::filesystem::read_symlink("/proc/self/exe", failed).parent_path();
    for (const std::filesystem::path& candidate :
         {programFolder / CORVELLA_QUERY_MODULE_NAME, programFolder / "../lib/corvella" / CORVELLA_QUERY_MODULE_NAME}) {
        void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            reasons.append("\n  ").append(dlerror());
            continue;
        }
        if (void* entry = dlsym(module, StatusQueryEntryName))
            return reinterpret_cast<StatusQueryEntry>(entry);
        reasons.append("\n  ").append(dlerror());
        dlclose(module);
    }
    return nullptr;
}

int RunQuery(const CommandLine& line)
{
    std::string reasons;
    const StatusQueryEntry query = LoadQueryModule(reasons);
    if (!query) {
        std::fprintf(stderr, "corvella-code: 无法载入查询模块:%s\n", reasons.c_str());
        return QueryUnknown;
    }
    std::u16string location;
    PresenceState state = PresenceState::Unknown;
    if (query(StatusImageAddress(line.presenceBaseUrl, UTF8_URLEncoding(line.names.front()), 1), line.timeoutSeconds,
              location))
        state = ClassifyStatusLocation(location);
    else
        std::fprintf(stderr, "corvella-code: %d 秒内没有得到回答\n", line.timeoutSeconds);
    if (!PrintLine(PresenceTooltip(state)))
        return QueryUnknown;
    switch (state) {
    case PresenceState::Online:
        return QueryOnline;
    case PresenceState::Offline:
        return QueryOffline;
    case PresenceState::Unknown:
        break;
    }
    return QueryUnknown;
}

std::string_view StateName(PresenceState state)
{
    switch (state) {
    case PresenceState::Online:
        return "online";
    case PresenceState::Offline:
        return "offline";
    case PresenceState::Unknown:
        break;
    }
    return "unknown";
}

// Several names, or any number as JSON Lines. One name keeps the exit codes of one query;
// several give 0 when every name got an answer and 3 when any did not.
int RunQueries(const CommandLine& line)
{
    std::string reasons;
    const StatusQueryEntry query = LoadQueryModule(reasons);
    if (!query)
        std::fprintf(stderr, "corvella-code: 无法载入查询模块:%s\n", reasons.c_str());
    const auto ask = [&](const std::u16string& name) {
        if (!query)
            return PresenceAnswer{PresenceState::Unknown, "无法载入查询模块"};
        std::u16string location;
        if (!query(StatusImageAddress(line.presenceBaseUrl, UTF8_URLEncoding(name), 1), line.timeoutSeconds, location))
            return PresenceAnswer{PresenceState::Unknown, std::to_string(line.timeoutSeconds) + " 秒内没有得到回答"};
        const PresenceState state = ClassifyStatusLocation(location);
        return PresenceAnswer{state, state == PresenceState::Unknown ? "回答的地址不是在线或离线的图标" : ""};
    };
    PresenceState lastState = PresenceState::Unknown;
    bool allAnswered = true;
    bool printed = true;
    AskInInputOrder(line.names, line.jobs, ask, [&](const std::u16string& name, const PresenceAnswer& answer) {
        lastState = answer.state;
        allAnswered = allAnswered && answer.state != PresenceState::Unknown;
        const std::string text = Utf16ToUtf8(PresenceTooltip(answer.state));
        if (!line.json) {
            if (!answer.reason.empty())
                std::fprintf(stderr, "corvella-code: %s: %s\n", PrintableText(Utf16ToUtf8(name)).c_str(),
                             answer.reason.c_str());
            return printed = Print(text + "\n");
        }
        JsonObject object;
        object.Add("name", Utf16ToUtf8(name)).Add("state", StateName(answer.state)).Add("text", text);
        if (!answer.reason.empty())
            object.Add("reason", answer.reason);
        return printed = Print(object.Line());
    });
    if (!printed || !allAnswered)
        return QueryUnknown;
    return line.names.size() == 1 && lastState == PresenceState::Offline ? QueryOffline : QueryOnline;
}

int RunEncode(const CommandLine& line)
{
    for (const std::u16string& name : line.names) {
        const std::string encoded = Utf16ToUtf8(UTF8_URLEncoding(name));
        if (!Print(line.json ? JsonObject().Add("name", Utf16ToUtf8(name)).Add("encoded", encoded).Line()
                             : encoded + "\n"))
            return OutputFailure;
    }
    return 0;
}

// One snippet stands alone as ever; several are each followed by a blank line.
int RunGenerate(const CommandLine& line)
{
    const std::string_view after = line.names.size() == 1 ? "\n" : "\n\n";
    for (const std::u16string& name : line.names) {
        const std::u16string encoded = UTF8_URLEncoding(name);
        const std::string code = Utf16ToUtf8(BuildContactCode(encoded, line.badgeStyle, line.kind, line.hoverText));
        if (!Print(line.json ? JsonObject()
                                   .Add("name", Utf16ToUtf8(name))
                                   .Add("encoded", Utf16ToUtf8(encoded))
                                   .Add("code", code)
                                   .Line()
                             : code + std::string(after)))
            return OutputFailure;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    auto parsed = ParseCommandLine(argc, argv);
    if (const auto* error = std::get_if<CommandLineError>(&parsed)) {
        std::fprintf(stderr, "%s\n", error->message.c_str());
        return UsageFailure;
    }
    CommandLine& line = std::get<CommandLine>(parsed);
    if (line.mode == CommandMode::Help)
        return Written(Print(CommandLineUsage()));
    if (line.mode == CommandMode::Version)
        return Written(Print(CommandLineVersion()));
    if (line.namesFile) {
        auto read = ReadNameList(*line.namesFile);
        if (const auto* error = std::get_if<CommandLineError>(&read)) {
            std::fprintf(stderr, "%s\n", error->message.c_str());
            return UsageFailure;
        }
        line.names = std::get<std::vector<std::u16string>>(std::move(read));
    }
    switch (line.mode) {
    case CommandMode::Encode:
        return RunEncode(line);
    case CommandMode::Query:
        return line.names.size() == 1 && !line.json ? RunQuery(line) : RunQueries(line);
    case CommandMode::Generate:
    case CommandMode::Help:
    case CommandMode::Version:
        break;
    }
    return RunGenerate(line);
}
