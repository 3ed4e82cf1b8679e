#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class QComboBox;

// Spanish month names, January first, and the weekday abbreviations, Sunday first.
const QStringList &MonthNames();
inline constexpr char16_t kAnnualItem[] = u"*ANUAL*";

// Clears the combo and adds the twelve months (their first three letters
// with shortNames), then "*ANUAL*" with addAnnual. No item is left selected
// and filling runs none of the combo's handlers.
void FillMonthCombo(QComboBox *combo, bool shortNames, bool addAnnual);

// First and last day of a month (1 to 12); invalid dates for another month.
void GetMonthBounds(int year, int month, QDate &firstDay, QDate &lastDay);

// "Dom 2 de Abr, 2023"; longForm: "2 de Abril del 2023"; shortForm (wins over
// longForm): "2-Abr-23". twoDigitDay writes the day as two digits.
QString FormatDateText(const QDate &date, bool longForm, bool twoDigitDay, bool shortForm);

// Only the characters 0 to 9 of the text, in their order.
QString DigitsOnly(const QString &text);

// Replaces, character by character, each character of fromChars found in the
// text by the character at the same place in toChars, or deletes it when
// toChars is shorter. The table is applied in order, so a character replaced
// early is not seen by a later entry. Empty fromChars: the default table that
// makes a text plain for bank, IMSS and tax files.
void ReplaceSpecialChars(QString &text, const QString &fromChars = QString(), const QString &toChars = QString());
// The default table over the text from position from on; what comes before is left as it is.
void ReplaceSpecialChars(QString &text, qsizetype from);
extern const QString kSpecialCharsFrom;
extern const QString kSpecialCharsTo;
