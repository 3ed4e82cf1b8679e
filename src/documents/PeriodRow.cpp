#include "PeriodRow.h"

#include "FieldDate.h"
#include "Globals.h"
#include "SqlText.h"

PeriodRow ReadPeriodRow(qint32 typeId, int exercise, int number)
{
    PeriodRow p;
    p.start = p.end = gRefDate;
    if (gCnn.State() != sql::ObjectState::Open)
        return p;
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT idperiodo,fechainicio,fechafin FROM dbo.nom10002 WHERE idtipoperiodo=") + sql::number(qint64(typeId))
        + QStringLiteral(" And ejercicio=") + sql::number(qint64(exercise)) + QStringLiteral(" And numeroperiodo=")
        + sql::number(qint64(number)));
    if (!rs.Eof()) {
        p.id = rs.Fields(0).toInt();
        p.start = DateOrRef(rs.Fields(1));
        p.end = DateOrRef(rs.Fields(2));
    }
    return p;
}
