#include "application/Application.h"
#include "browser/HtmlDocument.h"
#include "browser/PreviewBrowser.h"
#include "tests/gui_support/EchoPageServer.h"

#include "tests/gui_support/WebTestHelpers.h"
#include "tests/support/AccessList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <chrono>
#include <clocale>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Replaces any earlier content, which the refresh tests use to change a page under a browser. A
// failed write aborts the whole run, since later checks would only fail for a misleading reason.
// The file is closed on return, so the browser can read it at once.
QString WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Opens the FIFO for writing once the time is over, unless the test is done first: a reader
// that waits for a writer is then let go, and the test ends instead of hanging.
class FifoWriterAfter {
public:
    FifoWriterAfter(const QString& fifo, int milliseconds)
        : m_thread([this, path = QFile::encodeName(fifo), milliseconds] {
            std::unique_lock lock(m_mutex);
            if (m_done.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_finished; }))
                return;
            const int writer = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                m_wrote = true;
                ::close(writer);
            }
        })
    {
    }
    ~FifoWriterAfter()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }
    bool wrote()
    {
        const std::lock_guard lock(m_mutex);
        return m_wrote;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_wrote = false;
    std::thread m_thread;
};

// A shown browser that has loaded the given page.
std::unique_ptr<PreviewBrowser> ShownBrowser(const QString& pathOrAddress)
{
    auto browser = std::make_unique<PreviewBrowser>();
    browser->resize(300, 200);
    browser->show();
    if (!QTest::qWaitForWindowExposed(browser.get()))
        qWarning("browser not exposed");
    QSignalSpy loaded(browser.get(), &PreviewBrowser::DownloadComplete);
    browser->Navigate(pathOrAddress);
    if (!WaitUntil([&] { return loaded.count() > 0; }))
        qWarning("page not loaded: %s", qPrintable(pathOrAddress));
    return browser;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. The folder and the server are shared by the tests, so each test uses page
// names of its own.
class TestPreviewBrowser : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void navigateLoadsPathsAndAddresses_data();
    void navigateLoadsPathsAndAddresses();
    void pathFromRootFolderStaysAPath();
    void localPageLoadsItsPictureFromTheWeb();
    void downloadCompleteAlsoWhenTheLoadFails();
    void refreshReloadsTheFileAndRenewsTheDocument();
    void newWindowLoadsInTheBrowserHandedOut_data();
    void newWindowLoadsInTheBrowserHandedOut();
    void newWindowRefusedOpensNothing_data();
    void newWindowRefusedOpensNothing();
    void contextMenuAsTheDocumentDecides_data();
    void contextMenuAsTheDocumentDecides();
    void localPageIsReadInTheLocaleCharsetAlsoAfterRefresh();
    void pageBeyondTheHandOverLimitIsReadInTheLocaleCharset();
    void pageIsReadOnlyThroughAFolderOfTheUsersAlone_data();
    void pageIsReadOnlyThroughAFolderOfTheUsersAlone();

private:
    QTemporaryDir m_folder;
    EchoPageServer m_server;
};

void TestPreviewBrowser::initTestCase()
{
    // A failure in initTestCase() makes Qt Test skip the tests, which could not run without folder
    // or server.
    QVERIFY(m_folder.isValid());
    QVERIFY(m_server.isListening());
}

void TestPreviewBrowser::cleanup()
{
    // Runs after every row, also a failed one. A context menu left open would otherwise be taken
    // by the next row for its own.
    while (QMenu* menu = VisibleMenu())
        menu->close();
}

void TestPreviewBrowser::navigateLoadsPathsAndAddresses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("local file path") << "path";
    QTest::newRow("path with a doubled separator") << "doubled";
    QTest::newRow("file address") << "file address";
    QTest::newRow("web address") << "web address";
}

void TestPreviewBrowser::navigateLoadsPathsAndAddresses()
{
    QFETCH(QString, kind);
    // The space in the name shows whether a path survives being turned into an address and back.
    const QString file = WriteFile(m_folder.filePath(QStringLiteral("a b.htm")), "<title>local page</title>");
    QString target;
    QUrl expectedUrl;
    QString expectedTitle = QStringLiteral("local page");
    if (kind == QLatin1String("path")) {
        target = file;
        // The path begins with a slash, so the address has three in a row and an empty host.
        expectedUrl = QUrl(QStringLiteral("corvella-page://") + file);
    } else if (kind == QLatin1String("doubled")) {
        target = m_folder.path() + QStringLiteral("//a b.htm");
        // The doubled separator is expected to stay in the address, not to be tidied away.
        expectedUrl = QUrl(QStringLiteral("corvella-page://") + target);
    } else if (kind == QLatin1String("file address")) {
        target = QUrl::fromLocalFile(file).toString();
        // A file address must end up under the same page scheme as a plain path, not stay a file
        // address.
        expectedUrl = QUrl(QStringLiteral("corvella-page://") + file);
    } else {
        expectedUrl = m_server.url(QStringLiteral("/msg.ww?v=2&uid=x"));
        target = expectedUrl.toString();
        expectedTitle = EchoPageServer::titleFor(QStringLiteral("/msg.ww?v=2&uid=x"));
    }

    PreviewBrowser browser;
    QSignalSpy loaded(&browser, &PreviewBrowser::DownloadComplete);
    browser.Navigate(target);
    // Exactly one completion for one Navigate(); a second that came before this check would fail
    // it.
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, WebTimeout);
    QCOMPARE(browser.url(), expectedUrl);
    QCOMPARE(RunScript(browser.page(), QStringLiteral("document.title")).toString(), expectedTitle);
    QVERIFY(browser.Document());
}

// A root folder gives "/" + "/test.htm"; read as a network share, "test.htm" would be a host.
void TestPreviewBrowser::pathFromRootFolderStaysAPath()
{
    PreviewBrowser browser;
    QSignalSpy loaded(&browser, &PreviewBrowser::DownloadComplete);
    // No such page exists, so the load fails, but the address the browser ends with still shows
    // how the path was read.
    browser.Navigate(QStringLiteral("//corvella-no-such-page.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, WebTimeout);
    QCOMPARE(browser.url().scheme(), QStringLiteral("corvella-page"));
    QCOMPARE(browser.url().host(), QString());
    // The address may keep both leading slashes; cleanPath() folds them into one before the
    // comparison.
    QCOMPARE(QDir::cleanPath(browser.url().path()), QStringLiteral("/corvella-no-such-page.htm"));
}

// The preview page is a local file and its badge a picture on the service's host.
void TestPreviewBrowser::localPageLoadsItsPictureFromTheWeb()
{
    const QString picture = QStringLiteral("/online.ww?v=2&uid=picture&s=1");
    const QString page = WriteFile(m_folder.filePath(QStringLiteral("picture.htm")),
                                   "<img src=\"" + m_server.url(picture).toEncoded() + "\">");
    PreviewBrowser browser;
    browser.Navigate(page);
    // The server's own record is the proof here: the picture was asked for, whatever the page then
    // made of the answer.
    QTRY_VERIFY_WITH_TIMEOUT(m_server.requestedPaths().contains(picture), WebTimeout);
}

void TestPreviewBrowser::downloadCompleteAlsoWhenTheLoadFails()
{
    PreviewBrowser browser;
    QSignalSpy loaded(&browser, &PreviewBrowser::DownloadComplete);
    browser.Navigate(m_folder.filePath(QStringLiteral("missing.htm")));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, WebTimeout);
    // Form2 uses Document() in its DownloadComplete handler without testing it for null, so a
    // failed load must provide one too.
    QVERIFY(browser.Document());
}

void TestPreviewBrowser::refreshReloadsTheFileAndRenewsTheDocument()
{
    const QString file = WriteFile(m_folder.filePath(QStringLiteral("reload.htm")), "<title>first</title>");
    PreviewBrowser browser;
    QSignalSpy loaded(&browser, &PreviewBrowser::DownloadComplete);
    // There is no document until a first load has completed.
    QVERIFY(!browser.Document());
    browser.Navigate(file);
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, WebTimeout);
    // A QPointer turns null when its object is deleted, which is how the last check of this test
    // sees the old document go.
    const QPointer<HtmlDocument> first = browser.Document();
    QVERIFY(first);

    // Only the title differs, so "second" below proves that the file was read again and not shown
    // from memory.
    WriteFile(file, "<title>second</title>");
    browser.Refresh();
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, WebTimeout);
    QVERIFY(browser.Document());
    QVERIFY(browser.Document() != first);
    QCOMPARE(RunScript(browser.page(), QStringLiteral("document.title")).toString(), QStringLiteral("second"));
    // The old document is let go once the event loop has run.
    QTRY_VERIFY_WITH_TIMEOUT(!first, WebTimeout);
}

void TestPreviewBrowser::newWindowLoadsInTheBrowserHandedOut_data()
{
    QTest::addColumn<QString>("script");
    // The two ways a page opens a window. ADDRESS is filled in by the test; the link row has none,
    // since its address is already in the page.
    QTest::newRow("target=_blank link") << "document.querySelector('a').click()";
    QTest::newRow("window.open") << "window.open('ADDRESS')";
}

void TestPreviewBrowser::newWindowLoadsInTheBrowserHandedOut()
{
    QFETCH(QString, script);
    // The escaped bytes are the UTF-8 of one Chinese character. They must reach the server as they
    // are, neither decoded nor escaped a second time.
    const QUrl chat = m_server.url(QStringLiteral("/msg.ww?v=2&uid=%E4%B8%AD&s=1"));
    const QString page = WriteFile(m_folder.filePath(QStringLiteral("links.htm")),
                                   "<a target=\"_blank\" href=\"" + chat.toEncoded() + "\">badge</a>");
    // Counted before the opener is shown, so the one window more expected at the end is the opener
    // itself. The browser handed out is never shown.
    const int windowsBefore = VisibleTopLevelWindows();
    auto browser = ShownBrowser(page);
    PreviewBrowser other;
    int raised = 0;
    // Hands out another browser through Application(), just as Form2 does with its hidden one.
    browser->setNewWindow2([&] {
        ++raised;
        return other.Application();
    });

    RunScript(browser->page(), script.replace(QLatin1String("ADDRESS"), QString::fromLatin1(chat.toEncoded())));
    QTRY_COMPARE_WITH_TIMEOUT(other.url(), chat, WebTimeout);
    // Polled, because the address can change before the new page has its title.
    QTRY_COMPARE_WITH_TIMEOUT(RunScript(other.page(), QStringLiteral("document.title")).toString(),
                              EchoPageServer::titleFor(QStringLiteral("/msg.ww?v=2&uid=%E4%B8%AD&s=1")), WebTimeout);
    QCOMPARE(raised, 1);
    QVERIFY(m_server.requestedPaths().contains(QStringLiteral("/msg.ww?v=2&uid=%E4%B8%AD&s=1")));
    // The opener must still show its own page: the link loads in the other browser and not in this
    // one.
    QCOMPARE(browser->url().path(), page);
    QCOMPARE(VisibleTopLevelWindows(), windowsBefore + 1);
}

void TestPreviewBrowser::newWindowRefusedOpensNothing_data()
{
    // Both rows must end alike: having no handler refuses a window just as a handler that returns
    // null does.
    QTest::addColumn<bool>("handler");
    QTest::newRow("no handler") << false;
    QTest::newRow("handler returns no browser") << true;
}

void TestPreviewBrowser::newWindowRefusedOpensNothing()
{
    QFETCH(bool, handler);
    const QString page = WriteFile(m_folder.filePath(QStringLiteral("opener.htm")), "<title>opener</title>");
    auto browser = ShownBrowser(page);
    // Never handed to the opener. It is here to show that no load strays into it.
    PreviewBrowser other;
    int raised = 0;
    if (handler)
        browser->setNewWindow2([&]() -> PreviewBrowser* {
            ++raised;
            return nullptr;
        });
    // Counted with the opener already shown, unlike in the test before, so the number must not
    // change at all.
    const int windowsBefore = VisibleTopLevelWindows();

    RunScript(browser->page(),
              QStringLiteral("window.open('%1')").arg(m_server.url(QStringLiteral("/refused")).toString()));
    // Without a handler the count is 0 from the start and this passes at once; the fixed wait
    // below is then what gives a window time to appear.
    QTRY_COMPARE_WITH_TIMEOUT(raised, handler ? 1 : 0, WebTimeout);
    // Time for a window that did open to start loading.
    QTest::qWait(1000);
    QCOMPARE(other.url(), QUrl());
    QCOMPARE(VisibleTopLevelWindows(), windowsBefore);
    // The strongest of the three checks: a window opened out of sight would still have asked the
    // server for its page.
    QVERIFY(!m_server.requestedPaths().contains(QStringLiteral("/refused")));
}

void TestPreviewBrowser::contextMenuAsTheDocumentDecides_data()
{
    QTest::addColumn<int>("handler"); // 0 none, 1 allows, 2 refuses
    QTest::addColumn<bool>("menuKey");
    QTest::addColumn<bool>("menuShown");
    // The last column follows from the first: the menu appears unless a handler refuses, whichever
    // way it is asked for.
    QTest::newRow("right click, no handler") << 0 << false << true;
    QTest::newRow("right click, handler allows") << 1 << false << true;
    QTest::newRow("right click, handler refuses") << 2 << false << false;
    QTest::newRow("menu key, no handler") << 0 << true << true;
    QTest::newRow("menu key, handler refuses") << 2 << true << false;
}

void TestPreviewBrowser::contextMenuAsTheDocumentDecides()
{
    QFETCH(int, handler);
    QFETCH(bool, menuKey);
    QFETCH(bool, menuShown);
    const QString page = WriteFile(m_folder.filePath(QStringLiteral("menu.htm")),
                                   "<body style=\"margin:0\"><p style=\"height:150px\">text</p></body>");
    auto browser = ShownBrowser(page);
    int asked = 0;
    if (handler != 0)
        browser->Document()->setOncontextmenu([&] {
            ++asked;
            return handler == 1;
        });
    // The engine takes its input through the focus proxy, not through the view; shown is
    // enough, the events go straight to it.
    QWidget* input = browser->focusProxy();
    QVERIFY(input);

    if (menuKey)
        QTest::keyClick(input, Qt::Key_Menu);
    else
        QTest::mouseClick(input, Qt::RightButton, {}, QPoint(20, 20));

    if (menuShown) {
        QTRY_VERIFY_WITH_TIMEOUT(VisibleMenu(), WebTimeout);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(asked, 1, WebTimeout);
        QTest::qWait(300);
        QVERIFY(!VisibleMenu());
    }
    QCOMPARE(asked, handler == 0 ? 0 : 1);
}

// Left to itself, the engine takes this UTF-8 hover text for another character set.
void TestPreviewBrowser::localPageIsReadInTheLocaleCharsetAlsoAfterRefresh()
{
    // A null locale only asks for the current one. The answer is copied, since a later setlocale()
    // may overwrite the string it points to.
    const QByteArray locale = setlocale(LC_CTYPE, nullptr);
    QVERIFY(setlocale(LC_CTYPE, "C.UTF-8"));
    // The two escaped bytes are "ü" in UTF-8. Read as Latin-1 they would be two characters, and
    // the title would not match.
    const QString file = WriteFile(m_folder.filePath(QStringLiteral("latin.htm")),
                                   "<br><p align=\"center\"><img title=\"M\xC3\xBCller\"></p></br>\r\n");
    PreviewBrowser browser;
    QSignalSpy loaded(&browser, &PreviewBrowser::DownloadComplete);
    browser.Navigate(file);
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, WebTimeout);
    // Taken now, because the refresh replaces the page, but compared only once the locale is back.
    const QString firstText
        = RunScript(browser.page(), QStringLiteral("document.querySelector('img').title")).toString();

    WriteFile(file, "<br><p align=\"center\"><img title=\"Gr\xC3\xBC\xC3\x9F Gott\"></p></br>\r\n");
    browser.Refresh();
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, WebTimeout);
    // Not before the second load, which must read the file under the same locale, and not after
    // the comparisons, which leave the test when they fail.
    setlocale(LC_CTYPE, locale.constData());
    QCOMPARE(firstText, QStringLiteral("Müller"));
    QCOMPARE(RunScript(browser.page(), QStringLiteral("document.querySelector('img').title")).toString(),
             QStringLiteral("Grüß Gott"));
    // Still the file's own page: its address is the document's.
    QCOMPARE(browser.url().path(), file);
    QCOMPARE(QUrl(RunScript(browser.page(), QStringLiteral("document.URL")).toString()), browser.url());
}

// Beyond what the engine takes as content, a page was left to the engine's guess of its
// character set (a name of many thousand characters).
void TestPreviewBrowser::pageBeyondTheHandOverLimitIsReadInTheLocaleCharset()
{
    const QByteArray locale = setlocale(LC_CTYPE, nullptr);
    QVERIFY(setlocale(LC_CTYPE, "C.UTF-8"));
    // Three MiB, 3,145,728 bytes of plain ASCII. Each byte is one character in UTF-8 and in
    // Latin-1, so the length checked below shows whether the whole text arrived, apart from how it
    // was decoded.
    const QByteArray text(3 * 1024 * 1024, 'a');
    // Left to itself, the engine reads a character set from what comes first.
    const QString file = WriteFile(m_folder.filePath(QStringLiteral("large.htm")),
                                   "<br><p align=\"center\">" + text
                                       + "<img title=\"M\xC3\xBCller \xE5\x92\x8C\"></p></br>\r\n");
    PreviewBrowser browser;
    QSignalSpy loaded(&browser, &PreviewBrowser::DownloadComplete);
    browser.Navigate(file);
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, WebTimeout);
    setlocale(LC_CTYPE, locale.constData());
    // The picture adds no text, so the paragraph holds exactly the filler.
    QCOMPARE(RunScript(browser.page(), QStringLiteral("document.querySelector('p').textContent.length")).toInt(),
             int(text.size()));
    // The second word is a Chinese character of three bytes, which a character set of one byte
    // each cannot produce.
    QCOMPARE(RunScript(browser.page(), QStringLiteral("document.querySelector('img').title")).toString(),
             QStringLiteral("Müller 和"));
}

void TestPreviewBrowser::pageIsReadOnlyThroughAFolderOfTheUsersAlone_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("atRefresh");
    QTest::addColumn<QString>("reason");
    for (const bool atRefresh : {false, true}) {
        const char* when = atRefresh ? "at refresh" : "at first load";
        QTest::addRow("page replaced by a link, %s", when) << "page link" << atRefresh << "该文件是符号链接";
        QTest::addRow("folder open to others, %s", when) << "open folder" << atRefresh << "其他用户可以写入该文件夹";
        QTest::addRow("folder replaced by a link, %s", when) << "folder link" << atRefresh << "该文件夹是符号链接";
        QTest::addRow("another user may write the folder by its ACL, %s", when)
            << "acl folder" << atRefresh << "访问控制列表允许其他用户写入该文件夹";
        QTest::addRow("page replaced by a FIFO, %s", when) << "fifo" << atRefresh << "该文件不是普通文件";
        QTest::addRow("page larger than the largest, %s", when) << "huge" << atRefresh << "该文件超过 64 MiB";
    }
}

// Whatever takes the page's place, the browser shows none of it: not another file named
// through a link, nor a page in a folder that others could have written; what is no page
// (a FIFO, a huge file) neither holds nor swells the window. The message says why.
void TestPreviewBrowser::pageIsReadOnlyThroughAFolderOfTheUsersAlone()
{
    QFETCH(QString, change);
    QFETCH(bool, atRefresh);
    QFETCH(QString, reason);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath(QStringLiteral("pages"));
    QVERIFY(QDir().mkdir(folder));
    const QString page = WriteFile(folder + QStringLiteral("/test.htm"), "<title>own page</title>");
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkdir(elsewhere));
    WriteFile(elsewhere + QStringLiteral("/test.htm"), "<title>other page</title>");
    std::unique_ptr<FifoWriterAfter> unblocker;
    const auto makeChange = [&] {
        if (change == QLatin1String("page link")) {
            QVERIFY(QFile::remove(page));
            QVERIFY(QFile::link(elsewhere + QStringLiteral("/test.htm"), page));
        } else if (change == QLatin1String("open folder")) {
            WriteFile(page, "<title>other page</title>");
            QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
        } else if (change == QLatin1String("acl folder")) {
            WriteFile(page, "<title>other page</title>");
            if (!SetAccessList(folder, QStringLiteral("u:%1:rwx").arg(::geteuid() + 1)))
                QSKIP("the file system here keeps no access lists");
        } else if (change == QLatin1String("fifo")) {
            QVERIFY(QFile::remove(page));
            QCOMPARE(::mkfifo(QFile::encodeName(page).constData(), 0600), 0);
            // Should the open wait for a writer, one comes, so the test ends and says so.
            unblocker = std::make_unique<FifoWriterAfter>(page, 10000);
        } else if (change == QLatin1String("huge")) {
            QFile big(page);
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.write("<title>other page</title>") > 0);
            QVERIFY(big.resize(64 * 1024 * 1024 + 1));
        } else {
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(QFile::link(elsewhere, folder));
        }
    };

    PreviewBrowser browser;
    QSignalSpy loaded(&browser, &PreviewBrowser::DownloadComplete);
    if (!atRefresh)
        makeChange();
    browser.Navigate(page);
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, WebTimeout);
    QCOMPARE(RunScript(browser.page(), QStringLiteral("document.title")).toString() == QLatin1String("own page"),
             atRefresh);
    if (atRefresh) {
        makeChange();
        browser.Refresh();
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, WebTimeout);
    }
    QVERIFY(browser.Document());
    if (unblocker)
        QVERIFY2(!unblocker->wrote(), "the read waited for a writer");
    const QString shown = RunScript(browser.page(), QStringLiteral("document.documentElement.outerHTML")).toString();
    QVERIFY2(!shown.contains(QLatin1String("page</title>")), qPrintable(shown.left(200)));
    QCOMPARE(RunScript(browser.page(), QStringLiteral("document.body.innerText")).toString(),
             QStringLiteral("无法读取预览页面:%1\n%2").arg(page, reason));
}

int main(int argc, char* argv[])
{
    // Made before the test object, whose server member starts with it, and destroyed after it.
    // Written out in place of QTEST_MAIN so that the browsers run under the program's own
    // Application.
    Application application(argc, argv);
    TestPreviewBrowser test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_preview_browser.moc"
