/*
 * Checks both directions of the conversion between UTF-8 and UTF-16 against tables of bytes and
 * code units. Valid text must convert and come back byte for byte, malformed UTF-8 must give no
 * value at all, and UTF-16 with unpaired surrogates must still be written out. Qt Test fills a
 * test's table from the function of the same name ending in _data, so the column names and types
 * there must match the QFETCH calls.
 */
#include "core/Utf16Text.h"

#include <QTest>

namespace {

// The length comes from the list and not from a terminator, so {u'a', 0, u'b'} gives three units
// with the zero kept.
QString FromUnits(std::initializer_list<char16_t> units)
{
    return QString::fromUtf16(units.begin(), qsizetype(units.size()));
}

} // namespace

class TestUtf16Text : public QObject {
    Q_OBJECT

private slots:
    void validUtf8_data();
    void validUtf8();
    void invalidUtf8_data();
    void invalidUtf8();
    void loneSurrogatesToUtf8_data();
    void loneSurrogatesToUtf8();
};

void TestUtf16Text::validUtf8_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QString>("units");

    QTest::newRow("empty") << QByteArray() << QString();
    // The explicit length keeps what follows the zero byte; from the literal alone the array would
    // stop after "a".
    QTest::newRow("ascii with U+0000") << QByteArray("a\0b", 3) << FromUnits({u'a', 0, u'b'});
    QTest::newRow("two bytes, smallest and largest") << QByteArray("\xC2\x80\xDF\xBF") << FromUnits({0x80, 0x7FF});
    QTest::newRow("three bytes") << QByteArray("\xE4\xB8\xAD\xE6\x96\x87") << FromUnits({0x4E2D, 0x6587});
    QTest::newRow("smallest three bytes") << QByteArray("\xE0\xA0\x80") << FromUnits({0x800});
    // 0xD7FF and 0xE000 are the direct neighbours of the surrogate range, so a range check that is
    // off by one fails here.
    QTest::newRow("around the surrogates") << QByteArray("\xED\x9F\xBF\xEE\x80\x80") << FromUnits({0xD7FF, 0xE000});
    QTest::newRow("0xFFFF") << QByteArray("\xEF\xBF\xBF") << FromUnits({0xFFFF});
    // The pair stands for 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    QTest::newRow("four bytes become a pair") << QByteArray("\xF0\x9F\x98\x80") << FromUnits({0xD83D, 0xDE00});
    QTest::newRow("smallest four bytes") << QByteArray("\xF0\x90\x80\x80") << FromUnits({0xD800, 0xDC00});
    QTest::newRow("largest code point") << QByteArray("\xF4\x8F\xBF\xBF") << FromUnits({0xDBFF, 0xDFFF});
}

void TestUtf16Text::validUtf8()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QString, units);
    const auto converted = Utf8ToUtf16(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    QVERIFY(converted.has_value());
    QCOMPARE(QString::fromUtf16(converted->data(), qsizetype(converted->size())), units);
    // Every valid text comes back unchanged the other way.
    QCOMPARE(QByteArray::fromStdString(Utf16ToUtf8(*converted)), utf8);
}

void TestUtf16Text::invalidUtf8_data()
{
    QTest::addColumn<QByteArray>("utf8");

    QTest::newRow("stray continuation") << QByteArray("a\x80");
    QTest::newRow("overlong two bytes") << QByteArray("\xC0\x80");
    QTest::newRow("overlong two bytes C1") << QByteArray("\xC1\xBF");
    // These bytes would decode to 0x7FF, which already fits in two bytes; a longer form than
    // needed must be refused.
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x9F\xBF");
    QTest::newRow("overlong four bytes") << QByteArray("\xF0\x8F\xBF\xBF");
    QTest::newRow("encoded high surrogate") << QByteArray("\xED\xA0\xBD");
    QTest::newRow("encoded low surrogate") << QByteArray("\xED\xB8\x80");
    // This would decode to 0x110000, one past the largest code point.
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
    QTest::newRow("lead F5") << QByteArray("\xF5\x80\x80\x80");
    QTest::newRow("byte FF") << QByteArray("\xFF");
    QTest::newRow("truncated three bytes") << QByteArray("\xE4\xB8");
    QTest::newRow("truncated four bytes at end") << QByteArray("ab\xF0\x9F\x98");
    QTest::newRow("lead followed by ascii") << QByteArray("\xE4\x41\x41");
}

void TestUtf16Text::invalidUtf8()
{
    QFETCH(QByteArray, utf8);
    QVERIFY(!Utf8ToUtf16(std::string_view(utf8.constData(), std::size_t(utf8.size()))).has_value());
}

void TestUtf16Text::loneSurrogatesToUtf8_data()
{
    QTest::addColumn<QString>("units");
    QTest::addColumn<QByteArray>("utf8");

    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xBD escape.
    QTest::newRow("lone high") << FromUnits({u'a', 0xD83D, u'b'})
                               << QByteArray("a\xED\xA0\xBD"
                                             "b");
    QTest::newRow("lone low") << FromUnits({0xDE00}) << QByteArray("\xED\xB8\x80");
    QTest::newRow("high at the end") << FromUnits({u'a', 0xD83D}) << QByteArray("a\xED\xA0\xBD");
    QTest::newRow("reversed pair") << FromUnits({0xDE00, 0xD83D}) << QByteArray("\xED\xB8\x80\xED\xA0\xBD");
    // The first high surrogate has no low one after it and becomes three bytes; the second joins
    // the low one and becomes four.
    QTest::newRow("two highs then low") << FromUnits({0xD83D, 0xD83D, 0xDE00})
                                        << QByteArray("\xED\xA0\xBD\xF0\x9F\x98\x80");
}

void TestUtf16Text::loneSurrogatesToUtf8()
{
    QFETCH(QString, units);
    QFETCH(QByteArray, utf8);
    QCOMPARE(QByteArray::fromStdString(Utf16ToUtf8(units.toStdU16String())), utf8);
}

QTEST_APPLESS_MAIN(TestUtf16Text)
#include "test_utf16_text.moc"
