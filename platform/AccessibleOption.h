#pragma once

#include <QAccessibleWidget>

class PromptedOption;

// An option button as Qt's own interface shows it (name, checked state, press), labelled by
// its prompt too.
class AccessibleOption : public QAccessibleWidget {
public:
    explicit AccessibleOption(PromptedOption* option);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    PromptedOption* option() const;
};
