#include "HandPointer.h"

#include "PictureFile.h"
#include "Pictures.h"

QCursor HandPointer()
{
    return QCursor(PictureFromFile(Pictures::HandPointer(), "png"), 5, 0);
}
