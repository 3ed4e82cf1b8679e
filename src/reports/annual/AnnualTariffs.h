#pragma once

// The payroll's tariff tables offered to the annual tax windows: listed by
// description, one preselected by the exercise.

#include <QString>

class QComboBox;

// The tables whose description is like pattern (a LIKE pattern, e.g. "%ISRAnual%"),
// in description order, each item's data its table number; nothing selected.
void FillISRTables(QComboBox *combo, const QString &likePattern);

// The exercise's table: the first item, or the last one (from the bottom) whose
// text holds the year, else the year before, down to three years before; then
// the first item holding marker (any letter case) instead. -1 when empty.
void SelectDefaultISRTable(QComboBox *combo, int exercise, const QString &marker);

// The pre-calculation's three lists: annual tariffs, daily tax tariffs (the
// description ending in "ISRDia") and daily subsidy tables (ending in
// "SubEmpDia"), each in description order; nothing selected.
void FillPreCalcTables(QComboBox *annual, QComboBox *dailyTax, QComboBox *dailySubsidy);
// Which of them a listed description goes to: 0 annual, 1 daily tax, 2 subsidy.
int PreCalcTableList(const QString &description);
