#pragma once

#include "cli/CommandLineError.h"
#include "cli/CommandLineLimits.h"
#include "cli/NameList.h"
#include "core/Configuration.h"
#include "core/Utf16Text.h"
#include "generation/ContactCode.h"

#include <optional>
#include <string>
#include <variant>

enum class CommandMode { Generate, Encode, Query, Watch, Help, Version };

// What one run of corvella-code is asked to do. Its texts are UTF-8.
struct CommandLine {
    CommandMode mode = CommandMode::Generate;
    int badgeStyle = DefaultBadgeStyle;
    CodeKind kind = CodeKind::Html;
    std::string hoverText;
    // The names given as arguments, in their order; none when they are read from namesFile.
    NameList names;
    // "-" for standard input.
    std::optional<std::string> namesFile;
    bool json = false;
    // --watch drawn as a full-screen board.
    bool board = false;
    // The query's limits.
    int timeoutSeconds = DefaultQueryTimeoutSeconds;
    int jobs = DefaultJobs;
    int intervalSeconds = DefaultIntervalSeconds;
    // The service that the generated code names and the query asks.
    std::string presenceBaseUrl = Utf16ToUtf8(PresenceBaseUrl);
};

// Reads the options and names of argv with getopt_long, left to right; "--help" and
// "--version" win as soon as they are reached. May be called again for other arguments.
std::variant<CommandLine, CommandLineError> ParseCommandLine(int argc, char* argv[]);

std::string CommandLineUsage();

std::string CommandLineVersion();
