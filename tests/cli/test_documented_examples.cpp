#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ProcessRun.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <thread>

namespace {

const QByteArray Gif = QByteArrayLiteral("GIF89a\x01\x00\x01\x00\x00\x00\x00;");

struct Example {
    QString where;
    QString command;
};

// The corvella-code lines of the README's shell blocks, without their comments.
QList<Example> ReadmeExamples()
{
    QFile readme(CORVELLA_README);
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    QList<Example> examples;
    const QStringList lines = QString::fromUtf8(readme.readAll()).split('\n');
    bool inShell = false;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith("```"))
            inShell = lines[i] == "```sh";
        else if (inShell && (lines[i].startsWith("corvella-code ") || lines[i].startsWith("build/corvella-code ")))
            examples.append({"README.md:" + QString::number(i + 1), lines[i].section(QStringLiteral("  #"), 0, 0)});
    }
    return examples;
}

// The lines of the page's EXAMPLES section, with roff's dashes as dashes.
QList<Example> ManPageExamples()
{
    QFile page(CORVELLA_CODE_MAN_PAGE_SOURCE);
    if (!page.open(QIODevice::ReadOnly))
        return {};
    QList<Example> examples;
    const QStringList lines = QString::fromUtf8(page.readAll()).split('\n');
    const qsizetype section = lines.indexOf(".SH EXAMPLES");
    for (qsizetype i = section + 2; section >= 0 && i < lines.size() && lines[i] != ".fi"; ++i)
        examples.append({"corvella-code.1.in:" + QString::number(i + 1), QString(lines[i]).replace("\\-", "-")});
    return examples;
}

const QRegularExpression Asking(QStringLiteral(R"((^| )(--query|-q|--watch) )"));

// A query asks the loopback server in place of the real service: its --base is replaced, or
// given after the option that asks. Generated code keeps the base it is given.
QString OnLoopback(QString command, const QString& base)
{
    static const QRegularExpression givenBase(QStringLiteral(R"(--base \S+)"));
    if (!command.contains(Asking))
        return command;
    if (command.contains(givenBase))
        return command.replace(givenBase, "--base " + base);
    return command.replace(Asking, "\\1\\2 --base " + base + ' ');
}

// Every name online, at the server, and the examples' seats.txt in folder.
bool ServeOnlineSeats(LoopbackHttpServer& server, const QTemporaryDir& folder, const QByteArray& seats)
{
    server.setDefaultRoute(ScriptedResponse::redirect(302, "/badge/77-19.gif"));
    server.setRoute("/badge/77-19.gif", ScriptedResponse::ok("image/gif", Gif));
    QFile list(folder.filePath("seats.txt"));
    return list.open(QIODevice::WriteOnly) && list.write(seats) == seats.size();
}

} // namespace

class TestDocumentedExamples : public QObject {
    Q_OBJECT

private slots:
    void examples_data();
    void examples();
    void alertsIgnoreAnOutage_data();
    void alertsIgnoreAnOutage();
};

void TestDocumentedExamples::examples_data()
{
    QTest::addColumn<QString>("command");
    const QList<Example> examples = ReadmeExamples() + ManPageExamples();
    QVERIFY(examples.size() > 10);
    for (const Example& example : examples)
        QTest::newRow(qPrintable(example.where)) << example.command;
}

// A watch never ends by itself: it runs in rounds of a second under timeout, which ends it
// with SIGINT after 10 s (room for a sanitized build on a busy machine), and seat03 goes
// offline after 1.5 s so that a filter for seats that went offline has a line to print.
QString AsWatch(QString command)
{
    static const QRegularExpression interval(QStringLiteral(R"(--interval \d+)"));
    if (command.contains(interval))
        command.replace(interval, "--interval 1");
    else
        command.replace("--watch ", "--watch --interval 1 ");
    return "timeout --preserve-status -s INT 10 \"$0\" " + command;
}

// Each runs as written, from a folder with the seats.txt the examples name; every name is
// online, so a query exits 0 as a generation does.
void TestDocumentedExamples::examples()
{
    QFETCH(QString, command);
    QVERIFY2(command.startsWith("build/corvella-code ") || command.startsWith("corvella-code "), qPrintable(command));
    LoopbackHttpServer server;
    const QTemporaryDir folder;
    QVERIFY(ServeOnlineSeats(server, folder, "seat01\nseat02\nseat03\n"));

    const QString asRun = OnLoopback(command.section(' ', 1), server.url());
    const bool watching = asRun.contains("--watch ");
    const bool piped = asRun.contains(" | ");
    std::jthread offline;
    if (watching) {
        offline = std::jthread([&server] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            server.setRoute("/online.ww?v=2&uid=seat03&s=1", ScriptedResponse::redirect(302, "/badge/77-18.gif"));
        });
        server.setRoute("/badge/77-18.gif", ScriptedResponse::ok("image/gif", Gif));
    }
    const ProcessRun run = RunProcess("/bin/sh",
                                      {"-c", watching ? AsWatch(asRun) : "exec \"$0\" " + asRun, CORVELLA_CODE_PROGRAM},
                                      ProcessSetup().inFolder(folder.path()).finishingWithin(20000));
    QVERIFY(run.exitedNormally);
    QCOMPARE(run.err, QByteArray());
    // A watch ended by SIGINT, unless a filter after it has the last word.
    QCOMPARE(run.exitCode, watching && !piped ? 130 : 0);
    const QByteArray& out = run.out;
    QVERIFY(!out.isEmpty());
    if (watching && piped)
        QVERIFY2(out.contains("seat03") && !out.contains("seat01"), out.constData());
    if (asRun.contains(Asking))
        QVERIFY2(!server.requests().isEmpty(), qPrintable(asRun));
}

// Each alert of the README and the man page (a watch piped into jq) run through an outage:
// the one seat online, asked at each second, the service answering 503 from 1.5 s to 6.5 s
// (the round from 2 s gets no answer, the try at 7 s does), then the seat online again. It
// never went offline, so no alert may show.
void TestDocumentedExamples::alertsIgnoreAnOutage_data()
{
    QTest::addColumn<QString>("command");
    for (const Example& example : ReadmeExamples() + ManPageExamples()) {
        if (example.command.contains("--watch ") && example.command.contains("| jq "))
            QTest::newRow(qPrintable(example.where)) << example.command;
    }
}

void TestDocumentedExamples::alertsIgnoreAnOutage()
{
    QFETCH(QString, command);
    LoopbackHttpServer server;
    const QTemporaryDir folder;
    QVERIFY(ServeOnlineSeats(server, folder, "seat01\n"));
    const std::jthread outage([&server] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        server.setDefaultRoute(ScriptedResponse::status(503));
        std::this_thread::sleep_for(std::chrono::milliseconds(5000));
        server.setDefaultRoute(ScriptedResponse::redirect(302, "/badge/77-19.gif"));
    });
    QString asRun = AsWatch(OnLoopback(command.section(' ', 1), server.url()));
    asRun.replace(" 5 \"$0\"", " 12 \"$0\"");
    const ProcessRun run = RunProcess("/bin/sh", {"-c", asRun, CORVELLA_CODE_PROGRAM},
                                      ProcessSetup().inFolder(folder.path()).finishingWithin(30000));
    QVERIFY(run.exitedNormally);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
    // The watch saw the outage and the recovery.
    QVERIFY2(run.err.contains("暂停") && run.err.contains("恢复"), run.err.constData());
}

QTEST_GUILESS_MAIN(TestDocumentedExamples)
#include "test_documented_examples.moc"
