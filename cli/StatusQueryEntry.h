#pragma once

#include "StatusQueryResult.h"

#include <string_view>

// The one function of the query module. Loads statusAddress through the main window's
// status browser and returns once the document completes, at the latest after
// timeoutSeconds. It may be called again in the same process; a load still under way at
// the deadline is stopped and never delays the caller.
using StatusQueryEntry = StatusQueryResult (*)(std::u16string_view statusAddress, int timeoutSeconds);
inline constexpr const char* StatusQueryEntryName = "CorvellaQueryStatus";
