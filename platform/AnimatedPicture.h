#pragma once

#include <QLabel>

class QMovie;

// Plays a GIF in an endless loop with its own frame times, shows the hand pointer and
// reports a click.
class AnimatedPicture : public QLabel {
    Q_OBJECT
public:
    explicit AnimatedPicture(const QString& gifFile, QWidget* parent = nullptr);

    QMovie* movie() const
    {
        return m_movie;
    }

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QMovie* m_movie;
};
