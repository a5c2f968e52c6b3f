#include "platform/AccessibleWindow.h"

AccessibleWindow::AccessibleWindow(QWidget* window)
    : QAccessibleWidget(window, QAccessible::Window)
{
}
