#include "core/SystemErrorText.h"

#include <cstring>
#include <locale.h>

std::string SystemErrorText(int error)
{
    static const locale_t plain = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strerror_l(error, plain);
}

std::string LocaleSystemErrorText(int error)
{
    return std::strerror(error);
}
