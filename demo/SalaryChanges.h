#pragma once

// Bimonthly salary changes of the employees whose IMSS base is variable or
// mixed, as the salary-modification notices read them, and the notices'
// remembered defaults with the guide number of the demo's IDSE batches.

#include "Fixture.h"

namespace demo {

// Half of the unionised staff of registration 2 are moved to a variable base.
// Every variable ('V') or mixed ('M') employee gets, on the first day of each
// bimester from March 2024 up to `upTo`, the salary worked out from the last
// bimester's variable pay while employed (nom10019), and the newest one becomes
// the employee's current variable or mixed salary.
void addBimesterSalaryChanges(Company &co, const QDate &upTo);

// The guide number that the IMSS gave to the demo company's batches.
inline constexpr char kDemoGuideNumber[] = "00417";
// Writes "Defaults_Rep304.Key" into folder: the workbook format and that guide number.
bool writeSalaryNoticeDefaults(const QString &folder);

} // namespace demo
