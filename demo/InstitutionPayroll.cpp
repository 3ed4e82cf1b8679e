#include "InstitutionPayroll.h"

#include "NetPay.h"
#include "Stamped.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace demo {

void addInstitutionConcepts(Company &co)
{
    struct Extra
    {
        char type;
        int number;
        const char *name;
        int percent;
        const char *who;   // which employees and periods carry it
    };
    const Extra extras[] = {
        {'P', kMaterialDidactico, "Material didáctico", 4, "m.idempleado%4=0"},
        {'P', kPrimaAntiguedad, "Prima de antigüedad", 3, "m.idempleado%13=0"},
        {'D', kGuarderia, "Guardería", 5, "m.idempleado%6=1"},
        // The loan fund is paid in the even periods only.
        {'D', kFondoPrestamos, "Fondo de préstamos económicos", 3,
         "m.idempleado%3=0 AND EXISTS (SELECT 1 FROM nom10002 p WHERE p.idperiodo=m.idperiodo AND p.numeroperiodo%2=0)"},
    };
    const int salary = co.conceptId('P', 1);
    // Stamped receipts stay as they were issued.
    const StampedPairs stamped(co);
    const QString unstamped = stamped.leftOut();
    QList<QPair<int, int>> signedIds;
    for (const Extra &x : extras) {
        const int id = co.addConcept({.tipo = x.type, .numero = x.number, .descripcion = QString::fromUtf8(x.name)});
        signedIds.append({id, x.type == 'P' ? 1 : -1});
        // The condition holds "%" (modulo): it is appended, not passed through arg().
        const QString taxed = x.type == 'P' ? QStringLiteral("ROUND(m.importetotal*%1/100.0,2)").arg(x.percent)
                                            : QStringLiteral("0");
        for (const char *table : {"nom10007", "nom10008"})
            co.exec(QStringLiteral("INSERT INTO %1 (idperiodo,idempleado,idconcepto,idmovtopermanente,importetotal,valor,"
                                   "importe1,importe2,importe3,importe4,importetotalreportado,timestamp)"
                                   " SELECT m.idperiodo,m.idempleado,%2,0,ROUND(m.importetotal*%3/100.0,2),0,%4,0,0,0,0,m.timestamp"
                                   " FROM %1 m WHERE m.idconcepto=%5 AND m.importetotal>0 AND ")
                        .arg(QLatin1String(table))
                        .arg(id)
                        .arg(x.percent)
                        .arg(taxed)
                        .arg(salary)
                    + QLatin1String(x.who) + unstamped);
    }
    // The net pay of each period takes the new perceptions and deductions in.
    addToNetPay(co, signedIds);
}

void writeInstitutionPayrollDefaults(const QString &folder)
{
    const QString path = folder + QStringLiteral("/Defs_510.Key");
    if (QFileInfo::exists(path))
        return;
    auto key = [](int n) { return QStringLiteral("%1,").arg(n, 4, 10, QLatin1Char('0')); };
    const QStringList lines = {
        key(85),                                        // subsidy
        key(1) + key(2),                                // salary: sueldo, séptimo día
        key(45) + key(55),                              // on the salary: ISR, IMSS
        key(13) + key(32),                              // net perceptions: compensación, despensa
        key(56) + key(52) + key(kGuarderia),            // net deductions
        QStringLiteral("00000"),
        QStringLiteral("500"),                          // voucher cap
        QStringLiteral("2"),
        key(13), key(32), key(kMaterialDidactico), key(19), key(kPrimaAntiguedad), key(3), key(18),
        key(32), key(kFondoPrestamos), key(kGuarderia),
        QStringLiteral("2.50"), QStringLiteral("1.40"), QStringLiteral("0.35"), QStringLiteral("22.25"),
        QStringLiteral("26.25"), QStringLiteral("2.00")};
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

} // namespace demo
