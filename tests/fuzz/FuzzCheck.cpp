/*
 * Reports a property that failed, with the input it failed on, to standard error and aborts the
 * process.
 */
#include "tests/fuzz/FuzzCheck.h"

#include <cstdio>
#include <cstdlib>

[[noreturn]] void FuzzFailure(const char* property, std::string_view detail)
{
    std::fprintf(stderr, "property failed: %s\n  on: ", property);
    // Shown escaped: the text is what failed to be printable.
    for (const char c : detail) {
        const auto byte = static_cast<unsigned char>(c);
        // A backslash is escaped too, so \x0A in the output always means one byte.
        if (byte >= 0x20 && byte < 0x7F && byte != '\\')
            std::fputc(byte, stderr);
        else
            std::fprintf(stderr, "\\x%02X", unsigned(byte));
    }
    std::fputc('\n', stderr);
    std::abort();
}
