#pragma once

// Seniority and vacation entitlement of the anniversary report: pure date and
// table arithmetic, no database, no sheet.

#include "Currency.h"

#include <QDate>
#include <QString>

#include <array>
#include <vector>

namespace seniority {

// Seniority reached on the cut-off as "4a 3m 6d", with the seniority year in
// progress, the days elapsed in it (1 on an anniversary; the length of the year
// when the cut-off is its last day) and whether that year has 366 days.
QString CalcAnniversary(QDate start, QDate cutOff, int &years, int &days, bool &leap);

// Whether the employee is listed: its period type is ticked ("1/3/"), its status
// is not "B", its seniority start ("A": hire date, else re-entry date) is on or
// before the cut-off and, in anniversary mode, falls in the cut-off's month of an
// earlier year.
bool EmployeePassesFilter(qint32 periodTypeId, const QString &status, const QString &tickedTypes,
                          QDate hireDate, QDate reentryDate, QDate cutOff, bool allMode);

// The seniority start the report counts from.
QDate SeniorityStart(const QString &status, QDate hireDate, QDate reentryDate);

// One row of a payroll benefit table.
struct BenefitRow {
    qint32 id = 0;
    Currency antiguedad;   // whole years
    Currency dias;         // whole days
    Currency prima;        // percent, 2 decimals
    Currency aguinaldo;    // whole days
};

// The rows of one rule (1970 or 2023), ordered by table id and seniority, at
// [1]..[n]; index[id] = first and last row of that table (0, 0 when none).
struct BenefitSet {
    std::vector<BenefitRow> rows{BenefitRow{}};
    std::vector<std::array<int, 2>> index{{0, 0}};
    // Appends a row in load order, keeping the index.
    void append(const BenefitRow &row);
    bool empty() const { return rows.size() <= 1; }
};

// Positions 1..7: seniority, vacation days (trusted, other), premium percent
// (trusted, other), Christmas-bonus days (trusted, other). Slot 0 unused.
using BenefitValues = std::array<Currency, 8>;
// 1, 2: default-table chains for trusted and other employees; 3, 4: benefit-table
// chains of years ended before 2023 and from 2023 on; 5, 6: their detail lines.
using PriorVacationTerms = std::array<QString, 7>;

// Default benefit table (numeric table 1): rows at [1]..[n], each holding the
// seven positions of BenefitValues at [1]..[7].
using DefaultBenefitRow = std::array<Currency, 8>;
using DefaultBenefits = std::vector<DefaultBenefitRow>;

// The benefit-table row of the seniority year in progress: the first row of table
// `tableId` whose seniority is at least `years`; all zero when none.
void LookupBenefitRow(qint32 tableId, int years, BenefitValues &values, const BenefitSet &set);
// Vacation days of completed seniority year k: the row with the highest seniority
// not above k; 0 when none.
int LookupPriorVacationDays(qint32 tableId, int k, const BenefitSet &set);
// Fills positions 3..6 of `terms` with the vacation days of the completed years,
// each year judged by the rule in force on its last day.
void BuildPriorVacationTerms(qint32 tableId, QDate start, int years, PriorVacationTerms &terms,
                             const BenefitSet &set1970, const BenefitSet &set2023);
// Employees without a benefit type: the default table's row for `years` and the
// chains of the completed years (positions 1 and 2 of `terms`).
void LookupDefaultBenefits(int years, BenefitValues &values, PriorVacationTerms &terms,
                           const DefaultBenefits &table);

// The set whose rows apply to a cut-off or a year's last day.
const BenefitSet &RuleSetFor(int year, const BenefitSet &set1970, const BenefitSet &set2023);

// (365 + days x premium% / 100 + bonus days) / 365, to 4 decimals.
Currency IntegrationFactor(Currency vacationDays, Currency premiumPercent, Currency bonusDays);
// 25 UMA, to 2 decimals.
Currency SdiCap(Currency uma);
// Minimum integrated daily wage: the daily minimum x 1.049315, to 2 decimals.
Currency IntegratedMinimumWage(Currency dailyMinimum);
// A Currency without trailing zeros: 6, 2714.25, 1.5.
QString ShortText(Currency value);

} // namespace seniority
