#pragma once

// The number formats the report sheets and the envelopes share: thousands
// separators, negatives red in parentheses and the positives padded to line up
// with them; the "BlankZero" ones show a zero as a blank. The "Spaced" ones pad
// with a blank instead of a parenthesis' width, as the profit-sharing base does.

#include <QString>

namespace sheetformat {

inline QString Money() { return QStringLiteral("#,##0.00_);[RED](#,##0.00);#,##0.00_)"); }
inline QString MoneyBlankZero() { return QStringLiteral("#,##0.00_);[RED](#,##0.00);\\ "); }
inline QString Whole() { return QStringLiteral("#,##0_);[RED](#,##0);#,##0_)"); }
inline QString WholeBlankZero() { return QStringLiteral("#,##0_);[RED](#,##0);\\ "); }

inline QString SpacedMoney() { return QStringLiteral("#,##0.00_ ;[RED](#,##0.00);#,##0.00_ "); }
inline QString SpacedMoneyBlankZero() { return QStringLiteral("#,##0.00_ ;[RED](#,##0.00);\\ "); }
inline QString SpacedWhole() { return QStringLiteral("#,##0_ ;[RED](#,##0);#,##0_ "); }
inline QString SpacedWholeBlankZero() { return QStringLiteral("#,##0_ ;[RED](#,##0);\\ "); }

// Year-month-day, as the payroll's dates read.
inline QString Date() { return QStringLiteral("yyyy-mm-dd;@"); }

} // namespace sheetformat
