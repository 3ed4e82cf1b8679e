#pragma once

#include "Currency.h"

#include <QString>

// A peso amount in Spanish words as payment documents write it:
// "* CIENTO QUINCE PESOS 05/100 M.N. *", "* VEINTIUN MIL DIECISEIS PESOS 00/100 M.N. *".
// The sign is not written. The amount
// is first rounded to cents (half to even), so the words and the cents
// always describe the same amount.
QString AmountInWords(Currency amount);
