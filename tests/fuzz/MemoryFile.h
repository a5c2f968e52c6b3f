#pragma once

#include <string>
#include <string_view>

// A file in memory with a path of its own, for code that opens paths or writes to descriptors.
class MemoryFile {
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    int descriptor() const
    {
        return m_descriptor;
    }
    // Opens the same file afresh, from its start.
    std::string path() const;
    // Makes bytes the whole file.
    void replace(std::string_view bytes);
    std::string contents() const;

private:
    int m_descriptor;
};
