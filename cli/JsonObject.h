#pragma once

#include <string>
#include <string_view>

// One JSON object of text members, written as one line of JSON Lines.
class JsonObject {
public:
    // Held in the object, for line().
    JsonObject();
    // Written straight at the end of text, for end() to close.
    explicit JsonObject(std::string& text);
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;

    // value is UTF-8; each byte of it that is not stands as U+FFFD.
    JsonObject& add(std::string_view key, std::string_view value);
    // The object and its line break, of one held in the object.
    std::string line() const;
    // Closes the object and its line in the text it is written to.
    void end();

private:
    std::string m_held;
    std::string& m_text;
    std::size_t m_start;
};
