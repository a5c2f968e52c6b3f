#pragma once

#include <string>

// The character set of the user's locale (setlocale must have run), as iconv names it: the
// page file is written in it and the preview reads the file back in it.
std::string LocaleCharset();
