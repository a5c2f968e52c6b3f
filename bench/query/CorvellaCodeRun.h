/*
 * Runs the program named by CORVELLA_CODE_PROGRAM through RunChild and gathers its whole output in
 * memory.
 */
#pragma once

#include "bench/ChildRun.h"

#include <string>
#include <vector>

// One run of corvella-code, with all that it printed.
struct CorvellaCodeRun : ChildRun {
    std::string out;
};

inline CorvellaCodeRun RunCorvellaCode(const std::vector<std::string>& arguments, const std::string& input)
{
    CorvellaCodeRun run;
    std::vector<std::string> argv{CORVELLA_CODE_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Assigns only the base part, which keeps the text the callback has already appended.
    static_cast<ChildRun&>(run) = RunChild(argv, input, [&run](std::string_view output) { run.out.append(output); });
    return run;
}
