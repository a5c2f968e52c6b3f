#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QString>

// Reads a picture in the one format named. Qt's own reader, told a format that no plugin
// claims (such as PNG), first loads every image plugin to ask it; this one never does.
QPixmap PictureFromFile(const QString& file, const QByteArray& format);

// The same for a screen of ratio device pixels per pixel: our pictures are drawn at their
// size and at twice it ("name@2x.gif"), and the one nearest above is shown (ShownAtRatio).
QPixmap PictureFromFile(const QString& file, const QByteArray& format, qreal ratio);

// The device pixels per pixel of the picture drawn for a screen of ratio: 1 or 2.
int DrawnRatio(qreal ratio);

// The file of the picture drawn for ratio: the one at twice the size above a ratio of 1.
QString PictureFileForRatio(const QString& file, qreal ratio);

// A picture read from PictureFileForRatio's file, at ratio: drawn for it, it is marked so;
// between the drawn sizes it is scaled smoothly from the larger one.
QPixmap ShownAtRatio(QPixmap drawn, qreal ratio);
