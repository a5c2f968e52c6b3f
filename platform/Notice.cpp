#include "platform/Notice.h"

Notice::Notice(QWidget* window, const QString& text)
    : QWidget(window)
{
    setObjectName(QStringLiteral("Notice"));
    setAccessibleName(text);
    // Kept hidden when the window is shown after it was made.
    hide();
}
