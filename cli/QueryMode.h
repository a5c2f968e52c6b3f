#pragma once

#include "cli/CommandLine.h"
#include "cli/OutputBuffer.h"
#include "presence/CurlApi.h"

#include <string>
#include <string_view>
#include <variant>

// The status address of a name as written, for the service at base (--base).
std::string StatusAddressOf(std::string_view base, std::string_view name);

// Asks for every name once and prints each state, in input order. One name keeps the exit
// codes of one query; several give 0 when every name got an answer and 3 when any did not.
// Each name without an answer gets one line on stderr saying why, or its JSON object does.
// curl is libcurl, or why it could not be loaded.
int RunQuery(const CommandLine& line, OutputBuffer& out, const std::variant<CurlApi, std::string>& curl);
