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

JsonObject& JsonObject::Add(std::string_view key, std::string_view value)
{
    M_Members.push_back(M_Members.empty() ? '{' : ',');
    AppendString(M_Members, key);
    M_Members.push_back(':');
    AppendString(M_Members, value);
    return *this;
}

std::string JsonObject::Line() const
{
    return (M_Members.empty() ? std::string("{") : M_Members) + "}\n";
}
