#include "platform/layout/FrameCentring.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

FrameCentring::FrameCentring(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    centre();
    window->installEventFilter(this);
}

// A window manager frames a window by moving it into the frame.
bool FrameCentring::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Move && m_window->frameGeometry() != m_window->geometry()) {
        m_window->removeEventFilter(this);
        centre();
    }
    return QObject::eventFilter(watched, event);
}

// A window's position is its frame's.
void FrameCentring::centre()
{
    const QRect available = m_window->screen()->availableGeometry();
    const QSize frame = m_window->frameGeometry().size();
    if (frame.width() > available.width() || frame.height() > available.height()) {
        m_window->move(available.topLeft());
        return;
    }
    m_window->move(available.x() + (available.width() - frame.width()) / 2,
                   available.y() + (available.height() - frame.height()) / 2);
}
