#include "platform/AccessibleOption.h"

#include "platform/PromptedOption.h"

#include <QLabel>

#include <algorithm>

AccessibleOption::AccessibleOption(PromptedOption* option)
    : QAccessibleWidget(option, QAccessible::RadioButton)
{
}

PromptedOption* AccessibleOption::option() const
{
    return static_cast<PromptedOption*>(widget());
}

QString AccessibleOption::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && option()->accessibleName().isEmpty())
        return option()->text();
    return QAccessibleWidget::text(t);
}

QAccessible::State AccessibleOption::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = option()->isChecked();
    return state;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
AccessibleOption::relations(QAccessible::Relation match) const
{
    auto found = QAccessibleWidget::relations(match);
    QLabel* const prompt = option()->prompt();
    if (!prompt || !(match & QAccessible::Label))
        return found;
    QAccessibleInterface* const label = QAccessible::queryAccessibleInterface(prompt);
    const bool related = std::any_of(found.begin(), found.end(), [label](const auto& relation) {
        return relation.first == label && relation.second == QAccessible::Label;
    });
    if (!related)
        found.append({label, QAccessible::Label});
    return found;
}

QStringList AccessibleOption::actionNames() const
{
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

// As a click: the press comes back to assistive technology before any box it opens.
void AccessibleOption::doAction(const QString& actionName)
{
    if (actionName == pressAction() && option()->isEnabled())
        option()->animateClick();
    else
        QAccessibleWidget::doAction(actionName);
}
