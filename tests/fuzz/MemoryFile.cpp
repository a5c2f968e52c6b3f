/*
 * Keeps a file in memory behind one descriptor that its owner, the path under /proc and the
 * methods here share; failures while creating or filling it end the run through FUZZ_CHECK.
 */
#include "tests/fuzz/MemoryFile.h"

#include "tests/fuzz/FuzzCheck.h"

#include <sys/mman.h>
#include <unistd.h>

MemoryFile::MemoryFile()
    : m_descriptor(memfd_create("corvella-fuzz", MFD_CLOEXEC))
{
    FUZZ_CHECK(m_descriptor >= 0, "memfd_create");
}

MemoryFile::~MemoryFile()
{
    close(m_descriptor);
}

std::string MemoryFile::path() const
{
    return "/proc/self/fd/" + std::to_string(m_descriptor);
}

void MemoryFile::replace(std::string_view bytes)
{
    FUZZ_CHECK(ftruncate(m_descriptor, 0) == 0, "ftruncate");
    FUZZ_CHECK(pwrite(m_descriptor, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size()), "pwrite");
    // pwrite does not move the offset, so it is set here: later writes through the descriptor
    // append.
    FUZZ_CHECK(lseek(m_descriptor, 0, SEEK_END) >= 0, "lseek");
}

std::string MemoryFile::contents() const
{
    // The seek's result is the size, and it leaves the offset at the end.
    std::string bytes(std::size_t(lseek(m_descriptor, 0, SEEK_END)), '\0');
    FUZZ_CHECK(pread(m_descriptor, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size()), "pread");
    return bytes;
}
