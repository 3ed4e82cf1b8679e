// The rules of the variable-perceptions paper, each against its definition.

#include <QTest>

#include "VariablePerceptions.h"

using namespace varperceptions;

class TestVarPerceptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void conceptGroups();
    void bimesterBounds();
    void bimesterDays_data();
    void bimesterDays();
    void fixedSdi();
};

void TestVarPerceptions::conceptGroups()
{
    // The sheet's columns: 4 | 6,7 | 10,11,38,41 | 12,13 | 16,17 | 32 | 14,15 | 39 | 40 | the rest.
    const QList<QPair<int, int>> cases = {{4, 1},  {6, 2},  {7, 2},  {10, 3}, {11, 3}, {38, 3},  {41, 3},
                                          {12, 4}, {13, 4}, {16, 5}, {17, 5}, {32, 6}, {14, 7},  {15, 7},
                                          {39, 8}, {40, 9}, {1, 10}, {99, 10}, {5, 10}, {10004, 10}, {0, 10}};
    for (const auto &[number, group] : cases)
        QVERIFY2(ConceptGroup(number) == group, qPrintable(QString::number(number)));
}

void TestVarPerceptions::bimesterBounds()
{
    struct Case { int bimester, year; QDate first, last; int days; };
    const Case cases[] = {
        {1, 2025, QDate(2025, 1, 1), QDate(2025, 2, 28), 59},
        {1, 2024, QDate(2024, 1, 1), QDate(2024, 2, 29), 60},   // leap year
        {3, 2025, QDate(2025, 5, 1), QDate(2025, 6, 30), 61},
        {6, 2025, QDate(2025, 11, 1), QDate(2025, 12, 31), 61},
    };
    for (const Case &c : cases) {
        const Bimester b = BimesterBounds(c.bimester, c.year);
        QCOMPARE(b.first, c.first);
        QCOMPARE(b.last, c.last);
        QCOMPARE(b.days, c.days);
    }
}

void TestVarPerceptions::bimesterDays_data()
{
    QTest::addColumn<QString>("history");   // key@yyyy-MM-dd, by date
    QTest::addColumn<bool>("trabajados");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("days");
    // January-February 2025: 59 days.
    QTest::newRow("no history: every day") << "" << false << "?" << 59;
    QTest::newRow("active before the bimester") << "A@2020-01-06" << false << "A" << 59;
    // Active before, left on the 20th (not counted), back on February 10: 19 + 0 + 19.
    QTest::newRow("leave and re-entry: 38") << "A@2024-12-01 B@2025-01-20 R@2025-02-10" << false << "R" << 38;
    QTest::newRow("left before the bimester") << "A@2020-01-06 B@2024-11-30" << false << "B" << 0;
    QTest::newRow("hired on February 1") << "A@2025-02-01" << false << "A" << 28;
    QTest::newRow("worked basis keeps the days") << "A@2024-12-01 B@2025-01-20" << true << "B" << 59;
}

void TestVarPerceptions::bimesterDays()
{
    QFETCH(QString, history);
    QFETCH(bool, trabajados);
    QList<StatusRow> rows;
    for (const QString &item : history.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        rows.append({item.section(QLatin1Char('@'), 0, 0), QDate::fromString(item.section(QLatin1Char('@'), 1), Qt::ISODate)});
    const StatusDays d = EstadoDiasBim(rows, BimesterBounds(1, 2025), trabajados);
    QTEST(d.status, "status");
    QTEST(d.days, "days");
}

void TestVarPerceptions::fixedSdi()
{
    const DatedSalary none;
    const DatedSalary cut{QDate(2025, 2, 28), Currency::fromUnits(520)};
    const DatedSalary nextBimester{QDate(2025, 3, 1), Currency::fromUnits(540)};
    const DatedSalary earlier{QDate(2025, 1, 10), Currency::fromUnits(500)};
    const DatedSalary sameDay{QDate(2025, 2, 28), Currency::fromUnits(530)};
    QCOMPARE(SdiFijo(cut, nextBimester), Currency::fromUnits(540));   // a later change wins
    QCOMPARE(SdiFijo(cut, earlier), Currency::fromUnits(520));
    QCOMPARE(SdiFijo(cut, sameDay), Currency::fromUnits(520));        // equal dates: the cut
    QCOMPARE(SdiFijo(none, earlier), Currency::fromUnits(500));
    QCOMPARE(SdiFijo(none, none), Currency());
}

VIRELDO_TEST_MAIN(TestVarPerceptions)
#include "tst_varperceptions.moc"
