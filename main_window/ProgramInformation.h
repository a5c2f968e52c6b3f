#pragma once

#include <optional>
#include <string>

// What `corvella --help` or `--version` prints, whichever of the two comes first among the
// arguments; nothing for any other command line, which opens the window.
std::optional<std::string> ProgramInformation(int argc, char** argv);
