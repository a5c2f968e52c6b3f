#pragma once

#include <cstring>
#include <fstream>
#include <string>

// A "Key:   123 kB" figure from a /proc file such as /proc/self/status; -1 when absent.
inline long ProcKiB(const std::string& file, const char* key)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::strlen(key)));
    return -1;
}

inline long RssKiB()
{
    return ProcKiB("/proc/self/status", "VmRSS:");
}
