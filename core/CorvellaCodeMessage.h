#pragma once

#include <string>
#include <string_view>

// What corvella-code's messages on stderr start with, as other command-line tools start
// theirs with their name. A macro too, for a message made ready before a signal handler
// writes it.
#define CORVELLA_CODE_MESSAGE_PREFIX "corvella-code: "

// One message of corvella-code's: the prefix, then text as it stands.
inline std::string CorvellaCodeMessage(std::string_view text)
{
    return std::string(CORVELLA_CODE_MESSAGE_PREFIX).append(text);
}
