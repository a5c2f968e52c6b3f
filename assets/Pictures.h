#pragma once

#include <QString>

// The compiled-in pictures, by their resource paths.
namespace Pictures {

QString OfflineBadge(); // 77 x 18
QString OnlineBadge();  // 77 x 19, animated
QString Style2Icon();   // 16 x 16, animated
QString HandPointer();
QString ProgramIcon(int size); // one of ProgramIconSizes()

} // namespace Pictures
