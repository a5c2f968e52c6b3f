#pragma once

#include "cli/OutputBuffer.h"

#include <string_view>

// Prints text at once, for whoever waits on it; the first failure is reported on stderr.
bool PrintNow(OutputBuffer& out, std::string_view text);
