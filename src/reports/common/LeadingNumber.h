#pragma once

#include <QString>

// The digits a text starts with ("3  Sindicato" gives "3"): blanks before them
// are skipped, anything else ends them. With signAllowed one leading + or -
// belongs to the number; without it a sign ends it before it starts.
inline QString LeadingNumberText(const QString &text, bool signAllowed)
{
    const QString t = text.trimmed();
    int i = 0;
    if (signAllowed && i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    while (i < t.size() && t[i].isDigit())
        ++i;
    return t.left(i);
}
