#pragma once

#include <QAccessibleWidget>

// A top-level window as screen readers know one: a frame with its title. Qt shows a plain
// QWidget as a client area (AT-SPI's filler), in which Orca finds neither the title nor the
// status bar.
class AccessibleWindow : public QAccessibleWidget {
public:
    explicit AccessibleWindow(QWidget* window);
};
