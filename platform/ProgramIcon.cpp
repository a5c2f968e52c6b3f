/*
 * Builds the icon from one PNG per listed size; the list is made at the first call and handed out
 * by reference afterwards.
 */
#include "platform/ProgramIcon.h"

#include "assets/Pictures.h"
#include "assets/ProgramIconSizes.h"
#include "platform/PictureFile.h"

#include <iterator>

const QList<int>& ProgramIconSizes()
{
    static const QList<int> sizes(std::begin(ProgramIconSizeList), std::end(ProgramIconSizeList));
    return sizes;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : ProgramIconSizes())
        icon.addPixmap(PictureFromFile(Pictures::ProgramIcon(size), "png"));
    return icon;
}
