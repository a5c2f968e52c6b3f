/*
 * Checks how the outcome of loading the status image becomes a presence state, and which tooltip
 * goes with it. The state depends on the path of the address where the load ended: 77-19.gif means
 * online, 77-18.gif offline, and anything else unknown. Whether the load failed matters only
 * together with the number of redirects.
 */
#include "presence/PresenceStatus.h"

#include <QTest>

// Needed for PresenceState as a column type and in QFETCH.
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
    QTest::addColumn<bool>("failed");
    QTest::addColumn<int>("redirects");
    QTest::addColumn<PresenceState>("state");

    // Rows for loads that succeeded after one redirect, so that they differ in the address alone.
    const auto loaded = [](const char* name, const QString& location, PresenceState state) {
        QTest::newRow(name) << location << false << 1 << state;
    };
    loaded("online", "http://img.example/tb/77-19.gif", PresenceState::Online);
    loaded("offline", "http://img.example/tb/77-18.gif", PresenceState::Offline);
    // Online wins when both names are present, whichever comes first; this row and the next swap
    // the order.
    loaded("both in the path count online", "http://img.example/77-18.gif/77-19.gif", PresenceState::Online);
    loaded("online first in the path", "http://img.example/77-19.gif/77-18.gif", PresenceState::Online);
    loaded("inside a path segment", "http://img.example/a77-18.gifb/x", PresenceState::Offline);
    loaded("case-sensitive", "http://img.example/77-19.GIF", PresenceState::Unknown);
    loaded("other picture", "http://img.example/77-17.gif", PresenceState::Unknown);
    loaded("near miss", "http://img.example/77-19gif", PresenceState::Unknown);
    loaded("empty", QString(), PresenceState::Unknown);
    // Query and fragment do not take part in the search, so the 77-18.gif in the path decides.
    loaded("online only in the query", "http://img.example/77-18.gif?next=77-19.gif", PresenceState::Offline);
    loaded("online only in the fragment", "http://img.example/77-18.gif#77-19.gif&s=1", PresenceState::Offline);
    loaded("fragment after a query", "http://img.example/x.gif?a=1#77-19.gif", PresenceState::Unknown);
    loaded("name only in the host", "http://77-19.gif.example/badge.gif", PresenceState::Unknown);
    loaded("name only in the user info", "http://77-19.gif@img.example/77-18.gif", PresenceState::Offline);
    loaded("host without a path", "http://77-18.gif", PresenceState::Unknown);
    // Without a "//" there is no host to skip, and the path starts at the first character.
    loaded("address without an authority", "77-18.gif/x?77-19.gif", PresenceState::Offline);

    const QString asked = "http://amos.example/online.ww?v=2&uid=77-19.gif&s=1";
    const QString askedWithPath = "http://amos.example/77-19.gif/online.ww?v=2&uid=u&s=1";
    QTest::newRow("the status address itself") << asked << false << 0 << PresenceState::Unknown;
    QTest::newRow("the status address with the name in its path")
        << askedWithPath << false << 0 << PresenceState::Online;
    // The same address gives Online when the load succeeds. A failure without a redirect has
    // learned nothing beyond the address that was asked for, so the name in it does not count.
    QTest::newRow("failed before any redirect") << askedWithPath << true << 0 << PresenceState::Unknown;
    // A redirect that led to the badge already gives the answer, even if the picture itself could
    // not be loaded.
    QTest::newRow("failed at the badge after a redirect")
        << "http://img.example/77-18.gif" << true << 1 << PresenceState::Offline;
    QTest::newRow("failed at an unrelated address")
        << "http://img.example/busy.png" << true << 3 << PresenceState::Unknown;
}

void TestPresenceStatus::classify()
{
    QFETCH(QString, location);
    QFETCH(bool, failed);
    QFETCH(int, redirects);
    QFETCH(PresenceState, state);
    const std::u16string locationUrl = location.toStdU16String();
    QCOMPARE(ClassifyStatusLoad({locationUrl, failed, redirects}), state);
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
    // The length is passed along because a string view need not end with a zero.
    QCOMPARE(QString::fromUtf16(tooltip.data(), qsizetype(tooltip.size())), text);
}

QTEST_APPLESS_MAIN(TestPresenceStatus)
#include "test_presence_status.moc"
