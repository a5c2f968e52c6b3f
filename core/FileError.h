#pragma once

#include "core/Result.h"

#include <string>

// Why a file could not be read or written. Kept as the facts (the file, the system's error
// number, our own reason); each program turns them into its words where it shows them.
struct FileError {
    enum class Kind {
        System, // error says why
        // The file's own, found on the opened file before a byte is read.
        Link,
        NotARegularFile,
        OtherOwner,
        TooLarge,
        // The folder's, when it is not the user's alone.
        FolderLink,
        FolderOtherOwner,
        FolderWritableByOthers,
        FolderWritableByGroup,
        FolderWritableThroughAcl,
        // detail names the character set iconv does not know; error is EINVAL.
        UnknownCharset,
    };

    std::string path; // UTF-8; as much of it as the call that failed knows
    int error = 0;    // errno, with Kind::System and Kind::UnknownCharset
    Kind kind = Kind::System;
    std::string detail;
};

template <typename Value> using FileResult = Result<Value, FileError>;

inline Failure<FileError> SystemFailure(int error, std::string path = {})
{
    return Failure(FileError{std::move(path), error, FileError::Kind::System, {}});
}

inline Failure<FileError> FileFailure(FileError::Kind kind, std::string path = {})
{
    return Failure(FileError{std::move(path), 0, kind, {}});
}
