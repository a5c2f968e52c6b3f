#include "platform/PictureFile.h"

#include <QImageReader>

QPixmap PictureFromFile(const QString& file, const QByteArray& format)
{
    QImageReader reader(file, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}
