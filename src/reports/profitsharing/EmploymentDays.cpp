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
    if (status == QLatin1String("A") || history.isEmpty())
        return int(std::max<qint64>(0, start.daysTo(end) + 1));

    // Oldest first: a hire or re-entry opens a stretch, a leave ends it on its own day. Stretches
    // are met in order, so a day already counted is never counted again.
    qint64 days = 0;
    QDate countedTo;
    const auto count = [&](QDate a, QDate b) {
        a = std::max(a, start);
        if (countedTo.isValid())
            a = std::max(a, countedTo.addDays(1));
        b = std::min(b, end);
        if (a <= b) {
            days += a.daysTo(b) + 1;
            countedTo = b;
        }
    };
    QDate open;        // the first day of the stretch open now
    QDate looseLeave;  // a leave met with no stretch open
    for (auto it = history.crbegin(); it != history.crend(); ++it) {
        const QChar key = it->key.toUpper();
        if (key == u'A' || key == u'R') {
            if (!open.isValid()) {
                open = it->date;
            } else if (open == looseLeave) {
                // A leave on this stretch's first day came before its re-entry in the walk; a
                // later hire or re-entry shows the leave ended the stretch that day.
                count(open, open);
                open = it->date;
            }
        } else if (open.isValid()) {
            count(open, it->date);
            open = QDate();
        } else {
            looseLeave = it->date;
        }
    }
    if (open.isValid())
        count(open, end);
    return int(days);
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
