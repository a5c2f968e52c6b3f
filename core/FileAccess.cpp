#include "core/FileAccess.h"

#include "core/FileDescriptor.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t FirstReadBytes = 1 << 16;

struct TemporaryFile {
    std::string name;
    FileDescriptor descriptor;
};

// A new file in the folder beside name, under a name no other file has: O_EXCL neither
// opens an existing file nor follows a link, so a taken name only means another try.
FileResult<TemporaryFile> CreateTemporaryBeside(int folder, const char* name)
{
    constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::minstd_rand random(static_cast<std::minstd_rand::result_type>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ ::getpid()));
    std::uniform_int_distribution<std::size_t> pick(0, Letters.size() - 1);
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        TemporaryFile file{std::string(name) + ".", {}};
        for (int i = 0; i < 8; ++i)
            file.name.push_back(Letters[pick(random)]);
        file.descriptor = FileDescriptor(
            ::openat(folder, file.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (file.descriptor.isOpen())
            return file;
        error = errno;
    }
    return SystemFailure(error);
}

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

FileResult<void> ReplaceFileAt(int folder, const char* name, std::string_view bytes)
{
    FileResult<TemporaryFile> temporary = CreateTemporaryBeside(folder, name);
    if (!temporary)
        return Failure(temporary.error());
    // A folder's default access list gives a new file its entries and a mask made from the
    // mode asked, and some file systems widen that mode: set again, it is the mask too.
    FileResult<void> done = ::fchmod(temporary->descriptor.get(), 0600) == 0 ? FileResult<void>()
                                                                             : SystemFailure(errno);
    if (done)
        done = WriteAll(temporary->descriptor.get(), bytes);
    if (FileResult<void> closed = temporary->descriptor.close(); done && !closed)
        done = closed;
    if (done && ::renameat(folder, temporary->name.c_str(), folder, name) != 0)
        done = SystemFailure(errno);
    if (!done)
        ::unlinkat(folder, temporary->name.c_str(), 0);
    return done;
}
