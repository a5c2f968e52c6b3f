#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>

#include <optional>

// Lines of JSON as a strict parser reads them: Python's, which refuses raw control
// characters in strings and invalid UTF-8, unlike QJsonDocument. What it read comes back
// escaped to ASCII, for QJsonDocument to hand over.
std::optional<QList<QJsonObject>> ReadJsonLines(const QByteArray& lines);
