#include "platform/AnimatedPicture.h"

#include "platform/HandPointer.h"

#include <QMouseEvent>
#include <QMovie>

AnimatedPicture::AnimatedPicture(const QString& gifFile, QWidget* parent)
    : QLabel(parent)
    // Found by the file's suffix, which asks the GIF reader alone; a format named here would
    // have Qt load every reader before it in turn.
    , m_movie(new QMovie(gifFile, QByteArray(), this))
{
    setMovie(m_movie);
    setCursor(HandPointer());
    m_movie->start();
}

void AnimatedPicture::mouseReleaseEvent(QMouseEvent* event)
{
    // Like a click on any control of the platform: the left button, let go over the control.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
    QLabel::mouseReleaseEvent(event);
}
