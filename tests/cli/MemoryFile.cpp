/*
 * Holds output in an anonymous memfd that the object owns until its destructor closes it.
 */
#include "tests/cli/MemoryFile.h"

#include <sys/mman.h>
#include <unistd.h>

MemoryFile::MemoryFile()
    : m_descriptor(memfd_create("output", MFD_CLOEXEC))
{
}

MemoryFile::~MemoryFile()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
}

int MemoryFile::descriptor() const
{
    return m_descriptor;
}

QByteArray MemoryFile::contents() const
{
    QByteArray contents;
    char buffer[65536];
    ssize_t got = 0;
    // pread takes its own offset, so reading leaves the writer's position alone.
    for (off_t at = 0; (got = pread(m_descriptor, buffer, sizeof buffer, at)) > 0; at += got)
        contents.append(buffer, got);
    return contents;
}
