#include "CommandLine.h"

#include "Utf16Text.h"

#include <optional>

namespace {

constexpr std::string_view Program = "corvella-code: ";
constexpr std::string_view SeeHelp = " (用 --help 查看用法)";

CommandLineError Refuse(std::string_view what)
{
    return CommandLineError{std::string(Program).append(what).append(SeeHelp)};
}

// Every option that only the generation uses, so that other modes can refuse them.
bool IsGenerationOption(std::string_view option)
{
    return option == "--style" || option == "--ubb" || option == "--hover";
}

} // namespace

std::variant<CommandLine, CommandLineError> ParseCommandLine(std::span<const std::string_view> arguments)
{
    CommandLine line;
    std::string_view modeOption;
    std::optional<std::string_view> generationOption;
    std::optional<std::u16string> name;
    bool optionsEnded = false;

    auto text = [&arguments](std::size_t index) -> std::variant<std::u16string, CommandLineError> {
        if (std::optional<std::u16string> converted = Utf8ToUtf16(arguments[index]))
            return std::move(*converted);
        return Refuse("第 " + std::to_string(index + 1) + " 个参数不是有效的 UTF-8 文本");
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            if (name)
                return Refuse("只能给出一个用户名");
            auto converted = text(i);
            if (auto* error = std::get_if<CommandLineError>(&converted))
                return *error;
            name = std::get<std::u16string>(std::move(converted));
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help") {
            line.mode = CommandMode::Help;
            return line;
        }
        if (argument == "--encode") {
            line.mode = CommandMode::Encode;
            modeOption = argument;
            continue;
        }
        if (!IsGenerationOption(argument))
            return Refuse("未知的选项 " + std::string(argument));
        generationOption = argument;
        if (argument == "--ubb") {
            line.kind = CodeKind::Ubb;
            continue;
        }
        if (i + 1 == arguments.size())
            return Refuse(std::string(argument) + " 后面缺少值");
        const std::string_view value = arguments[++i];
        if (argument == "--style") {
            if (value != "1" && value != "2")
                return Refuse("样式只能是 1 或 2, 不能是 \"" + std::string(value) + "\"");
            line.badgeStyle = value == "1" ? 1 : 2;
            continue;
        }
        auto converted = text(i);
        if (auto* error = std::get_if<CommandLineError>(&converted))
            return *error;
        line.hoverText = std::get<std::u16string>(std::move(converted));
    }

    if (line.mode != CommandMode::Generate && generationOption)
        return Refuse(std::string(modeOption) + " 不能与 " + std::string(*generationOption) + " 一起使用");
    if (!name)
        return Refuse("缺少用户名");
    if (name->empty())
        return CommandLineError{"请输入用户名"};
    line.name = std::move(*name);
    return line;
}

std::string_view CommandLineUsage()
{
    return "用法:\n"
           "  corvella-code [--style 1|2] [--ubb] [--hover 文字] 用户名\n"
           "      打印该用户的旺旺联系代码 (默认: 样式 1, HTML 代码, 悬停文字为空)\n"
           "  corvella-code --encode 用户名\n"
           "      打印用户名在服务地址中的编码形式\n"
           "  corvella-code --help\n"
           "      打印本说明\n"
           "\n"
           "选项:\n"
           "  --style 1|2    图标样式: 1 为大图标, 2 为小图标\n"
           "  --ubb          生成论坛 UBB 代码 (不用悬停文字)\n"
           "  --hover 文字   HTML 代码的悬停文字, 原样写入\n"
           "  --             其后的参数是用户名, 即使它以 \"-\" 开头\n"
           "\n"
           "参数和输出都是 UTF-8 文本. 参数有误时退出码为 2.\n";
}
