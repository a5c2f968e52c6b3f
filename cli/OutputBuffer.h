#pragma once

#include <string>
#include <string_view>

// Text for a descriptor, handed to the system in large blocks rather than a line at a time.
// The first failure stops all writing and is kept, to be reported once.
class OutputBuffer {
public:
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
