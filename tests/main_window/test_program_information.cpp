// `corvella --help` and `--version` answer on standard output, also where there is no display:
// the program makes no application object for them, so it opens no window. Run as a process,
// as a user starts it.
#include "core/Configuration.h"
#include "tests/support/ProcessRun.h"

#include <QProcessEnvironment>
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

} // namespace

class TestProgramInformation : public QObject {
    Q_OBJECT

private slots:
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void otherArgumentsStartTheWindow_data();
    void otherArgumentsStartTheWindow();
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

// Without a display the window cannot start: the program ends in failure and prints nothing.
void TestProgramInformation::otherArgumentsStartTheWindow()
{
    QFETCH(QStringList, arguments);
    const ProcessRun run = RunWithoutDisplay(arguments);
    QVERIFY(!run.exitedNormally || run.exitCode != 0);
    QCOMPARE(run.out, QByteArray());
}

QTEST_GUILESS_MAIN(TestProgramInformation)
#include "test_program_information.moc"
