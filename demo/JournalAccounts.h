#pragma once

// The accounting side of the demo company's concepts for its journal entries:
// the net concept's contra account (where the net pay is credited), and a few
// concepts left without accounts so that the missing-account sheets show them.

#include "Fixture.h"

namespace demo {

void addJournalAccounts(Company &co);

} // namespace demo
