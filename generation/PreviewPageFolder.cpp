#include "generation/PreviewPageFolder.h"

#include "core/PrivateFolder.h"
#include "core/Utf16Text.h"

std::u16string PreviewPagePath(std::u16string_view pageFolder)
{
    std::u16string path(pageFolder);
    path.push_back(u'/');
    path.append(Utf8ToUtf16(PreviewPageFileName).value());
    return path;
}

FileResult<void> MakePreviewPageFolder(std::u16string_view pageFolder)
{
    const FileResult<void> made = MakePrivateFolders(Utf16ToUtf8(pageFolder));
    if (!made)
        return SystemFailure(made.error().error, Utf16ToUtf8(PreviewPagePath(pageFolder)));
    return {};
}
