#pragma once

// What the drivers preloaded into an installed corvella share: their output lines, the main
// window, and starting once the application's event loop runs.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

inline void Print(const char* item, const QString& value)
{
    std::printf("%s %s\n", item, value.toUtf8().constData());
    std::fflush(stdout);
}

inline QWidget* MainWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("Form1"))
            return window;
    return nullptr;
}

// Called while the application object is made: drive runs once its event loop does, and the
// program ends with exit code 2 should it still run after giveUpAfterMs.
inline void StartDriving(int giveUpAfterMs, void (*drive)())
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [giveUpAfterMs, drive] {
            QTimer::singleShot(giveUpAfterMs, [giveUpAfterMs] {
                std::fprintf(stderr, "driver: gave up after %d ms\n", giveUpAfterMs);
                std::_Exit(2);
            });
            drive();
        },
        Qt::QueuedConnection);
}
