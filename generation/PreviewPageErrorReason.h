#pragma once

#include "core/FileError.h"

#include <string>

// Why the page could not be written or read, as the windows say it after the page's path:
// the words for what is wrong with its folder or the page file, or else the system's reason
// in the locale's language (LocaleSystemErrorText). UTF-8 as far as the locale's is.
std::string PreviewPageErrorReason(const FileError& error);
