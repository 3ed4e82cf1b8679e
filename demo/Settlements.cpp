/*
 * Writes one leaver, an employee in status 'B' with a leave date. When a working period is given,
 * it also writes her final-pay movements, two loans withheld in full, and her period record. Each
 * loan needs a permanent-movement row in nom10017 before its movement can refer to it, so each
 * loan writes both, in that order.
 */
#include "Settlements.h"

#include "Identifiers.h"

namespace demo {

namespace {

// Ten digits and their check digit (the Luhn digit IMSS numbers carry).
QString WithCheckDigit(const QString &ten)
{
    // Digits at odd indexes (the second, fourth, ...) are doubled, and a two-digit result adds its
    // digits. For "12": 1 + 4 = 5, so the check digit is (10 - 5) % 10 = 5 and the result is
    // "125".
    int sum = 0;
    for (int i = 0; i < ten.size(); ++i) {
        int d = ten.at(i).digitValue() * (i % 2 == 1 ? 2 : 1);
        sum += d / 10 + d % 10;
    }
    return ten + QString::number((10 - sum % 10) % 10);
}

} // namespace

int addSettlement(Company &co, int idTipoPeriodo, int workingPeriodId, const QDate &leaveDate, int idDepartamento,
                  int idPuesto)
{
    const QString nombre = QStringLiteral("ROSA ELENA"), paterno = QStringLiteral("MONTOYA"),
                  materno = QStringLiteral("ALDAPE");
    const QDate birth(1987, 9, 23);
    const QString rfc = ids::rfcPersona(nombre, paterno, materno, birth);
    const double daily = 620.00;
    // Paid by transfer like the rest of the staff: a bank of the SAT catalogue and a valid CLABE.
    const QString clabe = ids::clabe(QStringLiteral("072"), 225, 120887123);
    // rfc and homoclave take the RFC's first four and last three characters. cuentapagoelectronico
    // takes the eleven CLABE characters after the first six.
    const int id = co.addEmployee({.codigo = QString::fromLatin1(kSettlementCode),
                                   .status = 'B',
                                   .fechaAlta = QDate(2021, 3, 1),
                                   .fechaBaja = leaveDate,
                                   .nombre = nombre,
                                   .apellidoPaterno = paterno,
                                   .apellidoMaterno = materno,
                                   .fechaNacimiento = birth,
                                   .sexo = 'F',
                                   .idTipoPeriodo = idTipoPeriodo,
                                   .idDepartamento = idDepartamento,
                                   .idPuesto = idPuesto,
                                   .idTurno = 1,
                                   .idRegistroPatronal = 1,
                                   .tipoPrestacion = 1,
                                   .sueldoDiario = daily,
                                   .sueldoIntegrado = 650.20,
                                   .tipoEmpleado = 'S',
                                   .estado = QStringLiteral("GUA"),
                                   .extra = {{"rfc", rfc.left(4)},
                                             {"homoclave", rfc.right(3)},
                                             {"numerosegurosocial", WithCheckDigit(QStringLiteral("1208871234"))},
                                             {"bancopagoelectronico", QStringLiteral("072")},
                                             {"ClabeInterbancaria", clabe},
                                             {"cuentapagoelectronico", clabe.mid(6, 11)}}});
    // Without a working period the leaver exists with no movements and no period record.
    if (workingPeriodId <= 0)
        return id;
    // Five days worked, 9.5 vacation days pending with their 25 % premium and
    // the Christmas bonus for the 324 days of the year.
    const double sueldo = 5 * daily, vacaciones = 9.5 * daily, prima = vacaciones * 0.25;
    const double aguinaldo = 13.11 * daily;
    const double isr = 2315.47, imss = 98.35;
    // Two loans of one concept, each withheld whole: two permanent movements of her own.
    const double loans[] = {1850.00, 640.25};
    // Net pay is the four cash perceptions less ISR, IMSS and both loans: 18590.70 - 2315.47 -
    // 98.35 - 1850.00 - 640.25 = 13686.63.
    const struct
    {
        char tipo;
        int numero;
        double importe;
    } lines[] = {{'P', 1, sueldo}, {'P', 3, vacaciones}, {'P', 18, prima}, {'P', 19, aguinaldo},
                 // Vouchers are paid in kind and stay out of the letter.
                 {'P', 32, 300.00}, {'D', 45, isr}, {'D', 55, imss},
                 {'N', 0, sueldo + vacaciones + prima + aguinaldo - isr - imss - loans[0] - loans[1]}};
    // Each line becomes a current movement whose importe1 equals its total. conceptId resolves
    // each (tipo, numero) pair, so those concepts must already exist.
    for (const auto &l : lines)
        co.addMovement({.idEmpleado = id, .idPeriodo = workingPeriodId, .idConcepto = co.conceptId(l.tipo, l.numero),
                        .importeTotal = l.importe, .importe1 = l.importe, .where = Where::Current});
    const int loanConcept = co.conceptId('D', 52);
    // Ids are set explicitly, so new permanent-movement ids continue after the highest one in
    // nom10017, starting at 1 when the table is empty.
    Statement last = co.file().prepare(QStringLiteral("SELECT COALESCE(MAX(idmovtopermanente),0) FROM nom10017"));
    int loanId = last.next() ? int(last.columnInt(0)) : 0;
    for (const double amount : loans) {
        // Each loan is marked as applied once out of once, with its accumulated amount equal to
        // its limit, so nothing of it remains to withhold.
        co.insert(QStringLiteral("nom10017"),
                  {{"idmovtopermanente", ++loanId}, {"idempleado", id}, {"idconcepto", loanConcept},
                   {"descripcion", QStringLiteral("Préstamo personal liquidado en finiquito")}, {"tipo", QStringLiteral("I")},
                   {"valor", amount}, {"vecesaplicar", 1}, {"vecesaplicado", 1}, {"montolimite", amount},
                   {"montoacumulado", amount}, {"Estado", 0}});
        // The movement carries its loan's permanent id, which ties the withheld amount to that
        // loan.
        co.addMovement({.idEmpleado = id, .idPeriodo = workingPeriodId, .idConcepto = loanConcept, .importeTotal = amount,
                        .idMovtoPermanente = loanId, .where = Where::Current});
    }
    // The period's employee record, as the payroll keeps it for everyone it pays.
    co.insert(QStringLiteral("nom10034"),
              {{"idempleado", id}, {"idtipoperiodo", idTipoPeriodo}, {"cidperiodo", workingPeriodId},
               {"iddepartamento", idDepartamento}, {"idpuesto", idPuesto}, {"idturno", 1}, {"cidregistropatronal", 1},
               {"fechaalta", QDate(2021, 3, 1)}, {"fechabaja", leaveDate}, {"basecotizacionimss", "F"},
               {"sueldodiario", daily}, {"sueldointegrado", 650.20}, {"cdiastrabajados", 5}, {"cdiaspagados", 5},
               {"cdiascotizados", 5}, {"cdiasausencia", 0}, {"cdiasincapacidades", 0}, {"cdiasvacaciones", 0}});
    return id;
}

} // namespace demo
