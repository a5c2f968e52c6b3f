#include "platform/OptionGroup.h"

#include <QAbstractButton>

OptionGroup::OptionGroup(QObject* parent)
    : QButtonGroup(parent)
{
    connect(this, &QButtonGroup::buttonToggled, this, &OptionGroup::Button_toggled);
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
