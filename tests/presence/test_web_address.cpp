/*
 * Checks the functions that normalize a web address, resolve a reference against a base and take
 * an address apart. Each test function reads one row of its table, makes the call and compares the
 * result byte for byte. The functions take and return text only, so no test needs a network, an
 * event loop or state from another. Rows are QByteArray, which holds raw non-ASCII bytes as they
 * are and prints readably when a comparison fails.
 */
#include "presence/WebAddress.h"

#include <QTest>

class TestWebAddress : public QObject {
    Q_OBJECT

private slots:
    void normalized_data();
    void normalized();
    void resolved_data();
    void resolved();
    void parts_data();
    void parts();
};

void TestWebAddress::normalized_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("normalized");

    QTest::newRow("unchanged") << QByteArray("http://h:8080/a/b.gif?v=2&uid=a+b&s=1#top")
                               << QByteArray("http://h:8080/a/b.gif?v=2&uid=a+b&s=1#top");
    // Only scheme and host ignore case. User name, path, query and fragment keep theirs, since a
    // server may tell them apart.
    QTest::newRow("scheme and host in lower case")
        << QByteArray("HTTP://User@Host.Example/A?B#C") << QByteArray("http://User@host.example/A?B#C");
    QTest::newRow("space and controls") << QByteArray("http://h/a b?c d\t#e\x01")
                                        << QByteArray("http://h/a%20b?c%20d%09#e%01");
    // Escaping works on single bytes, so one three-byte character becomes three escapes.
    QTest::newRow("UTF-8 bytes") << QByteArray("http://h/?uid=\xE5\xBC\xA0") << QByteArray("http://h/?uid=%E5%BC%A0");
    // A % counts as an escape only with two hex digits after it. %zz, %& and the cut-off %2 at the
    // end all fail that, so each % becomes %25.
    QTest::newRow("stray percent signs") << QByteArray("http://h/a%zz?100%&x=%2")
                                         << QByteArray("http://h/a%25zz?100%25&x=%252");
    // %2F and %26 must stay escaped: as a bare / or & they would act as separators and change the
    // meaning.
    QTest::newRow("escapes kept, in capitals")
        << QByteArray("http://h/%e5%bc%a0?a=%2f%26") << QByteArray("http://h/%E5%BC%A0?a=%2F%26");
    // Letters, digits and - . _ ~ mean the same escaped or not, so they get the plain form: %7e
    // becomes ~ and %41 becomes A.
    QTest::newRow("escaped unreserved spelled out")
        << QByteArray("http://h/%7e%41%2D?%5F") << QByteArray("http://h/~A-?_");
    QTest::newRow("what may not stand for itself")
        << QByteArray("http://h/\"<>\\^`{|}\x7F") << QByteArray("http://h/%22%3C%3E%5C%5E%60%7B%7C%7D%7F");
    // The first # starts the fragment; a later one cannot stand there and becomes %23.
    QTest::newRow("a second # in the fragment") << QByteArray("http://h/x#a#b") << QByteArray("http://h/x#a%23b");
    QTest::newRow("? and / inside query and fragment")
        << QByteArray("http://h/x?a?b/c#d?e/f") << QByteArray("http://h/x?a?b/c#d?e/f");
    // Normalizing does not shorten paths; removing dot segments belongs to resolving, as the rows
    // of resolved_data show.
    QTest::newRow("dot segments kept") << QByteArray("http://h/a/./b/../c") << QByteArray("http://h/a/./b/../c");
    QTest::newRow("IPv6 host and port") << QByteArray("http://[::1]:5/x") << QByteArray("http://[::1]:5/x");
    // An empty path stays empty; no slash is added.
    QTest::newRow("no path") << QByteArray("http://h") << QByteArray("http://h");
    QTest::newRow("other scheme") << QByteArray("nosuch://127.0.0.1/c.gif") << QByteArray("nosuch://127.0.0.1/c.gif");
}

void TestWebAddress::normalized()
{
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, normalized);
    QCOMPARE(QByteArray::fromStdString(NormalizedAddress(address.toStdString())), normalized);
}

void TestWebAddress::resolved_data()
{
    QTest::addColumn<QByteArray>("reference");
    QTest::addColumn<QByteArray>("target");

    // Against http://h/d/e?x#frag; the fragment of the base is never carried here.
    QTest::newRow("relative path") << QByteArray("img/a") << QByteArray("http://h/d/img/a");
    // The base path /d/e has the directory /d/, and one step up from there is the root.
    QTest::newRow("..") << QByteArray("../a") << QByteArray("http://h/a");
    // Steps beyond the root are dropped, not kept in the path.
    QTest::newRow("beyond the root") << QByteArray("../../../../z") << QByteArray("http://h/z");
    QTest::newRow("absolute path with ..") << QByteArray("/a/../../b") << QByteArray("http://h/b");
    QTest::newRow("network path") << QByteArray("//o/p") << QByteArray("http://o/p");
    // Keeps the full base path, with its last segment e, and replaces only the query.
    QTest::newRow("query only") << QByteArray("?q") << QByteArray("http://h/d/e?q");
    // Here the base query stays as well, and only the fragment is new.
    QTest::newRow("fragment only") << QByteArray("#g") << QByteArray("http://h/d/e?x#g");
    QTest::newRow("absolute, its dots removed") << QByteArray("http://x/./y") << QByteArray("http://x/y");
    QTest::newRow("scheme and host in capitals") << QByteArray("HTTPS://X/y") << QByteArray("https://x/y");
    QTest::newRow("parameters in a segment") << QByteArray("g;x") << QByteArray("http://h/d/g;x");
    QTest::newRow("raw bytes") << QByteArray("c.gif?name=\xE5\xBC\xA0 \xE4\xB8\x89")
                               << QByteArray("http://h/d/c.gif?name=%E5%BC%A0%20%E4%B8%89");
    // The space is not trimmed, so the reference does not start with a slash: it is a relative
    // path whose first segment is the space.
    QTest::newRow("leading space") << QByteArray(" /sp ace") << QByteArray("http://h/d/%20/sp%20ace");
    QTest::newRow("stray percent") << QByteArray("%zz") << QByteArray("http://h/d/%25zz");
}

void TestWebAddress::resolved()
{
    QFETCH(QByteArray, reference);
    QFETCH(QByteArray, target);
    QCOMPARE(QByteArray::fromStdString(ResolvedAddress("http://h/d/e?x#frag", reference.toStdString())), target);
}

// Scheme and host come back in lower case, while withoutFragment is the input cut at the #,
// otherwise unchanged.
void TestWebAddress::parts_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("scheme");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("port");
    QTest::addColumn<QByteArray>("withoutFragment");

    QTest::newRow("all") << QByteArray("HTTP://u:p@Host:81/a?b#c") << QByteArray("http") << QByteArray("host")
                         << QByteArray("81") << QByteArray("HTTP://u:p@Host:81/a?b");
    // The host comes without its brackets, and the colons inside them do not start a port. A
    // missing port is empty, not the default of the scheme.
    QTest::newRow("IPv6") << QByteArray("http://[::1]/x") << QByteArray("http") << QByteArray("::1") << QByteArray()
                          << QByteArray("http://[::1]/x");
    QTest::newRow("IPv6 with port") << QByteArray("http://[::1]:9/x") << QByteArray("http") << QByteArray("::1")
                                    << QByteArray("9") << QByteArray("http://[::1]:9/x");
    // Without // after the scheme there is no authority, so a@b is not read as user and host.
    QTest::newRow("no authority") << QByteArray("mailto:a@b") << QByteArray("mailto") << QByteArray() << QByteArray()
                                  << QByteArray("mailto:a@b");
    QTest::newRow("relative") << QByteArray("/a#b") << QByteArray() << QByteArray() << QByteArray() << QByteArray("/a");
}

void TestWebAddress::parts()
{
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, scheme);
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, port);
    QFETCH(QByteArray, withoutFragment);
    const std::string text = address.toStdString();
    QCOMPARE(QByteArray::fromStdString(SchemeOf(text)), scheme);
    QCOMPARE(QByteArray::fromStdString(HostOf(text)), host);
    QCOMPARE(QByteArray::fromStdString(PortOf(text)), port);
    QCOMPARE(QByteArray::fromStdString(std::string(WithoutFragment(text))), withoutFragment);
}

// Runs without any application object, so a test added here cannot use timers or an event loop.
QTEST_APPLESS_MAIN(TestWebAddress)
#include "test_web_address.moc"
