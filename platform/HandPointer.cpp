#include "HandPointer.h"

#include "PictureFile.h"

QCursor HandPointer()
{
    return QCursor(PictureFromFile(QStringLiteral(":/assets/hand.png"), "png"), 5, 0);
}
