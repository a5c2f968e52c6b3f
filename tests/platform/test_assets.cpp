#include "platform/HandPointer.h"
#include "platform/ProgramIcon.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtTest>

namespace {

// The delays as stored in the file's graphic control blocks, in milliseconds. Qt's reader
// turns a stored 0 into 100, so only the bytes tell "no delay of its own" from 0.10 s.
QList<int> StoredDelays(const QByteArray& gif)
{
    const auto byte = [&gif](qsizetype at) { return at < gif.size() ? quint8(gif[at]) : 0; };
    const auto skipSubBlocks = [&](qsizetype at) {
        while (at < gif.size() && byte(at))
            at += byte(at) + 1;
        return at + 1;
    };
    const auto colourTableSize = [](quint8 flags) { return flags & 0x80 ? 3 << ((flags & 7) + 1) : 0; };

    QList<int> delays;
    qsizetype at = 13 + colourTableSize(byte(10));
    while (at < gif.size() && byte(at) != 0x3B) {
        if (byte(at) == 0x21) {
            if (byte(at + 1) == 0xF9)
                delays << (byte(at + 4) | byte(at + 5) << 8) * 10;
            at = skipSubBlocks(at + 2);
        } else if (byte(at) == 0x2C) {
            at = skipSubBlocks(at + 10 + colourTableSize(byte(at + 9)) + 1);
        } else {
            return {-1};
        }
    }
    return delays;
}

} // namespace

// The pictures as Qt reads them from the compiled-in resources.
class TestAssets : public QObject {
    Q_OBJECT
private slots:
    void gifs_data();
    void gifs();
    void onlineBadgeFramesDiffer();
    void windowIcon_data();
    void windowIcon();
    void handPointer_data();
    void handPointer();
    void handCursor();
};

void TestAssets::gifs_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<int>>("delays");
    QTest::addColumn<int>("loopCount");
    QTest::addColumn<bool>("transparent");

    // Qt reports -1 for a picture that loops for ever and 0 for one without a loop. The single
    // offline picture needs no control block at all, so it stores no delay. Each is drawn at
    // twice its size too, with the same frames and times.
    for (const int ratio : {1, 2}) {
        const QString drawn = ratio == 1 ? QString() : QStringLiteral("@2x");
        QTest::addRow("offline badge%s", qPrintable(drawn))
            << ":/assets/offline" + drawn + ".gif" << QSize(77, 18) * ratio << QList<int>{} << 0 << false;
        QTest::addRow("online badge%s", qPrintable(drawn))
            << ":/assets/online" + drawn + ".gif" << QSize(77, 19) * ratio
            << QList<int>{1000, 500, 100, 100, 100, 100, 1000} << -1 << true;
        QTest::addRow("style-2 icon%s", qPrintable(drawn))
            << ":/assets/style2" + drawn + ".gif" << QSize(16, 16) * ratio << QList<int>{2000, 0, 0, 0, 0, 0, 0} << -1
            << true;
    }
}

void TestAssets::gifs()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(QList<int>, delays);
    QFETCH(int, loopCount);
    QFETCH(bool, transparent);

    QFile gif(file);
    QVERIFY(gif.open(QIODevice::ReadOnly));
    QCOMPARE(StoredDelays(gif.readAll()), delays);

    QImageReader reader(file);
    QCOMPARE(reader.format(), QByteArray("gif"));
    QCOMPARE(reader.size(), size);
    const int frames = qMax(1, int(delays.size()));
    QCOMPARE(reader.imageCount(), frames);
    QCOMPARE(reader.loopCount(), loopCount);
    QList<int> shownDelays;
    for (int frame = 0; frame < frames; ++frame) {
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), size);
        QCOMPARE(image.hasAlphaChannel(), transparent);
        shownDelays << reader.nextImageDelay();
    }
    QVERIFY(!reader.canRead());
    if (delays.isEmpty())
        return;
    QList<int> expectedShown = delays;
    std::replace(expectedShown.begin(), expectedShown.end(), 0, 100);
    QCOMPARE(shownDelays, expectedShown);
}

void TestAssets::onlineBadgeFramesDiffer()
{
    // The face moves: no frame repeats the one before it.
    QImageReader reader(QStringLiteral(":/assets/online.gif"));
    QImage previous = reader.read();
    for (int frame = 1; frame < reader.imageCount(); ++frame) {
        const QImage image = reader.read();
        QVERIFY2(image != previous, qPrintable(QStringLiteral("frame %1").arg(frame)));
        previous = image;
    }
}

void TestAssets::windowIcon_data()
{
    QTest::addColumn<int>("size");
    for (const int size : ProgramIconSizes())
        QTest::addRow("%d px", size) << size;
}

void TestAssets::windowIcon()
{
    QFETCH(int, size);
    const QImage icon(QStringLiteral(":/assets/corvella-%1.png").arg(size));
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    // Clear corners around an opaque middle: the transparency is used, not merely present.
    // The smallest sizes keep a trace of the soft edge in the corner pixel.
    QVERIFY(qAlpha(icon.pixel(0, 0)) < 8);
    QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);
}

void TestAssets::handPointer_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("size");
    QTest::addColumn<QPoint>("hotSpot");
    QTest::newRow("as drawn") << ":/assets/hand.png" << 32 << QPoint(5, 0);
    QTest::newRow("at twice the size") << ":/assets/hand@2x.png" << 64 << QPoint(10, 0);
}

void TestAssets::handPointer()
{
    QFETCH(QString, file);
    QFETCH(int, size);
    QFETCH(QPoint, hotSpot);

    const QImage image = QImage(file).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
    int black = 0;
    int white = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            // Two colours with a mask: every pixel shown is fully opaque black or white.
            QCOMPARE(qAlpha(pixel), 255);
            if (pixel == qRgb(0, 0, 0))
                ++black;
            else if (pixel == qRgb(255, 255, 255))
                ++white;
            else
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is neither black nor white").arg(x).arg(y)));
        }
    }
    QVERIFY(black > 0);
    QVERIFY(white > 0);
    // The fingertip is the topmost shown pixel, at the hot spot.
    QCOMPARE(image.pixel(hotSpot), qRgb(0, 0, 0));
    const int fingertip = 2 * size / 32 - 1;
    for (int x = 0; x < image.width(); ++x)
        QVERIFY(qAlpha(image.pixel(x, 0)) == 0 || qAbs(x - hotSpot.x()) <= fingertip);
}

void TestAssets::handCursor()
{
    const QCursor hand = HandPointer();
    QCOMPARE(hand.shape(), Qt::BitmapCursor);
    QCOMPARE(hand.hotSpot(), QPoint(5, 0));
    QCOMPARE(hand.pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
             QImage(QStringLiteral(":/assets/hand.png")).convertToFormat(QImage::Format_ARGB32));
}

QTEST_MAIN(TestAssets)
#include "test_assets.moc"
