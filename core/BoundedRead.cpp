#include "core/BoundedRead.h"

#include "core/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t FirstReadBytes = 1 << 16;

BoundedRead Refused(BoundedRead::Refusal refusal)
{
    BoundedRead read;
    read.refusal = refusal;
    return read;
}

BoundedRead Failed(int error)
{
    BoundedRead read;
    read.error = error;
    return read;
}

} // namespace

bool BoundedRead::succeeded() const
{
    return refusal == Refusal::None && error == 0;
}

BoundedRead ReadBounded(int descriptor, std::size_t mostBytes)
{
    const std::size_t limit = mostBytes + 1;
    struct stat status { };
    std::size_t expected = std::min(FirstReadBytes, limit);
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        if (std::uintmax_t(status.st_size) >= limit)
            return Refused(BoundedRead::Refusal::TooLarge);
        expected = std::size_t(status.st_size) + 1;
    }
    BoundedRead read;
    read.bytes.resize(expected);
    std::size_t filled = 0;
    for (;;) {
        if (filled == read.bytes.size()) {
            if (read.bytes.size() >= limit)
                return Refused(BoundedRead::Refusal::TooLarge);
            read.bytes.resize(std::min(read.bytes.size() * 2, limit));
        }
        const ssize_t got = ::read(descriptor, read.bytes.data() + filled, read.bytes.size() - filled);
        if (got == 0)
            break;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Failed(errno);
        filled += std::size_t(got);
    }
    read.bytes.resize(filled);
    return read;
}

BoundedRead ReadRegularFileAt(int folder, const char* name, std::size_t mostBytes, FileOwner owner)
{
    const FileDescriptor file(::openat(folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.isOpen())
        return errno == ELOOP ? Refused(BoundedRead::Refusal::Link) : Failed(errno);
    struct stat status { };
    if (::fstat(file.get(), &status) != 0)
        return Failed(errno);
    if (!S_ISREG(status.st_mode))
        return Refused(BoundedRead::Refusal::NotARegularFile);
    if (owner == FileOwner::User && status.st_uid != ::geteuid())
        return Refused(BoundedRead::Refusal::OtherOwner);
    return ReadBounded(file.get(), mostBytes);
}
