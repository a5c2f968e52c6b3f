/*
 * Sends the main window's status queries to a scripted loopback HTTP server and checks what the
 * window shows afterwards: the picture in Image1, its tooltip and accessible name, and the status
 * bar's message. Each row gets a new server and a new window from init. A row scripts the answer
 * to /online.ww, query() types a name, clicks Command2 and waits for W1's DocumentComplete, and
 * the checks follow. Where closing the window or loading libcurl is tested, the window runs in a
 * child process that is told to close through its standard input. Failure messages are also
 * compared with what corvella-code prints for the same server, so the two programs must keep the
 * same words. The server answers on this thread, so any wait that needs an answer must run the
 * event loop.
 */
#include "application/Application.h"
#include "main_window/CodeBox.h"
#include "main_window/Form1.h"
#include "platform/StatusBar.h"
#include "presence/StatusQueryTimeout.h"
#include "presence/qt/StatusBrowser.h"
#include "tests/gui_support/ControlLookup.h"
#include "tests/support/CutLibraries.h"
#include "tests/support/LoopbackHttpServer.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// The body init serves for paths that have no route of their own, such as the image a redirect
// leads to. The picture checks don't depend on it: they compare Image1 with the pixmaps of Image2
// and Image3.
const QByteArray Gif = QByteArray::fromHex(
    "47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");

// How the server answers the status address in one row.
using ServerScript = std::function<void(LoopbackHttpServer&)>;

// Wraps a fixed response as a script, so that a data row can hold it before its server exists:
// QtTest builds the rows first and calls init for each one later.
ServerScript StatusAnswer(const ScriptedResponse& response)
{
    // Captured by copy, because the response passed in is usually a temporary of the row's
    // expression and is gone when the script runs.
    return [response](LoopbackHttpServer& server) { server.setRoute("/online.ww", response); };
}

} // namespace

// These let addColumn and QFETCH carry the two types. They specialise a Qt template and so must
// stand outside the anonymous namespace.
Q_DECLARE_METATYPE(ServerScript)
Q_DECLARE_METATYPE(ScriptedResponse)

class TestForm1Query : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestOnTheWire_data();
    void requestOnTheWire();
    void resultsSwapThePicture();
    void addressWithBothNamesCountsOnline();
    void failedQueryEndsNotQueried_data();
    void failedQueryEndsNotQueried();
    void runningQuerySaysSoAndTheNextOneApplies();
    void hostileNames_data();
    void hostileNames();
    void answerWithAnEndlessBody();
    void nextQueryAfterAFlood_data();
    void nextQueryAfterAFlood();
    void closingTheWindowEndsTheProgram_data();
    void closingTheWindowEndsTheProgram();
    void emptyNameMakesNoRequest();
    void enterInTheQueryBoxQueries_data();
    void enterInTheQueryBoxQueries();
    void image1IsAnnouncedByTheResult();
    void libcurlNotLoadedSaidAsTheCommandLineSaysIt_data();
    void libcurlNotLoadedSaidAsTheCommandLineSaysIt();
    void libcurlLoadThatNeverEndsFailsInTime();
    void runningQueryShowsTheStartUpLook();

private:
    // Searches m_form anew at each call, so it keeps working after a test has replaced the window.
    // Pointers obtained before such a replacement are dangling.
    template <typename T> T* control(const char* name) const
    {
        return Control<T>(m_form, name);
    }
    QLabel* image1() const
    {
        return control<QLabel>("Image1");
    }
    QString statusMessage() const
    {
        return control<StatusBar>("S1")->messageText();
    }
    void redirectStatusTo(const QByteArray& imagePath);
    // A new window whose service refuses every connection; open connections would outlive
    // stopListening, so the refusing server is a new one.
    void queryARefusingService();
    // Queries name and waits for the result to be applied.
    void query(const QString& name);
    // What corvella-code says on stderr when its query for name at base fails.
    QString commandLineReason(const QString& base, int timeoutSeconds, const QString& name,
                              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

    // One folder for the whole run, handed to each Form1 made here; unlike the server and the
    // window it is not renewed between rows.
    QTemporaryDir m_folder;
    LoopbackHttpServer* m_server = nullptr;
    // Owned here and deleted in cleanup. A test that needs other constructor arguments deletes the
    // window and stores the new one here, so that cleanup and control() act on the current window.
    Form1* m_form = nullptr;
};

void TestForm1Query::init()
{
    // The server comes before the window, which takes its address on construction.
    m_server = new LoopbackHttpServer;
    m_server->setDefaultRoute(ScriptedResponse::ok("image/gif", Gif));
    m_form = new Form1(m_folder.path(), m_server->url());
}

void TestForm1Query::cleanup()
{
    // QtTest runs this after a failed row too. The window goes first, so the server outlives the
    // window that was given its address.
    delete m_form;
    delete m_server;
}

// The picture is chosen by the address the redirect leads to: 77-19.gif stands for online,
// 77-18.gif for offline. The route stays until it is set again, so a test calls this before each
// query whose answer should differ.
void TestForm1Query::redirectStatusTo(const QByteArray& imagePath)
{
    m_server->setRoute("/online.ww", ScriptedResponse::redirect(302, imagePath));
}

void TestForm1Query::queryARefusingService()
{
    QString closedBase;
    {
        // The inner server lives just long enough to give an address. When the block ends it is
        // destroyed, so nothing listens at closedBase and a connection there is refused. m_server
        // keeps running beside it.
        const LoopbackHttpServer closed;
        closedBase = closed.url();
    }
    delete m_form;
    m_form = new Form1(m_folder.path(), closedBase);
}

void TestForm1Query::query(const QString& name)
{
    // The spy is connected before the click so that it sees this query's completion. wait() counts
    // only a signal that arrives while it runs. If it times out, QVERIFY leaves this helper alone:
    // the failure is recorded, but the calling test goes on to its next line.
    QSignalSpy completed(control<StatusBrowser>("W1"), &StatusBrowser::DocumentComplete);
    control<QLineEdit>("Text4")->setText(name);
    QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
    QVERIFY(completed.wait(20000));
}

// Runs corvella-code and returns its message without the program's name, so "corvella-code: X"
// gives X. Output without that prefix comes back marked "stderr: ", which makes the caller's
// comparison fail and shows the raw text.
QString TestForm1Query::commandLineReason(const QString& base, int timeoutSeconds, const QString& name,
                                          const QProcessEnvironment& environment)
{
    // The server answers on this thread, so the child is waited for with the event loop running.
    QProcess child;
    child.setProcessEnvironment(environment);
    QSignalSpy finished(&child, &QProcess::finished);
    child.start(CORVELLA_CODE_PROGRAM,
                {QStringLiteral("-q"), QStringLiteral("--timeout"), QString::number(timeoutSeconds),
                 QStringLiteral("--base"), base, name});
    // A program that cannot start emits no finished signal and ends up here as well, after the
    // full 20 seconds. The text is returned instead of failing here, so the caller's QCOMPARE
    // reports it.
    if (!finished.wait(20000))
        return QStringLiteral("corvella-code did not finish");
    const QString said = QString::fromUtf8(child.readAllStandardError()).trimmed();
    const QString program = QStringLiteral("corvella-code: ");
    return said.startsWith(program) ? said.mid(program.size()) : QStringLiteral("stderr: ") + said;
}

void TestForm1Query::requestOnTheWire_data()
{
    // Each target is the name's UTF-8 bytes, percent-encoded where they could be misread: 中
    // becomes %E4%B8%AD, & becomes %26 so that it does not start a new parameter, and + becomes
    // %2B because servers often read a bare + as a space. The = in the name is sent as it is.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("Chinese") << QStringLiteral("中文") << QByteArray("/online.ww?v=2&uid=%E4%B8%AD%E6%96%87&s=1");
    QTest::newRow("space") << QStringLiteral("a b") << QByteArray("/online.ww?v=2&uid=a%20b&s=1");
    QTest::newRow("spaces only") << QStringLiteral(" ") << QByteArray("/online.ww?v=2&uid=%20&s=1");
    QTest::newRow("& stays in the name") << QStringLiteral("a&x=1") << QByteArray("/online.ww?v=2&uid=a%26x=1&s=1");
    QTest::newRow("# stays in the name") << QStringLiteral("a#b") << QByteArray("/online.ww?v=2&uid=a%23b&s=1");
    QTest::newRow("quote and brackets") << QStringLiteral("x\"<[y]>") << QByteArray("/online.ww?v=2&uid=x%22%3C%5By%5D%3E&s=1");
    QTest::newRow("CJK with an emoji") << QStringLiteral("客服😀")
                                       << QByteArray("/online.ww?v=2&uid=%E5%AE%A2%E6%9C%8D%F0%9F%98%80&s=1");
    // Half of a surrogate pair has no UTF-8 form, so the replacement character U+FFFD is sent,
    // bytes EF BF BD. The emoji above is a complete pair and becomes the four bytes F0 9F 98 80.
    QTest::newRow("a lone surrogate") << QString(QChar(0xDE00)) + "x"
                                      << QByteArray("/online.ww?v=2&uid=%EF%BF%BDx&s=1");
    QTest::newRow("apostrophe and plus") << QStringLiteral("it's a+b")
                                         << QByteArray("/online.ww?v=2&uid=it%27s%20a%2Bb&s=1");
}

void TestForm1Query::requestOnTheWire()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, target);
    redirectStatusTo("/img/77-18.gif");
    query(name);
    // value() gives an empty array when no request came, so the row fails on the comparison
    // instead of reading past the list. The second target shows that the redirect was followed to
    // the image.
    QCOMPARE(m_server->targets().value(0), target);
    QCOMPARE(m_server->requests().value(0).method, QByteArray("GET"));
    QCOMPARE(m_server->targets().value(1), QByteArray("/img/77-18.gif"));
}

void TestForm1Query::resultsSwapThePicture()
{
    // The online picture is 19 pixels high and the offline one 18. The corner is kept to check
    // that the swap resizes the label without moving it.
    const QPoint corner = image1()->pos();
    const QImage online = control<QLabel>("Image3")->pixmap().toImage();
    const QImage offline = control<QLabel>("Image2")->pixmap().toImage();

    redirectStatusTo("/img/77-19.gif");
    query(QStringLiteral("someone"));
    QCOMPARE(image1()->pixmap().toImage(), online);
    QCOMPARE(image1()->size(), QSize(77, 19));
    QCOMPARE(image1()->pos(), corner);
    QCOMPARE(image1()->toolTip(), QStringLiteral("当前在线"));
    QCOMPARE(statusMessage(), QStringLiteral("当前查询的账号在线.."));

    redirectStatusTo("/img/77-18.gif");
    query(QStringLiteral("someone"));
    QCOMPARE(image1()->pixmap().toImage(), offline);
    QCOMPARE(image1()->size(), QSize(77, 18));
    QCOMPARE(image1()->pos(), corner);
    QCOMPARE(image1()->toolTip(), QStringLiteral("当前离线或隐身"));
    QCOMPARE(statusMessage(), QStringLiteral("当前查询的账号离线或隐身.."));

    redirectStatusTo("/img/77-19.gif");
    query(QStringLiteral("someone else"));
    QCOMPARE(image1()->pixmap().toImage(), online);
    QCOMPARE(image1()->toolTip(), QStringLiteral("当前在线"));
}

void TestForm1Query::addressWithBothNamesCountsOnline()
{
    // The offline name comes first in the path, so a check that stopped at the first match would
    // report offline. Online has to win.
    redirectStatusTo("/77-18.gif/77-19.gif");
    query(QStringLiteral("a"));
    QCOMPARE(image1()->toolTip(), QStringLiteral("当前在线"));
    QCOMPARE(image1()->height(), 19);
}

void TestForm1Query::failedQueryEndsNotQueried_data()
{
    QTest::addColumn<ServerScript>("answer");
    QTest::addColumn<int>("timeoutSeconds");
    // The reason in the command line's words, %1 the address reached; none where the words
    // are the network's own.
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("reached");

    using R = ScriptedResponse;
    // The address reached when nothing redirects, with the name b that the test asks for. The 404
    // and 500 rows expect it in their message; the redirect rows expect the redirect's target
    // instead.
    const QString asked = QStringLiteral("/online.ww?v=2&uid=b&s=1");
    const int usual = DefaultQueryTimeoutSeconds;
    QTest::newRow("404") << StatusAnswer(R::status(404)) << usual << QStringLiteral("服务回答 HTTP 状态 404 (%1)")
                         << asked;
    QTest::newRow("500") << StatusAnswer(R::status(500)) << usual << QStringLiteral("服务回答 HTTP 状态 500 (%1)")
                         << asked;
    // The target is again under /online.ww, so the same route answers it with the same redirect
    // until the limit on redirects is hit.
    QTest::newRow("redirect loop") << StatusAnswer(R::redirect(302, "/online.ww?v=2")) << usual
                                   << QStringLiteral("重定向次数过多 (%1)") << QStringLiteral("/online.ww?v=2");
    QTest::newRow("unrelated address") << StatusAnswer(R::redirect(302, "/img/busy.png")) << usual
                                       << QStringLiteral("回答的地址不是在线或离线的图片 (%1)")
                                       << QStringLiteral("/img/busy.png");
    // A service that is gone by the time it is asked.
    const ServerScript refused = [](LoopbackHttpServer& server) {
        QString closedBase;
        {
            const LoopbackHttpServer closed;
            closedBase = closed.url();
        }
        // The status address itself still answers. It is the second request, to the port nobody
        // listens on, that is refused.
        server.setRoute("/online.ww", R::redirect(302, (closedBase + QStringLiteral("/gone")).toUtf8()));
    };
    QTest::newRow("refused connection") << refused << usual << QString() << QString();
    // As a browser's error page: the headers pass what a response may hold.
    QTest::newRow("headers without end") << StatusAnswer(R::endlessHeaders()) << usual << QString() << QString();
    QTest::newRow("302, then headers without end")
        << StatusAnswer(R::redirect(302, "/img/77-19.gif").withEndlessHeaders()) << usual << QString() << QString();
    QTest::newRow("header line beyond libcurl's limit")
        << StatusAnswer(R::redirect(302, "/img/77-19.gif").withHeader("X-Padding", QByteArray(200000, 'a'))) << usual << QString() << QString();
    // Never followed, whatever image name it holds.
    QTest::newRow("Location with a bad port")
        << StatusAnswer(R::redirect(302, "http://127.0.0.1:65536/img/77-19.gif")) << usual << QString() << QString();
    QTest::newRow("Location with control bytes") << StatusAnswer(R::redirect(302, "/img/77-19.gif\x1B[2J")) << usual << QString() << QString();
    // The literal is split because a hex escape takes in every hex digit after it: "\xFF77" would
    // be read as one number too large for a char. In the row above, the [ already ends \x1B.
    QTest::newRow("Location with 0xFF") << StatusAnswer(R::redirect(302,
                                                                    "/img/\xFF"
                                                                    "77-19.gif"))
                                        << usual << QString() << QString();
    QTest::newRow("no answer in time") << StatusAnswer(R::hang()) << 1 << QStringLiteral("1 秒内没有得到回答")
                                       << QString();
}

// After an online result, a query for another name that fails shows the start-up look and
// says why, as corvella-code says it.
void TestForm1Query::failedQueryEndsNotQueried()
{
    QFETCH(ServerScript, answer);
    QFETCH(int, timeoutSeconds);
    QFETCH(QString, reason);
    QFETCH(QString, reached);
    // Rebuilt because the timeout is given on construction; the window from init has the default
    // one.
    delete m_form;
    m_form = new Form1(m_folder.path(), m_server->url(), timeoutSeconds);
    const QImage offline = control<QLabel>("Image2")->pixmap().toImage();
    // An online result comes first so that the failure has something to undo. A new window already
    // shows 未查询 and the offline picture, and the checks below would pass without any reset.
    redirectStatusTo("/img/77-19.gif");
    query(QStringLiteral("a"));
    QCOMPARE(image1()->toolTip(), QStringLiteral("当前在线"));

    answer(*m_server);
    query(QStringLiteral("b"));

    QCOMPARE(image1()->toolTip(), QStringLiteral("未查询"));
    QCOMPARE(image1()->pixmap().toImage(), offline);
    QCOMPARE(image1()->size(), QSize(77, 18));
    const QString failed = QStringLiteral("查询失败: ");
    // An empty reason leaves the wording to the comparison with corvella-code below. Otherwise %1
    // is filled with the full address: "/img/busy.png" appears behind the server's base. The
    // timeout row has a reason but no address, so its text is used unchanged.
    if (!reason.isEmpty())
        QCOMPARE(statusMessage(), failed + (reached.isEmpty() ? reason : reason.arg(m_server->url(reached))));
    // The route set by the row is still in place, so corvella-code meets the same answer with the
    // same timeout and must give the same reason.
    QCOMPARE(statusMessage(), failed + commandLineReason(m_server->url(), timeoutSeconds, QStringLiteral("b")));
    QVERIFY(!QApplication::activeModalWidget());
    const auto topLevels = QApplication::topLevelWidgets();
    // A failure must not open a window of its own, modal or not: the main window is the one
    // top-level widget that may be visible.
    QVERIFY(std::none_of(topLevels.begin(), topLevels.end(),
                         [this](QWidget* window) { return window != m_form && window->isVisible(); }));
}

// The status bar says a query runs from the click on; the old result is not announced anew.
void TestForm1Query::runningQuerySaysSoAndTheNextOneApplies()
{
    redirectStatusTo("/img/77-18.gif");
    query(QStringLiteral("someone"));
    m_server->setRoute("/online.ww", ScriptedResponse::hang());
    QSignalSpy completed(control<StatusBrowser>("W1"), &StatusBrowser::DocumentComplete);
    control<QLineEdit>("Text4")->setText(QStringLiteral("slow"));
    QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
    QCOMPARE(statusMessage(), QStringLiteral("正在查询.."));
    // The first query made two requests, the status address and the image it led to. The hanging
    // one is the third, so from here on the second query is known to be under way.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 3, 20000);
    QTest::qWait(200);
    QCOMPARE(completed.size(), 0);
    QCOMPARE(statusMessage(), QStringLiteral("正在查询.."));

    redirectStatusTo("/img/77-19.gif");
    // Replaces the hanging query. The spy has been counting since before the slow click, so a
    // total of one shows that the abandoned query reported no completion of its own.
    query(QStringLiteral("quick"));
    QCOMPARE(completed.size(), 1);
    QCOMPARE(image1()->toolTip(), QStringLiteral("当前在线"));
    QCOMPARE(statusMessage(), QStringLiteral("当前查询的账号在线.."));
    QVERIFY(m_server->targets().contains("/online.ww?v=2&uid=quick&s=1"));
}

void TestForm1Query::emptyNameMakesNoRequest()
{
    QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
    QCOMPARE(statusMessage(), QStringLiteral("请输入用户名"));
    // Runs the event loop for a moment, so that a request sent by mistake would reach the server
    // before the list is checked.
    QTest::qWait(100);
    QVERIFY(m_server->requests().isEmpty());
    QVERIFY(control<StatusBrowser>("W1")->LocationURL().isEmpty());
    QCOMPARE(image1()->toolTip(), QStringLiteral("未查询"));
}

void TestForm1Query::hostileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ServerScript>("answer");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("completes");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<int>("height");
    // Compared as a beginning only, since a failure message may go on with an address or other
    // detail after these words.
    QTest::addColumn<QString>("status");

    using R = ScriptedResponse;
    const QString offline = QStringLiteral("当前离线或隐身");
    const QString offlineMessage = QStringLiteral("当前查询的账号离线或隐身..");
    const struct {
        const char* name;
        ServerScript answer;
        bool refused;
        bool completes;
        QString tooltip;
        int height;
        QString status;
    } answers[] = {
        // Each row follows an offline result for another name.
        {"offline redirect", StatusAnswer(R::redirect(302, "/img/77-18.gif")), false, true, offline, 18,
         offlineMessage},
        {"online redirect", StatusAnswer(R::redirect(302, "/img/77-19.gif")), false, true, QStringLiteral("当前在线"),
         19, QStringLiteral("当前查询的账号在线..")},
        {"404", StatusAnswer(R::status(404)), false, true, QStringLiteral("未查询"), 18,
         QStringLiteral("查询失败: 服务回答 HTTP 状态 404")},
        {"refused", ServerScript(), true, true, QStringLiteral("未查询"), 18, QStringLiteral("查询失败: 连接被拒绝")},
        // No document completes yet: while the query runs the picture shows the start-up look.
        {"hang", StatusAnswer(R::hang()), false, false, QStringLiteral("未查询"), 18, QStringLiteral("正在查询..")},
    };
    // Four names with five answers make twenty rows. Each name contains 77-19.gif, so a window
    // that looked for it in the whole address, including the name it sent itself, would report
    // online where the answer is offline or a failure.
    for (const char* name : {"x#77-19.gif", "77-19.gif", "77-18.gif#77-19.gif", "a/../77-19.gif?77-19.gif"}) {
        for (const auto& answer : answers)
            QTest::addRow("%s, %s", name, answer.name)
                << QString::fromUtf8(name) << answer.answer << answer.refused << answer.completes << answer.tooltip
                << answer.height << answer.status;
    }
}

// Names that put the image names into the status address, its query and its fragment.
void TestForm1Query::hostileNames()
{
    QFETCH(QString, name);
    QFETCH(ServerScript, answer);
    QFETCH(bool, refused);
    QFETCH(bool, completes);
    QFETCH(QString, tooltip);
    QFETCH(int, height);
    QFETCH(QString, status);

    if (refused) {
        // This window's own queries cannot succeed, so the earlier offline result is loaded by
        // sending W1 straight to the running server. The query that follows still goes to the
        // refusing address.
        queryARefusingService();
        m_server->setRoute("/offline", ScriptedResponse::redirect(302, "/img/77-18.gif"));
        // An offline result first, loaded straight from the running server.
        QSignalSpy completed(control<StatusBrowser>("W1"), &StatusBrowser::DocumentComplete);
        control<StatusBrowser>("W1")->Navigate(m_server->url("/offline"));
        QVERIFY(completed.wait(20000));
    } else {
        redirectStatusTo("/img/77-18.gif");
        query(QStringLiteral("someone"));
    }
    QCOMPARE(image1()->toolTip(), QStringLiteral("当前离线或隐身"));

    // The refused rows hold an empty script, and calling an empty std::function throws.
    if (answer)
        answer(*m_server);
    // query() would fail here, as it waits for a completion that must not come. The request is
    // counted from the number before the click instead, and the 200 ms after it give a wrong
    // completion time to show up.
    if (!completes) {
        QSignalSpy completed(control<StatusBrowser>("W1"), &StatusBrowser::DocumentComplete);
        const qsizetype asked = m_server->requests().size();
        control<QLineEdit>("Text4")->setText(name);
        QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), asked + 1, 20000);
        QTest::qWait(200);
        QCOMPARE(completed.size(), 0);
    } else {
        query(name);
    }
    QCOMPARE(image1()->toolTip(), tooltip);
    QCOMPARE(image1()->height(), height);
    QVERIFY2(statusMessage().startsWith(status), qPrintable(statusMessage()));
}

// The badge never ends; the result is applied all the same, once.
void TestForm1Query::answerWithAnEndlessBody()
{
    // Both the redirect and the image go on sending, so neither answer can be waited for to its
    // end; the result has to come from the address alone.
    m_server->setRoute("/online.ww", ScriptedResponse::redirect(302, "/img/77-19.gif").withEndlessBody());
    m_server->setRoute("/img/77-19.gif", ScriptedResponse::ok("image/gif", Gif).withEndlessBody());
    QSignalSpy completed(control<StatusBrowser>("W1"), &StatusBrowser::DocumentComplete);
    query(QStringLiteral("a"));
    QTest::qWait(200);
    QCOMPARE(completed.size(), 1);
    QCOMPARE(image1()->toolTip(), QStringLiteral("当前在线"));
    QCOMPARE(image1()->height(), 19);
    // The window has to drop both connections once it has its result. If it went on reading, the
    // count would stay above zero.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->endlessAnswersOpen(), 0, 20000);
}

void TestForm1Query::nextQueryAfterAFlood_data()
{
    QTest::addColumn<ScriptedResponse>("flood");
    QTest::newRow("headers without end") << ScriptedResponse::endlessHeaders();
    QTest::newRow("302, then headers without end")
        << ScriptedResponse::redirect(302, "/img/77-18.gif").withEndlessHeaders();
}

// The next query goes out at once, and its result is shown, whatever the service still
// sends to the one before. Not a timing test: the bound is many times what it takes.
void TestForm1Query::nextQueryAfterAFlood()
{
    QFETCH(ScriptedResponse, flood);
    // The routes include the query string so that the two names get different answers while both
    // queries are alive. Changing one shared route could alter what the first request receives.
    m_server->setRoute("/online.ww?v=2&uid=flood&s=1", flood);
    m_server->setRoute("/online.ww?v=2&uid=quick&s=1", ScriptedResponse::redirect(302, "/img/77-19.gif"));
    control<QLineEdit>("Text4")->setText(QStringLiteral("flood"));
    QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
    // Without this wait the second click could come before the first request was sent, and the
    // test would not cover replacing a query under way.
    QTRY_VERIFY_WITH_TIMEOUT(m_server->targets().contains("/online.ww?v=2&uid=flood&s=1"), 20000);

    QSignalSpy completed(control<StatusBrowser>("W1"), &StatusBrowser::DocumentComplete);
    control<QLineEdit>("Text4")->setText(QStringLiteral("quick"));
    QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_server->targets().contains("/online.ww?v=2&uid=quick&s=1"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(image1()->toolTip(), QStringLiteral("当前在线"), 5000);
    QCOMPARE(completed.size(), 1);
}

void TestForm1Query::closingTheWindowEndsTheProgram_data()
{
    QTest::addColumn<ScriptedResponse>("answer");
    QTest::newRow("headers without end") << ScriptedResponse::endlessHeaders();
    QTest::newRow("302, then headers without end")
        << ScriptedResponse::redirect(302, "/img/77-18.gif").withEndlessHeaders();
    QTest::newRow("no answer") << ScriptedResponse::hang();
}

// A program whose window is closed while its query is under way ends at once. Not a timing
// test: the bound is many times what it takes, and a fraction of what a held network took.
void TestForm1Query::closingTheWindowEndsTheProgram()
{
    QFETCH(ScriptedResponse, answer);
    m_server->setRoute("/online.ww", answer);
    QProcess child;
    // The child takes the service's address and the name to query, and closes its window when it
    // reads "close" on standard input.
    child.start(QUERY_WINDOW_CHILD, {m_server->url(), QStringLiteral("someone")});
    QVERIFY(child.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!m_server->requests().isEmpty(), 20000);
    QTest::qWait(200);
    QElapsedTimer clock;
    clock.start();
    child.write("close\n");
    // This blocks without running the event loop, so the server on this thread sends nothing more
    // meanwhile. The child has to end without any further answer.
    QVERIFY(child.waitForFinished(20000));
    QVERIFY2(clock.elapsed() < 3000, QByteArray::number(clock.elapsed()));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

void TestForm1Query::enterInTheQueryBoxQueries_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TestForm1Query::enterInTheQueryBoxQueries()
{
    QFETCH(int, key);
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    // A name for the code as well: Enter here must not generate.
    control<QLineEdit>("Text1")->setText(QStringLiteral("x"));
    auto* text4 = control<QLineEdit>("Text4");
    text4->setFocus();
    QTest::keyClick(text4, Qt::Key(key));
    // Text4 is still empty, so this message shows that the key reached the query and not the
    // button that generates the code.
    QCOMPARE(statusMessage(), QStringLiteral("请输入用户名"));

    redirectStatusTo("/img/77-19.gif");
    QSignalSpy completed(control<StatusBrowser>("W1"), &StatusBrowser::DocumentComplete);
    QTest::keyClicks(text4, QStringLiteral("someone"));
    QTest::keyClick(text4, Qt::Key(key));
    QVERIFY(completed.wait(20000));
    // The first request is already the one for "someone", which shows that the Enter in the empty
    // box sent none. Text3 staying empty below shows that no code was generated either, although
    // Text1 held a name.
    QCOMPARE(m_server->targets().value(0), QByteArray("/online.ww?v=2&uid=someone&s=1"));
    QCOMPARE(image1()->toolTip(), QStringLiteral("当前在线"));
    QVERIFY(control<CodeBox>("Text3")->text().isEmpty());
}

// A screen reader names a picture by its accessible name; the result is in the tooltip.
void TestForm1Query::image1IsAnnouncedByTheResult()
{
    const auto announced = [this] { return QAccessible::queryAccessibleInterface(image1())->text(QAccessible::Name); };
    QCOMPARE(announced(), QStringLiteral("未查询"));
    redirectStatusTo("/img/77-19.gif");
    query(QStringLiteral("a"));
    QCOMPARE(announced(), QStringLiteral("当前在线"));
    redirectStatusTo("/img/77-18.gif");
    query(QStringLiteral("a"));
    QCOMPARE(announced(), QStringLiteral("当前离线或隐身"));
    // Neither image name is in this address, so the query fails and the announcement must return
    // from the last result to 未查询.
    redirectStatusTo("/img/busy.png");
    query(QStringLiteral("a"));
    QCOMPARE(announced(), QStringLiteral("未查询"));
    QCOMPARE(announced(), image1()->toolTip());
}

void TestForm1Query::libcurlNotLoadedSaidAsTheCommandLineSaysIt_data()
{
    AddCutLibraryRows();
}

// A window whose libcurl is cut short says why its query failed in corvella-code's words.
void TestForm1Query::libcurlNotLoadedSaidAsTheCommandLineSaysIt()
{
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const CutLibraryRow row = WriteRowCutLibrary(folder.path());
    QVERIFY2(row.written, qPrintable(row.damaged));
    const QProcessEnvironment environment = LibrariesFirstFrom(folder.path());
    redirectStatusTo("/img/77-18.gif");

    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QUERY_WINDOW_CHILD, {m_server->url(), QStringLiteral("someone")});
    // Polls with the event loop running, because in the row with a working library the child needs
    // this thread's server to answer before it can print its line.
    QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine(), 20000);
    const QString said = QString::fromUtf8(child.readLine()).chopped(1);
    child.write("close\n");
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // An empty damaged means that this row's library still loads, so the query must succeed. The
    // other rows go on to compare the failure, with corvella-code run in the same environment so
    // that it meets the same library.
    if (row.damaged.isEmpty()) {
        QCOMPARE(said, QStringLiteral("当前查询的账号离线或隐身.."));
        return;
    }
    QVERIFY2(said.startsWith(QStringLiteral("查询失败: 无法载入查询模块: ")), qPrintable(said));
    QCOMPARE(
        said,
        QStringLiteral("查询失败: ")
            + commandLineReason(m_server->url(), DefaultQueryTimeoutSeconds, QStringLiteral("someone"), environment));
    // Neither the window nor corvella-code got as far as the network: the failure comes from
    // loading libcurl.
    QVERIFY(m_server->requests().isEmpty());
}

// The Click never waits for libcurl: a load that does not end fails the query within its
// time, as a query with no answer does, and the window still closes the program at once.
void TestForm1Query::libcurlLoadThatNeverEndsFailsInTime()
{
    const QProcessEnvironment environment = WithSlowLibcurl(SLOW_LIBCURL_OPEN, 100000);
    redirectStatusTo("/img/77-18.gif");

    QProcess child;
    child.setProcessEnvironment(environment);
    // The third argument is the query's timeout in seconds, the 1 that the expected message names.
    child.start(QUERY_WINDOW_CHILD, {m_server->url(), QStringLiteral("someone"), QStringLiteral("1")});
    QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine(), 20000);
    QCOMPARE(QString::fromUtf8(child.readLine()).chopped(1), QStringLiteral("查询失败: 1 秒内没有得到回答"));
    child.write("close\n");
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // With no request made, the timeout can only have run out during the load, not while waiting
    // for the server.
    QVERIFY(m_server->requests().isEmpty());
}

// From the Click until its answer the picture shows no earlier name's state.
void TestForm1Query::runningQueryShowsTheStartUpLook()
{
    const QImage offline = control<QLabel>("Image2")->pixmap().toImage();
    redirectStatusTo("/img/77-19.gif");
    query(QStringLiteral("someone"));
    QCOMPARE(image1()->toolTip(), QStringLiteral("当前在线"));

    m_server->setRoute("/online.ww", ScriptedResponse::hang());
    control<QLineEdit>("Text4")->setText(QStringLiteral("another"));
    QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
    // Read straight after the click, with no wait between, so the reset has to happen while the
    // click is handled. A window that reset itself later, from the event loop, would still show
    // the online picture here.
    QCOMPARE(image1()->pixmap().toImage(), offline);
    QCOMPARE(image1()->size(), QSize(77, 18));
    QCOMPARE(image1()->toolTip(), QStringLiteral("未查询"));
    QCOMPARE(QAccessible::queryAccessibleInterface(image1())->text(QAccessible::Name), QStringLiteral("未查询"));
    QCOMPARE(statusMessage(), QStringLiteral("正在查询.."));

    redirectStatusTo("/img/77-19.gif");
    query(QStringLiteral("another"));
    QCOMPARE(image1()->toolTip(), QStringLiteral("当前在线"));
}

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    TestForm1Query test;
    // qExec returns the number of failed tests, which becomes the exit code, so zero means that
    // the run passed. The application object is made first because widgets cannot exist without
    // one.
    return QTest::qExec(&test, argc, argv);
}
#include "test_form1_query.moc"
