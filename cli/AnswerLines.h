#pragma once

#include "cli/InputOrder.h"

#include <string>
#include <string_view>

// How corvella-code --query tells one name's answer. The reason quotes what came from outside
// (an address a service sent, libcurl's words), so it is shown in its printable form.

// The name's line of JSON Lines: name, its label from the list when it has one, state, the
// state's text and, when the state is not known, the reason.
std::string AnswerJsonLine(std::string_view name, const PresenceAnswer& answer, std::string_view label = {});

// The stderr line saying why the name has no known state, led by the name when several are
// asked; empty when the answer has no reason.
std::string AnswerReasonLine(std::string_view name, bool several, const PresenceAnswer& answer);
