#pragma once

#include "XlTypes.h"

// Excel number-format codes (English notation) applied to a value, as the Text property and the
// TEXT function show it. Sections, literals, digit placeholders, grouping, percent, and date/time
// codes are understood; scientific and fraction codes fall back to General.
QString xlFormatValue(const XlValue &value, const QString &format);
bool xlIsDateFormat(const QString &format);
// Number as a formula turns it into text (up to 15 significant digits, no grouping).
QString xlNumberToText(double d);
