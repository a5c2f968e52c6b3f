#include "HandPointer.h"

#include <QPixmap>

QCursor HandPointer()
{
    return QCursor(QPixmap(QStringLiteral(":/assets/hand.png"), "png"), 5, 0);
}
