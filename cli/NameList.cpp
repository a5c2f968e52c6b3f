#include "cli/NameList.h"

#include "core/CorvellaCodeMessage.h"
#include "core/PrintableText.h"
#include "core/FileAccess.h"
#include "core/FileDescriptor.h"
#include "core/SystemErrorText.h"
#include "core/Utf16Text.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

constexpr std::string_view StandardInput = "-";
// Windows editors may start a UTF-8 file with it, and lists joined with cat carry it on.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

CommandLineError Refuse(std::string_view what)
{
    return CommandLineError{CorvellaCodeMessage(what)};
}

std::string SourceName(std::string_view path)
{
    return path == StandardInput ? std::string("标准输入") : "名单 \"" + PrintableText(path) + "\"";
}

// The source as the subject of a message, spaced from the Chinese that follows as the
// messages space every ASCII word.
std::string SourceSubject(std::string_view path)
{
    return path == StandardInput ? SourceName(path) : SourceName(path) + " ";
}

// The whole list, or why not, read to at most one byte more than MostFileBytes.
std::variant<std::string, CommandLineError> ReadList(std::string_view path, NameList::Source source)
{
    FileResult<std::string> read = std::string();
    if (path == StandardInput) {
        read = ReadBounded(STDIN_FILENO, NameList::MostFileBytes);
    } else if (source == NameList::Source::RegularFile) {
        read = ReadRegularFileAt(AT_FDCWD, std::string(path).c_str(), NameList::MostFileBytes, FileOwner::Anyone,
                                 LastLink::Follow);
        // Opening is most of what can fail for a regular file.
        if (!read && read.error().kind == FileError::Kind::System)
            return Refuse("无法打开" + SourceName(path) + ": " + SystemErrorText(read.error().error));
    } else {
        const FileDescriptor file(open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC));
        if (!file.isOpen())
            return Refuse("无法打开" + SourceName(path) + ": " + SystemErrorText(errno));
        read = ReadBounded(file.get(), NameList::MostFileBytes);
    }
    if (read)
        return std::move(read).value();
    if (read.error().kind == FileError::Kind::NotARegularFile)
        return Refuse(SourceSubject(path) + "不是普通文件");
    if (read.error().kind == FileError::Kind::TooLarge)
        return Refuse(SourceSubject(path) + "超过 " + std::to_string(NameList::MostFileBytes >> 20) + " MiB");
    return Refuse("无法读取" + SourceName(path) + ": " + SystemErrorText(read.error().error));
}

// The first control character of a name of valid UTF-8.
std::optional<char32_t> ControlCharacter(std::string_view name)
{
    for (std::size_t at = 0; at < name.size(); ++at) {
        if (const std::optional<char32_t> control = ControlCharacterAt(name, at))
            return control;
    }
    return std::nullopt;
}

std::string CodePointName(char32_t c)
{
    char name[7];
    std::snprintf(name, sizeof name, "U+%04X", unsigned(c));
    return name;
}

} // namespace

std::optional<std::string> NameList::fault(std::string_view name)
{
    // Most names are printable ASCII, which needs no closer look.
    if (std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
        return std::nullopt;
    if (!IsUtf8(name))
        return "不是有效的 UTF-8 文本";
    if (const std::optional<char32_t> control = ControlCharacter(name))
        return "含有控制字符 " + CodePointName(*control);
    return std::nullopt;
}

void NameList::append(std::string_view name)
{
    m_text.append(name).push_back('\0');
    ++m_count;
}

// The names are moved down over what they came with (line breaks, byte-order marks, comments)
// inside the buffer they were read into.
std::variant<NameList, CommandLineError> NameList::read(std::string_view path, Source source)
{
    auto read = ReadList(path, source);
    if (auto* error = std::get_if<CommandLineError>(&read))
        return std::move(*error);
    NameList names;
    names.m_text = std::get<std::string>(std::move(read));
    std::string& text = names.m_text;
    std::size_t kept = 0;
    std::size_t lineNumber = 0;
    for (std::size_t at = 0; at < text.size();) {
        ++lineNumber;
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.starts_with(ByteOrderMark))
            line.remove_prefix(ByteOrderMark.size());
        if (line.empty() || line.starts_with('#'))
            continue;
        const auto refuseLine = [&](std::string_view why) {
            return Refuse(SourceSubject(path) + "第 " + std::to_string(lineNumber) + " 行" + std::string(why));
        };
        const std::size_t tab = line.find('\t');
        const std::string_view name = line.substr(0, tab);
        const std::string_view label = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
        if (name.empty())
            return refuseLine("的用户名是空的");
        if (const std::optional<std::string> why = fault(name))
            return refuseLine(*why);
        if (const std::optional<std::string> why = fault(label))
            return refuseLine("的标注" + *why);
        // A tab with nothing after it gives no label.
        const std::string_view entry = label.empty() ? name : line;
        std::memmove(text.data() + kept, entry.data(), entry.size());
        kept += entry.size();
        // The last line may end the buffer without a line break to overwrite.
        if (kept < text.size())
            text[kept] = '\0';
        else
            text.push_back('\0');
        ++kept;
        ++names.m_count;
    }
    text.resize(kept);
    if (names.empty())
        return Refuse(SourceSubject(path) + "中没有用户名");
    return names;
}
