#pragma once

#include "cli/CommandLineError.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The names of a --names file ("-" is standard input): one UTF-8 name per line, LF or CRLF,
// the last line with or without its line break. An empty line or one that is not UTF-8
// refuses the whole list, naming the line.
std::variant<std::vector<std::u16string>, CommandLineError> ReadNameList(std::string_view path);
