#pragma once

#include <string>
#include <string_view>

// The one function of the query module. Loads statusAddress through the main window's
// status browser and waits at most timeoutSeconds for the document to complete; true, with
// the address it ended at in location, when it did.
using StatusQueryEntry = bool (*)(std::u16string_view statusAddress, int timeoutSeconds, std::u16string& location);
inline constexpr const char* StatusQueryEntryName = "CorvellaQueryStatus";
