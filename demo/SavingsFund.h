#pragma once

// The savings fund of the demo company: its nine concepts (contributions of the
// company and the employee, the loan against the fund, its payments and
// interest, the fund returned at the end of an exercise) and their movements in
// the closed periods, for about a third of the staff.

#include "Fixture.h"

namespace demo {

// Call once the closed-period movements are written: the fund follows each
// member's Sueldo (P 1). previousExercise ends with the fund returned.
void addSavingsFund(Company &co, int previousExercise, int currentExercise);

} // namespace demo
