/*
 * Checks that answers arriving in any order are handed on in the order of their indexes, starting
 * at 0. Each test delivers answers to an InputOrder and records the indexes its callback receives.
 * The callback's result comes back through deliver and decides whether reporting goes on.
 */
#include "cli/InputOrder.h"

#include <QTest>

class TestInputOrder : public QObject {
    Q_OBJECT

private slots:
    void reported_data();
    void reported();
    void stopsWhenToldTo();
};

void TestInputOrder::reported_data()
{
    QTest::addColumn<QList<int>>("arrivals");
    QTest::addColumn<QList<QList<int>>>("reportedAfterEach");

    QTest::newRow("in order") << QList<int>{0, 1, 2} << QList<QList<int>>{{0}, {1}, {2}};
    QTest::newRow("reversed") << QList<int>{2, 1, 0} << QList<QList<int>>{{}, {}, {0, 1, 2}};
    // 1 and 2 wait for 0, whose arrival releases all three at once; 3 then follows directly.
    QTest::newRow("one slow answer holds back the rest")
        << QList<int>{1, 2, 0, 3} << QList<QList<int>>{{}, {}, {0, 1, 2}, {3}};
    QTest::newRow("a gap filled late") << QList<int>{0, 2, 3, 1} << QList<QList<int>>{{0}, {}, {}, {1, 2, 3}};
}

// Each answer is handed on as soon as it and all before it are in, with its own state.
void TestInputOrder::reported()
{
    QFETCH(QList<int>, arrivals);
    QFETCH(QList<QList<int>>, reportedAfterEach);
    QList<int> reported;
    InputOrder order([&](std::size_t index, const PresenceAnswer& answer) {
        reported.append(int(index));
        // A false here makes deliver return false, so an answer handed on under the wrong index
        // fails the test.
        return answer.reason == std::to_string(index);
    });
    for (int i = 0; i < arrivals.size(); ++i) {
        reported.clear();
        QVERIFY(order.deliver(std::size_t(arrivals[i]), {PresenceState::Online, std::to_string(arrivals[i])}));
        QCOMPARE(reported, reportedAfterEach[i]);
    }
}

void TestInputOrder::stopsWhenToldTo()
{
    QList<int> reported;
    InputOrder order([&](std::size_t index, const PresenceAnswer&) {
        reported.append(int(index));
        return index != 1;
    });
    // 2 is held back, which still counts as success. Once the callback refuses 1, the waiting 2 is
    // not handed on, and delivering 3 fails without a call.
    QVERIFY(order.deliver(2, {}));
    QVERIFY(order.deliver(0, {}));
    QVERIFY(!order.deliver(1, {}));
    QVERIFY(!order.deliver(3, {}));
    QCOMPARE(reported, (QList<int>{0, 1}));
}

QTEST_GUILESS_MAIN(TestInputOrder)
#include "test_input_order.moc"
