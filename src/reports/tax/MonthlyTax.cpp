#include "MonthlyTax.h"

namespace monthlytax {

namespace {
constexpr double kMonthDays = 30.4;
}

TariffLoadOptions TableOptions()
{
    TariffLoadOptions o;
    o.decimals = 2;
    o.fractionRateColumn = 2;
    return o;
}

Currency MonthlyBase(Currency amount, int days)
{
    if (days <= 0)
        return Currency();
    return HeldAmount(amount.toDouble() / days * kMonthDays);
}

Currency ScaleBack(Currency monthly, int days)
{
    if (days <= 0)
        return Currency();
    return HeldAmount(monthly.toDouble() / kMonthDays * days);
}

Tax2008 CalcTaxWithSubsidy2008(Currency amount, const TariffTable &isr, const TariffTable &subsidy, int days)
{
    Tax2008 out;
    if (days <= 0)
        return out;
    const Currency base = MonthlyBase(amount, days);
    const int r = isr.findRow(base);
    if (r >= 0)
        out.isr = ScaleBack(TariffTaxOfRow(isr, r, base), days).rounded(2);
    const int s = subsidy.findRow(base);
    if (s >= 0)
        out.subsidy = ScaleBack(subsidy.cell(s, 1), days).rounded(2);
    return out;
}

Tax2007 CalcTaxWithSubsidy2007(Currency amount, const TariffTable &isr, const TariffTable &subsidy, int days,
                               Currency accreditablePercent)
{
    Tax2007 out;
    if (days <= 0)
        return out;
    const Currency base = MonthlyBase(amount, days);
    Currency monthlyTax;
    double rate = 0;
    const int r = isr.findRow(base);
    if (r >= 0) {
        monthlyTax = TariffTaxOfRow(isr, r, base);
        rate = isr.cell(r, 2).toDouble();
        out.tariffTax = ScaleBack(monthlyTax, days).rounded(2);
        out.netTax = out.tariffTax;
    }
    const int s = subsidy.findRow(base);
    if (s >= 0) {
        const Currency marginalTax = HeldAmount(rate / 100.0 * (base - subsidy.cell(s, 0)).toDouble());
        const Currency monthlySubsidy =
            (subsidy.cell(s, 1) + HeldAmount(marginalTax.toDouble() * subsidy.cell(s, 2).toDouble() / 100.0)).rounded(2);
        const Currency monthlyAccreditable = HeldAmount(monthlySubsidy.toDouble() * accreditablePercent.toDouble() / 100.0);
        out.netTax = ScaleBack(monthlyTax - monthlyAccreditable, days);
        out.accreditable = ScaleBack(monthlyAccreditable, days).rounded(2);
        out.subsidy = ScaleBack(monthlySubsidy, days).rounded(2);
    }
    out.netTax = out.netTax.rounded(2);
    return out;
}

Currency CalcCASFromTable(Currency amount, const TariffTable &cas, int days)
{
    if (days <= 0)
        return Currency();
    const int r = cas.findRow(MonthlyBase(amount, days));
    return r < 0 ? Currency() : ScaleBack(cas.cell(r, 1), days).rounded(2);
}

} // namespace monthlytax
