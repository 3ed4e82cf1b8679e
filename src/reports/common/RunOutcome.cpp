#include "RunOutcome.h"

#include "ReportRun.h"
#include "SqlText.h"

#include <QStringList>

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

QString CodeRangeCondition(const QString &column, const QString &from, const QString &to, CodeRangeStyle style)
{
    const bool whereClause = style == CodeRangeStyle::WhereClause;
    QStringList parts;
    if (!from.isEmpty())
        parts << column + QStringLiteral(">=") + sql::quoteText(from);
    if (whereClause ? !to.isEmpty() : !openTop(to))
        parts << column + QStringLiteral("<=") + sql::quoteText(to);
    if (whereClause)
        return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" And "));
    QString where;
    for (const QString &part : parts)
        where += QStringLiteral(" AND (") + part + QLatin1Char(')');
    return where;
}

QString CodeRangeTitle(const QString &label, const QString &from, const QString &to)
{
    if (from.isEmpty() && openTop(to))
        return QString();
    return QStringLiteral(" [") + label + QStringLiteral(": ") + from + QStringLiteral(" - ") + (openTop(to) ? QString() : to)
           + QLatin1Char(']');
}
