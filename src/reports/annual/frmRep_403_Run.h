#pragma once

// What one run of the annual adjustment keeps: its options and the data set's
// outcome.

#include "PeriodRangeList.h"
#include "frmRep_403.h"

#include <QHash>

struct frmRep_403::Run
{
    int order = 1;                 // 1 by code, 2 by department and code
    QString codeFrom, codeTo;      // an open upper bound is thirty "z"
    qint32 tableNumber = 0;
    QString tableText;
    int exercise = 0;
    QList<PeriodRangeList::Range> ranges;
    QStringList rangeTexts;        // the list's items without their period key
    bool concept44 = true;
    QString orderCaption;
};

// The outcome of the data set: rows of #Temp_EmpsMovs, the linked groups (kept
// employee -> the others of the report, in the order they are kept under), the
// concept texts of the groups 2 to 5 and the two difference titles.
struct frmRep_403::DataSet
{
    qint64 rows = 0;
    bool linked = false;
    QHash<qint64, QList<qint64>> linkedTo;
    QString conceptTexts[6];
    QString titles[3];
};
