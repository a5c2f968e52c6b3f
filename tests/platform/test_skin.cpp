/*
 * Checks that attaching a skin file replaces the application's style sheet with the file's text,
 * or leaves it unchanged when the file cannot serve as a skin. The program has two roles: normally
 * it runs the tests, but started with the attach option it attaches one path, prints the outcome
 * and ends. The tests for special and oversized files use the second role, starting this same
 * executable as a child and comparing its printed line. The style sheet belongs to the whole
 * application, so it is set to a known text before each test row.
 */
#include "platform/SkinH.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Run as "test_skin --attach PATH", the program attaches that one skin and reports.
constexpr char AttachOption[] = "--attach";
// The largest size still accepted as a skin: the rows below expect 1048576 bytes to be applied and
// 1048577 to be refused.
constexpr qsizetype OneMiB = 1024 * 1024;
// Ample for the offscreen child; a read that never ends fails within it rather than
// taking the machine's memory.
constexpr rlim_t ChildAddressSpace = rlim_t(2) << 30;

// 32 bytes, all ASCII, so the length in bytes equals the length of the decoded sheet that the
// child prints.
const QByteArray SmallSheet = "QPushButton { color: #123456; }\n";

// A style sheet of the given size: a rule and then spaces, beyond 1 MiB a hole of zeros.
bool WriteSheetOfSize(const QString& path, qsizetype size)
{
    // For a size of 1048576, 1048544 spaces follow the 32-byte rule. For 100,000,000, only 1048577
    // bytes are written and the resize adds the rest, so little disk space is needed where the
    // file system supports holes.
    QByteArray sheet = SmallSheet;
    sheet.append(qMin(size, OneMiB + 1) - sheet.size(), ' ');
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(sheet) == sheet.size() && file.resize(size);
}

// "applied N" with the sheet's length, or "refused" when the sheet stayed as it was.
int AttachAndReport(int argc, char* argv[])
{
    // Must come before the QApplication, whose constructor picks the platform plugin; the child
    // then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString before = QStringLiteral("QLabel { color: red; }");
    qApp->setStyleSheet(before);
    const bool applied = SkinH_AttachEx(QString::fromLocal8Bit(argv[2]));
    if (applied)
        std::printf("applied %lld\n", static_cast<long long>(qApp->styleSheet().size()));
    else
        std::printf(qApp->styleSheet() == before ? "refused\n" : "refused, yet the sheet changed\n");
    // A refusal also exits with 0: the parent tells the outcomes apart by the printed line, and a
    // bad exit means a crash.
    return 0;
}

} // namespace

class TestSkin : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each data row too, so a sheet applied by one row cannot reach the
    // next.
    void init();

    void sheetIsApplied_data();
    void sheetIsApplied();
    void unusableFileChangesNothing_data();
    void unusableFileChangesNothing();
    void onlyARegularFileUpToOneMiBIsASkin_data();
    void onlyARegularFileUpToOneMiBIsASkin();
    void shippedSkinParsesAndSetsNoFont();

private:
    QString write(const QByteArray& bytes);

    // Deleted with its contents when the test object goes. All rows of sheetIsApplied() write the
    // same file in it.
    QTemporaryDir m_folder;
};

// Differs from every sheet in the rows, so finding it unchanged shows that nothing was applied,
// and finding it gone shows that something was.
const QString Before = QStringLiteral("QLabel { color: red; }");

void TestSkin::init()
{
    QVERIFY(m_folder.isValid());
    qApp->setStyleSheet(Before);
}

QString TestSkin::write(const QByteArray& bytes)
{
    const QString path = m_folder.filePath(QStringLiteral("skinh.she"));
    QFile file(path);
    // Truncating matters because the path is reused: a shorter sheet would otherwise keep the tail
    // of the longer one before it. Failure is fatal since QVERIFY cannot be used in a function
    // that returns a value.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestSkin::sheetIsApplied_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("sheet");

    QTest::newRow("plain") << QByteArray("QPushButton { color: #123456; }\n")
                           << QStringLiteral("QPushButton { color: #123456; }\n");
    QTest::newRow("UTF-8 text") << QByteArray("QLabel[text=\"\xe6\x8f\x90\xe7\xa4\xba\"] { color: blue; }")
                                << QStringLiteral("QLabel[text=\"提示\"] { color: blue; }");
    QTest::newRow("byte-order mark dropped")
        << QByteArray("\xef\xbb\xbfQWidget { color: navy; }") << QStringLiteral("QWidget { color: navy; }");
    QTest::newRow("line ends kept") << QByteArray("QWidget {\r\n color: navy;\r\n}")
                                    << QStringLiteral("QWidget {\r\n color: navy;\r\n}");
    // An empty file is a valid skin, unlike a missing one: attaching succeeds and the sheet set by
    // init() is removed.
    QTest::newRow("empty file clears the sheet") << QByteArray() << QString();
}

void TestSkin::sheetIsApplied()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, sheet);

    QVERIFY(SkinH_AttachEx(write(bytes)));
    QCOMPARE(qApp->styleSheet(), sheet);
}

void TestSkin::unusableFileChangesNothing_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("missing file") << m_folder.filePath(QStringLiteral("missing/skinh.she"));
    QTest::newRow("a folder") << m_folder.path();
    QTest::newRow("empty path") << QString();
}

void TestSkin::unusableFileChangesNothing()
{
    QFETCH(QString, path);

    QVERIFY(!SkinH_AttachEx(path));
    QCOMPARE(qApp->styleSheet(), Before);
}

void TestSkin::onlyARegularFileUpToOneMiBIsASkin_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<QString>("report");

    // The size is unused for this row and the next two; only the "file" kind reads it.
    QTest::newRow("FIFO") << "fifo" << qsizetype(0) << "refused";
    QTest::newRow("link to /dev/zero") << "zero" << qsizetype(0) << "refused";
    QTest::newRow("folder") << "folder" << qsizetype(0) << "refused";
    QTest::newRow("one byte over 1 MiB") << "file" << OneMiB + 1 << "refused";
    QTest::newRow("100 MB") << "file" << qsizetype(100'000'000) << "refused";
    QTest::newRow("exactly 1 MiB") << "file" << OneMiB << "applied " + QString::number(OneMiB);
    QTest::newRow("ordinary file") << "file" << SmallSheet.size() << "applied " + QString::number(SmallSheet.size());
}

// Each in a child process, so that a skin read which blocks or never ends fails the test
// instead of holding up the run.
void TestSkin::onlyARegularFileUpToOneMiBIsASkin()
{
    QFETCH(QString, kind);
    QFETCH(qsizetype, size);
    QFETCH(QString, report);
    // A new folder for each row, because mkfifo and symlink fail if the name already exists.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("skinh.she"));
    const QByteArray encodedPath = QFile::encodeName(path);
    // Nobody opens the other end, so a plain blocking open for reading would wait for ever.
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(encodedPath.constData(), 0600), 0);
    if (kind == QLatin1String("zero"))
        QCOMPARE(::symlink("/dev/zero", encodedPath.constData()), 0);
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    if (kind == QLatin1String("file"))
        QVERIFY(WriteSheetOfSize(path, size));

    QProcess child;
    // Runs in the child between fork and exec, so only async-signal-safe calls belong here. The
    // limit survives the exec and leaves the test process itself unrestricted.
    child.setChildProcessModifier([] {
        const rlimit limit{ChildAddressSpace, ChildAddressSpace};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    // Two arguments after the program name give argc 3, which is what main() needs to take the
    // attach branch.
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(AttachOption), path});
    const bool finished = child.waitForFinished(10000);
    // The child is ended and reaped before the checks, as a failing QVERIFY2 returns at once and
    // would leave it running.
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    QVERIFY2(finished, "the skin was waited on");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromLatin1(child.readAllStandardOutput()).trimmed(), report);
}

void TestSkin::shippedSkinParsesAndSetsNoFont()
{
    const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/skinh.she");
    QVERIFY2(QFile::exists(shipped), qPrintable(shipped));
    QVERIFY(SkinH_AttachEx(shipped));
    QFile file(shipped);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(qApp->styleSheet(), QString::fromUtf8(file.readAll()));
    // The layout's sizes assume the system font everywhere.
    static const QRegularExpression fontProperty(QStringLiteral("\\bfont(-[a-z]+)?\\s*:"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // Catches "font:" as well as "font-size :" in any case.
    QVERIFY(!qApp->styleSheet().contains(fontProperty));
    // Qt warns about a sheet it cannot parse when it first styles a widget with it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QWidget window;
    // Polishing applies the sheet without showing the window. The widgets are created only after
    // failOnWarning() is set, so a parse warning fails the test.
    for (QWidget* control :
         {static_cast<QWidget*>(new QPushButton(&window)), static_cast<QWidget*>(new QLineEdit(&window))})
        control->ensurePolished();
    window.ensurePolished();
}

// Written out instead of using QTEST_MAIN because the attach branch has to be taken before any
// QApplication exists here; AttachAndReport() makes its own.
int main(int argc, char* argv[])
{
    if (argc == 3 && std::strcmp(argv[1], AttachOption) == 0)
        return AttachAndReport(argc, argv);
    QApplication application(argc, argv);
    TestSkin test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_skin.moc"
