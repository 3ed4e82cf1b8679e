#pragma once

// The rules of the state payroll tax paper: the rate proposed from the state-tax
// concept's description and the rate typed in the window.

#include "Currency.h"

#include <QString>

namespace statetax {

// The highest rate taken as a state payroll tax rate, in percent: a larger
// number in a description is a year or a code, not a rate.
constexpr int kMaxRatePercent = 10;

// The rate a description names, in percent: the first number before the phrase
// "impuesto estatal", else the first after it; 0 when there is none or it lies
// above kMaxRatePercent.
Currency RateFromDescription(const QString &description);

// The number a typed text starts with (digits with one point); empty text is 0.
Currency LeadingAmount(const QString &text);

// "###0.00".
QString RateText(Currency rate);

} // namespace statetax
