/*
 * Tests the animated picture widget in two respects: that its movie loops at its own pace, and
 * that only a left click completed on the picture emits Click. A fresh picture is shown before
 * each test and deleted after it, so no frame position or pressed button carries over. Playback is
 * read through the widget's QMovie, and clicks are sent as simulated mouse events and counted with
 * a signal spy.
 */
#include "platform/AnimatedPicture.h"

#include <QMovie>
#include <QSignalSpy>
#include <QtTest>

class TestAnimatedPicture : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void playsInALoop_data();
    void playsInALoop();
    void advancesWithTheFrameTimes();
    void showsTheHandPointer();
    void leftClickReportsOneClick();
    void otherClicksReportNothing_data();
    void otherClicksReportNothing();
    void releaseOutsideReportsNothing();

private:
    AnimatedPicture* m_picture = nullptr;
};

// The size is that of the online badge. The wait makes sure the window is on screen before mouse
// events are sent to it.
void TestAnimatedPicture::init()
{
    m_picture = new AnimatedPicture(QStringLiteral(":/assets/online.gif"));
    m_picture->setGeometry(100, 100, 77, 19);
    m_picture->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_picture));
}

// Runs after each test, even a failed one; resetting the pointer keeps it from referring to a
// deleted widget.
void TestAnimatedPicture::cleanup()
{
    delete m_picture;
    m_picture = nullptr;
}

void TestAnimatedPicture::playsInALoop_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");

    QTest::newRow("online badge") << ":/assets/online.gif" << QSize(77, 19);
    QTest::newRow("style-2 icon") << ":/assets/style2.gif" << QSize(16, 16);
}

void TestAnimatedPicture::playsInALoop()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);

    // A picture of the row's own file, which is not shown: it must be playing straight after
    // construction.
    AnimatedPicture picture(file);
    QMovie* movie = picture.animation();
    QVERIFY(movie->isValid());
    QCOMPARE(movie->fileName(), file);
    // The label itself shows the movie's frame.
    QCOMPARE(picture.pixmap().toImage(), movie->currentImage().convertToFormat(picture.pixmap().toImage().format()));
    QCOMPARE(movie->state(), QMovie::Running);
    // In QMovie, -1 means that it repeats without end.
    QCOMPARE(movie->loopCount(), -1);
    QCOMPARE(movie->frameCount(), 7);
    QCOMPARE(movie->currentImage().size(), size);
}

void TestAnimatedPicture::advancesWithTheFrameTimes()
{
    QMovie* movie = m_picture->animation();
    QList<int> frames;
    QElapsedTimer clock;
    // Records the frame numbers in the order they appear, starting with the first change after
    // this line.
    connect(movie, &QMovie::frameChanged, this, [&](int frame) { frames << frame; });
    clock.start();
    // One round takes 2.9 seconds; wrapping round to frame 0 means it loops.
    QTRY_VERIFY_WITH_TIMEOUT(frames.count(0) >= 1 && frames.size() >= 8, 5000);
    // From frame 0 the list becomes 1, 2, 3, 4, 5, 6, 0, 1, and the seven entries from the first 1
    // make up one round. Eight entries span seven intervals, so the 2.9 seconds must have passed;
    // the 2500 ms below leaves some room for timers.
    QCOMPARE(frames.mid(frames.indexOf(1), 7), (QList<int>{1, 2, 3, 4, 5, 6, 0}));
    // The frames keep their own times: a round is not over in a flash.
    QVERIFY2(clock.elapsed() >= 2500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(movie->state(), QMovie::Running);
}

void TestAnimatedPicture::showsTheHandPointer()
{
    // A bitmap cursor is one made from a picture, not a system shape. Its active point is 5 pixels
    // from the left on the top row.
    QCOMPARE(m_picture->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(m_picture->cursor().hotSpot(), QPoint(5, 0));
    QCOMPARE(m_picture->cursor().pixmap().size(), QSize(32, 32));
}

void TestAnimatedPicture::leftClickReportsOneClick()
{
    QSignalSpy clicks(m_picture, &AnimatedPicture::Click);
    // With no position given, the click lands in the middle of the widget.
    QTest::mouseClick(m_picture, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QTest::mouseClick(m_picture, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    // The spy keeps counting, so 2 means that the click near the corner added exactly one.
    QCOMPARE(clicks.count(), 2);
}

void TestAnimatedPicture::otherClicksReportNothing_data()
{
    QTest::addColumn<Qt::MouseButton>("button");

    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

// Clicks in the middle of the picture, so that only the button differs from the left click that
// counts.
void TestAnimatedPicture::otherClicksReportNothing()
{
    QFETCH(Qt::MouseButton, button);

    QSignalSpy clicks(m_picture, &AnimatedPicture::Click);
    QTest::mouseClick(m_picture, button);
    QCOMPARE(clicks.count(), 0);
}

void TestAnimatedPicture::releaseOutsideReportsNothing()
{
    // Pressed on the picture, then dragged off it before letting go: no click.
    QSignalSpy clicks(m_picture, &AnimatedPicture::Click);
    // The picture is 77 pixels wide, so x = 10 lies on it and x = 120 beyond its right edge, at
    // the same height.
    QTest::mousePress(m_picture, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(m_picture, QPoint(120, 10));
    QTest::mouseRelease(m_picture, Qt::LeftButton, Qt::NoModifier, QPoint(120, 10));
    QCOMPARE(clicks.count(), 0);
}

// Widgets need a QApplication, which this main creates.
QTEST_MAIN(TestAnimatedPicture)
#include "test_animated_picture.moc"
