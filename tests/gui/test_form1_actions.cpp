/*
 * Checks what the buttons of Form1 do beyond the window itself: preview pages written to disk and
 * shown in a browser window, the clipboard, message boxes and addresses handed to the desktop.
 * init shows a new form for each test or data row; tests about the installed layout swap it for
 * one made in their own folder tree, with the cache location set just for its construction.
 * Preview and message box windows are modal, so the code that inspects or closes them is queued on
 * a zero timer before the click and runs in the event loop the window starts. cleanup removes the
 * preview page so that no test sees one left by another.
 */
#include "application/Application.h"
#include "core/Configuration.h"
#include "generation/ContactCode.h"
#include "generation/PreviewPage.h"
#include "main_window/CodeBox.h"
#include "main_window/Form1.h"
#include "platform/AnimatedPicture.h"
#include "platform/StatusBar.h"
#include "tests/gui_support/ControlLookup.h"
#include "tests/gui_support/MessageBoxClick.h"
#include "tests/gui_support/WebTestHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <clocale>
#include <functional>
#include <sys/stat.h>

namespace {

const QString Base = QString::fromUtf16(PresenceBaseUrl.data(), qsizetype(PresenceBaseUrl.size()));

// Records the addresses handed to the desktop.
class DesktopRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by the name given to setUrlHandler, so it has to stay a slot
    // with this name and one QUrl parameter.
    void open(const QUrl& url)
    {
        opened << url;
    }
};

// A tree laid out as installed: the program folder bin/ with the installed data folder beside it.
QString InstalledProgramFolder(const QTemporaryDir& tree)
{
    const QString bin = tree.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    // The data folder is made as well because it is what marks the tree as installed: the tests
    // without it expect the page in the program folder, those with it in the cache folder.
    QDir().mkpath(QDir::cleanPath(bin + QLatin1Char('/') + QString::fromUtf8(InstalledDataFolder)));
    return bin;
}

// The preview window comes from its own module, so it is known by name, not by class.
QWidget* PreviewWindow()
{
    // A message box may be the active modal window instead, so the name is checked and such a box
    // gives null.
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->objectName() == QLatin1String("Form2") ? modal : nullptr;
}

} // namespace

// Each test starts with a form that is already on screen. The slots before the private section are
// run by Qt Test; the helpers after it are called by them.
class TestForm1Actions : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void previewShowsThePageInTheBrowser();
    void previewRefusals_data();
    void previewRefusals();
    void previewAndCopyAcceptBlankCode_data();
    void previewAndCopyAcceptBlankCode();
    void eachPreviewRewritesThePageInANewWindow();
    void unwritablePageFileIsReportedAndTheProgramGoesOn();
    void installedProgramPreviewsFromTheCacheFolder();
    void cacheFolderThatCannotBeMadeIsReported();
    void pageFolderNotTheUsersAloneIsReported_data();
    void pageFolderNotTheUsersAloneIsReported();
    void copyPutsTheWholeCodeOnTheClipboard();
    void copyWithEmptyCodeBox();
    void messageBoxes_data();
    void messageBoxes();
    void samplesSelectTheirStyle();
    void publisherButtonsHandTheAddressToTheDesktop_data();
    void publisherButtonsHandTheAddressToTheDesktop();
    void desktopThatCannotOpenIsReported();

private:
    template <typename T> T* control(const char* name) const
    {
        return Control<T>(m_form, name);
    }
    QString statusMessage() const
    {
        return control<StatusBar>("S1")->messageText();
    }
    QString pageFilePath() const
    {
        // Matches the form made by init, whose program folder is m_folder. Tests that call
        // replaceForm have their page elsewhere and spell out that path themselves.
        return QString::fromStdU16String(PreviewPagePath(m_folder.path().toStdU16String()));
    }
    void generate(const QString& name, const QString& hover, const char* kindOption = "Option3");
    // The window of a program in programFolder, made with the environment as it is now.
    void replaceForm(const QString& programFolder);
    // Clicks Preview; while the preview window is open, runs inspect on it, then closes it
    // as the user would. Returns whether a preview window was shown.
    bool preview(const std::function<void(QWidget*)>& inspect = {});

    QTemporaryDir m_folder;
    Form1* m_form = nullptr;
};

void TestForm1Actions::init()
{
    m_form = new Form1(m_folder.path(), Base);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void TestForm1Actions::cleanup()
{
    // The form goes first, so nothing still holds the page when it is removed. Removing a file
    // does not work on a folder, and one test puts a folder in the page's place, hence the second
    // removal.
    delete m_form;
    m_form = nullptr;
    QFile::remove(pageFilePath());
    QDir(pageFilePath()).removeRecursively();
}

void TestForm1Actions::replaceForm(const QString& programFolder)
{
    delete m_form;
    // The new form keeps the cache location it found while being built: callers unset
    // XDG_CACHE_HOME right after this call, yet later previews still go to the folder it named.
    m_form = new Form1(programFolder, Base);
    m_form->show();
}

void TestForm1Actions::generate(const QString& name, const QString& hover, const char* kindOption)
{
    control<QLineEdit>("Text1")->setText(name);
    control<QLineEdit>("Text2")->setText(hover);
    // Set without a click, so that choosing UBB opens no notice that someone would have to close.
    control<QRadioButton>(kindOption)->setChecked(true);
    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
}

bool TestForm1Actions::preview(const std::function<void(QWidget*)>& inspect)
{
    bool shown = false;
    // The click below does not return while the preview window is open, so this must be queued
    // first. It looks for the window once and does not wait, as the window is already up when its
    // event loop delivers the timer.
    QTimer::singleShot(0, this, [&] {
        QWidget* window = PreviewWindow();
        shown = window;
        if (!window)
            return;
        if (inspect)
            inspect(window);
        window->close();
    });
    QTest::mouseClick(control<QPushButton>("Command4"), Qt::LeftButton);
    // When the preview is refused, the click returns with the timer still pending. Running it here
    // is essential: the lambda refers to shown and inspect, which are gone once this method
    // returns.
    QCoreApplication::processEvents();
    return shown;
}

void TestForm1Actions::previewShowsThePageInTheBrowser()
{
    // The name is copied because the next setlocale call may overwrite the string it points to.
    // The old locale is put back before the checks below, as a failing check returns at once and
    // would leave the later tests with the changed one.
    const QByteArray locale = setlocale(LC_ALL, nullptr);
    QVERIFY(setlocale(LC_ALL, "C.UTF-8"));
    generate(QStringLiteral("中文"), QStringLiteral("和我联系"));
    QString source, hover;
    const bool shown = preview([&](QWidget* window) {
        auto* browser = window->findChild<QWebEngineView*>(QStringLiteral("WebBrowser1"));
        // The page loads in the background, so the image is waited for before its attributes are
        // read. A timeout leaves just this lambda; preview still closes the window, and the empty
        // strings fail the comparisons.
        QTRY_VERIFY_WITH_TIMEOUT(
            RunScript(browser->page(), QStringLiteral("document.querySelector('img') != null")).toBool(), 20000);
        source = RunScript(browser->page(), QStringLiteral("document.querySelector('img').getAttribute('src')"))
                     .toString();
        hover = RunScript(browser->page(), QStringLiteral("document.querySelector('img').getAttribute('title')"))
                    .toString();
    });
    setlocale(LC_ALL, locale.constData());
    QVERIFY(shown);
    QCOMPARE(source, Base + QStringLiteral("/online.ww?v=2&uid=%E4%B8%AD%E6%96%87&s=1"));
    QCOMPARE(hover, QStringLiteral("和我联系"));

    QFile page(pageFilePath());
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray base = Base.toUtf8();
    // The file is the code in a fixed frame: 22 bytes before it and 11 after, counting the final
    // CRLF. The hover text is spelled in bytes to pin down that the page is written as UTF-8.
    QCOMPARE(
        page.readAll(),
        "<br><p align=\"center\"><a target=\"_blank\" href=\"" + base
            + "/msg.ww?v=2&uid=%E4%B8%AD%E6%96%87&s=1\"><img border=\"0\" src=\"" + base
            + "/online.ww?v=2&uid=%E4%B8%AD%E6%96%87&s=1\" alt=\"\xE5\x92\x8C\xE6\x88\x91\xE8\x81\x94\xE7\xB3\xBB\" "
              "title=\"\xE5\x92\x8C\xE6\x88\x91\xE8\x81\x94\xE7\xB3\xBB\" /></a></p></br>\r\n");
}

void TestForm1Actions::previewRefusals_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    // Code counts as UBB when it contains the closing image tag in small letters, wherever that
    // stands. So even HTML is refused if its hover text holds that tag.
    QTest::newRow("empty") << QString() << QStringLiteral("没有可预览的代码..");
    QTest::newRow("UBB snippet") << QStringLiteral("[url=x]\r\n[img]y[/img][/url]")
                                 << QStringLiteral("UBB代码不支持预览,您可预览HTML代码,效果一样..");
    QTest::newRow("HTML with [/img] in its hover text")
        << QStringLiteral("<img alt=\"[/img]\">") << QStringLiteral("UBB代码不支持预览,您可预览HTML代码,效果一样..");
}

void TestForm1Actions::previewRefusals()
{
    QFETCH(QString, code);
    QFETCH(QString, message);
    control<CodeBox>("Text3")->setText(code);
    QVERIFY(!preview());
    QCOMPARE(statusMessage(), message);
    // The refusal has to come before any writing, so no page may exist afterwards.
    QVERIFY(!QFile::exists(pageFilePath()));
}

void TestForm1Actions::previewAndCopyAcceptBlankCode_data()
{
    QTest::addColumn<QString>("code");
    // Blank is not empty: spaces or line breaks alone are still previewed and copied. The tag in
    // capitals shows that the UBB test looks at letter case.
    QTest::newRow("spaces") << QStringLiteral("   ");
    QTest::newRow("line breaks") << QStringLiteral("\r\n\r\n");
    QTest::newRow("capital closing tag") << QStringLiteral("[img]x[/IMG]");
}

void TestForm1Actions::previewAndCopyAcceptBlankCode()
{
    QFETCH(QString, code);
    control<CodeBox>("Text3")->setText(code);
    const QString before = statusMessage();
    QVERIFY(preview());
    QCOMPARE(statusMessage(), before);
    QFile page(pageFilePath());
    QVERIFY(page.open(QIODevice::ReadOnly));
    // The frame around the code takes 33 bytes, and these codes are plain ASCII with one byte for
    // each character. Three spaces give 36, and the two CRLFs give 37, so a break turned into a
    // bare line feed would show.
    QCOMPARE(page.size(), qint64(code.size() + 33));

    QTest::mouseClick(control<QPushButton>("Command5"), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), code);
}

void TestForm1Actions::eachPreviewRewritesThePageInANewWindow()
{
    // QPointer turns null when its widget is destroyed, which lets the test see that a closed
    // preview window is really gone and not kept for reuse.
    QList<QPointer<QWidget>> windows;
    QStringList alts;
    auto inspect = [&](QWidget* window) {
        windows << window;
        auto* browser = window->findChild<QWebEngineView*>(QStringLiteral("WebBrowser1"));
        QTRY_VERIFY_WITH_TIMEOUT(
            RunScript(browser->page(), QStringLiteral("document.querySelector('img') != null")).toBool(), 20000);
        alts << RunScript(browser->page(), QStringLiteral("document.querySelector('img').alt")).toString();
    };
    // The first hover text is longer on purpose. If the file were overwritten without being cut
    // short, the tail of the first page would remain after the second and the final endsWith check
    // would fail.
    generate(QStringLiteral("a"), QStringLiteral("first, a longer hover text"));
    QVERIFY(preview(inspect));
    QVERIFY(windows.value(0).isNull());
    generate(QStringLiteral("a"), QStringLiteral("second"));
    QVERIFY(preview(inspect));
    QCOMPARE(alts, QStringList({QStringLiteral("first, a longer hover text"), QStringLiteral("second")}));
    QFile page(pageFilePath());
    QVERIFY(page.open(QIODevice::ReadOnly));
    QVERIFY(page.readAll().endsWith("title=\"second\" /></a></p></br>\r\n"));
}

void TestForm1Actions::unwritablePageFileIsReportedAndTheProgramGoesOn()
{
    // Permissions do not stop root, so a folder in the file's place makes it unwritable.
    QVERIFY(QDir().mkpath(pageFilePath()));
    generate(QStringLiteral("a"), QString());
    const QString before = statusMessage();
    bool previewShown = false;
    // Fires once, in the loop of whichever window opens first. The message box gives null here, so
    // the flag turns true just when a preview window came up.
    QTimer::singleShot(0, this, [&] { previewShown = PreviewWindow(); });
    const QString message = ClickExpectingMessageBox(control<QPushButton>("Command4"));
    QVERIFY(!previewShown);
    const auto windows = QApplication::topLevelWidgets();
    // Looks at all top-level windows, hidden ones too, so a preview window that was created but
    // never shown is also caught.
    QVERIFY(std::none_of(windows.begin(), windows.end(),
                         [](QWidget* window) { return window->objectName() == QLatin1String("Form2"); }));
    QVERIFY2(message.startsWith(QStringLiteral("Orvane系列软件|")), qPrintable(message));
    QVERIFY2(message.contains(pageFilePath()), qPrintable(message));
    // Opening a folder for writing fails with EISDIR, and the system's own wording for it must
    // reach the user together with the path.
    QVERIFY2(message.contains(QString::fromLocal8Bit(strerror(EISDIR))), qPrintable(message));
    QCOMPARE(statusMessage(), before);
    QVERIFY(m_form->isVisible());
}

void TestForm1Actions::installedProgramPreviewsFromTheCacheFolder()
{
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QString programFolder = InstalledProgramFolder(tree);
    const QString cacheFolder = tree.filePath(QStringLiteral("home/.cache/corvella"));
    // Points the cache at a place inside the tree, which keeps the user's real cache out of the
    // test. The folders below home do not exist yet, so the program has to make them on the way.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(tree.filePath(QStringLiteral("home/.cache"))));
    replaceForm(programFolder);
    qunsetenv("XDG_CACHE_HOME");
    QVERIFY(QTest::qWaitForWindowExposed(m_form));

    // The badge address goes nowhere but loopback.
    control<CodeBox>("Text3")->setText(
        QStringLiteral("<img src=\"http://127.0.0.1:9/badge.gif\" title=\"和我联系\" />"));
    QString shownFile, hover;
    const bool shown = preview([&](QWidget* window) {
        auto* browser = window->findChild<QWebEngineView*>(QStringLiteral("WebBrowser1"));
        QTRY_VERIFY_WITH_TIMEOUT(
            RunScript(browser->page(), QStringLiteral("document.querySelector('img') != null")).toBool(), 20000);
        shownFile = browser->url().path();
        hover = RunScript(browser->page(), QStringLiteral("document.querySelector('img').title")).toString();
    });
    QVERIFY(shown);
    QCOMPARE(shownFile, cacheFolder + QStringLiteral("/test.htm"));
    QCOMPARE(hover, QStringLiteral("和我联系"));
    QVERIFY(QFile::exists(cacheFolder + QStringLiteral("/test.htm")));
    struct stat status { };
    QCOMPARE(::stat(QFile::encodeName(cacheFolder).constData(), &status), 0);
    // The mask takes in the special bits besides the permissions, so the folder must be open to
    // its owner and nobody else, with nothing more set.
    QCOMPARE(int(status.st_mode & 07777), 0700);
    // Hidden and system entries count too: an installed program may leave nothing at all in its
    // own folder.
    QVERIFY(QDir(programFolder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}

void TestForm1Actions::cacheFolderThatCannotBeMadeIsReported()
{
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    // Permissions do not stop root, so a file where the cache folder should be stops it.
    QFile blocker(tree.filePath(QStringLiteral("cache")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The cache path names a file, so making corvella below it fails with ENOTDIR, which is the
    // reason expected in the message.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(blocker.fileName()));
    replaceForm(InstalledProgramFolder(tree));
    qunsetenv("XDG_CACHE_HOME");
    QVERIFY(QTest::qWaitForWindowExposed(m_form));

    generate(QStringLiteral("a"), QString());
    bool previewShown = false;
    QTimer::singleShot(0, this, [&] { previewShown = PreviewWindow(); });
    const QString message = ClickExpectingMessageBox(control<QPushButton>("Command4"));
    QVERIFY(!previewShown);
    QCOMPARE(message,
             QStringLiteral("Orvane系列软件|无法写入预览页面:%1/corvella/test.htm\n%2")
                 .arg(blocker.fileName(), QString::fromLocal8Bit(strerror(ENOTDIR))));
}

void TestForm1Actions::pageFolderNotTheUsersAloneIsReported_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    // The installed rows expect the page in the cache folder, the last one in the program folder
    // itself. "open" makes that folder writable for everyone, and "link" puts a symbolic link in
    // its place.
    QTest::newRow("cache folder open to others") << true << "open" << QStringLiteral("其他用户可以写入该文件夹");
    QTest::newRow("cache folder is a link") << true << "link" << QStringLiteral("该文件夹是符号链接");
    QTest::newRow("program folder open to others") << false << "open" << QStringLiteral("其他用户可以写入该文件夹");
}

// Another user could have put a page of their own there, or could change the one written.
void TestForm1Actions::pageFolderNotTheUsersAloneIsReported()
{
    QFETCH(bool, installed);
    QFETCH(QString, change);
    QFETCH(QString, reason);
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QString programFolder = installed ? InstalledProgramFolder(tree) : tree.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(programFolder));
    // The folder the page would go to, which is the one to spoil: corvella in the cache for an
    // installed program, otherwise the program folder.
    const QString folder = installed ? tree.filePath(QStringLiteral("cache/corvella")) : programFolder;
    if (change == QLatin1String("link")) {
        QVERIFY(QDir().mkpath(tree.filePath(QStringLiteral("elsewhere"))));
        QVERIFY(QDir().mkpath(tree.filePath(QStringLiteral("cache"))));
        // A link needs its parent folder to exist, so cache is made first. The target is an
        // ordinary folder, which leaves the link itself as the ground for refusal.
        QVERIFY(QFile::link(tree.filePath(QStringLiteral("elsewhere")), folder));
    } else {
        QVERIFY(QDir().mkpath(folder));
        // The mode is set separately because folders are created subject to the umask, which
        // normally takes away write access for others.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
    }
    qputenv("XDG_CACHE_HOME", QFile::encodeName(tree.filePath(QStringLiteral("cache"))));
    replaceForm(programFolder);
    qunsetenv("XDG_CACHE_HOME");
    QVERIFY(QTest::qWaitForWindowExposed(m_form));

    generate(QStringLiteral("a"), QString());
    bool previewShown = false;
    // Also closes the preview if it opens against expectation, so the test can go on to a failed
    // check instead of standing still in a modal window.
    QTimer::singleShot(0, this, [&] {
        if (QWidget* window = PreviewWindow()) {
            previewShown = true;
            window->close();
        }
    });
    const QString message = ClickExpectingMessageBox(control<QPushButton>("Command4"));
    QVERIFY(!previewShown);
    QCOMPARE(message, QStringLiteral("Orvane系列软件|无法写入预览页面:%1/test.htm\n%2").arg(folder, reason));
    // Checked through the link as well, so the page must not have been written into the link's
    // target either.
    QVERIFY(!QFile::exists(folder + QStringLiteral("/test.htm")));
}

void TestForm1Actions::copyPutsTheWholeCodeOnTheClipboard()
{
    generate(QStringLiteral("中文"), QString(), "Option4");
    auto* text3 = control<CodeBox>("Text3");
    // Known old content shows that the button replaces what was on the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    QTest::mouseClick(control<QPushButton>("Command5"), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), text3->text());
    // UBB code is used for its line break: the copy has to carry the CRLF, not the bare line feed
    // of the displayed text.
    QVERIFY(text3->text().contains(QStringLiteral("]\r\n[img]")));
    QCOMPARE(text3->selectedText(), text3->text());
    // The code stays selected in the box after copying, so the user can see what was taken.
    QVERIFY(text3->textCursor().hasSelection());
    QCOMPARE(statusMessage(), QStringLiteral("代码已复制到剪贴板"));
}

void TestForm1Actions::copyWithEmptyCodeBox()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    QTest::mouseClick(control<QPushButton>("Command5"), Qt::LeftButton);
    QCOMPARE(statusMessage(), QStringLiteral("没有可复制的内容.."));
    // An empty code box must not wipe what the user had copied before.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

void TestForm1Actions::messageBoxes_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::newRow("help") << "Command3"
                          << QStringLiteral("本工具可帮助您快速简单生成阿里旺旺联系代码\n \n"
                                            "您可将本代码用于任何支持的地方,例如:博客,网站,论坛等");
    QTest::newRow("UBB notice") << "Option4" << QStringLiteral("UBB代码不支持显示悬浮文字以及代码预览");
}

void TestForm1Actions::messageBoxes()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    const QString before = statusMessage();
    // The fetched column is also called control and hides the member function, hence this->. The
    // widget is asked for as a plain QWidget because one row names a push button and the other an
    // option.
    QCOMPARE(ClickExpectingMessageBox(this->control<QWidget>(control.toLatin1()), &icon, &buttons),
             QStringLiteral("Orvane系列软件|") + text);
    QCOMPARE(icon, QMessageBox::Information);
    QCOMPARE(buttons, 1);
    QCOMPARE(statusMessage(), before);
}

void TestForm1Actions::samplesSelectTheirStyle()
{
    generate(QStringLiteral("a"), QString());
    const QString code = control<CodeBox>("Text3")->text();
    auto* option1 = control<QRadioButton>("Option1");
    auto* option2 = control<QRadioButton>("Option2");

    QTest::mouseClick(control<AnimatedPicture>("AniGIF2"), Qt::LeftButton);
    QVERIFY(option2->isChecked());
    QVERIFY(!option1->isChecked());
    QVERIFY(control<QRadioButton>("Option3")->isChecked());
    // Choosing a style by its sample does not rewrite the code; the old one stays until the user
    // generates again.
    QCOMPARE(control<CodeBox>("Text3")->text(), code);

    QTest::mouseClick(control<AnimatedPicture>("AniGIF1"), Qt::LeftButton);
    QVERIFY(option1->isChecked());
    // A second click on the sample of the chosen style must leave it chosen and not switch it off.
    QTest::mouseClick(control<AnimatedPicture>("AniGIF1"), Qt::LeftButton);
    QVERIFY(option1->isChecked());
    QVERIFY(!option2->isChecked());
}

void TestForm1Actions::publisherButtonsHandTheAddressToTheDesktop_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("address");
    QTest::newRow("home page") << "Command6" << QString::fromUtf8(PublisherHomeUrl);
    QTest::newRow("forum") << "Command7" << QString::fromUtf8(PublisherForumUrl);
}

void TestForm1Actions::publisherButtonsHandTheAddressToTheDesktop()
{
    QFETCH(QString, button);
    QFETCH(QString, address);
    DesktopRecorder desktop;
    const QString scheme = QUrl(address).scheme();
    // While registered, the handler receives addresses of this scheme in place of the desktop, so
    // no browser opens. It is taken away before the comparisons, since a failing one returns at
    // once and would leave it registered.
    QDesktopServices::setUrlHandler(scheme, &desktop, "open");
    const QString before = statusMessage();
    QTest::mouseClick(control<QPushButton>(button.toLatin1()), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(scheme);
    // The whole list is compared, so a second hand-over from one click would fail as well.
    QCOMPARE(desktop.opened, QList<QUrl>({QUrl(address)}));
    QCOMPARE(statusMessage(), before);
}

void TestForm1Actions::desktopThatCannotOpenIsReported()
{
    DesktopRecorder desktop;
    const QString scheme = QUrl(QString::fromUtf8(PublisherHomeUrl)).scheme();
    // A handler without the named slot makes the hand-over fail, as a desktop without a browser does.
    QDesktopServices::setUrlHandler(scheme, &desktop, "noSuchSlot");
    // The warning that Qt prints for the unknown slot is announced before the click. Qt Test also
    // fails the test if that warning never comes, which proves that the failing path was taken.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*noSuchSlot.*")));
    QTest::mouseClick(control<QPushButton>("Command6"), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(scheme);
    // The message carries the full address, so the user can still open it by hand.
    QCOMPARE(statusMessage(), QStringLiteral("无法打开网址:") + QString::fromUtf8(PublisherHomeUrl));
}

int main(int argc, char* argv[])
{
    // Made before the test object so that it exists for every widget and, by order of declaration,
    // is destroyed last.
    Application application(argc, argv);
    TestForm1Actions test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_form1_actions.moc"
