#pragma once

#include <QCursor>

// The pointing hand shown over the badge-style choices; fingertip at (5, 0), in pixels of the
// hand drawn for the screen (at twice the size, (10, 0)).
QCursor HandPointer();
