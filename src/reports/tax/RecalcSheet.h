#pragma once

// Cell writing both monthly recalculation sheets share.

#include "CellValues.h"
#include "Currency.h"
#include "ExcelCellHelpers.h"
#include "XlGlobals.h"

#include <QString>

namespace recalcsheet {

inline void PutText(int row, int col, const QString &text)
{
    if (!text.isEmpty())
        gXlSheet->cells(row, col).setValue(XlValue(text));
}

// =IF(OR(L<>0,M<>0),L-J,0): a difference only where something was recalculated.
inline QString DifferenceFormula(int row, int calc, int other, int delivered, bool ofFirst)
{
    const QString a = CellAddress(row, calc), b = CellAddress(row, other), d = CellAddress(row, delivered);
    const QString first = ofFirst ? a : b;
    return QStringLiteral("=IF(OR(") + a + QStringLiteral("<>0,") + b + QStringLiteral("<>0),") + first + QLatin1Char('-') + d
           + QStringLiteral(",0)");
}

// =IF(N>0,N,0) for positive, =IF(N<0,N,0) otherwise.
inline QString SignFormula(int row, int col, bool positive)
{
    const QString n = CellAddress(row, col);
    return QStringLiteral("=IF(") + n + (positive ? QStringLiteral(">0,") : QStringLiteral("<0,")) + n + QStringLiteral(",0)");
}

} // namespace recalcsheet
