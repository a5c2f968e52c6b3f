#pragma once

class QString;
class QWidget;

// Has a screen reader speak text unasked as soon as it is free (politely), however soon after
// the last. Said on behalf of source's window: Orca drops a second announcement from one object
// within a short time unless a window, among a few others, makes it. Qt before 6.8 has no
// announcement; there the window's notice, a notification no one sees, appears with the text,
// and Orca speaks a notification as it appears.
void Announce(QWidget* source, const QString& text);
