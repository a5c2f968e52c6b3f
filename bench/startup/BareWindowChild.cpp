// A bare Qt window of the main window's size: the yardstick for start-up time and memory.
// With --caption it also shows one caption in Chinese, which is what the platform's text
// stack alone costs any window that draws such text.
#include "bench/startup/StartupProbe.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char* argv[])
{
    const bool withCaption = argc > 1 && std::strcmp(argv[1], "--caption") == 0;
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(747, 430);
    if (withCaption) {
        auto* caption = new QLabel(QStringLiteral("请选择阿里旺旺图标风格:"), &window);
        caption->adjustSize();
    }
    StartupProbe probe;
    window.installEventFilter(&probe);
    window.show();
    return application.exec();
}
