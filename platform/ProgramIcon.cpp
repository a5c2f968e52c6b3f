#include "platform/ProgramIcon.h"

#include "assets/Pictures.h"
#include "platform/PictureFile.h"

const QList<int>& ProgramIconSizes()
{
    static const QList<int> sizes = {16, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : ProgramIconSizes())
        icon.addPixmap(PictureFromFile(Pictures::ProgramIcon(size), "png"));
    return icon;
}
