#pragma once

// The Christmas-bonus (aguinaldo) rules of the bonus-provision report: who
// belongs to a month, seniority up to a cut date, the bonus days of a benefit
// table and the absence days that reduce the days worked.

#include "Currency.h"

#include <QDate>
#include <QList>
#include <QString>

namespace bonus {

// One row of an employee's leave and re-entry history (nom10020): key "A"
// entry, "R" re-entry, "B" leave (trimmed, upper case; null read as "*").
struct HistoryRow
{
    QString key;
    QDate date;
};

// True for the entry keys: "A", "R" and an empty key.
bool IsEntryKey(const QString &key);

// history: latest first, as HistoryOrder(true) reads it. An entry on
// or before the month's last day makes the employee belong to the month, unless
// a leave before its first day comes first, or the employee has left (status
// "B") on the very date of that entry.
bool IsActiveInMonth(const QList<HistoryRow> &history, const QDate &firstDay, const QDate &lastDay,
                     const QString &status, const QDate &leaveDate);

struct Seniority
{
    int years = 0;
    int months = 0;
    int days = 0;       // of a started first month
    int yearDays = 0;   // days of the cut date's year that count
};

// Seniority from the latest entry (history, latest first) on or before cut,
// or from hired when there is none, up to cut (a month's last day).
Seniority GetAntiguedad(const QList<HistoryRow> &history, const QDate &hired, const QDate &cut);

// 365 or 366.
int DaysOfYear(int year);

// One row of a benefit table (nom10051).
struct BenefitYear
{
    int antiguedad = 0;
    Currency diasAguinaldo;
};

// table: ascending by antiguedad. The bonus days of the row of the highest
// seniority not above the started years, rounded half to even; 0 without one.
int GetDiasAguinaldo(const QList<BenefitYear> &table, const Seniority &seniority);

// Absence days that reduce the days worked: unjustified absences and
// disciplinary days (FINJ, CAST), and disabilities (INC, ENFG).
struct IncidenceDays
{
    int finjCast = 0;
    int incEnfg = 0;
};

// Adds one incidence row, its value rounded half to even to whole days.
void AddIncidence(IncidenceDays &days, const QString &mnemonic, Currency value);

// "5a 3m", "5a", "3m", or empty below a month.
QString SeniorityText(const Seniority &seniority);

// Days of the month that count: the whole month, but for a status date inside
// it the days up to the leave ("B") or from the (re)entry to the month's end.
int DaysOfMonth(const QString &status, const QDate &statusDate, const QDate &firstDay, const QDate &lastDay);

} // namespace bonus
