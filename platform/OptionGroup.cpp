#include "platform/OptionGroup.h"

#include <QAbstractButton>
#include <QKeyEvent>

OptionGroup::OptionGroup(QObject* parent)
    : QButtonGroup(parent)
{
    connect(this, &QButtonGroup::buttonToggled, this, &OptionGroup::Button_toggled);
}

void OptionGroup::addButton(QAbstractButton* button)
{
    QButtonGroup::addButton(button);
    button->installEventFilter(this);
}

// Qt moves only towards an option that lies in the arrow's direction, so options side by side
// never answer Up or Down.
bool OptionGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QButtonGroup::eventFilter(watched, event);
    int step = 0;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    default:
        return QButtonGroup::eventFilter(watched, event);
    }
    const QList<QAbstractButton*> members = buttons();
    const qsizetype at = members.indexOf(static_cast<QAbstractButton*>(watched));
    QAbstractButton* const next = members[(at + step + members.size()) % members.size()];
    next->click();
    next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}

// Qt moves the stop only to a button that takes the focus; a button checked without it
// would leave the stop on one no longer checked.
void OptionGroup::Button_toggled(QAbstractButton* button, bool checked)
{
    if (!checked)
        return;
    for (QAbstractButton* member : buttons()) {
        const Qt::FocusPolicy policy = member->focusPolicy();
        member->setFocusPolicy(member == button ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                                : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
}
