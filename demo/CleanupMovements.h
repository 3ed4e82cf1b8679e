#pragma once

// What the movement clean-up finds on the demo company: bonuses (gratificación)
// booked with no amount in closed periods (left by a payroll run whose bonus
// was then withdrawn), a productivity bonus nobody has yet, and the '042' and
// '041' perceptions of the mixed income pair.

namespace demo {

class Company;

// For the second period type (the one the clean-up opens on); returns the
// number of zero-valued movements written.
int addCleanupMovements(Company &co);

} // namespace demo
