#include "cli/JsonObject.h"

#include <cstdio>

namespace {

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 character from 0x80 up that starts at `at`, or 0: no
// overlong form, no surrogate, nothing beyond U+10FFFF.
std::size_t CharacterLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t k) -> unsigned {
        return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0;
    };
    const unsigned lead = byte(0);
    unsigned lowest = 0x80;
    unsigned highest = 0xBF;
    std::size_t length;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = lead == 0xE0 ? 0xA0 : lowest;
        highest = lead == 0xED ? 0x9F : highest;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = lead == 0xF0 ? 0x90 : lowest;
        highest = lead == 0xF4 ? 0x8F : highest;
    } else {
        return 0;
    }
    if (byte(1) < lowest || byte(1) > highest)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

void AppendString(std::string& json, std::string_view text)
{
    json.push_back('"');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A line is UTF-8 whatever it was given: a byte that starts no character stands as U+FFFD.
        if (static_cast<unsigned char>(c) >= 0x80) {
            const std::size_t length = CharacterLength(text, i);
            if (length == 0) {
                json.append(ReplacementCharacter);
            } else {
                json.append(text.substr(i, length));
                i += length - 1;
            }
            continue;
        }
        switch (c) {
        case '"':
            json.append("\\\"");
            break;
        case '\\':
            json.append("\\\\");
            break;
        case '\n':
            json.append("\\n");
            break;
        case '\r':
            json.append("\\r");
            break;
        case '\t':
            json.append("\\t");
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[7];
                std::snprintf(escape, sizeof escape, "\\u%04X", unsigned(c));
                json.append(escape);
            } else {
                json.push_back(c);
            }
        }
    }
    json.push_back('"');
}

} // namespace

JsonObject& JsonObject::add(std::string_view key, std::string_view value)
{
    m_members.push_back(m_members.empty() ? '{' : ',');
    AppendString(m_members, key);
    m_members.push_back(':');
    AppendString(m_members, value);
    return *this;
}

std::string JsonObject::line() const
{
    return (m_members.empty() ? std::string("{") : m_members) + "}\n";
}
