#include "platform/utf16_view/Utf16View.h"

#include <cstddef>

std::u16string_view Utf16View(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

QString FromUtf16View(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}
