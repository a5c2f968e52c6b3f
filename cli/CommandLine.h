#pragma once

#include "CommandLineError.h"
#include "ContactCode.h"

#include <span>
#include <string>
#include <string_view>
#include <variant>

enum class CommandMode { Generate, Encode, Query, Help };

// What one run of corvella-code is asked to do. The name and the hover text are held as
// the desktop program would hold the same text.
struct CommandLine {
    CommandMode mode = CommandMode::Generate;
    int badgeStyle = 1;
    CodeKind kind = CodeKind::Html;
    std::u16string hoverText;
    std::u16string name;
    // The query's limit and the service it asks; the generated code always names PresenceBaseUrl.
    int timeoutSeconds = 10;
    std::u16string presenceBaseUrl{PresenceBaseUrl};
};

// Reads the arguments after the program name, left to right; "--help" wins as soon as it is reached.
std::variant<CommandLine, CommandLineError> ParseCommandLine(std::span<const std::string_view> arguments);

std::string CommandLineUsage();
