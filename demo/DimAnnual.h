#pragma once

// What the annual informative return (DIM) reads that the payroll alone does not
// give: the separation concepts with one separation payment in a closed period of
// the current exercise, and the DIM window's remembered assignment of the demo's
// perception concepts to the DIM types, with the employer's entity (Guanajuato).

#include "Fixture.h"

#include <QString>

namespace demo {

inline constexpr int kIndemnizacion = 26, kSeparationSeniority = 27;

// After the payroll: the first weekly employee who left during the exercise after at
// least a year of service is paid his separation in his last closed period. Returns
// his code (empty when there is none).
QString addDimSeparation(Company &co, int exercise);
// Defs_405.Key in folder, unless there is one.
void writeDimDefaults(const QString &folder);

} // namespace demo
