#pragma once

// What a process needs before it brings in the web engine.
class WebEngineSetup {
public:
    // Sets the environment the engine reads when it starts. Made before the QApplication and
    // before any other thread runs, as setting the environment races with reading it. The
    // engine's sandbox cannot run as root, so it is turned off for root alone.
    WebEngineSetup();

    // Makes the OpenGL context that the engine shares, once per process; the engine wants it
    // before its libraries load. Any thread may call it, but off the GUI thread it makes the
    // context only where the platform allows contexts there; otherwise a later call on the GUI
    // thread, before the engine's first object, makes it.
    static void shareOpenGLContext();
};
