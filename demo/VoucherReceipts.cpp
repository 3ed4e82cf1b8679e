#include "VoucherReceipts.h"

#include <QFile>
#include <QFileInfo>

namespace demo {

void addVoucherReceipts(Company &co)
{
    const int voucher = co.conceptId('P', kVoucherConcept);
    // The extraordinary period first, then who was paid in an ordinary period ending in its month.
    co.exec(QStringLiteral(
                "WITH x AS (SELECT p.idperiodo,p.idtipoperiodo,p.fechafin FROM nom10002 p"
                "  JOIN nom10023 t ON t.idtipoperiodo=p.idtipoperiodo JOIN nom10000 c ON c.ejercicio=p.ejercicio"
                "  WHERE t.nombretipoperiodo LIKE '%extraordinario%' AND p.numeroperiodo=1),"
                " paid AS (SELECT DISTINCT m.idempleado FROM nom10007 m JOIN nom10002 p ON p.idperiodo=m.idperiodo"
                "  JOIN x ON substr(p.fechafin,1,7)=substr(x.fechafin,1,7) AND p.idtipoperiodo<>x.idtipoperiodo)"
                " INSERT INTO nom10007 (idperiodo,idempleado,idconcepto,idmovtopermanente,importetotal,valor,"
                "importe1,importe2,importe3,importe4,importetotalreportado,timestamp)"
                " SELECT x.idperiodo,paid.idempleado,%1,0,%2,0,0,%2,0,0,0,x.fechafin FROM x, paid")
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
