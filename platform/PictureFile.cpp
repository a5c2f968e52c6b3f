/*
 * Picks the file drawn for a screen's ratio, reads it in the named format, then scales and marks
 * the pixmap for that ratio.
 */
#include "platform/PictureFile.h"

#include <QFileInfo>
#include <QImageReader>

QPixmap PictureFromFile(const QString& file, const QByteArray& format)
{
    QImageReader reader(file, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QPixmap PictureFromFile(const QString& file, const QByteArray& format, qreal ratio)
{
    return ShownAtRatio(PictureFromFile(PictureFileForRatio(file, ratio), format), ratio);
}

int DrawnRatio(qreal ratio)
{
    return ratio > 1 ? 2 : 1;
}

QString PictureFileForRatio(const QString& file, qreal ratio)
{
    if (DrawnRatio(ratio) == 1)
        return file;
    const QFileInfo info(file);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("@2x.") + info.suffix();
}

QPixmap ShownAtRatio(QPixmap drawn, qreal ratio)
{
    const int drawnRatio = DrawnRatio(ratio);
    // At ratio 1.5 a picture 40 pixels wide becomes 40 * 1.5 / 2 = 30 device pixels, shown 20
    // wide; at 1 or 2 nothing is resampled.
    if (ratio != drawnRatio)
        drawn = drawn.scaled((QSizeF(drawn.size()) * ratio / drawnRatio).toSize(), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    drawn.setDevicePixelRatio(ratio);
    return drawn;
}
