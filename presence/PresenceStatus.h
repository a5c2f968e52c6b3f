#pragma once

#include "presence/StatusLoad.h"

#include <string_view>

enum class PresenceState { Online, Offline, Unknown };

// The path of the address reached tells the state: "77-19.gif" first (online), then
// "77-18.gif" (offline or invisible); anything else is not known. Its query and fragment
// carry what was asked (the user name among it), not the answer, and so does the whole
// address of a load that failed before any redirect. A load that ran out of time, or was
// sent to an address that is refused, completed no document, wherever it had got to.
PresenceState ClassifyStatusLoad(const StatusLoad& load);

// The tooltip the status picture shows for a state.
std::u16string_view PresenceTooltip(PresenceState state);
