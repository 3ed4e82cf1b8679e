#pragma once

// The saved workbook of a period report window; dates read back as yyyy-MM-dd.

#include "WorkbookProbe.h"

struct PeriodProbe : WorkbookProbe
{
    QString text(int row, int col) const { return dateOrText(row, col); }
    // The cells of a row from column 1 to last, "|"-joined; formulas as "=...>value".
    QString row(int r, int last) const
    {
        QStringList cells;
        for (int c = 1; c <= last; ++c) {
            const QString f = formula(r, c);
            cells << (f.isEmpty() ? text(r, c) : f + QLatin1Char('>') + text(r, c));
        }
        return cells.join(QLatin1Char('|'));
    }
};
