#pragma once

// What the institution payroll report of the demo reads beyond the ordinary
// payroll: didactic material and seniority premium perceptions, day-care and
// economic-loan-fund deductions on part of the staff (the net pay follows),
// and the window's remembered choice of the concepts of its three kinds.

#include "Fixture.h"

#include <QString>

namespace demo {

inline constexpr int kMaterialDidactico = 40, kPrimaAntiguedad = 41, kGuarderia = 53, kFondoPrestamos = 54;

void addInstitutionConcepts(Company &co);
// Defs_510.Key in folder with the concepts of the three kinds chosen, unless there is one.
void writeInstitutionPayrollDefaults(const QString &folder);

} // namespace demo
