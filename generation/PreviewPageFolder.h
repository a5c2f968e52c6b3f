#pragma once

#include "core/FileDescriptor.h"
#include "core/FileError.h"

#include <string>
#include <string_view>

// The page's file name in its folder.
inline constexpr char PreviewPageFileName[] = "test.htm";

// pageFolder + separator + PreviewPageFileName, joined as they stand (a root folder doubles the
// separator).
std::u16string PreviewPagePath(std::u16string_view pageFolder);

// Makes the page folder (InstallLocations::previewPageFolder) and every missing folder above it
// with mode 0700, as the XDG base directory rules ask for a cache folder; folders that exist are
// left as they are. The error names the page that cannot then be written.
FileResult<void> MakePreviewPageFolder(std::u16string_view pageFolder);

// The folder, opened for the *at calls once it is the user's alone: a folder itself, not a
// link, owned by the user and writable by nobody else. Group write is allowed only for the
// user's private group (named as the user, the user's primary group, with no other members),
// as a umask of 002 leaves it. An access list may give write to no other user and no other
// group, once its mask has taken its part. The folders above it may be links. The error
// names the folder, or says which of the Folder kinds it is.
FileResult<FileDescriptor> OpenPageFolder(std::u16string_view pageFolder);
