#pragma once

#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QWidget>

// Ends a waiting loop once the watched widget's tooltip is set to the expected text. The
// loop returns only after the handler that set it has, so the whole result is applied.
class TooltipWatch : public QObject {
public:
    TooltipWatch(QWidget& watched, QEventLoop& waiting)
        : m_watched(watched)
        , m_waiting(waiting)
    {
        m_watched.installEventFilter(this);
    }

    void expect(const QString& tooltip)
    {
        m_expected = tooltip;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_watched && event->type() == QEvent::ToolTipChange && m_watched.toolTip() == m_expected)
            m_waiting.quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& m_watched;
    QEventLoop& m_waiting;
    QString m_expected;
};
