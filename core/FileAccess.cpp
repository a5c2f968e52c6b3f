#include "core/FileAccess.h"

#include "core/FileDescriptor.h"

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t FirstReadBytes = 1 << 16;

} // namespace

FileResult<std::string> ReadBounded(int descriptor, std::size_t mostBytes)
{
    const std::size_t limit = mostBytes + 1;
    struct stat status { };
    std::size_t expected = std::min(FirstReadBytes, limit);
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        if (std::uintmax_t(status.st_size) >= limit)
            return FileFailure(FileError::Kind::TooLarge);
        expected = std::size_t(status.st_size) + 1;
    }
    std::string bytes(expected, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() >= limit)
                return FileFailure(FileError::Kind::TooLarge);
            bytes.resize(std::min(bytes.size() * 2, limit));
        }
        const ssize_t got
            = RetryOnInterrupt([&] { return ::read(descriptor, bytes.data() + filled, bytes.size() - filled); });
        if (got == 0)
            break;
        if (got < 0)
            return SystemFailure(errno);
        filled += std::size_t(got);
    }
    bytes.resize(filled);
    return bytes;
}

FileResult<std::string> ReadRegularFileAt(int folder, const char* name, std::size_t mostBytes, FileOwner owner,
                                          LastLink link)
{
    const int noFollow = link == LastLink::Refuse ? O_NOFOLLOW : 0;
    const FileDescriptor file(::openat(folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | noFollow | O_CLOEXEC));
    if (!file.isOpen())
        return errno == ELOOP && link == LastLink::Refuse ? FileFailure(FileError::Kind::Link) : SystemFailure(errno);
    struct stat status { };
    if (::fstat(file.get(), &status) != 0)
        return SystemFailure(errno);
    if (!S_ISREG(status.st_mode))
        return FileFailure(FileError::Kind::NotARegularFile);
    if (owner == FileOwner::User && status.st_uid != ::geteuid())
        return FileFailure(FileError::Kind::OtherOwner);
    return ReadBounded(file.get(), mostBytes);
}

FileResult<void> WriteAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t wrote = RetryOnInterrupt([&] { return ::write(descriptor, bytes.data(), bytes.size()); });
        if (wrote < 0)
            return SystemFailure(errno);
        bytes.remove_prefix(std::size_t(wrote));
    }
    return {};
}
