#include "Recalc2007.h"

#include "Periods.h"

#include <cmath>

namespace demo {

namespace {

struct Row
{
    double lower, fee, rate;
};

// Monthly tables of 2007: ISR tariff (LISR art. 113), subsidy (art. 114) and
// salary credit (art. 115), as published for that exercise.
const QList<Row> kIsr2007 = {
    {0.01, 0.00, 3.00}, {496.08, 14.88, 10.00}, {4210.42, 386.31, 17.00}, {7399.43, 928.46, 25.00}, {8601.51, 1228.98, 28.00}};
const QList<Row> kSubsidy2007 = {{0.01, 0.00, 50.00},     {496.08, 7.44, 50.00},     {4210.42, 193.17, 50.00},
                                 {7399.43, 464.19, 50.00},  {8601.51, 614.49, 50.00},  {10298.36, 852.05, 40.00},
                                 {20770.30, 2024.91, 30.00}, {32736.84, 3030.10, 0.00}};
const QList<Row> kCas2007 = {{0.01, 407.02, 0},    {1768.97, 406.83, 0}, {2604.69, 406.83, 0}, {2653.39, 406.62, 0},
                             {3472.85, 392.77, 0}, {3537.88, 382.46, 0}, {3785.55, 382.46, 0}, {4446.16, 354.23, 0},
                             {4717.19, 324.87, 0}, {5335.43, 294.63, 0}, {6224.68, 253.54, 0}, {7113.91, 217.61, 0},
                             {7382.34, 0.00, 0}};

const Row *bracket(const QList<Row> &t, double base)
{
    const Row *found = nullptr;
    for (const Row &r : t)
        if (base >= r.lower)
            found = &r;
    return found;
}

double recalcCents(double v) { return std::round(v * 100.0) / 100.0; }

// What the payroll withheld (positive) or delivered as salary credit (negative)
// for one period, by the monthly tables on a 30.4-day month.
double periodBalance(double amount, int days, double accreditable)
{
    const double base = amount / days * 30.4;
    const Row *i = bracket(kIsr2007, base);
    const double tax = i ? i->fee + (base - i->lower) * i->rate / 100.0 : 0;
    const Row *s = bracket(kSubsidy2007, base);
    const double subsidy = s ? s->fee + (i ? i->rate / 100.0 * (base - s->lower) : 0) * s->rate / 100.0 : 0;
    const Row *c = bracket(kCas2007, base);
    const double monthly = tax - subsidy * accreditable / 100.0 - (c ? c->fee : 0);
    return recalcCents(monthly / 30.4 * days);
}

QList<QList<QVariant>> rows(const QList<Row> &t, int columns)
{
    QList<QList<QVariant>> out;
    for (const Row &r : t)
        out.push_back(columns == 3 ? QList<QVariant>{r.lower, r.fee, r.rate} : QList<QVariant>{r.lower, r.fee});
    return out;
}

} // namespace

void addRecalc2007(Company &co, int idTipoPeriodo, const QList<Staff2007> &staff)
{
    const QList<Period> periods = tileExercise(idTipoPeriodo, 2007, 15, true);
    QList<int> january;
    QList<int> januaryDays;
    for (const Period &p : periods) {
        const int id = co.addPeriod(p);
        if (p.mes == 1) {
            january.push_back(id);
            januaryDays.push_back(int(p.inicio.daysTo(p.fin)) + 1);
        }
    }
    co.addNumericTable(60, QStringLiteral("FLocalISRMe 2007"), rows(kIsr2007, 3), {"LIMITE INFERIOR", "CUOTA FIJA", "PORCENTAJE"});
    co.addNumericTable(61, QStringLiteral("FLocalSubMe 2007"), rows(kSubsidy2007, 3),
                       {"LIMITE INFERIOR", "CUOTA FIJA", "PORCENTAJE"});
    co.addNumericTable(62, QStringLiteral("FLocalCASMe 2007"), rows(kCas2007, 2), {"LIMITE INFERIOR", "CREDITO"});

    const int sueldo = co.conceptId('P', 1), isr = co.conceptId('D', 45), credit = co.conceptId('D', 85),
              neto = co.conceptId('N', 0);
    for (int k = 0; k < staff.size(); ++k) {
        const Staff2007 &e = staff[k];
        for (int p = 0; p < january.size(); ++p) {
            const int days = januaryDays[p];
            const double amount = recalcCents(e.dailySalary * days);
            co.addMovement({.idEmpleado = e.id, .idPeriodo = january[p], .idConcepto = sueldo, .importeTotal = amount,
                            .importe1 = amount, .where = Where::Historic});
            // A few had the whole subsidy credited, as some payrolls did: their
            // withholding falls short of the recalculation.
            const double balance = periodBalance(amount, days, k % 7 == 3 ? 100.0 : 77.12);
            // The credit paid out is a negative deduction.
            if (balance != 0)
                co.addMovement({.idEmpleado = e.id, .idPeriodo = january[p], .idConcepto = balance > 0 ? isr : credit,
                                .importeTotal = balance, .where = Where::Historic});
            co.addMovement({.idEmpleado = e.id, .idPeriodo = january[p], .idConcepto = neto, .importeTotal = recalcCents(amount - balance),
                            .where = Where::Historic});
            // The period's employee record: every day paid, none missed.
            co.insert(QStringLiteral("nom10034"),
                      {{"idempleado", e.id}, {"idtipoperiodo", idTipoPeriodo}, {"cidperiodo", january[p]},
                       {"sueldodiario", e.dailySalary}, {"cdiastrabajados", days}, {"cdiaspagados", days},
                       {"cdiascotizados", days}, {"cdiasausencia", 0}, {"cdiasincapacidades", 0}, {"cdiasvacaciones", 0}});
        }
    }
    // The year's accumulations of those movements, January only.
    co.file().exec(QStringLiteral(
        "INSERT INTO nom10011 (idempleado, idtipoacumulado, ejercicio, importe1, importe2, importe3, importe4, importe5, importe6,"
        " importe7, importe8, importe9, importe10, importe11, importe12)"
        " SELECT m.idempleado, a.idtipoacumulado, 2007, ROUND(SUM(CASE a.tipo WHEN 'T' THEN m.importetotal WHEN '1' THEN m.importe1"
        " WHEN '2' THEN m.importe2 WHEN '3' THEN m.importe3 ELSE m.importe4 END), 2), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0"
        " FROM nom10007 m JOIN nom10002 p ON p.idperiodo = m.idperiodo JOIN nom10012 a ON a.idconcepto = m.idconcepto"
        " WHERE p.ejercicio = 2007 GROUP BY m.idempleado, a.idtipoacumulado"));
}

} // namespace demo
