// `corvella --help` and `--version` answer on standard output, also where there is no display:
// the program makes no application object for them, so it opens no window. Run as a process,
// as a user starts it.
#include "core/Configuration.h"
#include "tests/support/ProcessRun.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Without any display, and with the platform that needs one: an application object made
// after all would end the program.
ProcessRun RunWithoutDisplay(const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return RunProcess(QStringLiteral(CORVELLA_PROGRAM), arguments,
                      ProcessSetup().withEnvironment(environment).finishingWithin(30000));
}

// The window's failure to start, in one line on stderr, exit code 1 and no core dump.
void VerifyNeedsGraphicalSession(const ProcessRun& run)
{
    QVERIFY2(run.exitedNormally, run.err.constData());
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err,
             QByteArray("corvella: 窗口需要图形会话 (X11 或 Wayland); 没有的话可以在 Xvfb 下试: "
                        "xvfb-run -a corvella\n"));
}

} // namespace

class TestProgramInformation : public QObject {
    Q_OBJECT

private slots:
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void otherArgumentsStartTheWindow_data();
    void otherArgumentsStartTheWindow();
    void noWindowSystem_data();
    void noWindowSystem();
};

void TestProgramInformation::answersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("usage");

    QTest::newRow("--help") << QStringList{"--help"} << true;
    QTest::newRow("--version") << QStringList{"--version"} << false;
    QTest::newRow("first of the two") << QStringList{"--version", "--help"} << false;
    QTest::newRow("after other arguments") << QStringList{"名字", "-platform", "xcb", "--help"} << true;
}

void TestProgramInformation::answersWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, usage);
    const ProcessRun run = RunWithoutDisplay(arguments);
    QVERIFY2(run.exitedNormally, run.err.constData());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    if (usage) {
        const QString text = QString::fromUtf8(run.out);
        QVERIFY2(text.startsWith(QStringLiteral("用法:\n")), run.out.constData());
        QVERIFY(text.contains(QLatin1String("--help")));
        QVERIFY(text.contains(QLatin1String("--version")));
        QVERIFY(text.endsWith(QLatin1Char('\n')));
    } else {
        QCOMPARE(run.out, QByteArray("corvella " CORVELLA_VERSION "\n"));
    }
}

void TestProgramInformation::otherArgumentsStartTheWindow_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("none") << QStringList();
    QTest::newRow("a word") << QStringList{"名字"};
    QTest::newRow("an unknown option") << QStringList{"--bogus"};
    QTest::newRow("single dash") << QStringList{"-help"};
    QTest::newRow("with a value") << QStringList{"--version=1"};
    QTest::newRow("longer") << QStringList{"--helpful"};
}

// Without a display the window cannot start: the program says so and ends in failure.
void TestProgramInformation::otherArgumentsStartTheWindow()
{
    QFETCH(QStringList, arguments);
    VerifyNeedsGraphicalSession(RunWithoutDisplay(arguments));
}

void TestProgramInformation::noWindowSystem_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("waylandDisplay");

    QTest::newRow("Qt's choice, nothing set") << QString() << QString() << QString();
    QTest::newRow("X display that is not there") << QString() << QStringLiteral(":93") << QString();
    QTest::newRow("Wayland display that is not there")
        << QStringLiteral("wayland") << QString() << QStringLiteral("corvella-no-such-display");
}

// Whatever window system Qt looks for and fails to reach.
void TestProgramInformation::noWindowSystem()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, waylandDisplay);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const std::pair<QString, QString> settings[] = {{QStringLiteral("QT_QPA_PLATFORM"), platform},
                                                    {QStringLiteral("DISPLAY"), display},
                                                    {QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay}};
    for (const auto& [name, value] : settings) {
        if (value.isEmpty())
            environment.remove(name);
        else
            environment.insert(name, value);
    }
    const QTemporaryDir runtime;
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    VerifyNeedsGraphicalSession(RunProcess(QStringLiteral(CORVELLA_PROGRAM), {},
                                           ProcessSetup().withEnvironment(environment).finishingWithin(30000)));
}

QTEST_GUILESS_MAIN(TestProgramInformation)
#include "test_program_information.moc"
