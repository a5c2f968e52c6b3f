#pragma once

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
