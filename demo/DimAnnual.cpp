#include "DimAnnual.h"

#include "SqliteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace demo {

namespace {

// 2025 figures: the UMA (the exempt limit is 90 of them per year of service) and
// the general minimum wage (the seniority premium counts at most twice it a day).
constexpr double kUma = 113.14, kMinimumWage = 278.80;

double dimCents(double v) { return std::round(v * 100) / 100; }

} // namespace

QString addDimSeparation(Company &co, int exercise)
{
    const int indem = co.addConcept({.tipo = 'P', .numero = kIndemnizacion, .descripcion = QStringLiteral("Indemnización"),
                                     .claveSat = QStringLiteral("025"), .tipoClaveSat = QStringLiteral("P")});
    const int prima = co.addConcept({.tipo = 'P', .numero = kSeparationSeniority,
                                     .descripcion = QStringLiteral("Prima de antigüedad por separación"),
                                     .claveSat = QStringLiteral("022"), .tipoClaveSat = QStringLiteral("P")});
    const int isr = co.conceptId('D', 44);
    // Joined and grouped rather than a correlated look-up per employee: the demo's
    // indexes come only at the end, and each look-up would scan the movement table.
    Statement who = co.file().prepare(
        QStringLiteral("SELECT e.idempleado,e.codigoempleado,e.fechaalta,e.fechabaja,e.sueldodiario,MAX(m.idperiodo)"
                       " FROM nom10001 e JOIN nom10007 m ON m.idempleado=e.idempleado"
                       " JOIN nom10002 p ON p.idperiodo=m.idperiodo AND p.ejercicio=%1"
                       " WHERE e.estadoempleado='B' AND e.idtipoperiodo=2 AND e.fechabaja>='%1-01-01'"
                       " AND e.fechabaja<='%1-12-31' AND julianday(e.fechabaja)-julianday(e.fechaalta)>=365"
                       " GROUP BY e.idempleado ORDER BY e.codigoempleado")
            .arg(exercise));
    while (who.next()) {
        const int id = int(who.columnInt(0));
        const QDate hired = QDateTime::fromString(who.columnText(2).left(10), QStringLiteral("yyyy-MM-dd")).date();
        const QDate left = QDateTime::fromString(who.columnText(3).left(10), QStringLiteral("yyyy-MM-dd")).date();
        const int years = int(hired.daysTo(left) / 365);
        const double daily = who.columnDouble(4);
        const int period = int(who.columnInt(5));
        // Three months and twenty days a year; twelve days a year at most twice the minimum wage.
        const double indemnity = dimCents(daily * (90 + 20 * years));
        const double premium = dimCents(std::min(daily, 2 * kMinimumWage) * 12 * years);
        double exempt = dimCents(90 * kUma * years);
        const double indemnityExempt = std::min(indemnity, exempt);
        exempt -= indemnityExempt;
        const double premiumExempt = std::min(premium, exempt);
        co.addMovement({.idEmpleado = id, .idPeriodo = period, .idConcepto = indem, .importeTotal = indemnity,
                        .importe1 = dimCents(indemnity - indemnityExempt), .importe2 = indemnityExempt,
                        .where = Where::Historic});
        co.addMovement({.idEmpleado = id, .idPeriodo = period, .idConcepto = prima, .importeTotal = premium,
                        .importe1 = dimCents(premium - premiumExempt), .importe2 = premiumExempt, .where = Where::Historic});
        const double taxed = dimCents(indemnity - indemnityExempt + premium - premiumExempt);
        const double tax = dimCents(taxed * 0.2136);
        if (tax > 0)
            co.addMovement({.idEmpleado = id, .idPeriodo = period, .idConcepto = isr, .importeTotal = tax,
                            .where = Where::Historic});
        // The period's net pay takes the payment in.
        co.exec(QStringLiteral("UPDATE nom10007 SET importetotal=ROUND(importetotal+%1,2) WHERE idempleado=%2 AND idperiodo=%3"
                               " AND idconcepto IN (SELECT idconcepto FROM nom10004 WHERE tipoconcepto='N')")
                    .arg(indemnity + premium - tax, 0, 'f', 2)
                    .arg(id)
                    .arg(period));
        return who.columnText(1);
    }
    return QString();
}

void writeDimDefaults(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Defs_405.Key"));
    if (QFileInfo::exists(path))
        return;
    // Entity 11 (GTO); wages, the Christmas bonus and bonuses, overtime, the vacation and
    // Sunday premiums, profit sharing, the company's savings contribution, punctuality
    // and the separation; commissions, incentives and the attendance bonus go to other income.
    const QStringList lines = {QStringLiteral("_11"),
                               QStringLiteral("001,002,003,011,016,017,"),
                               QStringLiteral("012,013,019,"),
                               QStringLiteral("004,005,"),
                               QStringLiteral("018,"),
                               QStringLiteral("010,"),
                               QStringLiteral("020,"),
                               QStringLiteral("038,"),
                               QStringLiteral("032,"),
                               QStringLiteral("015,"),
                               QString(),
                               QString(),
                               QString(),
                               QStringLiteral("150,151,"),
                               QStringLiteral("026,027,")};
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}

} // namespace demo
