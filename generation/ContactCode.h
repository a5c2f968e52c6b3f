#pragma once

#include "PresenceSettings.h"

#include <string>
#include <string_view>

enum class CodeKind { Html, Ubb };

// The service's two presence addresses: base, path, then "v=2", "uid=" and "s=".
std::u16string ChatAddress(std::u16string_view baseUrl, std::u16string_view encodedName, int badgeStyle);
std::u16string StatusImageAddress(std::u16string_view baseUrl, std::u16string_view encodedName, int badgeStyle);

// The snippet for an already encoded name; badgeStyle is 1 or 2. The hover text is
// inserted as it stands (HTML only) and the UBB form keeps its inner CRLF.
std::u16string BuildContactCode(std::u16string_view encodedName, int badgeStyle, CodeKind kind,
                                std::u16string_view hoverText);
