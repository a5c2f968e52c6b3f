/*
 * A moved-from or closed object holds -1, and a negative value counts as not open, so the
 * destructor and move assignment pass over it.
 */
#include "core/FileDescriptor.h"

#include <cerrno>
#include <utility>

#include <unistd.h>

FileDescriptor::FileDescriptor(int descriptor)
    : m_descriptor(descriptor)
{
}

FileDescriptor::~FileDescriptor()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1))
{
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    // Without this test a self-move would close the descriptor and then keep its dead number.
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

int FileDescriptor::get() const
{
    return m_descriptor;
}

bool FileDescriptor::isOpen() const
{
    return m_descriptor >= 0;
}

// With nothing open, this hands -1 to the system and returns EBADF as the failure.
FileResult<void> FileDescriptor::close()
{
    // Linux frees the descriptor even when close fails, so it is never closed again.
    if (::close(std::exchange(m_descriptor, -1)) != 0)
        return SystemFailure(errno);
    return {};
}
