#include "application/Application.h"
#include "main_window/Form1.h"
#include "platform/AnimatedPicture.h"
#include "tests/gui_support/ControlLookup.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// Run with QT_SCALE_FACTOR set: the main window's pictures are those drawn for the screen's
// device pixel ratio, in as many more pixels, at their sizes in the layout's pixels.
class TestForm1PixelRatio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void pictures_data();
    void pictures();
    void handPointer();
    void windowIcon();

private:
    QTemporaryDir m_folder;
    qreal m_ratio = 1;
};

void TestForm1PixelRatio::initTestCase()
{
    m_ratio = qApp->devicePixelRatio();
    QVERIFY2(m_ratio > 1, "run with QT_SCALE_FACTOR above 1");
}

void TestForm1PixelRatio::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("Image1") << "Image1" << QSize(77, 18);
    QTest::newRow("Image2") << "Image2" << QSize(77, 18);
    QTest::newRow("Image3") << "Image3" << QSize(77, 19);
    QTest::newRow("AniGIF1") << "AniGIF1" << QSize(77, 19);
    QTest::newRow("AniGIF2") << "AniGIF2" << QSize(16, 16);
}

void TestForm1PixelRatio::pictures()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    Form1 form(m_folder.path());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const auto* picture = Control<QLabel>(&form, name.toLatin1());
    const QPixmap shown = picture->pixmap();
    QCOMPARE(shown.devicePixelRatio(), m_ratio);
    QCOMPARE(shown.size(), (QSizeF(size) * m_ratio).toSize());
    if (!qobject_cast<const AnimatedPicture*>(picture))
        QCOMPARE(picture->size(), size);
    // Drawn at the screen's ratio, not a small picture blown up: a blown-up one repeats each
    // pixel, so no two neighbouring device pixels would differ within a pixel's square.
    const QImage image = shown.toImage();
    const int step = int(std::ceil(m_ratio));
    bool finer = false;
    for (int y = 0; y + 1 < image.height() && !finer; y += step)
        for (int x = 0; x + 1 < image.width() && !finer; x += step)
            finer = image.pixel(x, y) != image.pixel(x + 1, y) || image.pixel(x, y) != image.pixel(x, y + 1);
    QVERIFY(finer);
}

void TestForm1PixelRatio::handPointer()
{
    Form1 form(m_folder.path());
    const QCursor hand = Control<QWidget>(&form, "Option1")->cursor();
    QCOMPARE(hand.shape(), Qt::BitmapCursor);
    QCOMPARE(hand.pixmap().devicePixelRatio(), 2.0);
    QCOMPARE(hand.pixmap().size(), QSize(64, 64));
    // The window system takes the hot spot in the bitmap's own pixels.
    QCOMPARE(hand.hotSpot(), QPoint(10, 0));
}

void TestForm1PixelRatio::windowIcon()
{
    Form1 form(m_folder.path());
    const QPixmap icon = form.windowIcon().pixmap(QSize(32, 32), m_ratio);
    QCOMPARE(icon.size(), (QSizeF(32, 32) * m_ratio).toSize());
    QCOMPARE(icon.devicePixelRatio(), m_ratio);
}

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    TestForm1PixelRatio test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_form1_pixel_ratio.moc"
