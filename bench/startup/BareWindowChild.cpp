// A bare Qt window of the main window's size: the yardstick for start-up time and memory.
#include "StartupProbe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(747, 430);
    StartupProbe probe;
    window.installEventFilter(&probe);
    window.show();
    return application.exec();
}
