// Bytes from outside as corvella-code prints them: PrintableText makes any bytes printable
// UTF-8 and leaves printable text as it stands; a JsonObject of such text is one line that a
// strict JSON decoder reads back to the same members; a query's answer whose reason quotes
// the input gives a JSON line and a stderr line of printable UTF-8. Input: texts, each ended
// by a NUL, taken as key and value in turn.
#include "cli/AnswerLines.h"
#include "cli/JsonObject.h"
#include "core/PrintableText.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/StrictJson.h"
#include "tests/fuzz/TextProperties.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    JsonObject object;
    JsonMembers members;
    std::string key;
    bool haveKey = false;
    for (std::size_t at = 0; at < input.size();) {
        const std::size_t end = std::min(input.find('\0', at), input.size());
        const std::string_view bytes = input.substr(at, end - at);
        at = end + 1;

        const std::string printable = PrintableText(bytes);
        FUZZ_CHECK(IsPrintableUtf8(printable), printable);
        if (IsPrintableUtf8(bytes))
            FUZZ_CHECK(printable == bytes, printable);

        // JsonObject takes UTF-8; what came from outside reaches it through PrintableText.
        std::string text = IsValidUtf8(bytes) ? std::string(bytes) : printable;
        if (!haveKey) {
            key = std::move(text);
            haveKey = true;
            continue;
        }
        object.add(key, text);
        members.emplace_back(std::move(key), std::move(text));
        haveKey = false;
    }
    const std::string line = object.line();
    const std::optional<JsonMembers> read = ReadJsonTextLine(line);
    FUZZ_CHECK(read.has_value(), line);
    FUZZ_CHECK(*read == members, line);

    if (input.empty())
        return 0;
    const PresenceAnswer answer{PresenceState::Unknown, std::string(input)};
    const std::string answerLine = AnswerJsonLine("用户", answer);
    const std::optional<JsonMembers> answered = ReadJsonTextLine(answerLine);
    FUZZ_CHECK(answered.has_value() && answered->size() == 4, answerLine);
    FUZZ_CHECK((*answered)[0] == JsonMembers::value_type("name", "用户"), answerLine);
    FUZZ_CHECK((*answered)[3].first == "reason" && IsPrintableUtf8((*answered)[3].second), answerLine);
    if (IsPrintableUtf8(input))
        FUZZ_CHECK((*answered)[3].second == input, answerLine);
    const std::string reasonLine = AnswerReasonLine("用户", true, answer);
    FUZZ_CHECK(reasonLine.starts_with("corvella-code: 用户: ") && reasonLine.ends_with('\n'), reasonLine);
    FUZZ_CHECK(IsPrintableUtf8(std::string_view(reasonLine).substr(0, reasonLine.size() - 1)), reasonLine);
    return 0;
}
