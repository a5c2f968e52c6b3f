#include "application/Application.h"

#include "platform/AccessibleFactory.h"
#include "platform/QtTranslation.h"

#include <QTimer>

#include <malloc.h>

Application::Application(int& argc, char** argv)
    : PlatformStartGuard(argc > 0 ? argv[0] : nullptr)
    , QApplication(argc, argv)
{
    platformStarted();
    LoadQtTranslation();
    InstallAccessibleFactory();
    // Names the desktop entry, whose icon and name the desktop then shows for the window.
    setDesktopFileName(QStringLiteral("corvella"));
    // Qt would otherwise load a configuration of its own at the first caption.
    FontConfigurationPreload::wait();
    // Showing the first window frees more than it keeps (the icon's copies in every size for
    // the window system, the font set-up): once the event loop runs, the freed pages go back
    // to the system, so the idle program holds only what its window needs.
    QTimer::singleShot(0, this, [] { malloc_trim(0); });
}
