#pragma once

// The rules of the variable-perceptions working paper: concept groups, the days of
// the bimester from the leave and re-entry history, the fixed integrated salary.

#include "Currency.h"

#include <QDate>
#include <QList>
#include <QString>

namespace varperceptions {

constexpr int kGroups = 10;

// The sheet group (1 to 10) of a concept number; every number not listed is 10.
int ConceptGroup(qint64 conceptNumber);
// The caption of group g's column.
QString GroupCaption(int group);

struct Bimester
{
    QDate first;
    QDate last;
    int days = 0;
};
// Bimester b (1 to 6) of year.
Bimester BimesterBounds(int bimester, int year);

struct StatusRow
{
    QString key;   // clavebajareingreso: A, B or R
    QDate date;
};
struct StatusDays
{
    QString status = QStringLiteral("?");
    int days = 0;
};
// rows: the employee's history up to the bimester's last day, as HistoryOrder(false) reads it. The status
// is the last row's key; on the "Bimestre" basis the days are those from each
// non-leave row (or the bimester's first day) to the next row, the days after a
// leave not counted. Without rows: "?" and every day of the bimester.
StatusDays EstadoDiasBim(const QList<StatusRow> &rows, const Bimester &b, bool basisTrabajados);

struct DatedSalary
{
    QDate date;          // invalid: none
    Currency salary;
};
// The fixed SDI: the salary change dated after the last cut inside the bimester wins
// over the cut's salary; equal dates give the cut.
Currency SdiFijo(const DatedSalary &cut, const DatedSalary &change);

} // namespace varperceptions
