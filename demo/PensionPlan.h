#pragma once

// The company's pension plan for its confidential staff, with every salary of a
// closed or the current period: the company's contribution (obligation O 60,
// 5 % of the salary) and its extra contribution (O 61, 1 %), which the worker
// is not paid, and the worker's own (deduction D 60, 2 %), which lowers the net
// pay; and the pension-plan window's remembered choice of them.

#include "Fixture.h"

#include <QString>

namespace demo {

inline constexpr int kPensionCompany = 60, kPensionExtra = 61, kPensionWorker = 60;

void addPensionPlan(Company &co);
// Defs_503.Key in folder with the three concepts chosen, unless there is one.
void writePensionPlanDefaults(const QString &folder);

} // namespace demo
