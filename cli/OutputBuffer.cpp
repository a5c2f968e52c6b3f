/*
 * Collects text in one string and passes it to WriteAll once 64 KiB are held or flush() is called.
 * The first error number stays in m_error; after it the write calls add nothing and return false,
 * and flush() only drops what is held.
 */
#include "cli/OutputBuffer.h"

#include "core/CorvellaCodeMessage.h"
#include "core/FileAccess.h"
#include "core/SystemErrorText.h"

#include <climits>

OutputBuffer::OutputBuffer(int descriptor)
    : m_descriptor(descriptor)
{
    // Text is appended before the size is checked, so the room beyond one block lets an append
    // overshoot the limit without a reallocation.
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
    if (!m_error) {
        const FileResult<void> written = WriteAll(m_descriptor, m_pending);
        if (!written)
            m_error = written.error().error;
    }
    m_pending.clear();
    return !m_error;
}

bool OutputBuffer::writeWhenReady(std::string_view text, const Ready& ready)
{
    if (m_error)
        return false;
    m_pending.append(text);
    bool stopped = false;
    for (std::string_view rest = m_pending; !rest.empty() && !m_error;) {
        if (!ready(m_descriptor)) {
            stopped = true;
            break;
        }
        // rest is a view into m_pending, which must stay unchanged until the loop is done.
        const std::string_view piece = rest.substr(0, PIPE_BUF);
        const FileResult<void> written = WriteAll(m_descriptor, piece);
        if (!written)
            m_error = written.error().error;
        rest.remove_prefix(piece.size());
    }
    m_pending.clear();
    return !stopped && !m_error;
}

std::string OutputBuffer::failure() const
{
    return m_error ? CorvellaCodeMessage("无法写出结果: " + SystemErrorText(m_error)) : std::string();
}

bool OutputBuffer::readerGone() const
{
    return m_error == EPIPE;
}
