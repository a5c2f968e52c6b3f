#pragma once

#include <QString>

#include <string_view>

// A QString and the plain C++ code's texts hold the same UTF-16 units: these pass them across
// as they stand.
std::u16string_view Utf16View(const QString& text);
QString FromUtf16View(std::u16string_view text);
