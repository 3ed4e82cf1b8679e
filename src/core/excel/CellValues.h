#pragma once

// Values written into the cells of gXlSheet, the sheet a report is writing.

#include "Currency.h"
#include "XlGlobals.h"

#include <QString>

// A value into a cell as it is: a text (an empty one too) or an amount; or a formula.
inline void PutCell(int row, int col, const QString &text) { gXlSheet->cells(row, col).setValue(XlValue(text)); }
inline void PutCell(int row, int col, Currency amount) { gXlSheet->cells(row, col).setValue(XlValue(amount.toDouble())); }
inline void PutFormula(int row, int col, const QString &formula) { gXlSheet->cells(row, col).setFormula(formula); }
