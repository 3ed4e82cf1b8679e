/*
 * Holds the pure rules of the variable-perceptions paper. These map concept numbers to ten column
 * groups and captions, compute a bimester's dates and day count, derive an employee's status and
 * counted days from the dated A/B/R history, and pick the fixed SDI between two dated salaries.
 */
#include "VariablePerceptions.h"

namespace varperceptions {

int ConceptGroup(qint64 conceptNumber)
{
    switch (conceptNumber) {
    case 4: return 1;
    case 6: case 7: return 2;
    case 10: case 11: case 38: case 41: return 3;
    case 12: case 13: return 4;
    case 16: case 17: return 5;
    case 32: return 6;
    case 14: case 15: return 7;
    case 39: return 8;
    case 40: return 9;
    default: return 10;
    }
}

QString GroupCaption(int group)
{
    static const char *const captions[kGroups] = {"4_HrsExt", "6_Com 7_Ince", "10_PD 11_DD 38 41", "12_Grat 13_Comp",
                                                  "16_Retro 17_AjSdos", "32_Desp", "14_PA 15_PP", "39_H", "40_H",
                                                  "Otras Percs"};
    // captions is indexed by group minus 1; any group outside 1 to kGroups gives an empty caption.
    return group >= 1 && group <= kGroups ? QString::fromLatin1(captions[group - 1]) : QString();
}

// Example: bimester 1 of 2024 runs from Jan 1 up to Mar 1, so last is Feb 29 and days is 60;
// bimester 6 ends the day before Jan 1 of the next year.
Bimester BimesterBounds(int bimester, int year)
{
    Bimester b;
    b.first = QDate(year, 2 * bimester - 1, 1);
    const QDate next = bimester == 6 ? QDate(year + 1, 1, 1) : QDate(year, 2 * bimester + 1, 1);
    b.last = next.addDays(-1);
    b.days = int(b.first.daysTo(next));
    return b;
}

StatusDays EstadoDiasBim(const QList<StatusRow> &rows, const Bimester &b, bool basisTrabajados)
{
    StatusDays out;
    out.days = b.days;
    if (rows.isEmpty())
        return out;
    out.status = rows.last().key;
    // When basisTrabajados is set, only the status is taken and days stay the bimester's full
    // count.
    if (basisTrabajados)
        return out;
    QDate next = b.last.addDays(1);
    qint64 n = 0;
    // Walks from newest to oldest. Each row covers its date, clamped to b.first, up to the start
    // of the next later row, or the day after b.last. Example, Jan–Feb 2024: B on Feb 10 adds
    // nothing; A on Dec 1 clamps to Jan 1 and adds Jan 1 to Feb 10, 40 days. Then the walk stops.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        QDate date = rows[i].date;
        const bool lastWalked = date <= b.first;
        if (lastWalked)
            date = b.first;
        if (rows[i].key.trimmed().toUpper() != QLatin1String("B"))
            n += date.daysTo(next);
        next = date;
        if (lastWalked)
            break;
    }
    out.days = int(n);
    return out;
}

Currency SdiFijo(const DatedSalary &cut, const DatedSalary &change)
{
    // Example: a cut on Jan 15 at 500 and a change on Feb 1 at 600 give 600; with no valid date on
    // either, the result is 0.
    if (change.date.isValid() && (!cut.date.isValid() || change.date > cut.date))
        return change.salary;
    return cut.date.isValid() ? cut.salary : Currency();
}

} // namespace varperceptions
