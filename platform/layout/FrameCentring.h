#pragma once

#include <QObject>

class QWidget;

// Centres a window on its screen by its frame. The frame is known only once the window
// manager has framed the shown window: until then the window is centred by its client area,
// and when it is framed it moves once so that its frame is centred. Without a window manager
// the two are the same. A frame larger than the screen's available area stands at the area's
// top-left corner, so that the title bar and the window's top-left stay on the screen.
class FrameCentring : public QObject {
    Q_OBJECT
public:
    explicit FrameCentring(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centre();

    QWidget* const m_window;
};
