// The encoder and the snippet builders, as the window and corvella-code use them: any name and
// hover text of valid UTF-8, each kind, each style.
// Input: one byte (kind = byte % 3, style 2 when bit 2 is set), the name, NUL, the hover text.
#include "core/Configuration.h"
#include "core/Utf16Text.h"
#include "generation/ContactCode.h"
#include "generation/Utf8UrlEncoding.h"
#include "tests/fuzz/SnippetProperties.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    constexpr CodeKind Kinds[] = {CodeKind::Html, CodeKind::Ubb, CodeKind::Markdown};
    const CodeKind kind = Kinds[data[0] % 3];
    const int badgeStyle = (data[0] & 4) ? 2 : 1;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = input.find('\0');
    const std::string_view hover = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    const std::optional<std::u16string> name = Utf8ToUtf16(input.substr(0, split));
    const std::optional<std::u16string> hoverText = Utf8ToUtf16(hover);
    // Neither the window nor an argument holds a NUL.
    if (!name || !hoverText || hover.find('\0') != std::string_view::npos)
        return 0;

    // The snippet first: a name that breaks the markup is told as such.
    const std::u16string encoded = UTF8_URLEncoding(*name);
    const std::u16string code = BuildContactCode(PresenceBaseUrl, encoded, badgeStyle, kind, *hoverText);
    CheckSnippet(Utf16ToUtf8(code), kind, *name, badgeStyle, hover);
    CheckEncodedName(Utf16ToUtf8(encoded), *name);
    return 0;
}
