#include "RunOutcome.h"

#include "ReportRun.h"
#include "SqlText.h"

namespace {
bool openTop(const QString &to) { return to.isEmpty() || to == OpenUpperBound(); }
} // namespace

QString NothingFoundText()
{
    return QStringLiteral("\r\n NO Hay Movimientos:\r\n\r\n") + QString(10, QLatin1Char(' '))
           + QStringLiteral("En Criterio Seleccionado");
}

QString AbortedBeforeOutputText()
{
    return QStringLiteral("\r\n\r\n\r\n") + QString(10, QLatin1Char(' ')) + ProcessAbortedText();
}

QString OpenUpperBound() { return QString(30, QLatin1Char('z')); }

QString CodeRangeCondition(const QString &column, const QString &from, const QString &to)
{
    QString where;
    if (!from.isEmpty())
        where += QStringLiteral(" AND (") + column + QStringLiteral(">=") + sql::quoteText(from) + QLatin1Char(')');
    if (!openTop(to))
        where += QStringLiteral(" AND (") + column + QStringLiteral("<=") + sql::quoteText(to) + QLatin1Char(')');
    return where;
}

QString CodeRangeTitle(const QString &label, const QString &from, const QString &to)
{
    if (from.isEmpty() && openTop(to))
        return QString();
    return QStringLiteral(" [") + label + QStringLiteral(": ") + from + QStringLiteral(" - ") + (openTop(to) ? QString() : to)
           + QLatin1Char(']');
}
