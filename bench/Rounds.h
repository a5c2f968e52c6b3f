#pragma once

// How the benchmarks that measure fresh processes gather their figures: in rounds, once for
// all their rows.
#include <benchmark/benchmark.h>

#include <cstddef>

// Calls measure(which) for each of count figures in every one of rounds, each figure going
// first in its round in rotation, so that a change in the machine's load falls on all alike.
// Stops at the first measurement that fails (measure returns false); true when all ran.
template <typename Measure> bool MeasureInTurns(int rounds, std::size_t count, Measure measure)
{
    for (int round = 0; round < rounds; ++round)
        for (std::size_t turn = 0; turn < count; ++turn)
            if (!measure((std::size_t(round) + turn) % count))
                return false;
    return true;
}

// False, with the row skipped saying why, when the figures it reads failed to come.
inline bool HaveFigures(benchmark::State& state, bool failed, const char* why)
{
    if (failed)
        state.SkipWithError(why);
    return !failed;
}
