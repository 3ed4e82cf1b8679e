#pragma once

#include "Connection.h"
#include "Globals.h"

#include <QDate>

// A date field as the runs read it: null or unreadable is gRefDate, the no-date value.
inline QDate DateOrRef(const sql::Field &f)
{
    if (f.isNull())
        return gRefDate;
    const QDate d = f.toDate();
    return d.isValid() ? d : gRefDate;
}
