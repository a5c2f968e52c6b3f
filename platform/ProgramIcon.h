#pragma once

#include <QIcon>
#include <QList>

// The sizes the program's icon is drawn in, for windows and for the icon theme alike.
const QList<int>& ProgramIconSizes();

// The program's icon in all of those sizes, read without loading the image plugins.
QIcon ProgramIcon();
