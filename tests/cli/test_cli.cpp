#include "PresenceSettings.h"

#include <QProcess>
#include <QTest>

namespace {

const QByteArray Base = QString::fromUtf16(PresenceBaseUrl.data(), qsizetype(PresenceBaseUrl.size())).toUtf8();

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run Finish(QProcess& process)
{
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

Run RunProgram(const QStringList& arguments)
{
    QProcess process;
    process.start(CORVELLA_CODE_PROGRAM, arguments);
    return Finish(process);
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

} // namespace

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
    for (const char* mentioned : {"--style 1|2", "--ubb", "--hover", "--encode", "--help"})
        QVERIFY2(run.out.contains(mentioned), mentioned);
}

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
