/*
 * Adds nine savings-fund concepts and fills their movements by copying the Sueldo (P 1) rows of
 * nom10007, each with an amount that is either scaled or fixed and filtered by employee id and
 * period. Every insert goes through fromSalary, which skips periods listed in nom10043. Nothing is
 * written for an employee or period without a Sueldo row. The net-pay update runs last because it
 * sums all fund rows through a temporary table, which is dropped before returning.
 */
#include "SavingsFund.h"

namespace demo {

void addSavingsFund(Company &co, int previousExercise, int currentExercise)
{
    const int company = co.addConcept({.tipo = 'D', .numero = 67, .descripcion = QStringLiteral("Fondo de ahorro empresa")});
    const int worker = co.addConcept({.tipo = 'D', .numero = 68, .descripcion = QStringLiteral("Fondo de ahorro trabajador")});
    const int loan = co.addConcept({.tipo = 'P', .numero = 137, .descripcion = QStringLiteral("Préstamo fondo de ahorro")});
    const int payment = co.addConcept({.tipo = 'D', .numero = 72, .descripcion = QStringLiteral("Pago préstamo fondo de ahorro")});
    const int interest = co.addConcept({.tipo = 'D', .numero = 73, .descripcion = QStringLiteral("Interés préstamo fondo de ahorro")});
    const int backCompany = co.addConcept({.tipo = 'P', .numero = 135, .descripcion = QStringLiteral("Devolución fondo de ahorro empresa")});
    const int backWorker = co.addConcept({.tipo = 'P', .numero = 134, .descripcion = QStringLiteral("Devolución fondo de ahorro trabajador")});
    const int extraCompany = co.addConcept({.tipo = 'D', .numero = 167, .descripcion = QStringLiteral("Aportación extra fondo empresa")});
    const int extraWorker = co.addConcept({.tipo = 'D', .numero = 168, .descripcion = QStringLiteral("Aportación extra fondo trabajador")});
    // Sueldo's concept id as SQL text; it is the source filter of every insert.
    const QString sueldo = QString::number(co.conceptId('P', 1));
    auto n = [](int v) { return QString::number(v); };
    // From each member's Sueldo of a closed period; members are every third employee.
    // The periods with stamped receipts are left as stamped.
    auto fromSalary = [&](int conceptId, const QString &amount, const QString &where) {
        // Each new row takes its period and employee from a Sueldo row, sets importetotal and
        // importe1 to amount and every other figure to 0, and has no permanent movement. amount is
        // an SQL expression over M, so a Sueldo of 10000 with the 6.5 % expression gives 650.00.
        co.exec(QStringLiteral("INSERT INTO nom10007 (idperiodo,idempleado,idconcepto,idmovtopermanente,importetotal,valor,"
                               "importe1,importe2,importe3,importe4,importetotalreportado) SELECT M.idperiodo,M.idempleado,")
                + n(conceptId) + QStringLiteral(",0,") + amount + QStringLiteral(",0,") + amount
                + QStringLiteral(",0,0,0,0 FROM nom10007 M JOIN nom10002 P ON P.idperiodo=M.idperiodo WHERE M.idconcepto=")
                + sueldo + QStringLiteral(" AND M.idempleado%3=0 AND M.idperiodo NOT IN (SELECT IdPeriodo FROM nom10043) AND ")
                + where);
    };
    // Neutral filter: fromSalary always appends "AND where", so a call without a condition still
    // needs a true expression.
    const QString any = QStringLiteral("1=1");
    // Both contribute 6.5 % of the salary, the legal ceiling's usual share; some add a fixed 100.
    fromSalary(company, QStringLiteral("ROUND(M.importetotal*0.065,2)"), any);
    fromSalary(worker, QStringLiteral("ROUND(M.importetotal*0.065,2)"), any);
    // Multiples of 9 are also multiples of 3, so these employees get the extra 100 on top of the
    // percentage rows; id 36 matches 3, 9 and 12 and gets every concept.
    fromSalary(extraCompany, QStringLiteral("100"), QStringLiteral("M.idempleado%9=0"));
    fromSalary(extraWorker, QStringLiteral("100"), QStringLiteral("M.idempleado%9=0"));
    // A loan in the exercise's second period, paid back with interest over the ten after it.
    const QString current = QStringLiteral("P.ejercicio=") + n(currentExercise);
    fromSalary(loan, QStringLiteral("5000"), QStringLiteral("M.idempleado%12=0 AND P.numeroperiodo=2 AND ") + current);
    // Ten payments of 500 in periods 3 to 12 repay the 5000 lent in period 2, and the interest
    // rows add 250 over the same periods.
    fromSalary(payment, QStringLiteral("500"),
               QStringLiteral("M.idempleado%12=0 AND P.numeroperiodo BETWEEN 3 AND 12 AND ") + current);
    fromSalary(interest, QStringLiteral("25"),
               QStringLiteral("M.idempleado%12=0 AND P.numeroperiodo BETWEEN 3 AND 12 AND ") + current);
    // The fund returned in the last December period of the previous exercise.
    const QString december = QStringLiteral("P.ejercicio=") + n(previousExercise)
                             + QStringLiteral(" AND P.numeroperiodo=(SELECT MAX(L.numeroperiodo) FROM nom10002 L WHERE"
                                              " L.idtipoperiodo=P.idtipoperiodo AND L.ejercicio=P.ejercicio AND L.mes=12)");
    // The return is twelve times 6.5 % of that one period's Sueldo, so a Sueldo of 10000 returns
    // 7800.00 from each side.
    fromSalary(backCompany, QStringLiteral("ROUND(M.importetotal*0.065*12,2)"), december);
    fromSalary(backWorker, QStringLiteral("ROUND(M.importetotal*0.065*12,2)"), december);

    // The net pay takes the fund's perceptions and deductions in.
    const QString fund = QStringList{n(company), n(worker), n(loan), n(payment), n(interest), n(backCompany),
                                     n(backWorker), n(extraCompany), n(extraWorker)}
                             .join(QLatin1Char(','));
    // Summed apart and indexed: the movement table has no index yet while the demo is written.
    co.exec(QStringLiteral("CREATE TEMP TABLE fund_net AS SELECT F.idempleado,F.idperiodo,SUM(CASE WHEN C.tipoconcepto='P'"
                           " THEN F.importetotal ELSE -F.importetotal END) AS d FROM nom10007 F JOIN nom10004 C ON"
                           " C.idconcepto=F.idconcepto WHERE F.idconcepto IN (")
            + fund + QStringLiteral(") GROUP BY F.idempleado,F.idperiodo"));
    co.exec(QStringLiteral("CREATE INDEX temp.fund_net_key ON fund_net(idempleado,idperiodo)"));
    const QString same = QStringLiteral(" FROM fund_net N WHERE N.idempleado=nom10007.idempleado AND N.idperiodo=nom10007.idperiodo");
    // d adds perceptions and subtracts everything else. A period with 650 from each side gives d =
    // -1300, and that net row drops by 1300. The EXISTS guard leaves net rows without fund
    // movements untouched, because for them the subquery yields NULL.
    co.exec(QStringLiteral("UPDATE nom10007 SET importetotal=ROUND(importetotal+(SELECT N.d") + same
            + QStringLiteral("),2) WHERE idconcepto=") + n(co.conceptId('N', 0)) + QStringLiteral(" AND EXISTS (SELECT 1")
            + same + QLatin1Char(')'));
    // CREATE TEMP TABLE fails if fund_net already exists, so dropping it lets a later call run
    // again.
    co.exec(QStringLiteral("DROP TABLE temp.fund_net"));
}

} // namespace demo
