// Bytes from outside as corvella-code prints them: PrintableText makes any bytes printable
// UTF-8 and leaves printable text as it stands; a JsonObject of such text is one line that a
// strict JSON decoder reads back to the same members. Input: texts, each ended by a NUL, taken
// as key and value in turn.
#include "cli/JsonObject.h"
#include "cli/PrintableText.h"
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
    return 0;
}
