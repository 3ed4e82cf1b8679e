#include "VoucherReceipts.h"

#include <QFile>
#include <QFileInfo>

namespace demo {

void addVoucherReceipts(Company &co)
{
    const int voucher = co.conceptId('P', kVoucherConcept);
    // Who was paid in that payroll: their net pay and period data are already there. One
    // pass over the movements: joined, the query would first index the whole table.
    co.exec(QStringLiteral(
                "WITH x AS (SELECT p.idperiodo,p.idtipoperiodo,p.fechafin FROM nom10002 p"
                "  JOIN nom10023 t ON t.idtipoperiodo=p.idtipoperiodo JOIN nom10000 c ON c.ejercicio=p.ejercicio"
                "  WHERE t.nombretipoperiodo LIKE '%extraordinario%' AND p.numeroperiodo=1),"
                " paid AS (SELECT DISTINCT m.idempleado FROM nom10007 m WHERE m.idperiodo IN (SELECT idperiodo FROM x))"
                " INSERT INTO nom10007 (idperiodo,idempleado,idconcepto,idmovtopermanente,importetotal,valor,"
                "importe1,importe2,importe3,importe4,importetotalreportado,timestamp)"
                " SELECT x.idperiodo,paid.idempleado,%1,0,%2,0,0,%2,0,0,0,x.fechafin FROM x, paid"
                " ORDER BY x.idperiodo,paid.idempleado")
                .arg(voucher)
                .arg(kVoucherAmount, 0, 'f', 2));
}

void writeVoucherReceiptDefaults(const QString &folder)
{
    const QString path = folder + QStringLiteral("/Defs_505.Key");
    if (QFileInfo::exists(path))
        return;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(QStringLiteral("%1\r\n").arg(kVoucherConcept).toLatin1());
}

} // namespace demo
