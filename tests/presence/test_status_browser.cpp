/*
 * Drives a StatusBrowser against HTTP servers scripted on the loopback interface, and checks where
 * a navigation ends, which requests reached the wire, how many connections they took and what the
 * load record says. Every test row starts with a fresh server, holding a common set of routes, and
 * a fresh browser. Most tests then add routes of their own and go through one helper, which
 * navigates, waits for a single DocumentComplete and returns its URL, so that a broken completion
 * shows as a mismatched string. The last tests start a child program instead, because whether and
 * when libcurl is loaded is a matter of a whole process, and compare its output line by line.
 */
#include "presence/qt/StatusBrowser.h"

#include "presence/StatusQueryTimeout.h"
#include "tests/support/CutLibraries.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/UnresolvableHost.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Both types are columns of data tables below. Test data is stored by metatype, so addColumn and
// QFETCH do not compile for a type that has not been declared here, at global scope and ahead of
// its first use.
Q_DECLARE_METATYPE(StatusLoad::Failure)
Q_DECLARE_METATYPE(ScriptedResponse)

namespace {

// Generous: these are not timing tests.
constexpr int CompletionTimeout = 20000;
// How long a second, wrong DocumentComplete is given to show up.
constexpr int SettleTime = 150;

// QByteArrayLiteral takes the length from the array, so the zero bytes inside are kept: 14 bytes
// in all. Built from a plain C string the data would end at the first zero, after 7 bytes.
const QByteArray Gif = QByteArrayLiteral("GIF89a\x01\x00\x01\x00\x00\x00\x00;");

// Navigates and returns the URL carried by the one DocumentComplete that follows; a
// completion missing, doubled or raised inside Navigate shows in the result instead.
QString NavigateAndComplete(StatusBrowser& browser, const QString& address)
{
    // A spy records only what is emitted after its construction, so it has to exist before
    // Navigate for an early completion to be seen.
    QSignalSpy spy(&browser, &StatusBrowser::DocumentComplete);
    browser.Navigate(address);
    // Problems are returned as text because QCOMPARE and QVERIFY leave the function with a bare
    // return, which a function returning QString cannot have. None of these sentences can equal an
    // expected URL, so the caller's QCOMPARE fails and prints the reason.
    if (!spy.isEmpty())
        return QStringLiteral("completed inside Navigate");
    if (!spy.wait(CompletionTimeout))
        return QStringLiteral("no DocumentComplete");
    // wait returns at the first emission. The event loop has to run on for a while, or a second
    // completion still to come would go uncounted.
    QTest::qWait(SettleTime);
    if (spy.size() != 1)
        return QStringLiteral("%1 DocumentComplete events").arg(spy.size());
    // The signal's first argument is the object that completed, the second the URL it completed
    // at.
    if (spy.front().at(0).value<QObject*>() != &browser)
        return QStringLiteral("pDisp is not the browser");
    return spy.front().at(1).toString();
}

// Returns true once the server has recorded a request for exactly this target, query included. It
// gives up when CompletionTimeout passes without any request; each request for something else
// starts the wait afresh.
bool WaitForTarget(LoopbackHttpServer& server, const QByteArray& target)
{
    // The request may have come in before this call, and the spy created next would know nothing
    // of it.
    if (server.targets().contains(target))
        return true;
    QSignalSpy received(&server, &LoopbackHttpServer::requestReceived);
    while (received.wait(CompletionTimeout)) {
        // One wait can end with several requests recorded. Taking them all out looks at each one
        // once and leaves the spy empty for the next wait.
        while (!received.isEmpty()) {
            if (received.takeFirst().at(0).value<RecordedRequest>().target == target)
                return true;
        }
    }
    return false;
}

} // namespace

// Qt Test runs each private slot as a test, once per row of the slot of the same name ending in
// _data, with init and cleanup around every row. Recorded requests and connection counts therefore
// start at zero in each row, and a test may replace routes without affecting the next.
class TestStatusBrowser : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void locationIsEmptyBeforeNavigation();
    void redirects_data();
    void redirects();
    void redirectToAnotherServer();
    void sameLocationFromEachOrigin();
    void redirectLimit_data();
    void redirectLimit();
    void redirectLoop();
    void failedLoads_data();
    void failedLoads();
    void unreachableAddresses_data();
    void unreachableAddresses();
    void refusedConnection();
    void locationWhileUnderWay();
    void unansweredNavigationTimesOut();
    void newNavigationAbandonsTheOneUnderWay_data();
    void newNavigationAbandonsTheOneUnderWay();
    void wireForm_data();
    void wireForm();
    void browserHeadersOnEveryHop();
    void repliesAreReleased();
    void endlessBodiesAreCutOff_data();
    void endlessBodiesAreCutOff();
    void connectionsAfterBodies_data();
    void connectionsAfterBodies();
    void endings_data();
    void endings();
    void hopsReadAsFirstLoads_data();
    void hopsReadAsFirstLoads();
    void libcurlLoadedWhenWanted_data();
    void libcurlLoadedWhenWanted();
    void slowLibcurlLoad_data();
    void slowLibcurlLoad();

private:
    // Null outside init and cleanup, and so also while a _data slot runs, since Qt Test calls that
    // before the first row's init. Rows can therefore hold paths or placeholders but no server
    // address; the test functions fill that in.
    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<StatusBrowser> m_browser;
};

// Sets up the routes used by more than one row or test. Paths without a route, such as /missing
// and /nowhere, are left out on purpose: the server answers them with 404.
void TestStatusBrowser::init()
{
    m_server = std::make_unique<LoopbackHttpServer>();
    LoopbackHttpServer& server = *m_server;
    const QByteArray self = server.url().toUtf8();
    server.setRoute("/a", ScriptedResponse::redirect(301, "/b"));
    server.setRoute("/b", ScriptedResponse::redirect(302, "/c.gif"));
    server.setRoute("/c.gif", ScriptedResponse::ok("image/gif", Gif));
    server.setRoute("/see-other", ScriptedResponse::redirect(303, "/temporary"));
    server.setRoute("/temporary", ScriptedResponse::redirect(307, "/permanent"));
    server.setRoute("/permanent", ScriptedResponse::redirect(308, "/c.gif"));
    // Has no leading slash, so it is resolved against the directory of the address that answered:
    // /dir/start leads to /dir/img/77-19.gif, not to /img/77-19.gif.
    server.setRoute("/dir/start", ScriptedResponse::redirect(302, "img/77-19.gif"));
    server.setRoute("/dir/img/77-19.gif", ScriptedResponse::ok("image/gif", Gif));
    // Resolved from /dir/sub/, one step up: /dir/77-18.gif.
    server.setRoute("/dir/sub/start", ScriptedResponse::redirect(302, "../77-18.gif"));
    server.setRoute("/dir/77-18.gif", ScriptedResponse::ok("image/gif", Gif));
    server.setRoute("/absolute", ScriptedResponse::redirect(302, self + "/c.gif"));
    server.setRoute("/network-path", ScriptedResponse::redirect(302, "//" + self.mid(7) + "/c.gif"));
    // Raw UTF-8 bytes and a bare space, as a careless server would send them. The browser has to
    // escape them before the next request: three bytes become %E5%BC%A0, the space %20.
    server.setRoute("/raw-location", ScriptedResponse::redirect(302, "/c.gif?name=\xE5\xBC\xA0 \xE4\xB8\x89"));
    server.setRoute("/new-fragment", ScriptedResponse::redirect(302, "/c.gif#new"));
    server.setRoute("/gone", ScriptedResponse::redirect(302, "/missing"));
    // A redirect status with no Location header leads nowhere, so the load ends at this address.
    server.setRoute("/no-location", ScriptedResponse::status(302));
    server.setRoute("/multiple-choices", ScriptedResponse::redirect(300, "/c.gif"));
    server.setRoute("/to-file", ScriptedResponse::redirect(302, "file:///etc/hostname"));
    // One above 65535, the highest port there is, so the address cannot be valid.
    server.setRoute("/to-bad-port", ScriptedResponse::redirect(302, "http://127.0.0.1:65536/c.gif"));
    // Holds the control bytes ESC (0x1B) and BEL (0x07) unescaped.
    server.setRoute("/to-control", ScriptedResponse::redirect(302, "/c.gif\x1B[2J\x07"));
    // The byte 0xFF occurs nowhere in valid UTF-8, so unlike the bytes of /raw-location this
    // Location cannot be read as text.
    server.setRoute("/to-ff", ScriptedResponse::redirect(302, "/c.gif?\xFF"));
    // Points TLS at the port of this same server, which speaks plain HTTP, so the redirect is
    // followed but the handshake fails.
    server.setRoute("/to-https", ScriptedResponse::redirect(302, "https://" + self.mid(7) + "/c.gif"));
    server.setRoute("/hang", ScriptedResponse::hang());
    server.setRoute("/to-hang", ScriptedResponse::redirect(302, "/hang"));
    server.setRoute("/endless.gif", ScriptedResponse::ok("image/gif", Gif).withEndlessBody());
    server.setRoute("/endless-redirect", ScriptedResponse::redirect(302, "/endless.gif").withEndlessBody());
    server.setRoute("/endless-404", ScriptedResponse::status(404).withEndlessBody());
    m_browser = std::make_unique<StatusBrowser>(std::chrono::seconds(DefaultQueryTimeoutSeconds));
}

// The browser goes first, so that a load still under way, as on /hang, is dropped by its owner and
// not ended by the server vanishing. Qt Test calls this after a failed row too.
void TestStatusBrowser::cleanup()
{
    m_browser.reset();
    m_server.reset();
}

// QCOMPARE takes a null and an empty QString as equal, so either passes.
void TestStatusBrowser::locationIsEmptyBeforeNavigation()
{
    QCOMPARE(m_browser->LocationURL(), QString());
}

// A row gives the path to navigate to, the path where the load must end, and the request targets
// in the order the server must see them. Fragments appear in the first two but never in targets,
// as they are not sent. Where a Location is refused, the load ends at the redirecting address and
// no further request follows.
void TestStatusBrowser::redirects_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QByteArrayList>("targets");

    QTest::newRow("301 302 200 image") << "/a"
                                       << "/c.gif" << QByteArrayList{"/a", "/b", "/c.gif"};
    QTest::newRow("303 307 308") << "/see-other"
                                 << "/c.gif" << QByteArrayList{"/see-other", "/temporary", "/permanent", "/c.gif"};
    QTest::newRow("relative Location") << "/dir/start"
                                       << "/dir/img/77-19.gif" << QByteArrayList{"/dir/start", "/dir/img/77-19.gif"};
    QTest::newRow("Location with ..") << "/dir/sub/start"
                                      << "/dir/77-18.gif" << QByteArrayList{"/dir/sub/start", "/dir/77-18.gif"};
    QTest::newRow("absolute Location") << "/absolute"
                                       << "/c.gif" << QByteArrayList{"/absolute", "/c.gif"};
    QTest::newRow("network-path Location") << "/network-path"
                                           << "/c.gif" << QByteArrayList{"/network-path", "/c.gif"};
    QTest::newRow("raw bytes in Location")
        << "/raw-location"
        << "/c.gif?name=%E5%BC%A0%20%E4%B8%89" << QByteArrayList{"/raw-location", "/c.gif?name=%E5%BC%A0%20%E4%B8%89"};
    // Neither Location on the way has a fragment of its own, so the one navigated to is carried
    // over both redirects.
    QTest::newRow("fragment kept") << "/a#77-19.gif"
                                   << "/c.gif#77-19.gif" << QByteArrayList{"/a", "/b", "/c.gif"};
    // A fragment in the Location wins over the one carried along.
    QTest::newRow("fragment replaced") << "/new-fragment#old"
                                       << "/c.gif#new" << QByteArrayList{"/new-fragment", "/c.gif"};
    QTest::newRow("redirect to 404") << "/gone"
                                     << "/missing" << QByteArrayList{"/gone", "/missing"};
    QTest::newRow("302 without Location") << "/no-location"
                                          << "/no-location" << QByteArrayList{"/no-location"};
    // This answer has a usable Location, yet the load stays where it is: the status decides, not
    // the header.
    QTest::newRow("300 is not followed") << "/multiple-choices"
                                         << "/multiple-choices" << QByteArrayList{"/multiple-choices"};
    QTest::newRow("no redirect into a file") << "/to-file"
                                             << "/to-file" << QByteArrayList{"/to-file"};
    QTest::newRow("Location with a bad port is refused") << "/to-bad-port"
                                                         << "/to-bad-port" << QByteArrayList{"/to-bad-port"};
    QTest::newRow("Location with control bytes is refused") << "/to-control"
                                                            << "/to-control" << QByteArrayList{"/to-control"};
    QTest::newRow("Location with 0xFF is refused") << "/to-ff"
                                                   << "/to-ff" << QByteArrayList{"/to-ff"};
}

// The URL in the event and LocationURL must agree, and comparing the whole target list also
// catches a request too many or out of order.
void TestStatusBrowser::redirects()
{
    QFETCH(QString, address);
    QFETCH(QString, location);
    QFETCH(QByteArrayList, targets);

    QCOMPARE(NavigateAndComplete(*m_browser, m_server->url(address)), m_server->url(location));
    QCOMPARE(m_browser->LocationURL(), m_server->url(location));
    QCOMPARE(m_server->targets(), targets);
}

void TestStatusBrowser::redirectToAnotherServer()
{
    LoopbackHttpServer other;
    other.setRoute("/77-19.gif", ScriptedResponse::ok("image/gif", Gif));
    // Set here and not in init because the Location needs the other server's address, which exists
    // only once that server does.
    m_server->setRoute("/hop", ScriptedResponse::redirect(302, other.url("/77-19.gif").toUtf8()));

    QCOMPARE(NavigateAndComplete(*m_browser, m_server->url("/hop")), other.url("/77-19.gif"));
    // Each server must have seen its own path and nothing else; a hop sent to the wrong one would
    // show in its list.
    QCOMPARE(m_server->targets(), QByteArrayList{"/hop"});
    QCOMPARE(other.targets(), QByteArrayList{"/77-19.gif"});
}

// The same Location, "/c.gif", leads each origin to its own image, and keeps the user
// part of the address it came from.
void TestStatusBrowser::sameLocationFromEachOrigin()
{
    LoopbackHttpServer other;
    other.setRoute("/b", ScriptedResponse::redirect(302, "/c.gif"));
    other.setRoute("/c.gif", ScriptedResponse::ok("image/gif", Gif));
    // The same address as in the first navigation apart from the user part, which must survive a
    // Location that names no host.
    const QString withUser = m_server->url("/b").replace("http://", "http://user@");

    // All four navigations use one browser, so anything it kept from an earlier resolution of
    // "/c.gif" would send a later one to the wrong address.
    QCOMPARE(NavigateAndComplete(*m_browser, m_server->url("/b")), m_server->url("/c.gif"));
    // The route is set for /b alone; the query does not keep it from matching, so this is
    // redirected like a plain /b.
    QCOMPARE(NavigateAndComplete(*m_browser, other.url("/b?again")), other.url("/c.gif"));
    QCOMPARE(NavigateAndComplete(*m_browser, withUser), m_server->url("/c.gif").replace("http://", "http://user@"));
    QCOMPARE(NavigateAndComplete(*m_browser, m_server->url("/b#part")), m_server->url("/c.gif#part"));
    QCOMPARE(other.targets(), (QByteArrayList{"/b?again", "/c.gif"}));
    // The first, third and fourth navigations end here; the second went to the other server.
    QCOMPARE(m_server->targets().count("/c.gif"), 3);
}

// The first two rows stand on either side of the limit, the third well past it. All three must
// give the same result.
void TestStatusBrowser::redirectLimit_data()
{
    QTest::addColumn<int>("redirects");

    QTest::newRow("20 redirects, then the image") << 20;
    QTest::newRow("21 redirects") << 21;
    QTest::newRow("40 redirects") << 40;
}

void TestStatusBrowser::redirectLimit()
{
    QFETCH(int, redirects);
    // /r0 up to the last number but one redirect to the next, and the last is the image. With 20,
    // /r20 is the image; with 21, /r20 is one more redirect and /r21 must never be requested.
    for (int i = 0; i < redirects; ++i)
        m_server->setRoute("/r" + QByteArray::number(i),
                           ScriptedResponse::redirect(302, "/r" + QByteArray::number(i + 1)));
    m_server->setRoute("/r" + QByteArray::number(redirects), ScriptedResponse::ok("image/gif", Gif));

    // The first request and 20 redirects; the load ends where the 21st would lead away.
    QCOMPARE(NavigateAndComplete(*m_browser, m_server->url("/r0")), m_server->url("/r20"));
    const QByteArrayList targets = m_server->targets();
    QCOMPARE(targets.size(), 21);
    QCOMPARE(targets.back(), QByteArray("/r20"));
}

// The loop is not noticed as such; the redirect limit ends it. Odd requests go to /ping and even
// ones to /pong, so the 21st and last is /ping.
void TestStatusBrowser::redirectLoop()
{
    m_server->setRoute("/ping", ScriptedResponse::redirect(302, "/pong"));
    m_server->setRoute("/pong", ScriptedResponse::redirect(302, "/ping"));

    QCOMPARE(NavigateAndComplete(*m_browser, m_server->url("/ping")), m_server->url("/ping"));
    QCOMPARE(m_server->targets().size(), 21);
    QCOMPARE(m_browser->LocationURL(), m_server->url("/ping"));
}

void TestStatusBrowser::failedLoads_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("status");

    // -1: no route, so the server's default; 0: the connection closes without an answer.
    QTest::newRow("404 by default") << "/nowhere?uid=a" << -1;
    QTest::newRow("404") << "/online.ww?uid=a" << 404;
    QTest::newRow("500") << "/online.ww?uid=a" << 500;
    QTest::newRow("closed without answer") << "/online.ww?uid=a" << 0;
}

// A failed load must still complete once, at the address asked for, whether an error page, the
// server's default answer or no answer at all came back.
void TestStatusBrowser::failedLoads()
{
    QFETCH(QString, address);
    QFETCH(int, status);
    const QByteArray page = "<html><body>error page</body></html>";
    if (status == 0)
        m_server->setRoute("/online.ww", ScriptedResponse::close());
    else if (status > 0)
        m_server->setRoute("/online.ww",
                           ScriptedResponse::status(status).withHeader("Content-Type", "text/html").withBody(page));

    QCOMPARE(NavigateAndComplete(*m_browser, m_server->url(address)), m_server->url(address));
    QCOMPARE(m_browser->LocationURL(), m_server->url(address));
}

// The location column shows how far a load counts as having got: an https address reached by a
// redirect becomes the location though its handshake never succeeds.
void TestStatusBrowser::unreachableAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("location");

    // %1 is the loopback server's port.
    const QString unknownHost = "http://" + UnresolvableHost() + "/online.ww?v=2";
    QTest::newRow("unknown host") << unknownHost << unknownHost;
    QTest::newRow("TLS to a plain server") << "https://127.0.0.1:%1/c.gif"
                                           << "https://127.0.0.1:%1/c.gif";
    QTest::newRow("http to https") << "http://127.0.0.1:%1/to-https"
                                   << "https://127.0.0.1:%1/c.gif";
    QTest::newRow("unsupported scheme") << "nosuch://127.0.0.1/c.gif"
                                        << "nosuch://127.0.0.1/c.gif";
}

void TestStatusBrowser::unreachableAddresses()
{
    QFETCH(QString, address);
    QFETCH(QString, location);
    const auto withPort = [this](const QString& text) {
        // arg prints a warning when the text has no placeholder, as in the rows for the unknown
        // host and the unsupported scheme, so those are passed through as they are.
        return text.contains(u"%1") ? text.arg(m_server->port()) : text;
    };

    QCOMPARE(NavigateAndComplete(*m_browser, withPort(address)), withPort(location));
    QCOMPARE(m_browser->LocationURL(), withPort(location));
}

// Takes the address while the server still listens, then stops it, so the port is real but refuses
// connections. The object is kept alive so that its request list can be checked at the end.
void TestStatusBrowser::refusedConnection()
{
    auto closed = std::make_unique<LoopbackHttpServer>();
    const QString refused = closed->url("/online.ww?uid=a");
    closed->stopListening();
    m_server->setRoute("/to-refused", ScriptedResponse::redirect(302, refused.toUtf8()));

    QCOMPARE(NavigateAndComplete(*m_browser, refused), refused);
    QCOMPARE(NavigateAndComplete(*m_browser, m_server->url("/to-refused")), refused);
    QCOMPARE(closed->targets(), QByteArrayList());
}

void TestStatusBrowser::locationWhileUnderWay()
{
    QSignalSpy completed(m_browser.get(), &StatusBrowser::DocumentComplete);
    m_browser->Navigate(m_server->url("/to-hang"));
    // No event loop has run since Navigate, so the location has to be set by the call itself,
    // before anything is sent.
    QCOMPARE(m_browser->LocationURL(), m_server->url("/to-hang"));
    QVERIFY(WaitForTarget(*m_server, "/hang"));
    // Polled because the server's record of the request and the browser's change of location are
    // separate events, and the test must not depend on which comes first.
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->LocationURL(), m_server->url("/hang"), CompletionTimeout);
    QVERIFY(completed.isEmpty());
}

// The limit counts from the Navigate, across the redirects; the load ends where it had got to.
void TestStatusBrowser::unansweredNavigationTimesOut()
{
    // Uses its own browser with a limit of half a second; the one from init has the default limit.
    // /to-hang redirects at once, so the time runs out on /hang.
    StatusBrowser browser(std::chrono::milliseconds(500));
    QSignalSpy completed(&browser, &StatusBrowser::DocumentComplete);
    browser.Navigate(m_server->url("/to-hang"));
    QVERIFY(completed.wait(CompletionTimeout));
    QCOMPARE(completed.size(), 1);
    QCOMPARE(browser.lastLoad().failure, StatusLoad::Failure::TimedOut);
    QCOMPARE(browser.LocationURL(), m_server->url("/hang"));
}

// reached is the target the server must have seen before the second Navigate. When it is empty the
// second call follows directly, with no event loop run in between.
void TestStatusBrowser::newNavigationAbandonsTheOneUnderWay_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QByteArray>("reached");

    QTest::newRow("first hangs") << "/hang" << QByteArray("/hang");
    QTest::newRow("first hangs after a redirect") << "/to-hang" << QByteArray("/hang");
    // Replaced before its request is even sent.
    QTest::newRow("first would succeed") << "/c.gif?first" << QByteArray();
    QTest::newRow("first would redirect") << "/a" << QByteArray();
}

void TestStatusBrowser::newNavigationAbandonsTheOneUnderWay()
{
    QFETCH(QString, first);
    QFETCH(QByteArray, reached);
    QSignalSpy completed(m_browser.get(), &StatusBrowser::DocumentComplete);

    m_browser->Navigate(m_server->url(first));
    if (!reached.isEmpty())
        QVERIFY(WaitForTarget(*m_server, reached));
    // Ends at /dir/img/77-19.gif, which none of the first addresses can lead to, so a completion
    // that belongs to the abandoned load gives itself away by its URL.
    m_browser->Navigate(m_server->url("/dir/start"));

    QVERIFY(completed.wait(CompletionTimeout));
    // The first must not complete later either, also once its connection is gone.
    QTest::qWait(SettleTime * 3);
    QCOMPARE(completed.size(), 1);
    QCOMPARE(completed.front().at(1).toString(), m_server->url("/dir/img/77-19.gif"));
    QCOMPARE(m_browser->LocationURL(), m_server->url("/dir/img/77-19.gif"));
}

// A row gives the address as typed, the target as it must be sent, and the location as reported
// afterwards. The two last differ where there is a fragment, which stays in the location but is
// not sent.
void TestStatusBrowser::wireForm_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("location");

    QTest::newRow("space") << "/online.ww?v=2&uid=a b&s=1" << QByteArray("/online.ww?v=2&uid=a%20b&s=1")
                           << "/online.ww?v=2&uid=a%20b&s=1";
    // An & inside the uid is not escaped: the browser cannot know that it was meant as data, so it
    // goes out as typed and splits the value.
    QTest::newRow("& adds a parameter") << "/online.ww?v=2&uid=a&b&s=1" << QByteArray("/online.ww?v=2&uid=a&b&s=1")
                                        << "/online.ww?v=2&uid=a&b&s=1";
    QTest::newRow("# ends the query") << "/online.ww?v=2&uid=a#b&s=1" << QByteArray("/online.ww?v=2&uid=a")
                                      << "/online.ww?v=2&uid=a#b&s=1";
    QTest::newRow("escaped UTF-8 kept") << "/online.ww?v=2&uid=%E5%BC%A0%E4%B8%89&s=1"
                                        << QByteArray("/online.ww?v=2&uid=%E5%BC%A0%E4%B8%89&s=1")
                                        << "/online.ww?v=2&uid=%E5%BC%A0%E4%B8%89&s=1";
    QTest::newRow("raw Chinese escaped") << QString::fromUtf8("/online.ww?v=2&uid=张三&s=1")
                                         << QByteArray("/online.ww?v=2&uid=%E5%BC%A0%E4%B8%89&s=1")
                                         << "/online.ww?v=2&uid=%E5%BC%A0%E4%B8%89&s=1";
    // Neither turned into %20 nor escaped as %2B.
    QTest::newRow("+ kept") << "/online.ww?v=2&uid=a+b&s=1" << QByteArray("/online.ww?v=2&uid=a+b&s=1")
                            << "/online.ww?v=2&uid=a+b&s=1";
    // The % is followed by "&s", which is no pair of hex digits, so the sign itself is escaped to
    // %25. A valid escape such as the %E5 above must stay as it is and not become %25E5.
    QTest::newRow("stray %") << "/online.ww?v=2&uid=100%&s=1" << QByteArray("/online.ww?v=2&uid=100%25&s=1")
                             << "/online.ww?v=2&uid=100%25&s=1";
    QTest::newRow("space in the path") << "/a b.gif" << QByteArray("/a%20b.gif") << "/a%20b.gif";
}

// /online.ww and /a b.gif have no route, so these loads end in the default 404; the form of the
// address is the same either way.
void TestStatusBrowser::wireForm()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, target);
    QFETCH(QString, location);

    QCOMPARE(NavigateAndComplete(*m_browser, m_server->url(address)), m_server->url(location));
    // Also makes sure that there is exactly one request, so front() below has something to return.
    QCOMPARE(m_server->targets(), QByteArrayList{target});
    QCOMPARE(m_server->requests().front().method, QByteArray("GET"));
}

void TestStatusBrowser::browserHeadersOnEveryHop()
{
    QCOMPARE(NavigateAndComplete(*m_browser, m_server->url("/a")), m_server->url("/c.gif"));
    const QList<RecordedRequest> requests = m_server->requests();
    // Checked before the loop, which would pass without testing anything if the list were empty.
    QCOMPARE(requests.size(), 3);
    for (const RecordedRequest& request : requests) {
        // The message is the request's target, which tells the failing hop among /a, /b and
        // /c.gif.
        QVERIFY2(request.header("User-Agent").startsWith("Mozilla/5.0 "), request.target);
        QVERIFY2(request.header("Accept").contains("image/"), request.target);
        QCOMPARE(request.header("Host"), QByteArray("127.0.0.1:") + QByteArray::number(m_server->port()));
    }
}

// Starts twenty loads that are each replaced before the event loop runs, then lets two finish, one
// through redirects and one with a 404, and checks that none of them left a socket watcher behind.
void TestStatusBrowser::repliesAreReleased()
{
    for (int i = 0; i < 10; ++i) {
        m_browser->Navigate(m_server->url("/hang"));
        m_browser->Navigate(m_server->url("/a"));
    }
    QCOMPARE(NavigateAndComplete(*m_browser, m_server->url("/see-other")), m_server->url("/c.gif"));
    QCOMPARE(NavigateAndComplete(*m_browser, m_server->url("/online.ww")), m_server->url("/online.ww"));
    // Every connection is closed with its load, and nothing watches its socket any more.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // findChildren searches all depths, so this covers notifiers owned by the browser's children
    // as well.
    QCOMPARE(m_browser->findChildren<QSocketNotifier*>().size(), 0);
}

void TestStatusBrowser::endlessBodiesAreCutOff_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("requests");

    QTest::newRow("image") << "/endless.gif"
                           << "/endless.gif" << 1;
    // The redirect's own body is endless too, so it has to be abandoned before the image can be
    // requested.
    QTest::newRow("redirect, then image") << "/endless-redirect"
                                          << "/endless.gif" << 2;
    QTest::newRow("404") << "/endless-404"
                         << "/endless-404" << 1;
}

// The server sends each body for as long as the browser reads it: the document completes
// once all the same, and the browser closes each of these connections.
void TestStatusBrowser::endlessBodiesAreCutOff()
{
    QFETCH(QString, address);
    QFETCH(QString, location);
    QFETCH(int, requests);

    QCOMPARE(NavigateAndComplete(*m_browser, m_server->url(address)), m_server->url(location));
    QCOMPARE(m_server->requests().size(), requests);
    // The server notices a closed connection some time after the document completed, so the count
    // is polled until it reaches zero.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->endlessAnswersOpen(), 0, CompletionTimeout);
}

// redirect answers /r and badge answers /r.gif. connections is what the server must have accepted
// after four navigations of two requests each.
void TestStatusBrowser::connectionsAfterBodies_data()
{
    QTest::addColumn<ScriptedResponse>("redirect");
    QTest::addColumn<ScriptedResponse>("badge");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("connections");

    using R = ScriptedResponse;
    QByteArray badge = Gif;
    // Pads the 14 bytes with 1010 zeros to exactly 1024. The size is read before append changes
    // it.
    badge.append(1024 - badge.size(), '\0');
    const QByteArray large(64 * 1024, 'x');
    const R toBadge = R::redirect(302, "/r.gif");
    const R image = R::ok("image/gif", badge);
    // Read to their end, so one connection serves every navigation.
    QTest::newRow("badge of 1 KB") << toBadge << image << 200 << 1;
    QTest::newRow("chunked badge") << toBadge << image.withChunkedBody() << 200 << 1;
    QTest::newRow("redirect with a page") << toBadge.withBody("<html><body>moved</body></html>") << image << 200 << 1;
    QTest::newRow("error page") << toBadge << R::status(404).withBody("<html><body>gone</body></html>") << 404 << 1;
    // Cut off at the headers: each navigation needs a connection of its own.
    QTest::newRow("badge above the bound") << toBadge << R::ok("image/gif", large) << 200 << 4;
    QTest::newRow("chunked above the bound") << toBadge << R::ok("image/gif", large).withChunkedBody() << 200 << 4;
    QTest::newRow("endless badge") << toBadge << image.withEndlessBody() << 200 << 4;
    // The window sets no time limit: a body that stops short still completes.
    QTest::newRow("badge that stops short") << toBadge << image.withDeclaredLength(1025) << 200 << 4;
    // Each redirect's connection is closed; its badge's serves the next redirect.
    QTest::newRow("redirect that stops short")
        << toBadge.withBody("moved").withDeclaredLength(100) << image << 200 << 5;
}

// A body is read only so that its connection serves the next navigation; what completes,
// and when, is decided by the headers.
void TestStatusBrowser::connectionsAfterBodies()
{
    QFETCH(ScriptedResponse, redirect);
    QFETCH(ScriptedResponse, badge);
    QFETCH(int, httpStatus);
    QFETCH(int, connections);
    m_server->setRoute("/r", redirect);
    m_server->setRoute("/r.gif", badge);

    // The pause at the end of NavigateAndComplete matters here as well: it gives the rest of a
    // body time to arrive before the next navigation looks for a free connection.
    for (int navigation = 0; navigation < 4; ++navigation) {
        QCOMPARE(NavigateAndComplete(*m_browser, m_server->url("/r")), m_server->url("/r.gif"));
        // The status of the last answer, the badge's, and not the redirect's 302.
        QCOMPARE(m_browser->lastLoad().httpStatus, httpStatus);
    }
    QCOMPARE(m_server->requests().size(), 8);
    QCOMPARE(m_server->connectionsAccepted(), connections);
}

// redirects counts those followed, so a refused Location adds none. httpStatus belongs to the last
// address tried and is 0 when that gave no usable answer, even if a redirect came before it:
// "redirect, then refused" expects 1 and 0, not 1 and 302.
void TestStatusBrowser::endings_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<int>("redirects");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<StatusLoad::Failure>("failure");

    // {here} stands for the loopback server, {refused} for one that is closed.
    const QString here = "{here}";
    QTest::newRow("image") << here + "/c.gif" << false << 0 << 200 << StatusLoad::Failure::None;
    QTest::newRow("two redirects, then the image") << here + "/a" << false << 2 << 200 << StatusLoad::Failure::None;
    QTest::newRow("302 without Location") << here + "/no-location" << false << 0 << 302 << StatusLoad::Failure::None;
    QTest::newRow("404") << here + "/nowhere" << true << 0 << 404 << StatusLoad::Failure::HttpStatus;
    QTest::newRow("500") << here + "/server-error" << true << 0 << 500 << StatusLoad::Failure::HttpStatus;
    QTest::newRow("redirect, then 404") << here + "/gone" << true << 1 << 404 << StatusLoad::Failure::HttpStatus;
    QTest::newRow("closed without answer") << here + "/closed" << true << 0 << 0 << StatusLoad::Failure::Network;
    // 20 redirects are followed; the answer to the 21st request is again a 302, which stays as the
    // status.
    QTest::newRow("redirect loop") << here + "/ping" << true << 20 << 302 << StatusLoad::Failure::TooManyRedirects;
    QTest::newRow("refused") << "{refused}/online.ww" << true << 0 << 0 << StatusLoad::Failure::ConnectionRefused;
    QTest::newRow("redirect, then refused")
        << here + "/to-refused" << true << 1 << 0 << StatusLoad::Failure::ConnectionRefused;
    QTest::newRow("headers without end") << here + "/flood" << true << 0 << 0 << StatusLoad::Failure::Network;
    QTest::newRow("redirect, then headers without end")
        << here + "/to-flood" << true << 1 << 0 << StatusLoad::Failure::Network;
    QTest::newRow("unknown host") << "http://" + UnresolvableHost() + "/online.ww" << true << 0 << 0
                                  << StatusLoad::Failure::HostNotFound;
    QTest::newRow("Location refused") << here + "/to-bad-port" << true << 0 << 302 << StatusLoad::Failure::BadAddress;
    QTest::newRow("redirect, then Location refused")
        << here + "/to-to-bad-port" << true << 1 << 302 << StatusLoad::Failure::BadAddress;
    QTest::newRow("status address refused")
        << "http://127.0.0.1:65536/online.ww" << true << 0 << 0 << StatusLoad::Failure::BadAddress;
    QTest::newRow("header line too long")
        << here + "/long-header" << true << 0 << 0 << StatusLoad::Failure::HeaderTooLong;
    QTest::newRow("redirect, then header line too long")
        << here + "/to-long-header" << true << 1 << 0 << StatusLoad::Failure::HeaderTooLong;
}

// Each row's navigation follows one that failed after a redirect, so nothing of that one
// may be left.
void TestStatusBrowser::endings()
{
    QFETCH(QString, address);
    QFETCH(bool, failed);
    QFETCH(int, redirects);
    QFETCH(int, httpStatus);
    QFETCH(StatusLoad::Failure, failure);
    QString refused;
    {
        // Lives only to the end of this block. Its address is kept, and with the server gone
        // connections to it are refused.
        const LoopbackHttpServer closed;
        refused = closed.url();
    }
    m_server->setRoute("/server-error", ScriptedResponse::status(500));
    m_server->setRoute("/closed", ScriptedResponse::close());
    m_server->setRoute("/flood", ScriptedResponse::redirect(302, "/c.gif").withEndlessHeaders());
    m_server->setRoute("/to-flood", ScriptedResponse::redirect(302, "/flood"));
    m_server->setRoute("/ping", ScriptedResponse::redirect(302, "/pong"));
    m_server->setRoute("/pong", ScriptedResponse::redirect(302, "/ping"));
    m_server->setRoute("/to-refused", ScriptedResponse::redirect(302, refused.toUtf8() + "/77-19.gif"));
    m_server->setRoute("/to-to-bad-port", ScriptedResponse::redirect(302, "/to-bad-port"));
    // A single header line of 200000 bytes. This must be reported as HeaderTooLong, while the
    // headers without end of /flood count as a Network failure.
    m_server->setRoute("/long-header",
                       ScriptedResponse::redirect(302, "/c.gif").withHeader("X-Padding", QByteArray(200000, 'a')));
    m_server->setRoute("/to-long-header", ScriptedResponse::redirect(302, "/long-header"));
    // Both addresses are known only now. Rows without a placeholder, those for the unknown host
    // and for port 65536, pass through unchanged.
    const QString target = QString(address).replace("{here}", m_server->url()).replace("{refused}", refused);
    // Leaves one redirect, status 404 and an HttpStatus failure in the record, so a value that is
    // not reset shows in the rows expecting 0 or None.
    QCOMPARE(NavigateAndComplete(*m_browser, m_server->url("/gone")), m_server->url("/missing"));

    // Anything else names what went wrong; a refused status address completes at none.
    const QString completedAt = NavigateAndComplete(*m_browser, target);
    QVERIFY2(completedAt == m_browser->LocationURL(), qPrintable(completedAt));
    const StatusLoad& load = m_browser->lastLoad();
    QCOMPARE(load.failure != StatusLoad::Failure::None, failed);
    QCOMPARE(load.redirects, redirects);
    QCOMPARE(load.httpStatus, httpStatus);
    QCOMPARE(load.failure, failure);
    // Both sides are booleans: the text must be there exactly when the failure is Network. The
    // next line says the same of addressFault and BadAddress.
    QCOMPARE(load.networkError.empty(), failure != StatusLoad::Failure::Network);
    QCOMPARE(load.addressFault.empty(), failure != StatusLoad::Failure::BadAddress);
    QCOMPARE(QString::fromStdString(load.locationUrl), m_browser->LocationURL());
}

void TestStatusBrowser::hopsReadAsFirstLoads_data()
{
    QTest::addColumn<ScriptedResponse>("redirect");
    QTest::addColumn<ScriptedResponse>("response");

    using R = ScriptedResponse;
    const R toResponse = R::redirect(307, "/response");
    // A first header line that would continue the status line.
    const R folded
        = R::status(200).withHeader(" X-Folded", "yes").withHeader("Content-Type", "image/gif").withBody(Gif);
    QTest::newRow("folded first header line") << toResponse << folded;
    QTest::newRow("tab-folded first header line of a 404")
        << toResponse << R::status(404).withHeader("\tX-Folded", "yes");
    // The endless redirect is cut off, so the response arrives over a new connection and not the
    // one that carried the redirect.
    QTest::newRow("redirect cut off, then folded first header line") << toResponse.withEndlessBody() << folded;
    QTest::newRow("folded line after a header") << toResponse << R::ok("image/gif", Gif).withHeader(" X-Folded", "yes");
}

// What a hop's response makes of the load is what it makes of a load that starts there,
// whatever came before it on the way.
void TestStatusBrowser::hopsReadAsFirstLoads()
{
    QFETCH(ScriptedResponse, redirect);
    QFETCH(ScriptedResponse, response);
    m_server->setRoute("/hop", redirect);
    m_server->setRoute("/response", response);

    QCOMPARE(NavigateAndComplete(*m_browser, m_server->url("/response")), m_server->url("/response"));
    // A copy, because the second navigation replaces what lastLoad reports.
    const StatusLoad direct = m_browser->lastLoad();
    QCOMPARE(NavigateAndComplete(*m_browser, m_server->url("/hop")), m_server->url("/response"));
    const StatusLoad& afterHop = m_browser->lastLoad();
    // The one field that has to differ; it also proves that the second load really went through
    // /hop.
    QCOMPARE(afterHop.redirects, 1);
    QCOMPARE(afterHop.failure, direct.failure);
    QCOMPARE(afterHop.httpStatus, direct.httpStatus);
    QCOMPARE(afterHop.networkError, direct.networkError);
}

void TestStatusBrowser::libcurlLoadedWhenWanted_data()
{
    AddCutLibraryRows();
}

// A program with a browser starts without libcurl and loads it for its first navigation, or
// ahead when asked. A library cut short ends that navigation with the reason, never with a
// signal, and nothing is sent.
void TestStatusBrowser::libcurlLoadedWhenWanted()
{
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const CutLibraryRow row = WriteRowCutLibrary(folder.path());
    QVERIFY2(row.written, qPrintable(row.damaged));
    // Handed to the child alone, so the libraries of the test program itself stay as they are.
    const QProcessEnvironment environment = LibrariesFirstFrom(folder.path());
    const QString address = m_server->url() + "/a";
    for (const char* when : {"ahead", "at-once"}) {
        const ProcessRun child = RunProcess(
            STATUS_BROWSER_CHILD, {address, when},
            ProcessSetup().withEnvironment(environment).finishingWithin(CompletionTimeout));
        // Checked before the exit code, which means nothing for a process that crashed or was
        // stopped.
        QVERIFY2(child.exitedNormally, when);
        QCOMPARE(child.exitCode, 0);
        const QStringList lines = QString::fromUtf8(child.out).split('\n');
        // split keeps the empty piece after a closing newline, so four finished lines count as
        // five. The check also guards the indexing below, which would run past the end of a
        // shorter list.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], "libcurl at start: no");
        // An empty damaged marks a library that can still be loaded, and the navigation then has
        // to run through its redirects to the image.
        if (row.damaged.isEmpty()) {
            QCOMPARE(lines[1], "failure: 0");
            QCOMPARE(lines[3], "location: " + m_server->url() + "/c.gif");
            continue;
        }
        // The child prints the failure as its number, where 0 is None, so the expected value is
        // cast in the same way.
        QCOMPARE(lines[1], QStringLiteral("failure: %1").arg(int(StatusLoad::Failure::NoQueryModule)));
        // Said of the program, as corvella-code says it: no address was asked.
        QVERIFY2(lines[2].startsWith(QStringLiteral("reason: 无法载入查询模块: ")) && !lines[2].contains(address),
                 qPrintable(lines[2]));
        QCOMPARE(lines[3], "location: " + address);
        // Holds for both runs of the loop: the server is new for this row, and a row that gets
        // here has sent nothing in either of them.
        QVERIFY(m_server->requests().isEmpty());
    }
}

// loadSeconds is how long loading libcurl takes, timeoutSeconds the browser's limit, and ending
// the second line of the child's output.
void TestStatusBrowser::slowLibcurlLoad_data()
{
    QTest::addColumn<int>("loadSeconds");
    QTest::addColumn<int>("timeoutSeconds");
    QTest::addColumn<QString>("ending");

    QTest::newRow("load within the navigation's time") << 2 << 8 << "failure: 0";
    // The navigation's time runs from Navigate, the load included; the program then ends
    // though the load never does.
    QTest::newRow("load that never ends")
        << 100000 << 1 << QStringLiteral("failure: %1").arg(int(StatusLoad::Failure::TimedOut));
}

// A navigation waits for a slow libcurl load on the event loop, within its own time.
void TestStatusBrowser::slowLibcurlLoad()
{
    QFETCH(int, loadSeconds);
    QFETCH(int, timeoutSeconds);
    QFETCH(QString, ending);
    const QProcessEnvironment environment = WithSlowLibcurl(SLOW_LIBCURL_OPEN, loadSeconds);
    const QString address = m_server->url() + "/a";
    for (const char* when : {"ahead", "at-once"}) {
        // The child gets 20 seconds in all, far less than the 100000 of the second row, so one
        // that waited for the load before exiting would fail here.
        const ProcessRun child = RunProcess(
            STATUS_BROWSER_CHILD, {address, when, QString::number(timeoutSeconds)},
            ProcessSetup().withEnvironment(environment).finishingWithin(CompletionTimeout));
        QVERIFY2(child.exitedNormally, when);
        QCOMPARE(child.exitCode, 0);
        const QStringList lines = QString::fromUtf8(child.out).split('\n');
        // value gives an empty string for a line that is not there, so short output fails the
        // comparison and does not index past the end.
        QCOMPARE(lines.value(1), ending);
        if (ending == QLatin1String("failure: 0")) {
            QCOMPARE(lines.value(3), "location: " + m_server->url() + "/c.gif");
            continue;
        }
        // The 1 in this text is the timeoutSeconds of the failing row, written out; a further
        // failing row with another limit would need it filled in from the column.
        QCOMPARE(lines.value(2), QStringLiteral("reason: 1 秒内没有得到回答"));
        // Still the address asked for, since no redirect can have been seen before libcurl was
        // there to fetch it.
        QCOMPARE(lines.value(3), "location: " + address);
    }
}

// Creates a QCoreApplication, which gives the event loop that waits and timers need, without a
// display. The class is defined in a .cpp file, so its moc output has to be included after it;
// without that the meta-object is undefined and linking fails.
QTEST_GUILESS_MAIN(TestStatusBrowser)
#include "test_status_browser.moc"
