#pragma once

// An employee who left the company in the working period with the final
// pay of the settlement (worked days, proportional vacations, vacation premium
// and Christmas bonus, less ISR, IMSS and two loans) in the current movements,
// for the settlement letter. Kept apart so that the settlement's data stay in one place.

#include "Fixture.h"

namespace demo {

// The leaver's employee code in the demo company.
inline constexpr const char *kSettlementCode = "09001";
// How many employees the settlement adds to the demo company.
inline constexpr int kSettlementEmployees = 1;

// Adds the leaver to the period type with the movements of the working period
// (workingPeriodId), leaving on leaveDate; returns the employee id.
int addSettlement(Company &co, int idTipoPeriodo, int workingPeriodId, const QDate &leaveDate, int idDepartamento,
                  int idPuesto);

} // namespace demo
