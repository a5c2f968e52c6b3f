#pragma once

#include "cli/InputOrder.h"
#include "presence/PresenceStatus.h"
#include "presence/StatusLoad.h"

#include <string_view>

// What a status load tells about its name: the state, and why there is none when there is none.
PresenceAnswer AnswerOf(const StatusLoad& result, int timeoutSeconds);

// "online", "offline" or "unknown", as JSON output names the state.
std::string_view StateName(PresenceState state);
