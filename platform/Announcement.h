#pragma once

class QObject;
class QString;

// Has a screen reader speak text as soon as it is free (a polite announcement), where Qt
// can say so (6.8 and later); before that, assistive technology reads the text where it stands.
void Announce(QObject* source, const QString& text);
