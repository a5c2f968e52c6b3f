#pragma once

#include <QCursor>

// The pointing hand shown over the badge-style choices; fingertip at (5, 0).
QCursor HandPointer();
