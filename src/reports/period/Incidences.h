#pragma once

// The incidences sheet's arithmetic that needs no window: which of the 15
// incidence columns an incidence goes to, hours written h.mm made decimal,
// and whether an employee without incidences is listed under "Todos".

#include "Currency.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

namespace incidences {

inline constexpr int kIncidenceColumns = 15;
// Sums per incidence column, [1]..[15].
using IncidenceSums = std::array<Currency, kIncidenceColumns + 1>;

// Column 1-15 of an incidence by its mnemonic (trimmed, upper-cased, cut to
// four) and its kind ("D" days, anything else hours): the keyed columns, "R"
// to "RET", the other overtime kinds to "OtHE", else "OtDias" or "OtHoras".
int IncidenceColumn(const QString &mnemonic, const QString &kind);
// Hours and minutes h.mm as decimal hours, to 4 decimals (3.59 is 3.9833).
Currency HoursValue(Currency hoursMinutes);
// The value added to column for one incidence: hours converted in 13-15.
Currency ColumnValue(int column, Currency value);

// The titles of sheet columns 1-23.
QString ColumnTitle(int column);

// One row of the leave and re-entry history (nom10020), newest first as HistoryOrder(true) reads it.
struct HistoryMove
{
    QString key;   // clavebajareingreso: "A", "R" or a leave
    QDate date;
};
// An employee without incidences is listed when the newest move up to the end
// of the range is a hire or re-entry, or a leave dated after the range's first
// day that follows one; a leave that is the employee's own current leave
// (status "B" on that date) does not count as the hire.
bool ListedWithoutIncidences(const QList<HistoryMove> &newestFirst, const QString &status, const QDate &statusDate,
                             const QDate &rangeStart);

} // namespace incidences
