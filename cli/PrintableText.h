#pragma once

#include <string>
#include <string_view>

// Bytes from outside (an argument, a path) as a one-line message can show them: valid UTF-8
// as it stands, every other byte and every control character as \xHH.
std::string PrintableText(std::string_view bytes);
