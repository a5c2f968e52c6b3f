// corvella-code's arguments, any bytes: a run it accepts holds only names a terminal, a
// snippet and a query can take (valid UTF-8, no control character); one it refuses says why in
// printable UTF-8. Input: the arguments after the program's name, each ended by a NUL.
#include "cli/CommandLine.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/TextProperties.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// More than any option needs, few enough to keep a run quick.
constexpr std::size_t MostArguments = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments{"corvella-code"};
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = 0; at < input.size() && arguments.size() <= MostArguments;) {
        const std::size_t end = std::min(input.find('\0', at), input.size());
        arguments.emplace_back(input.substr(at, end - at));
        at = end + 1;
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    auto parsed = ParseCommandLine(int(arguments.size()), argv.data());
    if (const auto* error = std::get_if<CommandLineError>(&parsed)) {
        FUZZ_CHECK(IsPrintableUtf8(error->message), error->message);
        FUZZ_CHECK(error->message.starts_with("corvella-code: "), error->message);
        return 0;
    }
    const CommandLine& line = std::get<CommandLine>(parsed);
    for (const std::string_view name : line.names)
        FUZZ_CHECK(IsPrintableUtf8(name), name);
    FUZZ_CHECK(line.badgeStyle == 1 || line.badgeStyle == 2, input);
    FUZZ_CHECK(line.timeoutSeconds >= 1 && line.jobs >= 1, input);
    return 0;
}
