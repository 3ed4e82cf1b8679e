#pragma once

// The subtotal and total rows of the tax sheets: the label in column B, the
// employees counted in column A, each column from firstCol to lastCol summed
// over a row range and/or the subtotal rows listed ("13/27/"), bold, a medium
// line above the sums and, for a total of subtotals, a thin one below.

#include <QString>

struct SheetTotalsStyle
{
    // Number format of the count in column A (the column holds text).
    QString countFormat = QStringLiteral("#,##0_);[RED](#,##0);#,##0_)");
    // The row is bold from this column to lastCol.
    int boldFirstColumn = 1;
};

// row is the row above the total and comes back as the total row. firstRow and
// lastRow both 0: no range. fontSize 0 leaves the size; shaded: grey interior.
void WriteSheetTotals(int &row, const QString &label, int firstCol, int lastCol, int firstRow, int lastRow,
                      const QString &subtotalRows, int fontSize, bool shaded, const SheetTotalsStyle &style = {});
