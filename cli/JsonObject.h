#pragma once

#include <string>
#include <string_view>

// One JSON object of text members, written as one line of JSON Lines.
class JsonObject {
public:
    // value is UTF-8; each byte of it that is not stands as U+FFFD.
    JsonObject& add(std::string_view key, std::string_view value);
    // The object and its line break.
    std::string line() const;

private:
    std::string m_members;
};
