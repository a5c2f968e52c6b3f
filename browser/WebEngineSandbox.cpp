#include "WebEngineSandbox.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <unistd.h>

void PrepareWebEngine()
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine needs this before the application object exists; it warns at start otherwise.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The preview should fetch nothing but the page and its badge: no component updates,
    // safe-browsing lists or field trials. Whoever sets the flags himself (to debug the
    // engine, say) keeps exactly his own.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-background-networking");
}
