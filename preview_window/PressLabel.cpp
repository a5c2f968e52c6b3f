#include "preview_window/PressLabel.h"

#include "preview_window/AccessiblePressLabel.h"

namespace {

QAccessibleInterface* CreateInterface(const QString& key, QObject* object)
{
    if (key == QLatin1String(PressLabel::staticMetaObject.className()))
        return new AccessiblePressLabel(static_cast<PressLabel*>(object));
    return nullptr;
}

} // namespace

PressLabel::PressLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    // The preview module's own, beside the program's factory; the module stays loaded.
    static const bool installed = (QAccessible::installFactory(CreateInterface), true);
    Q_UNUSED(installed);
}
