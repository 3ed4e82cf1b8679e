#pragma once

// The net pay of the demo's periods after movements were added afterwards:
// each period's net amount (N 0) takes in the given concepts, perceptions
// added and deductions subtracted.

#include "Fixture.h"

#include <QList>
#include <QPair>

namespace demo {

// (concept id, +1 or -1) pairs; both movement tables.
void addToNetPay(Company &co, const QList<QPair<int, int>> &signedConcepts);

} // namespace demo
