#pragma once

#include <string>

// What the system calls an error number: the one place errno becomes text.

// Always in the C locale's English, as the command line reports it: a library that sets the
// locale (Qt does) would otherwise make it the locale's language in the locale's character
// set, which need not be UTF-8.
std::string SystemErrorText(int error);

// In the language of the user's locale (setlocale must have run), as the windows show it, in
// the locale's character set; Qt reads that as UTF-8.
std::string LocaleSystemErrorText(int error);
