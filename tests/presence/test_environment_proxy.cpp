#include "presence/EnvironmentProxy.h"
#include "presence/loaded_curl/LoadedCurlApi.h"

#include <QTest>

namespace {

const CurlApi* Curl = nullptr;

} // namespace

class TestEnvironmentProxy : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void proxy_data();
    void proxy();
};

void TestEnvironmentProxy::initTestCase()
{
    static const auto loaded = LoadCurlApi();
    QVERIFY(std::holds_alternative<CurlApi>(loaded));
    Curl = &std::get<CurlApi>(loaded);
}

void TestEnvironmentProxy::proxy_data()
{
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
    QTest::newRow("https_proxy for https")
        << QByteArrayList{"https_proxy=http://s:1", "http_proxy=http://p:2"} << https << QByteArray("http://s:1");
    QTest::newRow("HTTPS_PROXY for https")
        << QByteArrayList{"HTTPS_PROXY=http://s:1"} << https << QByteArray("http://s:1");
    QTest::newRow("http_proxy for https too")
        << QByteArrayList{"http_proxy=http://p:2"} << https << QByteArray("http://p:2");
    QTest::newRow("https_proxy not for http") << QByteArrayList{"https_proxy=http://s:1"} << http << QByteArray();
    QTest::newRow("all_proxy is not read")
        << QByteArrayList{"all_proxy=http://p:1", "ALL_PROXY=http://p:1"} << http << QByteArray();
    QTest::newRow("socks5, the name resolved by the proxy")
        << QByteArrayList{"http_proxy=socks5://p:1080"} << http << QByteArray("socks5h://p:1080");
    QTest::newRow("without a scheme, an HTTP proxy")
        << QByteArrayList{"http_proxy=127.0.0.1:9102"} << http << QByteArray("http://127.0.0.1:9102");
    QTest::newRow("host alone") << QByteArrayList{"http_proxy=p"} << http << QByteArray("http://p");
    QTest::newRow("https proxy") << QByteArrayList{"http_proxy=https://p:3129"} << http << QByteArray("https://p:3129");
    QTest::newRow("https proxy for https")
        << QByteArrayList{"https_proxy=https://s:1"} << https << QByteArray("https://s:1");
    QTest::newRow("bad port, no proxy") << QByteArrayList{"http_proxy=http://p:99999"} << http << QByteArray();
    QTest::newRow("another kind") << QByteArrayList{"http_proxy=socks4://p:1080"} << http << QByteArray();
    for (const char* own : {"http://localhost:8/x", "http://127.0.0.1:8/x", "http://127.9.9.9/x", "http://[::1]:8/x",
                            "http://LOCALHOST/x"})
        QTest::addRow("this machine: %s", own)
            << QByteArrayList{"http_proxy=http://p:1"} << QByteArray(own) << QByteArray();
    const QByteArrayList proxied{"http_proxy=http://p:1"};
    QTest::newRow("no_proxy host") << proxied + QByteArrayList{"no_proxy=amos.example"} << http << QByteArray();
    QTest::newRow("no_proxy domain") << proxied + QByteArrayList{"no_proxy=x.org, .example"} << http << QByteArray();
    QTest::newRow("no_proxy *.domain") << proxied + QByteArrayList{"NO_PROXY=*.example"} << http << QByteArray();
    QTest::newRow("no_proxy other port") << proxied + QByteArrayList{"no_proxy=amos.example:8080"} << http
                                         << QByteArray("http://p:1");
    QTest::newRow("no_proxy same port") << proxied + QByteArrayList{"no_proxy=amos.example:80"} << http << QByteArray();
    QTest::newRow("no_proxy a suffix that is not a domain")
        << proxied + QByteArrayList{"no_proxy=mos.example"} << http << QByteArray("http://p:1");
}

void TestEnvironmentProxy::proxy()
{
    QFETCH(QByteArrayList, environment);
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, proxy);
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        qunsetenv(name);
    for (const QByteArray& setting : environment) {
        const qsizetype equals = setting.indexOf('=');
        qputenv(setting.left(equals).constData(), setting.mid(equals + 1));
    }
    QCOMPARE(QByteArray::fromStdString(EnvironmentProxy(*Curl, NormalizedAddress(*Curl, address.toStdString()))),
             proxy);
}

QTEST_APPLESS_MAIN(TestEnvironmentProxy)
#include "test_environment_proxy.moc"
