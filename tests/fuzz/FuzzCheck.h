#pragma once

#include <string_view>

// A property that does not hold ends the run, as libFuzzer wants a finding: it prints what
// failed and on what, then aborts, so the input is kept as a crash.
[[noreturn]] void FuzzFailure(const char* property, std::string_view detail);

#define FUZZ_CHECK(condition, detail)                                                                                \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            FuzzFailure(#condition, (detail));                                                                         \
    } while (false)
