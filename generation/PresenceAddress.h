#pragma once

#include <string>
#include <string_view>

// The service's two presence addresses for an already encoded name: the base address
// (scheme and host), the path, then "v=2", "uid=" and "s=" with badgeStyle 1 or 2.
std::u16string ChatAddress(std::u16string_view presenceBaseUrl, std::u16string_view encodedName, int badgeStyle);
std::u16string StatusImageAddress(std::u16string_view presenceBaseUrl, std::u16string_view encodedName, int badgeStyle);

// The same addresses appended to address, from UTF-16 texts or from UTF-8 ones.
void AppendChatAddress(std::u16string& address, std::u16string_view presenceBaseUrl, std::u16string_view encodedName,
                       int badgeStyle);
void AppendStatusImageAddress(std::u16string& address, std::u16string_view presenceBaseUrl,
                              std::u16string_view encodedName, int badgeStyle);
void AppendChatAddress(std::string& address, std::string_view presenceBaseUrl, std::string_view encodedName,
                       int badgeStyle);
void AppendStatusImageAddress(std::string& address, std::string_view presenceBaseUrl, std::string_view encodedName,
                              int badgeStyle);
