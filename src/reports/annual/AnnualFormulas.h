#pragma once

// Amounts written into the annual sheets' cell formulas.

#include "Currency.h"

#include <QList>
#include <QString>

// An amount as formula text: plain decimals, "." as the point, no trailing zeros.
QString FormulaNumber(Currency amount);

// An actual amount as the pre-calculation's formulas carry it: amount + 0.01,
// rounded half to even to a whole amount (so 57.49 gives 58, 123456.49 123456).
Currency WholeActual(Currency amount);

// "=" actual, then "+" each projected amount ("+-300" for a negative one).
QString ProjectedFormula(Currency actual, const QList<Currency> &projected);
