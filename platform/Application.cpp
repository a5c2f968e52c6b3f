#include "Application.h"

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // Qt would otherwise load a configuration of its own at the first caption.
    FontConfigurationPreload::wait();
}
