#pragma once

// The annual data set shared by the annual adjustment and its year-end
// pre-calculation: per employee of the code range, one row per concept group
// with the group's sums over the chosen period ranges (#Temp_EmpsMovs).

#include "PeriodRangeList.h"

#include <QHash>
#include <QList>
#include <QString>

class QComboBox;
class ReportRun;

// What the data set is built from.
struct AnnualSelection
{
    QString codeFrom, codeTo;      // an open upper bound is thirty "z"
    int exercise = 0;
    QList<PeriodRangeList::Range> ranges;
    bool concept44 = true;
    // The pre-calculation's rows also carry the stored daily salary, employee type
    // and salary zone (sueldodiario, tipoempleado, zonasalario; a missing type or
    // zone reads as empty) in place of SueldoD.
    bool salaryColumns = false;
};

// The days left of the exercise by period type, as "/3_015/4_030": each range with
// a day count above 0, the current-period ranges first, each in list order.
QString RemainingDaysList(const QList<PeriodRangeList::Range> &ranges);

// The outcome: rows of #Temp_EmpsMovs, the linked groups (kept employee -> the
// others of the report, in the order they are kept under), the concept texts of
// the groups 2 to 5 and the two difference titles.
struct AnnualDataSet
{
    qint64 rows = 0;
    bool linked = false;
    QHash<qint64, QList<qint64>> linkedTo;
    QString conceptTexts[6];
    QString titles[3];
    QString daysList;        // RemainingDaysList of the selection's ranges
};

// Builds the temporary tables through run; linkedChoice is the window's
// "Empleados Vinculados" combo (its first item: no linking).
AnnualDataSet BuildAnnualDataSet(ReportRun &run, const AnnualSelection &st, QComboBox *linkedChoice);
