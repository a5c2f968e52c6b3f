#pragma once

#include "core/FileDescriptor.h"
#include "generation/PreviewPage.h"

#include <optional>
#include <string>
#include <string_view>

// Makes the page folder (InstallLocations::previewPageFolder) and every missing folder above it
// with mode 0700, as the XDG base directory rules ask for a cache folder; folders that exist are
// left as they are. The error names the page that cannot then be written.
std::optional<PreviewPageError> MakePreviewPageFolder(std::u16string_view folder);

struct PageFolder {
    FileDescriptor descriptor;
    int error = 0; // errno when there is no descriptor and no fault
    FolderFault fault = FolderFault::None;
};

// The folder, opened for the *at calls once it is the user's alone: a folder itself, not a
// link, owned by the user and writable by nobody else. Group write is allowed only for the
// user's private group (named as the user, the user's primary group, with no other members),
// as a umask of 002 leaves it. An access list may give write to no other user and no other
// group, once its mask has taken its part. The folders above it may be links.
PageFolder OpenPageFolder(std::u16string_view folder);
