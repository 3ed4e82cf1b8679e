#pragma once

// January to December 2007 of one period type, with movements and per-period records of
// January of the staff already on the payroll then, and the published 2007 monthly ISR
// tariff, subsidy and salary-credit tables: what the recalculation under the
// 2007 rules reads.

#include "Fixture.h"

#include <QDate>
#include <QList>

namespace demo {

struct Staff2007
{
    int id = 0;
    double dailySalary = 0;   // of 2007
};

void addRecalc2007(Company &co, int idTipoPeriodo, const QList<Staff2007> &staff);

} // namespace demo
