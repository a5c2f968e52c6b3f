#pragma once

#include "core/FileDescriptor.h"
#include "core/FileError.h"

#include <string>

// Folders that must be the user's alone, such as a cache folder of the user's own. Paths are
// UTF-8 (file names as the programs take them); the errors name no path.

// Makes path and every missing folder above it with mode 0700, as the XDG base directory
// rules ask for a cache folder; folders that exist are left as they are.
FileResult<void> MakePrivateFolders(const std::string& path);

// The folder, opened for the *at calls once it is the user's alone: a folder itself, not a
// link, owned by the user and writable by nobody else. Group write is allowed only for the
// user's private group (named as the user, the user's primary group, with no other member
// and no other account's primary group), as a umask of 002 leaves it. Neither its access
// list nor the default list its new files take may give write to another user or group,
// once its mask has taken its part. The folders above it may be links. The error says
// which of the Folder kinds it is, or the system's reason.
FileResult<FileDescriptor> OpenPrivateFolder(const std::string& path);
