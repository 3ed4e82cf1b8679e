#pragma once

// The signed concept list of the windows that pay or report the net of chosen
// concepts: one item per concept (its id in the item's data), its sign the
// item's second character, " + P " and the concept combo's text.

#include <QString>

class QListWidget;

// The concept combo's item: the number left-aligned in four characters (a longer
// one cut to four), a blank and the trimmed description ("1    Sueldo").
QString ConceptComboText(qint64 number, const QString &description);
// " " sign " " kind " " and the concept as its combo shows it.
QString SignedConceptText(QChar sign, QChar kind, const QString &comboText);
// Appends the concept, or, when it is listed with the other sign, gives its item
// the new text in place; the same concept with the same sign changes nothing.
void AddSignedConcept(QListWidget *list, QChar sign, QChar kind, qint64 conceptId, const QString &comboText);
// Removes the selected item; false when none was selected.
bool RemoveSelectedConcept(QListWidget *list);
// An item is selected (the delete button's state).
bool ConceptSelected(const QListWidget *list);
