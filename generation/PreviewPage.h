#pragma once

#include "core/BoundedRead.h"
#include "core/LocaleCharset.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// A code text holding "[/img]" (exact case) is UBB code and cannot be previewed.
bool IsUbbCode(std::u16string_view codeText);

// The whole page: a centred paragraph around the code, ended by CRLF.
std::u16string PreviewPageText(std::u16string_view codeText);

// folder + separator + "test.htm", joined as they stand (a root folder doubles the separator).
std::u16string PreviewPagePath(std::u16string_view programFolder);

// The text in the given character set; a character the set lacks becomes "&#N;"
// (a lone surrogate, which stands for no character, becomes the reference of its unit value).
// Returns nothing when iconv does not know the character set.
std::optional<std::string> EncodeForCharset(std::u16string_view text, const std::string& charset);

// Far more than any page the windows write; a larger file is not our page.
inline constexpr std::size_t LargestPreviewPage = std::size_t(64) << 20;

// Why a folder that exists is not the user's alone, or None when the system's reason says why.
enum class FolderFault { None, Link, OtherOwner, WritableByOthers, WritableByGroup, WritableThroughAcl };

struct PreviewPageError {
    std::string path;   // UTF-8
    std::string reason; // the system's reason, e.g. strerror; empty with a fault
    FolderFault fault = FolderFault::None;
    BoundedRead::Refusal pageFault = BoundedRead::Refusal::None; // the page file's own
};

// The words for the error's fault of folder or page (UTF-8), or nothing when the system's
// reason (in the locale's character set) says why.
std::optional<std::string_view> PreviewPageFaultText(const PreviewPageError& error);

// Writes PreviewPageText(codeText) to PreviewPagePath(programFolder) in the given
// character set and closes it, once the folder is the user's alone (OpenPageFolder). The
// whole page takes the place of whatever had the name, a link included (never its target).
// Never aborts: every failure (the folder, create, write, close, rename, a page larger than
// LargestPreviewPage) comes back as an error, and leaves the folder as it was.
std::optional<PreviewPageError> WritePreviewPage(std::u16string_view programFolder, std::u16string_view codeText,
                                                 const std::string& charset = LocaleCharset());

// The bytes of the page file at pagePath, read through its folder once that is the user's
// alone, and only from a regular file of the user's own, no link, of at most
// LargestPreviewPage bytes. Never waits on what is no file (a FIFO, a device). Otherwise why not.
std::variant<std::string, PreviewPageError> ReadPreviewPage(std::u16string_view pagePath);
