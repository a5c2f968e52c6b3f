#include "platform/Application.h"

#include "platform/QtTranslation.h"

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    LoadQtTranslation();
    // Names the desktop entry, whose icon and name the desktop then shows for the window.
    setDesktopFileName(QStringLiteral("corvella"));
    // Qt would otherwise load a configuration of its own at the first caption.
    FontConfigurationPreload::wait();
}
