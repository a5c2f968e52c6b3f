#include "platform/HandPointer.h"

#include "assets/Pictures.h"
#include "platform/PictureFile.h"

#include <QGuiApplication>

QCursor HandPointer()
{
    // Two colours do not scale: above one device pixel per pixel the hand drawn at twice the
    // size is shown as it is. The window system takes the hot spot in the bitmap's pixels.
    const int drawnRatio = DrawnRatio(qApp->devicePixelRatio());
    return QCursor(PictureFromFile(Pictures::HandPointer(), "png", drawnRatio), 5 * drawnRatio, 0);
}
