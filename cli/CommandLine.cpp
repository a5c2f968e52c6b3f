#include "cli/CommandLine.h"

#include "core/CorvellaCodeMessage.h"
#include "core/ExitCode.h"
#include "core/PrintableText.h"
#include "core/ProgramVersion.h"
#include "core/Utf16Text.h"
#include "presence/WebAddress.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>

namespace {

constexpr std::string_view SeeHelp = " (用 --help 查看用法)";

// The options that have no short form.
enum : int { TimeoutOption = 256, BaseOption, JobsOption, NamesOption, JsonOption, WatchOption, IntervalOption, BoardOption };

// What getopt_long returns for a name, in its place among the options.
constexpr int NameArgument = 1;

constexpr option LongOptions[] = {
    {"style", required_argument, nullptr, 's'},
    {"ubb", no_argument, nullptr, 'u'},
    {"markdown", no_argument, nullptr, 'm'},
    {"hover", required_argument, nullptr, 't'},
    {"encode", no_argument, nullptr, 'e'},
    {"query", no_argument, nullptr, 'q'},
    {"watch", no_argument, nullptr, WatchOption},
    {"interval", required_argument, nullptr, IntervalOption},
    {"board", no_argument, nullptr, BoardOption},
    {"timeout", required_argument, nullptr, TimeoutOption},
    {"base", required_argument, nullptr, BaseOption},
    {"jobs", required_argument, nullptr, JobsOption},
    {"names", required_argument, nullptr, NamesOption},
    {"json", no_argument, nullptr, JsonOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
// "-" keeps names in their place and independent of POSIXLY_CORRECT; ":" tells a missing
// value apart from an unknown option.
constexpr char ShortOptions[] = "-:s:umt:eqhV";

CommandLineError Refuse(std::string_view what)
{
    return CommandLineError{CorvellaCodeMessage(std::string(what).append(SeeHelp))};
}

// Yields the table's null entry, not the array's end, when no option has this value. IsOption
// relies on that.
const option* FindOption(int value)
{
    return std::find_if(std::begin(LongOptions), std::end(LongOptions) - 1,
                        [value](const option& known) { return known.val == value; });
}

bool IsOption(int value)
{
    return FindOption(value) != std::end(LongOptions) - 1;
}

// The value must belong to an option in the table: the null entry has no name to append.
std::string LongName(int value)
{
    return std::string("--") + FindOption(value)->name;
}

// As the user wrote it: "--style" for "--style", "--sty" or "--style=2", "-s" for "-s".
std::string Spelling(int value, std::string_view argument)
{
    if (argument.starts_with("--"))
        return LongName(value);
    // The braces list two characters, so 's' gives "-s", also when the argument was a bundle such
    // as "-us". Options without a short form have left through the branch above, since they can be
    // written only with "--".
    return {'-', static_cast<char>(value)};
}

// getopt_long reports an unknown short option a byte at a time; a UTF-8 character is shown whole.
std::string UnknownShortOption(int argc, char* argv[], int first)
{
    std::string bytes(1, static_cast<char>(first));
    const auto lead = static_cast<unsigned char>(first);
    // The lead byte tells the length: 中 is E4 B8 AD, and 0xE4 lies between 0xE0 and 0xF0, so two
    // more bytes are expected.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Each further call makes getopt_long report the next byte of the bundle as unknown too. A
    // byte that is not of the form 10xxxxxx ends the character early. The call may swallow an
    // option that follows, which does no harm because parsing ends with this error.
    while (bytes.size() < length && getopt_long(argc, argv, ShortOptions, LongOptions, nullptr) == '?'
           && (static_cast<unsigned char>(optopt) & 0xC0) == 0x80)
        bytes.push_back(static_cast<char>(optopt));
    return "-" + PrintableText(bytes);
}

// What getopt_long could not take: an unknown or ambiguous long option, a long option given a
// value it does not take, or an unknown short option.
CommandLineError Unrecognised(int argc, char* argv[])
{
    // For a long option given a value it does not take, getopt_long leaves that option's table
    // value in optopt: "--json=1" leaves JsonOption. An unknown short option leaves its own byte,
    // which matches no entry because each letter in the table is also in ShortOptions.
    if (optopt != 0 && IsOption(optopt))
        return Refuse(LongName(optopt) + " 不接受值");
    if (optopt != 0)
        return Refuse("未知的选项 " + UnknownShortOption(argc, argv, optopt));
    // A zero optopt means a long option that is unknown or ambiguous. getopt_long has already
    // stepped past it, hence the minus one.
    const std::string_view argument = argv[optind - 1];
    const std::string_view written = argument.substr(0, argument.find('='));
    std::string candidates;
    // Collects the names that begin with what was written: "--h" gives "--hover, --help". The size
    // test keeps a bare "--", left over from "--=x", from matching the whole table.
    for (auto known = std::begin(LongOptions); known->name && written.size() > 2; ++known) {
        if (std::string_view(known->name).starts_with(written.substr(2)))
            candidates.append(candidates.empty() ? "" : ", ").append("--").append(known->name);
    }
    // A match here means ambiguity, since getopt_long would have accepted a prefix that fits a
    // single option.
    if (!candidates.empty())
        return Refuse("选项 " + PrintableText(written) + " 不明确, 可以是 " + candidates);
    return Refuse("未知的选项 " + PrintableText(written));
}

// A whole number in plain digits: no sign, no fraction, no unit.
std::optional<int> WholeNumber(std::string_view value, int smallest, int largest)
{
    int number = 0;
    const char* end = value.data() + value.size();
    // from_chars alone would accept a minus sign and stop quietly at the first non-digit, as in
    // "5s". Leading zeros pass: "007" is 7.
    if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const auto [stop, error] = std::from_chars(value.data(), end, number);
    // Digits too many for an int end up here as an error from from_chars, so overflow is refused
    // like a number out of range. Both limits are themselves allowed.
    if (error != std::errc() || stop != end || number < smallest || number > largest)
        return std::nullopt;
    return number;
}

std::string Quoted(std::string_view value)
{
    return "\"" + PrintableText(value) + "\"";
}

} // namespace

std::variant<CommandLine, CommandLineError> ParseCommandLine(int argc, char* argv[])
{
    CommandLine line;
    std::optional<int> modeOption;
    std::optional<int> kindOption;
    std::optional<int> generationOption;
    std::optional<int> queryOption;
    std::optional<int> intervalOption;
    // Names the service of the code and of the query alike.
    std::optional<int> baseOption;

    // A name given as an argument follows the rules of a list's lines.
    const auto addName = [&line](std::string_view argument) -> std::optional<CommandLineError> {
        if (const std::optional<std::string> why = NameList::fault(argument))
            return Refuse("第 " + std::to_string(line.names.size() + 1) + " 个用户名 " + Quoted(argument) + " " + *why);
        line.names.append(argument);
        return std::nullopt;
    };

    opterr = 0;
    // 0 rather than 1 makes glibc start afresh, also within a bundle of short options.
    optind = 0;
    int found;
    while ((found = getopt_long(argc, argv, ShortOptions, LongOptions, nullptr)) != -1) {
        const std::string_view value = optarg ? optarg : "";
        switch (found) {
        case NameArgument:
            if (std::optional<CommandLineError> error = addName(value))
                return *error;
            break;
        case 'h':
            line.mode = CommandMode::Help;
            return line;
        case 'V':
            line.mode = CommandMode::Version;
            return line;
        case 'e':
        case 'q':
        case WatchOption:
            if (modeOption && *modeOption != found)
                return Refuse(LongName(*modeOption) + " 不能与 " + LongName(found) + " 一起使用");
            modeOption = found;
            line.mode = found == 'e' ? CommandMode::Encode : found == 'q' ? CommandMode::Query : CommandMode::Watch;
            break;
        case 'u':
        case 'm':
            if (kindOption && *kindOption != found)
                return Refuse(LongName(*kindOption) + " 不能与 " + LongName(found) + " 一起使用");
            kindOption = generationOption = found;
            line.kind = found == 'u' ? CodeKind::Ubb : CodeKind::Markdown;
            break;
        case 's':
            generationOption = found;
            if (value != "1" && value != "2")
                return Refuse("样式只能是 1 或 2, 不能是 " + Quoted(value));
            line.badgeStyle = value == "1" ? 1 : 2;
            break;
        case 't':
            generationOption = found;
            if (!IsUtf8(value))
                return Refuse("--hover 的值 " + Quoted(value) + " 不是有效的 UTF-8 文本");
            line.hoverText = value;
            break;
        case TimeoutOption: {
            queryOption = found;
            const std::optional<int> seconds = WholeNumber(value, 1, LongestTimeoutSeconds);
            if (!seconds)
                return Refuse("等待时间只能是 1 到 " + std::to_string(LongestTimeoutSeconds) + " 之间的整数秒, 不能是 "
                              + Quoted(value));
            line.timeoutSeconds = *seconds;
            break;
        }
        case JobsOption: {
            queryOption = found;
            const std::optional<int> jobs = WholeNumber(value, 1, MostJobs);
            if (!jobs)
                return Refuse("同时查询的数目只能是 1 到 " + std::to_string(MostJobs) + " 之间的整数, 不能是 "
                              + Quoted(value));
            line.jobs = *jobs;
            break;
        }
        case IntervalOption: {
            intervalOption = found;
            const std::optional<int> seconds = WholeNumber(value, 1, LongestIntervalSeconds);
            if (!seconds)
                return Refuse("每轮查询的间隔只能是 1 到 " + std::to_string(LongestIntervalSeconds)
                              + " 之间的整数秒, 不能是 " + Quoted(value));
            line.intervalSeconds = *seconds;
            break;
        }
        case BaseOption:
            baseOption = found;
            if (!IsUtf8(value) || !IsPresenceBaseUrl(value))
                return Refuse(
                    "服务地址必须以 http:// 或 https:// 开头, 带主机名, 不带 ?, # 或空白, 不以 / 结尾, 不能是 "
                    + Quoted(value));
            line.presenceBaseUrl = value;
            break;
        case NamesOption:
            if (line.namesFile)
                return Refuse("--names 只能给出一次");
            line.namesFile = std::string(value);
            break;
        case JsonOption:
            line.json = true;
            break;
        case BoardOption:
            line.board = true;
            break;
        case ':':
            return Refuse(Spelling(optopt, argv[optind - 1]) + " 后面缺少值");
        default:
            return Unrecognised(argc, argv);
        }
    }
    // Whatever follows "--".
    for (int i = optind; i < argc; ++i) {
        if (std::optional<CommandLineError> error = addName(argv[i]))
            return *error;
    }

    if (modeOption && generationOption)
        return Refuse(LongName(*modeOption) + " 不能与 " + LongName(*generationOption) + " 一起使用");
    if (line.mode == CommandMode::Encode && baseOption)
        return Refuse("--encode 不能与 --base 一起使用");
    if (line.mode != CommandMode::Query && line.mode != CommandMode::Watch && queryOption)
        return Refuse(LongName(*queryOption) + " 只能与 --query 或 --watch 一起使用");
    if (line.mode != CommandMode::Watch && intervalOption)
        return Refuse("--interval 只能与 --watch 一起使用");
    if (line.board && line.mode != CommandMode::Watch)
        return Refuse("--board 只能与 --watch 一起使用");
    if (line.board && line.json)
        return Refuse("--board 不能与 --json 一起使用");
    if (line.namesFile && !line.names.empty())
        return Refuse("--names 不能与用户名参数一起使用");
    if (!line.namesFile && line.names.empty())
        return Refuse("缺少用户名");
    const auto empty = std::find_if(line.names.begin(), line.names.end(),
                                    [](std::string_view name) { return name.empty(); });
    if (empty != line.names.end()) {
        std::string message = CorvellaCodeMessage("请输入用户名");
        if (line.names.size() > 1)
            message += " (第 " + std::to_string(std::distance(line.names.begin(), empty) + 1) + " 个用户名是空的)";
        return CommandLineError{std::move(message)};
    }
    return line;
}

std::string CommandLineUsage()
{
    using std::to_string;
    // Every line fits 80 columns, each Chinese character taking two.
    return "用法:\n"
           "  corvella-code [-s 1|2] [-u | -m] [-t 文字] [--base 地址] [--json] 用户名...\n"
           "      打印每个用户的旺旺联系代码 (默认: 样式 "
        + to_string(DefaultBadgeStyle)
        + ", HTML 代码, 悬停文字为空)\n"
          "  corvella-code -e [--json] 用户名...\n"
          "      打印用户名在服务地址中的编码形式\n"
          "  corvella-code -q [--timeout 秒数] [--jobs 数目] [--base 地址] [--json]\n"
          "                用户名...\n"
          "      查询用户现在是否在线, 打印 \"当前在线\", \"当前离线或隐身\" 或 \"未查询\"\n"
          "  corvella-code --watch [--interval 秒数] [--timeout 秒数] [--jobs 数目]\n"
          "                [--base 地址] [--json | --board] 用户名...\n"
          "      每轮查询每个用户一次, 先打印各自的状态, 之后只打印变化;\n"
          "      --board 在终端里画出全屏的座席看板\n"
          "  corvella-code ... --names 文件\n"
          "      用户名从文件中读取, 每行一个 (UTF-8, 换行为 LF 或 CRLF, 至多 "
        + to_string(NameList::MostFileBytes >> 20)
        + " MiB);\n"
          "      跳过空行和以 # 开头的注释行; 制表符后是该用户的标注;\n"
          "      文件为 - 时读标准输入\n"
          "  corvella-code --help | --version\n"
          "      打印本说明或版本\n"
          "\n"
          "选项:\n"
          "  -s, --style 1|2     图标样式: 1 为大图标, 2 为小图标\n"
          "  -u, --ubb           生成论坛 UBB 代码 (不用悬停文字)\n"
          "  -m, --markdown      生成 Markdown 代码 (链接里的图片)\n"
          "  -t, --hover 文字    悬停文字: HTML 代码中 \" 和 & 写作 &quot; 和 &amp;,\n"
          "                      Markdown 代码中为图片的替代文字\n"
          "  -e, --encode        打印用户名的编码形式\n"
          "  -q, --query         查询在线状态\n"
          "      --watch         持续查询在线状态, 每个变化打印一行, 直到被中断\n"
          "      --interval 秒数 --watch 每轮查询的间隔, 1 到 "
        + to_string(LongestIntervalSeconds) + " (默认: " + to_string(DefaultIntervalSeconds)
        + ")\n"
          "      --board         --watch 在终端里画座席看板 (q 退出, s 排序, / 筛选,\n"
          "                      r 重读名单); 管道和文件请用不带 --board 的 --watch\n"
          "      --timeout 秒数  每次查询最多等待的整数秒数, 1 到 "
        + to_string(LongestTimeoutSeconds) + " (默认: " + to_string(DefaultQueryTimeoutSeconds)
        + ")\n"
          "      --jobs 数目     最多同时查询的用户数, 1 到 "
        + to_string(MostJobs) + " (默认: " + to_string(DefaultJobs)
        + ")\n"
          "      --base 地址     代码和查询所用的服务地址: 协议, 主机和可选的路径,\n"
          "                      如 http://127.0.0.1:8080 (默认: "
        + Utf16ToUtf8(PresenceBaseUrl)
        + ")\n"
          "      --names 文件    从文件读取用户名, - 为标准输入\n"
          "      --json          每个用户名打印一行 JSON (JSON Lines), 有标注时带 \"label\"\n"
          "  -h, --help          打印本说明\n"
          "  -V, --version       打印版本\n"
          "  --                  其后的参数都是用户名, 即使以 \"-\" 开头\n"
          "\n"
          "选项的值可以另写一个参数, 也可以直接连写: --style=2, -s2.\n"
          "多个用户名时按输入的顺序输出: 每段代码后空一行, 编码或查询结果每个一行;\n"
          "有一个用户名不合规则时什么也不打印.\n"
          "参数和输出都是 UTF-8 文本. 参数有误时退出码为 "
        + to_string(ExitCode::Usage) + ", 无法写出结果时为 " + to_string(ExitCode::Output)
        + ".\n"
          "用户名不能含有控制字符; 在地址中, 它的非 ASCII 字符, 空格和\n"
          "\" # & ' + < > [ \\ ] ^ ` { | } 写作 UTF-8 的 %XX, 其余 ASCII 字符 (% 也是) 不变.\n"
          "查询的退出码: 一个用户名时 "
        + to_string(ExitCode::Online) + " 在线, " + to_string(ExitCode::Offline) + " 离线或隐身,\n"
        + to_string(ExitCode::Unknown)
        + " 其他 (无回答, 出错, 超时或无法写出结果);\n"
          "多个用户名时 "
        + to_string(ExitCode::Online) + " 都有回答 (在线或离线), " + to_string(ExitCode::Unknown)
        + " 有的没有回答.\n"
          "--watch 被 Ctrl-C 或 SIGTERM 结束时如同被该信号结束 (shell 看到 130 或 143);\n"
          "收到 SIGHUP 时在下一轮开始时重新读取 --names 给出的普通文件.\n"
          "--watch 在一轮没有任何回答时只打印一行服务停了的消息 (用户名一栏为空,\n"
          "JSON 为 \"service\":\"down\"), 恢复时再打印一行 (\"service\":\"up\").\n";
}

std::string CommandLineVersion()
{
    return ProgramVersion("corvella-code", VersionNotice::Licence);
}
