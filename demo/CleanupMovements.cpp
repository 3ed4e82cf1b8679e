#include "CleanupMovements.h"

#include "Fixture.h"

namespace demo {

int addCleanupMovements(Company &co)
{
    SqliteFile &db = co.file();
    co.addConcept({.tipo = 'P', .numero = 21, .descripcion = QStringLiteral("Bono de productividad"),
                   .claveSat = QStringLiteral("038"), .tipoClaveSat = QStringLiteral("P")});
    co.addConcept({.tipo = 'P', .numero = 42, .descripcion = QStringLiteral("Ingreso mixto"),
                   .claveSat = QStringLiteral("042"), .tipoClaveSat = QStringLiteral("P")});
    co.addConcept({.tipo = 'P', .numero = 41, .descripcion = QStringLiteral("Ajuste ingreso mixto"),
                   .claveSat = QStringLiteral("041"), .tipoClaveSat = QStringLiteral("P")});
    Statement type = db.prepare(QStringLiteral(
        "SELECT idtipoperiodo,ejercicio,periodotrabajo FROM nom10023 ORDER BY idtipoperiodo LIMIT 1 OFFSET 1"));
    if (!type.next())
        return 0;
    const qint64 idTipo = type.columnInt(0), ejercicio = type.columnInt(1), working = type.columnInt(2);
    const int award = co.conceptId('P', 12);
    // Employees paid in the closed periods of that exercise, a few per period.
    Statement paid = db.prepare(QStringLiteral(
        "SELECT P.idperiodo,M.idempleado FROM nom10002 P JOIN nom10007 M ON M.idperiodo=P.idperiodo"
        " JOIN nom10004 C ON C.idconcepto=M.idconcepto AND C.tipoconcepto='N'"
        " WHERE P.idtipoperiodo=%1 AND P.ejercicio=%2 AND P.numeroperiodo<%3 AND P.numeroperiodo IN (1,2,3)"
        " AND NOT EXISTS (SELECT 1 FROM nom10007 X WHERE X.idperiodo=P.idperiodo AND X.idempleado=M.idempleado"
        " AND X.idconcepto=%4)"
        " ORDER BY P.numeroperiodo,M.idempleado").arg(idTipo).arg(ejercicio).arg(working).arg(award));
    QList<QPair<int, int>> rows;
    QHash<int, int> perPeriod;
    while (paid.next()) {
        const int per = int(paid.columnInt(0)), emp = int(paid.columnInt(1));
        if (perPeriod[per] < 4 && (emp + per) % 3 == 0) {
            ++perPeriod[per];
            rows.append({per, emp});
        }
    }
    for (const auto &[per, emp] : rows)
        co.addMovement({.idEmpleado = emp, .idPeriodo = per, .idConcepto = award, .where = Where::Historic});
    return int(rows.size());
}

} // namespace demo
