#pragma once

// The state payroll tax obligation concept names its rate, as payroll clerks write
// it, so the tax working paper proposes the company's state rate.

#include "Fixture.h"

namespace demo {

void describeStateTaxRate(Company &co, double ratePercent);

} // namespace demo
