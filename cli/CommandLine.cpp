#include "CommandLine.h"

#include "Utf16Text.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

constexpr std::string_view Program = "corvella-code: ";
constexpr std::string_view SeeHelp = " (用 --help 查看用法)";
// A day; far below what the query's timer can hold in milliseconds.
constexpr int LongestTimeoutSeconds = 86400;

CommandLineError Refuse(std::string_view what)
{
    return CommandLineError{std::string(Program).append(what).append(SeeHelp)};
}

// Every option that only the generation uses, so that other modes can refuse them.
bool IsGenerationOption(std::string_view option)
{
    return option == "--style" || option == "--ubb" || option == "--hover";
}

bool IsQueryOption(std::string_view option)
{
    return option == "--timeout" || option == "--base";
}

std::optional<CommandMode> ModeOption(std::string_view option)
{
    if (option == "--encode")
        return CommandMode::Encode;
    if (option == "--query")
        return CommandMode::Query;
    return std::nullopt;
}

// Whole seconds written in plain digits: no sign, no fraction, no unit.
std::optional<int> TimeoutSeconds(std::string_view value)
{
    int seconds = 0;
    const char* end = value.data() + value.size();
    if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const auto [stop, error] = std::from_chars(value.data(), end, seconds);
    if (error != std::errc() || stop != end || seconds < 1 || seconds > LongestTimeoutSeconds)
        return std::nullopt;
    return seconds;
}

// The same shape the build demands of PresenceBaseUrl: scheme and host, perhaps a path,
// never a query, a fragment or a trailing slash; the status path is appended to it as text.
bool IsPresenceBaseUrl(std::u16string_view address)
{
    std::u16string_view rest = address;
    if (rest.starts_with(u"http://"))
        rest.remove_prefix(7);
    else if (rest.starts_with(u"https://"))
        rest.remove_prefix(8);
    else
        return false;
    if (rest.empty() || rest.front() == u'/' || rest.back() == u'/')
        return false;
    return std::none_of(rest.begin(), rest.end(),
                        [](char16_t c) { return c <= u' ' || c == u'?' || c == u'#' || c == 0x7F; });
}

} // namespace

std::variant<CommandLine, CommandLineError> ParseCommandLine(std::span<const std::string_view> arguments)
{
    CommandLine line;
    std::string_view modeOption;
    std::optional<std::string_view> generationOption;
    std::optional<std::string_view> queryOption;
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
        if (const std::optional<CommandMode> mode = ModeOption(argument)) {
            if (!modeOption.empty() && modeOption != argument)
                return Refuse(std::string(modeOption) + " 不能与 " + std::string(argument) + " 一起使用");
            line.mode = *mode;
            modeOption = argument;
            continue;
        }
        if (IsGenerationOption(argument))
            generationOption = argument;
        else if (IsQueryOption(argument))
            queryOption = argument;
        else
            return Refuse("未知的选项 " + std::string(argument));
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
        if (argument == "--timeout") {
            const std::optional<int> seconds = TimeoutSeconds(value);
            if (!seconds)
                return Refuse("等待时间只能是 1 到 " + std::to_string(LongestTimeoutSeconds) + " 之间的整数秒, 不能是 \""
                              + std::string(value) + "\"");
            line.timeoutSeconds = *seconds;
            continue;
        }
        auto converted = text(i);
        if (auto* error = std::get_if<CommandLineError>(&converted))
            return *error;
        if (argument == "--hover") {
            line.hoverText = std::get<std::u16string>(std::move(converted));
            continue;
        }
        line.presenceBaseUrl = std::get<std::u16string>(std::move(converted));
        if (!IsPresenceBaseUrl(line.presenceBaseUrl))
            return Refuse("服务地址必须以 http:// 或 https:// 开头, 带主机名, 不带 ?, # 或空白, 不以 / 结尾, 不能是 \""
                          + std::string(value) + "\"");
    }

    if (line.mode != CommandMode::Generate && generationOption)
        return Refuse(std::string(modeOption) + " 不能与 " + std::string(*generationOption) + " 一起使用");
    if (line.mode != CommandMode::Query && queryOption)
        return Refuse(std::string(*queryOption) + " 只能与 --query 一起使用");
    if (!name)
        return Refuse("缺少用户名");
    if (name->empty())
        return CommandLineError{"请输入用户名"};
    line.name = std::move(*name);
    return line;
}

std::string CommandLineUsage()
{
    const std::string head = "用法:\n"
                             "  corvella-code [--style 1|2] [--ubb] [--hover 文字] 用户名\n"
                             "      打印该用户的旺旺联系代码 (默认: 样式 1, HTML 代码, 悬停文字为空)\n"
                             "  corvella-code --encode 用户名\n"
                             "      打印用户名在服务地址中的编码形式\n"
                             "  corvella-code --query [--timeout 秒数] [--base 地址] 用户名\n"
                             "      查询该用户现在是否在线, 打印 \"当前在线\", \"当前离线或隐身\" 或 \"未查询\"\n"
                             "  corvella-code --help\n"
                             "      打印本说明\n"
                             "\n"
                             "选项:\n"
                             "  --style 1|2    图标样式: 1 为大图标, 2 为小图标\n"
                             "  --ubb          生成论坛 UBB 代码 (不用悬停文字)\n"
                             "  --hover 文字   HTML 代码的悬停文字, 原样写入\n"
                             "  --timeout 秒数 查询最多等待的整数秒数, 1 到 86400 (默认: 10)\n"
                             "  --base 地址    查询所问的服务地址: 协议, 主机和可选的路径, 如 http://127.0.0.1:8080\n"
                             "                 (默认: ";
    const std::string tail = ")\n"
                             "  --             其后的参数是用户名, 即使它以 \"-\" 开头\n"
                             "\n"
                             "参数和输出都是 UTF-8 文本. 参数有误时退出码为 2.\n"
                             "查询的退出码: 0 在线, 1 离线或隐身, 3 其他 (无回答, 出错或超时).\n";
    return head + Utf16ToUtf8(PresenceBaseUrl) + tail;
}
