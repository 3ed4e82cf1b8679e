#pragma once

// The accounting side of the demo company's concepts for its journal entries:
// accounts without separators, an account and a contra account for every concept
// (the net pay and the deductions against wages payable), an account for every
// employee, digits tables that list every concept, and one concept (the housing
// credit) left without account so that the missing-account sheets show it.

#include "Fixture.h"

namespace demo {

void addJournalAccounts(Company &co);

} // namespace demo
