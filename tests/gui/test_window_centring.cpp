#include "application/Application.h"
#include "main_window/Form1.h"
#include "platform/layout/LayoutScale.h"
#include "preview_window/Form2.h"
#include "tests/gui_support/CaptionFit.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Under a window manager, which adds a title bar and borders of its own: both windows stand
// centred by their frames, and the main window's frame fits the screen.
class TestWindowCentring : public QObject {
    Q_OBJECT
private slots:
    void centredByTheFrame_data();
    void centredByTheFrame();
    // Each row wants a screen of its own: ctest runs each on its screen.
    void fitsTheScreen_data();
    void fitsTheScreen();
    // Where the screen holds the layout back: each row on the screen it names.
    void nothingClipped_data();
    void nothingClipped();

private:
    QTemporaryDir m_folder;
};

namespace {

// The screen a row names, in device pixels and their ratio to the layout's.
bool IsScreen(const QScreen* screen, QSize screenPixels, qreal pixelRatio)
{
    return screen->geometry().size() * screen->devicePixelRatio() == screenPixels
        && screen->devicePixelRatio() == pixelRatio;
}

} // namespace

void TestWindowCentring::centredByTheFrame_data()
{
    QTest::addColumn<bool>("preview");
    QTest::newRow("main window") << false;
    QTest::newRow("preview window") << true;
}

void TestWindowCentring::centredByTheFrame()
{
    QFETCH(bool, preview);
    std::unique_ptr<QWidget> window;
    if (preview)
        window = std::make_unique<Form2>(m_folder.path());
    else
        window = std::make_unique<Form1>(m_folder.path());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_VERIFY2(window->frameGeometry() != window->geometry(), "no window manager framed the window");

    const QPoint centre = window->screen()->availableGeometry().center();
    const auto offCentre = [&] { return window->frameGeometry().center() - centre; };
    QTRY_VERIFY2(offCentre().manhattanLength() <= 1,
                 qPrintable(QStringLiteral("frame %1,%2 off centre").arg(offCentre().x()).arg(offCentre().y())));
    // The frame holds the window's own size; only the position changed.
    QCOMPARE(window->size(), preview ? QSize(271, 111) : QSize(747, 430));
}

void TestWindowCentring::fitsTheScreen_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<QSize>("screenPixels");
    QTest::addColumn<qreal>("pixelRatio");
    QTest::addColumn<bool>("fits");

    QTest::newRow("9 pt on 1280x1024") << 9 << QSize(1280, 1024) << 1.0 << true;
    // Laid out at its full size it would be about 1306 pixels wide.
    QTest::newRow("16 pt on 1280x1024") << 16 << QSize(1280, 1024) << 1.0 << true;
    // 900 x 600 to lay out in, where the full size would be about 913 wide.
    QTest::newRow("11 pt at scale 2 on 1800x1200") << 11 << QSize(1800, 1200) << 2.0 << true;
    // 640 x 512: not even the layout's own size fits, so the window is smaller than drawn.
    QTest::newRow("9 pt at scale 2 on 1280x1024") << 9 << QSize(1280, 1024) << 2.0 << false;
}

void TestWindowCentring::fitsTheScreen()
{
    QFETCH(int, points);
    QFETCH(QSize, screenPixels);
    QFETCH(qreal, pixelRatio);
    QFETCH(bool, fits);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!IsScreen(screen, screenPixels, pixelRatio))
        QSKIP("another screen");
    const QFont startFont = QApplication::font();
    const QFont font(QStringLiteral("Sans Serif"), points);
    QApplication::setFont(font);
    Form1 window(m_folder.path());
    QApplication::setFont(startFont);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY2(window.frameGeometry() != window.geometry(), "no window manager framed the window");

    const QRect available = screen->availableGeometry();
    const QSize full = LayoutScale(font).size(11205, 6450);
    const QSize laidOut(747, 430);
    const auto frameText = [&] {
        const QRect frame = window.frameGeometry();
        return QStringLiteral("frame %1,%2 %3x%4 in %5x%6, full size %7x%8")
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height())
            .arg(available.width())
            .arg(available.height())
            .arg(full.width())
            .arg(full.height());
    };
    QTRY_VERIFY2(available.contains(window.frameGeometry()), qPrintable(frameText()));
    if (!fits) {
        QVERIFY2(window.width() < laidOut.width() && window.height() < laidOut.height(), qPrintable(frameText()));
        return;
    }
    if (points == 9) {
        QCOMPARE(window.size(), laidOut);
        return;
    }
    // Where the full size does not fit, as large as the estimate of the frame lets it be.
    QVERIFY2(full.width() > available.width(), qPrintable(frameText()));
    QVERIFY2(window.width() > laidOut.width() && window.width() < full.width(), qPrintable(frameText()));
    const qreal line = QFontMetricsF(font).lineSpacing();
    QVERIFY2(window.frameGeometry().width() >= available.width() - 2 * line, qPrintable(frameText()));
}

void TestWindowCentring::nothingClipped_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<QSize>("screenPixels");
    QTest::addColumn<qreal>("pixelRatio");
    QTest::newRow("16 pt on 1280x1024") << 16 << QSize(1280, 1024) << 1.0;
    QTest::newRow("20 pt on 1280x1024") << 20 << QSize(1280, 1024) << 1.0;
    QTest::newRow("24 pt on 1280x1024") << 24 << QSize(1280, 1024) << 1.0;
    // 640 x 400, below even the layout's own size.
    QTest::newRow("9 pt at scale 2 on 1280x800") << 9 << QSize(1280, 800) << 2.0;
}

// Both windows stand whole within the screen's available area, every control of the main
// window within its client area, and every caption whole in the font it is drawn in.
void TestWindowCentring::nothingClipped()
{
    QFETCH(int, points);
    QFETCH(QSize, screenPixels);
    QFETCH(qreal, pixelRatio);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!IsScreen(screen, screenPixels, pixelRatio))
        QSKIP("another screen");
    // Kept for the whole row: a window that did not shrink its font draws in this one.
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), points));
    Form1 form1(m_folder.path());
    Form2 form2(m_folder.path());
    const QRect available = screen->availableGeometry();
    for (QWidget* window : {static_cast<QWidget*>(&form1), static_cast<QWidget*>(&form2)}) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY2(window->frameGeometry() != window->geometry(), "no window manager framed the window");
        const auto frameText = [&] {
            const QRect frame = window->frameGeometry();
            return QStringLiteral("%1's frame %2,%3 %4x%5 in %6x%7")
                .arg(window->objectName())
                .arg(frame.x())
                .arg(frame.y())
                .arg(frame.width())
                .arg(frame.height())
                .arg(available.width())
                .arg(available.height());
        };
        QTRY_VERIFY2(available.contains(window->frameGeometry()), qPrintable(frameText()));
    }
    for (const QWidget* control : form1.findChildren<QWidget*>()) {
        const QRect placed(control->mapTo(&form1, QPoint(0, 0)), control->size());
        QVERIFY2(!control->isVisible() || form1.rect().contains(placed),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                .arg(control->objectName())
                                .arg(placed.x())
                                .arg(placed.y())
                                .arg(placed.width())
                                .arg(placed.height())));
    }
    // The pictures keep their sizes whatever the layout's.
    for (const QLabel* picture : form1.findChildren<QLabel*>()) {
        const QSize shown = picture->pixmap().deviceIndependentSize().toSize();
        QVERIFY2(!picture->isVisible() || picture->size().expandedTo(shown) == picture->size(),
                 qPrintable(QStringLiteral("%1: %2x%3 for a picture of %4x%5")
                                .arg(picture->objectName())
                                .arg(picture->width())
                                .arg(picture->height())
                                .arg(shown.width())
                                .arg(shown.height())));
    }
    CaptionFit::VerifyMainWindowFits(&form1);
    CaptionFit::VerifyPreviewWindowFits(&form2);
}

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    TestWindowCentring test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_centring.moc"
