#include "platform/AnimatedPicture.h"

#include "platform/HandPointer.h"
#include "platform/PictureFile.h"

#include <QMouseEvent>
#include <QMovie>

AnimatedPicture::AnimatedPicture(const QString& gifFile, QWidget* parent)
    : QLabel(parent)
    , m_ratio(devicePixelRatio())
    // Found by the file's suffix, which asks the GIF reader alone; a format named here would
    // have Qt load every reader before it in turn.
    , m_animation(new QMovie(PictureFileForRatio(gifFile, m_ratio), QByteArray(), this))
{
    // The label is handed each frame rather than the movie, which it would show at one device
    // pixel per pixel whatever the screen.
    connect(m_animation, &QMovie::frameChanged, this, &AnimatedPicture::showFrame);
    setCursor(HandPointer());
    m_animation->start();
}

void AnimatedPicture::mouseReleaseEvent(QMouseEvent* event)
{
    // Like a click on any control of the platform: the left button, let go over the control.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
    QLabel::mouseReleaseEvent(event);
}

void AnimatedPicture::showFrame()
{
    setPixmap(ShownAtRatio(m_animation->currentPixmap(), m_ratio));
}
