#pragma once

#include <QWidget>

// A window's control by its name; a missing one ends the test run, as nothing after it could pass.
template <typename T> T* Control(const QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}
