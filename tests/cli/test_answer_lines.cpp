/*
 * Checks the text forms of one query's answer: the line that gives a reason on stderr, and the
 * line of JSON. Each row is made into a PresenceAnswer, passed to AnswerReasonLine and
 * AnswerJsonLine, and compared byte for byte. The JSON is also read back through ReadJsonLines, so
 * that a strict parser judges it. Rows with a reason carry raw bytes beside the printable form
 * expected for them; rows with a known state expect an empty stderr line.
 */
#include "cli/AnswerLines.h"
#include "tests/cli/JsonLinesReader.h"

#include <QJsonObject>
#include <QStringDecoder>
#include <QTest>

#include <algorithm>

namespace {

// What a terminal shows as it stands: UTF-8 without C0 (but line feeds), DEL or C1.
bool IsPrintable(const QByteArray& text)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(text);
    // The error flag has to be asked too: invalid bytes decode to replacement characters, which
    // would pass the range test. C1 is looked for after decoding, because the bytes 80 to 9F also
    // stand inside ordinary multi-byte characters.
    return !utf8.hasError() && std::none_of(decoded.begin(), decoded.end(), [](QChar c) {
        return c != u'\n' && (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F));
    });
}

PresenceAnswer Unknown(const QByteArray& reason)
{
    return {PresenceState::Unknown, reason.toStdString()};
}

} // namespace

class TestAnswerLines : public QObject {
    Q_OBJECT

private slots:
    void reasons_data();
    void reasons();
    void knownStates_data();
    void knownStates();
};

void TestAnswerLines::reasons_data()
{
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QByteArray>("shown");

    QTest::newRow("plain") << QByteArray("连接被拒绝 (http://127.0.0.1:1/online.ww?v=2&uid=u&s=1)")
                           << QByteArray("连接被拒绝 (http://127.0.0.1:1/online.ww?v=2&uid=u&s=1)");
    QTest::newRow("a terminal's sequences in an address")
        << QByteArray("网络错误: x (http://127.0.0.1:9\x1B[2J\x1B[31mPWNED\x07\xFF/x)")
        << QByteArray("网络错误: x (http://127.0.0.1:9\\x1B[2J\\x1B[31mPWNED\\x07\\xFF/x)");
    // The length 13 is given because the literal holds a NUL, where a length taken by strlen would
    // stop. U+009B is expected as its two bytes, \xC2\x9B, not as one code.
    QTest::newRow("line breaks, NUL, DEL and C1") << QByteArray("a\r\nb\0c\x7F\xC2\x9B[31m", 13)
                                                  << QByteArray("a\\x0D\\x0Ab\\x00c\\x7F\\xC2\\x9B[31m");
    // E4 B8 begins a three-byte character whose last byte is missing, so each of the two bytes is
    // escaped by itself.
    QTest::newRow("a cut character") << QByteArray("回答\xE4\xB8") << QByteArray("回答\\xE4\\xB8");
}

// The same printable form on stderr and in JSON, whatever bytes the reason holds.
void TestAnswerLines::reasons()
{
    QFETCH(QByteArray, reason);
    QFETCH(QByteArray, shown);
    const PresenceAnswer answer = Unknown(reason);

    const QByteArray alone = QByteArray::fromStdString(AnswerReasonLine("u", false, answer));
    QCOMPARE(alone, "corvella-code: " + shown + "\n");
    const QByteArray among = QByteArray::fromStdString(AnswerReasonLine("名字", true, answer));
    QCOMPARE(among, "corvella-code: 名字: " + shown + "\n");
    QVERIFY(IsPrintable(alone) && IsPrintable(among));

    const QByteArray json = QByteArray::fromStdString(AnswerJsonLine("u", answer));
    QVERIFY2(IsPrintable(json), json.toHex(' ').constData());
    const std::optional<QList<QJsonObject>> read = ReadJsonLines(json);
    QVERIFY2(read && read->size() == 1, json.constData());
    // The parser must return the backslash forms as plain text. The raw bytes were replaced before
    // the JSON was written, so unescaping the JSON does not bring them back.
    QCOMPARE(read->front(), QJsonObject({{"name", "u"},
                                         {"state", "unknown"},
                                         {"text", QStringLiteral("未查询")},
                                         {"reason", QString::fromUtf8(shown)}}));
}

void TestAnswerLines::knownStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QJsonObject>("object");
    QTest::newRow("online") << int(PresenceState::Online)
                            << QJsonObject({{"name", "u"}, {"state", "online"}, {"text", QStringLiteral("当前在线")}});
    QTest::newRow("offline") << int(PresenceState::Offline)
                             << QJsonObject(
                                    {{"name", "u"}, {"state", "offline"}, {"text", QStringLiteral("当前离线或隐身")}});
}

// A known state has no reason: no stderr line and no "reason" member.
void TestAnswerLines::knownStates()
{
    QFETCH(int, state);
    QFETCH(QJsonObject, object);
    const PresenceAnswer answer{PresenceState(state), {}};
    QCOMPARE(AnswerReasonLine("u", true, answer), std::string());
    const std::optional<QList<QJsonObject>> read =
        ReadJsonLines(QByteArray::fromStdString(AnswerJsonLine("u", answer)));
    QVERIFY(read && read->size() == 1);
    QCOMPARE(read->front(), object);
}

QTEST_GUILESS_MAIN(TestAnswerLines)
#include "test_answer_lines.moc"
