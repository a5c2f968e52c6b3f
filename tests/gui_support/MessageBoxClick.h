#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Clicks target and answers the message box the click brings up with OK. Returns the box's
// "title|text", or empty when none came; its icon and number of buttons go to icon and buttons
// when given.
inline QString ClickExpectingMessageBox(QWidget* target, QMessageBox::Icon* icon = nullptr, int* buttons = nullptr)
{
    QString seen;
    QTimer::singleShot(0, target, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = box->windowTitle() + QLatin1Char('|') + box->text();
        if (icon)
            *icon = box->icon();
        if (buttons)
            *buttons = int(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(target, Qt::LeftButton);
    return seen;
}
