/*
 * Checks which proxy is chosen from the environment variables for a given address, with an empty
 * result meaning a direct connection. One table fixes the expected proxy for combinations of
 * variables. A second table lists no_proxy values and is checked twice, against the curl program's
 * actual behaviour and against EnvironmentProxy(), so the two must agree. The libcurl functions
 * are loaded once before the tests and reached through a shared pointer. The process environment
 * is shared as well, so each row clears the proxy variables before setting its own.
 */
#include "presence/EnvironmentProxy.h"
#include "presence/loaded_curl/LoadedCurlApi.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ProcessRun.h"

#include <QProcessEnvironment>
#include <QTest>

namespace {

// Null until initTestCase() has succeeded. If that fails, Qt Test runs none of the test functions,
// so they can dereference it unchecked.
const CurlApi* Curl = nullptr;

// Removes both spellings of each name, so that neither the machine's own settings nor those of the
// previous row influence a result.
void ClearProxyVariables()
{
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        qunsetenv(name);
}

} // namespace

class TestEnvironmentProxy : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void proxy_data();
    void proxy();
    void noProxyAsCurlReadsIt_data();
    void noProxyAsCurlReadsIt();
};

void TestEnvironmentProxy::initTestCase()
{
    // Static because Curl points into this object, which must outlive the function.
    static const auto loaded = LoadCurlApi();
    // Has to precede std::get, which throws if loading gave the other alternative.
    QVERIFY(std::holds_alternative<CurlApi>(loaded));
    Curl = &std::get<CurlApi>(loaded);
}

void TestEnvironmentProxy::proxy_data()
{
    // Each entry is NAME=value, and an empty proxy in the last column stands for a direct
    // connection.
    QTest::addColumn<QByteArrayList>("environment");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("proxy");

    const QByteArray http = "http://amos.example/online.ww?v=2";
    const QByteArray https = "https://amos.example/online.ww?v=2";
    QTest::newRow("none") << QByteArrayList{} << http << QByteArray();
    QTest::newRow("http_proxy") << QByteArrayList{"http_proxy=http://p:3128"} << http << QByteArray("http://p:3128");
    QTest::newRow("HTTP_PROXY") << QByteArrayList{"HTTP_PROXY=http://p:3128"} << http << QByteArray("http://p:3128");
    QTest::newRow("lower case first") << QByteArrayList{"http_proxy=http://a:1", "HTTP_PROXY=http://b:2"} << http
                                      << QByteArray("http://a:1");
    // The variable named after the address's scheme wins; http_proxy serves an https address only
    // when no https variable is set, as the row for "http_proxy for https too" shows.
    QTest::newRow("https_proxy for https")
        << QByteArrayList{"https_proxy=http://s:1", "http_proxy=http://p:2"} << https << QByteArray("http://s:1");
    QTest::newRow("HTTPS_PROXY for https")
        << QByteArrayList{"HTTPS_PROXY=http://s:1"} << https << QByteArray("http://s:1");
    QTest::newRow("http_proxy for https too")
        << QByteArrayList{"http_proxy=http://p:2"} << https << QByteArray("http://p:2");
    QTest::newRow("https_proxy not for http") << QByteArrayList{"https_proxy=http://s:1"} << http << QByteArray();
    QTest::newRow("all_proxy is not read")
        << QByteArrayList{"all_proxy=http://p:1", "ALL_PROXY=http://p:1"} << http << QByteArray();
    // The scheme changes from socks5 to socks5h, with which curl leaves resolving the host name to
    // the proxy.
    QTest::newRow("socks5, the name resolved by the proxy")
        << QByteArrayList{"http_proxy=socks5://p:1080"} << http << QByteArray("socks5h://p:1080");
    QTest::newRow("without a scheme, an HTTP proxy")
        << QByteArrayList{"http_proxy=127.0.0.1:9102"} << http << QByteArray("http://127.0.0.1:9102");
    QTest::newRow("host alone") << QByteArrayList{"http_proxy=p"} << http << QByteArray("http://p");
    QTest::newRow("https proxy") << QByteArrayList{"http_proxy=https://p:3129"} << http << QByteArray("https://p:3129");
    QTest::newRow("https proxy for https")
        << QByteArrayList{"https_proxy=https://s:1"} << https << QByteArray("https://s:1");
    // 99999 is above 65535, the highest port; the setting is then dropped as a whole rather than
    // used without its port.
    QTest::newRow("bad port, no proxy") << QByteArrayList{"http_proxy=http://p:99999"} << http << QByteArray();
    QTest::newRow("another kind") << QByteArrayList{"http_proxy=socks4://p:1080"} << http << QByteArray();
    for (const char* own : {"http://localhost:8/x", "http://127.0.0.1:8/x", "http://127.9.9.9/x", "http://[::1]:8/x",
                            "http://LOCALHOST/x"})
        QTest::addRow("this machine: %s", own)
            << QByteArrayList{"http_proxy=http://p:1"} << QByteArray(own) << QByteArray();
    const QByteArrayList proxied{"http_proxy=http://p:1"};
    QTest::newRow("no_proxy host") << proxied + QByteArrayList{"no_proxy=amos.example"} << http << QByteArray();
    // The blank after the comma is skipped and the leading dot ignored, so ".example" covers
    // amos.example.
    QTest::newRow("no_proxy domain") << proxied + QByteArrayList{"no_proxy=x.org, .example"} << http << QByteArray();
    QTest::newRow("NO_PROXY") << proxied + QByteArrayList{"NO_PROXY=amos.example"} << http << QByteArray();
    // Once no_proxy is set, NO_PROXY is not consulted: x.org does not match, so the proxy stays
    // although NO_PROXY names the host.
    QTest::newRow("no_proxy before NO_PROXY")
        << proxied + QByteArrayList{"no_proxy=x.org", "NO_PROXY=amos.example"} << http << QByteArray("http://p:1");
    // curl takes "*." and ":port" as part of a name, which no host has.
    QTest::newRow("no_proxy *.domain") << proxied + QByteArrayList{"NO_PROXY=*.example"} << http
                                       << QByteArray("http://p:1");
    QTest::newRow("no_proxy same port") << proxied + QByteArrayList{"no_proxy=amos.example:80"} << http
                                        << QByteArray("http://p:1");
    // "mos.example" ends "amos.example" as text, but the match must begin at a dot or at the start
    // of the host.
    QTest::newRow("no_proxy a suffix that is not a domain")
        << proxied + QByteArrayList{"no_proxy=mos.example"} << http << QByteArray("http://p:1");
}

void TestEnvironmentProxy::proxy()
{
    QFETCH(QByteArrayList, environment);
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, proxy);
    ClearProxyVariables();
    for (const QByteArray& setting : environment) {
        const qsizetype equals = setting.indexOf('=');
        qputenv(setting.left(equals).constData(), setting.mid(equals + 1));
    }
    QCOMPARE(QByteArray::fromStdString(EnvironmentProxy(*Curl, NormalizedAddress(*Curl, address.toStdString()))),
             proxy);
}

void TestEnvironmentProxy::noProxyAsCurlReadsIt_data()
{
    QTest::addColumn<QByteArray>("noProxy");
    QTest::addColumn<QByteArray>("host");
    // True when the no_proxy value does not cover the host, so that the proxy is still used.
    QTest::addColumn<bool>("proxied");

    const QByteArray name = "seat.presence.example";
    // The star means every host only when it is the entire value; with other entries or blanks
    // around it, as in the next two rows, it matches nothing here.
    QTest::newRow("every host") << QByteArray("*") << name << false;
    QTest::newRow("* with others is a name") << QByteArray("x.org,*") << name << true;
    QTest::newRow("* with blanks is a name") << QByteArray(" * ") << name << true;
    QTest::newRow("the host") << QByteArray("seat.presence.example") << name << false;
    QTest::newRow("upper case") << QByteArray("SEAT.PRESENCE.EXAMPLE") << name << false;
    QTest::newRow("its domain") << QByteArray("presence.example") << name << false;
    QTest::newRow("a bare parent domain") << QByteArray("example") << name << false;
    QTest::newRow("leading dot") << QByteArray(".presence.example") << name << false;
    QTest::newRow("trailing dot") << QByteArray("presence.example.") << name << false;
    QTest::newRow("upper-case domain") << QByteArray("Presence.EXAMPLE") << name << false;
    // A trailing dot is ignored on the host just as on the entry in the row for "trailing dot".
    QTest::newRow("host with a trailing dot") << QByteArray("presence.example") << QByteArray(name + '.') << false;
    QTest::newRow("a suffix that is not a domain") << QByteArray("resence.example") << name << true;
    QTest::newRow("a longer name") << QByteArray("x.seat.presence.example") << name << true;
    QTest::newRow("*.domain") << QByteArray("*.presence.example") << name << true;
    QTest::newRow("with a port") << QByteArray("seat.presence.example:80") << name << true;
    QTest::newRow("among others") << QByteArray("x.org, presence.example") << name << false;
    QTest::newRow("after empty entries") << QByteArray(",, ,example") << name << false;
    QTest::newRow("other hosts") << QByteArray("x.org,y.example") << name << true;
    const QByteArray v4 = "192.0.2.7";
    QTest::newRow("IPv4 address") << QByteArray("192.0.2.7") << v4 << false;
    QTest::newRow("IPv4 network") << QByteArray("192.0.2.0/24") << v4 << false;
    QTest::newRow("IPv4 wider network") << QByteArray("192.0.0.0/13") << v4 << false;
    QTest::newRow("IPv4 other network") << QByteArray("192.0.3.0/24") << v4 << true;
    QTest::newRow("IPv4 /32") << QByteArray("192.0.2.7/32") << v4 << false;
    QTest::newRow("IPv4 /0, the address alone") << QByteArray("192.0.2.0/0") << v4 << true;
    QTest::newRow("IPv4 beyond /32") << QByteArray("192.0.2.0/33") << v4 << true;
    QTest::newRow("IPv4 part of an address") << QByteArray("192.0.2") << v4 << true;
    QTest::newRow("IPv4 by a name entry") << QByteArray("2.7") << v4 << true;
    const QByteArray v6 = "2001:db8::5";
    QTest::newRow("IPv6 address") << QByteArray("2001:db8::5") << v6 << false;
    QTest::newRow("IPv6 address, upper case") << QByteArray("2001:DB8::5") << v6 << false;
    // curl compares an IPv6 host as a name: no networks.
    QTest::newRow("IPv6 network") << QByteArray("2001:db8::/32") << v6 << true;
    QTest::newRow("IPv6 in brackets") << QByteArray("[2001:db8::5]") << v6 << true;
}

// curl, through a loopback proxy, decides the same for every form it documents. Each
// connection, direct or proxied, lands on the loopback server (curl's --connect-to): a
// proxied request comes as CONNECT or with the whole address, a direct one with its path.
void TestEnvironmentProxy::noProxyAsCurlReadsIt()
{
    QFETCH(QByteArray, noProxy);
    QFETCH(QByteArray, host);
    QFETCH(bool, proxied);
    LoopbackHttpServer server;
    const QString port = QString::number(server.port());
    // An IPv6 address needs brackets in a URL to keep its colons apart from the port's:
    // 2001:db8::5 becomes [2001:db8::5].
    const QString urlHost = host.contains(':') ? '[' + QString::fromUtf8(host) + ']' : QString::fromUtf8(host);
    const QString address = "http://" + urlHost + ':' + port + "/x";
    // A copy for the curl child alone; this process's own variables are set further down.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        environment.remove(QString::fromLatin1(name));
    // The test server also plays the proxy, so it sees the request whichever way curl decides.
    environment.insert(QStringLiteral("http_proxy"), server.url());
    environment.insert(QStringLiteral("no_proxy"), QString::fromUtf8(noProxy));
    // curl's own limit of 10 seconds is shorter than the 30 given to the process, so a stalled
    // transfer ends by itself and leaves its verbose output for the failure message.
    const ProcessRun curl = RunProcess(
        QStringLiteral("curl"),
        {QStringLiteral("-sv"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("--max-time"),
         QStringLiteral("10"), QStringLiteral("--connect-to"), urlHost + ':' + port + ":127.0.0.1:" + port, address},
        ProcessSetup().withEnvironment(environment).finishingWithin(30000));
    QVERIFY2(curl.exitedNormally, curl.err.constData());
    const QList<QByteArray> targets = server.targets();
    // Exactly one request must have arrived; front() below relies on the list not being empty.
    QVERIFY2(targets.size() == 1, curl.err.constData());
    // A direct request has the target "/x"; a proxied one carries the host as well, so anything
    // else counts as proxied.
    QCOMPARE(targets.front() != "/x", proxied);

    ClearProxyVariables();
    // This proxy is never contacted: only whether the result is empty matters, and it is held
    // against the same expectation as curl's behaviour above.
    qputenv("http_proxy", "http://p:1");
    qputenv("no_proxy", noProxy);
    QCOMPARE(!EnvironmentProxy(*Curl, NormalizedAddress(*Curl, address.toStdString())).empty(), proxied);
}

// A QCoreApplication is enough for the server and the child process, so no display is needed.
QTEST_GUILESS_MAIN(TestEnvironmentProxy)
#include "test_environment_proxy.moc"
