#include "tests/support/LoopbackHttpServer.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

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
        else if (inShell && lines[i].startsWith("build/corvella-code "))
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

// A query asks the loopback server in place of the real service: its --base is replaced, or
// given after the option that asks.
QString OnLoopback(QString command, const QString& base)
{
    static const QRegularExpression givenBase(QStringLiteral(R"(--base \S+)"));
    static const QRegularExpression asking(QStringLiteral(R"((^| )(--query|-q) )"));
    if (command.contains(givenBase))
        return command.replace(givenBase, "--base " + base);
    return command.replace(asking, "\\1\\2 --base " + base + ' ');
}

} // namespace

class TestDocumentedExamples : public QObject {
    Q_OBJECT

private slots:
    void examples_data();
    void examples();
};

void TestDocumentedExamples::examples_data()
{
    QTest::addColumn<QString>("command");
    const QList<Example> examples = ReadmeExamples() + ManPageExamples();
    QVERIFY(examples.size() > 10);
    for (const Example& example : examples)
        QTest::newRow(qPrintable(example.where)) << example.command;
}

// Each runs as written, from a folder with the seats.txt the examples name; every name is
// online, so a query exits 0 as a generation does.
void TestDocumentedExamples::examples()
{
    QFETCH(QString, command);
    QVERIFY2(command.startsWith("build/corvella-code ") || command.startsWith("corvella-code "), qPrintable(command));
    LoopbackHttpServer server;
    server.setDefaultRoute(ScriptedResponse::redirect(302, "/badge/77-19.gif"));
    server.setRoute("/badge/77-19.gif", ScriptedResponse::ok("image/gif", Gif));
    const QTemporaryDir folder;
    QFile seats(folder.filePath("seats.txt"));
    QVERIFY(seats.open(QIODevice::WriteOnly) && seats.write("seat01\nseat02\nseat03\n") == 21);
    seats.close();

    const QString asRun = OnLoopback(command.section(' ', 1), server.url());
    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.start("/bin/sh", {"-c", "exec \"$0\" " + asRun, CORVELLA_CODE_PROGRAM});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(!process.readAllStandardOutput().isEmpty());
    if (asRun.contains("--base "))
        QVERIFY2(!server.requests().isEmpty(), qPrintable(asRun));
}

QTEST_GUILESS_MAIN(TestDocumentedExamples)
#include "test_documented_examples.moc"
