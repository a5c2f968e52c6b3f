#pragma once

#include "application/PlatformStartGuard.h"
#include "application/WebEngineSetup.h"
#include "platform/font_preload/FontConfigurationPreload.h"

#include <QApplication>

// The application object of every process that shows Corvella's windows: the program, its
// tests, benchmarks and tools start the same way through it. The bases are made in their
// order: the guard against a missing window system, the engine's environment before any
// other thread runs, the font configuration loading while the display connects, then the
// QApplication.
class Application : private PlatformStartGuard,
                    private WebEngineSetup,
                    private FontConfigurationPreload,
                    public QApplication {
public:
    Application(int& argc, char** argv);
};
