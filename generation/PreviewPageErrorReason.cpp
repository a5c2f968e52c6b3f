#include "generation/PreviewPageErrorReason.h"

#include "core/SystemErrorText.h"
#include "generation/PreviewPage.h"

std::string PreviewPageErrorReason(const FileError& error)
{
    switch (error.kind) {
    case FileError::Kind::FolderLink:
        return "该文件夹是符号链接";
    case FileError::Kind::FolderOtherOwner:
        return "该文件夹属于其他用户";
    case FileError::Kind::FolderWritableByOthers:
        return "其他用户可以写入该文件夹";
    case FileError::Kind::FolderWritableByGroup:
        return "同组的其他用户可以写入该文件夹";
    case FileError::Kind::FolderWritableThroughAcl:
        return "访问控制列表允许其他用户写入该文件夹";
    case FileError::Kind::Link:
        return "该文件是符号链接";
    case FileError::Kind::NotARegularFile:
        return "该文件不是普通文件";
    case FileError::Kind::OtherOwner:
        return "该文件属于其他用户";
    case FileError::Kind::TooLarge:
        static_assert(LargestPreviewPage == std::size_t(64) << 20, "the text names the size");
        return "该文件超过 64 MiB";
    case FileError::Kind::UnknownCharset:
        return LocaleSystemErrorText(error.error) + ": " + error.detail;
    case FileError::Kind::System:
        break;
    }
    return LocaleSystemErrorText(error.error);
}
