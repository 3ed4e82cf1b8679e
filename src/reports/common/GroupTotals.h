#pragma once

// Subtotal and total rows of the grouped report sheets, written as formulas on
// gXlSheet so the user's corrections add up: a group's subtotal sums its rows
// (SUM of a column range, a count of the rows in column A); the total of a
// grouped sheet adds the subtotal rows.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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
// started, and the subtotal rows written so far ("21/35/"). With nested groups
// (CloseGroups) subtotalRows holds the innermost subtotals that the open group
// one level out has not added yet, and outerRows the same for the levels
// further out.
struct GroupedRows
{
    int row = 0;
    int groupFirstRow = 0;
    QString subtotalRows;
    QStringList outerRows;

    void noteSubtotal() { subtotalRows += QString::number(row) + QLatin1Char('/'); }
    // The subtotal rows that a subtotal of level (1 the group around the
    // innermost one, 2 the next...) adds; one level beyond the outermost group
    // they are what the sheet's total adds.
    QString &rowsAddedAt(int level);
};

// Writes one subtotal row below row and moves row to it: level 0, the innermost
// group, sums its data rows firstRow to lastRow; an outer level adds listedRows.
using SubtotalRowWriter = std::function<void(int &row, int level, int firstRow, int lastRow, const QString &listedRows)>;

// Closes the open groups from the innermost (level 0) out to level through:
// the innermost subtotal sums the data rows from groupFirstRow to row, and each
// outer one, after an empty row, adds the subtotals of the level below it, which
// then start again for the next group. Each subtotal is listed for the level
// above it.
void CloseGroups(GroupedRows &rows, int through, const SubtotalRowWriter &write);
