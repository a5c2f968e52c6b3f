/*
 * Feeds byte strings to PrintableText and compares the text it gives back. Valid UTF-8 without
 * control characters comes through unchanged, while each byte of a control character or of
 * malformed UTF-8 becomes \x and two uppercase hex digits.
 */
#include "core/PrintableText.h"

#include <QTest>

class TestPrintableText : public QObject {
    Q_OBJECT

private slots:
    void shown_data();
    void shown();
};

void TestPrintableText::shown_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("ASCII") << QByteArray("a b-c") << QByteArray("a b-c");
    QTest::newRow("Chinese and non-BMP") << QByteArray("中文😀") << QByteArray("中文😀");
    QTest::newRow("line break, tab, escape") << QByteArray("a\nb\tc\x1B") << QByteArray("a\\x0Ab\\x09c\\x1B");
    // The length is given because the first byte is zero, where a constructor without one would
    // stop.
    QTest::newRow("NUL and DEL") << QByteArray("\0\x7F", 2) << QByteArray("\\x00\\x7F");
    // The literal is split because b is a hex digit and would otherwise join the escape before it.
    QTest::newRow("C1 controls, each byte") << QByteArray("a\xC2\x80" "b\xC2\x9B") << QByteArray("a\\xC2\\x80b\\xC2\\x9B");
    // The C1 controls end at U+009F; these are U+00A0 and U+00A9.
    QTest::newRow("just past C1 stays") << QByteArray("\xC2\xA0\xC2\xA9") << QByteArray("\xC2\xA0\xC2\xA9");
    QTest::newRow("a terminal's sequences from a service")
        << QByteArray("http://127.0.0.1:9\x1B[2J\x1B[31mPWNED\x07\xFF/x")
        << QByteArray("http://127.0.0.1:9\\x1B[2J\\x1B[31mPWNED\\x07\\xFF/x");
    QTest::newRow("a lone byte") << QByteArray("a\xFF") << QByteArray("a\\xFF");
    // A two-byte form of '/', which UTF-8 allows only as one byte.
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << QByteArray("\\xC0\\xAF");
    // These bytes would decode to U+D83D, half of a UTF-16 pair and no character.
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\xBD") << QByteArray("\\xED\\xA0\\xBD");
    QTest::newRow("truncated, then valid") << QByteArray("\xE4\xB8"
                                                         "a中")
                                           << QByteArray("\\xE4\\xB8a中");
    // E4 announces two continuation bytes, but 0x41 is a plain 'A': only E4 is escaped and both
    // letters stay.
    QTest::newRow("invalid continuation") << QByteArray("\xE4\x41\x41") << QByteArray("\\xE4AA");
}

void TestPrintableText::shown()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, text);
    QCOMPARE(QByteArray::fromStdString(PrintableText(bytes.toStdString())), text);
}

QTEST_GUILESS_MAIN(TestPrintableText)
#include "test_printable_text.moc"
