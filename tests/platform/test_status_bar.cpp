#include "platform/StatusBar.h"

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
    return QLocale::system().timeFormat(QLocale::ShortFormat).contains(u's') ? 1000 : 60 * 1000;
}

int MsToNextChange()
{
    return ShownPeriodMs() - QTime::currentTime().msecsSinceStartOfDay() % ShownPeriodMs();
}

// Waits out a change of the shown time that is about to come, so two readings agree.
void KeepClearOfTheNextChange()
{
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
    QTimer* clock() const { return M_Bar->findChild<QTimer*>(QStringLiteral("Clock")); }

    StatusBar* M_Bar = nullptr;
};

void TestStatusBar::init()
{
    KeepClearOfTheNextChange();
    M_Bar = new StatusBar;
    M_Bar->setGeometry(0, 389, 747, 41);
    M_Bar->show();
    QVERIFY(QTest::qWaitForWindowExposed(M_Bar));
}

void TestStatusBar::cleanup()
{
    delete M_Bar;
    M_Bar = nullptr;
}

void TestStatusBar::textsAtStart()
{
    QCOMPARE(M_Bar->panel(1)->text(), QStringLiteral("提示："));
    QCOMPARE(M_Bar->panel(1)->toolTip(), QStringLiteral("提示："));
    QCOMPARE(M_Bar->panel(2)->text(), Welcome);
    QCOMPARE(M_Bar->panel(2)->toolTip(), Welcome);
    QCOMPARE(M_Bar->messageText(), Welcome);
    QCOMPARE(M_Bar->panel(3)->text(), ShortTimeNow());
    QVERIFY(M_Bar->panel(3)->toolTip().isEmpty());
    QVERIFY(!M_Bar->isSizeGripEnabled());
}

void TestStatusBar::panelWidths_data()
{
    QTest::addColumn<int>("barWidth");
    QTest::addColumn<int>("middleWidth");

    // Panels 1 and 3 keep 96 pixels (1440 twips) and two 2-pixel gaps part the three.
    QTest::newRow("the window's width") << 747 << 551;
    QTest::newRow("narrower") << 400 << 204;
    QTest::newRow("panel 2 at its minimum") << 292 << 96;
    QTest::newRow("below the minimum") << 200 << 96;
}

void TestStatusBar::panelWidths()
{
    QFETCH(int, barWidth);
    QFETCH(int, middleWidth);

    M_Bar->resize(barWidth, 41);
    QCOMPARE(M_Bar->panel(1)->x(), 0);
    QCOMPARE(M_Bar->panel(1)->width(), 96);
    QCOMPARE(M_Bar->panel(2)->x(), 98);
    QCOMPARE(M_Bar->panel(2)->width(), middleWidth);
    QCOMPARE(M_Bar->panel(3)->x(), 98 + middleWidth + 2);
    QCOMPARE(M_Bar->panel(3)->width(), 96);
    for (int number = 1; number <= 3; ++number) {
        QVERIFY(M_Bar->panel(number)->isVisible());
        QCOMPARE(M_Bar->panel(number)->geometry().bottom(), M_Bar->rect().bottom());
    }
}

void TestStatusBar::messageTextTouchesOnlyPanelTwosText()
{
    const QString time = M_Bar->panel(3)->text();
    const QRect geometry[] = {M_Bar->panel(1)->geometry(), M_Bar->panel(2)->geometry(), M_Bar->panel(3)->geometry()};
    const QString message = QStringLiteral("请输入用户名 and a message far longer than the panel can show at once, cut off");

    M_Bar->setMessageText(message);
    QCOMPARE(M_Bar->panel(2)->text(), message);
    QCOMPARE(M_Bar->messageText(), message);
    QCOMPARE(M_Bar->panel(2)->toolTip(), Welcome);
    QCOMPARE(M_Bar->panel(1)->text(), QStringLiteral("提示："));
    QCOMPARE(M_Bar->panel(1)->toolTip(), QStringLiteral("提示："));
    QCOMPARE(M_Bar->panel(3)->text(), time);
    QVERIFY(M_Bar->panel(3)->toolTip().isEmpty());
    // A long message is cut off at the panel's edge; the panels stay where they are.
    for (int number = 1; number <= 3; ++number)
        QCOMPARE(M_Bar->panel(number)->geometry(), geometry[number - 1]);
    QVERIFY(M_Bar->currentMessage().isEmpty());
}

void TestStatusBar::clockIsAimedAtTheNextChange()
{
    QTimer* timer = clock();
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    const int remaining = timer->remainingTime();
    const int toNextChange = MsToNextChange();
    const QByteArray report = QStringLiteral("%1 ms left, the shown time changes in %2 ms")
                                  .arg(remaining).arg(toNextChange).toUtf8();
    // Not before the shown time changes, and no more than a moment after it.
    QVERIFY2(remaining >= toNextChange - 5, report);
    QVERIFY2(remaining <= toNextChange + 200, report);
}

void TestStatusBar::clockShowsTheTimeWhenItFires()
{
    QTimer* timer = clock();
    QVERIFY(timer);
    KeepClearOfTheNextChange();
    M_Bar->panel(3)->setText(QString());
    // Let it fire now instead of at the turn.
    timer->start(0);
    QTRY_VERIFY(!M_Bar->panel(3)->text().isEmpty());
    QCOMPARE(M_Bar->panel(3)->text(), ShortTimeNow());
    // Aimed again, at the change after.
    QVERIFY(timer->isActive());
    QVERIFY(timer->remainingTime() <= MsToNextChange() + 200);
    QVERIFY(timer->remainingTime() >= MsToNextChange() - 5);
}

QTEST_MAIN(TestStatusBar)
#include "test_status_bar.moc"
