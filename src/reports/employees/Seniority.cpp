#include "Seniority.h"

namespace seniority {

namespace {

int monthDay(QDate d) { return d.month() * 100 + d.day(); }

// The day `day` of a month, letting a day past the month's end run into the next.
QDate dateWithOverflow(int year, int month, int day) { return QDate(year, month, 1).addDays(day - 1); }

bool sameMonth(QDate a, QDate b) { return a.year() == b.year() && a.month() == b.month(); }

// Integer division rounded half to even.
qint64 divideHalfEven(qint64 numerator, qint64 denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    qint64 q = numerator / denominator;
    qint64 r = numerator % denominator;
    if (r < 0) {
        --q;
        r += denominator;
    }
    const qint64 twice = 2 * r;
    if (twice > denominator || (twice == denominator && (q % 2 != 0)))
        ++q;
    return q;
}

} // namespace

QString CalcAnniversary(QDate start, QDate cutOff, int &years, int &days, bool &leap)
{
    QDate s = start;
    // A start on 29 February has its anniversaries on 28 February.
    if (s.month() == 2 && s.day() == 29 && cutOff.year() > s.year())
        s = QDate(s.year(), 2, 28);
    const QDate e = cutOff.addDays(1);

    std::array<int, 13> monthLengths{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

    // Counting with the day after the cut-off makes a cut-off on a year's last day
    // count that year as completed.
    int y = e.year() - s.year();
    if (monthDay(e) < monthDay(s))
        --y;
    const QDate a = dateWithOverflow(s.year() + y, s.month(), s.day());
    leap = a.addDays(366).day() == a.day();
    if (leap)
        monthLengths[2] = 29;

    int months = 0, dayCount = 0;
    qint64 elapsed = 0;
    if (monthDay(s) != monthDay(e)) {
        if (sameMonth(a, cutOff)) {
            dayCount = int(a.daysTo(cutOff)) + 1;
        } else {
            QDate first(a.year(), a.month(), 1);
            for (;;) {
                const QDate last = first.addMonths(1).addDays(-1);
                if (a <= first && last <= cutOff) {
                    ++months;
                } else {
                    if (sameMonth(first, a))
                        dayCount += int(a.daysTo(std::min(cutOff, last))) + 1;
                    if (sameMonth(first, cutOff))
                        dayCount += int(std::max(a, first).daysTo(cutOff)) + 1;
                }
                if (!(last < cutOff))
                    break;
                first = first.addMonths(1);
            }
        }
        elapsed = a.daysTo(e);
        if (dayCount >= monthLengths[a.month()]) {
            ++months;
            dayCount -= monthLengths[a.month()];
        }
    }

    years = elapsed > 0 ? y + 1 : y;
    days = int(elapsed);

    QString text;
    if (y > 0)
        text += QString::number(y) + QLatin1String("a ");
    if (months > 0)
        text += QString::number(months) + QLatin1String("m ");
    if (dayCount > 0)
        text += QString::number(dayCount) + QLatin1Char('d');

    if (y > 0 && months == 0 && dayCount == 0) {
        // The cut-off is the last day of a seniority year: shown as that year's 12 months.
        text = QString::number(y - 1) + QLatin1String("a 12m");
        leap = e.addDays(-366).day() == e.day();
        days = leap ? 366 : 365;
    }
    return text.trimmed();
}

QDate SeniorityStart(const QString &status, QDate hireDate, QDate reentryDate)
{
    return status == QLatin1String("A") ? hireDate : reentryDate;
}

bool EmployeePassesFilter(qint32 periodTypeId, const QString &status, const QString &tickedTypes,
                          QDate hireDate, QDate reentryDate, QDate cutOff, bool allMode)
{
    const QString member = QLatin1Char('/') + QString::number(periodTypeId) + QLatin1Char('/');
    if (!(QLatin1Char('/') + tickedTypes).contains(member))
        return false;
    if (status == QLatin1String("B"))
        return false;
    const QDate start = SeniorityStart(status, hireDate, reentryDate);
    if (!start.isValid() || start > cutOff)
        return false;
    if (allMode)
        return true;
    return start.month() == cutOff.month() && cutOff.year() > start.year();
}

void BenefitSet::append(const BenefitRow &row)
{
    const int n = int(rows.size());
    const bool newTable = rows.size() == 1 || rows.back().id != row.id;
    rows.push_back(row);
    if (row.id < 0)
        return;
    if (std::size_t(row.id) >= index.size())
        index.resize(std::size_t(row.id) + 1, {0, 0});
    if (newTable)
        index[row.id][0] = n;
    index[row.id][1] = n;
}

namespace {

// First and last row of a table; false when the set holds none for it.
bool tableRange(qint32 tableId, const BenefitSet &set, int &first, int &last)
{
    if (tableId < 0 || std::size_t(tableId) >= set.index.size())
        return false;
    first = set.index[tableId][0];
    last = set.index[tableId][1];
    return first > 0 && first <= last;
}

} // namespace

void LookupBenefitRow(qint32 tableId, int years, BenefitValues &values, const BenefitSet &set)
{
    for (int i = 1; i <= 7; ++i)
        values[i] = Currency();
    int first = 0, last = 0;
    if (!tableRange(tableId, set, first, last))
        return;
    const Currency wanted = Currency::fromUnits(years);
    for (int r = first; r <= last; ++r) {
        const BenefitRow &row = set.rows[r];
        if (row.antiguedad >= wanted) {
            values[1] = row.antiguedad;
            values[2] = values[3] = row.dias;
            values[4] = values[5] = row.prima;
            values[6] = values[7] = row.aguinaldo;
            return;
        }
    }
}

int LookupPriorVacationDays(qint32 tableId, int k, const BenefitSet &set)
{
    int first = 0, last = 0;
    if (!tableRange(tableId, set, first, last))
        return 0;
    const Currency year = Currency::fromUnits(k);
    for (int r = last; r >= first; --r) {
        if (set.rows[r].antiguedad <= year)
            return int(set.rows[r].dias.rounded(0).tenThousandths() / 10000);
    }
    return 0;
}

const BenefitSet &RuleSetFor(int year, const BenefitSet &set1970, const BenefitSet &set2023)
{
    return year >= 2023 ? set2023 : set1970;
}

void BuildPriorVacationTerms(qint32 tableId, QDate start, int years, PriorVacationTerms &terms,
                             const BenefitSet &set1970, const BenefitSet &set2023)
{
    std::array<QString, 5> slot;
    const int completed = std::max(0, years - 1);
    QDate s = start;
    QDate d = start.addDays(-1);
    for (int k = 1; k <= completed; ++k) {
        int length = 365;
        s = s.addDays(365);
        if (s.month() != start.month() || s.day() != start.day()) {
            s = s.addDays(1);
            length = 366;
        }
        d = d.addDays(length);
        const int i = d.year() < 2023 ? 1 : 2;
        const int daysOfYear = LookupPriorVacationDays(tableId, k, RuleSetFor(d.year(), set1970, set2023));
        // appended piece by piece: no temporary strings for each of an employee's years
        const QString days = QString::number(daysOfYear);
        slot[i] += QLatin1Char('+');
        slot[i] += days;
        QString &note = slot[i + 2];
        note += QString::number(d.year());
        note += QLatin1Char('_');
        note += QString::number(k);
        note += QLatin1String("  ");
        note += days;
        note += QLatin1String("\r\n");
    }
    for (int i = 1; i <= 4; ++i)
        terms[i + 2] = slot[i];
}

void LookupDefaultBenefits(int years, BenefitValues &values, PriorVacationTerms &terms,
                           const DefaultBenefits &table)
{
    for (int i = 1; i <= 7; ++i)
        values[i] = Currency();
    terms[1].clear();
    terms[2].clear();
    QString s1, s2;
    const Currency wanted = Currency::fromUnits(years);
    for (std::size_t r = 1; r < table.size(); ++r) {
        const DefaultBenefitRow &row = table[r];
        if (row[1] < wanted) {
            s1 += QLatin1Char('+') + ShortText(row[2]);
            s2 += QLatin1Char('+') + ShortText(row[3]);
            continue;
        }
        for (int i = 1; i <= 7; ++i)
            values[i] = row[i];
        terms[1] = s1;
        terms[2] = s2;
        return;
    }
}

Currency IntegrationFactor(Currency vacationDays, Currency premiumPercent, Currency bonusDays)
{
    // The premium as a fraction held to 4 decimals, as the payroll keeps it.
    const qint64 premium = divideHalfEven(premiumPercent.tenThousandths(), 100);
    const qint64 premiumDays = divideHalfEven((vacationDays * premium).tenThousandths(), 10000);
    const Currency numerator = Currency::fromUnits(365) + Currency::fromTenThousandths(premiumDays) + bonusDays;
    return Currency::fromTenThousandths(divideHalfEven(numerator.tenThousandths(), 365));
}

Currency SdiCap(Currency uma) { return (uma * 25).rounded(2); }

Currency IntegratedMinimumWage(Currency dailyMinimum)
{
    // ten-thousandths x millionths, back to hundredths
    const qint64 product = (dailyMinimum.rounded(2) * 1049315LL).tenThousandths();
    return Currency::fromTenThousandths(divideHalfEven(product, 100000000LL) * 100);
}

QString ShortText(Currency value)
{
    QString t = value.toString(4);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t;
}

} // namespace seniority
