#pragma once

#include <QLabel>

// A caption that a press on it sets going: assistive technology finds it as a button, named by
// its caption, and can press it.
class PressLabel : public QLabel {
    Q_OBJECT
public:
    PressLabel(const QString& text, QWidget* parent);
};
