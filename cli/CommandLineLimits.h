#pragma once

#include "presence/StatusQueryTimeout.h"

// What corvella-code takes and assumes when it is not told, in one place: the parser checks
// against these, CommandLine starts from them and --help states them. The query's default
// limit is the window's (DefaultQueryTimeoutSeconds); a --names file's bound is the name
// list's (NameList::MostFileBytes).

inline constexpr int DefaultBadgeStyle = 1;

// A day; far below what the query's timer can hold in milliseconds.
inline constexpr int LongestTimeoutSeconds = 86400;

inline constexpr int DefaultJobs = 4;
inline constexpr int MostJobs = 32;

// How often --watch asks every name.
inline constexpr int DefaultIntervalSeconds = 60;
inline constexpr int LongestIntervalSeconds = 86400;
