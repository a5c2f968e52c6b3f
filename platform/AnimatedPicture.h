#pragma once

#include <QLabel>

class QMovie;

// Plays a GIF in an endless loop with its own frame times, shows the hand pointer and
// reports a click. On a screen of more than one device pixel per pixel it plays the GIF drawn
// at twice the size, each frame marked with the screen's ratio.
class AnimatedPicture : public QLabel {
    Q_OBJECT
public:
    explicit AnimatedPicture(const QString& gifFile, QWidget* parent = nullptr);

    QMovie* animation() const
    {
        return m_animation;
    }

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showFrame();

    const qreal m_ratio;
    QMovie* m_animation;
};
