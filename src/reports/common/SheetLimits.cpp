/*
 * Compares a planned sheet size with the worksheet limits. When a limit is passed, it builds the
 * Spanish log text and ends the run with nothing produced.
 */
#include "SheetLimits.h"

#include "ReportRun.h"
#include "XlTypes.h"

#include <QLocale>

namespace {
// The English locale groups thousands with commas whatever the system's locale, so 1048576 becomes
// "1,048,576".
QString number(qint64 n) { return QLocale(QLocale::English).toString(n); }
} // namespace

SheetLimits WorksheetLimits() { return {Xl::MaxRows, Xl::MaxCols}; }

QString SheetOverflowText(qint64 rows, qint64 columns, const QString &advice, SheetLimits limits)
{
    QString over;
    if (rows > limits.rows)
        over += QStringLiteral("\r\n     necesita ") + number(rows) + QStringLiteral(" renglones y una hoja admite ")
                + number(limits.rows) + QStringLiteral(" renglones,");
    if (columns > limits.columns)
        over += QStringLiteral("\r\n     necesita ") + number(columns) + QStringLiteral(" columnas y una hoja admite ")
                + number(limits.columns) + QStringLiteral(" columnas,");
    if (over.isEmpty())
        return QString();
    // Removing the last comma lets the list end with the period added on the next line, whether
    // one limit was passed or both.
    over.chop(1);
    return QStringLiteral("\r\n El Reporte NO cabe en una hoja de Excel:\r\n") + over + QStringLiteral(".\r\n\r\n ")
           + advice;
}

bool RefuseOverSheet(ReportRun &run, qint64 rows, qint64 columns, const QString &advice, SheetLimits limits)
{
    const QString text = SheetOverflowText(rows, columns, advice, limits);
    if (text.isEmpty())
        return false;
    // The overflow text goes to the run's nothing-produced path, so nothing is written.
    run.nothingProduced(text);
    return true;
}
