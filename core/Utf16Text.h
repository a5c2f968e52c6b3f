#pragma once

#include <optional>
#include <string>
#include <string_view>

// Strict UTF-8 to UTF-16 units (above U+FFFF becomes a surrogate pair);
// nothing for invalid UTF-8 (overlongs, surrogates, truncated sequences, > U+10FFFF).
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8);

// The length of the well-formed UTF-8 character that starts at `at` (1 for ASCII), or 0: no
// overlong form, no surrogate, nothing beyond U+10FFFF, nothing cut short.
std::size_t Utf8CharacterLength(std::string_view text, std::size_t at);

// UTF-16 units to UTF-8; a lone surrogate is written as its own three-byte form.
std::string Utf16ToUtf8(std::u16string_view utf16);
