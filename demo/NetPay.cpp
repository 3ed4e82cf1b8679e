#include "NetPay.h"

#include <QStringList>

namespace demo {

void addToNetPay(Company &co, const QList<QPair<int, int>> &signedConcepts)
{
    QStringList cases, ids;
    for (const auto &[id, sign] : signedConcepts) {
        cases << QStringLiteral("WHEN %1 THEN %2").arg(id).arg(sign);
        ids << QString::number(id);
    }
    const int net = co.conceptId('N', 0);
    for (const char *table : {"nom10007", "nom10008"}) {
        co.exec(QStringLiteral("CREATE TEMP TABLE net_change AS SELECT idperiodo,idempleado,"
                               "SUM(CASE idconcepto %2 ELSE 0 END*importetotal) AS t FROM %1 WHERE idconcepto IN (%3)"
                               " GROUP BY idperiodo,idempleado")
                    .arg(QLatin1String(table), cases.join(QLatin1Char(' ')), ids.join(QLatin1Char(','))));
        // Indexed: the update looks every net movement up in it.
        co.exec(QStringLiteral("CREATE UNIQUE INDEX temp.net_change_key ON net_change(idperiodo,idempleado)"));
        co.exec(QStringLiteral("UPDATE %1 SET importetotal=ROUND(importetotal+(SELECT n.t FROM net_change n"
                               " WHERE n.idperiodo=%1.idperiodo AND n.idempleado=%1.idempleado),2)"
                               " WHERE idconcepto=%2 AND EXISTS (SELECT 1 FROM net_change n"
                               " WHERE n.idperiodo=%1.idperiodo AND n.idempleado=%1.idempleado)")
                    .arg(QLatin1String(table))
                    .arg(net));
        co.exec(QStringLiteral("DROP TABLE net_change"));
    }
}

} // namespace demo
