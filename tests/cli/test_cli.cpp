#include "presence/PresenceSettings.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/UnresolvableHost.h"

#include "generation/Utf16Text.h"
#include "generation/Utf8UrlEncoding.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

const QByteArray Base = QString::fromUtf16(PresenceBaseUrl.data(), qsizetype(PresenceBaseUrl.size())).toUtf8();

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run Finish(QProcess& process, int finishWithinMs = 10000)
{
    if (!process.waitForFinished(finishWithinMs) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

Run RunProgram(const QStringList& arguments, int finishWithinMs = 10000)
{
    QProcess process;
    process.start(CORVELLA_CODE_PROGRAM, arguments);
    return Finish(process, finishWithinMs);
}

Run RunProgramWithInput(const QStringList& arguments, const QByteArray& input, int finishWithinMs = 10000)
{
    QProcess process;
    process.start(CORVELLA_CODE_PROGRAM, arguments);
    process.write(input);
    process.closeWriteChannel();
    return Finish(process, finishWithinMs);
}

// A message for the terminal: one line of valid UTF-8 after the program's name.
bool IsOneMessageLine(const QByteArray& err)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(err);
    return !utf8.hasError() && err.startsWith("corvella-code: ") && err.endsWith('\n') && err.count('\n') == 1;
}

// QProcess only passes valid UTF-8, so raw bytes go through the shell's printf.
Run RunProgramWithBytes(const QList<QByteArray>& arguments)
{
    QString script = "exec \"$0\"";
    for (const QByteArray& argument : arguments) {
        QString octal;
        for (char byte : argument)
            octal += QString::asprintf("\\%03o", unsigned(static_cast<unsigned char>(byte)));
        script += " \"$(printf '" + octal + "')\"";
    }
    QProcess process;
    process.start("/bin/sh", {"-c", script, CORVELLA_CODE_PROGRAM});
    return Finish(process);
}

QByteArray Html(const QByteArray& name, char style, const QByteArray& hover)
{
    const QByteArray s = QByteArray("&s=") + style;
    return "<a target=\"_blank\" href=\"" + Base + "/msg.ww?v=2&uid=" + name + s + "\"><img border=\"0\" src=\"" + Base
        + "/online.ww?v=2&uid=" + name + s + "\" alt=\"" + hover + "\" title=\"" + hover + "\""
        + (style == '1' ? " /></a>" : "/></a>");
}

QByteArray Ubb(const QByteArray& name, char style)
{
    const QByteArray s = QByteArray("&s=") + style;
    return "[url=" + Base + "/msg.ww?v=2&uid=" + name + s + "]\r\n[img]" + Base + "/online.ww?v=2&uid=" + name + s
        + "[/img][/url]";
}

QByteArray Markdown(const QByteArray& name, char style, const QByteArray& altText)
{
    const QByteArray s = QByteArray("&s=") + style;
    return "[![" + altText + "](" + Base + "/online.ww?v=2&uid=" + name + s + ")](" + Base + "/msg.ww?v=2&uid=" + name
        + s + ")";
}

// Lines of JSON as a strict parser reads them: Python's, which refuses raw control
// characters in strings and invalid UTF-8, unlike QJsonDocument. What it read comes back
// escaped to ASCII, for QJsonDocument to hand over.
std::optional<QList<QJsonObject>> ReadJsonLines(const QByteArray& lines)
{
    const char* script = "import json, sys\n"
                         "data = sys.stdin.buffer.read()\n"
                         "if not data.endswith(b'\\n'): sys.exit('no line break at the end')\n"
                         "for line in data[:-1].split(b'\\n'):\n"
                         "    value = json.loads(line.decode('utf-8'))\n"
                         "    if not isinstance(value, dict): sys.exit('not an object')\n"
                         "    print(json.dumps(value, ensure_ascii=True))\n";
    QProcess python;
    python.start("python3", {"-c", script});
    python.write(lines);
    python.closeWriteChannel();
    if (!python.waitForFinished(10000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        qWarning() << "python3 refused the lines:" << python.readAllStandardError();
        return std::nullopt;
    }
    QList<QJsonObject> objects;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            objects.append(QJsonDocument::fromJson(line).object());
    }
    return objects;
}

QJsonObject JsonOf(std::initializer_list<QPair<QString, QString>> members)
{
    QJsonObject object;
    for (const auto& [key, value] : members)
        object.insert(key, value);
    return object;
}

// What a CommonMark reader makes of a snippet: the shape of its tree, one "text" standing
// for any run of text nodes, and the link's and image's destinations and alt text.
struct ReadMarkdown {
    QString shape;
    QString chat;
    QString image;
    QString altText;
};

ReadMarkdown ReadThroughCmark(const QByteArray& markdown)
{
    QProcess cmark;
    cmark.start("cmark", {"--to", "xml"});
    cmark.write(markdown);
    cmark.closeWriteChannel();
    if (!cmark.waitForFinished(10000) || cmark.exitCode() != 0)
        return {"cmark failed", {}, {}, {}};
    // cmark writes tabs, line breaks and carriage returns raw, where an XML reader would turn
    // them into spaces (attributes) or line feeds (text); references keep them.
    QByteArray xml;
    bool inTag = false;
    for (const char c : cmark.readAllStandardOutput()) {
        inTag = c == '<' || (inTag && c != '>');
        if (c == '\r' || (inTag && (c == '\n' || c == '\t')))
            xml += "&#" + QByteArray::number(int(c)) + ';';
        else
            xml += c;
    }
    ReadMarkdown read;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            read.shape += ')';
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.name().toString();
        const bool follows = !read.shape.isEmpty() && !read.shape.endsWith('(');
        if (name == "text") {
            read.altText += reader.readElementText();
            if (!read.shape.endsWith("text"))
                read.shape += follows ? " text" : "text";
            continue;
        }
        read.shape += (follows ? " " : "") + name + '(';
        if (name == "link")
            read.chat = reader.attributes().value("destination").toString();
        if (name == "image")
            read.image = reader.attributes().value("destination").toString();
    }
    if (reader.hasError())
        read.shape += " XML error: " + reader.errorString();
    return read;
}

const QByteArray Zhongwen = "%E4%B8%AD%E6%96%87";

const QByteArray Gif = QByteArrayLiteral("GIF89a\x01\x00\x01\x00\x00\x00\x00;");
const QByteArray Online = "当前在线\n";
const QByteArray Offline = "当前离线或隐身\n";
const QByteArray Unknown = "未查询\n";

// How the server answers the status path (and whatever it redirects to) in one row.
using ServerScript = std::function<void(LoopbackHttpServer&)>;

// Pairs of events of a Timeline, the first of each before the second.
using Orderings = QList<QPair<QString, QString>>;

ServerScript StatusAnswer(const ScriptedResponse& response)
{
    return [response](LoopbackHttpServer& server) { server.setRoute("/online.ww", response); };
}

// Every badge the rows redirect to exists, so only the address tells the state.
void ServeBadges(LoopbackHttpServer& server)
{
    for (const QByteArray path :
         {"/badge/77-19.gif", "/badge/77-18.gif", "/badge/unrelated.gif", "/badge/77-18.gif/77-19.gif"})
        server.setRoute(path, ScriptedResponse::ok("image/gif", Gif));
}

// The one stderr line of a query without an answer; {here} stands for the server.
QByteArray ReasonLine(const QByteArray& reason, const LoopbackHttpServer& server)
{
    return reason.isEmpty() ? QByteArray()
                            : "corvella-code: " + QByteArray(reason).replace("{here}", server.url().toUtf8()) + "\n";
}

QStringList Query(const LoopbackHttpServer& server, const QStringList& arguments)
{
    return QStringList{"--query", "--base", server.url()} + arguments;
}

// Each name answers as it says: "on", "off", "missing" (404), "hang" or "flood" (headers
// without end).
void ServeNamedAnswers(LoopbackHttpServer& server)
{
    ServeBadges(server);
    using R = ScriptedResponse;
    const auto target = [](const char* name) { return "/online.ww?v=2&uid=" + QByteArray(name) + "&s=1"; };
    server.setRoute(target("on"), R::redirect(302, "/badge/77-19.gif"));
    server.setRoute(target("off"), R::redirect(302, "/badge/77-18.gif"));
    server.setRoute(target("missing"), R::status(404));
    server.setRoute(target("hang"), R::hang());
    server.setRoute(target("flood"), R::endlessHeaders());
}

// A name asked at "/online.ww?v=2&uid=NAME&s=1" that answers online after delayMs, with a badge
// of its own, so that the request for the badge tells when the name's answer is known.
void ServeOnlineAfter(LoopbackHttpServer& server, const QByteArray& name, int delayMs)
{
    server.setRoute(
        "/online.ww?v=2&uid=" + name + "&s=1",
        ScriptedResponse::redirect(302, "/badge/" + name + "/77-19.gif").withDelay(std::chrono::milliseconds(delayMs)));
    server.setRoute("/badge/" + name + "/77-19.gif", ScriptedResponse::ok("image/gif", Gif));
}

// What happened in one run, in the order the test saw it: "asked NAME" when the status
// address of NAME comes in, "answered NAME" when its badge is fetched (its answer is known
// then), "printed N" when the N-th line of output arrives.
struct Timeline {
    Run run;
    QStringList events;
};

Timeline RunWatched(LoopbackHttpServer& server, const QStringList& arguments)
{
    Timeline timeline;
    QProcess process;
    const QMetaObject::Connection watching = QObject::connect(
        &server, &LoopbackHttpServer::requestReceived, [&](const RecordedRequest& request) {
            static const QRegularExpression asked(R"(^/online\.ww\?v=2&uid=([^&]*)&s=1$)");
            static const QRegularExpression answered(R"(^/badge/([^/]*)/77-1[89]\.gif$)");
            const QString target = QString::fromUtf8(request.target);
            if (const QRegularExpressionMatch match = asked.match(target); match.hasMatch())
                timeline.events.append("asked " + match.captured(1));
            if (const QRegularExpressionMatch match = answered.match(target); match.hasMatch())
                timeline.events.append("answered " + match.captured(1));
        });
    const auto readLines = [&] {
        while (process.canReadLine()) {
            timeline.run.out += process.readLine();
            timeline.events.append("printed " + QString::number(timeline.run.out.count('\n')));
        }
    };
    QObject::connect(&process, &QProcess::readyReadStandardOutput, readLines);
    QEventLoop waiting;
    QObject::connect(&process, &QProcess::finished, &waiting, &QEventLoop::quit);
    QTimer::singleShot(30000, &waiting, &QEventLoop::quit);
    process.start(CORVELLA_CODE_PROGRAM, Query(server, arguments));
    waiting.exec();
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    readLines();
    timeline.run.out += process.readAllStandardOutput();
    timeline.run.err = process.readAllStandardError();
    timeline.run.exitCode = process.exitCode();
    // Requests the server took just before the end are delivered still.
    QCoreApplication::processEvents();
    QObject::disconnect(watching);
    return timeline;
}

// Completions as bash offers them with bash-completion loaded, for the words typed so far
// (the last is the one being completed).
QStringList Completions(const QStringList& words)
{
    const char* script = "source \"$1\" && source \"$2\" || exit 9\n"
                         "shift 2\n"
                         "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1))\n"
                         "COMP_LINE=\"$*\"; COMP_POINT=${#COMP_LINE}\n"
                         "registration=$(complete -p corvella-code) || exit 8\n"
                         "function=${registration#*-F }; function=${function%% *}\n"
                         "\"$function\" corvella-code \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
                         "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    QProcess bash;
    bash.start("bash", QStringList{"-c", script, "bash", BASH_COMPLETION_LIBRARY, CORVELLA_CODE_COMPLETION} + words);
    if (!bash.waitForFinished(10000) || bash.exitCode() != 0)
        return {"bash failed: " + QString::fromUtf8(bash.readAllStandardError())};
    QStringList offered = QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    offered.sort();
    return offered;
}

} // namespace

Q_DECLARE_METATYPE(ServerScript)
Q_DECLARE_METATYPE(Orderings)
Q_DECLARE_METATYPE(ScriptedResponse)

class TestCli : public QObject {
    Q_OBJECT

private slots:
    void outputs_data();
    void outputs();
    void refusals_data();
    void refusals();
    void invalidUtf8_data();
    void invalidUtf8();
    void help_data();
    void help();
    void queryResults_data();
    void queryResults();
    void queryHostNotFound();
    void hostileNames_data();
    void hostileNames();
    void queryRequest_data();
    void queryRequest();
    void queryTimeout_data();
    void queryTimeout();
    void queryRefusals_data();
    void queryRefusals();
    void queryModuleLocation_data();
    void queryModuleLocation();
    void namesFile_data();
    void namesFile();
    void namesFileRefusals_data();
    void namesFileRefusals();
    void jsonLines_data();
    void jsonLines();
    void markdownThroughCmark_data();
    void markdownThroughCmark();
    void severalQueries_data();
    void severalQueries();
    void parallelQueries_data();
    void parallelQueries();
    void jobAfterATimeout_data();
    void jobAfterATimeout();
    void manyNamesInInputOrder();
    void completion_data();
    void completion();
    void completionOffersWhatHelpLists();
};

void TestCli::outputs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    const QString zw = QStringLiteral("中文");
    QTest::newRow("defaults") << QStringList{zw} << Html(Zhongwen, '1', "") + "\n";
    QTest::newRow("style 1 named") << QStringList{"--style", "1", zw} << Html(Zhongwen, '1', "") + "\n";
    QTest::newRow("style 2") << QStringList{"--style", "2", zw} << Html(Zhongwen, '2', "") + "\n";
    QTest::newRow("hover") << QStringList{"--hover", QStringLiteral("和我联系"), zw}
                           << Html(Zhongwen, '1', "和我联系") + "\n";
    QTest::newRow("hover with markup, style 2") << QStringList{"--style", "2", "--hover", "say \"<&\"", zw}
                                                << Html(Zhongwen, '2', "say &quot;<&amp;&quot;") + "\n";
    QTest::newRow("hover that looks like an option")
        << QStringList{"--hover", "--ubb", "u"} << Html("u", '1', "--ubb") + "\n";
    QTest::newRow("UBB style 1 keeps CRLF") << QStringList{"--ubb", zw} << Ubb(Zhongwen, '1') + "\n";
    QTest::newRow("UBB style 2 ignores hover")
        << QStringList{"--style", "2", "--ubb", "--hover", "x", zw} << Ubb(Zhongwen, '2') + "\n";
    QTest::newRow("options after the name") << QStringList{zw, "--ubb", "--style", "2"} << Ubb(Zhongwen, '2') + "\n";
    QTest::newRow("last style wins") << QStringList{"--style", "2", "--style", "1", "u"} << Html("u", '1', "") + "\n";
    QTest::newRow("one-space name") << QStringList{" "} << Html(" ", '1', "") + "\n";
    QTest::newRow("ampersand and hash in the name") << QStringList{"a&b#c"} << Html("a&b#c", '1', "") + "\n";
    QTest::newRow("name after --") << QStringList{"--", "--ubb"} << Html("--ubb", '1', "") + "\n";
    QTest::newRow("dash alone is a name") << QStringList{"-"} << Html("-", '1', "") + "\n";
    QTest::newRow("non-BMP name") << QStringList{QStringLiteral("😀")} << Html("%ED%A0%BD%ED%B8%80", '1', "") + "\n";
    QTest::newRow("encode") << QStringList{"--encode", zw} << Zhongwen + "\n";
    QTest::newRow("encode, name first") << QStringList{zw, "--encode"} << Zhongwen + "\n";
    QTest::newRow("encode reserved ascii") << QStringList{"--encode", "a b&c=d#e%41"} << QByteArray("a b&c=d#e%41\n");
    QTest::newRow("encode non-BMP as a surrogate pair")
        << QStringList{"--encode", QStringLiteral("a😀")} << QByteArray("a%ED%A0%BD%ED%B8%80\n");

    QTest::newRow("style joined by =") << QStringList{"--style=2", zw} << Html(Zhongwen, '2', "") + "\n";
    QTest::newRow("short style") << QStringList{"-s", "2", zw} << Html(Zhongwen, '2', "") + "\n";
    QTest::newRow("short style joined") << QStringList{"-s2", zw} << Html(Zhongwen, '2', "") + "\n";
    QTest::newRow("short UBB") << QStringList{"-u", zw} << Ubb(Zhongwen, '1') + "\n";
    QTest::newRow("short options bundled") << QStringList{"-us2", zw} << Ubb(Zhongwen, '2') + "\n";
    QTest::newRow("short hover") << QStringList{"-t", QStringLiteral("和我联系"), zw}
                                 << Html(Zhongwen, '1', "和我联系") + "\n";
    QTest::newRow("hover joined by =, holding =") << QStringList{"--hover=a=b", "u"} << Html("u", '1', "a=b") + "\n";
    QTest::newRow("empty hover joined by =") << QStringList{"--hover=", "u"} << Html("u", '1', "") + "\n";
    QTest::newRow("short hover that looks like an option")
        << QStringList{"-t", "-u", "u"} << Html("u", '1', "-u") + "\n";
    QTest::newRow("long option shortened") << QStringList{"--sty", "2", "--mark", "u"} << Markdown("u", '2', "") + "\n";
    QTest::newRow("short encode") << QStringList{"-e", zw} << Zhongwen + "\n";
    QTest::newRow("markdown") << QStringList{"--markdown", "--hover", QStringLiteral("和我联系"), zw}
                              << Markdown(Zhongwen, '1', "和我联系") + "\n";
    QTest::newRow("short markdown, style 2, escaped hover")
        << QStringList{"-m", "-s", "2", "-t", "[a]", "u"} << Markdown("u", '2', "\\[a\\]") + "\n";
    QTest::newRow("options after -- are names")
        << QStringList{"-u", "--", "-s", "--style=2"} << Ubb("-s", '1') + "\n\n" + Ubb("--style=2", '1') + "\n\n";
    QTest::newRow("several names, a blank line after each")
        << QStringList{"a", zw, "-"}
        << Html("a", '1', "") + "\n\n" + Html(Zhongwen, '1', "") + "\n\n" + Html("-", '1', "") + "\n\n";
    QTest::newRow("several names between options")
        << QStringList{"a", "-u", "b", "-s", "2"} << Ubb("a", '2') + "\n\n" + Ubb("b", '2') + "\n\n";
    QTest::newRow("several names, markdown")
        << QStringList{"-m", "a", "b"} << Markdown("a", '1', "") + "\n\n" + Markdown("b", '1', "") + "\n\n";
    QTest::newRow("several names encoded, one a line") << QStringList{"-e", zw, "a b", "c"} << Zhongwen + "\na b\nc\n";
    QTest::newRow("version") << QStringList{"--version"} << QByteArray("corvella-code " CORVELLA_VERSION "\n");
    QTest::newRow("short version") << QStringList{"-V"} << QByteArray("corvella-code " CORVELLA_VERSION "\n");
    QTest::newRow("version wins over what follows")
        << QStringList{"u", "-V", "--bogus"} << QByteArray("corvella-code " CORVELLA_VERSION "\n");
}

void TestCli::outputs()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);
    const Run run = RunProgram(arguments);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);
}

void TestCli::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("unknown option") << QStringList{"--bogus", "u"} << QByteArray("未知的选项 --bogus");
    QTest::newRow("short unknown option") << QStringList{"-x", "u"} << QByteArray("未知的选项 -x");
    QTest::newRow("style 3") << QStringList{"--style", "3", "u"} << QByteArray("样式只能是 1 或 2");
    QTest::newRow("style 0") << QStringList{"--style", "0", "u"} << QByteArray("样式只能是 1 或 2");
    QTest::newRow("style with extra") << QStringList{"--style", "1x", "u"} << QByteArray("样式只能是 1 或 2");
    QTest::newRow("style without a value") << QStringList{"u", "--style"} << QByteArray("--style 后面缺少值");
    QTest::newRow("hover without a value") << QStringList{"u", "--hover"} << QByteArray("--hover 后面缺少值");
    QTest::newRow("no arguments") << QStringList{} << QByteArray("缺少用户名");
    QTest::newRow("options but no name") << QStringList{"--ubb", "--style", "2"} << QByteArray("缺少用户名");
    QTest::newRow("encode without a name") << QStringList{"--encode"} << QByteArray("缺少用户名");
    QTest::newRow("encode with a generation option")
        << QStringList{"--encode", "--ubb", "u"} << QByteArray("--encode 不能与 --ubb 一起使用");
    QTest::newRow("empty name") << QStringList{""} << QByteArray("请输入用户名");
    QTest::newRow("empty name with options") << QStringList{"--ubb", ""} << QByteArray("请输入用户名");
    QTest::newRow("empty name to encode") << QStringList{"--encode", ""} << QByteArray("请输入用户名");
    QTest::newRow("timeout without a query")
        << QStringList{"--timeout", "5", "u"} << QByteArray("--timeout 只能与 --query 一起使用");
    QTest::newRow("base without a query")
        << QStringList{"u", "--base", "http://127.0.0.1:1"} << QByteArray("--base 只能与 --query 一起使用");
    QTest::newRow("encode with a timeout")
        << QStringList{"--encode", "--timeout", "5", "u"} << QByteArray("--timeout 只能与 --query 一起使用");
    QTest::newRow("query and encode") << QStringList{"--query", "--encode", "u"}
                                      << QByteArray("--query 不能与 --encode 一起使用");
    QTest::newRow("encode and query") << QStringList{"--encode", "u", "--query"}
                                      << QByteArray("--encode 不能与 --query 一起使用");
    QTest::newRow("query with a generation option")
        << QStringList{"--query", "--style", "2", "u"} << QByteArray("--query 不能与 --style 一起使用");
    QTest::newRow("query without a name") << QStringList{"--query", "--timeout", "5"} << QByteArray("缺少用户名");
    QTest::newRow("timeout without a value")
        << QStringList{"--query", "u", "--timeout"} << QByteArray("--timeout 后面缺少值");
    QTest::newRow("base without a value") << QStringList{"--query", "u", "--base"} << QByteArray("--base 后面缺少值");

    QTest::newRow("short style without a value") << QStringList{"u", "-s"} << QByteArray("-s 后面缺少值");
    QTest::newRow("bundled hover without a value") << QStringList{"u", "-ut"} << QByteArray("-t 后面缺少值");
    QTest::newRow("shortened option without a value") << QStringList{"u", "--sty"} << QByteArray("--style 后面缺少值");
    QTest::newRow("short style joined to a wrong value")
        << QStringList{"-s3", "u"} << QByteArray("样式只能是 1 或 2, 不能是 \"3\"");
    QTest::newRow("style joined by = to nothing")
        << QStringList{"--style=", "u"} << QByteArray("样式只能是 1 或 2, 不能是 \"\"");
    QTest::newRow("a switch given a value") << QStringList{"--ubb=1", "u"} << QByteArray("--ubb 不接受值");
    QTest::newRow("ambiguous shortening")
        << QStringList{"--h", "u"} << QByteArray("选项 --h 不明确, 可以是 --hover, --help");
    QTest::newRow("unknown option with a value") << QStringList{"--bogus=1", "u"} << QByteArray("未知的选项 --bogus");
    QTest::newRow("unknown short option in a bundle") << QStringList{"-uxs", "2", "u"} << QByteArray("未知的选项 -x");
    QTest::newRow("unknown Chinese short option")
        << QStringList{QStringLiteral("-中文")} << QByteArray("未知的选项 -中");
    QTest::newRow("an error before the version") << QStringList{"--bogus", "-V"} << QByteArray("未知的选项 --bogus");
    QTest::newRow("short query and encode")
        << QStringList{"-qe", "u"} << QByteArray("--query 不能与 --encode 一起使用");
    QTest::newRow("UBB and markdown") << QStringList{"-u", "-m", "u"} << QByteArray("--ubb 不能与 --markdown 一起使用");
    QTest::newRow("markdown and UBB") << QStringList{"--markdown", "--ubb", "u"}
                                      << QByteArray("--markdown 不能与 --ubb 一起使用");
    QTest::newRow("encode with markdown")
        << QStringList{"-e", "-m", "u"} << QByteArray("--encode 不能与 --markdown 一起使用");
    QTest::newRow("query with a short hover")
        << QStringList{"-q", "-t", "x", "u"} << QByteArray("--query 不能与 --hover 一起使用");
    QTest::newRow("jobs without a query")
        << QStringList{"--jobs", "2", "u"} << QByteArray("--jobs 只能与 --query 一起使用");
    QTest::newRow("names file and names")
        << QStringList{"--names", "-", "u"} << QByteArray("--names 不能与用户名参数一起使用");
    QTest::newRow("names file twice") << QStringList{"--names", "a", "--names", "b"}
                                      << QByteArray("--names 只能给出一次");
    QTest::newRow("names without a value") << QStringList{"--names"} << QByteArray("--names 后面缺少值");
    QTest::newRow("empty name among several")
        << QStringList{"a", "", "b"} << QByteArray("请输入用户名 (第 2 个用户名是空的)");
}

void TestCli::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    const Run run = RunProgram(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(IsOneMessageLine(run.err), run.err.constData());
    if (message.startsWith("请输入用户名"))
        QCOMPARE(run.err, "corvella-code: " + message + "\n");
    else
        QVERIFY2(run.err.contains(message), run.err.constData());
}

void TestCli::invalidUtf8_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("name FF") << QList<QByteArray>{"a\xFF"}
                             << QByteArray("第 1 个用户名 \"a\\xFF\" 不是有效的 UTF-8 文本");
    QTest::newRow("overlong name") << QList<QByteArray>{"\xC0\xAF"}
                                   << QByteArray("\"\\xC0\\xAF\" 不是有效的 UTF-8 文本");
    QTest::newRow("encoded surrogate name")
        << QList<QByteArray>{"--encode", "\xED\xA0\xBD"} << QByteArray("\"\\xED\\xA0\\xBD\" 不是有效的 UTF-8 文本");
    QTest::newRow("truncated second name")
        << QList<QByteArray>{"a", "\xE4\xB8"} << QByteArray("第 2 个用户名 \"\\xE4\\xB8\" 不是有效的 UTF-8 文本");
    QTest::newRow("hover") << QList<QByteArray>{"--hover", "\xE4\x41\x41", "u"}
                           << QByteArray("--hover 的值 \"\\xE4AA\" 不是有效的 UTF-8 文本");
    QTest::newRow("unknown long option") << QList<QByteArray>{"--bo\xFFgus", "u"}
                                         << QByteArray("未知的选项 --bo\\xFFgus");
    QTest::newRow("unknown short option") << QList<QByteArray>{"-\xFF", "u"} << QByteArray("未知的选项 -\\xFF");
    QTest::newRow("unknown short option, a truncated character")
        << QList<QByteArray>{"-\xE4\xB8", "u"} << QByteArray("未知的选项 -\\xE4\\xB8");
    QTest::newRow("style") << QList<QByteArray>{"--style", QByteArray("\xFE") + '2', "u"}
                           << QByteArray("样式只能是 1 或 2, 不能是 \"\\xFE2\"");
    QTest::newRow("timeout") << QList<QByteArray>{"-q", "--timeout=\xC3", "u"} << QByteArray("不能是 \"\\xC3\"");
    QTest::newRow("jobs") << QList<QByteArray>{"-q", "--jobs", "4\x80", "u"} << QByteArray("不能是 \"4\\x80\"");
    QTest::newRow("base") << QList<QByteArray>{"-q", "--base", "http://\xFF", "u"}
                          << QByteArray("不能是 \"http://\\xFF\"");
    QTest::newRow("a line break in a value stays on the line")
        << QList<QByteArray>{"-s", "1\n2", "u"} << QByteArray("不能是 \"1\\x0A2\"");
    QTest::newRow("valid Chinese stays") << QList<QByteArray>{"-s", "二", "u"} << QByteArray("不能是 \"二\"");
}

void TestCli::invalidUtf8()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QByteArray, message);
    const Run run = RunProgramWithBytes(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(IsOneMessageLine(run.err), run.err.toHex(' ').constData());
    QVERIFY2(run.err.contains(message), run.err.constData());
}

void TestCli::help_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("alone") << QStringList{"--help"};
    QTest::newRow("after a name and options") << QStringList{"u", "--ubb", "--help"};
    QTest::newRow("short") << QStringList{"-h"};
    QTest::newRow("before an unknown option") << QStringList{"-h", "--bogus"};
}

void TestCli::help()
{
    QFETCH(QStringList, arguments);
    const Run run = RunProgram(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QVERIFY(run.out.startsWith("用法:\n"));
    for (const char* mentioned :
         {"--style 1|2", "--ubb",          "--hover",     "--encode",     "--help",      "--query",    "--timeout",
          "--base",      "--markdown",     "--names",     "--json",       "--jobs",      "--version",  "-s, --style",
          "-u, --ubb",   "-m, --markdown", "-t, --hover", "-e, --encode", "-q, --query", "-h, --help", "-V, --version"})
        QVERIFY2(run.out.contains(mentioned), mentioned);
    QVERIFY2(run.out.contains("(默认: " + Base + ")"), "the built-in presence address");
}

void TestCli::queryResults_data()
{
    QTest::addColumn<ServerScript>("script");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("reason");

    using R = ScriptedResponse;
    const QByteArray asked = "({here}/online.ww?v=2&uid=u&s=1)";
    QTest::newRow("online") << StatusAnswer(R::redirect(302, "/badge/77-19.gif")) << Online << 0 << QByteArray();
    QTest::newRow("offline") << StatusAnswer(R::redirect(302, "/badge/77-18.gif")) << Offline << 1 << QByteArray();
    QTest::newRow("both names in the path count online")
        << StatusAnswer(R::redirect(302, "/badge/77-18.gif/77-19.gif")) << Online << 0 << QByteArray();
    QTest::newRow("online only in the query of the badge")
        << StatusAnswer(R::redirect(302, "/badge/77-18.gif?then=77-19.gif")) << Offline << 1 << QByteArray();
    QTest::newRow("offline after two redirects") << ServerScript([](LoopbackHttpServer& server) {
        server.setRoute("/online.ww", R::redirect(301, "/hop"));
        server.setRoute("/hop", R::redirect(307, "/badge/77-18.gif"));
    }) << Offline << 1 << QByteArray();
    QTest::newRow("offline badge missing")
        << StatusAnswer(R::redirect(302, "/badge/gone/77-18.gif")) << Offline << 1 << QByteArray();
    QTest::newRow("redirect with a body without end")
        << StatusAnswer(R::redirect(302, "/badge/77-18.gif").withEndlessBody()) << Offline << 1 << QByteArray();
    QTest::newRow("badge with a body without end") << ServerScript([](LoopbackHttpServer& server) {
        server.setRoute("/online.ww", R::redirect(302, "/endless/77-19.gif"));
        server.setRoute("/endless/77-19.gif", R::ok("image/gif", Gif).withEndlessBody());
    }) << Online << 0 << QByteArray();
    QTest::newRow("the name only in the query of the first address")
        << StatusAnswer(R::redirect(302, "/badge/unrelated.gif")) << Unknown << 3
        << QByteArray("回答的地址不是在线或离线的图片 ({here}/badge/unrelated.gif)");
    QTest::newRow("200 at the status address")
        << StatusAnswer(R::ok("image/gif", Gif)) << Unknown << 3 << "回答的地址不是在线或离线的图片 " + asked;
    QTest::newRow("body without end at the status address")
        << StatusAnswer(R::ok("image/gif", Gif).withEndlessBody()) << Unknown << 3
        << "回答的地址不是在线或离线的图片 " + asked;
    QTest::newRow("404") << StatusAnswer(R::status(404)) << Unknown << 3 << "服务回答 HTTP 状态 404 " + asked;
    QTest::newRow("500") << StatusAnswer(R::status(500)) << Unknown << 3 << "服务回答 HTTP 状态 500 " + asked;
    QTest::newRow("redirect to an unrelated 404") << StatusAnswer(R::redirect(302, "/gone.gif")) << Unknown << 3
                                                  << QByteArray("服务回答 HTTP 状态 404 ({here}/gone.gif)");
    QTest::newRow("connection closed without an answer")
        << StatusAnswer(R::close()) << Unknown << 3 << "网络错误: Connection closed " + asked;
    QTest::newRow("refused connection") << ServerScript([](LoopbackHttpServer& server) { server.stopListening(); })
                                        << Unknown << 3 << "连接被拒绝 " + asked;
    QTest::newRow("redirect loop") << ServerScript([](LoopbackHttpServer& server) {
        server.setRoute("/online.ww", R::redirect(302, "/loop"));
        server.setRoute("/loop", R::redirect(302, "/online.ww?v=2&uid=u&s=1"));
    }) << Unknown << 3 << "重定向次数过多 " + asked;
}

void TestCli::queryResults()
{
    QFETCH(ServerScript, script);
    QFETCH(QByteArray, expected);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, reason);
    LoopbackHttpServer server;
    ServeBadges(server);
    script(server);
    const Run run = RunProgram(Query(server, {"u"}));
    QCOMPARE(run.err, ReasonLine(reason, server));
    QCOMPARE(run.out, expected);
    QCOMPARE(run.exitCode, exitCode);
}

void TestCli::queryHostNotFound()
{
    const QString base = "http://" + UnresolvableHost();
    const Run run = RunProgram({"--query", "--base", base, "u"});
    QCOMPARE(run.err, "corvella-code: 找不到主机 (" + base.toUtf8() + "/online.ww?v=2&uid=u&s=1)\n");
    QCOMPARE(run.out, Unknown);
    QCOMPARE(run.exitCode, 3);
}

void TestCli::hostileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ServerScript>("script");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("reason");

    using R = ScriptedResponse;
    const struct {
        const char* name;
        ServerScript script;
        QByteArray expected;
        int exitCode;
        QByteArray reason;
    } answers[] = {
        {"offline redirect", StatusAnswer(R::redirect(302, "/badge/77-18.gif")), Offline, 1, {}},
        {"online redirect", StatusAnswer(R::redirect(302, "/badge/77-19.gif")), Online, 0, {}},
        {"404", StatusAnswer(R::status(404)), Unknown, 3, "服务回答 HTTP 状态 404 ("},
        {"refused", [](LoopbackHttpServer& server) { server.stopListening(); }, Unknown, 3, "连接被拒绝 ("},
        {"hang until the timeout", StatusAnswer(R::hang()), Unknown, 3, "1 秒内没有得到回答"},
    };
    for (const char* name : {"x#77-19.gif", "77-19.gif", "77-18.gif#77-19.gif", "a/../77-19.gif?77-19.gif"}) {
        for (const auto& answer : answers)
            QTest::addRow("%s, %s", name, answer.name)
                << QString::fromUtf8(name) << answer.script << answer.expected << answer.exitCode << answer.reason;
    }
}

// Names that put the image names into the status address, its query and its fragment.
void TestCli::hostileNames()
{
    QFETCH(QString, name);
    QFETCH(ServerScript, script);
    QFETCH(QByteArray, expected);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, reason);
    LoopbackHttpServer server;
    ServeBadges(server);
    script(server);
    const Run run = RunProgram(Query(server, {"--timeout", "1", "--", name}));
    QCOMPARE(run.out, expected);
    QCOMPARE(run.exitCode, exitCode);
    if (reason.isEmpty())
        QCOMPARE(run.err, QByteArray());
    else
        QVERIFY2(run.err.startsWith("corvella-code: " + reason) && run.err.count('\n') == 1 && run.err.endsWith("\n"),
                 run.err.constData());
}

void TestCli::queryRequest_data()
{
    QTest::addColumn<QString>("basePath");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("target");

    QTest::newRow("Chinese") << QString() << QStringLiteral("中文") << "/online.ww?v=2&uid=" + Zhongwen + "&s=1";
    QTest::newRow("ascii unchanged") << QString() << "Shop_01" << QByteArray("/online.ww?v=2&uid=Shop_01&s=1");
    QTest::newRow("space sent as %20") << QString() << "a b" << QByteArray("/online.ww?v=2&uid=a%20b&s=1");
    QTest::newRow("only a space") << QString() << " " << QByteArray("/online.ww?v=2&uid=%20&s=1");
    QTest::newRow("ampersand adds a parameter") << QString() << "a&b" << QByteArray("/online.ww?v=2&uid=a&b&s=1");
    QTest::newRow("hash ends the query") << QString() << "a#b" << QByteArray("/online.ww?v=2&uid=a");
    QTest::newRow("non-BMP as two groups")
        << QString() << QStringLiteral("😀") << QByteArray("/online.ww?v=2&uid=%ED%A0%BD%ED%B8%80&s=1");
    QTest::newRow("base with a path") << "/presence/v1" << QStringLiteral("中文")
                                      << "/presence/v1/online.ww?v=2&uid=" + Zhongwen + "&s=1";
}

void TestCli::queryRequest()
{
    QFETCH(QString, basePath);
    QFETCH(QString, name);
    QFETCH(QByteArray, target);
    LoopbackHttpServer server;
    ServeBadges(server);
    server.setRoute(basePath.toUtf8() + "/online.ww", ScriptedResponse::redirect(302, "/badge/77-19.gif"));
    const Run run = RunProgram({"--query", "--base", server.url(basePath), "--", name});
    QCOMPARE(run.out, Online);
    const QList<RecordedRequest> requests = server.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].method, QByteArray("GET"));
    QCOMPARE(requests[0].target, target);
    QCOMPARE(requests[1].target, QByteArray("/badge/77-19.gif"));
}

void TestCli::queryTimeout_data()
{
    QTest::addColumn<QStringList>("timeout");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<ScriptedResponse>("answer");

    QTest::newRow("one second") << QStringList{"--timeout", "1"} << 1 << ScriptedResponse::hang();
    QTest::newRow("the last one given") << QStringList{"--timeout", "30", "--timeout", "2"} << 2
                                        << ScriptedResponse::hang();
    QTest::newRow("ten seconds by default") << QStringList{} << 10 << ScriptedResponse::hang();
    QTest::newRow("headers without end") << QStringList{"--timeout", "1"} << 1 << ScriptedResponse::endlessHeaders();
    QTest::newRow("headers without end, three seconds")
        << QStringList{"--timeout", "3"} << 3 << ScriptedResponse::endlessHeaders();
}

// The result comes at the deadline and the program ends with it, whatever the server is
// still doing.
void TestCli::queryTimeout()
{
    QFETCH(QStringList, timeout);
    QFETCH(int, seconds);
    QFETCH(ScriptedResponse, answer);
    LoopbackHttpServer server;
    server.setRoute("/online.ww", answer);
    QElapsedTimer clock;
    clock.start();
    const Run run = RunProgram(Query(server, timeout + QStringList{"u"}), (seconds + 10) * 1000);
    const qint64 elapsedMs = clock.elapsed();
    QCOMPARE(run.exitCode, 3);
    QCOMPARE(run.out, Unknown);
    QCOMPARE(run.err, "corvella-code: " + QByteArray::number(seconds) + " 秒内没有得到回答\n");
    QCOMPARE(server.targets(), QList<QByteArray>{"/online.ww?v=2&uid=u&s=1"});
    QVERIFY2(elapsedMs >= seconds * 1000 && elapsedMs < seconds * 1000 + 2000, QByteArray::number(elapsedMs));
}

void TestCli::queryRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");

    const QByteArray badTimeout = "等待时间只能是 1 到 86400 之间的整数秒";
    const QByteArray badBase = "服务地址必须以 http:// 或 https:// 开头";
    QTest::newRow("empty name") << QStringList{""} << QByteArray("请输入用户名");
    QTest::newRow("empty name after a timeout") << QStringList{"--timeout", "5", ""} << QByteArray("请输入用户名");
    QTest::newRow("empty name among several")
        << QStringList{"a", ""} << QByteArray("请输入用户名 (第 2 个用户名是空的)");
    for (const char* jobs : {"0", "33", "-1", "", "2x", "04x"})
        QTest::addRow("jobs \"%s\"", jobs)
            << QStringList{"--jobs", jobs, "u"}
            << "同时查询的数目只能是 1 到 32 之间的整数, 不能是 \"" + QByteArray(jobs) + "\"";
    for (const char* timeout :
         {"0", "-1", "00", "abc", "", "1.5", "10s", "+5", " 5", "1e3", "86401", "99999999999999999999"})
        QTest::addRow("timeout \"%s\"", timeout)
            << QStringList{"--timeout", timeout, "u"} << badTimeout + ", 不能是 \"" + timeout + "\"";
    for (const char* base :
         {"ftp://127.0.0.1", "127.0.0.1", "http://", "http:///online", "http://127.0.0.1/", "http://127.0.0.1?x=1",
          "http://127.0.0.1#top", "http://127.0.0.1 x", "HTTP://127.0.0.1", ""})
        QTest::addRow("base \"%s\"", base)
            << QStringList{"--base", base, "u"}
            << badBase + ", 带主机名, 不带 ?, # 或空白, 不以 / 结尾, 不能是 \"" + base + "\"";
}

void TestCli::queryRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    LoopbackHttpServer server;
    server.setDefaultRoute(ScriptedResponse::redirect(302, "/badge/77-19.gif"));
    const Run run = RunProgram(Query(server, arguments));
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(IsOneMessageLine(run.err), run.err.constData());
    if (message.startsWith("请输入用户名"))
        QCOMPARE(run.err, "corvella-code: " + message + "\n");
    else
        QVERIFY2(run.err.contains(message), run.err.constData());
    QCOMPARE(server.requests().size(), 0);
}

void TestCli::queryModuleLocation_data()
{
    QTest::addColumn<QString>("moduleFolder");
    QTest::newRow("beside the program") << "bin";
    QTest::newRow("installed in lib/corvella") << "lib/corvella";
    QTest::newRow("missing") << QString();
}

// A copy of the program in bin/ of an empty tree, the query module where the row puts it.
void TestCli::queryModuleLocation()
{
    QFETCH(QString, moduleFolder);
    const QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QString program = tree.filePath("bin/corvella-code");
    QVERIFY(QDir(tree.path()).mkpath("bin"));
    QVERIFY(QFile::copy(CORVELLA_CODE_PROGRAM, program));
    if (!moduleFolder.isEmpty()) {
        QVERIFY(QDir(tree.path()).mkpath(moduleFolder));
        QVERIFY(QFile::copy(CORVELLA_CODE_QUERY_MODULE,
                            tree.filePath(moduleFolder + '/' + QFileInfo(CORVELLA_CODE_QUERY_MODULE).fileName())));
    }
    LoopbackHttpServer server;
    ServeBadges(server);
    server.setRoute("/online.ww", ScriptedResponse::redirect(302, "/badge/77-18.gif"));

    QProcess process;
    process.start(program, Query(server, {"u"}));
    const Run query = Finish(process);
    process.start(program, {"--encode", QStringLiteral("中文")});
    const Run encode = Finish(process);

    QCOMPARE(encode.out, Zhongwen + "\n");
    if (moduleFolder.isEmpty()) {
        QCOMPARE(query.exitCode, 3);
        QCOMPARE(query.out, Unknown);
        QVERIFY2(query.err.startsWith("corvella-code: 无法载入查询模块: ") && query.err.count('\n') == 1
                     && query.err.endsWith("\n")
                     && query.err.contains(QFileInfo(CORVELLA_CODE_QUERY_MODULE).fileName().toUtf8()),
                 query.err.constData());
        QVERIFY(server.requests().isEmpty());
    } else {
        QCOMPARE(query.err, QByteArray());
        QCOMPARE(query.exitCode, 1);
        QCOMPARE(query.out, Offline);
    }
}

void TestCli::namesFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray zw = "中文";
    const QByteArray two = Ubb(Zhongwen, '1') + "\n\n" + Ubb("b c", '1') + "\n\n";
    QTest::newRow("LF") << zw + "\nb c\n" << QStringList{"-u"} << two;
    QTest::newRow("CRLF") << zw + "\r\nb c\r\n" << QStringList{"-u"} << two;
    QTest::newRow("no line break at the end") << zw + "\nb c" << QStringList{"-u"} << two;
    QTest::newRow("CRLF, none at the end") << zw + "\r\nb c" << QStringList{"-u"} << two;
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + zw + "\r\nb c\r\n" << QStringList{"-u"} << two;
    QTest::newRow("one name prints as ever") << zw + "\n" << QStringList{} << Html(Zhongwen, '1', "") + "\n";
    QTest::newRow("spaces and tabs are kept") << QByteArray(" a\t\n") << QStringList{"-e"} << QByteArray(" a\t\n");
    QTest::newRow("a name that looks like an option")
        << QByteArray("--ubb\n-\n") << QStringList{"-e"} << QByteArray("--ubb\n-\n");
    QTest::newRow("encoded") << zw + "\nx\n" << QStringList{"--encode"} << Zhongwen + "\nx\n";
}

void TestCli::namesFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, expected);
    const QTemporaryDir folder;
    QFile file(folder.filePath("names.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();

    const Run fromFile = RunProgram(options + QStringList{"--names", file.fileName()});
    QCOMPARE(fromFile.err, QByteArray());
    QCOMPARE(fromFile.exitCode, 0);
    QCOMPARE(fromFile.out, expected);
    const Run fromInput = RunProgramWithInput(options + QStringList{"--names=-"}, content);
    QCOMPARE(fromInput.err, QByteArray());
    QCOMPARE(fromInput.exitCode, 0);
    QCOMPARE(fromInput.out, expected);
}

void TestCli::namesFileRefusals_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("problem");

    QTest::newRow("empty line between") << QByteArray("a\n\nb\n") << QByteArray("第 2 行是空行");
    QTest::newRow("empty line at the end") << QByteArray("a\nb\n\n") << QByteArray("第 3 行是空行");
    QTest::newRow("CRLF alone") << QByteArray("a\r\n\r\nb") << QByteArray("第 2 行是空行");
    QTest::newRow("only a line break") << QByteArray("\n") << QByteArray("第 1 行是空行");
    QTest::newRow("invalid UTF-8 late") << QByteArray("a\nb\nc\xFF\nd\n") << QByteArray("第 3 行不是有效的 UTF-8 文本");
    QTest::newRow("truncated character at the end")
        << QByteArray("a\r\n\xE4\xB8") << QByteArray("第 2 行不是有效的 UTF-8 文本");
    QTest::newRow("UTF-16") << QByteArray::fromHex("fffe61000a00") << QByteArray("第 1 行不是有效的 UTF-8 文本");
    QTest::newRow("nothing") << QByteArray() << QByteArray("中没有用户名");
}

// Nothing is printed for any name, from a file or from standard input.
void TestCli::namesFileRefusals()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, problem);
    const QTemporaryDir folder;
    QFile file(folder.filePath("names.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();

    for (const bool fromInput : {false, true}) {
        const Run run = fromInput ? RunProgramWithInput({"--names", "-"}, content)
                                  : RunProgram({"--names", file.fileName()});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(IsOneMessageLine(run.err), run.err.constData());
        const QByteArray source = fromInput ? "标准输入" : "名单 \"" + file.fileName().toUtf8() + "\" ";
        QVERIFY2(run.err.contains(source + problem), run.err.constData());
    }
}

void TestCli::jsonLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<QJsonObject>>("expected");

    const QString zw = QStringLiteral("中文");
    const QString hostile = QStringLiteral("q\"b\\s/\tt\x01\x1f\x7f😀\u2028");
    const QByteArray hostileInHtml = QStringLiteral("q&quot;b\\s/\tt\x01\x1f\x7f😀\u2028").toUtf8();
    const auto code = [](const QByteArray& bytes) { return QString::fromUtf8(bytes); };
    QTest::newRow("one name") << QStringList{
        "--json", zw} << QList{JsonOf({{"name", zw}, {"encoded", Zhongwen}, {"code", code(Html(Zhongwen, '1', ""))}})};
    QTest::newRow("UBB keeps its CRLF")
        << QStringList{"--json", "-u", "a", "b"}
        << QList{JsonOf({{"name", "a"}, {"encoded", "a"}, {"code", code(Ubb("a", '1'))}}),
                 JsonOf({{"name", "b"}, {"encoded", "b"}, {"code", code(Ubb("b", '1'))}})};
    const QString encodedHostile = QString::fromStdU16String(UTF8_URLEncoding(hostile.toStdU16String()));
    QTest::newRow("quotes, backslashes and control characters")
        << QStringList{"--json", "-t", hostile, "--", hostile, "x\ny"}
        << QList{JsonOf({{"name", hostile},
                         {"encoded", encodedHostile},
                         {"code", code(Html(encodedHostile.toUtf8(), '1', hostileInHtml))}}),
                 JsonOf({{"name", "x\ny"}, {"encoded", "x\ny"}, {"code", code(Html("x\ny", '1', hostileInHtml))}})};
    QTest::newRow("encode") << QStringList{"-e", "--json", zw, hostile}
                            << QList{JsonOf({{"name", zw}, {"encoded", Zhongwen}}),
                                     JsonOf({{"name", hostile}, {"encoded", encodedHostile}})};
}

void TestCli::jsonLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<QJsonObject>, expected);
    const Run run = RunProgram(arguments);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    const std::optional<QList<QJsonObject>> read = ReadJsonLines(run.out);
    QVERIFY2(read, run.out.constData());
    QCOMPARE(*read, expected);
}

void TestCli::markdownThroughCmark_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hover");
    QTest::addColumn<QString>("style");

    const QStringList names{QStringLiteral("中文"),
                            "a b",
                            "a(b",
                            "a)b",
                            "(x)",
                            "a]b[c",
                            "a<b>c",
                            "<http://evil.example>",
                            "a\\b",
                            "a\\",
                            "a`b",
                            "``",
                            "&amp;",
                            "&#65;",
                            "&#x41;",
                            "\\&amp;",
                            "&&#65;;",
                            "*a*_b_",
                            ")](http://evil.example/)",
                            "a\nb",
                            "a\r\nb",
                            "a\tb",
                            " ",
                            "x\"y'z",
                            "~~a~~|b|",
                            "a\\ b)"};
    const QStringList hovers{QString(),
                             QStringLiteral("和我联系"),
                             "a]b",
                             "](http://evil.example/)[",
                             "![x](y)",
                             "\\",
                             "a\\",
                             "`code`",
                             "``a` b",
                             "<b>bold</b>",
                             "<http://evil.example>",
                             "&amp; &#65; &#x41; &copy &",
                             "\\&amp;",
                             "*em* _u_ **s** __t__",
                             "~~s~~ |t|",
                             "line\nbreak\r\nmore",
                             "two\n\nparagraphs",
                             "  spaced  ",
                             "# not a heading",
                             "[x]: /y",
                             "a\\\nb",
                             "\\*not em\\*",
                             "a  \nb",
                             "\t",
                             "x\"y'z",
                             "[![x](y)](z)"};
    for (const QString& name : names)
        QTest::addRow("name %s", qPrintable(name.toUtf8().toPercentEncoding()))
            << name << QStringLiteral("和我联系") << "1";
    for (const QString& hover : hovers)
        QTest::addRow("hover %s", qPrintable(hover.toUtf8().toPercentEncoding())) << "u" << hover << "1";
    QTest::newRow("both hostile, style 2") << "a) (b\\"
                                           << "]`*<&amp;\n"
                                           << "2";
}

void TestCli::markdownThroughCmark()
{
    QFETCH(QString, name);
    QFETCH(QString, hover);
    QFETCH(QString, style);
    const Run run = RunProgram({"--markdown", "--style", style, "--hover", hover, "--", name});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.endsWith('\n') && run.out.count('\n') == 1);
    const ReadMarkdown read = ReadThroughCmark(run.out);
    QCOMPARE(read.shape,
             hover.isEmpty() ? "document(paragraph(link(image())))" : "document(paragraph(link(image(text))))");
    const QString tail = QString::fromStdU16String(UTF8_URLEncoding(name.toStdU16String())) + "&s=" + style;
    const QString base = QString::fromUtf8(Base);
    QCOMPARE(read.image, base + "/online.ww?v=2&uid=" + tail);
    QCOMPARE(read.chat, base + "/msg.ww?v=2&uid=" + tail);
    QCOMPARE(read.altText, hover);
}

void TestCli::severalQueries_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("errors");
    QTest::addColumn<int>("exitCode");

    // {here} stands for the server.
    const QByteArray missing = "服务回答 HTTP 状态 404 ({here}/online.ww?v=2&uid=missing&s=1)";
    QTest::newRow("all answered") << QStringList{"on", "off", "on"} << Online + Offline + Online << QByteArray() << 0;
    QTest::newRow("all offline") << QStringList{"off", "off"} << Offline + Offline << QByteArray() << 0;
    QTest::newRow("one unanswered") << QStringList{"off", "missing", "on"} << Offline + Unknown + Online
                                    << "corvella-code: missing: " + missing + "\n"
                                    << 3;
    QTest::newRow("a hang up to its timeout") << QStringList{"--timeout", "1", "hang", "on"} << Unknown + Online
                                              << QByteArray("corvella-code: hang: 1 秒内没有得到回答\n") << 3;
    QTest::newRow("jobs given") << QStringList{"--jobs=1", "on", "off"} << Online + Offline << QByteArray() << 0;
    QTest::newRow("most jobs") << QStringList{"--jobs", "32", "off", "on"} << Offline + Online << QByteArray() << 0;

    const auto json = [](const char* name, const char* state, const QByteArray& text, const QByteArray& reason) {
        QByteArray line = "{\"name\":\"" + QByteArray(name) + "\",\"state\":\"" + state + "\",\"text\":\""
            + text.chopped(1) + "\"";
        return line + (reason.isEmpty() ? QByteArray() : ",\"reason\":\"" + reason + "\"") + "}\n";
    };
    QTest::newRow("JSON") << QStringList{"--json", "on", "missing", "off"}
                          << json("on", "online", Online, {}) + json("missing", "unknown", Unknown, missing)
            + json("off", "offline", Offline, {})
                          << QByteArray() << 3;
    QTest::newRow("JSON, one online") << QStringList{"--json", "on"} << json("on", "online", Online, {}) << QByteArray()
                                      << 0;
    QTest::newRow("JSON, one offline keeps its exit code")
        << QStringList{"--json", "off"} << json("off", "offline", Offline, {}) << QByteArray() << 1;
    QTest::newRow("JSON, one unanswered")
        << QStringList{"--json", "missing"} << json("missing", "unknown", Unknown, missing) << QByteArray() << 3;
    QTest::newRow("JSON, a hang") << QStringList{"--json", "--timeout=1", "hang"}
                                  << json("hang", "unknown", Unknown, "1 秒内没有得到回答") << QByteArray() << 3;
}

void TestCli::severalQueries()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, errors);
    QFETCH(int, exitCode);
    LoopbackHttpServer server;
    ServeNamedAnswers(server);
    const Run run = RunProgram(Query(server, arguments), 30000);
    const QByteArray here = server.url().toUtf8();
    QCOMPARE(run.err, QByteArray(errors).replace("{here}", here));
    QCOMPARE(run.out, QByteArray(expected).replace("{here}", here));
    QCOMPARE(run.exitCode, exitCode);
    if (arguments.contains("--json"))
        QVERIFY(ReadJsonLines(run.out));

    QList<QByteArray> asked;
    for (const RecordedRequest& request : server.requests()) {
        if (request.path() == "/online.ww")
            asked.append(request.target);
    }
    QList<QByteArray> names;
    for (const QString& argument : arguments) {
        if (QStringList{"on", "off", "missing", "hang"}.contains(argument))
            names.append("/online.ww?v=2&uid=" + argument.toUtf8() + "&s=1");
    }
    // Each name asked once, in whatever order the jobs took them.
    std::sort(asked.begin(), asked.end());
    std::sort(names.begin(), names.end());
    QCOMPARE(asked, names);
}

void TestCli::parallelQueries_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<ServerScript>("script");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("errors");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<Orderings>("orderings");

    // Every other name takes long enough that asked one after another they would end long
    // after the hang's timeout, and side by side long before it.
    QTest::newRow("a hanging name delays no other answer")
        << QStringList{"--jobs", "3", "--timeout", "4", "hang", "a", "b", "c", "d", "e", "f"}
        << ServerScript([](LoopbackHttpServer& server) {
               server.setRoute("/online.ww?v=2&uid=hang&s=1", ScriptedResponse::hang());
               for (const QByteArray name : {"a", "b", "c", "d", "e", "f"})
                   ServeOnlineAfter(server, name, 700);
           })
        << Unknown + Online.repeated(6) << QByteArray("corvella-code: hang: 4 秒内没有得到回答\n") << 3
        << Orderings{{"answered a", "printed 1"}, {"answered b", "printed 1"}, {"answered c", "printed 1"},
                     {"answered d", "printed 1"}, {"answered e", "printed 1"}, {"answered f", "printed 1"}};
    QTest::newRow("each printed once it and all before it are known")
        << QStringList{"--jobs", "3", "a", "slow", "b"} << ServerScript([](LoopbackHttpServer& server) {
               ServeOnlineAfter(server, "a", 0);
               ServeOnlineAfter(server, "slow", 2500);
               ServeOnlineAfter(server, "b", 0);
           })
        << Online.repeated(3) << QByteArray() << 0
        << Orderings{{"printed 1", "answered slow"}, {"answered b", "answered slow"}, {"answered slow", "printed 2"}};
    QTest::newRow("no more at a time than jobs, the first free job asks the next")
        << QStringList{"--jobs", "2", "a", "b", "c"} << ServerScript([](LoopbackHttpServer& server) {
               ServeOnlineAfter(server, "a", 1000);
               ServeOnlineAfter(server, "b", 2500);
               ServeOnlineAfter(server, "c", 0);
           })
        << Online.repeated(3) << QByteArray() << 0
        << Orderings{{"asked b", "answered a"}, {"answered a", "asked c"}, {"asked c", "answered b"}};
}

void TestCli::parallelQueries()
{
    QFETCH(QStringList, arguments);
    QFETCH(ServerScript, script);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, errors);
    QFETCH(int, exitCode);
    QFETCH(Orderings, orderings);
    LoopbackHttpServer server;
    script(server);
    const Timeline timeline = RunWatched(server, arguments);
    QCOMPARE(timeline.run.err, errors);
    QCOMPARE(timeline.run.out, expected);
    QCOMPARE(timeline.run.exitCode, exitCode);
    const QByteArray seen = timeline.events.join(", ").toUtf8();
    for (const auto& [earlier, later] : orderings) {
        QVERIFY2(timeline.events.contains(earlier), seen.constData());
        QVERIFY2(timeline.events.indexOf(earlier) < timeline.events.indexOf(later),
                 (earlier + " before " + later + " in: ").toUtf8() + seen);
    }
}

void TestCli::jobAfterATimeout_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("errors");
    QTest::addColumn<QList<QByteArray>>("asked");

    const QByteArray timedOut = "1 秒内没有得到回答";
    const QByteArray notAsked = "没有询问: 服务在超时后仍占着先前一个查询的连接";
    QTest::newRow("a service that stays silent: the job asks the next")
        << QStringList{"--jobs=1", "--timeout=1", "hang", "on", "off"} << Unknown + Online + Offline
        << "corvella-code: hang: " + timedOut + "\n"
        << QList<QByteArray>{"hang", "off", "on"};
    QTest::newRow("headers without end: nothing more is asked")
        << QStringList{"--jobs=1", "--timeout=1", "flood", "on", "off"} << Unknown.repeated(3)
        << "corvella-code: flood: " + timedOut + "\ncorvella-code: on: " + notAsked
            + "\ncorvella-code: off: " + notAsked + "\n"
        << QList<QByteArray>{"flood"};
    QTest::newRow("JSON") << QStringList{"--json", "--jobs=1", "--timeout=1", "flood", "on"}
                          << "{\"name\":\"flood\",\"state\":\"unknown\",\"text\":\"未查询\",\"reason\":\"" + timedOut
            + "\"}\n{\"name\":\"on\",\"state\":\"unknown\",\"text\":\"未查询\",\"reason\":\"" + notAsked + "\"}\n"
                          << QByteArray() << QList<QByteArray>{"flood"};
    QTest::newRow("the other job answers the rest first")
        << QStringList{"--jobs=2", "--timeout=1", "flood", "on", "off", "on"} << Unknown + Online + Offline + Online
        << "corvella-code: flood: " + timedOut + "\n"
        << QList<QByteArray>{"flood", "off", "on", "on"};
}

// A service that stays silent lets the job go once the deadline stops the load; one that
// sends headers without end keeps Qt's network thread reading, so the job is held, and
// then no more is asked.
void TestCli::jobAfterATimeout()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, errors);
    QFETCH(QList<QByteArray>, asked);
    LoopbackHttpServer server;
    ServeNamedAnswers(server);
    const Run run = RunProgram(Query(server, arguments), 30000);
    QCOMPARE(run.err, errors);
    QCOMPARE(run.out, expected);
    QCOMPARE(run.exitCode, 3);
    if (arguments.contains("--json"))
        QVERIFY(ReadJsonLines(run.out));
    QList<QByteArray> names;
    for (const RecordedRequest& request : server.requests()) {
        if (request.path() == "/online.ww")
            names.append(QUrlQuery(QString::fromUtf8(request.target.mid(request.target.indexOf('?') + 1)))
                             .queryItemValue("uid")
                             .toUtf8());
    }
    std::sort(names.begin(), names.end());
    QCOMPARE(names, asked);
}

// Answers that come in a jumbled order, read back as JSON Lines by a real parser.
void TestCli::manyNamesInInputOrder()
{
    LoopbackHttpServer server;
    ServeBadges(server);
    QStringList names;
    for (int i = 0; i < 40; ++i) {
        const QByteArray name = "seat" + QByteArray::number(i);
        names.append(QString::fromUtf8(name));
        server.setRoute("/online.ww?v=2&uid=" + name + "&s=1",
                        ScriptedResponse::redirect(302, i % 3 == 0 ? "/badge/77-18.gif" : "/badge/77-19.gif")
                            .withDelay(std::chrono::milliseconds(i * 37 % 200)));
    }
    const Run run = RunProgram(Query(server, QStringList{"--jobs", "8", "--json"} + names), 30000);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    const std::optional<QList<QJsonObject>> objects = ReadJsonLines(run.out);
    QVERIFY(objects);
    QCOMPARE(objects->size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(objects->at(i).value("name").toString(), names[i]);
        QCOMPARE(objects->at(i).value("state").toString(), i % 3 == 0 ? "offline" : "online");
    }
}

void TestCli::completion_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("offered");

    const QStringList longOptions{"--base",  "--encode", "--help",  "--hover",   "--jobs", "--json",   "--markdown",
                                  "--names", "--query",  "--style", "--timeout", "--ubb",  "--version"};
    QStringList all = longOptions + QStringList{"-V", "-e", "-h", "-m", "-q", "-s", "-t", "-u"};
    all.sort();
    QTest::newRow("--st") << QStringList{"--st"} << QStringList{"--style"};
    QTest::newRow("--j") << QStringList{"--j"} << QStringList{"--jobs", "--json"};
    QTest::newRow("every long option") << QStringList{"--"} << longOptions;
    QTest::newRow("every option") << QStringList{"-"} << all;
    QTest::newRow("after a name") << QStringList{"u", "--ma"} << QStringList{"--markdown"};
    QTest::newRow("style values") << QStringList{"--style", ""} << QStringList{"1", "2"};
    QTest::newRow("style value joined by =") << QStringList{"--style="} << QStringList{"1", "2"};
    QTest::newRow("short style value") << QStringList{"-s", ""} << QStringList{"1", "2"};
    QTest::newRow("style value begun") << QStringList{"-s", "2"} << QStringList{"2"};
    QTest::newRow("nothing for a hover text") << QStringList{"--hover", "-"} << QStringList{};
    QTest::newRow("nothing for a timeout") << QStringList{"-q", "--timeout", ""} << QStringList{};
    QTest::newRow("names only after --") << QStringList{"--", "--st"} << QStringList{};
    QTest::newRow("a hover of -- ends nothing") << QStringList{"-t", "--", "--st"} << QStringList{"--style"};
    QTest::newRow("no name offered") << QStringList{""} << QStringList{};
}

void TestCli::completion()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);
    QCOMPARE(Completions(QStringList{"corvella-code"} + words), offered);
}

// Every option the help lists and nothing else.
void TestCli::completionOffersWhatHelpLists()
{
    const Run help = RunProgram({"--help"});
    QCOMPARE(help.exitCode, 0);
    const QString text = QString::fromUtf8(help.out);
    const QString optionsPart = text.section(QStringLiteral("选项:\n"), 1).section("\n\n", 0, 0);
    QStringList listed;
    static const QRegularExpression optionLine(R"(^ +(?:(-\w), )?(--[a-z]+))");
    for (const QString& line : optionsPart.split('\n')) {
        const QRegularExpressionMatch match = optionLine.match(line);
        if (!match.hasMatch())
            continue;
        if (match.hasCaptured(1))
            listed.append(match.captured(1));
        listed.append(match.captured(2));
    }
    listed.sort();
    QVERIFY(listed.size() > 10);
    QCOMPARE(Completions({"corvella-code", "-"}), listed);
}

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
