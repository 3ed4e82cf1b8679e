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
