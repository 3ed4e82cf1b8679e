#pragma once

// The check-box lists of the report windows (optional fields, concepts).

#include <QtGlobal>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QString;

// A click on an item's text toggles its box too, as the original lists did; a
// click on the box itself has toggled it already and is left alone.
void ToggleOnItemClick(QListWidget *list);

// The label's caption up to its first "<", the number of ticked items and ">".
void ShowTickedCount(QLabel *label, const QListWidget *list);

// Shows a text cut to the width of the item's list (an item must be in its
// list first); the whole text is the item's tip and what FullItemText returns.
void SetFittedItemText(QListWidgetItem *item, const QString &text);
QString FullItemText(const QListWidgetItem *item);
