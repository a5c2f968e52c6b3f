#pragma once

#include <functional>
#include <string>
#include <string_view>

// Text for a descriptor, handed to the system in large blocks rather than a line at a time.
// The first failure stops all writing and is kept, to be reported once.
class OutputBuffer {
public:
    // Waits until the descriptor can take a piece without blocking; false to stop writing.
    using Ready = std::function<bool(int descriptor)>;

    explicit OutputBuffer(int descriptor);
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    // False once writing has failed.
    bool write(std::string_view text);
    // The same for text that append(std::string& held) adds at the end of what is held, written
    // there in place rather than made apart and copied.
    template <typename Append> bool writeWith(Append&& append)
    {
        if (m_error)
            return false;
        append(m_pending);
        return m_pending.size() < BlockBytes || flush();
    }
    // Writes out whatever is held; the last call before the program ends, and the call after
    // each line that must be seen at once.
    bool flush();
    // Writes out what is held and text, a piece at a time, each piece once ready says so and
    // no larger than a pipe takes whole when it has room (PIPE_BUF): so a reader that stopped
    // reading holds the writer in ready's wait, not in the system. False when ready says stop
    // (the rest is dropped) or writing failed.
    bool writeWhenReady(std::string_view text, const Ready& ready);
    // The message that says why writing failed; empty while nothing has.
    std::string failure() const;
    // Writing failed because the reader went away (EPIPE).
    bool readerGone() const;

private:
    // Large enough that the cost of a write call vanishes beside the text, small enough to stay
    // in the cache.
    static constexpr std::size_t BlockBytes = 1 << 16;

    int m_descriptor;
    std::string m_pending;
    int m_error = 0;
};
