#pragma once

// A vacation workbook for the vacation loader to try on the demo company:
// employees of the first ordinary period type with a few vacation days each,
// starting in that type's working period on days that carry no incidence yet.

#include <QString>

namespace demo {

class Company;

// "Vacaciones_Ejemplo.xlsx" in folder; returns its path (empty when the company
// has no working period to take vacations in).
QString writeVacationSample(Company &co, const QString &folder);

} // namespace demo
