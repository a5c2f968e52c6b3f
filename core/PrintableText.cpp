#include "core/PrintableText.h"

#include "core/Utf16Text.h"

#include <cstdio>

namespace {

// The controls C0, DEL and C1 (U+0080 to U+009F, which some terminals obey as C0's ESC
// sequences).
bool StartsControlCharacter(std::string_view bytes, std::size_t at)
{
    const auto byte = static_cast<unsigned char>(bytes[at]);
    return byte < 0x20 || byte == 0x7F
        || (byte == 0xC2 && at + 1 < bytes.size() && static_cast<unsigned char>(bytes[at + 1]) <= 0x9F);
}

} // namespace

std::string PrintableText(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = StartsControlCharacter(bytes, i) ? 0 : Utf8CharacterLength(bytes, i);
        if (length == 0) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", unsigned(byte));
            text.append(escape);
            ++i;
            continue;
        }
        text.append(bytes.substr(i, length));
        i += length;
    }
    return text;
}
