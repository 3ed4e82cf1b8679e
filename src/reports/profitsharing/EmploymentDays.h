#pragma once

// Days of employment in an exercise and the hire and leave dates shown for
// it, worked out from an employee's leave and re-entry history (nom10020).

#include <QDate>
#include <QList>
#include <QString>

namespace ptu {

struct HistoryRow
{
    QDate date;
    QChar key;   // 'A' hire, 'R' re-entry, 'B' leave
};

// The rows of one employee up to the end of the exercise, latest first and,
// on one date, a re-entry before a leave before a hire (the day's events in
// reverse: a leave before a re-entry), whatever order they were stored in. Rows without a date
// or a key are left out: they say nothing about a stretch of employment.
QList<HistoryRow> OrderedHistory(QList<HistoryRow> rows);

// Days employed between from and to. Status "A" counts from the hire date (or
// from) to to; any other status walks the history: each stretch from a hire or
// re-entry through the following leave, its day included, or to the end, within
// the period. A day in two stretches counts once. 0 at least.
int CountEmployedDays(const QString &status, const QDate &hire, const QDate &leave, const QDate &from,
                      const QDate &to, const QList<HistoryRow> &history);

// The hire date shown: for a status other than "A", the latest re-entry on or
// after the hire date when it is later.
QDate FindRehireDate(const QString &status, const QDate &hire, const QList<HistoryRow> &history);

// The latest leave on or after January 1 of the exercise; no date (invalid)
// when there is none, or when a re-entered employee's leave is the re-entry
// date itself.
QDate FindDismissalDate(const QString &status, const QDate &reentry, int exercise, const QList<HistoryRow> &history);

} // namespace ptu
