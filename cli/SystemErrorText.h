#pragma once

#include <string>

// What the system calls the error number, always in the C locale's English: a library that
// sets the locale (Qt does) would otherwise make it the locale's language in the locale's
// character set, which need not be UTF-8.
std::string SystemErrorText(int error);
