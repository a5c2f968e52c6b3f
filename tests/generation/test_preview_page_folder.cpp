#include "generation/InstallLayout.h"
#include "generation/PreviewPageFolder.h"
#include "platform/Utf16View.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int Mode(const QString& path)
{
    struct stat status { };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

// A program folder bin/ in tree, with the installed data folder beside it when installed.
QString ProgramFolder(const QTemporaryDir& tree, bool installed)
{
    const QString bin = tree.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    if (installed)
        QDir().mkpath(QDir::cleanPath(bin + QLatin1Char('/') + QString::fromUtf8(InstalledDataFolder)));
    return bin;
}

// Sets or clears an environment variable for one test and puts it back afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_before(qgetenv(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_before);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_before;
};

} // namespace

class TestPreviewPageFolder : public QObject {
    Q_OBJECT

private slots:
    void userCacheFolder_data();
    void userCacheFolder();
    void installedOnlyWithTheDataFolderBesideIt_data();
    void installedOnlyWithTheDataFolderBesideIt();
    void buildTreeKeepsThePageBesideTheProgram_data();
    void buildTreeKeepsThePageBesideTheProgram();
    void installedProgramUsesTheCacheFolder_data();
    void installedProgramUsesTheCacheFolder();
    void missingFoldersAreMadePrivate();
    void existingFolderKeepsItsMode();
    void folderThatCannotBeMadeNamesThePage();
};

void TestPreviewPageFolder::userCacheFolder_data()
{
    QTest::addColumn<QByteArray>("xdgCacheHome");
    QTest::addColumn<bool>("xdgSet");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("expected");

    QTest::newRow("XDG_CACHE_HOME") << QByteArray("/var/cache/u") << true << "/home/u"
                                    << "/var/cache/u/corvella";
    QTest::newRow("unset") << QByteArray() << false << "/home/u"
                           << "/home/u/.cache/corvella";
    QTest::newRow("empty") << QByteArray() << true << "/home/u"
                           << "/home/u/.cache/corvella";
    QTest::newRow("relative is ignored") << QByteArray("cache") << true << "/home/u"
                                         << "/home/u/.cache/corvella";
    QTest::newRow("not UTF-8 is ignored") << QByteArray("/var/\xff") << true << "/home/u"
                                          << "/home/u/.cache/corvella";
    QTest::newRow("UTF-8 names") << QByteArray("/数据/缓存") << true << QStringLiteral("/home/用户")
                                 << QStringLiteral("/数据/缓存/corvella");
    QTest::newRow("Chinese home") << QByteArray() << false << QStringLiteral("/home/用户")
                                  << QStringLiteral("/home/用户/.cache/corvella");
    QTest::newRow("no home at all") << QByteArray() << false << QString() << "/.cache/corvella";
}

void TestPreviewPageFolder::userCacheFolder()
{
    QFETCH(QByteArray, xdgCacheHome);
    QFETCH(bool, xdgSet);
    QFETCH(QString, home);
    QFETCH(QString, expected);
    QCOMPARE(FromUtf16View(UserCacheFolder(xdgSet ? xdgCacheHome.constData() : nullptr, home.toStdU16String())),
             expected);
}

void TestPreviewPageFolder::installedOnlyWithTheDataFolderBesideIt_data()
{
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<bool>("asFile");
    QTest::addColumn<bool>("installed");

    QTest::newRow("installed tree") << QString::fromUtf8(InstalledDataFolder) << false << true;
    QTest::newRow("bare program folder") << QString() << false << false;
    QTest::newRow("a file in its place") << QString::fromUtf8(InstalledDataFolder) << true << false;
    QTest::newRow("some other data folder") << QStringLiteral("../share/other") << false << false;
}

void TestPreviewPageFolder::installedOnlyWithTheDataFolderBesideIt()
{
    QFETCH(QString, dataFolder);
    QFETCH(bool, asFile);
    QFETCH(bool, installed);
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QString bin = ProgramFolder(tree, false);
    if (!dataFolder.isEmpty()) {
        const QString path = QDir::cleanPath(bin + QLatin1Char('/') + dataFolder);
        if (asFile) {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(path));
        }
    }
    QCOMPARE(IsInstalledProgramFolder(bin.toStdU16String()), installed);
}

void TestPreviewPageFolder::buildTreeKeepsThePageBesideTheProgram_data()
{
    QTest::addColumn<QString>("folderEnd");
    QTest::newRow("folder as reported") << QString();
    QTest::newRow("separator at the end kept") << QStringLiteral("/");
}

void TestPreviewPageFolder::buildTreeKeepsThePageBesideTheProgram()
{
    QFETCH(QString, folderEnd);
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const ScopedVariable cache("XDG_CACHE_HOME", "/var/cache/u");
    const QString folder = ProgramFolder(tree, false) + folderEnd;
    QCOMPARE(FromUtf16View(PreviewPageFolder(folder.toStdU16String())), folder);
}

void TestPreviewPageFolder::installedProgramUsesTheCacheFolder_data()
{
    QTest::addColumn<QByteArray>("xdgCacheHome");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("expected");

    QTest::newRow("XDG_CACHE_HOME") << QByteArray("/var/cache/u") << QByteArray("/home/u") << "/var/cache/u/corvella";
    QTest::newRow("HOME") << QByteArray() << QByteArray("/home/u") << "/home/u/.cache/corvella";
    const passwd* account = ::getpwuid(::getuid());
    QTest::newRow("the account's home when HOME is unset")
        << QByteArray() << QByteArray()
        << (account ? QFile::decodeName(account->pw_dir) : QString()) + QStringLiteral("/.cache/corvella");
}

void TestPreviewPageFolder::installedProgramUsesTheCacheFolder()
{
    QFETCH(QByteArray, xdgCacheHome);
    QFETCH(QByteArray, home);
    QFETCH(QString, expected);
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const ScopedVariable cache("XDG_CACHE_HOME", xdgCacheHome.isEmpty() ? nullptr : xdgCacheHome.constData());
    const ScopedVariable homeVariable("HOME", home.isEmpty() ? nullptr : home.constData());
    QCOMPARE(FromUtf16View(PreviewPageFolder(ProgramFolder(tree, true).toStdU16String())), expected);
}

void TestPreviewPageFolder::missingFoldersAreMadePrivate()
{
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    const QString cache = parent.filePath(QStringLiteral("缓存"));
    const QString folder = cache + QStringLiteral("/corvella");
    // A permissive umask must not widen the folders.
    const mode_t before = ::umask(0);
    const auto error = MakePreviewPageFolder(folder.toStdU16String());
    ::umask(before);
    QVERIFY2(!error, error ? error->reason.c_str() : "");
    QCOMPARE(Mode(cache), 0700);
    QCOMPARE(Mode(folder), 0700);
    QVERIFY(!MakePreviewPageFolder(folder.toStdU16String()));
}

void TestPreviewPageFolder::existingFolderKeepsItsMode()
{
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    const QString folder = parent.filePath(QStringLiteral("corvella"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(QFile::setPermissions(folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QVERIFY(!MakePreviewPageFolder(folder.toStdU16String()));
    QCOMPARE(Mode(folder), 0705);
}

void TestPreviewPageFolder::folderThatCannotBeMadeNamesThePage()
{
    // Permissions do not stop root, so a file where a folder should be stops the making.
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    QFile blocker(parent.filePath(QStringLiteral("cache")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = blocker.fileName() + QStringLiteral("/corvella");
    const auto error = MakePreviewPageFolder(folder.toStdU16String());
    QVERIFY(error.has_value());
    QCOMPARE(QString::fromStdString(error->path), folder + QStringLiteral("/test.htm"));
    QCOMPARE(error->reason, std::string(std::strerror(ENOTDIR)));
}

QTEST_APPLESS_MAIN(TestPreviewPageFolder)
#include "test_preview_page_folder.moc"
