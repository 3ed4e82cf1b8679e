/*
 * Builds a SELECT … INTO that copies the rows of `employees`, joined by idempleado to period data,
 * into `into`. It adds an idperiodo and one aliased value per column. For kCurrentDataPeriodType
 * it joins nom10001, uses the given period id as a constant and sets day counts to 0. Other types
 * join nom10034, filtered by type and period.
 */
#include "PeriodEmployeeData.h"

QString PeriodEmployeeDataSelect(qint32 periodTypeId, qint32 periodId, const QString &employees, const QString &into,
                                 const QList<PeriodDataColumn> &columns)
{
    const bool current = periodTypeId == kCurrentDataPeriodType;
    QString sql = QStringLiteral("SELECT E.*,")
                  + (current ? QString::number(periodId) : QStringLiteral("E2.cidperiodo")) + QStringLiteral(" AS idperiodo");
    for (const PeriodDataColumn &c : columns) {
        QString value;
        // For example, column "x" with nullAs "0" and alias "y" adds ",ISNULL(E2.x,0) AS y"; an
        // empty nullAs gives ",E2.x AS y".
        if (current && c.dayCount)
            value = QStringLiteral("0");
        else if (c.nullAs.isEmpty())
            value = QStringLiteral("E2.") + c.column;
        else
            value = QStringLiteral("ISNULL(E2.") + c.column + QLatin1Char(',') + c.nullAs + QLatin1Char(')');
        sql += QLatin1Char(',') + value + QStringLiteral(" AS ") + c.alias;
    }
    sql += QStringLiteral(" INTO ") + into + QStringLiteral(" FROM ") + employees + QStringLiteral(" AS E INNER JOIN ")
           + (current ? QStringLiteral("dbo.nom10001") : QStringLiteral("dbo.nom10034"))
           + QStringLiteral(" AS E2 ON E.idempleado=E2.idempleado");
    if (!current)
        sql += QStringLiteral(" WHERE E2.idtipoperiodo=") + QString::number(periodTypeId) + QStringLiteral(" AND E2.cidperiodo=")
               + QString::number(periodId);
    return sql;
}
