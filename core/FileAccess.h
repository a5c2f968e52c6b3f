#pragma once

#include "core/FileError.h"

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

// The file layer: whole-file reads with a bound, regular files opened at a folder, whole
// writes; every call retried when a signal interrupts it. Errors name no path: the caller,
// which knows the file's whole name, gives it.

// call() again while it fails with EINTR, as the system calls do when a signal comes first.
template <typename Call> auto RetryOnInterrupt(Call call)
{
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR))
            return result;
    }
}

// Up to mostBytes from descriptor, to its end; a source with more is TooLarge, told apart by
// reading one byte more. A regular file's size sets the buffer at once (a file already too
// large is refused unread); anything else grows it by doubling, so it holds at most twice
// what came in.
FileResult<std::string> ReadBounded(int descriptor, std::size_t mostBytes);

// Owner is whose the file must be: anyone's, or that of the user the program runs as.
enum class FileOwner { Anyone, User };
// Whether a link in the last place of the name is refused (Link) or followed to its target.
enum class LastLink { Refuse, Follow };

// The regular file name, relative to the folder descriptor (or AT_FDCWD), of at most
// mostBytes. Opened without waiting (a FIFO's open returns at once) and without taking a
// terminal; the type and owner are those of the opened file, checked before a byte is read,
// so no later change of the path counts.
FileResult<std::string> ReadRegularFileAt(int folder, const char* name, std::size_t mostBytes, FileOwner owner,
                                          LastLink link);

// All of bytes to descriptor, however many calls it takes.
FileResult<void> WriteAll(int descriptor, std::string_view bytes);

// bytes as the whole file name, relative to the folder descriptor: written to a new file
// beside it that then takes the name, so a reader sees the old file or the new one, never a
// part, and a link named name is itself replaced, never its target. The file is readable
// and writable by the user alone, whatever the umask and the folder's access lists. Every
// failure (create, write, close, rename) leaves the folder as it was.
FileResult<void> ReplaceFileAt(int folder, const char* name, std::string_view bytes);
