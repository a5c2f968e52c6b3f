#pragma once

#include <string>
#include <string_view>

// Percent-encodes every UTF-16 unit from 0x80 up as the bytes of its own UTF-8 form
// (upper-case hex), and the ASCII controls, space, " # & < > [ \ ] ^ ` { | } and DEL as their
// own byte; every other ASCII unit, "%" among them, passes unchanged. Works on units, not code
// points: a surrogate pair gives two three-byte groups.
std::u16string UTF8_URLEncoding(std::u16string_view szInput);
