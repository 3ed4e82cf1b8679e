#pragma once

// The tax arithmetic of the year-end pre-calculation: the annual and daily
// tariffs, the daily employment subsidy, the payroll's minimum wages by zone
// and its table of bonus days by years of service.

#include "TariffTable.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVector>

#include <array>

namespace precalc {

// The three tariffs are read to 2 decimals.
TariffLoadOptions TableOptions();

// fee + (amount - lower limit) x rate / 100, rounded to 2 decimals; 0 below the
// first lower limit or on an empty table.
Currency CalcTaxFromTable(Currency amount, const TariffTable &tariff);

struct DailyTax
{
    Currency tax;        // tariff tax, held to 4 decimals (not rounded to 2)
    Currency subsidy;
    Currency netTax;     // tax less subsidy when the tax is larger, else 0
    Currency netSubsidy; // subsidy less tax when the subsidy is larger, else 0
};
DailyTax CalcDailyTaxAndSubsidy(Currency daily, const TariffTable &isr, const TariffTable &subsidy);

// Minimum wages, newest year first; a table row without a dated first cell
// stays as a row of year 0.
struct MinWageRow
{
    int year = 0;
    std::array<Currency, 3> zone{}; // A, B, C
};
using MinWageTable = QList<MinWageRow>;

// One cell of numeric table 2 with the date of its row's first cell.
struct MinWageCell
{
    int row = 0;
    int column = 0;
    double value = 0;
    QDate rowDate;
};
MinWageTable BuildMinWageTable(const QList<MinWageCell> &cells);
MinWageTable LoadMinWageTable();
// The wage of the newest row not later than the date's year; an empty zone is
// A, a letter outside A, B, C reads zone C. 0 when every row is later.
Currency MinimumWageForZone(const QDate &date, const QString &zone, const MinWageTable &table);

// Bonus days by years of service: days[y] = {type C, type S}; index 0 unused.
struct BenefitTable
{
    QVector<std::array<int, 2>> days;
    int highestYears() const { return int(days.size()) - 1; }
};
BenefitTable BuildSeniorityTable(const QList<TariffCell> &cells);
BenefitTable LoadSeniorityTable();

struct SeniorityDays
{
    int years = 1; // the running year of service, 1 in the first year
    int days = 0;
};
// The days of the employee's running year of service (row 1 beyond the table);
// type "S" or any other letter reads the S column, an empty type the C column.
// An empty table gives 0 days.
SeniorityDays SeniorityBenefitDays(const QDate &from, const QDate &to, const QString &type,
                                   const BenefitTable &table);

// The exempt part of the Christmas bonus: 30 times the daily UMA as a whole
// amount, never more than the bonus. The law's "30 días de salario mínimo"
// (LISR art. 93 fr. XIV) is read in UMA since the decree of 27 January 2016.
Currency ExemptBonus(Currency bonus, Currency uma);

// The daily salary raised by a percent: the stored salary to 2 decimals, times
// (100 + percent) / 100, to 2 decimals; a percent of 0 leaves it as it is.
Currency RaisedDailySalary(Currency stored, Currency percent);

// The days left of the exercise for a period type, from a list like
// "/3_015/4_030" (three digits after "/type_"); 0 when the type is not listed.
int RemainingDays(const QString &daysList, qint32 typeId);

// What the pre-calculation adds to an employee's actual amounts up to the end
// of the exercise, each a whole amount.
struct ProjectionInput
{
    Currency salary;         // the raised daily salary
    int remainingDays = 0;
    bool noProjection = false; // a leave before the exercise's last day
    bool withBonus = false;
    int daysWorked = 0;      // the row's day count, at most 365
    int bonusDays = 0;       // from the benefit table
    Currency uma;            // the daily UMA in force at the end of the employee's year
};
struct Projection
{
    Currency salary;         // P
    Currency bonus;          // B
    Currency exempt;         // E: 30 UMA, never more than the bonus
    Currency taxable;        // T = B - E
    Currency tax;            // Xt
    Currency subsidyPaid;    // Xs (negative)
    Currency subsidyCredited; // Xc (negative)
};
Projection ProjectEmployee(const ProjectionInput &in, const TariffTable &dailyIsr, const TariffTable &dailySubsidy);

} // namespace precalc
