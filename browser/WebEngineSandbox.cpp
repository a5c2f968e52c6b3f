#include "WebEngineSandbox.h"

#include <QOpenGLContext>
#include <QtGlobal>

#include <unistd.h>

// Qt's own hooks for the context that Qt::AA_ShareOpenGLContexts would make at start-up.
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

void PrepareWebEngine()
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The preview should fetch nothing but the page and its badge: no component updates,
    // safe-browsing lists or field trials. Whoever sets the flags himself (to debug the
    // engine, say) keeps exactly his own.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-background-networking");
}

void ShareOpenGLContextWithWebEngine()
{
    if (qt_gl_global_share_context())
        return;
    auto* context = new QOpenGLContext;
    context->create();
    qt_gl_set_global_share_context(context);
}
