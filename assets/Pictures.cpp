/*
 * Builds the images' resource paths as strings without opening anything, so a wrong path shows
 * only at loading; size 32 gives ":/assets/corvella-32.png".
 */
#include "assets/Pictures.h"

namespace Pictures {

QString OfflineBadge()
{
    return QStringLiteral(":/assets/offline.gif");
}

QString OnlineBadge()
{
    return QStringLiteral(":/assets/online.gif");
}

QString Style2Icon()
{
    return QStringLiteral(":/assets/style2.gif");
}

QString HandPointer()
{
    return QStringLiteral(":/assets/hand.png");
}

QString ProgramIcon(int size)
{
    return QStringLiteral(":/assets/corvella-%1.png").arg(size);
}

} // namespace Pictures
