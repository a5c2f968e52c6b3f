#include "preview_window/AccessiblePressLabel.h"

#include "preview_window/PressLabel.h"

#include <QCoreApplication>
#include <QMouseEvent>

AccessiblePressLabel::AccessiblePressLabel(PressLabel* label)
    : QAccessibleWidget(label, QAccessible::Button)
{
}

QString AccessiblePressLabel::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return static_cast<PressLabel*>(widget())->text();
    return QAccessibleWidget::text(t);
}

QStringList AccessiblePressLabel::actionNames() const
{
    return {pressAction()};
}

void AccessiblePressLabel::doAction(const QString& actionName)
{
    if (actionName != pressAction())
        return;
    QWidget* const label = widget();
    const QPointF centre = QRectF(label->rect()).center();
    const QPointF global = label->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(label, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(label, &release);
}
