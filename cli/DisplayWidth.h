#pragma once

#include <string>
#include <string_view>

// The columns printable UTF-8 text takes on a terminal, by wcwidth() in the locale's
// character type: two for CJK and other wide characters, none for combining marks. A
// character wcwidth() cannot place takes one.
int DisplayWidth(std::string_view text);

// text as it fits columns: whole when it does, else as many whole characters as leave one
// column, and "…" in it.
std::string CutToWidth(std::string_view text, int columns);
