#include "CommandLine.h"
#include "ContactCode.h"
#include "PresenceStatus.h"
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
    if (query(StatusImageAddress(line.presenceBaseUrl, UTF8_URLEncoding(line.name), 1), line.timeoutSeconds, location))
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

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto parsed = ParseCommandLine(arguments);
    if (const auto* error = std::get_if<CommandLineError>(&parsed)) {
        std::fprintf(stderr, "%s\n", error->message.c_str());
        return UsageFailure;
    }
    const CommandLine& line = std::get<CommandLine>(parsed);
    switch (line.mode) {
    case CommandMode::Help:
        return Written(Print(CommandLineUsage()));
    case CommandMode::Encode:
        return Written(PrintLine(UTF8_URLEncoding(line.name)));
    case CommandMode::Query:
        return RunQuery(line);
    case CommandMode::Generate:
        break;
    }
    return Written(
        PrintLine(BuildContactCode(UTF8_URLEncoding(line.name), line.badgeStyle, line.kind, line.hoverText)));
}
