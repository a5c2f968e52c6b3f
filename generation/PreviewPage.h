#pragma once

#include "core/FileError.h"
#include "core/LocaleCharset.h"
#include "generation/PreviewPageFolder.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A code text holding "[/img]" (exact case) is UBB code and cannot be previewed.
bool IsUbbCode(std::u16string_view codeText);

// The whole page: a centred paragraph around the code, ended by CRLF.
std::u16string PreviewPageText(std::u16string_view codeText);

// The text in the given character set; a character the set lacks becomes "&#N;"
// (a lone surrogate, which stands for no character, becomes the reference of its unit value).
// Returns nothing when iconv does not know the character set.
std::optional<std::string> EncodeForCharset(std::u16string_view text, const std::string& charset);

// Far more than any page the windows write; a larger file is not our page.
inline constexpr std::size_t LargestPreviewPage = std::size_t(64) << 20;

// Writes PreviewPageText(codeText) to PreviewPagePath(pageFolder) in the given
// character set and closes it, once the folder is the user's alone (OpenPrivateFolder). The
// whole page takes the place of whatever had the name, a link included (never its target),
// and is readable and writable by the user alone (ReplaceFileAt).
// Never aborts: every failure (the folder, create, write, close, rename, a page larger than
// LargestPreviewPage, a character set iconv does not know) comes back as an error naming the
// page, and leaves the folder as it was.
FileResult<void> WritePreviewPage(std::u16string_view pageFolder, std::u16string_view codeText,
                                  const std::string& charset = LocaleCharset());

// The bytes of the page file at pagePath, read through its folder once that is the user's
// alone, and only from a regular file of the user's own, no link, of at most
// LargestPreviewPage bytes. Never waits on what is no file (a FIFO, a device). Otherwise why
// not, naming the page.
FileResult<std::string> ReadPreviewPage(std::u16string_view pagePath);
