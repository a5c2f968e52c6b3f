/*
 * Calls the command-line parser in-process with argument lists and checks what comes back: a
 * filled CommandLine, or a CommandLineError whose message is one terminal line. Data slots fill
 * tables, the slot of the same name runs once per row, and both feed the parser through the Parse
 * helpers, so they share no state of their own. The refusal table fixes the message wording and
 * which problem is reported when several options clash; the other slots fix defaults, ranges, the
 * precedence of help and version, and the usage and version texts. The last test parses twice in a
 * row, because the parser has to start afresh on each call.
 */
#include "cli/CommandLine.h"
#include "core/Configuration.h"
#include "tests/cli/ArgumentVector.h"
#include "tests/cli/ExpectedCode.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTest>

namespace {

// Takes raw bytes, so a row can hold arguments that are not valid UTF-8. A QString could not carry
// them: decoding would already have replaced the bad bytes. Callers name the list type they pass,
// which is what selects between this overload and the QStringList one.
std::variant<CommandLine, CommandLineError> Parse(const QList<QByteArray>& arguments)
{
    ArgumentVector argv(arguments);
    return ParseCommandLine(argv.argc(), argv.argv());
}

std::variant<CommandLine, CommandLineError> Parse(const QStringList& arguments)
{
    ArgumentVector argv(arguments);
    return ParseCommandLine(argv.argc(), argv.argv());
}

// A message for the terminal: one line of valid UTF-8 after the program's name.
bool IsOneMessageLine(const std::string& message)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Calling the decoder only returns a lazy object; the conversion to QString does the decoding.
    // It has to come before hasError(), which would otherwise have nothing to report, so this
    // variable matters although its text is not read.
    const QString decoded = utf8(QByteArray::fromStdString(message));
    // The newline search covers the whole message, so a trailing line break fails too, not just
    // one in the middle.
    return !utf8.hasError() && message.starts_with("corvella-code: ") && message.find('\n') == std::string::npos;
}

// Columns a terminal gives the text: two for each East Asian wide or fullwidth character.
int TerminalColumns(const QString& line)
{
    int columns = 0;
    // Goes by code point and not by UTF-16 unit, so a character above U+FFFF, which QString stores
    // as a surrogate pair, is measured once. For example "用法:" gives 2 + 2 + 1 = 5 columns.
    for (const char32_t c : line.toUcs4()) {
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
            || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
            || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
        columns += wide ? 2 : 1;
    }
    return columns;
}

QStringList Names(const NameList& names)
{
    QStringList list;
    // A string_view need not end in a zero byte, so its length is passed along with the pointer.
    for (const std::string_view name : names)
        list.append(QString::fromUtf8(name.data(), qsizetype(name.size())));
    return list;
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot whose name ends
// in _data is not a test itself: it runs before its namesake and fills the table that the namesake
// reads with QFETCH, so column names and types must agree between the two.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
    void queryOptions_data();
    void queryOptions();
    void watchOptions_data();
    void watchOptions();
    void namesOption();
    void helpAndVersionWin_data();
    void helpAndVersionWin();
    void usage();
    void usageFitsATerminal();
    void version();
    void parsedAgain();
};

void TestCommandLine::refusals_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    // A fragment the refusal must contain, not the whole text. The exception is a message that
    // begins with 请输入用户名, which refusals() compares in full.
    QTest::addColumn<QByteArray>("message");

    using Bytes = QList<QByteArray>;
    QTest::newRow("unknown option") << Bytes{"--bogus", "u"} << QByteArray("未知的选项 --bogus");
    QTest::newRow("short unknown option") << Bytes{"-x", "u"} << QByteArray("未知的选项 -x");
    QTest::newRow("style 3") << Bytes{"--style", "3", "u"} << QByteArray("样式只能是 1 或 2");
    QTest::newRow("style 0") << Bytes{"--style", "0", "u"} << QByteArray("样式只能是 1 或 2");
    QTest::newRow("style with extra") << Bytes{"--style", "1x", "u"} << QByteArray("样式只能是 1 或 2");
    // The option stands last, after the name, so nothing is left for it to take. The name is not
    // borrowed as its value.
    QTest::newRow("style without a value") << Bytes{"u", "--style"} << QByteArray("--style 后面缺少值");
    QTest::newRow("hover without a value") << Bytes{"u", "--hover"} << QByteArray("--hover 后面缺少值");
    // A missing name and an empty one are different refusals: no operand at all gives 缺少用户名, while
    // an operand of zero length, as in the rows further down, gives 请输入用户名.
    QTest::newRow("no arguments") << Bytes{} << QByteArray("缺少用户名");
    QTest::newRow("options but no name") << Bytes{"--ubb", "--style", "2"} << QByteArray("缺少用户名");
    QTest::newRow("encode without a name") << Bytes{"--encode"} << QByteArray("缺少用户名");
    QTest::newRow("encode with a generation option")
        << Bytes{"--encode", "--ubb", "u"} << QByteArray("--encode 不能与 --ubb 一起使用");
    QTest::newRow("empty name") << Bytes{""} << QByteArray("请输入用户名");
    QTest::newRow("empty name with options") << Bytes{"--ubb", ""} << QByteArray("请输入用户名");
    QTest::newRow("empty name to encode") << Bytes{"--encode", ""} << QByteArray("请输入用户名");
    QTest::newRow("timeout without a query")
        << Bytes{"--timeout", "5", "u"} << QByteArray("--timeout 只能与 --query 或 --watch 一起使用");
    // --base clashes with --encode and gets the "cannot be combined" wording, whereas --timeout
    // beside --encode gets the "only with --query or --watch" wording, the same as when no mode is
    // given.
    QTest::newRow("encode with a base") << Bytes{"--encode", "--base", "http://127.0.0.1:1", "u"}
                                        << QByteArray("--encode 不能与 --base 一起使用");
    // Plain generation accepts --base but still checks its value. This one is refused for the
    // slash at its end, so the message quotes the value and does not complain of a clash.
    QTest::newRow("generation with an invalid base")
        << Bytes{"-m", "--base", "https://p.example/", "u"} << QByteArray("不能是 \"https://p.example/\"");
    QTest::newRow("encode with a timeout")
        << Bytes{"--encode", "--timeout", "5", "u"} << QByteArray("--timeout 只能与 --query 或 --watch 一起使用");
    QTest::newRow("query and encode") << Bytes{"--query", "--encode", "u"}
                                      << QByteArray("--query 不能与 --encode 一起使用");
    // The refusal names the two modes in the order they were given, so swapping them swaps the
    // message. The second mode is also recognised after the name.
    QTest::newRow("encode and query") << Bytes{"--encode", "u", "--query"}
                                      << QByteArray("--encode 不能与 --query 一起使用");
    QTest::newRow("query with a generation option")
        << Bytes{"--query", "--style", "2", "u"} << QByteArray("--query 不能与 --style 一起使用");
    QTest::newRow("query without a name") << Bytes{"--query", "--timeout", "5"} << QByteArray("缺少用户名");
    QTest::newRow("timeout without a value")
        << Bytes{"--query", "u", "--timeout"} << QByteArray("--timeout 后面缺少值");
    QTest::newRow("base without a value") << Bytes{"--query", "u", "--base"} << QByteArray("--base 后面缺少值");

    // A missing value is reported under the spelling the parser matched: a short option keeps its
    // letter, here and in the bundle below, while a shortened long option such as --sty is
    // reported as the full --style.
    QTest::newRow("short style without a value") << Bytes{"u", "-s"} << QByteArray("-s 后面缺少值");
    // In the bundle -ut, u is a switch and t wants a value. Nothing follows t inside the bundle or
    // after it, so the message names -t and not the bundle.
    QTest::newRow("bundled hover without a value") << Bytes{"u", "-ut"} << QByteArray("-t 后面缺少值");
    QTest::newRow("shortened option without a value") << Bytes{"u", "--sty"} << QByteArray("--style 后面缺少值");
    QTest::newRow("short style joined to a wrong value")
        << Bytes{"-s3", "u"} << QByteArray("样式只能是 1 或 2, 不能是 \"3\"");
    // An empty value after = is still a value: it reaches the style check and is quoted as "",
    // instead of being reported as missing.
    QTest::newRow("style joined by = to nothing")
        << Bytes{"--style=", "u"} << QByteArray("样式只能是 1 或 2, 不能是 \"\"");
    QTest::newRow("a switch given a value") << Bytes{"--ubb=1", "u"} << QByteArray("--ubb 不接受值");
    QTest::newRow("ambiguous shortening") << Bytes{"--h", "u"} << QByteArray("选项 --h 不明确, 可以是 --hover, --help");
    // Only the part before the = is named as the unknown option.
    QTest::newRow("unknown option with a value") << Bytes{"--bogus=1", "u"} << QByteArray("未知的选项 --bogus");
    QTest::newRow("unknown short option in a bundle") << Bytes{"-uxs", "2", "u"} << QByteArray("未知的选项 -x");
    // The message must name one whole character, 中, although it takes three bytes and short
    // options are single bytes to getopt_long. Naming the first byte alone would break the UTF-8
    // check on the message.
    QTest::newRow("unknown Chinese short option") << Bytes{"-中文"} << QByteArray("未知的选项 -中");
    // Arguments are judged from left to right, so the bad option is met before -V. The reverse
    // order, where help or version wins, is in helpAndVersionWin_data().
    QTest::newRow("an error before the version") << Bytes{"--bogus", "-V"} << QByteArray("未知的选项 --bogus");
    QTest::newRow("short query and encode") << Bytes{"-qe", "u"} << QByteArray("--query 不能与 --encode 一起使用");
    QTest::newRow("UBB and markdown") << Bytes{"-u", "-m", "u"} << QByteArray("--ubb 不能与 --markdown 一起使用");
    QTest::newRow("markdown and UBB") << Bytes{"--markdown", "--ubb", "u"}
                                      << QByteArray("--markdown 不能与 --ubb 一起使用");
    QTest::newRow("encode with markdown")
        << Bytes{"-e", "-m", "u"} << QByteArray("--encode 不能与 --markdown 一起使用");
    // Clashes are reported with long names even when short options were typed: -q and -t come back
    // as --query and --hover.
    QTest::newRow("query with a short hover")
        << Bytes{"-q", "-t", "x", "u"} << QByteArray("--query 不能与 --hover 一起使用");
    QTest::newRow("jobs without a query") << Bytes{"--jobs", "2", "u"} << QByteArray("--jobs 只能与 --query 或 --watch 一起使用");
    QTest::newRow("names file and names")
        << Bytes{"--names", "-", "u"} << QByteArray("--names 不能与用户名参数一起使用");
    // Unlike --timeout, where the last value given wins, a second --names is refused.
    QTest::newRow("names file twice") << Bytes{"--names", "a", "--names", "b"} << QByteArray("--names 只能给出一次");
    QTest::newRow("names without a value") << Bytes{"--names"} << QByteArray("--names 后面缺少值");
    // With several names the message adds the position of the empty one, counted from 1. With a
    // single name the position is left out, which the full comparison in refusals() enforces.
    QTest::newRow("empty name among several")
        << Bytes{"a", "", "b"} << QByteArray("请输入用户名 (第 2 个用户名是空的)");

    // Bytes that are not UTF-8, shown as escapes on the message's one line.
    QTest::newRow("name FF") << Bytes{"a\xFF"} << QByteArray("第 1 个用户名 \"a\\xFF\" 不是有效的 UTF-8 文本");
    // C0 AF is an overlong form of the slash, which UTF-8 forbids although it follows the lead and
    // continuation byte pattern. The next row does the same for ED A0 BD, which would decode to
    // the surrogate U+D83D.
    QTest::newRow("overlong name") << Bytes{"\xC0\xAF"} << QByteArray("\"\\xC0\\xAF\" 不是有效的 UTF-8 文本");
    QTest::newRow("encoded surrogate name")
        << Bytes{"--encode", "\xED\xA0\xBD"} << QByteArray("\"\\xED\\xA0\\xBD\" 不是有效的 UTF-8 文本");
    QTest::newRow("truncated second name")
        << Bytes{"a", "\xE4\xB8"} << QByteArray("第 2 个用户名 \"\\xE4\\xB8\" 不是有效的 UTF-8 文本");
    // Control characters in a name, refused as in a list's line, for every mode.
    QTest::newRow("name with a tab") << Bytes{"a\tb"} << QByteArray("第 1 个用户名 \"a\\x09b\" 含有控制字符 U+0009");
    QTest::newRow("second name with ESC")
        << Bytes{"a", "\x1B[2Jb"} << QByteArray("第 2 个用户名 \"\\x1B[2Jb\" 含有控制字符 U+001B");
    // The position counts names and not arguments: this name is the second argument but is
    // reported as the first name.
    QTest::newRow("encoded name with a line break")
        << Bytes{"--encode", "a\nb"} << QByteArray("第 1 个用户名 \"a\\x0Ab\" 含有控制字符 U+000A");
    QTest::newRow("queried name with DEL") << Bytes{"-q", "a\x7F"}
                                           << QByteArray("第 1 个用户名 \"a\\x7F\" 含有控制字符 U+007F");
    // C2 85 is valid UTF-8 for U+0085, so the refusal is for the control character and not the
    // encoding. Both of its bytes are escaped, while the code point is given once.
    QTest::newRow("name after -- with a C1 control")
        << Bytes{"--", "a\xC2\x85"} << QByteArray("第 1 个用户名 \"a\\xC2\\x85\" 含有控制字符 U+0085");
    // Both control characters are escaped in the quoted name, but the code point reported is that
    // of the first, the carriage return.
    QTest::newRow("the first control character is named")
        << Bytes{"-m", "a\rb\n"} << QByteArray("第 1 个用户名 \"a\\x0Db\\x0A\" 含有控制字符 U+000D");
    // The two letters A are written as \x41 because a plain A after \xE4 would be read as another
    // hex digit of the same escape. Only the invalid byte is escaped in the message; the letters
    // stay readable.
    QTest::newRow("invalid hover") << Bytes{"--hover", "\xE4\x41\x41", "u"}
                                   << QByteArray("--hover 的值 \"\\xE4AA\" 不是有效的 UTF-8 文本");
    QTest::newRow("invalid unknown long option") << Bytes{"--bo\xFFgus", "u"} << QByteArray("未知的选项 --bo\\xFFgus");
    QTest::newRow("invalid unknown short option") << Bytes{"-\xFF", "u"} << QByteArray("未知的选项 -\\xFF");
    QTest::newRow("unknown short option, a truncated character")
        << Bytes{"-\xE4\xB8", "u"} << QByteArray("未知的选项 -\\xE4\\xB8");
    // The 2 is appended separately since "\xFE2" would be read as one escape with three hex
    // digits.
    QTest::newRow("invalid style") << Bytes{"--style", QByteArray("\xFE") + '2', "u"}
                                   << QByteArray("样式只能是 1 或 2, 不能是 \"\\xFE2\"");
    QTest::newRow("invalid timeout") << Bytes{"-q", "--timeout=\xC3", "u"} << QByteArray("不能是 \"\\xC3\"");
    QTest::newRow("invalid jobs") << Bytes{"-q", "--jobs", "4\x80", "u"} << QByteArray("不能是 \"4\\x80\"");
    QTest::newRow("invalid base") << Bytes{"-q", "--base", "http://\xFF", "u"} << QByteArray("不能是 \"http://\\xFF\"");
    QTest::newRow("a line break in a value stays on the line")
        << Bytes{"-s", "1\n2", "u"} << QByteArray("不能是 \"1\\x0A2\"");
    // Valid text outside ASCII is quoted as it is; escapes are for invalid bytes and control
    // characters.
    QTest::newRow("valid Chinese stays") << Bytes{"-s", "二", "u"} << QByteArray("不能是 \"二\"");

    // A valid start for the rows below, so that the refusal comes from what each row appends.
    // Where a row appends another --base, the message has to quote that later value.
    const Bytes query{"--query", "--base", "http://127.0.0.1:1"};
    QTest::newRow("query, empty name") << query + Bytes{""} << QByteArray("请输入用户名");
    QTest::newRow("query, empty name after a timeout")
        << query + Bytes{"--timeout", "5", ""} << QByteArray("请输入用户名");
    QTest::newRow("query, empty name among several")
        << query + Bytes{"a", ""} << QByteArray("请输入用户名 (第 2 个用户名是空的)");
    // 0 and 33 lie just outside the range of 1 to 32. In 2x and 04x a number is followed by a
    // letter, so a parser that stops at the first non-digit would wrongly accept them.
    for (const char* jobs : {"0", "33", "-1", "", "2x", "04x"})
        QTest::addRow("jobs \"%s\"", jobs)
            << query + Bytes{"--jobs", jobs, "u"}
            << "同时查询的数目只能是 1 到 32 之间的整数, 不能是 \"" + QByteArray(jobs) + "\"";
    // 86401 is one past the limit, and the twenty nines overflow a 64-bit integer, so a conversion
    // that wraps would be caught. "+5" and " 5" are forms that strtol takes, but here only plain
    // digits pass.
    for (const char* timeout :
         {"0", "-1", "00", "abc", "", "1.5", "10s", "+5", " 5", "1e3", "86401", "99999999999999999999"})
        QTest::addRow("timeout \"%s\"", timeout)
            << query + Bytes{"--timeout", timeout, "u"}
            << "等待时间只能是 1 到 86400 之间的整数秒, 不能是 \"" + QByteArray(timeout) + "\"";
    for (const char* base :
         {"ftp://127.0.0.1", "127.0.0.1", "http://", "http:///online", "http://127.0.0.1/", "http://127.0.0.1?x=1",
          "http://127.0.0.1#top", "http://127.0.0.1 x", "HTTP://127.0.0.1", ""})
        QTest::addRow("base \"%s\"", base)
            << query + Bytes{"--base", base, "u"}
            << "服务地址必须以 http:// 或 https:// 开头, 带主机名, 不带 ?, # 或空白, 不以 / 结尾, 不能是 \""
                + QByteArray(base) + "\"";

    // --watch refuses what --query refuses, in the same words, and an interval out of its range.
    const Bytes watch{"--watch", "--base", "http://127.0.0.1:1"};
    QTest::newRow("watch, empty name among several")
        << watch + Bytes{"a", ""} << QByteArray("请输入用户名 (第 2 个用户名是空的)");
    QTest::newRow("watch without a name") << Bytes{"--watch", "--interval", "5"} << QByteArray("缺少用户名");
    QTest::newRow("watch, jobs") << watch + Bytes{"--jobs", "33", "u"}
                                 << QByteArray("同时查询的数目只能是 1 到 32 之间的整数, 不能是 \"33\"");
    QTest::newRow("watch, timeout") << watch + Bytes{"--timeout", "0", "u"}
                                    << QByteArray("等待时间只能是 1 到 86400 之间的整数秒, 不能是 \"0\"");
    QTest::newRow("watch, base") << watch + Bytes{"--base", "ftp://127.0.0.1", "u"}
                                 << QByteArray("不能是 \"ftp://127.0.0.1\"");
    QTest::newRow("watch and query") << Bytes{"--watch", "--query", "u"}
                                     << QByteArray("--watch 不能与 --query 一起使用");
    QTest::newRow("encode and watch") << Bytes{"-e", "u", "--watch"}
                                      << QByteArray("--encode 不能与 --watch 一起使用");
    QTest::newRow("watch with a generation option")
        << Bytes{"--watch", "-u", "u"} << QByteArray("--watch 不能与 --ubb 一起使用");
    QTest::newRow("interval without a watch")
        << Bytes{"-q", "--interval", "5", "u"} << QByteArray("--interval 只能与 --watch 一起使用");
    QTest::newRow("board without a watch") << Bytes{"-q", "--board", "u"} << QByteArray("--board 只能与 --watch 一起使用");
    QTest::newRow("board as JSON") << watch + Bytes{"--board", "--json", "u"}
                                   << QByteArray("--board 不能与 --json 一起使用");
    QTest::newRow("interval without a value") << watch + Bytes{"u", "--interval"} << QByteArray("--interval 后面缺少值");
    for (const char* interval : {"0", "-1", "", "1.5", "60s", "+5", "86401", "99999999999999999999"})
        QTest::addRow("interval \"%s\"", interval)
            << watch + Bytes{"--interval", interval, "u"}
            << "每轮查询的间隔只能是 1 到 86400 之间的整数秒, 不能是 \"" + QByteArray(interval) + "\"";
}

void TestCommandLine::refusals()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QByteArray, message);
    const auto parsed = Parse(arguments);
    const auto* error = std::get_if<CommandLineError>(&parsed);
    // Ends the test for this row if the parser accepted the arguments, so the pointer is not null
    // in the lines below.
    QVERIFY(error);
    QVERIFY2(IsOneMessageLine(error->message), error->message.c_str());
    // The empty-name refusal is compared whole, prefix included, so an unwanted position after a
    // single empty name fails. A containment check would let it through.
    if (message.startsWith("请输入用户名"))
        QCOMPARE(QByteArray::fromStdString(error->message), "corvella-code: " + message);
    else
        QVERIFY2(error->message.find(message.toStdString()) != std::string::npos, error->message.c_str());
}

void TestCommandLine::queryOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("timeoutSeconds");
    QTest::addColumn<int>("jobs");
    QTest::addColumn<QString>("base");

    const QString builtIn = QString::fromUtf8(Base);
    // The defaults for a query are 10 seconds, 4 jobs and the built-in address. The other rows
    // change one of the three and repeat the default for the rest, which shows that the options do
    // not affect each other.
    QTest::newRow("defaults") << QStringList{"-q", "u"} << 10 << 4 << builtIn;
    QTest::newRow("one second") << QStringList{"-q", "--timeout", "1", "u"} << 1 << 4 << builtIn;
    // The later of two timeouts replaces the earlier one, so 2 is expected and not 30.
    QTest::newRow("the last timeout given")
        << QStringList{"-q", "--timeout", "30", "--timeout", "2", "u"} << 2 << 4 << builtIn;
    QTest::newRow("a day at most") << QStringList{"-q", "--timeout=86400", "u"} << 86400 << 4 << builtIn;
    QTest::newRow("jobs given") << QStringList{"--jobs=1", "u", "-q"} << 10 << 1 << builtIn;
    QTest::newRow("most jobs") << QStringList{"-q", "--jobs", "32", "u"} << 10 << 32 << builtIn;
    QTest::newRow("base with a port") << QStringList{"-q", "--base", "http://127.0.0.1:8080", "u"} << 10 << 4
                                      << "http://127.0.0.1:8080";
    QTest::newRow("base with a path") << QStringList{"-q", "--base=https://example.test/presence/v1", "u"} << 10 << 4
                                      << "https://example.test/presence/v1";
}

void TestCommandLine::queryOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, timeoutSeconds);
    QFETCH(int, jobs);
    QFETCH(QString, base);
    const auto parsed = Parse(arguments);
    const auto* line = std::get_if<CommandLine>(&parsed);
    QVERIFY(line);
    QCOMPARE(line->mode, CommandMode::Query);
    QCOMPARE(line->timeoutSeconds, timeoutSeconds);
    QCOMPARE(line->jobs, jobs);
    QCOMPARE(QString::fromStdString(line->presenceBaseUrl), base);
    QCOMPARE(Names(line->names), QStringList{"u"});
}

void TestCommandLine::watchOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("intervalSeconds");
    QTest::addColumn<int>("timeoutSeconds");
    QTest::addColumn<int>("jobs");

    // A watch adds a 60 second interval and keeps the query's defaults of 10 seconds and 4 jobs.
    // The rows for 1 and 86400 are the two ends of the accepted range, the neighbours of the
    // refused 0 and 86401.
    QTest::newRow("defaults") << QStringList{"--watch", "u"} << 60 << 10 << 4;
    QTest::newRow("one second") << QStringList{"u", "--watch", "--interval=1"} << 1 << 10 << 4;
    QTest::newRow("a day at most") << QStringList{"--watch", "--interval", "86400", "u"} << 86400 << 10 << 4;
    QTest::newRow("the query's options")
        << QStringList{"--watch", "--interval", "5", "--timeout", "2", "--jobs", "8", "u"} << 5 << 2 << 8;
}

void TestCommandLine::watchOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, intervalSeconds);
    QFETCH(int, timeoutSeconds);
    QFETCH(int, jobs);
    const auto parsed = Parse(arguments);
    const auto* line = std::get_if<CommandLine>(&parsed);
    QVERIFY(line);
    QCOMPARE(line->mode, CommandMode::Watch);
    QCOMPARE(line->intervalSeconds, intervalSeconds);
    QCOMPARE(line->timeoutSeconds, timeoutSeconds);
    QCOMPARE(line->jobs, jobs);
    QCOMPARE(Names(line->names), QStringList{"u"});
}

void TestCommandLine::namesOption()
{
    // A names file stands in for names on the command line: there is no missing-name refusal,
    // names stays empty, and "-" is handed back as written. It works with no mode, with a
    // generation option and, below, with --encode.
    for (const QStringList& arguments : {QStringList{"--names", "-"}, QStringList{"-u", "--names=-"}}) {
        const auto parsed = Parse(arguments);
        const auto* line = std::get_if<CommandLine>(&parsed);
        QVERIFY(line);
        QCOMPARE(line->namesFile, std::optional<std::string>("-"));
        QVERIFY(line->names.empty());
    }
    const auto parsed = Parse(QStringList{"-e", "--names", "seats.txt"});
    // std::get throws if the parser returned an error, so a refusal here shows up as a failed test
    // through the exception.
    QCOMPARE(std::get<CommandLine>(parsed).namesFile, std::optional<std::string>("seats.txt"));
}

// Help and version need no name, and they end the parsing: an unknown option after them is not
// reported. The mode travels as an int, so the rows and the check both cast the enum.
void TestCommandLine::helpAndVersionWin_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("mode");
    QTest::newRow("help alone") << QStringList{"--help"} << int(CommandMode::Help);
    QTest::newRow("help after a name and options") << QStringList{"u", "--ubb", "--help"} << int(CommandMode::Help);
    QTest::newRow("short help") << QStringList{"-h"} << int(CommandMode::Help);
    QTest::newRow("help before an unknown option") << QStringList{"-h", "--bogus"} << int(CommandMode::Help);
    QTest::newRow("version") << QStringList{"--version"} << int(CommandMode::Version);
    QTest::newRow("short version") << QStringList{"-V"} << int(CommandMode::Version);
    QTest::newRow("version wins over what follows") << QStringList{"u", "-V", "--bogus"} << int(CommandMode::Version);
}

void TestCommandLine::helpAndVersionWin()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, mode);
    const auto parsed = Parse(arguments);
    const auto* line = std::get_if<CommandLine>(&parsed);
    QVERIFY(line);
    QCOMPARE(int(line->mode), mode);
}

void TestCommandLine::usage()
{
    const QByteArray usage = QByteArray::fromStdString(CommandLineUsage());
    QVERIFY(usage.startsWith("用法:\n"));
    // Some options appear both alone and paired with their short letter; the pairs also fix the
    // order and the comma between the two spellings. The searched text doubles as the failure
    // message.
    for (const char* mentioned :
         {"--style 1|2", "--ubb",          "--hover",     "--encode",     "--help",      "--query",    "--timeout",
          "--base",      "--markdown",     "--names",     "--json",       "--jobs",      "--version",  "-s, --style",
          "-u, --ubb",   "-m, --markdown", "-t, --hover", "-e, --encode", "-q, --query", "-h, --help", "-V, --version"})
        QVERIFY2(usage.contains(mentioned), mentioned);
    // This is the same constant that queryOptions_data() expects as the default address, so the
    // help text cannot drift from what a query uses.
    QVERIFY2(usage.contains("(默认: " + Base + ")"), "the built-in presence address");
}

void TestCommandLine::usageFitsATerminal()
{
    const QString usage = QString::fromStdString(CommandLineUsage());
    QVERIFY(usage.endsWith('\n'));
    // The text ends in a newline, so the last piece of the split is empty and measures 0 columns.
    // The measured width is put before the line in the failure message.
    for (const QString& line : usage.split('\n'))
        QVERIFY2(TerminalColumns(line) <= 80, qPrintable(QString::number(TerminalColumns(line)) + ": " + line));
}

// The holder and the licence are those of LICENSE, in the lines GNU programs print.
void TestCommandLine::version()
{
    QFile license(CORVELLA_LICENSE_FILE);
    QVERIFY(license.open(QIODevice::ReadOnly));
    // The first line of the licence file is taken as the licence's name. Reading it also moves the
    // file position on, so readAll() below returns only the rest.
    const QByteArray licenseName = license.readLine().trimmed();
    // The multiline option makes ^ and $ match at line ends; without it the pattern would have to
    // cover the whole remaining text, and the dot does not cross line breaks.
    const QRegularExpressionMatch copyright = QRegularExpression("^Copyright \\(c\\) .+$",
                                                                 QRegularExpression::MultilineOption)
                                                  .match(QString::fromUtf8(license.readAll()));
    QVERIFY(copyright.hasMatch());

    const QStringList lines = QString::fromStdString(CommandLineVersion()).split('\n');
    // Guards the indexing below, since an out-of-range index in a QStringList is an error of its
    // own and not a clean test failure.
    QVERIFY(lines.size() >= 5);
    QCOMPARE(lines[0], "corvella-code " CORVELLA_VERSION);
    QCOMPARE(lines[1], copyright.captured(0));
    QVERIFY2(lines[2].startsWith("许可证: " + QString::fromUtf8(licenseName) + ' '), qPrintable(lines[2]));
    // An empty last piece means that the version text ends with a line break.
    QCOMPARE(lines.last(), QString());
}

// A library's parser is called more than once in a process; what getopt_long kept from the
// last arguments (here, its place inside a bundle of short options) must not leak into the next.
void TestCommandLine::parsedAgain()
{
    // Parsing stops at the unknown x, with s still unread in the bundle and u already seen. If the
    // place in the bundle survived, the next call could go on with s and look for a style value.
    const auto first = Parse(QStringList{"-uxs", "2", "a"});
    QVERIFY(std::holds_alternative<CommandLineError>(first));
    const auto second = Parse(QStringList{"-m", "b"});
    const auto* line = std::get_if<CommandLine>(&second);
    QVERIFY(line);
    // Markdown and style 1, the value when no style is given, show that neither the u nor the 2 of
    // the first call carried over.
    QCOMPARE(line->kind, CodeKind::Markdown);
    QCOMPARE(line->badgeStyle, 1);
    QCOMPARE(Names(line->names), QStringList{"b"});
}

// Supplies main() with a QCoreApplication and no GUI, so the tests need no display. The moc output
// is included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
