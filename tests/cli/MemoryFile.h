#pragma once

#include <QByteArray>

// A file in memory for output under test to be written to, then read back whole.
class MemoryFile {
public:
    MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile();

    // -1 when the file could not be made.
    int descriptor() const;
    QByteArray contents() const;

private:
    int m_descriptor;
};
