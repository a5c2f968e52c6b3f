/*
 * Move-only owner of a descriptor number, where a negative value means none; get() lends the
 * number, so callers must not close it themselves.
 */
#pragma once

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

private:
    int m_descriptor = -1;
};
