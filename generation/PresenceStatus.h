#pragma once

#include <string_view>

enum class PresenceState { Online, Offline, Unknown };

// Where the status image ended up tells the state: "77-19.gif" first (online),
// then "77-18.gif" (offline or invisible); anything else is not known.
PresenceState ClassifyStatusLocation(std::u16string_view locationUrl);

// The tooltip the status picture shows for a state.
std::u16string_view PresenceTooltip(PresenceState state);
