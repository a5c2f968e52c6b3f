#include "cli/GenerationOutput.h"

#include "cli/JsonObject.h"
#include "core/Utf16Text.h"
#include "generation/ContactCode.h"
#include "generation/Utf8UrlEncoding.h"

namespace {

// Every name of a NameList is valid UTF-8.
std::u16string Units(std::string_view name)
{
    return *Utf8ToUtf16(name);
}

bool PrintEncoded(const CommandLine& line, OutputBuffer& out)
{
    for (const std::string_view name : line.names) {
        const std::string encoded = Utf16ToUtf8(UTF8_URLEncoding(Units(name)));
        if (!(line.json ? out.write(JsonObject().add("name", name).add("encoded", encoded).line())
                        : out.write(encoded) && out.write("\n")))
            return false;
    }
    return out.flush();
}

// One snippet ends at its line break; several are each followed by a blank line that parts them.
bool PrintCodes(const CommandLine& line, OutputBuffer& out)
{
    const std::string_view after = line.names.size() == 1 ? "\n" : "\n\n";
    for (const std::string_view name : line.names) {
        const std::u16string encoded = UTF8_URLEncoding(Units(name));
        const std::string code = Utf16ToUtf8(
            BuildContactCode(PresenceBaseUrl, encoded, line.badgeStyle, line.kind, line.hoverText));
        if (!(line.json ? out.write(
                  JsonObject().add("name", name).add("encoded", Utf16ToUtf8(encoded)).add("code", code).line())
                        : out.write(code) && out.write(after)))
            return false;
    }
    return out.flush();
}

} // namespace

bool PrintGeneration(const CommandLine& line, OutputBuffer& out)
{
    return line.mode == CommandMode::Encode ? PrintEncoded(line, out) : PrintCodes(line, out);
}
