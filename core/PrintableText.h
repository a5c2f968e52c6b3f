#pragma once

#include <string>
#include <string_view>

// Bytes from outside (an argument, a path, a reason that quotes a service) as a one-line
// message can show them: valid UTF-8 as it stands, every other byte and each byte of every
// control character (C0, DEL, C1) as \xHH.
std::string PrintableText(std::string_view bytes);
