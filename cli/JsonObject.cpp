/*
 * Builds a line by appending members to a string, either the object's own or one the caller passed
 * in. The string's length tells whether a member is the first: while it equals m_start no brace is
 * written yet, so add() opens the object, and after that it puts a comma. Nothing else may be
 * appended to that string until end() has closed the object.
 */
#include "cli/JsonObject.h"

#include "core/Utf16Text.h"

#include <array>
#include <cstdio>

namespace {

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

// The ASCII bytes written as they are, looked up rather than tested in turn.
constexpr std::array<bool, 256> MakeStandsAsItIs()
{
    std::array<bool, 256> plain{};
    for (std::size_t c = 0x20; c < 0x80; ++c)
        plain[c] = c != '"' && c != '\\';
    return plain;
}
constexpr std::array<bool, 256> StandsAsItIs = MakeStandsAsItIs();

// A line is UTF-8 whatever it was given: a byte that starts no character stands as U+FFFD.
// The runs that stand as they are are appended whole.
void AppendString(std::string& json, std::string_view text)
{
    json.push_back('"');
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (StandsAsItIs[c]) {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            // A whole character joins the current run. A length of zero falls through to the
            // switch, whose default replaces this one byte.
            if (const std::size_t length = Utf8CharacterLength(text, i)) {
                i += length;
                continue;
            }
        }
        // The run goes out before the byte that ends it: for a"b, first a, then the escape, and
        // from moves on to b.
        json.append(text.substr(from, i - from));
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
            if (c < 0x20) {
                char escape[7];
                std::snprintf(escape, sizeof escape, "\\u%04X", unsigned(c));
                json.append(escape);
            } else {
                json.append(ReplacementCharacter);
            }
        }
        from = ++i;
    }
    json.append(text.substr(from));
    json.push_back('"');
}

} // namespace

// m_text refers to the object's own m_held here, so a member-wise copy would write into the string
// of its source.
JsonObject::JsonObject()
    : m_text(m_held)
    , m_start(0)
{
}

JsonObject::JsonObject(std::string& text)
    : m_text(text)
    , m_start(text.size())
{
}

JsonObject& JsonObject::add(std::string_view key, std::string_view value)
{
    m_text.push_back(m_text.size() == m_start ? '{' : ',');
    AppendString(m_text, key);
    m_text.push_back(':');
    AppendString(m_text, value);
    return *this;
}

std::string JsonObject::line() const
{
    // Without any member the opening brace is still missing; it is added here so that an empty
    // object reads {}.
    return (m_held.empty() ? std::string("{") : m_held) + "}\n";
}

void JsonObject::end()
{
    if (m_text.size() == m_start)
        m_text.push_back('{');
    m_text.append("}\n");
}
