/*
 * Rewrites obligation concept O-90's description in the company database to state the given
 * percent rate.
 */
#include "StateTaxRate.h"

namespace demo {

void describeStateTaxRate(Company &co, double ratePercent)
{
    co.exec(QStringLiteral("UPDATE nom10004 SET descripcion='Impuesto estatal sobre nóminas %1%' WHERE tipoconcepto='O'"
                           " AND numeroconcepto=90")
                .arg(QString::number(ratePercent)));
}

} // namespace demo
