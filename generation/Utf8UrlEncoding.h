#pragma once

#include <string>
#include <string_view>

// Percent-encodes every character from U+0080 up as the bytes of its UTF-8 form (upper-case
// hex), a surrogate pair as the one character it stands for and a lone surrogate, which has no
// UTF-8 form, as U+FFFD (%EF%BF%BD); and the ASCII controls, space, " # & ' + < > [ \ ] ^ ` { | }
// and DEL as their own byte. Every other ASCII unit, "%" among them, passes unchanged.
std::u16string UTF8_URLEncoding(std::u16string_view szInput);

// The same escapes for a name held as UTF-8, appended to encoded: each byte from 0x80 up as
// itself, but a lone surrogate's three bytes (as Utf16ToUtf8 writes one) as U+FFFD. For any
// UTF-16 text t, this of Utf16ToUtf8(t) is Utf16ToUtf8 of the above.
void AppendUrlEncoded(std::string& encoded, std::string_view utf8);
