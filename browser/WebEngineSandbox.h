#pragma once

// Call before the QApplication is created. The web engine's sandbox cannot run as root,
// so it is turned off for root alone.
void PrepareWebEngine();

// Call after the QApplication exists and before the web engine is first loaded. The engine
// needs an OpenGL context to share; made here rather than at start-up, it costs nothing
// until the first preview.
void ShareOpenGLContextWithWebEngine();
