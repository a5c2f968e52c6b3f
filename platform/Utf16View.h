#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

// A QString and the plain C++ code's texts hold the same UTF-16 units: these pass them across
// as they stand.
inline std::u16string_view Utf16View(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

inline QString FromUtf16View(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}
