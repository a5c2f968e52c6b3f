#include "cli/GenerationOutput.h"

#include "cli/JsonObject.h"
#include "generation/ContactCode.h"
#include "generation/Utf8UrlEncoding.h"

// Every name of a NameList is valid UTF-8, so the names are encoded and the snippets built
// from their bytes, straight into the output; the window's UTF-16 forms give the same bytes.
namespace {

bool PrintEncoded(const CommandLine& line, OutputBuffer& out)
{
    std::string encoded;
    for (const std::string_view name : line.names) {
        const bool written = out.writeWith([&](std::string& text) {
            if (!line.json) {
                AppendUrlEncoded(text, name);
                text.push_back('\n');
                return;
            }
            encoded.clear();
            AppendUrlEncoded(encoded, name);
            JsonObject(text).add("name", name).add("encoded", encoded).end();
        });
        if (!written)
            return false;
    }
    return out.flush();
}

// One snippet ends at its line break; several are each followed by a blank line that parts them.
bool PrintCodes(const CommandLine& line, OutputBuffer& out)
{
    const std::string_view after = line.names.size() == 1 ? "\n" : "\n\n";
    // Kept from name to name, so that their room is made once.
    std::string encoded;
    std::string code;
    for (const std::string_view name : line.names) {
        encoded.clear();
        AppendUrlEncoded(encoded, name);
        const bool written = out.writeWith([&](std::string& text) {
            if (!line.json) {
                AppendContactCode(text, line.presenceBaseUrl, encoded, line.badgeStyle, line.kind, line.hoverText);
                text.append(after);
                return;
            }
            code.clear();
            AppendContactCode(code, line.presenceBaseUrl, encoded, line.badgeStyle, line.kind, line.hoverText);
            JsonObject(text).add("name", name).add("encoded", encoded).add("code", code).end();
        });
        if (!written)
            return false;
    }
    return out.flush();
}

} // namespace

bool PrintGeneration(const CommandLine& line, OutputBuffer& out)
{
    return line.mode == CommandMode::Encode ? PrintEncoded(line, out) : PrintCodes(line, out);
}
