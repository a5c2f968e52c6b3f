#include "platform/HandPointer.h"

#include "platform/PictureFile.h"
#include "assets/Pictures.h"

QCursor HandPointer()
{
    return QCursor(PictureFromFile(Pictures::HandPointer(), "png"), 5, 0);
}
