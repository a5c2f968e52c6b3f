// A --names list of any bytes: its names and labels read as the rule for lists says (checked here against a model
// of it), or refused with a printable message naming the line at fault.
#include "cli/NameList.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/MemoryFile.h"
#include "tests/fuzz/TextProperties.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The names and labels the rule takes from text, or the number of the line it refuses the
// list at (0 when the list holds no name).
struct Expected {
    std::vector<std::string> names;
    std::vector<std::string> labels;
    std::size_t refusedLine = 0;
    bool refused = false;
};

Expected ReadByTheRule(std::string_view text)
{
    Expected expected;
    std::size_t number = 0;
    for (std::size_t at = 0; at < text.size();) {
        ++number;
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.starts_with("\xEF\xBB\xBF"))
            line.remove_prefix(3);
        if (line.empty() || line.starts_with('#'))
            continue;
        const std::size_t tab = line.find('\t');
        const std::string_view name = line.substr(0, tab);
        const std::string_view label = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
        if (name.empty() || !IsPrintableUtf8(name) || !IsPrintableUtf8(label)) {
            expected.refused = true;
            expected.refusedLine = number;
            return expected;
        }
        expected.names.emplace_back(name);
        expected.labels.emplace_back(label);
    }
    expected.refused = expected.names.empty();
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static MemoryFile list;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    list.replace(text);
    const Expected expected = ReadByTheRule(text);
    auto read = NameList::read(list.path());

    if (const auto* error = std::get_if<CommandLineError>(&read)) {
        FUZZ_CHECK(expected.refused, error->message);
        FUZZ_CHECK(IsPrintableUtf8(error->message), error->message);
        FUZZ_CHECK(error->message.starts_with("corvella-code: "), error->message);
        if (expected.refusedLine)
            FUZZ_CHECK(error->message.find("第 " + std::to_string(expected.refusedLine) + " 行") != std::string::npos,
                       error->message);
        return 0;
    }
    const NameList& names = std::get<NameList>(read);
    FUZZ_CHECK(!expected.refused, text);
    FUZZ_CHECK(std::vector<std::string>(names.begin(), names.end()) == expected.names, text);
    std::vector<std::string> labels;
    for (auto entry = names.begin(); entry != names.end(); ++entry)
        labels.emplace_back(entry.label());
    FUZZ_CHECK(labels == expected.labels, text);
    FUZZ_CHECK(names.size() == expected.names.size(), text);
    return 0;
}
