/*
 * Checks on a real file system how the preview page is framed, encoded, written as test.htm and
 * read back. The basic pattern is a fresh temporary folder, a call of Write, and a comparison of
 * the file's bytes with Page, the expected frame around the code. Tests of replacement and failure
 * also compare Contents of a folder before and after, so a changed or leftover entry shows. Some
 * tests change the locale, the umask or the file size limit, which belong to the whole process, so
 * the tests cannot run side by side in one process.
 */
#include "generation/PreviewPage.h"
#include "generation/PreviewPageErrorReason.h"
#include "platform/utf16_view/Utf16View.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Needed for texts with unpaired surrogates. The length comes from the list, so a zero unit does
// not end the text.
QString FromUnits(std::initializer_list<char16_t> units)
{
    return QString::fromUtf16(units.begin(), qsizetype(units.size()));
}

// A file that cannot be opened gives a marker that equals no expected page, so it is not mistaken
// for an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// The frame adds 33 bytes: 22 before the code, 9 for the two closing tags and 2 for the CR LF.
QByteArray Page(const QByteArray& code)
{
    return "<br><p align=\"center\">" + code + "</p></br>\r\n";
}

// Why the page was not written, or nothing once it was.
std::optional<FileError> Write(const QString& folder, const QString& code, const char* charset)
{
    // Because success is the empty optional, the tests write QVERIFY(!Write(...)) where the page
    // must be written.
    const FileResult<void> written = WritePreviewPage(folder.toStdU16String(), code.toStdU16String(), charset);
    if (written)
        return std::nullopt;
    return written.error();
}

// Whether work returns within the time, run in a child process that is ended otherwise.
template <typename Work>
bool ReturnsWithin(int milliseconds, Work work)
{
    // A read that blocks for good cannot be given up inside this process, but a child can be
    // killed.
    const pid_t child = ::fork();
    if (child == 0) {
        // _exit ends the child without exit handlers or flushing of buffers copied from the
        // parent, which would otherwise print output twice.
        work();
        ::_exit(0);
    }
    if (child < 0)
        return false;
    QElapsedTimer timer;
    timer.start();
    int status = 0;
    // With WNOHANG, waitpid gives 0 as long as the child runs, so the loop looks every 10 ms until
    // the child ends or the time is up.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (timer.hasExpired(milliseconds)) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            // By now the killed child has been waited for as well, so it does not stay behind as a
            // zombie.
            return false;
        }
        QTest::qSleep(10);
    }
    // A child that crashed was ended by a signal and counts as a failure, although it did not
    // hang.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The target is stored as given: it need not exist, and a relative one is resolved from the folder
// that holds the link.
bool MakeLink(const QString& target, const QString& link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

// Every entry under folder with what it holds: a file's bytes, a link's target.
QStringList Contents(const QString& folder)
{
    QStringList entries;
    // Hidden brings in names that begin with a dot, as temporary files often do. System brings in
    // dangling links, FIFOs and devices, which Qt leaves out otherwise.
    const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    // Sorted by name, so two lists of the same folder can be compared directly.
    for (const QFileInfo& entry : QDir(folder).entryInfoList(all, QDir::Name)) {
        // Links are tested first because isDir follows them: a link to a folder would otherwise be
        // listed as that folder and walked into.
        if (entry.isSymLink())
            entries << entry.fileName() + " -> " + entry.symLinkTarget();
        else if (entry.isDir())
            entries << entry.fileName() + "/ {" + Contents(entry.filePath()).join(", ") + "}";
        else
            entries << entry.fileName() + ": " + QString::fromLatin1(ReadAll(entry.filePath()).toHex());
    }
    return entries;
}

// Files written by this process stop growing at the given size while it lives; writing
// past it fails with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    // The limit holds for every file this process writes, so an object of this class should live
    // only around the call under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        // Only the soft limit is lowered. An ordinary user may not raise a hard limit again, so
        // lowering that one could not be undone.
        const rlimit limit{bytes, m_before.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // By default SIGXFSZ ends the process; once it is ignored, the write call itself fails and
        // the code under test gets to see EFBIG.
        m_signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        // Handled after the limit is back, so there is no moment with the low limit and the deadly
        // default signal together.
        std::signal(SIGXFSZ, m_signalBefore);
    }
    // A copy would put the old limit and handler back a second time, perhaps while another object
    // still needs its own.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    // Both the soft and the hard limit as found, put back unchanged by the destructor.
    rlimit m_before{};
    void (*m_signalBefore)(int) = SIG_DFL;
};

} // namespace

// Needed for the refusal column of readBackOnlyFromTheUsersOwnFile, whose values are kept in a
// QVariant.
Q_DECLARE_METATYPE(FileError::Kind)

class TestPreviewPage : public QObject {
    Q_OBJECT

private slots:
    void asciiCodeGivesNPlus33Bytes_data();
    void asciiCodeGivesNPlus33Bytes();
    void pageText();
    void isUbbCode_data();
    void isUbbCode();
    void path_data();
    void path();
    void longerOldFileIsReplacedCompletely();
    void encodesInTheGivenCharset_data();
    void encodesInTheGivenCharset();
    void longTextWithMissingCharacters_data();
    void longTextWithMissingCharacters();
    void unknownCharset();
    void defaultCharsetIsTheLocales();
    void folderNameIsUtf8();
    void fileThatCannotBeCreated();
    void missingFolderIsNamedInUtf8();
    void linkNamedTestHtmIsReplacedNotFollowed_data();
    void linkNamedTestHtmIsReplacedNotFollowed();
    void failureLeavesTheFolderAsItWas_data();
    void failureLeavesTheFolderAsItWas();
    void readerOfTheOldPageKeepsItWhole();
    void pageIsTheUsersAloneWhateverTheUmask_data();
    void pageIsTheUsersAloneWhateverTheUmask();
    void readBackOnlyFromTheUsersOwnFile_data();
    void readBackOnlyFromTheUsersOwnFile();
    void pageLargerThanTheLargestIsNotWritten();
};

void TestPreviewPage::asciiCodeGivesNPlus33Bytes_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<int>("lines");

    // Even the empty code gives one line, because the frame ends with its own CR LF.
    QTest::newRow("empty") << QByteArray() << 1;
    QTest::newRow("one character") << QByteArray("x") << 1;
    QTest::newRow("markup unchanged") << QByteArray("<a href=\"h?a=1&b=2\"><img src=\"x\" alt=\"&amp;\" /></a>") << 1;
    // Two line feeds in the code and one from the frame make three; the code's lone LF is not
    // turned into CR LF.
    QTest::newRow("own line breaks") << QByteArray("[url=a]\r\n[img]b[/img][/url]\nlast") << 3;
    QTest::newRow("surrounding spaces kept") << QByteArray("  x  ") << 1;
}

void TestPreviewPage::asciiCodeGivesNPlus33Bytes()
{
    QFETCH(QByteArray, code);
    QFETCH(int, lines);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(!Write(folder.path(), QString::fromLatin1(code), "GBK"));
    const QByteArray written = ReadAll(folder.filePath("test.htm"));
    // The size is checked apart from the text, so an added or converted line break shows as a
    // plain number.
    QCOMPARE(written.size(), code.size() + 33);
    QVERIFY(written.endsWith("\r\n"));
    QCOMPARE(written, Page(code));
    QCOMPARE(written.count('\n'), lines);
}

void TestPreviewPage::pageText()
{
    // Nothing is escaped: the code is meant to work as markup in the page.
    QCOMPARE(FromUtf16View(PreviewPageText(u"a\"<&>b")), "<br><p align=\"center\">a\"<&>b</p></br>\r\n");
}

void TestPreviewPage::isUbbCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("ubb");

    QTest::newRow("empty") << QString() << false;
    QTest::newRow("UBB snippet") << "[url=a]\r\n[img]b[/img][/url]" << true;
    QTest::newRow("at the very start") << "[/img]" << true;
    // The closing tag counts wherever it stands, so an HTML snippet whose hover text holds
    // "[/img]" is taken for UBB too.
    QTest::newRow("inside an HTML hover text") << "<a><img alt=\"[/img]\" title=\"[/img]\" /></a>" << true;
    // The comparison is exact in case, so "[/IMG]" does not count.
    QTest::newRow("capital letters") << "[url=a][img]b[/IMG][/url]" << false;
    QTest::newRow("mixed case") << "[/Img]" << false;
    QTest::newRow("opening tag only") << "[img]" << false;
    QTest::newRow("almost") << "[/img" << false;
    QTest::newRow("HTML snippet") << "<a href=\"x\"><img src=\"y\" /></a>" << false;
}

void TestPreviewPage::isUbbCode()
{
    QFETCH(QString, code);
    QFETCH(bool, ubb);
    QCOMPARE(IsUbbCode(code.toStdU16String()), ubb);
}

void TestPreviewPage::path_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain folder") << "/opt/corvella"
                                  << "/opt/corvella/test.htm";
    // "/test.htm" is appended to the folder whatever it ends with, so "/" gives "//test.htm",
    // which the system opens like "/test.htm".
    QTest::newRow("root doubles the separator") << "/"
                                                << "//test.htm";
    QTest::newRow("trailing separator kept") << "/opt/corvella/"
                                             << "/opt/corvella//test.htm";
    QTest::newRow("no normalisation") << "/opt/./a/../b"
                                      << "/opt/./a/../b/test.htm";
    QTest::newRow("chinese folder") << QStringLiteral("/home/用户") << QStringLiteral("/home/用户/test.htm");
}

void TestPreviewPage::path()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(FromUtf16View(PreviewPagePath(folder.toStdU16String())), expected);
}

void TestPreviewPage::longerOldFileIsReplacedCompletely()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile old(folder.filePath("test.htm"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Far longer than the new page, so writing over the old bytes without cutting the file would
    // leave a tail of Z behind.
    old.write(QByteArray(5000, 'Z'));
    old.close();

    QVERIFY(!Write(folder.path(), "new", "GBK"));
    QCOMPARE(ReadAll(folder.filePath("test.htm")), Page("new"));
}

void TestPreviewPage::encodesInTheGivenCharset_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("GBK zhong") << QStringLiteral("中") << QByteArray("GBK") << QByteArray("\xD6\xD0");
    // The literal is split before "b" because a hex escape takes in each hex digit that follows:
    // "\xC4b" would be one escape.
    QTest::newRow("GBK mixed") << QStringLiteral("a中文b") << QByteArray("GBK")
                               << QByteArray("a\xD6\xD0\xCE\xC4"
                                             "b");
    // A character the charset lacks becomes a decimal reference: U+1F600 is 128512. In the same
    // way "中", U+4E2D, becomes "&#20013;" in ASCII.
    QTest::newRow("GBK has no emoji") << QStringLiteral("中😀") << QByteArray("GBK") << QByteArray("\xD6\xD0&#128512;");
    QTest::newRow("ASCII lacks zhong") << QStringLiteral("a中b") << QByteArray("ASCII") << QByteArray("a&#20013;b");
    QTest::newRow("ASCII lacks euro") << QStringLiteral("€") << QByteArray("ASCII") << QByteArray("&#8364;");
    QTest::newRow("UTF-8 keeps a pair as one character")
        << QStringLiteral("😀") << QByteArray("UTF-8") << QByteArray("\xF0\x9F\x98\x80");
    // An unpaired surrogate is written as a reference to its own value, 0xD83D = 55357, even in
    // UTF-8, which could hold any real character.
    QTest::newRow("lone high surrogate") << FromUnits({u'a', 0xD83D, u'b'}) << QByteArray("UTF-8")
                                         << QByteArray("a&#55357;b");
    QTest::newRow("lone high surrogate at the end")
        << FromUnits({u'a', 0xD83D}) << QByteArray("GBK") << QByteArray("a&#55357;");
    QTest::newRow("lone low surrogate") << FromUnits({0xDE00, u'x'}) << QByteArray("GBK") << QByteArray("&#56832;x");
    // A low surrogate before a high one is not a pair, so each gets its own reference.
    QTest::newRow("reversed pair") << FromUnits({0xDE00, 0xD83D}) << QByteArray("ASCII")
                                   << QByteArray("&#56832;&#55357;");
    // The length 3 is given because the literal would otherwise end at its zero byte.
    QTest::newRow("U+0000 kept") << FromUnits({u'a', 0, u'b'}) << QByteArray("GBK") << QByteArray("a\0b", 3);
}

void TestPreviewPage::encodesInTheGivenCharset()
{
    QFETCH(QString, code);
    QFETCH(QByteArray, charset);
    QFETCH(QByteArray, expected);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(!Write(folder.path(), code, charset.constData()));
    QCOMPARE(ReadAll(folder.filePath("test.htm")), Page(expected));
}

void TestPreviewPage::longTextWithMissingCharacters_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("expected");

    // Longer than one conversion buffer, with characters missing across its end.
    QTest::newRow("short runs") << QStringLiteral("中文中文中文中文中文😀").repeated(600)
                                << QByteArray("\xD6\xD0\xCE\xC4").repeated(5).append("&#128512;").repeated(600);
    // Each run of 3000 characters gives 6000 bytes of GBK, followed by a reference of 9 bytes, so
    // the whole comes to 3 x 6009 = 18027 bytes.
    QTest::newRow("runs longer than the buffer")
        << (QStringLiteral("中").repeated(3000) + QStringLiteral("😀")).repeated(3)
        << (QByteArray("\xD6\xD0").repeated(3000) + "&#128512;").repeated(3);
}

void TestPreviewPage::longTextWithMissingCharacters()
{
    QFETCH(QString, code);
    QFETCH(QByteArray, expected);
    // Calls the encoder directly, without a file or the frame, so a mismatch lies in the
    // conversion.
    const auto encoded = EncodeForCharset(code.toStdU16String(), "GBK");
    QVERIFY(encoded.has_value());
    QCOMPARE(QByteArray::fromStdString(*encoded), expected);
}

void TestPreviewPage::unknownCharset()
{
    QVERIFY(!EncodeForCharset(u"x", "NO-SUCH-CHARSET-7").has_value());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const auto error = Write(folder.path(), "x", "NO-SUCH-CHARSET-7");
    QVERIFY(error.has_value());
    // The error names the page's path although the charset is at fault; the charset's name is
    // found in the reason instead.
    QCOMPARE(QString::fromStdString(error->path), folder.filePath("test.htm"));
    QCOMPARE(error->kind, FileError::Kind::UnknownCharset);
    const std::string reason = PreviewPageErrorReason(*error);
    QVERIFY2(reason.find("NO-SUCH-CHARSET-7") != std::string::npos, reason.c_str());
    // A charset that cannot be used must leave no page behind, not even an empty one.
    QVERIFY(!QFile::exists(folder.filePath("test.htm")));
}

void TestPreviewPage::defaultCharsetIsTheLocales()
{
    // Copied into a string, because the text setlocale points to may change with the next call.
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    QVERIFY(std::setlocale(LC_CTYPE, "C.UTF-8"));
    QCOMPARE(LocaleCharset(), std::string("UTF-8"));
    // No charset is passed here, so the one of the current locale is taken, which is the point of
    // this test.
    QVERIFY(WritePreviewPage(folder.path().toStdU16String(), u"中"));
    QCOMPARE(ReadAll(folder.filePath("test.htm")), Page("\xE4\xB8\xAD"));

    QVERIFY(std::setlocale(LC_CTYPE, "C"));
    QVERIFY(WritePreviewPage(folder.path().toStdU16String(), u"中"));
    // The C locale's charset has no Chinese characters, so the same text now comes out as a
    // reference.
    QCOMPARE(ReadAll(folder.filePath("test.htm")), Page("&#20013;"));

    std::setlocale(LC_CTYPE, before.c_str());
}

void TestPreviewPage::folderNameIsUtf8()
{
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    const QString folder = parent.filePath(QStringLiteral("程序目录"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(!Write(folder, "x", "GBK"));
    QCOMPARE(ReadAll(folder + "/test.htm"), Page("x"));
}

void TestPreviewPage::fileThatCannotBeCreated()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A folder already holds the page's name, and a file cannot take the place of a folder.
    QVERIFY(QDir(folder.path()).mkdir("test.htm"));
    const auto error = Write(folder.path(), "x", "GBK");
    QVERIFY(error.has_value());
    QCOMPARE(QString::fromStdString(error->path), folder.filePath("test.htm"));
    QCOMPARE(error->error, EISDIR);
    QCOMPARE(PreviewPageErrorReason(*error), std::string(std::strerror(EISDIR)));
}

void TestPreviewPage::missingFolderIsNamedInUtf8()
{
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    const QString folder = parent.filePath(QStringLiteral("不存在"));
    const auto error = Write(folder, "x", "GBK");
    QVERIFY(error.has_value());
    // Compared as bytes, so the path in the error has to be UTF-8, with the file name included
    // even though its folder does not exist.
    QCOMPARE(QByteArray::fromStdString(error->path), (folder + "/test.htm").toUtf8());
    QCOMPARE(error->error, ENOENT);
    QCOMPARE(PreviewPageErrorReason(*error), std::string(std::strerror(ENOENT)));
}

void TestPreviewPage::linkNamedTestHtmIsReplacedNotFollowed_data()
{
    QTest::addColumn<QString>("target"); // beside the program folder, or a device
    QTest::addColumn<QString>("made");   // "file", "folder", "nothing" or "device"
    QTest::addColumn<bool>("absolute");  // whether the link names its target by an absolute path

    QTest::newRow("link to a user's file") << "user/notes.txt"
                                           << "file" << false;
    QTest::newRow("absolute link to a user's file") << "user/notes.txt"
                                                    << "file" << true;
    // If the link were followed, user/absent.txt would come into being, and the comparison of the
    // user folder would show it.
    QTest::newRow("dangling link") << "user/absent.txt"
                                   << "nothing" << false;
    QTest::newRow("link to a folder") << "user/folder"
                                      << "folder" << false;
    // Writing to /dev/full fails for lack of space, so a writer that followed the link would
    // report an error here.
    QTest::newRow("link to /dev/full") << "/dev/full"
                                       << "device" << true;
}

void TestPreviewPage::linkNamedTestHtmIsReplacedNotFollowed()
{
    QFETCH(QString, target);
    QFETCH(QString, made);
    QFETCH(bool, absolute);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkpath("program") && QDir(root.path()).mkpath("user"));
    const QString program = root.filePath("program");
    if (made == "device" && !QFile::exists(target))
        QSKIP("this system has no such device");
    const QString resolved = made == "device" ? target : root.filePath(target);
    if (made == "file") {
        QFile notes(resolved);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("the user's own notes");
    }
    if (made == "folder")
        QVERIFY(QDir().mkpath(resolved));
    // "../user/notes.txt" is resolved from the program folder, where the link stands, and so leads
    // to the user folder beside it.
    QVERIFY(MakeLink(absolute ? resolved : "../" + target, program + "/test.htm"));
    // Taken after the target and the link are made and before the write, so any difference later
    // comes from Write.
    const QStringList userBefore = Contents(root.filePath("user"));

    QVERIFY(!Write(program, "page", "GBK"));

    const QFileInfo page(program + "/test.htm");
    // Asked first, because isFile follows links and would be true for a link to a file as well.
    QVERIFY(!page.isSymLink());
    QVERIFY(page.isFile());
    QCOMPARE(ReadAll(page.filePath()), Page("page"));
    QCOMPARE(Contents(root.filePath("user")), userBefore);
    // The page is the only entry, so nothing used on the way to writing it was left in the folder.
    QCOMPARE(Contents(program), QStringList("test.htm: " + QString::fromLatin1(Page("page").toHex())));
}

void TestPreviewPage::failureLeavesTheFolderAsItWas_data()
{
    QTest::addColumn<bool>("folderInItsPlace");
    QTest::addColumn<int>("sizeLimit"); // bytes a file may grow to; 0 for no limit
    QTest::addColumn<int>("reason");

    QTest::newRow("folder named test.htm") << true << 0 << EISDIR;
    // The test lowers the number by one, so 16 allows 15 bytes of a page of 200 + 33 = 233 bytes,
    // and 1 in the next row allows none.
    QTest::newRow("writing cut short") << false << 16 << EFBIG;
    QTest::newRow("nothing written") << false << 1 << EFBIG;
}

void TestPreviewPage::failureLeavesTheFolderAsItWas()
{
    QFETCH(bool, folderInItsPlace);
    QFETCH(int, sizeLimit);
    QFETCH(int, reason);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("test.htm");
    if (folderInItsPlace) {
        // The folder holds something, so emptying or replacing it would show in Contents.
        QVERIFY(QDir().mkpath(path + "/inside"));
    } else {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The file is closed when old goes out of scope at the end of this block, so these bytes
        // are on disk before Contents reads them.
        old.write(Page("the page shown before"));
    }
    const QStringList before = Contents(folder.path());

    std::optional<FileError> error;
    if (sizeLimit > 0) {
        // One less than the column, because 0 there already stands for no limit. The object lives
        // only in this block, so the limit is lifted before the checks read files or log anything.
        const FileSizeLimit limit(rlim_t(sizeLimit) - 1);
        error = Write(folder.path(), QString(200, QLatin1Char('x')), "GBK");
    } else {
        error = Write(folder.path(), "x", "GBK");
    }

    QVERIFY(error.has_value());
    QCOMPARE(QString::fromStdString(error->path), path);
    QCOMPARE(error->kind, FileError::Kind::System);
    QCOMPARE(error->error, reason);
    QCOMPARE(PreviewPageErrorReason(*error), std::string(std::strerror(reason)));
    // The earlier page must still be there byte for byte, with no half-written file beside it.
    QCOMPARE(Contents(folder.path()), before);
}

void TestPreviewPage::readerOfTheOldPageKeepsItWhole()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(!Write(folder.path(), "the first page, longer than the second", "GBK"));
    // Opened before the second write and read after it. The reader keeps the old file only if the
    // new page takes over the name; cutting and refilling the same file would change what it
    // reads.
    QFile reader(folder.filePath("test.htm"));
    QVERIFY(reader.open(QIODevice::ReadOnly));

    QVERIFY(!Write(folder.path(), "second", "GBK"));

    QCOMPARE(reader.readAll(), Page("the first page, longer than the second"));
    QCOMPARE(ReadAll(folder.filePath("test.htm")), Page("second"));
}

void TestPreviewPage::pageIsTheUsersAloneWhateverTheUmask_data()
{
    QTest::addColumn<int>("umask");

    QTest::newRow("022") << 022;
    QTest::newRow("027") << 027;
    QTest::newRow("000") << 0;
    QTest::newRow("077") << 077;
}

void TestPreviewPage::pageIsTheUsersAloneWhateverTheUmask()
{
    QFETCH(int, umask);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The local variable hides the function's name, hence the "::". The old mask is put back
    // before anything is checked, because a failed QVERIFY leaves the function at once.
    const mode_t before = ::umask(mode_t(umask));
    const auto error = Write(folder.path(), "x", "GBK");
    ::umask(before);
    QVERIFY(!error);
    struct stat status { };
    QCOMPARE(::stat(QFile::encodeName(folder.filePath("test.htm")).constData(), &status), 0);
    // 07777 takes in the set-user, set-group and sticky bits besides the permissions, so exactly
    // 0600 must remain, also with a umask of 0 that masks nothing.
    QCOMPARE(int(status.st_mode & 07777), 0600);
}

void TestPreviewPage::readBackOnlyFromTheUsersOwnFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("read");
    // System where the system's reason says why (or nothing is refused).
    QTest::addColumn<FileError::Kind>("refusal");
    // On rows that can be read the refusal is not looked at; System only fills the column.
    QTest::newRow("the page as written") << "written" << true << FileError::Kind::System;
    QTest::newRow("folder ending with a separator") << "doubled separator" << true << FileError::Kind::System;
    QTest::newRow("as large as the largest page") << "largest" << true << FileError::Kind::System;
    QTest::newRow("link named test.htm") << "link" << false << FileError::Kind::Link;
    QTest::newRow("another user's file") << "other owner" << false << FileError::Kind::OtherOwner;
    QTest::newRow("folder named test.htm") << "folder" << false << FileError::Kind::NotARegularFile;
    QTest::newRow("FIFO named test.htm") << "fifo" << false << FileError::Kind::NotARegularFile;
    QTest::newRow("endless device named test.htm") << "device" << false << FileError::Kind::NotARegularFile;
    QTest::newRow("one byte over the largest page") << "huge" << false << FileError::Kind::TooLarge;
    QTest::newRow("missing") << "missing" << false << FileError::Kind::System;
}

void TestPreviewPage::readBackOnlyFromTheUsersOwnFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, read);
    QFETCH(FileError::Kind, refusal);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString page = folder.filePath("test.htm");
    const QByteArray pageName = QFile::encodeName(page);
    // A readable file of this user, so in the row "link" the refusal comes from the link and not
    // from missing rights to its target.
    const QString notes = folder.filePath("notes.txt");
    QFile file(notes);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("the user's own notes");
    file.close();
    // The row "other owner" starts from a good page, so only the change of owner below can be the
    // reason to refuse it.
    if (kind == "written" || kind == "doubled separator" || kind == "other owner")
        QVERIFY(!Write(folder.path(), "page", "GBK"));
    if (kind == "link")
        QVERIFY(MakeLink(notes, page));
    if (kind == "folder")
        QVERIFY(QDir().mkdir(page));
    if (kind == "fifo")
        QCOMPARE(::mkfifo(pageName.constData(), 0600), 0);
    if (kind == "device") {
        if (::mknod(pageName.constData(), S_IFCHR | 0600, makedev(1, 5)) != 0)
            QSKIP("only root makes a device node (here one like /dev/zero)");
    }
    if (kind == "largest" || kind == "huge") {
        // Sparse: no disk space taken.
        QFile big(page);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // "largest" is exactly LargestPreviewPage bytes and "huge" one more, which fixes the limit
        // as inclusive.
        QVERIFY(big.resize(qint64(LargestPreviewPage) + (kind == "huge" ? 1 : 0)));
    }
    if (kind == "other owner") {
        // getpwnam gives a null pointer when the system has no such user, and the row is then
        // skipped, as it is without root's rights.
        const passwd* nobody = ::getpwnam("nobody");
        if (::geteuid() != 0 || !nobody)
            QSKIP("only root gives a file to another user, here 'nobody'");
        QCOMPARE(::chown(pageName.constData(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    // Built by hand with two slashes, the form PreviewPagePath gives for a folder that ends with a
    // separator.
    const QString path = kind == "doubled separator" ? folder.path() + "//test.htm" : page;
    // A FIFO or a device must never hold the reader: read first where a hang can be seen.
    QVERIFY2(ReturnsWithin(5000, [&] { ReadPreviewPage(path.toStdU16String()); }), "the read did not return");
    // Read a second time because the first read ran in the child, whose result does not reach this
    // process.
    const auto bytes = ReadPreviewPage(path.toStdU16String());
    QCOMPARE(bytes.hasValue(), read);
    if (kind == "largest")
        QCOMPARE(bytes.value().size(), LargestPreviewPage);
    else if (read)
        QCOMPARE(QByteArray::fromStdString(bytes.value()), Page("page"));
    if (read)
        return;
    const FileError& error = bytes.error();
    QCOMPARE(QString::fromStdString(error.path), path);
    QCOMPARE(error.kind, refusal);
    // "missing" is the only refused row with a system reason, hence ENOENT; the other refusals
    // carry 0.
    QCOMPARE(error.error, refusal == FileError::Kind::System ? ENOENT : 0);
    // A refusal of ours is said in our words, never as a system's reason.
    QCOMPARE(PreviewPageErrorReason(error) == std::strerror(ENOENT), refusal == FileError::Kind::System);
}

// The writer keeps to the size the reader takes.
void TestPreviewPage::pageLargerThanTheLargestIsNotWritten()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // sizeof counts the literal's closing zero, so one is taken off, which leaves 33.
    constexpr qsizetype Frame = sizeof("<br><p align=\"center\"></p></br>\r\n") - 1;
    // Code and frame together come to exactly LargestPreviewPage bytes, which is still allowed;
    // one character more is refused below. In UTF-8 each "x" is one byte, so characters and bytes
    // agree.
    QVERIFY(!Write(folder.path(), QString(qsizetype(LargestPreviewPage) - Frame, u'x'), "UTF-8"));
    QCOMPARE(QFileInfo(folder.filePath("test.htm")).size(), qint64(LargestPreviewPage));
    const auto error = Write(folder.path(), QString(qsizetype(LargestPreviewPage) - Frame + 1, u'y'), "UTF-8");
    QVERIFY(error);
    QCOMPARE(error->kind, FileError::Kind::TooLarge);
    QCOMPARE(QString::fromStdString(PreviewPageErrorReason(*error)), QStringLiteral("该文件超过 64 MiB"));
    // The earlier page keeps its size, so a refused page does not cut or remove the one already
    // there.
    QCOMPARE(QFileInfo(folder.filePath("test.htm")).size(), qint64(LargestPreviewPage));
    // No temporary file is left beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList(QStringLiteral("test.htm")));
}

// No application object is made here either, and the moc output below must again follow the class
// it belongs to.
QTEST_APPLESS_MAIN(TestPreviewPage)
#include "test_preview_page.moc"
