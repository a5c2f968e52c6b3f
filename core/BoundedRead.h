#pragma once

#include <cstddef>
#include <string>

// What came of reading a whole file that may not be larger than a given size.
struct BoundedRead {
    enum class Refusal { None, Link, NotARegularFile, OtherOwner, TooLarge };

    std::string bytes;
    Refusal refusal = Refusal::None;
    int error = 0; // errno when reading failed

    bool succeeded() const;
};

// Up to mostBytes from descriptor, to its end; a source with more is TooLarge, told apart by
// reading one byte more. A regular file's size sets the buffer at once (a file already too
// large is refused unread); anything else grows it by doubling, so it holds at most twice
// what came in.
BoundedRead ReadBounded(int descriptor, std::size_t mostBytes);

// Owner is whose the file must be: anyone's, or that of the user the program runs as.
enum class FileOwner { Anyone, User };

// The regular file name, relative to the folder descriptor (or AT_FDCWD), of at most
// mostBytes. Opened without waiting (a FIFO's open returns at once), without taking a
// terminal and without following a link in the last place; the type and owner are those of
// the opened file, checked before a byte is read, so no later change of the path counts.
BoundedRead ReadRegularFileAt(int folder, const char* name, std::size_t mostBytes, FileOwner owner);
