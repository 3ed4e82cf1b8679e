#include "AnnualTaxRule.h"

namespace annualtax {

bool EnteredAfterJanuary(const QDate &entry, int exercise) { return entry > QDate(exercise, 1, 1); }

bool LeftBeforeDecember(const QDate &left, int exercise) { return left < QDate(exercise, 12, 1); }

bool IncomeAboveLimit(Currency yearIncome) { return yearIncome > Currency::fromUnits(400000); }

QString LeftLegend() { return QStringLiteral("No se realizó cálculo por Baja anterior al 1 Dic"); }

QString AboveLegend() { return QStringLiteral("No se realizó cálculo por ingresos mayores a 400,000"); }

} // namespace annualtax
