#include "PensionPlan.h"

#include "NetPay.h"
#include "Stamped.h"

#include <QFile>
#include <QFileInfo>

namespace demo {

void addPensionPlan(Company &co)
{
    const int company = co.addConcept({.tipo = 'O', .numero = kPensionCompany,
                                       .descripcion = QStringLiteral("Aportación patronal plan de pensiones")});
    const int extra = co.addConcept({.tipo = 'O', .numero = kPensionExtra,
                                     .descripcion = QStringLiteral("Aportación extraordinaria plan de pensiones")});
    const int worker = co.addConcept({.tipo = 'D', .numero = kPensionWorker,
                                      .descripcion = QStringLiteral("Aportación trabajador plan de pensiones")});
    const int salary = co.conceptId('P', 1);
    // The plan started after the last stamped receipts: those stay as they were issued.
    const StampedPairs stamped(co);
    const QString unstamped = stamped.leftOut();
    for (const char *table : {"nom10007", "nom10008"})
        for (const auto &[conceptId, percent] : {std::pair{company, 5}, std::pair{extra, 1}, std::pair{worker, 2}})
            co.exec((QStringLiteral("INSERT INTO %1 (idperiodo,idempleado,idconcepto,idmovtopermanente,importetotal,valor,"
                                   "importe1,importe2,importe3,importe4,importetotalreportado,timestamp)"
                                   " SELECT m.idperiodo,m.idempleado,%2,0,ROUND(m.importetotal*%3/100.0,2),0,0,0,0,0,0,m.timestamp"
                                   " FROM %1 m JOIN nom10001 e ON e.idempleado=m.idempleado"
                                   " WHERE m.idconcepto=%4 AND e.tipoempleado='C' AND m.importetotal>0")
                            + unstamped)
                        .arg(QLatin1String(table))
                        .arg(conceptId)
                        .arg(percent)
                        .arg(salary));
    // The worker's contribution comes out of the net pay of the same period.
    addToNetPay(co, {{worker, -1}});
}

void writePensionPlanDefaults(const QString &folder)
{
    const QString path = folder + QStringLiteral("/Defs_503.Key");
    if (QFileInfo::exists(path))
        return;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(QStringLiteral("0\r\n0\r\n%1\r\n%2\r\n%3\r\n1\r\n0\r\n")
                    .arg(kPensionWorker)
                    .arg(kPensionCompany)
                    .arg(kPensionExtra)
                    .toLatin1());
}

} // namespace demo
