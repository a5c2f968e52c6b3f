#pragma once

#include "generation/FileDescriptor.h"
#include "generation/PreviewPage.h"

#include <optional>
#include <string>
#include <string_view>

// The folder that holds the preview page. Run from its build tree, the program keeps the page
// beside itself. Installed, it never writes there (the folder is the system's, shared by every
// user), so the page goes to the user's cache folder.
std::u16string PreviewPageFolder(std::u16string_view programFolder);

// Installed means the installed data folder (InstalledDataFolder) lies beside the program.
bool IsInstalledProgramFolder(std::u16string_view programFolder);

// $XDG_CACHE_HOME/corvella, else home/.cache/corvella. The XDG base directory rules ignore an
// empty or relative XDG_CACHE_HOME; one that is not UTF-8 cannot be named here and is ignored too.
std::u16string UserCacheFolder(const char* xdgCacheHome, std::u16string_view home);

// Makes the folder and every missing folder above it with mode 0700, as those rules ask for a
// cache folder; folders that exist are left as they are. The error names the page that cannot
// then be written.
std::optional<PreviewPageError> MakePreviewPageFolder(std::u16string_view folder);

struct PageFolder {
    FileDescriptor descriptor;
    int error = 0; // errno when there is no descriptor and no fault
    FolderFault fault = FolderFault::None;
};

// The folder, opened for the *at calls once it is the user's alone: a folder itself, not a
// link, owned by the user and writable by nobody else. Group write is allowed only for the
// user's private group (named as the user, the user's primary group, with no other members),
// as a umask of 002 leaves it. The folders above it may be links.
PageFolder OpenPageFolder(std::u16string_view folder);
