#include "application/WebEngineSetup.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QThread>
#include <QtGlobal>

#include <mutex>

#include <unistd.h>

// Qt's own hooks for the context that the engine shares; the engine uses them itself. The
// public way, Qt::AA_ShareOpenGLContexts, makes the context while the QApplication is made,
// so every start would load the OpenGL drivers, also for a user who never previews.
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

WebEngineSetup::WebEngineSetup()
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The preview should fetch nothing but the page and its badge: no component updates,
    // safe-browsing lists or field trials. Whoever sets the flags himself (to debug the
    // engine, say) keeps exactly his own.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-background-networking");
}

void WebEngineSetup::shareOpenGLContext()
{
    static std::mutex making;
    const std::lock_guard lock(making);
    if (qt_gl_global_share_context())
        return;
    QThread* const guiThread = QCoreApplication::instance()->thread();
    if (QThread::currentThread() != guiThread && !QOpenGLContext::supportsThreadedOpenGL())
        return;
    auto* context = new QOpenGLContext;
    context->create();
    // Nothing draws with it; it only lends its resources to the engine's own contexts.
    context->moveToThread(guiThread);
    qt_gl_set_global_share_context(context);
}
