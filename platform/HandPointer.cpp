#include "platform/HandPointer.h"

#include "assets/Pictures.h"
#include "platform/PictureFile.h"

QCursor HandPointer()
{
    return QCursor(PictureFromFile(Pictures::HandPointer(), "png"), 5, 0);
}
