/*
 * Writes one subtotal or total row: it moves row down, writes the count and sum formulas through
 * WriteTotalsFormulas, then formats the row.
 */
#include "SheetTotals.h"

#include "ExcelCellHelpers.h"
#include "GroupTotals.h"
#include "XlGlobals.h"

void WriteSheetTotals(int &row, const QString &label, int firstCol, int lastCol, int firstRow, int lastRow,
                      const QString &subtotalRows, int fontSize, bool shaded, const SheetTotalsStyle &style)
{
    // row is moved down first, so the caller passes the last row written and gets the total row
    // back.
    row += 1;
    SelectCells(row, 1);
    TotalsRow totals;
    totals.firstSumColumn = firstCol;
    totals.lastSumColumn = lastCol;
    // COUNTA counts the non-empty cells of column A, so text entries there are counted.
    totals.countFunction = QStringLiteral("COUNTA");
    totals.countedColumn = 1;
    WriteTotalsFormulas(row, totals, label, firstRow, lastRow, subtotalRows);
    gXlSheet->cells(row, 1).setNumberFormat(style.countFormat);
    SetFontBold(row, style.boldFirstColumn, row, lastCol);
    if (shaded)
        SetCellShading(row, style.boldFirstColumn, 15, row, lastCol);
    if (fontSize != 0)
        SetFontSize(row, style.boldFirstColumn, fontSize, row, lastCol);
    SetTopBorder(row, firstCol, row, lastCol, false);
    // The bottom border is drawn only for a total that lists subtotal rows.
    if (!subtotalRows.isEmpty())
        SetBottomBorder(row, firstCol, row, lastCol, false, true);
}
