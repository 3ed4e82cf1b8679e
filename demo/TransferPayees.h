#pragma once

// Employees paid by bank transfer at each of the eight banks of the transfer
// window, with accounts shaped as each bank issues them, and a few whose data
// no payment file can carry. Kept apart so that the transfer data stay in one place.

#include "Fixture.h"

namespace demo {

// Adds them to the weekly type with their pay of the working period (Sueldo
// and Neto a pagar) in the current movements.
inline constexpr int kTransferPayees = 21;
void addTransferPayees(Company &co, int workingPeriodId, int idTipoPeriodo, int idDepartamento, int idPuesto);

} // namespace demo
