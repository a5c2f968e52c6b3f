#pragma once

#include "core/FileError.h"

#include <string>
#include <string_view>

// The page's file name in its folder.
inline constexpr char PreviewPageFileName[] = "test.htm";

// pageFolder + separator + PreviewPageFileName, joined as they stand (a root folder doubles the
// separator).
std::u16string PreviewPagePath(std::u16string_view pageFolder);

// Makes the page folder (InstallLocations::previewPageFolder) as a private folder
// (MakePrivateFolders); folders that exist are left as they are. The error names the page
// that cannot then be written.
FileResult<void> MakePreviewPageFolder(std::u16string_view pageFolder);
