#include "PresenceStatus.h"

#include <QTest>

Q_DECLARE_METATYPE(PresenceState)

class TestPresenceStatus : public QObject {
    Q_OBJECT

private slots:
    void classify_data();
    void classify();
    void tooltip_data();
    void tooltip();
};

void TestPresenceStatus::classify_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<PresenceState>("state");

    QTest::newRow("online") << "http://img.example/tb/77-19.gif" << PresenceState::Online;
    QTest::newRow("offline") << "http://img.example/tb/77-18.gif" << PresenceState::Offline;
    QTest::newRow("online searched first") << "http://img.example/77-18.gif?next=77-19.gif" << PresenceState::Online;
    QTest::newRow("anywhere in the address") << "77-18.gif/x" << PresenceState::Offline;
    QTest::newRow("case-sensitive") << "http://img.example/77-19.GIF" << PresenceState::Unknown;
    QTest::newRow("other picture") << "http://img.example/77-17.gif" << PresenceState::Unknown;
    QTest::newRow("near miss") << "http://img.example/77-19gif" << PresenceState::Unknown;
    QTest::newRow("empty") << QString() << PresenceState::Unknown;
}

void TestPresenceStatus::classify()
{
    QFETCH(QString, location);
    QFETCH(PresenceState, state);
    QCOMPARE(ClassifyStatusLocation(location.toStdU16String()), state);
}

void TestPresenceStatus::tooltip_data()
{
    QTest::addColumn<PresenceState>("state");
    QTest::addColumn<QString>("text");

    QTest::newRow("online") << PresenceState::Online << QStringLiteral("当前在线");
    QTest::newRow("offline") << PresenceState::Offline << QStringLiteral("当前离线或隐身");
    QTest::newRow("unknown") << PresenceState::Unknown << QStringLiteral("未查询");
}

void TestPresenceStatus::tooltip()
{
    QFETCH(PresenceState, state);
    QFETCH(QString, text);
    const std::u16string_view tooltip = PresenceTooltip(state);
    QCOMPARE(QString::fromUtf16(tooltip.data(), qsizetype(tooltip.size())), text);
}

QTEST_APPLESS_MAIN(TestPresenceStatus)
#include "test_presence_status.moc"
