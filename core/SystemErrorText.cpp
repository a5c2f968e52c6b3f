#include "core/SystemErrorText.h"

#include <cstring>

// glibc's own English text, as the C locale words it, without making a locale object (on
// Debian 13 LeakSanitizer found memory of newlocale's that nothing frees).
std::string SystemErrorText(int error)
{
    if (const char* text = strerrordesc_np(error))
        return text;
    return "Unknown error " + std::to_string(error);
}

std::string LocaleSystemErrorText(int error)
{
    return std::strerror(error);
}
