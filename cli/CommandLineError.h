#pragma once

#include <string>

// Why the arguments cannot be run; printed as it stands, in UTF-8.
struct CommandLineError {
    std::string message;
};
