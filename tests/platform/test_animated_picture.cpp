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
    AnimatedPicture* M_Picture = nullptr;
};

void TestAnimatedPicture::init()
{
    M_Picture = new AnimatedPicture(QStringLiteral(":/assets/online.gif"));
    M_Picture->setGeometry(100, 100, 77, 19);
    M_Picture->show();
    QVERIFY(QTest::qWaitForWindowExposed(M_Picture));
}

void TestAnimatedPicture::cleanup()
{
    delete M_Picture;
    M_Picture = nullptr;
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

    AnimatedPicture picture(file);
    QMovie* movie = picture.movie();
    QVERIFY(movie->isValid());
    QCOMPARE(movie->fileName(), file);
    // The label itself shows the movie.
    QCOMPARE(static_cast<QLabel&>(picture).movie(), movie);
    QCOMPARE(movie->state(), QMovie::Running);
    QCOMPARE(movie->loopCount(), -1);
    QCOMPARE(movie->frameCount(), 7);
    QCOMPARE(movie->currentImage().size(), size);
}

void TestAnimatedPicture::advancesWithTheFrameTimes()
{
    QMovie* movie = M_Picture->movie();
    QList<int> frames;
    QElapsedTimer clock;
    connect(movie, &QMovie::frameChanged, this, [&](int frame) { frames << frame; });
    clock.start();
    // One round takes 2.9 seconds; wrapping round to frame 0 means it loops.
    QTRY_VERIFY_WITH_TIMEOUT(frames.count(0) >= 1 && frames.size() >= 8, 5000);
    QCOMPARE(frames.mid(frames.indexOf(1), 7), (QList<int>{1, 2, 3, 4, 5, 6, 0}));
    // The frames keep their own times: a round is not over in a flash.
    QVERIFY2(clock.elapsed() >= 2500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(movie->state(), QMovie::Running);
}

void TestAnimatedPicture::showsTheHandPointer()
{
    QCOMPARE(M_Picture->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(M_Picture->cursor().hotSpot(), QPoint(5, 0));
    QCOMPARE(M_Picture->cursor().pixmap().size(), QSize(32, 32));
}

void TestAnimatedPicture::leftClickReportsOneClick()
{
    QSignalSpy clicks(M_Picture, &AnimatedPicture::Click);
    QTest::mouseClick(M_Picture, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QTest::mouseClick(M_Picture, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QCOMPARE(clicks.count(), 2);
}

void TestAnimatedPicture::otherClicksReportNothing_data()
{
    QTest::addColumn<Qt::MouseButton>("button");

    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void TestAnimatedPicture::otherClicksReportNothing()
{
    QFETCH(Qt::MouseButton, button);

    QSignalSpy clicks(M_Picture, &AnimatedPicture::Click);
    QTest::mouseClick(M_Picture, button);
    QCOMPARE(clicks.count(), 0);
}

void TestAnimatedPicture::releaseOutsideReportsNothing()
{
    // Pressed on the picture, then dragged off it before letting go: no click.
    QSignalSpy clicks(M_Picture, &AnimatedPicture::Click);
    QTest::mousePress(M_Picture, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(M_Picture, QPoint(120, 10));
    QTest::mouseRelease(M_Picture, Qt::LeftButton, Qt::NoModifier, QPoint(120, 10));
    QCOMPARE(clicks.count(), 0);
}

QTEST_MAIN(TestAnimatedPicture)
#include "test_animated_picture.moc"
