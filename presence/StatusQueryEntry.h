#pragma once

#include "presence/StatusQueryResult.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// Called with each result as it comes, and the index of its address; false stops the run.
using StatusQueryReport = std::function<bool(std::size_t index, const StatusQueryResult& result)>;

// The one function of the query module. Loads every status address through the main
// window's status browser, at most jobs at a time, and returns once each has been reported,
// each within timeoutSeconds of its start whatever the server does. It may be called again
// in the same process.
using StatusQueryEntry = void (*)(std::span<const std::u16string> statusAddresses, int jobs, int timeoutSeconds,
                                  const StatusQueryReport& report);
inline constexpr const char* StatusQueryEntryName = "CorvellaQueryStatuses";

// The module's file name, without the platform's suffix.
inline constexpr std::string_view QueryModuleName = "corvella-code-query";
