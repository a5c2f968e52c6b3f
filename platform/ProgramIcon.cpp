#include "ProgramIcon.h"

#include "PictureFile.h"

const QList<int>& ProgramIconSizes()
{
    static const QList<int> sizes = {16, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : ProgramIconSizes())
        icon.addPixmap(PictureFromFile(QStringLiteral(":/assets/corvella-%1.png").arg(size), "png"));
    return icon;
}
