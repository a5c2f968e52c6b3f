/*
 * Checks IsWebAddress and IsPresenceBaseUrl on one table of addresses. Each row goes through both
 * the UTF-16 and the UTF-8 overload of each function with the same expected answer, so the
 * overloads cannot drift apart on these rows unnoticed.
 */
#include "presence/WebAddress.h"

#include <QTest>

// The rule the build holds its addresses to and corvella-code holds --base to.
class TestWebAddressShape : public QObject {
    Q_OBJECT
private slots:
    void webAddressShape_data();
    void webAddressShape();
};

void TestWebAddressShape::webAddressShape_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("webAddress");
    QTest::addColumn<bool>("presenceBaseUrl");

    QTest::newRow("host") << QStringLiteral("http://amos1.taobao.com") << true << true;
    QTest::newRow("https, port and path") << QStringLiteral("https://127.0.0.1:8080/ww") << true << true;
    // The one row where the two answers differ: a base URL may not end in a slash.
    QTest::newRow("trailing slash") << QStringLiteral("https://www.velnora.example/") << true << false;
    QTest::newRow("non-ASCII path") << QStringLiteral("http://example.com/旺旺") << true << true;
    // Only a lower-case scheme passes here, whereas NormalizedAddress accepts capitals and
    // rewrites them.
    QTest::newRow("upper-case scheme") << QStringLiteral("HTTP://example.com") << false << false;
    QTest::newRow("other scheme") << QStringLiteral("ftp://example.com") << false << false;
    QTest::newRow("no host") << QStringLiteral("http://") << false << false;
    // The host between the second and third slash is empty.
    QTest::newRow("path without host") << QStringLiteral("http:///path") << false << false;
    QTest::newRow("query") << QStringLiteral("http://example.com/?a=1") << false << false;
    QTest::newRow("fragment") << QStringLiteral("http://example.com#top") << false << false;
    QTest::newRow("space") << QStringLiteral("http://example.com/a b") << false << false;
    QTest::newRow("tab") << QStringLiteral("http://example.com/a\tb") << false << false;
    // DEL lies above the printable ASCII characters, so a test for values below the space alone
    // would miss it.
    QTest::newRow("delete") << QStringLiteral("http://example.com/a\x7f") << false << false;
}

void TestWebAddressShape::webAddressShape()
{
    QFETCH(QString, address);
    QFETCH(bool, webAddress);
    QFETCH(bool, presenceBaseUrl);

    // The views passed below point into these two locals, which have to outlive the calls.
    const std::u16string utf16 = address.toStdU16String();
    const QByteArray utf8 = address.toUtf8();
    QCOMPARE(IsWebAddress(std::u16string_view(utf16)), webAddress);
    QCOMPARE(IsWebAddress(std::string_view(utf8.constData(), std::size_t(utf8.size()))), webAddress);
    QCOMPARE(IsPresenceBaseUrl(std::u16string_view(utf16)), presenceBaseUrl);
    QCOMPARE(IsPresenceBaseUrl(std::string_view(utf8.constData(), std::size_t(utf8.size()))), presenceBaseUrl);
}

QTEST_APPLESS_MAIN(TestWebAddressShape)
#include "test_web_address_shape.moc"
