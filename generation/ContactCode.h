#pragma once

#include "PresenceSettings.h"

#include <string>
#include <string_view>

enum class CodeKind { Html, Ubb, Markdown };

// The service's two presence addresses: base, path, then "v=2", "uid=" and "s=".
std::u16string ChatAddress(std::u16string_view baseUrl, std::u16string_view encodedName, int badgeStyle);
std::u16string StatusImageAddress(std::u16string_view baseUrl, std::u16string_view encodedName, int badgeStyle);

// The snippet for an already encoded name; badgeStyle is 1 or 2. The hover text is
// inserted as it stands in HTML and unused in UBB, whose form keeps its inner CRLF.
// Markdown is a link around an image with the same two addresses and the hover text as
// the image's alt text, escaped so that a CommonMark reader gets back exactly those.
std::u16string BuildContactCode(std::u16string_view encodedName, int badgeStyle, CodeKind kind,
                                std::u16string_view hoverText);
