#pragma once

#include <string>
#include <string_view>

// The service's two presence addresses for an already encoded name: the base address
// (scheme and host), the path, then "v=2", "uid=" and "s=" with badgeStyle 1 or 2.
std::u16string ChatAddress(std::u16string_view presenceBaseUrl, std::u16string_view encodedName, int badgeStyle);
std::u16string StatusImageAddress(std::u16string_view presenceBaseUrl, std::u16string_view encodedName, int badgeStyle);
