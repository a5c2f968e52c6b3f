#pragma once

#include <QString>

// Reads skinPath as a Qt style sheet and applies it to the whole application.
// A missing or unreadable file, or anything but a regular file of at most 1 MiB, changes
// nothing and is never waited on; the result says whether a sheet was applied.
bool SkinH_AttachEx(const QString& skinPath);
