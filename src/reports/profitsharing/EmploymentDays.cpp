#include "EmploymentDays.h"

#include <algorithm>

namespace ptu {

namespace {
bool isSet(const QDate &d) { return d.isValid() && d.year() > 1900; }
} // namespace

QList<HistoryRow> OrderedHistory(QList<HistoryRow> rows)
{
    rows.removeIf([](const HistoryRow &r) { return !r.date.isValid() || r.key.isNull(); });
    // On one date a hire comes first, then a leave, then a re-entry: latest first, the reverse.
    const auto rank = [](QChar key) {
        key = key.toUpper();
        return key == u'A' ? 0 : key == u'R' ? 2 : 1;
    };
    std::stable_sort(rows.begin(), rows.end(), [&rank](const HistoryRow &a, const HistoryRow &b) {
        if (a.date != b.date)
            return a.date > b.date;
        return rank(a.key) > rank(b.key);
    });
    return rows;
}

int CountEmployedDays(const QString &status, const QDate &hire, const QDate &leave, const QDate &from,
                      const QDate &to, const QList<HistoryRow> &history)
{
    const QDate start = isSet(hire) && hire > from ? hire : from;
    const QDate end = status == QLatin1String("B") && isSet(leave) && start <= leave && leave <= to ? leave : to;
    qint64 days = start.daysTo(end) + 1;
    if (status != QLatin1String("A") && !history.isEmpty()) {
        days = 0;
        QDate prev = end;
        QDate counted;   // the first day of the stretch counted last
        for (const HistoryRow &row : history) {
            QDate f = row.date;
            const bool last = f <= start;
            if (last)
                f = start;
            const QChar key = row.key.toUpper();
            if (key == u'A' || key == u'R') {
                days += f.daysTo(prev) + (prev > f ? 1 : 0);
                counted = f;
                prev = f;
            } else {
                // A leave on the day of a later re-entry ends its stretch the day before: that
                // day is counted once.
                prev = counted.isValid() && f >= counted ? counted.addDays(-1) : f;
            }
            if (last)
                break;
        }
    }
    return days < 0 ? 0 : int(days);
}

QDate FindRehireDate(const QString &status, const QDate &hire, const QList<HistoryRow> &history)
{
    if (status == QLatin1String("A"))
        return hire;
    for (const HistoryRow &row : history)
        if (row.key.toUpper() == u'R' && (!isSet(hire) || row.date >= hire))
            return isSet(hire) && hire > row.date ? hire : row.date;
    return hire;
}

QDate FindDismissalDate(const QString &status, const QDate &reentry, int exercise, const QList<HistoryRow> &history)
{
    const QDate jan1(exercise, 1, 1);
    for (const HistoryRow &row : history)
        if (row.key.toUpper() == u'B' && row.date >= jan1) {
            if (status == QLatin1String("R") && row.date == reentry)
                return QDate();
            return row.date;
        }
    return QDate();
}

} // namespace ptu
