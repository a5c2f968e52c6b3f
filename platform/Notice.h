#pragma once

#include <QWidget>

// One thing a window says unasked where Qt has no announcements (before 6.8): a notification
// to assistive technology, named by the text, and never seen.
class Notice : public QWidget {
    Q_OBJECT
public:
    Notice(QWidget* window, const QString& text);
};
