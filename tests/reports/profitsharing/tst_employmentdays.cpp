// Days of employment in an exercise and the hire and leave dates shown, from
// the leave and re-entry history.

#include <QTest>

#include "EmploymentDays.h"
#include "TestMain.h"

using ptu::HistoryRow;
Q_DECLARE_METATYPE(ptu::HistoryRow)

class TestEmploymentDays : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void countDays_data();
    void countDays();
    void hireAndLeaveDates();
};

namespace {
const QDate kJan1(2024, 1, 1), kDec31(2024, 12, 31);   // a leap year
QList<HistoryRow> rows(std::initializer_list<std::pair<QDate, char>> list)
{
    QList<HistoryRow> r;
    for (const auto &[d, k] : list)
        r.append({d, QLatin1Char(k)});
    return ptu::OrderedHistory(r);
}
} // namespace

void TestEmploymentDays::countDays_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QDate>("hire");
    QTest::addColumn<QDate>("leave");
    QTest::addColumn<QList<HistoryRow>>("history");
    QTest::addColumn<int>("days");
    // Days are calendar days, both ends included: a whole leap year is 366.
    QTest::newRow("active all year") << "A" << QDate(2015, 1, 1) << QDate() << QList<HistoryRow>{} << 366;
    QTest::newRow("active from March 1") << "A" << QDate(2024, 3, 1) << QDate() << QList<HistoryRow>{} << 306;
    QTest::newRow("hired after the year") << "A" << QDate(2025, 1, 6) << QDate() << QList<HistoryRow>{} << 0;
    QTest::newRow("left February 10")
        << "B" << QDate(2015, 1, 1) << QDate(2024, 2, 10)
        << rows({{QDate(2015, 1, 1), 'A'}, {QDate(2024, 2, 10), 'B'}}) << 41;
    QTest::newRow("left an earlier year")
        << "B" << QDate(2015, 1, 1) << QDate(2023, 6, 30)
        << rows({{QDate(2015, 1, 1), 'A'}, {QDate(2023, 6, 30), 'B'}}) << 0;
    // January 1 to March 31 and June 1 to December 31.
    QTest::newRow("left and came back")
        << "R" << QDate(2016, 1, 4) << QDate(2024, 3, 31)
        << rows({{QDate(2016, 1, 4), 'A'}, {QDate(2024, 3, 31), 'B'}, {QDate(2024, 6, 1), 'R'}}) << 91 + 214;
    // Left and came back on June 1: employed every day of the year, that day once, whichever
    // of the day's two rows was stored first.
    QTest::newRow("left and came back the same day, leave stored first")
        << "R" << QDate(2016, 1, 4) << QDate(2024, 6, 1)
        << rows({{QDate(2016, 1, 4), 'A'}, {QDate(2024, 6, 1), 'B'}, {QDate(2024, 6, 1), 'R'}}) << 366;
    QTest::newRow("left and came back the same day, re-entry stored first")
        << "R" << QDate(2016, 1, 4) << QDate(2024, 6, 1)
        << rows({{QDate(2016, 1, 4), 'A'}, {QDate(2024, 6, 1), 'R'}, {QDate(2024, 6, 1), 'B'}}) << 366;
    // Every day from a hire or re-entry through its leave counts, and counts once.
    QTest::newRow("left on the year's first day")
        << "B" << QDate(2016, 9, 25) << QDate(2024, 1, 1)
        << rows({{QDate(2016, 9, 25), 'A'}, {QDate(2024, 1, 1), 'B'}}) << 1;
    QTest::newRow("left January 4")
        << "B" << QDate(2016, 9, 25) << QDate(2024, 1, 4)
        << rows({{QDate(2016, 9, 25), 'A'}, {QDate(2024, 1, 4), 'B'}}) << 4;
    // January 1 to March 31, and December 31.
    QTest::newRow("came back on the year's last day")
        << "R" << QDate(2016, 1, 4) << QDate(2024, 3, 31)
        << rows({{QDate(2016, 1, 4), 'A'}, {QDate(2024, 3, 31), 'B'}, {QDate(2024, 12, 31), 'R'}}) << 91 + 1;
    QTest::newRow("hired and left the same day")
        << "B" << QDate(2024, 5, 10) << QDate(2024, 5, 10)
        << rows({{QDate(2024, 5, 10), 'A'}, {QDate(2024, 5, 10), 'B'}}) << 1;
    // January 1 to March 31, and June 1: back and gone again that day.
    QTest::newRow("came back and left the same day, re-entry stored first")
        << "B" << QDate(2016, 1, 4) << QDate(2024, 6, 1)
        << rows({{QDate(2016, 1, 4), 'A'}, {QDate(2024, 3, 31), 'B'}, {QDate(2024, 6, 1), 'R'}, {QDate(2024, 6, 1), 'B'}})
        << 91 + 1;
    QTest::newRow("came back and left the same day, leave stored first")
        << "B" << QDate(2016, 1, 4) << QDate(2024, 6, 1)
        << rows({{QDate(2016, 1, 4), 'A'}, {QDate(2024, 3, 31), 'B'}, {QDate(2024, 6, 1), 'B'}, {QDate(2024, 6, 1), 'R'}})
        << 91 + 1;
    // January 1 to March 31, June 1, and September 1 to December 31.
    QTest::newRow("a one-day stretch, then back for good")
        << "R" << QDate(2016, 1, 4) << QDate(2024, 6, 1)
        << rows({{QDate(2016, 1, 4), 'A'}, {QDate(2024, 3, 31), 'B'}, {QDate(2024, 6, 1), 'R'}, {QDate(2024, 6, 1), 'B'},
                 {QDate(2024, 9, 1), 'R'}})
        << 91 + 1 + 122;
    // A leave and a re-entry on June 1 with no stretch open and a leave on August 31 after them:
    // back from June 1 through August 31.
    QTest::newRow("back on a leave's day, left later")
        << "B" << QDate(2016, 1, 4) << QDate(2024, 8, 31)
        << rows({{QDate(2016, 1, 4), 'A'}, {QDate(2024, 3, 31), 'B'}, {QDate(2024, 6, 1), 'B'}, {QDate(2024, 6, 1), 'R'},
                 {QDate(2024, 8, 31), 'B'}})
        << 91 + 92;
    // A re-entry on March 1 while still employed: January 1 to May 31, March 1 once.
    QTest::newRow("a re-entry inside a stretch")
        << "B" << QDate(2016, 1, 4) << QDate(2024, 5, 31)
        << rows({{QDate(2016, 1, 4), 'A'}, {QDate(2024, 3, 1), 'R'}, {QDate(2024, 5, 31), 'B'}}) << 152;
    QTest::newRow("left without history") << "B" << QDate(2024, 11, 1) << QDate(2024, 12, 15) << QList<HistoryRow>{} << 45;
    // Rows without a date say nothing about a stretch.
    QTest::newRow("a row without date")
        << "B" << QDate(2015, 1, 1) << QDate(2024, 2, 10)
        << rows({{QDate(2015, 1, 1), 'A'}, {QDate(), 'R'}, {QDate(2024, 2, 10), 'B'}}) << 41;
}

void TestEmploymentDays::countDays()
{
    QFETCH(QString, status);
    QFETCH(QDate, hire);
    QFETCH(QDate, leave);
    QFETCH(QList<HistoryRow>, history);
    QFETCH(int, days);
    QCOMPARE(ptu::CountEmployedDays(status, hire, leave, kJan1, kDec31, history), days);
}

void TestEmploymentDays::hireAndLeaveDates()
{
    const QList<HistoryRow> back = rows({{QDate(2016, 1, 4), 'A'}, {QDate(2024, 3, 31), 'B'}, {QDate(2024, 6, 1), 'R'}});
    // Active: the hire date as it stands.
    QCOMPARE(ptu::FindRehireDate(QStringLiteral("A"), QDate(2016, 1, 4), back), QDate(2016, 1, 4));
    QCOMPARE(ptu::FindRehireDate(QStringLiteral("R"), QDate(2016, 1, 4), back), QDate(2024, 6, 1));
    QCOMPARE(ptu::FindDismissalDate(QStringLiteral("R"), QDate(2024, 6, 1), 2024, back), QDate(2024, 3, 31));
    // A leave on the re-entry date itself is no leave.
    const QList<HistoryRow> same = rows({{QDate(2016, 1, 4), 'A'}, {QDate(2024, 6, 1), 'B'}, {QDate(2024, 6, 1), 'R'}});
    QVERIFY(!ptu::FindDismissalDate(QStringLiteral("R"), QDate(2024, 6, 1), 2024, same).isValid());
    // A leave of an earlier year is not shown.
    const QList<HistoryRow> earlier = rows({{QDate(2015, 1, 1), 'A'}, {QDate(2023, 6, 30), 'B'}});
    QVERIFY(!ptu::FindDismissalDate(QStringLiteral("B"), QDate(), 2024, earlier).isValid());
}

VIRELDO_TEST_MAIN(TestEmploymentDays)
#include "tst_employmentdays.moc"
