#include "cli/OutputBuffer.h"

#include "cli/SystemErrorText.h"

#include <unistd.h>

#include <cerrno>

OutputBuffer::OutputBuffer(int descriptor)
    : m_descriptor(descriptor)
{
    m_pending.reserve(BlockBytes * 2);
}

bool OutputBuffer::write(std::string_view text)
{
    if (m_error)
        return false;
    m_pending.append(text);
    return m_pending.size() < BlockBytes || flush();
}

bool OutputBuffer::flush()
{
    std::string_view rest = m_pending;
    while (!m_error && !rest.empty()) {
        const ssize_t wrote = ::write(m_descriptor, rest.data(), rest.size());
        if (wrote < 0 && errno != EINTR)
            m_error = errno;
        else if (wrote > 0)
            rest.remove_prefix(std::size_t(wrote));
    }
    m_pending.clear();
    return !m_error;
}

std::string OutputBuffer::failure() const
{
    return m_error ? "corvella-code: 无法写出结果: " + SystemErrorText(m_error) : std::string();
}

bool OutputBuffer::readerGone() const
{
    return m_error == EPIPE;
}
