/*
 * Implements the pre-calculation's tax arithmetic as free functions. Tariff lookups go through
 * TariffTax. The builders take plain cell lists, and the loaders only turn records of
 * dbo.nom10029's numeric tables 1 and 2 into those cells. The lookups and ProjectEmployee then
 * combine the raised salary, remaining days, bonus and daily tax into whole amounts. No state is
 * kept between calls.
 */
#include "PreCalcTax.h"

#include "Database.h"
#include "FieldDate.h"
#include "Globals.h"

#include <algorithm>
#include <cmath>

namespace precalc {

TariffLoadOptions TableOptions()
{
    TariffLoadOptions o;
    o.decimals = 2;
    return o;
}

Currency CalcTaxFromTable(Currency amount, const TariffTable &tariff)
{
    return TariffTax(tariff, amount, 2);
}

DailyTax CalcDailyTaxAndSubsidy(Currency daily, const TariffTable &isr, const TariffTable &subsidy)
{
    DailyTax out;
    // When the daily amount falls in no subsidy row, the index is negative and the subsidy stays
    // 0.
    const int s = subsidy.findRow(daily);
    if (s >= 0)
        out.subsidy = subsidy.cell(s, 1);
    // The tax is kept at 4 decimals because ProjectEmployee multiplies it by the remaining days
    // before rounding.
    out.tax = TariffTax(isr, daily, 4);
    // When tax and subsidy are equal, both net amounts stay 0.
    if (out.tax > out.subsidy)
        out.netTax = out.tax - out.subsidy;
    if (out.subsidy > out.tax)
        out.netSubsidy = out.subsidy - out.tax;
    return out;
}

MinWageTable BuildMinWageTable(const QList<MinWageCell> &cells)
{
    // The row count comes from the highest dated first-column cell. With dated rows 0 and 4 there
    // are 5 rows; rows 1 to 3 stay year 0 if they have no date.
    int rows = 0;
    for (const MinWageCell &c : cells)
        if (c.column == 0 && c.rowDate.isValid())
            rows = std::max(rows, c.row + 1);
    MinWageTable t(rows);
    for (const MinWageCell &c : cells) {
        // Undated cells, rows outside the count and columns above 3 are dropped; columns 1, 2 and
        // 3 fill zones A, B and C.
        if (!c.rowDate.isValid() || c.row < 0 || c.row >= rows || c.column < 0 || c.column > 3)
            continue;
        MinWageRow &r = t[c.row];
        if (c.column == 0)
            r.year = c.rowDate.year();
        else
            r.zone[c.column - 1] = HeldAmount(c.value).rounded(2);
    }
    // The payroll's own exchange order, so rows of one year keep the order it uses.
    for (int i = 0; i + 1 < t.size(); ++i)
        for (int j = i + 1; j < t.size(); ++j)
            if (t[i].year < t[j].year)
                std::swap(t[i], t[j]);
    return t;
}

MinWageTable LoadMinWageTable()
{
    QList<MinWageCell> cells;
    // Each cell is joined to its row's first-column date. Only rows whose date is not NULL are
    // kept, highest row number first.
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
        "SELECT SM.numerorenglon,SM.numerocolumna,SM.valor,SQ.fecha FROM dbo.nom10029 as SM INNER JOIN "
        "(SELECT numerorenglon,fecha FROM dbo.nom10029 WHERE numerotabla=2 And numerocolumna=0 And fecha is Not NULL)"
        " as SQ ON SM.numerorenglon=SQ.numerorenglon WHERE SM.numerotabla=2"
        " ORDER BY SM.numerorenglon DESC,SM.numerocolumna"));
    for (; !rs.Eof(); rs.MoveNext()) {
        if (rs.Fields(0).isNull() || rs.Fields(1).isNull())
            continue;
        // A date equal to gRefDate is stored as invalid, so BuildMinWageTable drops that cell.
        const QDate d = DateOrRef(rs.Fields(3));
        cells.append({int(rs.Fields(0).toInt()), int(rs.Fields(1).toInt()), rs.Fields(2).toDouble(),
                      d == gRefDate ? QDate() : d});
    }
    rs.Close();
    return BuildMinWageTable(cells);
}

Currency MinimumWageForZone(const QDate &date, const QString &zone, const MinWageTable &table)
{
    int column = 0;
    if (!zone.isEmpty()) {
        // "A" reads column 0, "B" column 1, "C" column 2; any text not found in "ABC" falls to
        // column 2.
        const int at = QStringLiteral("ABC").indexOf(zone);
        column = at < 0 ? 2 : at;
    }
    // Because the table is newest first, the first row not later than the year is the one in
    // force. With rows 2024 and 2023, a 2023 date reads the 2023 row.
    for (const MinWageRow &r : table)
        if (r.year <= date.year())
            return r.zone[column];
    return Currency();
}

namespace {
// In the default rounding mode, halves go to the even number.
int wholeNumber(double v) { return int(std::nearbyint(v)); }
} // namespace

BenefitTable BuildSeniorityTable(const QList<TariffCell> &cells)
{
    BenefitTable t;
    int highest = 0;
    for (const TariffCell &c : cells)
        if (c.column == 0)
            highest = std::max(highest, wholeNumber(c.value));
    // When no first-column cell has a positive years value, the empty table gives a highestYears
    // of -1.
    if (highest <= 0)
        return t;
    QList<TariffCell> ordered;
    for (const TariffCell &c : cells)
        if (c.column == 0 || c.column == 7 || c.column == 8)
            ordered.append(c);
    // Sorting by row, then column, puts each row's years cell (column 0) before its day cells
    // (columns 7 and 8).
    std::stable_sort(ordered.begin(), ordered.end(), [](const TariffCell &a, const TariffCell &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    // There are highest + 1 slots so that years index directly. Slot 0 collects the day cells of
    // rows whose years are out of range or not given.
    t.days = QVector<std::array<int, 2>>(highest + 1, std::array<int, 2>{0, 0});
    int years = 0;
    for (const TariffCell &c : ordered) {
        if (c.column == 0) {
            years = wholeNumber(c.value);
            if (years < 1 || years > highest)
                years = 0;
        } else {
            // Column 7 goes to slot 0 (type C) and column 8 to slot 1 (type S).
            t.days[years][c.column == 7 ? 0 : 1] = wholeNumber(c.value);
        }
    }
    return t;
}

BenefitTable LoadSeniorityTable()
{
    QList<TariffCell> cells;
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
        "SELECT numerorenglon,numerocolumna,valor FROM dbo.nom10029"
        " WHERE numerotabla=1 And numerocolumna IN (0,7,8) ORDER BY numerorenglon,numerocolumna"));
    for (; !rs.Eof(); rs.MoveNext()) {
        if (rs.Fields(0).isNull() || rs.Fields(1).isNull())
            continue;
        cells.append({int(rs.Fields(0).toInt()), int(rs.Fields(1).toInt()), rs.Fields(2).toDouble()});
    }
    rs.Close();
    return BuildSeniorityTable(cells);
}

SeniorityDays SeniorityBenefitDays(const QDate &from, const QDate &to, const QString &type,
                                   const BenefitTable &table)
{
    SeniorityDays out;
    // Counts the running year. From 2019-03-10 to 2024-03-09: 2024 - 2019 + 1 = 6, and day 10 > 9
    // makes it 5. A same-year or invalid pair stays 1.
    if (from.isValid() && to.isValid() && from.year() < to.year()) {
        out.years = to.year() - from.year() + 1;
        if (from.month() > to.month() || (from.month() == to.month() && from.day() > to.day()))
            --out.years;
    }
    // A company without the benefit table has no days to give.
    if (table.highestYears() < 1)
        return out;
    // An empty type, "C" or "CS" reads column 0; "S" and any other type read column 1.
    const int column = type.isEmpty() || QStringLiteral("CS").indexOf(type) == 0 ? 0 : 1;
    const int row = out.years >= 1 && out.years <= table.highestYears() ? out.years : 1;
    out.days = table.days[row][column];
    return out;
}

Currency ExemptBonus(Currency bonus, Currency uma)
{
    // The exemption rounds to a whole amount: a UMA of 108.57 gives 3257.1, so 3257.
    const Currency exemption = (uma * 30).rounded(0);
    if (bonus <= Currency())
        return Currency();
    return std::min(bonus, exemption);
}

Currency RaisedDailySalary(Currency stored, Currency percent)
{
    const Currency salary = stored.rounded(2);
    if (percent == Currency())
        return salary;
    // A salary of 350.456 rounds to 350.46. At 5%, 350.46 x 105 = 36798.3, and / 100 = 367.983, so
    // 367.98.
    const Currency times = HeldAmount(salary.toDouble() * (100.0 + percent.toDouble()));
    return HeldAmount(times.toDouble() / 100.0).rounded(2);
}

int RemainingDays(const QString &daysList, qint32 typeId)
{
    // The leading '/' keeps type 3 from matching "/13_". In "/3_015/4_030", type 3 reads "015",
    // which gives 15. Non-numeric or zero digits give 0.
    const QString key = QLatin1Char('/') + QString::number(typeId) + QLatin1Char('_');
    const qsizetype at = daysList.indexOf(key);
    if (at < 0)
        return 0;
    bool ok = false;
    const int days = daysList.mid(at + key.size(), 3).toInt(&ok);
    return ok && days > 0 ? days : 0;
}

namespace {
Currency whole(double v) { return HeldAmount(v).rounded(0); }
} // namespace

Projection ProjectEmployee(const ProjectionInput &in, const TariffTable &dailyIsr, const TariffTable &dailySubsidy)
{
    Projection out;
    // An employee on leave before the exercise's last day gets an all-zero projection.
    if (in.noProjection)
        return out;
    const int days = std::max(0, in.remainingDays);
    out.salary = whole(in.salary.toDouble() * days);
    if (in.withBonus) {
        // Example: 182 days worked, 15 bonus days and salary 400. That is 182/365 x 15 x 400 =
        // 2991.78, so 2992.
        const int worked = std::clamp(in.daysWorked, 0, 365);
        out.bonus = whole(worked / 365.0 * in.bonusDays * in.salary.toDouble());
        // Only the part of the bonus that was paid can be exempt, so that the
        // taxable and exempt parts add up to the bonus.
        out.exempt = ExemptBonus(out.bonus, in.uma);
        out.taxable = out.bonus - out.exempt;
    }
    const DailyTax d = CalcDailyTaxAndSubsidy(in.salary, dailyIsr, dailySubsidy);
    out.tax = whole(d.netTax.toDouble() * days);
    // Both subsidy amounts are stored negative, as the sheet subtracts them.
    out.subsidyPaid = -whole(d.netSubsidy.toDouble() * days);
    out.subsidyCredited = -whole(d.subsidy.toDouble() * days);
    return out;
}

} // namespace precalc
