#pragma once

// The anniversary report's entitlement tables, read from the company database on gCnn.

#include "Seniority.h"

namespace seniority {

struct BenefitTables {
    bool hasVigencia = false;  // nom10051 has FechaInicioVigencia
    BenefitSet set1970;
    BenefitSet set2023;
    DefaultBenefits defaults{DefaultBenefitRow{}};
};

// Zones 1..3 ("A", "B", "C"): [zone][1] daily minimum wage, [zone][2] integrated.
using MinWageByZone = std::array<std::array<Currency, 3>, 4>;

// The rows of one rule: those whose FechaInicioVigencia lies in 1970, or in 2023 (without
// the column, every row for 1970 and none for 2023). A row without a seniority is left out.
void LoadBenefitTables(BenefitSet &set, bool use2023, bool hasVigencia);
void LoadDefaultBenefitTable(DefaultBenefits &table);
// Both rules and the default table. A payroll without FechaInicioVigencia keeps one
// table for every year: both rules then use all of its rows.
void LoadAllBenefitTables(BenefitTables &tables);
// The 'SALARIOSMINIMOS' row with the earliest date in `year` or later. False when
// the company has no such row (or no such table): the wages are then all zero.
bool LoadMinimumWages(int year, MinWageByZone &wages);

} // namespace seniority
