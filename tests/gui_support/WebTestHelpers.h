#pragma once

// Helpers for the tests that drive the web engine in real windows.

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWidget>

#include <algorithm>

// Generous: the engine is slow to start when the machine is busy. Not a timing test.
constexpr int WebTimeout = 20000;

// Runs the event loop until the condition holds, at most timeout milliseconds. The engine
// does its browser side's work in this thread's event loop, and a page's first load passes
// it hundreds of messages. QTest's waits (qWaitFor, qWait, the QTRY_ macros) sleep up to
// 10 ms between their passes over the events, so each message waits: such a load took
// 3 s instead of 0.1 s. This loop sleeps only until the next event.
template <typename Condition> bool WaitUntil(Condition condition, int timeout = WebTimeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Back to the condition now and then; it may change with no event to say so.
        QEventLoop loop;
        QTimer::singleShot(std::min<qint64>(10, deadline.remainingTime()), &loop, &QEventLoop::quit);
        loop.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// The script's result, or an invalid value (with a warning) when the page never answered.
inline QVariant RunScript(QWebEnginePage* page, const QString& script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!WaitUntil([&] { return done; }))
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
