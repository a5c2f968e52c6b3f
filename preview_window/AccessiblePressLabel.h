#pragma once

#include <QAccessibleWidget>

class PressLabel;

// A press label as a button: named by its caption, and its press action is a press of the
// pointer on it, so that whatever answers a click answers it alike.
class AccessiblePressLabel : public QAccessibleWidget {
public:
    explicit AccessiblePressLabel(PressLabel* label);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
};
