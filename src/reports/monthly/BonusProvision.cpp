#include "BonusProvision.h"

#include <QLatin1String>

namespace bonus {

bool IsEntryKey(const QString &key)
{
    return key.isEmpty() || key == QLatin1String("A") || key == QLatin1String("R");
}

bool IsActiveInMonth(const QList<HistoryRow> &history, const QDate &firstDay, const QDate &lastDay,
                     const QString &status, const QDate &leaveDate)
{
    for (const HistoryRow &h : history) {
        if (h.key == QLatin1String("B") && h.date < firstDay)
            return false;
        if (IsEntryKey(h.key) && h.date <= lastDay)
            return !(status == QLatin1String("B") && h.date == leaveDate);
    }
    return false;
}

int DaysOfYear(int year)
{
    return QDate(year, 12, 31).dayOfYear();
}

Seniority GetAntiguedad(const QList<HistoryRow> &history, const QDate &hired, const QDate &cut)
{
    QDate d = hired;
    // A re-entry after the cut has not happened yet for that month.
    for (const HistoryRow &h : history) {
        if (IsEntryKey(h.key) && h.date <= cut) {
            d = h.date;
            break;
        }
    }
    Seniority s;
    s.yearDays = d.year() == cut.year() ? int(d.daysTo(QDate(cut.year(), 12, 31))) + 1 : DaysOfYear(cut.year());
    int months = (cut.year() * 12 + cut.month()) - (d.year() * 12 + d.month());
    if (d.day() == 1)
        ++months;
    s.years = months >= 0 ? months / 12 : -((-months + 11) / 12);
    s.months = months - 12 * s.years;
    s.days = d.day() == 1 ? 0 : d.daysInMonth() - d.day() + 1;
    return s;
}

int GetDiasAguinaldo(const QList<BenefitYear> &table, const Seniority &seniority)
{
    const int started = seniority.years + (seniority.months + seniority.days > 0 ? 1 : 0);
    const BenefitYear *found = nullptr;
    for (const BenefitYear &row : table) {
        if (row.antiguedad > started)
            break;
        found = &row;
    }
    return found ? int(found->diasAguinaldo.rounded(0).tenThousandths() / 10000) : 0;
}

void AddIncidence(IncidenceDays &days, const QString &mnemonic, Currency value)
{
    const QString m = mnemonic.trimmed().toUpper();
    const int whole = int(value.rounded(0).tenThousandths() / 10000);
    if (m == QLatin1String("FINJ") || m == QLatin1String("CAST"))
        days.finjCast += whole;
    else
        days.incEnfg += whole;
}

QString SeniorityText(const Seniority &seniority)
{
    QString t;
    if (seniority.years > 0)
        t = QString::number(seniority.years) + QLatin1Char('a');
    if (seniority.years > 0 && seniority.months > 0)
        t += QLatin1Char(' ');
    if (seniority.months > 0)
        t += QString::number(seniority.months) + QLatin1Char('m');
    return t;
}

int DaysOfMonth(const QString &status, const QDate &statusDate, const QDate &firstDay, const QDate &lastDay)
{
    const int days = lastDay.day();
    if (statusDate.year() != firstDay.year() || statusDate.month() != firstDay.month())
        return days;
    return status == QLatin1String("B") ? statusDate.day() : days + 1 - statusDate.day();
}

} // namespace bonus
