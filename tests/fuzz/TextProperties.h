#pragma once

#include <optional>
#include <string>
#include <string_view>

// Checks written apart from the product's own text code, so that they do not share its faults.

// Strict UTF-8: no overlong form, surrogate, truncated sequence or code point past U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// The first control character of valid UTF-8 text: C0, DEL or C1; none when it has none.
std::optional<char32_t> FirstControlCharacter(std::string_view utf8);

// Valid UTF-8 without a control character, what a terminal shows as it stands.
bool IsPrintableUtf8(std::string_view bytes);

// UTF-16 text as UTF-8, a surrogate pair as the character it stands for and a lone surrogate
// as U+FFFD: what an encoded name percent-decodes to.
std::string Utf8WithReplacement(std::u16string_view units);

// %XY (either case) as its byte; anything else as it stands.
std::string PercentDecoded(std::string_view text);
