#pragma once

// The accounting side of the demo company's concepts for its journal entries:
// accounts without separators, the net concept's contra account (where the net pay
// is credited), and a concept left without account so that the missing-account
// sheets show it.

#include "Fixture.h"

namespace demo {

void addJournalAccounts(Company &co);

} // namespace demo
