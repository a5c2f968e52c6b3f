#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QString>

// Reads a picture in the one format named. Qt's own reader, told a format that no plugin
// claims (such as PNG), first loads every image plugin to ask it; this one never does.
QPixmap PictureFromFile(const QString& file, const QByteArray& format);
