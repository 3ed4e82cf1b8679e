#pragma once

// The check-box lists of the report windows (optional fields, concepts).

class QLabel;
class QListWidget;

// A click on an item's text toggles its box too, as the original lists did; a
// click on the box itself has toggled it already and is left alone.
void ToggleOnItemClick(QListWidget *list);

// The label's caption up to its first "<", the number of ticked items and ">".
void ShowTickedCount(QLabel *label, const QListWidget *list);
