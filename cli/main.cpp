#include "CommandLine.h"
#include "ContactCode.h"
#include "PresenceStatus.h"
#include "StatusQueryEntry.h"
#include "Utf16Text.h"
#include "Utf8UrlEncoding.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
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
        if (!reasons.empty())
            reasons.append("; ");
        void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            reasons.append(dlerror());
            continue;
        }
        if (void* entry = dlsym(module, StatusQueryEntryName))
            return reinterpret_cast<StatusQueryEntry>(entry);
        reasons.append(dlerror());
        dlclose(module);
    }
    return nullptr;
}

// Why a query that completed told no state, or why it did not complete.
std::string NoAnswerReason(const StatusQueryResult& result, int timeoutSeconds)
{
    using Failure = StatusQueryResult::Failure;
    const std::string where = " (" + Utf16ToUtf8(result.location) + ")";
    switch (result.failure) {
    case Failure::TimedOut:
        return std::to_string(timeoutSeconds) + " 秒内没有得到回答";
    case Failure::ConnectionRefused:
        return "连接被拒绝" + where;
    case Failure::HostNotFound:
        return "找不到主机" + where;
    case Failure::HttpStatus:
        return "服务回答 HTTP 状态 " + std::to_string(result.httpStatus) + where;
    case Failure::TooManyRedirects:
        return "重定向次数过多" + where;
    case Failure::Network:
        return "网络错误: " + result.networkError + where;
    case Failure::None:
        break;
    }
    return "回答的地址不是在线或离线的图片" + where;
}

int RunQuery(const CommandLine& line)
{
    std::string reasons;
    const StatusQueryEntry query = LoadQueryModule(reasons);
    if (!query) {
        if (!PrintLine(PresenceTooltip(PresenceState::Unknown)))
            return QueryUnknown;
        std::fprintf(stderr, "corvella-code: 无法载入查询模块: %s\n", reasons.c_str());
        return QueryUnknown;
    }
    const StatusQueryResult result
        = query(StatusImageAddress(line.presenceBaseUrl, UTF8_URLEncoding(line.name), 1), line.timeoutSeconds);
    const bool failed = result.failure != StatusQueryResult::Failure::None;
    // Without a completed document there is no answer, wherever the load had got to.
    const PresenceState state = result.failure == StatusQueryResult::Failure::TimedOut
        ? PresenceState::Unknown
        : ClassifyStatusLoad({result.location, failed, result.redirects});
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
    std::fprintf(stderr, "corvella-code: %s\n", NoAnswerReason(result, line.timeoutSeconds).c_str());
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
        // Whatever the query leaves running (a name lookup, a connection that a server
        // keeps busy) ends with the process: nothing at exit waits for it.
        std::_Exit(RunQuery(line));
    case CommandMode::Generate:
        break;
    }
    return Written(
        PrintLine(BuildContactCode(UTF8_URLEncoding(line.name), line.badgeStyle, line.kind, line.hoverText)));
}
