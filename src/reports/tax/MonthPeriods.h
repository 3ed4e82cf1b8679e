#pragma once

// Which payroll periods of one period type and exercise make up each month:
// counted by the periods' month-start and month-end flags in period order, and
// accepted only when one of a month's periods carries that month in its "mes".

#include <QList>
#include <QString>

#include <array>

class ReportRun;

namespace monthlyrecalc {

struct PeriodRow
{
    int number = 0;
    int month = 0;      // mes; null counts 0
    bool start = false; // iniciomes
    bool end = false;   // finmes
    int days = 0;       // whole diasdepago + whole septimos
};

struct MonthSpan
{
    int firstPeriod = 0;  // 0: the month has no usable periods
    int lastPeriod = 0;
    int firstRow = 0;     // 1-based rows of the period list
    int lastRow = 0;
};

struct MonthPeriods
{
    QList<PeriodRow> periods;          // in period order; row r is periods[r - 1]
    std::array<MonthSpan, 13> months{}; // 1..12
    bool checkPassed = true;

    // The days of the month's periods numbered from..to.
    int rangeDays(int month, int from, int to) const;
};

MonthPeriods BuildMonthPeriods(const QList<PeriodRow> &rows);
// From dbo.nom10002 for the type and exercise.
MonthPeriods LoadMonthPeriods(qint32 typeId, int exercise);
// "Revise Catálogo Periodos del 2024 en el sistema de nómina"
QString CatalogueWarning(int exercise);

// The choice a run works on.
struct RecalcSelection
{
    qint32 typeId = 0;
    int exercise = 0;
    int firstPeriod = 0;
    int lastPeriod = 0;
    QString codeFrom;
    QString codeTo;  // thirty "z" when open
};

// The chain of temporary tables down to #Temp_EmpsMovs (one row per employee
// and group: 1 perceptions, 2 tax withheld, 3 subsidy or salary credit
// delivered, 4 paid and absence days). Returns its row count; 0 after an abort.
int BuildRecalcTempTables(ReportRun &run, const RecalcSelection &s);

} // namespace monthlyrecalc
