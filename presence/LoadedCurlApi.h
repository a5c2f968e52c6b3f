#pragma once

#include "presence/CurlApi.h"

#include <string>
#include <variant>

// libcurl loaded at run time, set up once; or why it could not be: missing, too old, or a
// file of it or of a library it needs cut short (an interrupted copy or upgrade). Such a
// file is refused before anything runs from it. Once loaded, a file found short at run
// time (a library loaded later, for a name lookup say) ends the process with a message
// and exit code 3 instead of a signal. Not for use beside a linked libcurl.
std::variant<CurlApi, std::string> LoadCurlApi();
