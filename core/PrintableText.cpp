/*
 * Walks the bytes character by character, copying well-formed UTF-8 and escaping the rest one byte
 * at a time.
 */
#include "core/PrintableText.h"

#include "core/Utf16Text.h"

#include <cstdio>

std::string PrintableText(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // A C1 control is valid UTF-8, so it is tested for first. Its second byte, then met alone,
        // has length 0 and is escaped too: C2 85 becomes \xC2\x85.
        const std::size_t length = ControlCharacterAt(bytes, i) ? 0 : Utf8CharacterLength(bytes, i);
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
