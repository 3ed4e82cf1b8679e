#pragma once

// Reports whose sheet grows with the company (a row per movement, per employee and concept)
// check before they write that the sheet can hold them: a clerk learns at the start, in
// Spanish, which limit the report passes, instead of a failure once the work is done.

#include <QString>

class ReportRun;

// What one worksheet holds. The real sheet's unless a test passes a smaller one.
struct SheetLimits
{
    qint64 rows;
    qint64 columns;
};
SheetLimits WorksheetLimits();   // 1,048,576 rows, 16,384 columns

// Empty when `rows` rows and `columns` columns fit on one sheet; otherwise the text that
// says which limit is passed and by how much, then `advice` (what the clerk can narrow).
QString SheetOverflowText(qint64 rows, qint64 columns, const QString &advice, SheetLimits limits = WorksheetLimits());

// The run produces nothing and says why when the sheet cannot hold it; true then.
bool RefuseOverSheet(ReportRun &run, qint64 rows, qint64 columns, const QString &advice,
                     SheetLimits limits = WorksheetLimits());
