#include "cli/NameList.h"

#include "cli/PrintableText.h"
#include "generation/Utf16Text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr std::string_view StandardInput = "-";
// Windows editors may start a UTF-8 file with it; it is never part of a name.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

CommandLineError Refuse(std::string_view what)
{
    return CommandLineError{std::string("corvella-code: ").append(what)};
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

struct CloseFile {
    void operator()(std::FILE* file) const
    {
        std::fclose(file);
    }
};

std::variant<std::string, CommandLineError> ReadAll(std::string_view path)
{
    std::unique_ptr<std::FILE, CloseFile> opened;
    std::FILE* file = stdin;
    if (path != StandardInput) {
        opened.reset(std::fopen(std::string(path).c_str(), "rb"));
        if (!opened)
            return Refuse("无法打开" + SourceName(path) + ": " + std::strerror(errno));
        file = opened.get();
    }
    std::string bytes;
    char buffer[65536];
    std::size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, read);
    if (std::ferror(file))
        return Refuse("无法读取" + SourceName(path) + ": " + std::strerror(errno));
    return bytes;
}

} // namespace

std::variant<std::vector<std::u16string>, CommandLineError> ReadNameList(std::string_view path)
{
    auto read = ReadAll(path);
    if (auto* error = std::get_if<CommandLineError>(&read))
        return std::move(*error);
    std::string_view rest = std::get<std::string>(read);
    if (rest.starts_with(ByteOrderMark))
        rest.remove_prefix(ByteOrderMark.size());
    std::vector<std::u16string> names;
    for (std::size_t lineNumber = 1; !rest.empty(); ++lineNumber) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const auto refuseLine = [&](std::string_view why) {
            return Refuse(SourceSubject(path) + "第 " + std::to_string(lineNumber) + " 行" + std::string(why));
        };
        if (line.empty())
            return refuseLine("是空行");
        std::optional<std::u16string> name = Utf8ToUtf16(line);
        if (!name)
            return refuseLine("不是有效的 UTF-8 文本");
        names.push_back(std::move(*name));
    }
    if (names.empty())
        return Refuse(SourceSubject(path) + "中没有用户名");
    return names;
}
