#pragma once

// Who gets the employer's annual tax calculation (LISR art. 97), one rule for the
// annual calculation, its projection and the DIM. The employer makes none for one
// who started after 1 January or left before 1 December of the exercise, or whose
// income of the year from salaries (the concepts of that chapter, exempt parts
// included) passed 400,000.

#include "Currency.h"

#include <QDate>
#include <QString>

namespace annualtax {

// entry: the later of hire and re-entry.
bool EnteredAfterJanuary(const QDate &entry, int exercise);
bool LeftBeforeDecember(const QDate &left, int exercise);
// yearIncome: the year's whole salary income, taxed and exempt.
bool IncomeAboveLimit(Currency yearIncome);

QString LeftLegend();    // "No se realizó cálculo por Baja anterior al 1 Dic"
QString AboveLegend();   // "No se realizó cálculo por ingresos mayores a 400,000"

} // namespace annualtax
