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
        : M_Watched(watched)
        , M_Waiting(waiting)
    {
        M_Watched.installEventFilter(this);
    }

    void expect(const QString& tooltip)
    {
        M_Expected = tooltip;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &M_Watched && event->type() == QEvent::ToolTipChange && M_Watched.toolTip() == M_Expected)
            M_Waiting.quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& M_Watched;
    QEventLoop& M_Waiting;
    QString M_Expected;
};
