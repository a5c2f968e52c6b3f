#pragma once

#include "generation/PresenceAddress.h"

#include <string>
#include <string_view>

enum class CodeKind { Html, Ubb, Markdown };

// The snippet for an already encoded name, with the presence addresses under
// presenceBaseUrl; badgeStyle is 1 or 2. In HTML the hover text is the alt and title
// value, with "&" and '"' as references so that a reader gets back the text as typed; UBB
// has none, and its form keeps its inner CRLF. Markdown is a link around an image
// with the same two addresses and the hover text as the image's alt text, escaped so that a
// CommonMark reader gets back exactly those.
std::u16string BuildContactCode(std::u16string_view presenceBaseUrl, std::u16string_view encodedName, int badgeStyle,
                                CodeKind kind, std::u16string_view hoverText);

// The same snippet from UTF-8 texts, appended to code: for UTF-16 texts, converting them and
// the snippet above to UTF-8 gives exactly these bytes.
void AppendContactCode(std::string& code, std::string_view presenceBaseUrl, std::string_view encodedName,
                       int badgeStyle, CodeKind kind, std::string_view hoverText);
