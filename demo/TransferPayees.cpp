#include "TransferPayees.h"

#include "Identifiers.h"

#include <cmath>

namespace demo {

namespace {

struct Payee
{
    const char *nombre, *paterno, *materno;
    const char *forma;    // formapago: 03 transfer, 28 transfer to a card
    const char *banco;    // the SAT catalogue key
    QString cuenta;       // cuentapagoelectronico
    QString clabe;        // ClabeInterbancaria
    const char *sucursal;
    double sueldo;
};

} // namespace

void addTransferPayees(Company &co, int workingPeriodId, int idTipoPeriodo, int idDepartamento, int idPuesto)
{
    // Accounts as each bank numbers them; CLABEs carry their check digit.
    const QList<Payee> payees = {
        // A given name with a letter Windows-1252 lacks ("Ł"): the payment files write its plain letter.
        {"Alejandra Łucja", "Treviño", "Garza", "03", "072", "0412345678", ids::clabe("072", 580, 412345678), "580", 4850.00},
        {"Héctor", "Villarreal", "Cantú", "03", "072", "0498765432", ids::clabe("072", 580, 498765432), "580", 5230.50},
        {"Mariana", "Olvera", "Sánchez", "03", "012", "0198765432", ids::clabe("012", 225, 198765432), "225", 3975.25},
        {"Ricardo", "Fuentes", "Ibarra", "28", "012", "4152313412345678", ids::clabe("012", 225, 112233445), "225", 4120.00},
        {"Gabriela", "Ávila", "Muñiz", "03", "030", "0187654321", ids::clabe("030", 225, 187654321), "225", 3890.75},
        {"Tomás", "Echeverría", "Luna", "03", "030", "0111122223", ids::clabe("030", 225, 111122223), "225", 4410.00},
        {"Lucía", "Peña", "Orozco", "03", "002", "70012345678", ids::clabe("002", 225, 70012345678), "7001", 5600.00},
        {"Jorge", "Salinas", "Nuño", "28", "002", "5204165012345678", ids::clabe("002", 225, 70098765432), "7002", 3720.40},
        {"Fernanda", "Quiroz", "Beltrán", "28", "012", "4772143098765432", ids::clabe("012", 225, 155667788), "225", 3610.00},
        {"Arturo", "Medina", "Solís", "03", "014", "65501234567", ids::clabe("014", 225, 65501234567), "225", 4985.60},
        {"Paulina", "Cervantes", "Ríos", "03", "014", "65509876543", ids::clabe("014", 225, 65509876543), "225", 4300.00},
        {"Rodrigo", "Garza", "Elizondo", "03", "058", "112233445566", ids::clabe("058", 580, 12233445566), "580", 5120.00},
        {"Sofía", "Leal", "Cárdenas", "03", "058", "223344556677", ids::clabe("058", 580, 23344556677), "580", 3880.00},
        {"Emilio", "Santos", "Paredes", "03", "110", "9876543210", ids::clabe("110", 180, 9876543210), "180", 6750.00},
        {"Valeria", "Núñez", "Del Río", "03", "110", "9876501234", ids::clabe("110", 180, 9876501234), "180", 6200.00},
        {"Diego", "Barrera", "Ochoa", "03", "072", "0433-221-100", ids::clabe("072", 225, 433221100), "225", 4075.00},
        // Data some payment files cannot carry: letters in the account, an account of 19
        // digits, no account at all, a 16-digit card where a bank takes 12 digits or fewer.
        {"Ernesto", "Rangel", "Vidal", "03", "072", "PEND-ALTA", ids::clabe("072", 225, 455512121), "225", 3950.00},
        {"Mauricio", "Lara", "Zamora", "03", "014", "6550123456789012345", ids::clabe("014", 225, 65512345678), "225",
         4610.00},
        {"Iván", "Zepeda", "Moreno", "03", "072", "", ids::clabe("072", 225, 477889900), "", 3700.00},
        {"Natalia", "Acosta", "Reyna", "03", "058", "4915660012345678", ids::clabe("058", 580, 44556677889), "580",
         3800.00},
        {"Claudia", "Ortiz", "Lozano", "28", "012", "4152 3134 5566 7788", ids::clabe("012", 225, 155554444), "225",
         4200.00},
    };
    const int sueldo = co.conceptId('P', 1), isr = co.conceptId('D', 45), neto = co.conceptId('N', 0);
    for (const Payee &p : payees) {
        const QString nombre = QString::fromUtf8(p.nombre).toUpper(), paterno = QString::fromUtf8(p.paterno).toUpper(),
                      materno = QString::fromUtf8(p.materno).toUpper();
        const QDate birth(1980 + int(p.sueldo) % 20, 1 + int(p.sueldo) % 12, 1 + int(p.sueldo * 3) % 28);
        const QString rfc = ids::rfcPersona(nombre, paterno, materno, birth);
        const int id = co.addEmployee({.fechaAlta = QDate(2019, 2, 4),
                                       .nombre = nombre,
                                       .apellidoPaterno = paterno,
                                       .apellidoMaterno = materno,
                                       .fechaNacimiento = birth,
                                       .idTipoPeriodo = idTipoPeriodo,
                                       .idDepartamento = idDepartamento,
                                       .idPuesto = idPuesto,
                                       .idTurno = 1,
                                       .idRegistroPatronal = 1,
                                       .tipoPrestacion = 1,
                                       .sueldoDiario = std::round(p.sueldo / 7.0 * 100.0) / 100.0,
                                       .tipoEmpleado = 'S',
                                       .estado = QStringLiteral("GUA"),
                                       .extra = {{"rfc", rfc.left(4)},
                                                 {"homoclave", rfc.right(3)},
                                                 {"formapago", QString::fromLatin1(p.forma)},
                                                 {"bancopagoelectronico", QString::fromLatin1(p.banco)},
                                                 {"cuentapagoelectronico", p.cuenta},
                                                 {"ClabeInterbancaria", p.clabe},
                                                 {"sucursalpagoelectronico", QString::fromLatin1(p.sucursal)}}});
        if (workingPeriodId <= 0)
            continue;
        const double tax = std::round(p.sueldo * 11.5) / 100.0;
        co.addMovement({.idEmpleado = id, .idPeriodo = workingPeriodId, .idConcepto = sueldo, .importeTotal = p.sueldo,
                        .importe1 = p.sueldo});
        co.addMovement({.idEmpleado = id, .idPeriodo = workingPeriodId, .idConcepto = isr, .importeTotal = tax});
        co.addMovement({.idEmpleado = id, .idPeriodo = workingPeriodId, .idConcepto = neto,
                        .importeTotal = p.sueldo - tax});
        const double daily = std::round(p.sueldo / 7.0 * 100.0) / 100.0;
        co.insert(QStringLiteral("nom10034"),
                  {{"idempleado", id}, {"idtipoperiodo", idTipoPeriodo}, {"cidperiodo", workingPeriodId},
                   {"iddepartamento", idDepartamento}, {"idpuesto", idPuesto}, {"idturno", 1},
                   {"cidregistropatronal", 1}, {"fechaalta", QDate(2019, 2, 4)}, {"basecotizacionimss", "F"},
                   {"sueldodiario", daily}, {"sueldointegrado", std::round(daily * 104.93) / 100.0},
                   {"cdiastrabajados", 6}, {"cdiaspropseptimos", 1}, {"cdiaspagados", 7}, {"cdiascotizados", 7},
                   {"cdiasausencia", 0}, {"cdiasincapacidades", 0}, {"cdiasvacaciones", 0}});
    }
}

} // namespace demo
