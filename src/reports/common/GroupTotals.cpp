#include "GroupTotals.h"

#include "ExcelCellHelpers.h"
#include "XlGlobals.h"

#include <QStringList>

#include <utility>

void WriteTotalsFormulas(int row, const TotalsRow &totals, const QString &label, int firstRow, int lastRow,
                         const QString &subtotalRows)
{
    const bool range = firstRow != 0 && lastRow != 0;
    const QStringList listed = subtotalRows.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!label.isEmpty())
        gXlSheet->cells(row, 2).setValue(XlValue(label));
    for (int c = totals.firstSumColumn; c <= totals.lastSumColumn; ++c) {
        if (totals.skipColumns.contains(c))
            continue;
        QString f = QStringLiteral("=");
        if (range)
            f = QStringLiteral("=SUM(") + CellAddress(firstRow, c) + QLatin1Char(':') + CellAddress(lastRow, c) + QLatin1Char(')');
        for (const QString &r : listed)
            f += QLatin1Char('+') + CellAddress(r.toInt(), c);
        // Nothing to add up is a zero, not a broken formula.
        if (f.size() == 1)
            f += QLatin1Char('0');
        gXlSheet->cells(row, c).setFormula(f);
    }
    if (totals.countFunction.isEmpty())
        return;
    QString count = QStringLiteral("=(");
    if (range)
        count = QLatin1Char('=') + totals.countFunction + QLatin1Char('(') + CellAddress(firstRow, totals.countedColumn)
                + QLatin1Char(':') + CellAddress(lastRow, totals.countedColumn);
    for (const QString &r : listed)
        count += QLatin1Char('+') + CellAddress(r.toInt(), 1);
    if (count == QLatin1String("=("))
        count += QLatin1Char('0');
    count += QLatin1Char(')');
    gXlSheet->cells(row, 1).setNumberFormat(QStringLiteral("General"));
    gXlSheet->cells(row, 1).setFormula(count);
}

QString &GroupedRows::rowsAddedAt(int level)
{
    if (level <= 1)
        return subtotalRows;
    while (outerRows.size() < level - 1)
        outerRows.append(QString());
    return outerRows[level - 2];
}

void CloseGroups(GroupedRows &rows, int through, const SubtotalRowWriter &write)
{
    write(rows.row, 0, rows.groupFirstRow, rows.row, QString());
    rows.noteSubtotal();
    for (int level = 1; level <= through; ++level) {
        rows.row += 1;
        const QString listed = std::exchange(rows.rowsAddedAt(level), QString());
        write(rows.row, level, 0, 0, listed);
        rows.rowsAddedAt(level + 1) += QString::number(rows.row) + QLatin1Char('/');
    }
}
