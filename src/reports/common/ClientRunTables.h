#pragma once

// The opening the employee runs of the client and accumulated windows share: the
// temporary-table chain built under a "nothing found" outcome, and the report's
// employees read once into a hash the run looks them up in.

#include "Connection.h"
#include "Globals.h"
#include "ReportRun.h"
#include "RunOutcome.h"

#include <QHash>

#include <functional>

// Runs build (the chain of temporary tables, giving the number of rows found) with
// nothingText as the run's outcome until something is written; an abort during the
// chain is told as such. Returns the rows found, 0 when the run has nothing to write.
inline qint64 BuildRunTables(ReportRun &run, const QString &nothingText, const std::function<qint64()> &build)
{
    run.nothingProduced(nothingText);
    const qint64 count = build();
    if (gAbort) {
        run.nothingProduced(AbortedBeforeOutputText());
        return 0;
    }
    return count > 0 ? count : 0;
}

// Every row of #Temp_Emps read once: read(rs, record) fills a record and gives its employee id.
template<class Record, class Read>
QHash<qint64, Record> ReadRunEmployees(Read read)
{
    QHash<qint64, Record> emps;
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps"));
    for (; !rs.Eof(); rs.MoveNext()) {
        Record e;
        const qint64 id = read(rs, e);
        emps.insert(id, e);
    }
    return emps;
}
