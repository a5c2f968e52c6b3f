/*
 * Pins down the text JsonObject writes: one object a line, members in the order they were added,
 * strings escaped and bytes that are not UTF-8 replaced. The escapes table sends one value at a
 * time through the builder and compares the finished line; the other tests look at keys, empty
 * objects and writing at the end of a caller's string.
 */
#include "cli/JsonObject.h"

#include <QTest>

class TestJsonObject : public QObject {
    Q_OBJECT

private slots:
    void escapes_data();
    void escapes();
    void members();
    void writtenInPlace();
};

void TestJsonObject::escapes_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("plain") << QByteArray("a b") << QByteArray("\"a b\"");
    QTest::newRow("empty") << QByteArray() << QByteArray("\"\"");
    QTest::newRow("quote and backslash") << QByteArray("q\"b\\") << QByteArray("\"q\\\"b\\\\\"");
    QTest::newRow("short escapes") << QByteArray("\n\r\t") << QByteArray("\"\\n\\r\\t\"");
    QTest::newRow("other C0 controls") << QByteArray("\x01\x1F\x08\x0C", 4)
                                       << QByteArray("\"\\u0001\\u001F\\u0008\\u000C\"");
    QTest::newRow("NUL") << QByteArray("a\0b", 3) << QByteArray("\"a\\u0000b\"");
    QTest::newRow("DEL, slash and UTF-8 as they stand")
        << QByteArray("\x7F/中😀\xE2\x80\xA8") << QByteArray("\"\x7F/中😀\xE2\x80\xA8\"");

    // Each byte that starts no character of UTF-8 stands as U+FFFD.
    const QByteArray replacement = "\xEF\xBF\xBD";
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape before it.
    QTest::newRow("a lone byte") << QByteArray("a\xFF" "b") << "\"a" + replacement + "b\"";
    QTest::newRow("a continuation alone") << QByteArray("\x80") << "\"" + replacement + "\"";
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << "\"" + replacement.repeated(2) + "\"";
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\xBD") << "\"" + replacement.repeated(3) + "\"";
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << "\"" + replacement.repeated(4) + "\"";
    // One replacement stands for each byte, not for the broken sequence, so two of a character's
    // three bytes give two.
    QTest::newRow("truncated at the end") << QByteArray("中\xE4\xB8") << "\"中" + replacement.repeated(2) + "\"";
    QTest::newRow("truncated before a quote")
        << QByteArray("\xE4\xB8\"") << "\"" + replacement.repeated(2) + "\\\"\"";
    QTest::newRow("four bytes, lowest and highest")
        << QByteArray("\xF0\x90\x80\x80\xF4\x8F\xBF\xBF") << QByteArray("\"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\"");
    QTest::newRow("a terminal's sequences from a service")
        << QByteArray("9\x1B[2J\x07\xFF/x") << "\"9\\u001B[2J\\u0007" + replacement + "/x\"";
}

void TestJsonObject::escapes()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, written);
    const std::string line = JsonObject().add("k", value.toStdString()).line();
    QCOMPARE(QByteArray::fromStdString(line), "{\"k\":" + written + "}\n");
}

void TestJsonObject::members()
{
    QCOMPARE(JsonObject().line(), std::string("{}\n"));
    QCOMPARE(JsonObject().add("name", "a").add("a\"b", "c").line(), std::string("{\"name\":\"a\",\"a\\\"b\":\"c\"}\n"));
}

// Straight at the end of a text, which keeps what it held; one object after another.
void TestJsonObject::writtenInPlace()
{
    // The constructor binds to this string, and end puts the closing brace and line feed there.
    std::string text = "held\n";
    JsonObject(text).end();
    JsonObject(text).add("name", "a").add("k", "q\"\xFF").end();
    QCOMPARE(text, std::string("held\n{}\n{\"name\":\"a\",\"k\":\"q\\\"\xEF\xBF\xBD\"}\n"));
}

QTEST_GUILESS_MAIN(TestJsonObject)
#include "test_json_object.moc"
