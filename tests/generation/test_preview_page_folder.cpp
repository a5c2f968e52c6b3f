/*
 * Checks where the preview page test.htm belongs and which folders it may live in, using real
 * directories, links, modes, owners and access lists under temporary folders. The first tests hand
 * environment values and program folders to InstallLocations and compare the path it answers; the
 * next create that folder through MakePreviewPageFolder. The larger table then puts opening,
 * reading and writing to the same folder and expects one verdict from all three, and the last test
 * runs a writer process under accounts made up for it. Cases that need root, a private group,
 * access lists or a mount namespace skip themselves where the machine has none.
 */
#include "core/Configuration.h"
#include "core/InstallLocations.h"
#include "core/PrivateFolder.h"
#include "generation/PreviewPage.h"
#include "generation/PreviewPageErrorReason.h"
#include "generation/PreviewPageFolder.h"
#include "platform/utf16_view/Utf16View.h"
#include "tests/support/AccessList.h"
#include "tests/support/ProcessRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The mask keeps the setuid, setgid and sticky bits beside the nine permission bits, so a sticky
// open folder gives 01777. A failed stat gives -1, which equals no mode. Links are followed, so a
// link reports its target's mode.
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
    // The returned path lies inside tree, which deletes its contents when destroyed, so the caller
    // keeps tree alive as long as the path is in use.
    const QString bin = tree.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    if (installed)
        QDir().mkpath(QDir::cleanPath(bin + QLatin1Char('/') + QString::fromUtf8(InstalledDataFolder)));
    return bin;
}

// Sets or clears an environment variable for one test and puts it back afterwards.
class ScopedVariable {
public:
    // Only the pointer to the name is kept, so the name must outlive the object, as a literal
    // does. The old state is read in the initialisers, before the body changes it. A null value
    // clears the variable, while "" sets it to empty.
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
    // Being a destructor, this also runs when a failed QCOMPARE returns early from the test.
    // m_wasSet decides the branch because qgetenv gives an empty array both for an unset variable
    // and for an empty one.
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

// Creates the file or truncates an existing one. A short write counts as failure.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The marker text keeps a file that cannot be opened apart from an empty one, so a comparison
// fails with a telling value.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Whether the user's primary group is a private one, as Debian's adduser makes it.
bool HasPrivateGroup()
{
    // gr_mem ends with a null pointer, so a null first entry means the group lists no members.
    // Accounts that merely have this group as their primary one do not show up there.
    const passwd* account = ::getpwuid(::geteuid());
    const group* primary = account ? ::getgrgid(account->pw_gid) : nullptr;
    return primary && QByteArray(primary->gr_name) == account->pw_name && !primary->gr_mem[0];
}

} // namespace

// Lets addColumn and QFETCH carry the enum in a QVariant. The macro specialises a Qt template, so
// it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(FileError::Kind)

class TestPreviewPageFolder : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: a slot ending in _data fills the table first, then its
    // partner runs once for each row.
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
    void pageFolderMustBeTheUsersAlone_data();
    void pageFolderMustBeTheUsersAlone();
    void privateGroupIsNoOtherAccountsPrimaryGroup_data();
    void privateGroupIsNoOtherAccountsPrimaryGroup();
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
    // constData() of an empty array points at an empty string and is not null, so with xdgSet true
    // this row passes "" where the row above passes a null pointer. Both must fall back to the
    // home folder.
    QTest::newRow("empty") << QByteArray() << true << "/home/u"
                           << "/home/u/.cache/corvella";
    // A relative value would depend on the working directory, so the answer comes from the home
    // folder.
    QTest::newRow("relative is ignored") << QByteArray("cache") << true << "/home/u"
                                         << "/home/u/.cache/corvella";
    // The byte 0xff never occurs in UTF-8. The value is dropped whole rather than used with a
    // replacement character in it.
    QTest::newRow("not UTF-8 is ignored") << QByteArray("/var/\xff") << true << "/home/u"
                                          << "/home/u/.cache/corvella";
    QTest::newRow("UTF-8 names") << QByteArray("/数据/缓存") << true << QStringLiteral("/home/用户")
                                 << QStringLiteral("/数据/缓存/corvella");
    QTest::newRow("Chinese home") << QByteArray() << false << QStringLiteral("/home/用户")
                                  << QStringLiteral("/home/用户/.cache/corvella");
    // An empty home is not an error: the suffix is simply added to nothing, which gives a path at
    // the root.
    QTest::newRow("no home at all") << QByteArray() << false << QString() << "/.cache/corvella";
}

void TestPreviewPageFolder::userCacheFolder()
{
    QFETCH(QByteArray, xdgCacheHome);
    QFETCH(bool, xdgSet);
    QFETCH(QString, home);
    QFETCH(QString, expected);
    // Both inputs are passed as arguments, so this test needs no change to the process
    // environment.
    QCOMPARE(FromUtf16View(
                 InstallLocations::userCacheFolder(xdgSet ? xdgCacheHome.constData() : nullptr, home.toStdU16String())),
             expected);
}

void TestPreviewPageFolder::installedOnlyWithTheDataFolderBesideIt_data()
{
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<bool>("asFile");
    QTest::addColumn<bool>("installed");

    QTest::newRow("installed tree") << QString::fromUtf8(InstalledDataFolder) << false << true;
    // An empty name makes the test create nothing beside bin.
    QTest::newRow("bare program folder") << QString() << false << false;
    // The path exists here but is no directory, and existence alone must not count as installed.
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
    // False, because this test lays out the data folder itself, in the shape the row asks for.
    const QString bin = ProgramFolder(tree, false);
    if (!dataFolder.isEmpty()) {
        const QString path = QDir::cleanPath(bin + QLatin1Char('/') + dataFolder);
        if (asFile) {
            // Only the parent is made, so that the last component is free to become a plain file.
            // Opening it for writing is enough to create it.
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(path));
        }
    }
    QCOMPARE(InstallLocations(bin.toStdU16String()).isInstalled(), installed);
}

void TestPreviewPageFolder::buildTreeKeepsThePageBesideTheProgram_data()
{
    QTest::addColumn<QString>("folderEnd");
    QTest::newRow("folder as reported") << QString();
    // The folder must come back exactly as given, with its final separator neither stripped nor
    // doubled.
    QTest::newRow("separator at the end kept") << QStringLiteral("/");
}

void TestPreviewPageFolder::buildTreeKeepsThePageBesideTheProgram()
{
    QFETCH(QString, folderEnd);
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    // Set to show that it has no effect here: without the data folder the answer is the program
    // folder, not /var/cache/u/corvella.
    const ScopedVariable cache("XDG_CACHE_HOME", "/var/cache/u");
    const QString folder = ProgramFolder(tree, false) + folderEnd;
    QCOMPARE(FromUtf16View(InstallLocations(folder.toStdU16String()).previewPageFolder()), folder);
}

void TestPreviewPageFolder::installedProgramUsesTheCacheFolder_data()
{
    QTest::addColumn<QByteArray>("xdgCacheHome");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("expected");

    QTest::newRow("XDG_CACHE_HOME") << QByteArray("/var/cache/u") << QByteArray("/home/u") << "/var/cache/u/corvella";
    // In this table an empty array means that the variable is unset; the test turns it into a null
    // pointer for ScopedVariable.
    QTest::newRow("HOME") << QByteArray() << QByteArray("/home/u") << "/home/u/.cache/corvella";
    // The expected path depends on the machine, so it is taken from the account database when the
    // table is built. Without an account entry it becomes /.cache/corvella, as in the row with no
    // home at all.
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
    QCOMPARE(FromUtf16View(InstallLocations(ProgramFolder(tree, true).toStdU16String()).previewPageFolder()), expected);
}

void TestPreviewPageFolder::missingFoldersAreMadePrivate()
{
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    // Neither this folder nor the one inside it exists yet, so one call has to make two levels,
    // and both modes are checked below.
    const QString cache = parent.filePath(QStringLiteral("缓存"));
    const QString folder = cache + QStringLiteral("/corvella");
    // A permissive umask must not widen the folders.
    const mode_t before = ::umask(0);
    // The umask belongs to the whole process. The result is stored and checked only after the
    // umask is back, because a failing check returns from the test at once and would leave it at
    // 0.
    const auto made = MakePreviewPageFolder(folder.toStdU16String());
    ::umask(before);
    QVERIFY2(made, made ? "" : PreviewPageErrorReason(made.error()).c_str());
    QCOMPARE(Mode(cache), 0700);
    QCOMPARE(Mode(folder), 0700);
    // A second call finds the folder already there and must still succeed.
    QVERIFY(MakePreviewPageFolder(folder.toStdU16String()));
}

void TestPreviewPageFolder::existingFolderKeepsItsMode()
{
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    const QString folder = parent.filePath(QStringLiteral("corvella"));
    QVERIFY(QDir().mkdir(folder));
    // This is mode 0705: others may enter and read but not write. It differs from the 0700 that
    // new folders get, so the comparison below would notice a folder that had been reset.
    QVERIFY(QFile::setPermissions(folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QVERIFY(MakePreviewPageFolder(folder.toStdU16String()));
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
    // The path runs through a plain file, as in cache/corvella where cache is a file, which the
    // system answers with ENOTDIR.
    const QString folder = blocker.fileName() + QStringLiteral("/corvella");
    const auto made = MakePreviewPageFolder(folder.toStdU16String());
    QVERIFY(!made);
    // The error names the page that was to be written, not the folder that could not be made.
    QCOMPARE(QString::fromStdString(made.error().path), folder + QStringLiteral("/test.htm"));
    QCOMPARE(made.error().error, ENOTDIR);
    QCOMPARE(PreviewPageErrorReason(made.error()), std::string(std::strerror(ENOTDIR)));
}

void TestPreviewPageFolder::pageFolderMustBeTheUsersAlone_data()
{
    QTest::addColumn<QString>("kind");
    // System where the system's reason says why (or nothing is refused).
    QTest::addColumn<FileError::Kind>("fault");
    // The expected errno. It is 0 for refusals that have a kind of their own, and System together
    // with 0 means that the folder is accepted.
    QTest::addColumn<int>("error");

    QTest::newRow("private folder") << "private" << FileError::Kind::System << 0;
    // Links higher up in the path are followed; it is the folder itself that may not be a link, as
    // the two link rows further down show.
    QTest::newRow("reached through a link above it") << "link above" << FileError::Kind::System << 0;
    // Kinds that begin with 0 or 1 are read by the test as an octal mode.
    QTest::newRow("open to all (0777)") << "0777" << FileError::Kind::FolderWritableByOthers << 0;
    QTest::newRow("sticky and open to all (1777)") << "1777" << FileError::Kind::FolderWritableByOthers << 0;
    // The last digit 3 is write plus execute, so others can write although they cannot list the
    // folder.
    QTest::newRow("writable by others alone (0703)") << "0703" << FileError::Kind::FolderWritableByOthers << 0;
    // This row and the next both use mode 0770. Only the group that owns the folder decides
    // between them.
    QTest::newRow("group-writable, the user's private group") << "own group" << FileError::Kind::System << 0;
    QTest::newRow("group-writable, another group") << "other group" << FileError::Kind::FolderWritableByGroup << 0;
    QTest::newRow("another user's folder") << "other owner" << FileError::Kind::FolderOtherOwner << 0;
    QTest::newRow("link to a private folder") << "link" << FileError::Kind::FolderLink << 0;
    // The expected answer is the link and not ENOENT, so the link has to be noticed before its
    // missing target is.
    QTest::newRow("dangling link") << "dangling link" << FileError::Kind::FolderLink << 0;
    // A user or group the access list names, other than the user and the private group.
    const QString otherUser = QString::number(::geteuid() + 1);
    // Access lists hold plain numbers, so no account or group needs to exist behind these ids.
    // With an effective user id of 1000 the first entry below reads u:1001:rwx.
    const QString otherGroup = QString::number(::getegid() + 1);
    QTest::newRow("ACL: another user may write")
        << "acl u:" + otherUser + ":rwx" << FileError::Kind::FolderWritableThroughAcl << 0;
    QTest::newRow("ACL: another group may write")
        << "acl g:" + otherGroup + ":rwx" << FileError::Kind::FolderWritableThroughAcl << 0;
    // The owning group may write here as well, and the row fixes which fault is then reported: the
    // access list.
    QTest::newRow("ACL: another user may write, the owning group too")
        << "acl u:" + otherUser + ":rwx,g::rwx" << FileError::Kind::FolderWritableThroughAcl << 0;
    // The mask limits named users and groups: rwx combined with r-x leaves r-x, so neither entry
    // can write.
    QTest::newRow("ACL: the mask takes write away")
        << "acl u:" + otherUser + ":rwx,g:" + otherGroup + ":rwx,m::r-x" << FileError::Kind::System << 0;
    QTest::newRow("ACL: another user may only read") << "acl u:" + otherUser + ":r-x" << FileError::Kind::System << 0;
    QTest::newRow("ACL: the user's private group may write") << "acl own group" << FileError::Kind::System << 0;
    // What the folder's new files start with.
    QTest::newRow("default ACL: another user may write")
        << "acl d:u:" + otherUser + ":rwx,d:m::rwx" << FileError::Kind::FolderWritableThroughAcl << 0;
    QTest::newRow("default ACL: another group may write")
        << "acl d:g:" + otherGroup + ":rwx,d:m::rwx" << FileError::Kind::FolderWritableThroughAcl << 0;
    // The mask does not apply to the entry for others, so rwx counts in full here.
    QTest::newRow("default ACL: everyone may write")
        << "acl d:o::rwx" << FileError::Kind::FolderWritableThroughAcl << 0;
    QTest::newRow("default ACL: the mask takes write away")
        << "acl d:u:" + otherUser + ":rwx,d:m::r-x" << FileError::Kind::System << 0;
    QTest::newRow("default ACL: another user may read")
        << "acl d:u:" + otherUser + ":r-x,d:m::rwx" << FileError::Kind::System << 0;
    QTest::newRow("a file in its place") << "file" << FileError::Kind::System << ENOTDIR;
    QTest::newRow("missing") << "missing" << FileError::Kind::System << ENOENT;
}

// A folder that is not the user's alone is neither written nor read: what another user put
// there stays as it was and is never handed out.
void TestPreviewPageFolder::pageFolderMustBeTheUsersAlone()
{
    QFETCH(QString, kind);
    QFETCH(FileError::Kind, fault);
    QFETCH(int, error);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // Not const, because the "link above" row moves it to a path that passes through a link.
    QString folder = root.filePath(QStringLiteral("corvella"));
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkdir(elsewhere));
    QVERIFY(QFile::setPermissions(elsewhere, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // A marker page behind the link. It is compared at the end of each row that gets that far, to
    // show that no write went through the link.
    QVERIFY(WriteFile(elsewhere + QStringLiteral("/test.htm"), "planted"));
    // May be null on a system without this account; the rows that use it check for that first.
    const passwd* nobody = ::getpwnam("nobody");
    if (kind == QLatin1String("link above")) {
        // The link cache points to elsewhere, so cache/corvella is really elsewhere/corvella, an
        // ordinary folder reached through a link.
        QVERIFY(QDir().mkdir(elsewhere + QStringLiteral("/corvella")));
        QVERIFY(WriteFile(elsewhere + QStringLiteral("/corvella/test.htm"), "an earlier page"));
        QVERIFY(QFile::link(elsewhere, root.filePath(QStringLiteral("cache"))));
        folder = root.filePath(QStringLiteral("cache/corvella"));
    } else if (kind == QLatin1String("link") || kind == QLatin1String("dangling link")) {
        QVERIFY(
            QFile::link(kind == QLatin1String("link") ? elsewhere : root.filePath(QStringLiteral("absent")), folder));
    } else if (kind == QLatin1String("file")) {
        QVERIFY(WriteFile(folder, "a file"));
    } else if (kind != QLatin1String("missing")) {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(WriteFile(folder + QStringLiteral("/test.htm"), "planted"));
        mode_t mode = 0700;
        if (kind.startsWith(u'0') || kind.startsWith(u'1'))
            mode = mode_t(kind.toInt(nullptr, 8));
        if (kind == QLatin1String("own group")) {
            if (!HasPrivateGroup())
                QSKIP("the user's primary group is not a private one");
            // The -1 leaves the owner alone. The group is set explicitly because a new folder can
            // inherit a different one from its parent.
            QVERIFY(::chown(QFile::encodeName(folder).constData(), -1, ::getpwuid(::geteuid())->pw_gid) == 0);
            mode = 0770;
        }
        if (kind == QLatin1String("other group")) {
            if (::geteuid() != 0 || !nobody || ::getgrgid(nobody->pw_gid) == nullptr)
                QSKIP("only root gives a folder to another group, here that of 'nobody'");
            QVERIFY(::chown(QFile::encodeName(folder).constData(), -1, nobody->pw_gid) == 0);
            mode = 0770;
        }
        if (kind == QLatin1String("other owner")) {
            if (::geteuid() != 0 || !nobody)
                QSKIP("only root gives a folder to another user, here 'nobody'");
            // The mode stays 0700 and root could open the folder regardless, so the refusal has to
            // come from comparing the owner.
            QVERIFY(::chown(QFile::encodeName(folder).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
        }
        // chmod ignores the umask, which mkdir does not, so the mode is exact. It comes before the
        // access list because on a folder with such a list chmod changes the mask instead of the
        // owning group's entry.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode) == 0);
        if (kind.startsWith(QLatin1String("acl "))) {
            // Drops the "acl " prefix: "acl u:1001:rwx" becomes "u:1001:rwx". The words "own
            // group" are no entry yet and are replaced below by the real group id.
            QString entries = kind.mid(4);
            if (entries == QLatin1String("own group")) {
                if (!HasPrivateGroup())
                    QSKIP("the user's primary group is not a private one");
                entries = QStringLiteral("g:%1:rwx").arg(::getpwuid(::geteuid())->pw_gid);
            }
            if (!SetAccessList(folder, entries))
                QSKIP("the file system here keeps no access lists");
        }
    }
    // System with 0 is acceptance; System with ENOENT and FolderLink with 0 are both refusals.
    const bool accepted = fault == FileError::Kind::System && error == 0;

    const FileResult<FileDescriptor> opened = OpenPrivateFolder(QFile::encodeName(folder).toStdString());
    QCOMPARE(opened.hasValue(), accepted);
    if (opened)
        QVERIFY(opened->isOpen());
    else
        QCOMPARE(std::pair(opened.error().kind, opened.error().error), std::pair(fault, error));

    const QString page = folder + QStringLiteral("/test.htm");
    // Reading comes before writing on purpose. Each accepted row already has a page in place, and
    // a write first would supply the very page that the read is meant to find.
    QCOMPARE(ReadPreviewPage(page.toStdU16String()).hasValue(), accepted);
    const auto written = WritePreviewPage(folder.toStdU16String(), u"page", "UTF-8");
    QCOMPARE(written.hasValue(), accepted);
    if (!written) {
        QCOMPARE(QString::fromStdString(written.error().path), page);
        QCOMPARE(written.error().kind, fault);
        QCOMPARE(written.error().error, error);
    }
    QCOMPARE(ReadAll(elsewhere + QStringLiteral("/test.htm")), QByteArray("planted"));
    // A refused folder must hold its planted page and nothing more, hidden files included, so a
    // leftover temporary file would fail here. isDir follows links, hence the separate test that
    // leaves them out.
    if (!accepted && QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink())
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList(QStringLiteral("test.htm")));
    if (!accepted)
        return;
    QCOMPARE(QString::fromStdString(ReadPreviewPage(page.toStdU16String()).value()),
             QStringLiteral("<br><p align=\"center\">page</p></br>\r\n"));
    // The user's alone, whatever the umask and the folder's default list: with an access
    // list the group bits are its mask, so no entry of it counts.
    QCOMPARE(Mode(page), 0600);
}

void TestPreviewPageFolder::privateGroupIsNoOtherAccountsPrimaryGroup_data()
{
    QTest::addColumn<bool>("sharedPrimaryGroup");
    // What the writer process prints, which is how it reports its verdict.
    QTest::addColumn<QString>("said");
    QTest::newRow("the group is the user's alone") << false << "written";
    QTest::newRow("another account's primary group too") << true << "同组的其他用户可以写入该文件夹";
}

// An account whose primary group is the user's counts as a member of it, though the group
// lists no one: then a group-writable folder is not the user's alone. The two accounts are
// given to a writer of the page in a mount namespace of its own, over the system's lists.
void TestPreviewPageFolder::privateGroupIsNoOtherAccountsPrimaryGroup()
{
    QFETCH(bool, sharedPrimaryGroup);
    QFETCH(QString, said);
    if (::geteuid() != 0)
        QSKIP("only root runs the writer as accounts of the test's own");
    uid_t user = 64000;
    // Looks for an id free both as user and as group, with the next id free as a user. If 64000 is
    // taken, 64001 and 64002 are tried next.
    while (user < 65000 && (::getpwuid(user) || ::getgrgid(user) || ::getpwuid(user + 1)))
        ++user;
    const uid_t other = user + 1;
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // QTemporaryDir makes its folder for the owner alone. The writer runs as another user and must
    // be able to pass through it.
    QVERIFY(::chmod(QFile::encodeName(root.path()).constData(), 0755) == 0);
    QFile systemAccounts(QStringLiteral("/etc/passwd"));
    QFile systemGroups(QStringLiteral("/etc/group"));
    QVERIFY(systemAccounts.open(QIODevice::ReadOnly) && systemGroups.open(QIODevice::ReadOnly));
    QByteArray accounts = systemAccounts.readAll() + QStringLiteral("pageuser:x:%1:%1::/:/bin/sh\n").arg(user).toUtf8();
    // With user 64000 this adds pageother with id 64001 and primary group 64000.
    if (sharedPrimaryGroup)
        accounts += QStringLiteral("pageother:x:%1:%2::/:/bin/sh\n").arg(other).arg(user).toUtf8();
    // The member list after the last colon is empty in both rows, so the shared group can be seen
    // only in the account list.
    const QByteArray groups = systemGroups.readAll() + QStringLiteral("pageuser:x:%1:\n").arg(user).toUtf8();
    QVERIFY(WriteFile(root.filePath(QStringLiteral("passwd")), accounts));
    QVERIFY(WriteFile(root.filePath(QStringLiteral("group")), groups));
    const QString folder = root.filePath(QStringLiteral("corvella"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(::chown(QFile::encodeName(folder).constData(), user, user) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0770) == 0);

    // Inside the shell $1 and $2 are the two prepared lists, $3 the user id, $4 the writer and $5
    // the folder. Either mount failing ends with 99. The exec makes the writer's exit code the one
    // returned, and --clear-groups drops the groups inherited from root.
    const ProcessRun run = RunProcess(
        QStringLiteral("unshare"),
        {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
         QStringLiteral("mount --bind \"$1\" /etc/passwd && mount --bind \"$2\" /etc/group || exit 99; "
                        "exec setpriv --reuid=$3 --regid=$3 --clear-groups \"$4\" \"$5\""),
         QStringLiteral("sh"), root.filePath(QStringLiteral("passwd")), root.filePath(QStringLiteral("group")),
         QString::number(user), QStringLiteral(PAGE_WRITER_CHILD), folder});
    // Only a failed mount or a complaint from unshare itself skips the test; other failures of the
    // writer are caught by the next check.
    if (run.exitCode == 99 || (run.exitCode != 0 && run.err.contains("unshare")))
        QSKIP("no mount namespace here for accounts of the test's own");
    QVERIFY2(run.succeeded(), run.err.constData());
    // The writer has to exit successfully in both rows, so a refusal shows in its output and in
    // the absence of the page, not in its exit code.
    QCOMPARE(QString::fromUtf8(run.out).trimmed(), said);
    const QString page = folder + QStringLiteral("/test.htm");
    QCOMPARE(QFileInfo::exists(page), !sharedPrimaryGroup);
    if (sharedPrimaryGroup)
        return;
    // The other account, in the user's group, cannot write the page.
    const ProcessRun intruder = RunProcess(QStringLiteral("setpriv"),
                                           {QStringLiteral("--reuid=%1").arg(other),
                                            QStringLiteral("--regid=%1").arg(user), QStringLiteral("--clear-groups"),
                                            QStringLiteral("sh"), QStringLiteral("-c"),
                                            QStringLiteral("echo planted >> \"$0\""), page});
    QVERIFY(intruder.exitedNormally);
    QVERIFY(intruder.exitCode != 0);
    // The whole content is compared, so the attempt to append must have left nothing behind.
    QCOMPARE(ReadAll(page), QByteArray("<br><p align=\"center\">page</p></br>\r\n"));
}

// Provides main() without creating an application object. The moc output is included afterwards
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestPreviewPageFolder)
#include "test_preview_page_folder.moc"
