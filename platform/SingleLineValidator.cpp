/*
 * Removes line breaks from the input in place and accepts whatever is left.
 */
#include "platform/SingleLineValidator.h"

#include <algorithm>

namespace {

bool IsLineBreak(QChar character)
{
    return character == QLatin1Char('\r') || character == QLatin1Char('\n');
}

} // namespace

QValidator::State SingleLineValidator::validate(QString& input, int& position) const
{
    // Counted before the removal: in "a\nb" with the cursor at 3, one break precedes it, so it
    // moves to 2.
    const QStringView beforeCursor = QStringView(input).left(position);
    position -= int(std::count_if(beforeCursor.begin(), beforeCursor.end(), IsLineBreak));
    input.removeIf(IsLineBreak);
    return Acceptable;
}
