#pragma once

// The labelled texts of an envelope. Numbers follow fixed Mexican conventions ("." for
// decimals, "," for thousands), never the machine's locale.

#include "Currency.h"

#include <QDate>
#include <QString>

// VB's "@" mask: the value fills the placeholders from the right, so a short value leaves
// blanks at the left; characters beyond the placeholders stay in front.
QString FormatAtMask(const QString &value, const QString &mask);

// A receipt's date in a layout of QDate::toString; a missing date is the no-date value
// gRefDate and prints as the date it stands for.
QString ReceiptDateText(const QDate &date, const QString &layout);

// "#,##0.00".
QString AmountText(double amount);
QString AmountText(Currency amount);

// A number as plain text: 7, 6.5, no leading or trailing zeros.
QString PlainNumber(double value);

// The salary type of a contribution-base code: position in "FVM" (an empty code at 1):
// 0 "?", 1 "Fijo", 2 "Variable", 3 "Mixto".
int SalaryTypePosition(const QString &code);
QString SalaryTypeWord(const QString &code);

// Overtime hours from the sums of whole hours and of minutes written as hundredths
// (0.30 = 30 minutes): one decimal, without a trailing ".0" ("2.5", "3", "0").
QString OvertimeHoursText(double wholeHours, double minuteFractions);

// "Uso CFDI: " texts: P01 "Por Definir", CN01 "Nómina", other keys alone.
QString UseOfReceiptText(const QString &key);
