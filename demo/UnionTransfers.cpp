#include "UnionTransfers.h"

namespace demo {

void addUnionTransfers(Company &co)
{
    const int id = co.addConcept({.tipo = 'O', .numero = kUnionTransfer,
                                  .descripcion = QStringLiteral("Pago coordinado sindicato")});
    const int salary = co.conceptId('P', 1);
    for (const char *table : {"nom10007", "nom10008"})
        co.exec(QStringLiteral("INSERT INTO %1 (idperiodo,idempleado,idconcepto,idmovtopermanente,importetotal,valor,"
                               "importe1,importe2,importe3,importe4,importetotalreportado,timestamp)"
                               " SELECT m.idperiodo,m.idempleado,%2,0,ROUND(m.importetotal*0.10,2),0,0,0,0,0,0,m.timestamp"
                               " FROM %1 m JOIN nom10001 e ON e.idempleado=m.idempleado"
                               " WHERE m.idconcepto=%3 AND e.tipoempleado='S' AND m.importetotal>0")
                    .arg(QLatin1String(table))
                    .arg(id)
                    .arg(salary));
}

} // namespace demo
