/*
 * Copies the codeset name out of the C library's own storage.
 */
#include "core/LocaleCharset.h"

#include <langinfo.h>

std::string LocaleCharset()
{
    return nl_langinfo(CODESET);
}
