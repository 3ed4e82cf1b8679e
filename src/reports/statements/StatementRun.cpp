/*
 * Holds the shared run pieces of the statement windows: the no-output message, and a formula that
 * sums listed subtotal rows and falls back to SUMIF when the formula text would be too long.
 */
#include "StatementRun.h"

#include "ExcelCellHelpers.h"
#include "Globals.h"
#include "ReportRun.h"
#include "RunOutcome.h"

void EndWithoutMovements(ReportRun &run)
{
    // gAbort decides which message is set, so calling this after an abort reports the abort and
    // not an empty result.
    run.nothingProduced(gAbort ? AbortedBeforeOutputText() : NothingFoundText());
}

QString ListedRowsFormula(int col, const QList<int> &rows, int labelCol, const QString &labelPattern, int first,
                          int last)
{
    // Each row adds "+address", so rows 12 and 30 of column E give "=+E12+E30".
    QString f = QStringLiteral("=");
    for (int r : rows)
        f += QLatin1Char('+') + CellAddress(r, col);
    // The SUMIF adds every row between first and last whose label matches. It equals the listed
    // sum only while the listed rows are the only ones that carry that label.
    if (f.size() <= kMaxFormulaLength)
        return f;
    return QStringLiteral("=SUMIF(") + CellAddress(first, labelCol) + QLatin1Char(':') + CellAddress(last, labelCol)
           + QStringLiteral(",\"") + labelPattern + QStringLiteral("\",") + CellAddress(first, col) + QLatin1Char(':')
           + CellAddress(last, col) + QLatin1Char(')');
}
