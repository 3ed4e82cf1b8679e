#pragma once

// The employees' data for one payroll period, as the register and the envelope runs
// read it: the period type of id 1 keeps no per-period data, so its employees carry
// their current data (nom10001) and zero day counts; any other type reads the data
// kept for the period (nom10034), and an employee without such a row is left out.

#include <QList>
#include <QString>

// The id of the period type whose employees have no per-period data.
constexpr qint32 kCurrentDataPeriodType = 1;

struct PeriodDataColumn
{
    QString column;        // in nom10034 (and in nom10001 unless it is a day count)
    QString alias;
    QString nullAs;        // ISNULL(column,nullAs); empty: the column as it is
    bool dayCount = false; // 0 for the period type of id 1
};

// "SELECT E.*,<idperiodo>,<columns> INTO <into> FROM <employees> AS E INNER JOIN ..."
// employees and into are temporary tables; E.idempleado joins.
QString PeriodEmployeeDataSelect(qint32 periodTypeId, qint32 periodId, const QString &employees, const QString &into,
                                 const QList<PeriodDataColumn> &columns);
