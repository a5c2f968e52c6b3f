#include "platform/AccessibleFactory.h"

#include "platform/AccessibleOption.h"
#include "platform/AccessibleWindow.h"
#include "platform/Notice.h"
#include "platform/PromptedOption.h"

namespace {

// Asked for each class of the object, the most derived first; Qt's own factory answers for
// Qt's classes.
QAccessibleInterface* CreateInterface(const QString& key, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (key == QLatin1String(PromptedOption::staticMetaObject.className()))
        return new AccessibleOption(static_cast<PromptedOption*>(widget));
    if (key == QLatin1String(Notice::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    // A window class of the program's own, made straight from QWidget.
    const QMetaObject* const own = object->metaObject();
    if (widget->isWindow() && key == QLatin1String(own->className()) && own->superClass() == &QWidget::staticMetaObject)
        return new AccessibleWindow(widget);
    return nullptr;
}

} // namespace

void InstallAccessibleFactory()
{
    QAccessible::installFactory(CreateInterface);
}
