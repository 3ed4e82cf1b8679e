#pragma once

// What one run of the annual adjustment keeps: the data set's selection and
// the sheet's options.

#include "AnnualDataSet.h"
#include "frmRep_403.h"

struct frmRep_403::Run : AnnualSelection
{
    int order = 1;                 // 1 by code, 2 by department and code
    qint32 tableNumber = 0;
    QString tableText;
    QStringList rangeTexts;        // the list's items without their period key
    QString orderCaption;
};
