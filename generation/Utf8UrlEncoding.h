#pragma once

#include <string>
#include <string_view>

// Percent-encodes every UTF-16 unit from 0x80 up as the bytes of its own UTF-8 form
// (upper-case hex), and the ASCII controls, space, " # & < > [ \ ] ^ ` { | } and DEL as their
// own byte; every other ASCII unit, "%" among them, passes unchanged. Works on units, not code
// points: a surrogate pair gives two three-byte groups.
std::u16string UTF8_URLEncoding(std::u16string_view szInput);

// The same escapes for a name held as UTF-8, appended to encoded: a character of four bytes
// stands as its two surrogate units, a lone surrogate's three bytes (as Utf16ToUtf8 writes
// one) as that unit. For any UTF-16 text t, this of Utf16ToUtf8(t) is Utf16ToUtf8 of the
// above.
void AppendUrlEncoded(std::string& encoded, std::string_view utf8);
