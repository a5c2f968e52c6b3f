#include "LoopbackHttpServer.h"
#include "PresenceSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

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

const QByteArray Zhongwen = "%E4%B8%AD%E6%96%87";

const QByteArray Gif = QByteArrayLiteral("GIF89a\x01\x00\x01\x00\x00\x00\x00;");
const QByteArray Online = "当前在线\n";
const QByteArray Offline = "当前离线或隐身\n";
const QByteArray Unknown = "未查询\n";

// How the server answers the status path (and whatever it redirects to) in one row.
using ServerScript = std::function<void(LoopbackHttpServer&)>;

ServerScript StatusAnswer(const ScriptedResponse& response)
{
    return [response](LoopbackHttpServer& server) { server.setRoute("/online.ww", response); };
}

// Every badge the rows redirect to exists, so only the address tells the state.
void ServeBadges(LoopbackHttpServer& server)
{
    for (const QByteArray path : {"/badge/77-19.gif", "/badge/77-18.gif", "/badge/unrelated.gif",
                                  "/badge/77-18.gif/77-19.gif"})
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

} // namespace

Q_DECLARE_METATYPE(ServerScript)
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
                                                << Html(Zhongwen, '2', "say \"<&\"") + "\n";
    QTest::newRow("hover that looks like an option") << QStringList{"--hover", "--ubb", "u"}
                                                     << Html("u", '1', "--ubb") + "\n";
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
    QTest::newRow("two names") << QStringList{"a", "b"} << QByteArray("只能给出一个用户名");
    QTest::newRow("encode with a generation option") << QStringList{"--encode", "--ubb", "u"}
                                                     << QByteArray("--encode 不能与 --ubb 一起使用");
    QTest::newRow("empty name") << QStringList{""} << QByteArray("请输入用户名");
    QTest::newRow("empty name with options") << QStringList{"--ubb", ""} << QByteArray("请输入用户名");
    QTest::newRow("empty name to encode") << QStringList{"--encode", ""} << QByteArray("请输入用户名");
    QTest::newRow("timeout without a query") << QStringList{"--timeout", "5", "u"}
                                             << QByteArray("--timeout 只能与 --query 一起使用");
    QTest::newRow("base without a query") << QStringList{"u", "--base", "http://127.0.0.1:1"}
                                          << QByteArray("--base 只能与 --query 一起使用");
    QTest::newRow("encode with a timeout") << QStringList{"--encode", "--timeout", "5", "u"}
                                           << QByteArray("--timeout 只能与 --query 一起使用");
    QTest::newRow("query and encode") << QStringList{"--query", "--encode", "u"}
                                      << QByteArray("--query 不能与 --encode 一起使用");
    QTest::newRow("encode and query") << QStringList{"--encode", "u", "--query"}
                                      << QByteArray("--encode 不能与 --query 一起使用");
    QTest::newRow("query with a generation option") << QStringList{"--query", "--style", "2", "u"}
                                                    << QByteArray("--query 不能与 --style 一起使用");
    QTest::newRow("query without a name") << QStringList{"--query", "--timeout", "5"} << QByteArray("缺少用户名");
    QTest::newRow("timeout without a value") << QStringList{"--query", "u", "--timeout"}
                                             << QByteArray("--timeout 后面缺少值");
    QTest::newRow("base without a value") << QStringList{"--query", "u", "--base"} << QByteArray("--base 后面缺少值");
}

void TestCli::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    const Run run = RunProgram(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    if (message == "请输入用户名")
        QCOMPARE(run.err, message + "\n");
    else
        QVERIFY2(run.err.contains(message) && run.err.endsWith("\n"), run.err.constData());
}

void TestCli::invalidUtf8_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");

    QTest::newRow("name FF") << QList<QByteArray>{"a\xFF"};
    QTest::newRow("overlong name") << QList<QByteArray>{"\xC0\xAF"};
    QTest::newRow("encoded surrogate name") << QList<QByteArray>{"--encode", "\xED\xA0\xBD"};
    QTest::newRow("truncated name") << QList<QByteArray>{"\xE4\xB8"};
    QTest::newRow("hover") << QList<QByteArray>{"--hover", "\xE4\x41\x41", "u"};
}

void TestCli::invalidUtf8()
{
    QFETCH(QList<QByteArray>, arguments);
    const Run run = RunProgramWithBytes(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.contains("不是有效的 UTF-8 文本"), run.err.constData());
}

void TestCli::help_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("alone") << QStringList{"--help"};
    QTest::newRow("after a name and options") << QStringList{"u", "--ubb", "--help"};
}

void TestCli::help()
{
    QFETCH(QStringList, arguments);
    const Run run = RunProgram(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QVERIFY(run.out.startsWith("用法:\n"));
    for (const char* mentioned : {"--style 1|2", "--ubb", "--hover", "--encode", "--help", "--query", "--timeout",
                                  "--base"})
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
    QTest::newRow("offline badge missing") << StatusAnswer(R::redirect(302, "/badge/gone/77-18.gif")) << Offline << 1
                                           << QByteArray();
    QTest::newRow("redirect with a body without end")
        << StatusAnswer(R::redirect(302, "/badge/77-18.gif").withEndlessBody()) << Offline << 1 << QByteArray();
    QTest::newRow("badge with a body without end") << ServerScript([](LoopbackHttpServer& server) {
        server.setRoute("/online.ww", R::redirect(302, "/endless/77-19.gif"));
        server.setRoute("/endless/77-19.gif", R::ok("image/gif", Gif).withEndlessBody());
    }) << Online << 0 << QByteArray();
    QTest::newRow("the name only in the query of the first address")
        << StatusAnswer(R::redirect(302, "/badge/unrelated.gif")) << Unknown << 3
        << QByteArray("回答的地址不是在线或离线的图片 ({here}/badge/unrelated.gif)");
    QTest::newRow("200 at the status address") << StatusAnswer(R::ok("image/gif", Gif)) << Unknown << 3
                                               << "回答的地址不是在线或离线的图片 " + asked;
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

// Longer than a DNS name may be, so the lookup fails without leaving the machine.
void TestCli::queryHostNotFound()
{
    const QString base = "http://" + QStringList(5, QString(60, 'a')).join('.');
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
        QVERIFY2(run.err.startsWith("corvella-code: " + reason) && run.err.count('\n') == 1
                     && run.err.endsWith("\n"),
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
    QTest::newRow("headers without end, three seconds") << QStringList{"--timeout", "3"} << 3
                                                        << ScriptedResponse::endlessHeaders();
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
    QTest::newRow("two names") << QStringList{"a", "b"} << QByteArray("只能给出一个用户名");
    for (const char* timeout : {"0", "-1", "00", "abc", "", "1.5", "10s", "+5", " 5", "1e3", "86401",
                                "99999999999999999999"})
        QTest::addRow("timeout \"%s\"", timeout) << QStringList{"--timeout", timeout, "u"}
                                                 << badTimeout + ", 不能是 \"" + timeout + "\"";
    for (const char* base : {"ftp://127.0.0.1", "127.0.0.1", "http://", "http:///online", "http://127.0.0.1/",
                             "http://127.0.0.1?x=1", "http://127.0.0.1#top", "http://127.0.0.1 x", "HTTP://127.0.0.1",
                             ""})
        QTest::addRow("base \"%s\"", base) << QStringList{"--base", base, "u"}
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
    if (message == "请输入用户名")
        QCOMPARE(run.err, message + "\n");
    else
        QVERIFY2(run.err.contains(message) && run.err.endsWith("\n"), run.err.constData());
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
                     && query.err.endsWith("\n") && query.err.contains(QFileInfo(CORVELLA_CODE_QUERY_MODULE).fileName().toUtf8()),
                 query.err.constData());
        QVERIFY(server.requests().isEmpty());
    } else {
        QCOMPARE(query.err, QByteArray());
        QCOMPARE(query.exitCode, 1);
        QCOMPARE(query.out, Offline);
    }
}

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
