#pragma once

// Call before the QApplication is created. The web engine's sandbox cannot run as root,
// so it is turned off for root alone.
void PrepareWebEngine();
