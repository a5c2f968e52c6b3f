// What corvella-code prints when it generates or encodes, for any names a list or the
// arguments can hold: each snippet or encoded name in input order, and with --json one line
// per name that a strict JSON decoder reads back to the name, its encoded form and its code.
// Input: one byte of switches (bit 0 --encode, bit 1 --json, bit 2 style 2, kind = bits 3-4
// % 3), the hover text, NUL, then the names, one a line.
#include "cli/GenerationOutput.h"
#include "core/Configuration.h"
#include "core/Utf16Text.h"
#include "generation/ContactCode.h"
#include "generation/Utf8UrlEncoding.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/MemoryFile.h"
#include "tests/fuzz/SnippetProperties.h"
#include "tests/fuzz/StrictJson.h"
#include "tests/fuzz/TextProperties.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

JsonMembers ReadLine(std::string_view output, std::size_t& at)
{
    const std::size_t end = output.find('\n', at);
    FUZZ_CHECK(end != std::string_view::npos, output.substr(at));
    const std::optional<JsonMembers> members = ReadJsonTextLine(output.substr(at, end + 1 - at));
    FUZZ_CHECK(members.has_value(), output.substr(at, end + 1 - at));
    at = end + 1;
    return *members;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static MemoryFile file;
    if (size == 0)
        return 0;
    constexpr CodeKind Kinds[] = {CodeKind::Html, CodeKind::Ubb, CodeKind::Markdown};
    CommandLine line;
    line.mode = (data[0] & 1) ? CommandMode::Encode : CommandMode::Generate;
    line.json = data[0] & 2;
    line.badgeStyle = (data[0] & 4) ? 2 : 1;
    line.kind = Kinds[(data[0] >> 3) % 3];
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = input.find('\0');
    if (split == std::string_view::npos)
        return 0;
    const std::string_view hover = input.substr(0, split);
    const std::optional<std::u16string> hoverText = Utf8ToUtf16(hover);
    if (!hoverText)
        return 0;
    line.hoverText = hover;
    std::vector<std::string_view> names;
    for (std::size_t at = split + 1; at < input.size();) {
        const std::size_t end = std::min(input.find('\n', at), input.size());
        const std::string_view name = input.substr(at, end - at);
        at = end + 1;
        // A NameList holds valid UTF-8 without a NUL or a line break.
        if (!Utf8ToUtf16(name) || name.find('\0') != std::string_view::npos)
            return 0;
        names.push_back(name);
        line.names.append(name);
    }
    if (names.empty())
        return 0;

    file.replace({});
    OutputBuffer out(file.descriptor());
    FUZZ_CHECK(PrintGeneration(line, out), out.failure());
    const std::string output = file.contents();
    FUZZ_CHECK(IsValidUtf8(output), output);

    std::size_t at = 0;
    const std::string_view after = names.size() == 1 ? "\n" : "\n\n";
    for (const std::string_view name : names) {
        const std::u16string units = *Utf8ToUtf16(name);
        const std::u16string encoded = UTF8_URLEncoding(units);
        const std::string code = Utf16ToUtf8(
            BuildContactCode(PresenceBaseUrl, encoded, line.badgeStyle, line.kind, *hoverText));
        if (line.json) {
            const JsonMembers members = ReadLine(output, at);
            FUZZ_CHECK(members.size() == (line.mode == CommandMode::Encode ? 2u : 3u), output);
            FUZZ_CHECK(members[0].first == "name" && members[0].second == name, output);
            FUZZ_CHECK(members[1].first == "encoded", output);
            CheckEncodedName(members[1].second, units);
            if (line.mode == CommandMode::Generate) {
                FUZZ_CHECK(members[2].first == "code" && members[2].second == code, output);
                CheckSnippet(members[2].second, line.kind, units, line.badgeStyle, hover);
            }
            continue;
        }
        // Plain output: the encoded name or the snippet, each as the builders make it.
        const std::string expected = line.mode == CommandMode::Encode ? Utf16ToUtf8(encoded) + "\n" : code + std::string(after);
        FUZZ_CHECK(output.compare(at, expected.size(), expected) == 0, output.substr(at));
        if (line.mode == CommandMode::Encode)
            CheckEncodedName(Utf16ToUtf8(encoded), units);
        else
            CheckSnippet(code, line.kind, units, line.badgeStyle, hover);
        at += expected.size();
    }
    FUZZ_CHECK(at == output.size(), output);
    return 0;
}
