#pragma once

// One payroll period looked up by type, exercise and number, as the printed
// documents read the period chosen in their windows.

#include <QDate>
#include <QtGlobal>

struct PeriodRow
{
    qint64 id = 0;      // idperiodo; 0 when the period does not exist
    QDate start, end;   // the no-date value when unknown
};

PeriodRow ReadPeriodRow(qint32 typeId, int exercise, int number);
