#include "generation/PreviewPage.h"

#include "core/FileAccess.h"
#include "core/PrivateFolder.h"
#include "core/Utf16Text.h"

#include <bit>
#include <cerrno>
#include <iconv.h>
#include <memory>

namespace {

constexpr char16_t PathSeparator = u'/';

constexpr const char* NativeUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

using Converter = std::unique_ptr<void, int (*)(iconv_t)>;

// Converts what iconv can and stops at the first unit it refuses; returns how many units were taken.
std::size_t Convert(const Converter& converter, std::u16string_view text, std::string& output)
{
    char* in = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
    std::size_t inLeft = text.size() * sizeof(char16_t);
    while (inLeft > 0) {
        char buffer[4096];
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t converted = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        const int error = errno;
        output.append(buffer, out);
        if (converted == static_cast<std::size_t>(-1) && error != E2BIG)
            break;
    }
    return text.size() - inLeft / sizeof(char16_t);
}

// Ends any shift state, so that a stateful character set closes cleanly.
void Finish(const Converter& converter, std::string& output)
{
    char buffer[64];
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(converter.get(), nullptr, nullptr, &out, &outLeft);
    output.append(buffer, out);
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

std::u16string NumericReference(char32_t codePoint)
{
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + codePoint % 10));
        codePoint /= 10;
    } while (codePoint != 0);
    return u"&#" + digits + u";";
}

// The error as the page's: the folder's or the file's own, named by the page's path.
FileError Naming(FileError error, const std::string& pagePath)
{
    error.path = pagePath;
    return error;
}

} // namespace

bool IsUbbCode(std::u16string_view codeText)
{
    return codeText.find(u"[/img]") != std::u16string_view::npos;
}

std::u16string PreviewPageText(std::u16string_view codeText)
{
    constexpr std::u16string_view Head = u"<br><p align=\"center\">";
    constexpr std::u16string_view Tail = u"</p></br>\r\n";
    std::u16string page;
    page.reserve(Head.size() + codeText.size() + Tail.size());
    page.append(Head).append(codeText).append(Tail);
    return page;
}

// A lone surrogate has no character to stand for, so it is written as the reference of
// the unit's own value (&#55357;), which a browser shows as the replacement character.
std::optional<std::string> EncodeForCharset(std::u16string_view text, const std::string& charset)
{
    const iconv_t descriptor = iconv_open(charset.c_str(), NativeUtf16);
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    const Converter converter(descriptor, iconv_close);
    std::string output;
    output.reserve(text.size());
    while (!text.empty()) {
        text.remove_prefix(Convert(converter, text, output));
        if (text.empty())
            break;
        std::size_t refused = 1;
        char32_t codePoint = text[0];
        if (IsHighSurrogate(text[0]) && text.size() > 1 && IsLowSurrogate(text[1])) {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (text[1] - 0xDC00);
            refused = 2;
        }
        Convert(converter, NumericReference(codePoint), output);
        text.remove_prefix(refused);
    }
    Finish(converter, output);
    return output;
}

FileResult<void> WritePreviewPage(std::u16string_view pageFolder, std::u16string_view codeText,
                                  const std::string& charset)
{
    // File names are UTF-8 here, as Qt gives and takes them on this platform.
    const std::string path = Utf16ToUtf8(PreviewPagePath(pageFolder));
    const std::optional<std::string> bytes = EncodeForCharset(PreviewPageText(codeText), charset);
    if (!bytes)
        return Failure(FileError{path, EINVAL, FileError::Kind::UnknownCharset, charset});
    if (bytes->size() > LargestPreviewPage)
        return FileFailure(FileError::Kind::TooLarge, path);
    const FileResult<FileDescriptor> folder = OpenPrivateFolder(Utf16ToUtf8(pageFolder));
    if (!folder)
        return Failure(Naming(folder.error(), path));
    if (const FileResult<void> written = ReplaceFileAt(folder->get(), PreviewPageFileName, *bytes); !written)
        return Failure(Naming(written.error(), path));
    return {};
}

FileResult<std::string> ReadPreviewPage(std::u16string_view pagePath)
{
    const std::string path = Utf16ToUtf8(pagePath);
    const std::size_t separator = pagePath.rfind(PathSeparator);
    if (separator == std::u16string_view::npos)
        return SystemFailure(ENOENT, path);
    const FileResult<FileDescriptor> folder = OpenPrivateFolder(Utf16ToUtf8(pagePath.substr(0, separator + 1)));
    if (!folder)
        return Failure(Naming(folder.error(), path));
    const std::string name = Utf16ToUtf8(pagePath.substr(separator + 1));
    FileResult<std::string> read
        = ReadRegularFileAt(folder->get(), name.c_str(), LargestPreviewPage, FileOwner::User, LastLink::Refuse);
    if (!read)
        return Failure(Naming(read.error(), path));
    return read;
}
