#pragma once

// The union's coordinated payments of the unionised staff: an obligation the
// company pays through the union for each salary of a closed or the current
// period (a tenth of the salary), the amount the transfer list lists first.

#include "Fixture.h"

namespace demo {

inline constexpr int kUnionTransfer = 20;

void addUnionTransfers(Company &co);

} // namespace demo
