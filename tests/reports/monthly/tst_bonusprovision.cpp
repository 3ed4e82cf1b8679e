// The Christmas-bonus rules of the provision report, case by case.

#include <QTest>

#include "BonusProvision.h"

using namespace bonus;

namespace {

// Builds a history list from (key, date) pairs in the order given, so each row's position in the
// list is the order the rule under test sees.
QList<HistoryRow> hist(std::initializer_list<std::pair<const char *, QDate>> rows)
{
    QList<HistoryRow> h;
    for (const auto &[key, date] : rows)
        h.append({QString::fromLatin1(key), date});
    return h;
}

} // namespace

class TestBonusProvision : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void activeInMonth_data();
    void activeInMonth();
    void seniority_data();
    void seniority();
    void bonusDays_data();
    void bonusDays();
    void absenceDays();
    void daysOfMonth_data();
    void daysOfMonth();
};

// Every row is judged against March 2025 (1st to 31st); the history is listed latest first, and
// the status and leave date are passed alongside it.
void TestBonusProvision::activeInMonth_data()
{
    QTest::addColumn<QList<HistoryRow>>("history");   // latest first
    QTest::addColumn<QString>("status");
    QTest::addColumn<QDate>("leave");
    QTest::addColumn<bool>("active");
    // Passed as the leave date on rows whose employee has no leave.
    const QDate none(1899, 12, 30);
    // Month: March 2025.
    QTest::newRow("entry before the month") << hist({{"A", QDate(2020, 1, 6)}}) << "A" << none << true;
    QTest::newRow("left before the month") << hist({{"B", QDate(2025, 2, 28)}, {"A", QDate(2020, 1, 6)}}) << "B"
                                           << QDate(2025, 2, 28) << false;
    QTest::newRow("left during the month") << hist({{"B", QDate(2025, 3, 10)}, {"A", QDate(2020, 1, 6)}}) << "B"
                                           << QDate(2025, 3, 10) << true;
    QTest::newRow("left after the month") << hist({{"B", QDate(2025, 5, 1)}, {"A", QDate(2020, 1, 6)}}) << "B"
                                          << QDate(2025, 5, 1) << true;
    QTest::newRow("hired after the month") << hist({{"A", QDate(2025, 4, 1)}}) << "A" << none << false;
    QTest::newRow("hired on the last day") << hist({{"A", QDate(2025, 3, 31)}}) << "A" << none << true;
    // An entry and a leave on the same day leave no day worked in the month, so the employee is
    // not active.
    QTest::newRow("entry and leave the same day") << hist({{"B", QDate(2025, 3, 5)}, {"A", QDate(2025, 3, 5)}}) << "B"
                                                  << QDate(2025, 3, 5) << false;
    // The re-entry on the 16th makes the employee active even though the last leave, in 2024, was
    // before the month.
    QTest::newRow("re-entered in the month") << hist({{"R", QDate(2025, 3, 16)}, {"B", QDate(2024, 6, 1)}, {"A", QDate(2019, 1, 1)}})
                                             << "R" << QDate(2024, 6, 1) << true;
    // Only the key decides whether a row counts as an entry: an empty key counts, "*" does not,
    // and an empty history gives no entry at all.
    QTest::newRow("an empty key is an entry") << hist({{"", QDate(2021, 1, 1)}}) << "A" << none << true;
    QTest::newRow("a null key is no entry") << hist({{"*", QDate(2021, 1, 1)}}) << "A" << none << false;
    QTest::newRow("no history") << QList<HistoryRow>() << "A" << none << false;
}

void TestBonusProvision::activeInMonth()
{
    QFETCH(QList<HistoryRow>, history);
    QFETCH(QString, status);
    QFETCH(QDate, leave);
    QFETCH(bool, active);
    QCOMPARE(IsActiveInMonth(history, QDate(2025, 3, 1), QDate(2025, 3, 31), status, leave), active);
}

// The days of the first partial month are counted inclusively, then whole months up to the cut.
// For example, hired 2024-05-16: 16 days (16th to 31st), then June to February makes 9 months. The
// days of the year run from the later of the entry and 1 January to 31 December, for example
// 2020-03-20 gives 12+275=287.
void TestBonusProvision::seniority_data()
{
    QTest::addColumn<QList<HistoryRow>>("history");
    QTest::addColumn<QDate>("hired");
    QTest::addColumn<QDate>("cut");
    QTest::addColumn<QList<int>>("expected");   // years, months, days, days of the year
    QTest::addColumn<QString>("text");
    const QDate cut2020(2020, 3, 31);
    QTest::newRow("first of a month") << QList<HistoryRow>() << QDate(2010, 3, 1) << cut2020 << QList<int>{10, 1, 0, 366} << "10a 1m";
    QTest::newRow("mid month") << QList<HistoryRow>() << QDate(2010, 3, 15) << cut2020 << QList<int>{10, 0, 17, 366} << "10a";
    QTest::newRow("this year") << QList<HistoryRow>() << QDate(2020, 3, 20) << cut2020 << QList<int>{0, 0, 12, 287} << "";
    QTest::newRow("hired on the 1st of the cut month") << QList<HistoryRow>() << QDate(2025, 3, 1) << QDate(2025, 3, 31)
                                                       << QList<int>{0, 1, 0, 306} << "1m";
    QTest::newRow("re-entered 2023-07-01") << hist({{"R", QDate(2023, 7, 1)}, {"B", QDate(2022, 1, 1)}})
                                           << QDate(2015, 1, 1) << QDate(2023, 9, 30) << QList<int>{0, 3, 0, 184} << "3m";
    QTest::newRow("a common year") << QList<HistoryRow>() << QDate(2019, 1, 1) << QDate(2023, 1, 31)
                                   << QList<int>{4, 1, 0, 365} << "4a 1m";
    // A re-entry after the cut has not happened yet in the month reported: the
    // seniority runs from the entry before it, never negative.
    QTest::newRow("re-entry after the cut") << hist({{"R", QDate(2025, 6, 1)}, {"B", QDate(2025, 3, 20)}, {"A", QDate(2020, 1, 1)}})
                                            << QDate(2020, 1, 1) << QDate(2025, 3, 31) << QList<int>{5, 3, 0, 365} << "5a 3m";
    QTest::newRow("leave rows are passed over") << hist({{"B", QDate(2025, 2, 1)}, {"A", QDate(2024, 5, 16)}})
                                                << QDate(2010, 1, 1) << QDate(2025, 2, 28) << QList<int>{0, 9, 16, 365} << "9m";
}

void TestBonusProvision::seniority()
{
    QFETCH(QList<HistoryRow>, history);
    QFETCH(QDate, hired);
    QFETCH(QDate, cut);
    QFETCH(QList<int>, expected);
    QFETCH(QString, text);
    // The text shows years and months only; zero parts and days are left out, so 0y 0m 12d gives
    // an empty string.
    const Seniority s = GetAntiguedad(history, hired, cut);
    QCOMPARE((QList<int>{s.years, s.months, s.days, s.yearDays}), expected);
    QCOMPARE(SeniorityText(s), text);
}

// Each case is looked up in the table built in bonusDays: rows at 1, 3, 4 and 5 years.
void TestBonusProvision::bonusDays_data()
{
    QTest::addColumn<QList<int>>("seniority");   // years, months, days
    QTest::addColumn<int>("days");
    // The law's table gives 15 days from the first year on; a better plan adds
    // days with the years served (rows at 1, 3 and 5 years).
    QTest::newRow("one month: the first year") << QList<int>{0, 1, 0} << 15;
    QTest::newRow("three whole years") << QList<int>{3, 0, 0} << 20;
    // A day past three whole years is the fourth started year, so the row for 4 applies: 21.5
    // days.
    QTest::newRow("three years and a day: the fourth") << QList<int>{3, 0, 1} << 22;   // 21.5 half to even
    // Past the last row, the last row's 30 days hold.
    QTest::newRow("beyond the last row") << QList<int>{30, 2, 0} << 30;
    QTest::newRow("nothing served") << QList<int>{0, 0, 0} << 0;
}

void TestBonusProvision::bonusDays()
{
    QFETCH(QList<int>, seniority);
    QFETCH(int, days);
    // The rows are listed by ascending seniority; 215000 ten-thousandths is 21.5 days.
    const QList<BenefitYear> table = {{1, Currency::fromUnits(15)},
                                      {3, Currency::fromUnits(20)},
                                      {4, Currency::fromTenThousandths(215000)},
                                      {5, Currency::fromUnits(30)}};
    Seniority s;
    s.years = seniority[0];
    s.months = seniority[1];
    s.days = seniority[2];
    QCOMPARE(GetDiasAguinaldo(table, s), days);
    // An empty table yields no days whatever the seniority.
    QCOMPARE(GetDiasAguinaldo({}, s), 0);
}

void TestBonusProvision::absenceDays()
{
    IncidenceDays d;
    // Each row is rounded half to even before it is added: 0.5 -> 0, 1.5 -> 2.
    AddIncidence(d, QStringLiteral("FINJ"), Currency::fromTenThousandths(5000));
    AddIncidence(d, QStringLiteral("FINJ"), Currency::fromTenThousandths(15000));
    // " cast " still counts with FINJ, so mnemonics are matched with the spaces trimmed and
    // without regard to case.
    AddIncidence(d, QStringLiteral(" cast "), Currency::fromUnits(1));
    AddIncidence(d, QStringLiteral("INC"), Currency::fromUnits(3));
    AddIncidence(d, QStringLiteral("ENFG"), Currency::fromTenThousandths(25000));
    // finjCast is 0 + 2 + 1 = 3; incEnfg is 3 + round(2.5) = 3 + 2 = 5.
    QCOMPARE(d.finjCast, 3);
    QCOMPARE(d.incEnfg, 5);
}

// The month is February 2024 (29 days); a status date inside it cuts the days, counting both ends.
void TestBonusProvision::daysOfMonth_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QDate>("statusDate");
    QTest::addColumn<int>("days");
    QTest::newRow("whole month") << "A" << QDate(2020, 1, 6) << 29;
    // A leave on the 10th counts the 1st through the 10th, so 10 days.
    QTest::newRow("left on the 10th") << "B" << QDate(2024, 2, 10) << 10;
    // An entry on the 10th counts the 10th through the 29th, so 20 days.
    QTest::newRow("hired on the 10th") << "A" << QDate(2024, 2, 10) << 20;
    QTest::newRow("re-entered on the 29th") << "R" << QDate(2024, 2, 29) << 1;
    // A date in another year does not cut the month, so all 29 days count.
    QTest::newRow("same day, another year") << "B" << QDate(2023, 2, 10) << 29;
}

void TestBonusProvision::daysOfMonth()
{
    QFETCH(QString, status);
    QFETCH(QDate, statusDate);
    QFETCH(int, days);
    QCOMPARE(DaysOfMonth(status, statusDate, QDate(2024, 2, 1), QDate(2024, 2, 29)), days);
}

VIRELDO_TEST_APPLESS_MAIN(TestBonusProvision)
#include "tst_bonusprovision.moc"
