#pragma once

#include "platform/layout/LayoutScale.h"

#include <QStatusBar>

class QLabel;
class QTimer;

// Three panels: a fixed note, the message panel that takes the remaining width, and the
// time of day in the system's short format, kept current by the bar itself. The panels'
// widths follow the window's layout scale.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(const LayoutScale& scale, QWidget* parent = nullptr);

    // Panels are numbered 1 to 3.
    QLabel* panel(int number) const;

    // Sets panel 2's text and nothing else that shows; screen readers find it as the bar's
    // name and are told it at once, or told spoken in its place (shorter for the ear).
    void setMessageText(const QString& text);
    void setMessageText(const QString& text, const QString& spoken);
    QString messageText() const;

private:
    void resizeEvent(QResizeEvent* event) override;
    void showTimeAndScheduleNext();

    const int m_fixedPanelWidth;
    const int m_minimumPanelWidth;
    QLabel* m_panels[3];
    QTimer* m_clock;
};
