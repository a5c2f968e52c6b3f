/*
 * Checks how a finished load is turned into online, offline or unknown, and which tooltip each
 * state has. The state follows from the address reached, the failure and the number of redirects.
 * The rows expect only the address's path to count: 77-19.gif in it means online, otherwise
 * 77-18.gif means offline, and anything else is unknown. A failed load can still tell the state
 * once it was redirected, unless it timed out.
 */
#include "presence/PresenceStatus.h"

#include <QTest>

// QTest keeps row values as meta types, so both enums are declared before a column uses them.
Q_DECLARE_METATYPE(PresenceState)
Q_DECLARE_METATYPE(StatusLoad::Failure)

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
    using Failure = StatusLoad::Failure;
    QTest::addColumn<QString>("location");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<int>("redirects");
    QTest::addColumn<PresenceState>("state");

    // Rows made here differ only in the address: no failure, and one redirect.
    const auto loaded = [](const char* name, const QString& location, PresenceState state) {
        QTest::newRow(name) << location << Failure::None << 1 << state;
    };
    loaded("online", "http://img.example/tb/77-19.gif", PresenceState::Online);
    loaded("offline", "http://img.example/tb/77-18.gif", PresenceState::Offline);
    // Online wins in both orders, here and in the next row, so the position of the names does not
    // matter.
    loaded("both in the path count online", "http://img.example/77-18.gif/77-19.gif", PresenceState::Online);
    loaded("online first in the path", "http://img.example/77-19.gif/77-18.gif", PresenceState::Online);
    // The name is looked for as a substring; it need not fill a whole path segment.
    loaded("inside a path segment", "http://img.example/a77-18.gifb/x", PresenceState::Offline);
    loaded("case-sensitive", "http://img.example/77-19.GIF", PresenceState::Unknown);
    loaded("other picture", "http://img.example/77-17.gif", PresenceState::Unknown);
    loaded("near miss", "http://img.example/77-19gif", PresenceState::Unknown);
    loaded("empty", QString(), PresenceState::Unknown);
    // The path ends at the first "?" or "#", so only 77-18.gif is left to match here.
    loaded("online only in the query", "http://img.example/77-18.gif?next=77-19.gif", PresenceState::Offline);
    loaded("online only in the fragment", "http://img.example/77-18.gif#77-19.gif&s=1", PresenceState::Offline);
    loaded("fragment after a query", "http://img.example/x.gif?a=1#77-19.gif", PresenceState::Unknown);
    loaded("name only in the host", "http://77-19.gif.example/badge.gif", PresenceState::Unknown);
    // Everything before the path is skipped, user info included, which leaves /77-18.gif.
    loaded("name only in the user info", "http://77-19.gif@img.example/77-18.gif", PresenceState::Offline);
    // No slash follows the host, so the path is empty although the host looks like the picture's
    // name.
    loaded("host without a path", "http://77-18.gif", PresenceState::Unknown);
    // Without "//" there is no host to skip, and the path is 77-18.gif/x.
    loaded("address without an authority", "77-18.gif/x?77-19.gif", PresenceState::Offline);

    // The uid is part of the query, so a user whose uid equals a picture's name must not appear
    // online because of it.
    const QString asked = "http://amos.example/online.ww?v=2&uid=77-19.gif&s=1";
    const QString askedWithPath = "http://amos.example/77-19.gif/online.ww?v=2&uid=u&s=1";
    QTest::newRow("the status address itself") << asked << Failure::None << 0 << PresenceState::Unknown;
    QTest::newRow("the status address with the name in its path")
        << askedWithPath << Failure::None << 0 << PresenceState::Online;
    // The same address as in the row above, which gave Online. With a failure and no redirect it
    // is merely the address asked for and says nothing about the user.
    QTest::newRow("failed before any redirect") << askedWithPath << Failure::HttpStatus << 0 << PresenceState::Unknown;
    QTest::newRow("refused before any redirect")
        << askedWithPath << Failure::ConnectionRefused << 0 << PresenceState::Unknown;
    // The redirect has already named the picture, so failing to fetch it does not change the
    // answer.
    QTest::newRow("failed at the badge after a redirect")
        << "http://img.example/77-18.gif" << Failure::HttpStatus << 1 << PresenceState::Offline;
    QTest::newRow("refused at the badge after a redirect")
        << "http://img.example/77-19.gif" << Failure::ConnectionRefused << 1 << PresenceState::Online;
    // Redirects alone are not enough: after three of them the path still has to hold one of the
    // two names.
    QTest::newRow("failed at an unrelated address")
        << "http://img.example/busy.png" << Failure::Network << 3 << PresenceState::Unknown;
    // No document completed, wherever the load had got to.
    QTest::newRow("timed out on the way to the badge")
        << "http://img.example/77-19.gif" << Failure::TimedOut << 1 << PresenceState::Unknown;
}

void TestPresenceStatus::classify()
{
    QFETCH(QString, location);
    QFETCH(StatusLoad::Failure, failure);
    QFETCH(int, redirects);
    QFETCH(PresenceState, state);
    // Fields not set here keep their defaults, so a row varies just these three.
    StatusLoad load;
    load.locationUrl = location.toStdString();
    load.failure = failure;
    load.redirects = redirects;
    QCOMPARE(ClassifyStatusLoad(load), state);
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
    // The length is passed along because a string view need not end in a zero.
    QCOMPARE(QString::fromUtf16(tooltip.data(), qsizetype(tooltip.size())), text);
}

QTEST_APPLESS_MAIN(TestPresenceStatus)
#include "test_presence_status.moc"
