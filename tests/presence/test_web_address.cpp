/*
 * Checks NormalizedAddress, ResolvedAddress and WithoutFragment against tables of addresses, byte
 * for byte. Qt Test runs initTestCase first, which loads the libcurl functions and leaves a
 * pointer to them in Curl for the test functions to pass on. Each _data function fills a table,
 * and its namesake without the suffix then runs once per row, fetching the columns by name. An
 * accepted address is expected in its written form with an empty fault, a refused one as an empty
 * address with the text of its fault.
 */
#include "presence/WebAddress.h"
#include "presence/loaded_curl/LoadedCurlApi.h"

#include <QTest>

namespace {

// Null until initTestCase has run; the test functions dereference it without a check.
const CurlApi* Curl = nullptr;

} // namespace

class TestWebAddress : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void normalized_data();
    void normalized();
    void resolved_data();
    void resolved();
    void parts_data();
    void parts();
};

void TestWebAddress::initTestCase()
{
    // Static, because Curl keeps pointing into it after this function returns; a plain local would
    // leave the pointer dangling.
    static const auto loaded = LoadCurlApi();
    // QVERIFY returns on failure, so the std::get below never meets the other alternative. A
    // failure here also makes Qt Test skip the test functions, which would find Curl null.
    QVERIFY(std::holds_alternative<CurlApi>(loaded));
    Curl = &std::get<CurlApi>(loaded);
}

// An empty form: refused, for the reason in the last column.
void TestWebAddress::normalized_data()
{
    // Bytes rather than QString, so that malformed UTF-8 and control characters reach the function
    // under test unaltered.
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("normalized");
    QTest::addColumn<QString>("fault");

    // The + in the query stays a +; it is neither escaped nor read as a space.
    QTest::newRow("unchanged") << QByteArray("http://h:8080/a/b.gif?v=2&uid=a+b&s=1#top")
                               << QByteArray("http://h:8080/a/b.gif?v=2&uid=a+b&s=1#top") << QString();
    // Case carries no meaning in scheme and host alone: User, A, B and C keep their capitals.
    QTest::newRow("scheme and host in lower case")
        << QByteArray("HTTP://User@Host.Example/A?B#C") << QByteArray("http://User@host.example/A?B#C") << QString();
    // A space becomes %20 in all three parts, in the query too, where a form would write +.
    QTest::newRow("spaces") << QByteArray("http://h/a b?c d#e f") << QByteArray("http://h/a%20b?c%20d#e%20f")
                            << QString();
    // Each byte gets its own escape: the three bytes of one character become %E5%BC%A0.
    QTest::newRow("UTF-8 bytes") << QByteArray("http://h/?uid=\xE5\xBC\xA0") << QByteArray("http://h/?uid=%E5%BC%A0")
                                 << QString();
    // A % without two hex digits after it is data and is escaped itself: %zz gives %25zz, and the
    // %2 at the very end gives %252.
    QTest::newRow("stray percent signs") << QByteArray("http://h/a%zz?100%&x=%2")
                                         << QByteArray("http://h/a%25zz?100%25&x=%252") << QString();
    // %2F and %26 must not be decoded: as a bare / or & they would act as separators. Only their
    // hex digits change case.
    QTest::newRow("escapes kept, in capitals")
        << QByteArray("http://h/%e5%bc%a0?a=%2f%26") << QByteArray("http://h/%E5%BC%A0?a=%2F%26") << QString();
    // Letters, digits and - . _ ~ mean the same escaped or bare, so %7e%41%2D is written ~A-.
    QTest::newRow("escaped unreserved spelled out")
        << QByteArray("http://h/%7e%41%2D?%5F") << QByteArray("http://h/~A-?_") << QString();
    QTest::newRow("what may not stand for itself")
        << QByteArray("http://h/\"<>\\^`{|}") << QByteArray("http://h/%22%3C%3E%5C%5E%60%7B%7C%7D") << QString();
    // The first # starts the fragment, so a later one can only be data and becomes %23.
    QTest::newRow("a second # in the fragment")
        << QByteArray("http://h/x#a#b") << QByteArray("http://h/x#a%23b") << QString();
    QTest::newRow("? and / inside query and fragment")
        << QByteArray("http://h/x?a?b/c#d?e/f") << QByteArray("http://h/x?a?b/c#d?e/f") << QString();
    // Normalizing leaves dot segments alone; resolving removes them, even from an absolute
    // reference, as a row of resolved_data shows.
    QTest::newRow("dot segments kept") << QByteArray("http://h/a/./b/../c") << QByteArray("http://h/a/./b/../c")
                                       << QString();
    QTest::newRow("IPv6 host and port") << QByteArray("http://[::1]:5/x") << QByteArray("http://[::1]:5/x")
                                        << QString();
    QTest::newRow("no path, the root written") << QByteArray("http://h") << QByteArray("http://h/") << QString();
    QTest::newRow("other scheme") << QByteArray("nosuch://127.0.0.1/c.gif") << QByteArray("nosuch://127.0.0.1/c.gif")
                                  << QString();
    // The fault is compared as a whole, so a change to the wording of a message has to be made
    // here as well.
    const QString control = QString::fromUtf8("含有控制字符");
    const QString notUtf8 = QString::fromUtf8("不是 UTF-8 文本");
    const QString badPort = QString::fromUtf8("端口号无效");
    QTest::newRow("tab") << QByteArray("http://h/a\tb") << QByteArray() << control;
    QTest::newRow("control in the query") << QByteArray("http://h/x?uid=a\rb") << QByteArray() << control;
    QTest::newRow("control in the fragment") << QByteArray("http://h/x#e\x01") << QByteArray() << control;
    QTest::newRow("DEL") << QByteArray("http://h/\x7F") << QByteArray() << control;
    QTest::newRow("terminal escape") << QByteArray("http://h/\x1B[2J") << QByteArray() << control;
    QTest::newRow("port beyond 65535") << QByteArray("http://h:99999/x") << QByteArray() << badPort;
    QTest::newRow("port not a number") << QByteArray("http://h:9x/x") << QByteArray() << badPort;
    // The literal is split because a hex escape takes in every hex digit that follows: \xFF77
    // would be read as one number too large for a char.
    QTest::newRow("0xFF") << QByteArray("http://h/\xFF"
                                        "77-19.gif")
                          << QByteArray() << notUtf8;
    QTest::newRow("0xFF in the host") << QByteArray("http://h\xFF/x") << QByteArray() << notUtf8;
    // E5 announces a sequence of three bytes, but the text ends after the second.
    QTest::newRow("cut UTF-8") << QByteArray("http://h/\xE5\xBC") << QByteArray() << notUtf8;
    // C0 AF spells 0x2F, the slash, in two bytes; UTF-8 allows only the shortest form.
    QTest::newRow("overlong /") << QByteArray("http://h/\xC0\xAF") << QByteArray() << notUtf8;
    // ED A0 80 would decode to U+D800, half of a surrogate pair, which UTF-8 may not encode.
    QTest::newRow("surrogate") << QByteArray("http://h/\xED\xA0\x80") << QByteArray() << notUtf8;
    // Three faults apply at once; the row pins down that the one about UTF-8 is reported.
    QTest::newRow("controls, bad port and 0xFF")
        << QByteArray("http://127.0.0.1:9\x1B[2J\x1B[31mPWNED\x07\xFF/x") << QByteArray() << notUtf8;
    QTest::newRow("blank in the host") << QByteArray("http://a b/x") << QByteArray() << QString::fromUtf8("主机名无效");
    // There is no base to complete it with here; resolved_data accepts references of this kind.
    QTest::newRow("relative") << QByteArray("/a") << QByteArray() << QString::fromUtf8("不是有效的网址");
}

void TestWebAddress::normalized()
{
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, normalized);
    QFETCH(QString, fault);
    // The std::string carries its length, so bytes of any value pass through without conversion.
    const WebAddress written = NormalizedAddress(*Curl, address.toStdString());
    QCOMPARE(QByteArray::fromStdString(written.address), normalized);
    QCOMPARE(QString::fromStdString(written.fault), fault);
}

void TestWebAddress::resolved_data()
{
    QTest::addColumn<QByteArray>("reference");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("fault");

    // Against http://h/d/e?x#frag; the fragment of the base is never carried here.
    QTest::newRow("relative path") << QByteArray("img/a") << QByteArray("http://h/d/img/a") << QString();
    // The base path /d/e first loses its last segment, leaving /d/; the .. then removes d.
    QTest::newRow("..") << QByteArray("../a") << QByteArray("http://h/a") << QString();
    // The first .. uses up d; the others find nothing left to remove and are dropped at the root.
    QTest::newRow("beyond the root") << QByteArray("../../../../z") << QByteArray("http://h/z") << QString();
    QTest::newRow("absolute path with ..") << QByteArray("/a/../../b") << QByteArray("http://h/b") << QString();
    // Only the scheme comes from the base; host and path are the reference's own.
    QTest::newRow("network path") << QByteArray("//o/p") << QByteArray("http://o/p") << QString();
    // With no path in the reference, the base path stays whole, its last segment e included, and
    // only the query is replaced.
    QTest::newRow("query only") << QByteArray("?q") << QByteArray("http://h/d/e?q") << QString();
    QTest::newRow("fragment only") << QByteArray("#g") << QByteArray("http://h/d/e?x#g") << QString();
    QTest::newRow("empty") << QByteArray("") << QByteArray("http://h/d/e?x") << QString();
    QTest::newRow("absolute, its dots removed") << QByteArray("http://x/./y") << QByteArray("http://x/y") << QString();
    QTest::newRow("scheme and host in capitals") << QByteArray("HTTPS://X/y") << QByteArray("https://x/y") << QString();
    QTest::newRow("parameters in a segment") << QByteArray("g;x") << QByteArray("http://h/d/g;x") << QString();
    // The result is normalized as well: raw bytes and the space come out escaped.
    QTest::newRow("raw bytes") << QByteArray("c.gif?name=\xE5\xBC\xA0 \xE4\xB8\x89")
                               << QByteArray("http://h/d/c.gif?name=%E5%BC%A0%20%E4%B8%89") << QString();
    // The space is not trimmed, so the reference does not start with a slash: it is appended to
    // /d/ with its first segment written %20.
    QTest::newRow("leading space") << QByteArray(" /sp ace") << QByteArray("http://h/d/%20/sp%20ace") << QString();
    QTest::newRow("stray percent") << QByteArray("%zz") << QByteArray("http://h/d/%25zz") << QString();
    QTest::newRow("into a file") << QByteArray("file:///etc/hostname") << QByteArray("file:///etc/hostname")
                                 << QString();
    const QString badPort = QString::fromUtf8("端口号无效");
    // 65536 is the first number past the range of a port.
    QTest::newRow("port beyond 65535") << QByteArray("http://127.0.0.1:65536/77-19.gif") << QByteArray() << badPort;
    QTest::newRow("network path, port not a number") << QByteArray("//o:8o/p") << QByteArray() << badPort;
    // Control characters make the reference refused; they are not escaped to %1B and %07.
    QTest::newRow("controls") << QByteArray("/77-19.gif\x1B[2J\x07") << QByteArray()
                              << QString::fromUtf8("含有控制字符");
    QTest::newRow("line feed") << QByteArray("/a\nSet-Cookie: x") << QByteArray() << QString::fromUtf8("含有控制字符");
    QTest::newRow("0xFF") << QByteArray("/badge/\xFF"
                                        "77-19.gif")
                          << QByteArray() << QString::fromUtf8("不是 UTF-8 文本");
}

void TestWebAddress::resolved()
{
    QFETCH(QByteArray, reference);
    QFETCH(QByteArray, target);
    QFETCH(QString, fault);
    // The base has a path, a query and a fragment, so that each row shows which of them the
    // reference takes over.
    const WebAddress resolved = ResolvedAddress(*Curl, "http://h/d/e?x#frag", reference.toStdString());
    QCOMPARE(QByteArray::fromStdString(resolved.address), target);
    QCOMPARE(QString::fromStdString(resolved.fault), fault);
}

void TestWebAddress::parts_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("scheme");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("port");
    QTest::addColumn<QByteArray>("withoutFragment");

    // The user and password stay in the address but are not part of the host.
    QTest::newRow("all") << QByteArray("HTTP://u:p@Host:81/a?b#c") << QByteArray("http") << QByteArray("host")
                         << QByteArray("81") << QByteArray("http://u:p@host:81/a?b");
    // With no port in the address, the port field holds the scheme's own, 80, while the address
    // itself stays without one.
    QTest::newRow("http's own port") << QByteArray("http://h/x") << QByteArray("http") << QByteArray("h")
                                     << QByteArray("80") << QByteArray("http://h/x");
    QTest::newRow("https's own port") << QByteArray("https://h/x") << QByteArray("https") << QByteArray("h")
                                      << QByteArray("443") << QByteArray("https://h/x");
    // The host field drops the brackets; the address needs them to tell the colons of the host
    // from the one before a port.
    QTest::newRow("IPv6") << QByteArray("http://[::1]/x") << QByteArray("http") << QByteArray("::1") << QByteArray("80")
                          << QByteArray("http://[::1]/x");
    QTest::newRow("IPv6 with port") << QByteArray("http://[::1]:9/x") << QByteArray("http") << QByteArray("::1")
                                    << QByteArray("9") << QByteArray("http://[::1]:9/x");
    QTest::newRow("IPv6 in capitals") << QByteArray("http://[::FFFF:7F00:1]/x") << QByteArray("http")
                                      << QByteArray("::ffff:7f00:1") << QByteArray("80")
                                      << QByteArray("http://[::ffff:7f00:1]/x");
    // No default port is known for such a scheme: the field stays empty, and that is no fault.
    QTest::newRow("a scheme libcurl does not know") << QByteArray("nosuch://h/x") << QByteArray("nosuch")
                                                    << QByteArray("h") << QByteArray() << QByteArray("nosuch://h/x");
}

void TestWebAddress::parts()
{
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, scheme);
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, port);
    QFETCH(QByteArray, withoutFragment);
    const WebAddress parsed = NormalizedAddress(*Curl, address.toStdString());
    // Checked first, so that a refused address shows its fault instead of a mismatch in some part.
    QCOMPARE(QString::fromStdString(parsed.fault), QString());
    QCOMPARE(QByteArray::fromStdString(parsed.scheme), scheme);
    QCOMPARE(QByteArray::fromStdString(parsed.host), host);
    QCOMPARE(QByteArray::fromStdString(parsed.port), port);
    // WithoutFragment gets the normalized address, so the expected text has scheme and host in
    // lower case too.
    QCOMPARE(QByteArray::fromStdString(std::string(WithoutFragment(parsed.address))), withoutFragment);
}

QTEST_APPLESS_MAIN(TestWebAddress)
#include "test_web_address.moc"
