#pragma once

// The tax of a range of periods worked out as if the income had been earned
// over a month of 30.4 days: the monthly base = amount / days x 30.4 is looked
// up in monthly tables and each monthly result is scaled back x days / 30.4.
// Without days every result is 0.

#include "TariffTable.h"

namespace monthlytax {

// How the recalculations load their tables: cells to 2 decimals, the rate
// column of a tariff (column 2) read as percent even when stored as a fraction.
TariffLoadOptions TableOptions();

// 0 when days is not above 0.
Currency MonthlyBase(Currency amount, int days);
// A monthly value for the days, held to 4 decimals (not yet rounded).
Currency ScaleBack(Currency monthly, int days);

// From 2008: the tariff tax and the employment subsidy of the bracket, each for
// the days and rounded to 2 decimals; independent of each other.
struct Tax2008
{
    Currency isr;
    Currency subsidy;
};
Tax2008 CalcTaxWithSubsidy2008(Currency amount, const TariffTable &isr, const TariffTable &subsidy, int days);

// The 2007 rules: a subsidy of a fixed part plus a share of the marginal tax,
// of which only the accreditable percentage reduces the tax.
struct Tax2007
{
    Currency netTax;        // tariff tax less the accreditable subsidy
    Currency tariffTax;
    Currency subsidy;
    Currency accreditable;
};
Tax2007 CalcTaxWithSubsidy2007(Currency amount, const TariffTable &isr, const TariffTable &subsidy, int days,
                               Currency accreditablePercent);

// The salary credit (CAS) of the bracket for the days, rounded to 2 decimals.
Currency CalcCASFromTable(Currency amount, const TariffTable &cas, int days);

} // namespace monthlytax
