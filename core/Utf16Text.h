#pragma once

#include <optional>
#include <string>
#include <string_view>

// Strict UTF-8 to UTF-16 units (above U+FFFF becomes a surrogate pair);
// nothing for invalid UTF-8 (overlongs, surrogates, truncated sequences, > U+10FFFF).
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8);

// UTF-16 units to UTF-8; a lone surrogate is written as its own three-byte form.
std::string Utf16ToUtf8(std::u16string_view utf16);
