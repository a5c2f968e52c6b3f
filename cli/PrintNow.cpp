/*
 * Writes and flushes in one step, and prints the buffer's failure message otherwise.
 */
#include "cli/PrintNow.h"

#include <cstdio>

bool PrintNow(OutputBuffer& out, std::string_view text)
{
    if (out.write(text) && out.flush())
        return true;
    std::fprintf(stderr, "%s\n", out.failure().c_str());
    return false;
}
