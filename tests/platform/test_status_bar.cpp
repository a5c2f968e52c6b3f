/*
 * Tests a status bar of three panels: its texts, its widths and the timer that keeps the time in
 * panel 3. init shows a new bar for every row and cleanup deletes it. The expected time comes from
 * the real system clock, so the helpers at the top work out when the shown text next changes and
 * wait until a change that is close has passed.
 */
#include "platform/StatusBar.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QTime>
#include <QTimer>
#include <QtTest>

namespace {

const QString Welcome = QStringLiteral("欢迎使用Velnora旗下Orvane系列软件..");

QString ShortTimeNow()
{
    return QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat);
}

// The shown time changes every minute, or every second where the short format has seconds.
int ShownPeriodMs()
{
    // A format such as "h:mm:ss" gives 1000 ms, "h:mm" gives 60,000 ms.
    return QLocale::system().timeFormat(QLocale::ShortFormat).contains(u's') ? 1000 : 60 * 1000;
}

// Ranges from 1 to the full period, never 0. With a period of one minute, 12:34:56.000 leaves
// 60,000 - 56,000 = 4000 ms, and exactly on the turn the whole minute is left.
int MsToNextChange()
{
    return ShownPeriodMs() - QTime::currentTime().msecsSinceStartOfDay() % ShownPeriodMs();
}

// Waits out a change of the shown time that is about to come, so two readings agree.
void KeepClearOfTheNextChange()
{
    // The margin has to cover the work between two readings, yet stay well below the period. The
    // extra 50 ms below put the wake-up past the turn, not on it.
    const int clearance = ShownPeriodMs() == 1000 ? 300 : 1500;
    if (MsToNextChange() < clearance)
        QTest::qWait(MsToNextChange() + 50);
}

} // namespace

class TestStatusBar : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void textsAtStart();
    void panelWidths_data();
    void panelWidths();
    void messageTextTouchesOnlyPanelTwosText();
    void clockIsAimedAtTheNextChange();
    void clockShowsTheTimeWhenItFires();

private:
    QTimer* clock() const
    {
        // Found by object name, so renaming the timer makes this null; the clock tests verify the
        // pointer before using it.
        return m_bar->findChild<QTimer*>(QStringLiteral("Clock"));
    }

    StatusBar* m_bar = nullptr;
};

void TestStatusBar::init()
{
    // Comes before the bar is built, so the time it shows at the start still holds when
    // textsAtStart reads the clock.
    KeepClearOfTheNextChange();
    m_bar = new StatusBar(LayoutScale(QApplication::font()));
    m_bar->setGeometry(0, 389, 747, 41);
    m_bar->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_bar));
}

void TestStatusBar::cleanup()
{
    delete m_bar;
    m_bar = nullptr;
}

void TestStatusBar::textsAtStart()
{
    QCOMPARE(m_bar->panel(1)->text(), QStringLiteral("提示："));
    QCOMPARE(m_bar->panel(1)->toolTip(), QStringLiteral("提示："));
    QCOMPARE(m_bar->panel(2)->text(), Welcome);
    QCOMPARE(m_bar->panel(2)->toolTip(), Welcome);
    QCOMPARE(m_bar->messageText(), Welcome);
    QCOMPARE(m_bar->panel(3)->text(), ShortTimeNow());
    QVERIFY(m_bar->panel(3)->toolTip().isEmpty());
    QVERIFY(!m_bar->isSizeGripEnabled());
}

void TestStatusBar::panelWidths_data()
{
    QTest::addColumn<int>("barWidth");
    QTest::addColumn<int>("middleWidth");

    // Panels 1 and 3 keep 96 pixels (1440 twips) and two 2-pixel gaps part the three.
    QTest::newRow("the window's width") << 747 << 551;
    // The fixed parts take 2 * 96 + 2 * 2 = 196 pixels, so panel 2 gets 400 - 196 = 204.
    QTest::newRow("narrower") << 400 << 204;
    QTest::newRow("panel 2 at its minimum") << 292 << 96;
    // Only 4 pixels would be left, but panel 2 stays at 96. Panel 3 then starts at 98 + 96 + 2 =
    // 196 and reaches past the bar's right edge.
    QTest::newRow("below the minimum") << 200 << 96;
}

void TestStatusBar::panelWidths()
{
    QFETCH(int, barWidth);
    QFETCH(int, middleWidth);

    m_bar->resize(barWidth, 41);
    QCOMPARE(m_bar->panel(1)->x(), 0);
    QCOMPARE(m_bar->panel(1)->width(), 96);
    QCOMPARE(m_bar->panel(2)->x(), 98);
    QCOMPARE(m_bar->panel(2)->width(), middleWidth);
    QCOMPARE(m_bar->panel(3)->x(), 98 + middleWidth + 2);
    QCOMPARE(m_bar->panel(3)->width(), 96);
    for (int number = 1; number <= 3; ++number) {
        QVERIFY(m_bar->panel(number)->isVisible());
        // QRect::bottom is top + height - 1, so the bar's own value is 40 for a height of 41.
        QCOMPARE(m_bar->panel(number)->geometry().bottom(), m_bar->rect().bottom());
    }
}

void TestStatusBar::messageTextTouchesOnlyPanelTwosText()
{
    const QString time = m_bar->panel(3)->text();
    // Taken before the message is set; index 0 holds panel 1.
    const QRect geometry[] = {m_bar->panel(1)->geometry(), m_bar->panel(2)->geometry(), m_bar->panel(3)->geometry()};
    const QString message = QStringLiteral(
        "请输入用户名 and a message far longer than the panel can show at once, cut off");

    m_bar->setMessageText(message);
    QCOMPARE(m_bar->panel(2)->text(), message);
    QCOMPARE(m_bar->messageText(), message);
    // The tool tip keeps the welcome text: setting a message changes what the panel shows and
    // nothing else.
    QCOMPARE(m_bar->panel(2)->toolTip(), Welcome);
    QCOMPARE(m_bar->panel(1)->text(), QStringLiteral("提示："));
    QCOMPARE(m_bar->panel(1)->toolTip(), QStringLiteral("提示："));
    QCOMPARE(m_bar->panel(3)->text(), time);
    QVERIFY(m_bar->panel(3)->toolTip().isEmpty());
    // A long message is cut off at the panel's edge; the panels stay where they are.
    for (int number = 1; number <= 3; ++number)
        QCOMPARE(m_bar->panel(number)->geometry(), geometry[number - 1]);
    // The text must not go through QStatusBar's temporary message, which would hide the panels
    // while it is shown.
    QVERIFY(m_bar->currentMessage().isEmpty());
}

void TestStatusBar::clockIsAimedAtTheNextChange()
{
    QTimer* timer = clock();
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    // Read before MsToNextChange, so a delay between the two readings can only enlarge the
    // difference, which the 200 ms below allow for.
    const int remaining = timer->remainingTime();
    const int toNextChange = MsToNextChange();
    const QByteArray report
        = QStringLiteral("%1 ms left, the shown time changes in %2 ms").arg(remaining).arg(toNextChange).toUtf8();
    // Not before the shown time changes, and no more than a moment after it.
    QVERIFY2(remaining >= toNextChange - 5, report);
    QVERIFY2(remaining <= toNextChange + 200, report);
}

void TestStatusBar::clockShowsTheTimeWhenItFires()
{
    QTimer* timer = clock();
    QVERIFY(timer);
    KeepClearOfTheNextChange();
    // Cleared because the clock would most likely write the same text again, and that could not be
    // told from not firing.
    m_bar->panel(3)->setText(QString());
    // Let it fire now instead of at the turn.
    timer->start(0);
    // Runs the event loop while it waits; without that the timer could not fire.
    QTRY_VERIFY(!m_bar->panel(3)->text().isEmpty());
    QCOMPARE(m_bar->panel(3)->text(), ShortTimeNow());
    // Aimed again, at the change after.
    QVERIFY(timer->isActive());
    QVERIFY(timer->remainingTime() <= MsToNextChange() + 200);
    // A timer still repeating at the interval of 0 set above would be active too, but would fail
    // here with almost nothing left.
    QVERIFY(timer->remainingTime() >= MsToNextChange() - 5);
}

QTEST_MAIN(TestStatusBar)
#include "test_status_bar.moc"
