/*
 * Builds a JSON object as text while members are added, and closes it only in the copy that line
 * returns, so the object itself stays open for more members.
 */
#include "cli/JsonObject.h"

#include <cstdio>

namespace {

void AppendString(std::string& json, std::string_view text)
{
    json.push_back('"');
    for (const char c : text) {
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
    // Empty text means no member yet, so the first add opens the brace and later ones write a
    // comma.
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
