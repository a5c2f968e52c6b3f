#pragma once

// Helpers for the tests that drive the web engine in real windows.

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWidget>

// Generous: the engine is slow to start when the machine is busy. Not a timing test.
constexpr int WebTimeout = 20000;

// The script's result, or an invalid value (with a warning) when the page never answered.
inline QVariant RunScript(QWebEnginePage* page, const QString& script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, WebTimeout))
        qWarning("script did not answer: %s", qPrintable(script));
    return result;
}

inline QMenu* VisibleMenu()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
            return menu;
    return nullptr;
}

inline int VisibleTopLevelWindows()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->isVisible() ? 1 : 0;
    return count;
}
