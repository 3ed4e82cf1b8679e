#include "CleanupMovements.h"

#include "Fixture.h"

#include <QSet>

#include <algorithm>

namespace demo {

int addCleanupMovements(Company &co)
{
    SqliteFile &db = co.file();
    co.addConcept({.tipo = 'P', .numero = 21, .descripcion = QStringLiteral("Bono de productividad"),
                   .claveSat = QStringLiteral("038"), .tipoClaveSat = QStringLiteral("P")});
    co.addConcept({.tipo = 'P', .numero = 42, .descripcion = QStringLiteral("Ingreso mixto"),
                   .claveSat = QStringLiteral("042"), .tipoClaveSat = QStringLiteral("P")});
    // 41 is the institution payroll's seniority premium; the tool finds the pair by its SAT keys.
    co.addConcept({.tipo = 'P', .numero = 43, .descripcion = QStringLiteral("Ajuste ingreso mixto"),
                   .claveSat = QStringLiteral("041"), .tipoClaveSat = QStringLiteral("P")});
    Statement type = db.prepare(QStringLiteral(
        "SELECT idtipoperiodo,ejercicio,periodotrabajo FROM nom10023 ORDER BY idtipoperiodo LIMIT 1 OFFSET 1"));
    if (!type.next())
        return 0;
    const qint64 idTipo = type.columnInt(0), ejercicio = type.columnInt(1), working = type.columnInt(2);
    const int award = co.conceptId('P', 12);
    // Employees paid in the closed periods of that exercise, a few per period. The demo's
    // indexes come only when it is finished, so the movements are read once and matched here
    // rather than with a correlated query over the whole table.
    QSet<qint64> netConcepts;
    for (Statement n = db.prepare(QStringLiteral("SELECT idconcepto FROM nom10004 WHERE tipoconcepto='N'")); n.next();)
        netConcepts.insert(n.columnInt(0));
    Statement paid = db.prepare(QStringLiteral(
        "SELECT P.numeroperiodo,P.idperiodo,M.idempleado,M.idconcepto FROM nom10002 P"
        " JOIN nom10007 M ON M.idperiodo=P.idperiodo"
        " WHERE P.idtipoperiodo=%1 AND P.ejercicio=%2 AND P.numeroperiodo<%3 AND P.numeroperiodo IN (1,2,3)")
                                    .arg(idTipo)
                                    .arg(ejercicio)
                                    .arg(working));
    struct Paid { qint64 number, period, employee; };
    QList<Paid> netPaid;
    QSet<QPair<qint64, qint64>> awarded;
    while (paid.next()) {
        const Paid p{paid.columnInt(0), paid.columnInt(1), paid.columnInt(2)};
        const qint64 conceptId = paid.columnInt(3);
        if (conceptId == award)
            awarded.insert({p.period, p.employee});
        else if (netConcepts.contains(conceptId))
            netPaid.append(p);
    }
    std::stable_sort(netPaid.begin(), netPaid.end(), [](const Paid &a, const Paid &b) {
        return a.number != b.number ? a.number < b.number : a.employee < b.employee;
    });
    QList<QPair<int, int>> rows;
    QHash<int, int> perPeriod;
    for (const Paid &p : netPaid) {
        const int per = int(p.period), emp = int(p.employee);
        if (awarded.contains({p.period, p.employee}))
            continue;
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
