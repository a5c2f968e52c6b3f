#pragma once

#include "core/FileError.h"

// An open file descriptor, closed with its owner.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor);
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const;
    bool isOpen() const;

    // Closes it now and says whether that failed: close() is where a full disk or a network
    // folder may first report the loss of what was written. Closed either way.
    FileResult<void> close();

private:
    int m_descriptor = -1;
};
