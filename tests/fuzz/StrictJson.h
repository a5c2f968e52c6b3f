#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using JsonMembers = std::vector<std::pair<std::string, std::string>>;

// One JSON Lines line holding an object of text members, read as a strict decoder reads it
// (RFC 8259): the text valid UTF-8, no raw control character in a string, only the escapes
// JSON has, \u surrogates only in pairs, one line break at the end and nothing after it.
// The members decoded, in their order; nothing when the line is not such JSON.
std::optional<JsonMembers> ReadJsonTextLine(std::string_view line);
