#pragma once

// Subtotal and total rows of the grouped report sheets, written as formulas on
// gXlSheet so the user's corrections add up: a group's subtotal sums its rows
// (SUM of a column range, a count of the rows in column A); the total of a
// grouped sheet adds the subtotal rows.

#include <QList>
#include <QString>

struct TotalsRow
{
    int firstSumColumn = 3;
    int lastSumColumn = 3;
    QList<int> skipColumns;                  // left empty (no formula)
    QString countFunction = QStringLiteral("COUNTA");   // empty: no count in column A
    int countedColumn = 3;                   // the column the count looks at
};

// The formulas of one total row at row: with firstRow and lastRow both above 0
// the rows between them are summed and counted, and each row of subtotalRows
// (numbers each followed by "/") is added: "=SUM(C6:C20)", "=+C21+C35",
// "=COUNT(C6:C20)", "=(+A21+A35)". Column B gets the label.
void WriteTotalsFormulas(int row, const TotalsRow &totals, const QString &label, int firstRow, int lastRow,
                         const QString &subtotalRows);

// The rows of a grouped sheet: the row being written, where the open group
// started, and the subtotal rows written so far ("21/35/").
struct GroupedRows
{
    int row = 0;
    int groupFirstRow = 0;
    QString subtotalRows;

    void noteSubtotal() { subtotalRows += QString::number(row) + QLatin1Char('/'); }
};
