#include "CommandLine.h"
#include "ContactCode.h"
#include "Utf16Text.h"
#include "Utf8UrlEncoding.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int UsageFailure = 2;
constexpr int OutputFailure = 1;

int Print(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "corvella-code: 无法写出结果: %s\n", std::strerror(errno));
        return OutputFailure;
    }
    return 0;
}

int PrintLine(std::u16string_view text)
{
    return Print(Utf16ToUtf8(text) + "\n");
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
        return Print(CommandLineUsage());
    case CommandMode::Encode:
        return PrintLine(UTF8_URLEncoding(line.name));
    case CommandMode::Generate:
        break;
    }
    return PrintLine(BuildContactCode(UTF8_URLEncoding(line.name), line.badgeStyle, line.kind, line.hoverText));
}
