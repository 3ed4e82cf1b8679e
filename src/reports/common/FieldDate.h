#pragma once

#include "Connection.h"
#include "Globals.h"
#include "XlGlobals.h"

#include <QDate>

// Dates of the report runs: gRefDate is the no-date value, read from a null or
// unreadable field and written as an empty cell.

// A date field as the runs read it: null or unreadable is gRefDate.
inline QDate DateOrRef(const sql::Field &f)
{
    if (f.isNull())
        return gRefDate;
    const QDate d = f.toDate();
    return d.isValid() ? d : gRefDate;
}

// A missing date (gRefDate) stays an empty cell rather than the date of serial 0.
inline void WriteDateCell(int row, int col, const QDate &date)
{
    if (date.isValid() && date != gRefDate)
        gXlSheet->cells(row, col).setValue(XlValue(date));
}
