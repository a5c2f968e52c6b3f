#pragma once

#include <QtMessageHandler>

// Qt ends a process that finds no window system with a core dump and advice that does not
// fit ("Reinstalling the application may fix this problem"). While the application object
// is being made, this holds Qt's messages back; should that fail, the process says in one
// line that the window needs a graphical session and how to try it under Xvfb, and exits 1.
// Once the application stands, the held messages are passed on as they came.
class PlatformStartGuard {
protected:
    explicit PlatformStartGuard(const char* program);
    void platformStarted();
};
