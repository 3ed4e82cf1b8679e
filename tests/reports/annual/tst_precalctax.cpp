// The year-end pre-calculation's tax arithmetic checked against the published
// tariffs and minimum wages, and the payroll's tables of bonus days.

#include <QTest>

#include "AnnualFormulas.h"
#include "AnnualTariffs.h"
#include "PreCalcTax.h"

using namespace precalc;

namespace {

Currency money(const char *text) { return *Currency::parse(QString::fromLatin1(text)); }

TariffTable table(const QList<QList<double>> &rows)
{
    QList<TariffCell> cells;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            cells.append({r, c, rows[r][c]});
    return BuildTariffTable(cells, TableOptions());
}

// Annual ISR tariff of LISR art. 152 (2023 onwards): lower limit, fixed fee, rate %.
const QList<QList<double>> kAnnual = {
    {0.01, 0.00, 1.92},          {8952.50, 171.88, 6.40},       {75984.56, 4461.94, 10.88},
    {133536.08, 10723.55, 16.00}, {155229.81, 14194.54, 17.92},   {185852.58, 19682.13, 21.36},
    {374837.89, 60049.40, 23.52}, {590796.00, 110842.74, 30.00},  {1127926.85, 271981.99, 32.00},
    {1503902.47, 392294.17, 34.00}, {4511707.38, 1414947.85, 35.00}};
// Daily ISR tariff (annex 8 of the tax resolution, 2023).
const QList<QList<double>> kDaily = {
    {0.01, 0.00, 1.92},      {24.55, 0.47, 6.40},       {208.30, 12.23, 10.88},   {366.06, 29.40, 16.00},
    {425.53, 38.91, 17.92},  {509.47, 53.95, 21.36},    {1027.53, 164.61, 23.52}, {1619.52, 303.85, 30.00},
    {3091.91, 745.56, 32.00}, {4122.55, 1075.37, 34.00}, {12367.63, 3878.69, 35.00}};
// Daily employment-subsidy table in force until April 2024.
const QList<QList<double>> kDailySubsidy = {
    {0.01, 13.39},   {58.20, 13.38},  {87.29, 13.38},  {114.25, 12.92}, {116.39, 12.58}, {146.26, 11.65},
    {155.18, 10.69}, {175.52, 9.69},  {204.77, 8.34},  {234.02, 7.16},  {242.85, 0.00}};

} // namespace

class TestPreCalcTax : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tableLists_data();
    void tableLists();
    void annualTax_data();
    void annualTax();
    void dailyTax_data();
    void dailyTax();
    void minimumWage_data();
    void minimumWage();
    void benefitDays_data();
    void benefitDays();
    void emptyBenefitTable();
    void exemptBonus_data();
    void exemptBonus();
    void raisedSalary_data();
    void raisedSalary();
    void remainingDays();
    void projection_data();
    void projection();
    void projectedFormula_data();
    void projectedFormula();
};

void TestPreCalcTax::tableLists_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("list");
    QTest::newRow("annual") << "TVIGISRAnual" << 0;
    QTest::newRow("daily tax") << "2023ISRDia" << 1;
    QTest::newRow("daily tax, any case") << "tvigisrdia" << 1;
    QTest::newRow("daily subsidy") << "TVIGSubEmpDia" << 2;
    QTest::newRow("annual and daily: annual") << "ISRAnualISRDia" << 0;
}

void TestPreCalcTax::tableLists()
{
    QFETCH(QString, description);
    QTEST(PreCalcTableList(description), "list");
}

void TestPreCalcTax::annualTax_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("tax");
    // tax = fee + (income - lower limit) x rate, to the cent.
    QTest::newRow("400,000") << "400000.00" << "65967.53";      // 60049.40 + 25162.11 x 0.2352
    QTest::newRow("100,000") << "100000.00" << "7074.82";       // 4461.94 + 24015.44 x 0.1088
    QTest::newRow("at a lower limit") << "8952.50" << "171.88";
    QTest::newRow("first bracket") << "1.00" << "0.02";         // 0.99 x 0.0192 = 0.019
    QTest::newRow("top bracket") << "5000000.00" << "1585850.27"; // 1414947.85 + 488292.62 x 0.35
    QTest::newRow("below the first limit") << "0.00" << "0.00";
    // 4461.94 + 0.23 x 0.1088 = 4461.965024: rounded once from the exact amount, not
    // first held to 4 decimals (4461.9650) and then rounded half to even (4461.96).
    QTest::newRow("a fifth decimal decides") << "75984.79" << "4461.97";
}

void TestPreCalcTax::annualTax()
{
    QFETCH(QString, amount);
    QFETCH(QString, tax);
    QCOMPARE(CalcTaxFromTable(*Currency::parse(amount), table(kAnnual)), *Currency::parse(tax));
    QCOMPARE(CalcTaxFromTable(*Currency::parse(amount), TariffTable{}), Currency());
}

void TestPreCalcTax::dailyTax_data()
{
    QTest::addColumn<QString>("daily");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("subsidy");
    QTest::addColumn<QString>("netTax");
    QTest::addColumn<QString>("netSubsidy");
    // 0.47 + 75.45 x 0.064 = 5.2988 against 13.38
    QTest::newRow("subsidy above tax") << "100.00" << "5.2988" << "13.38" << "0" << "8.0812";
    // 12.23 + 31.70 x 0.1088 = 15.67896, held as 15.6790, against 7.16
    QTest::newRow("tax above subsidy") << "240.00" << "15.6790" << "7.16" << "8.5190" << "0";
    // 12.23 + 91.70 x 0.1088 = 22.20696, no subsidy from 242.85
    QTest::newRow("no subsidy") << "300.00" << "22.2070" << "0" << "22.2070" << "0";
    QTest::newRow("at a lower limit") << "24.55" << "0.47" << "13.39" << "0" << "12.92";
    QTest::newRow("below the first limit") << "0.00" << "0" << "0" << "0" << "0";
}

void TestPreCalcTax::dailyTax()
{
    QFETCH(QString, daily);
    QFETCH(QString, tax);
    QFETCH(QString, subsidy);
    QFETCH(QString, netTax);
    QFETCH(QString, netSubsidy);
    const DailyTax d = CalcDailyTaxAndSubsidy(*Currency::parse(daily), table(kDaily), table(kDailySubsidy));
    QCOMPARE(d.tax, *Currency::parse(tax));
    QCOMPARE(d.subsidy, *Currency::parse(subsidy));
    QCOMPARE(d.netTax, *Currency::parse(netTax));
    QCOMPARE(d.netSubsidy, *Currency::parse(netSubsidy));

    // A tax of 10.50 against a subsidy of 12: only the subsidy's excess is left;
    // equal amounts leave neither.
    const TariffTable flatTax = table({{0.01, 10.50, 0}});
    const DailyTax over = CalcDailyTaxAndSubsidy(money("5"), flatTax, table({{0.01, 12}}));
    QCOMPARE(over.netTax, Currency());
    QCOMPARE(over.netSubsidy, money("1.5"));
    const DailyTax even = CalcDailyTaxAndSubsidy(money("5"), flatTax, table({{0.01, 10.5}}));
    QCOMPARE(even.netTax, Currency());
    QCOMPARE(even.netSubsidy, Currency());
}

void TestPreCalcTax::minimumWage_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("wage");
    // General minimum wages of zones A, B and C: 2011 59.82 / 58.13 / 56.70,
    // 2012 62.33 / 60.57 / 59.08.
    QTest::newRow("zone A") << QDate(2012, 12, 31) << "A" << "62.33";
    QTest::newRow("zone B") << QDate(2012, 12, 31) << "B" << "60.57";
    QTest::newRow("zone C") << QDate(2012, 12, 31) << "C" << "59.08";
    QTest::newRow("no zone reads A") << QDate(2012, 12, 31) << "" << "62.33";
    QTest::newRow("other letter reads C") << QDate(2012, 12, 31) << "X" << "59.08";
    QTest::newRow("earlier year") << QDate(2011, 5, 1) << "B" << "58.13";
    QTest::newRow("later year keeps the newest") << QDate(2015, 1, 1) << "A" << "62.33";
    QTest::newRow("older than every row") << QDate(2010, 12, 31) << "A" << "0";
}

void TestPreCalcTax::minimumWage()
{
    QFETCH(QDate, date);
    QFETCH(QString, zone);
    QFETCH(QString, wage);
    // Stored oldest first, with an undated row between them that counts for nothing.
    const QList<MinWageCell> cells = {
        {0, 0, 0, QDate(2011, 1, 1)},  {0, 1, 59.82, QDate(2011, 1, 1)}, {0, 2, 58.13, QDate(2011, 1, 1)},
        {0, 3, 56.70, QDate(2011, 1, 1)}, {1, 1, 99.99, QDate()},
        {2, 0, 0, QDate(2012, 1, 1)},  {2, 1, 62.33, QDate(2012, 1, 1)}, {2, 2, 60.57, QDate(2012, 1, 1)},
        {2, 3, 59.08, QDate(2012, 1, 1)}};
    QCOMPARE(MinimumWageForZone(date, zone, BuildMinWageTable(cells)), *Currency::parse(wage));
    QCOMPARE(MinimumWageForZone(date, zone, MinWageTable{}), Currency());
}

void TestPreCalcTax::benefitDays_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("years");
    QTest::addColumn<int>("days");
    // Years 1..3: type C 15 days each, type S 20, 22 and 24 (15.5 and 24.5 held as 16 and 24).
    QTest::newRow("first year") << QDate(2023, 2, 1) << QDate(2023, 12, 31) << "C" << 1 << 15;
    QTest::newRow("first year S") << QDate(2023, 2, 1) << QDate(2023, 12, 31) << "S" << 1 << 20;
    QTest::newRow("second year") << QDate(2022, 12, 31) << QDate(2023, 12, 31) << "S" << 2 << 22;
    QTest::newRow("day before the anniversary") << QDate(2021, 12, 31) << QDate(2023, 12, 30) << "S" << 2 << 22;
    QTest::newRow("third year") << QDate(2021, 3, 15) << QDate(2023, 12, 31) << "C" << 3 << 16;
    QTest::newRow("third year S") << QDate(2021, 3, 15) << QDate(2023, 12, 31) << "S" << 3 << 24;
    QTest::newRow("other type reads S") << QDate(2021, 3, 15) << QDate(2023, 12, 31) << "X" << 3 << 24;
    QTest::newRow("no type reads C") << QDate(2021, 3, 15) << QDate(2023, 12, 31) << "" << 3 << 16;
    QTest::newRow("beyond the table reads row 1") << QDate(2010, 3, 15) << QDate(2023, 12, 31) << "S" << 14 << 20;
    QTest::newRow("before the anniversary") << QDate(2010, 3, 15) << QDate(2023, 3, 14) << "C" << 13 << 15;
}

void TestPreCalcTax::benefitDays()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, type);
    // Rows stored out of order and with columns the bonus does not read.
    const QList<TariffCell> cells = {{2, 0, 3}, {2, 7, 15.5}, {2, 8, 24.5}, {0, 0, 1}, {0, 1, 6},
                                     {0, 7, 15}, {0, 8, 20}, {1, 0, 2}, {1, 7, 15}, {1, 8, 22}};
    const SeniorityDays s = SeniorityBenefitDays(from, to, type, BuildSeniorityTable(cells));
    QTEST(s.years, "years");
    QTEST(s.days, "days");
}

void TestPreCalcTax::emptyBenefitTable()
{
    // A company without the benefit table gives no bonus days rather than reading
    // a row it does not have.
    const SeniorityDays s = SeniorityBenefitDays(QDate(2020, 1, 1), QDate(2023, 12, 31), "C", BuildSeniorityTable({}));
    QCOMPARE(s.years, 4);
    QCOMPARE(s.days, 0);
    const BenefitTable noYears = BuildSeniorityTable({{0, 7, 15}, {0, 8, 20}});
    QCOMPARE(SeniorityBenefitDays(QDate(2023, 1, 1), QDate(2023, 12, 31), "S", noYears).days, 0);
}

void TestPreCalcTax::exemptBonus_data()
{
    QTest::addColumn<QString>("bonus");
    QTest::addColumn<QString>("exempt");
    // LISR art. 93 fr. XIV: 30 days of the minimum wage, read in UMA since the
    // decree of 27 January 2016. UMA 2025 (DOF 10 Jan 2025): 113.14; 30 x 113.14 =
    // 3,394.20, whole: 3,394 exempt at most.
    QTest::newRow("smaller than the exemption") << "3000.00" << "3000.00";
    QTest::newRow("larger than the exemption") << "8000.00" << "3394.00";
    QTest::newRow("equal to the exemption") << "3394.00" << "3394.00";
    QTest::newRow("no bonus") << "0.00" << "0.00";
}

void TestPreCalcTax::exemptBonus()
{
    QFETCH(QString, bonus);
    QFETCH(QString, exempt);
    const Currency b = *Currency::parse(bonus);
    const Currency e = ExemptBonus(b, money("113.14"));
    QCOMPARE(e, *Currency::parse(exempt));
    // The taxable part and the exempt part make up the bonus.
    QVERIFY(b - e >= Currency());
}

void TestPreCalcTax::raisedSalary_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("raised");
    QTest::newRow("no percent") << "123.45" << "0" << "123.45";
    QTest::newRow("10 %") << "250.00" << "10" << "275.00";
    QTest::newRow("stored to 2 decimals first") << "250.005" << "10" << "275.00";  // 250.00 x 1.10
    QTest::newRow("half to even") << "123.45" << "3.5" << "127.77";              // 127.77075
    QTest::newRow("5 %") << "333.33" << "5" << "350.00";                         // 349.9965
}

void TestPreCalcTax::raisedSalary()
{
    QFETCH(QString, stored);
    QFETCH(QString, percent);
    QFETCH(QString, raised);
    QCOMPARE(RaisedDailySalary(*Currency::parse(stored), *Currency::parse(percent)), *Currency::parse(raised));
}

void TestPreCalcTax::remainingDays()
{
    QCOMPARE(RemainingDays("/3_015/13_030", 3), 15);
    QCOMPARE(RemainingDays("/3_015/13_030", 13), 30);
    QCOMPARE(RemainingDays("/13_030", 3), 0); // type 3 is not type 13
    QCOMPARE(RemainingDays("/13_030", 1), 0);
    QCOMPARE(RemainingDays("", 3), 0);
    QCOMPARE(RemainingDays("/3_", 3), 0);
}

void TestPreCalcTax::projection_data()
{
    QTest::addColumn<QString>("salary");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("noProjection");
    QTest::addColumn<bool>("withBonus");
    QTest::addColumn<int>("daysWorked");
    QTest::addColumn<int>("bonusDays");
    // P, B, E, T, Xt, Xs, Xc
    QTest::addColumn<QList<int>>("expected");
    // Daily 300.00: tax 22.2070, no subsidy; 15 x 22.2070 = 333.105.
    QTest::newRow("tax, no bonus") << "300.00" << 15 << false << false << 0 << 0
                                   << QList<int>{4500, 0, 0, 0, 333, 0, 0};
    // Daily 100.00: tax 5.2988, subsidy 13.38, net subsidy 8.0812; 30 days:
    // 242.436 paid, 401.4 credited.
    QTest::newRow("subsidy") << "100.00" << 30 << false << false << 0 << 0
                             << QList<int>{3000, 0, 0, 0, 0, -242, -401};
    // The exemption: 30 UMA of 2023 (103.74) = 3,112.20, whole 3,112.
    // A year worked, 10 days of 300: a bonus of 3,000 below the exemption is
    // exempt only up to itself.
    QTest::newRow("bonus below the exemption") << "300.00" << 15 << false << true << 365 << 10
                                               << QList<int>{4500, 3000, 3000, 0, 333, 0, 0};
    // 200 / 365 x 30 x 1,000 = 16,438.36; daily 1,000 taxed but no days left.
    QTest::newRow("bonus above the exemption") << "1000.00" << 0 << false << true << 200 << 30
                                               << QList<int>{0, 16438, 3112, 13326, 0, 0, 0};
    QTest::newRow("days worked count at most 365") << "1000.00" << 0 << false << true << 400 << 30
                                                   << QList<int>{0, 30000, 3112, 26888, 0, 0, 0};
    QTest::newRow("left before the year's end") << "300.00" << 15 << true << true << 365 << 15
                                                << QList<int>{0, 0, 0, 0, 0, 0, 0};
}

void TestPreCalcTax::projection()
{
    QFETCH(QString, salary);
    QFETCH(QList<int>, expected);
    ProjectionInput in;
    in.salary = *Currency::parse(salary);
    QFETCH(int, days);
    in.remainingDays = days;
    QFETCH(bool, noProjection);
    in.noProjection = noProjection;
    QFETCH(bool, withBonus);
    in.withBonus = withBonus;
    QFETCH(int, daysWorked);
    in.daysWorked = daysWorked;
    QFETCH(int, bonusDays);
    in.bonusDays = bonusDays;
    in.uma = money("103.74");
    const Projection p = ProjectEmployee(in, table(kDaily), table(kDailySubsidy));
    const QList<Currency> got = {p.salary, p.bonus, p.exempt, p.taxable, p.tax, p.subsidyPaid, p.subsidyCredited};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(got[i], Currency::fromUnits(expected[i]));
    QCOMPARE(p.exempt + p.taxable, p.bonus);
}

void TestPreCalcTax::projectedFormula_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QList<int>>("projected");
    QTest::addColumn<QString>("formula");
    // Actual perceptions go in whole (plus a cent, half to even), the tax and the
    // subsidy paid with the cents they were read with.
    QTest::newRow("perceptions with salary and bonus") << "123456.49" << true << QList<int>{15000, 7500}
                                                       << "=123456+15000+7500";
    QTest::newRow("half a unit goes to even") << "57.49" << true << QList<int>{0} << "=58+0";
    QTest::newRow("already whole") << "1000.00" << true << QList<int>{250} << "=1000+250";
    QTest::newRow("subsidy paid") << "-1234.50" << false << QList<int>{-300} << "=-1234.5+-300";
    QTest::newRow("tax withheld") << "8765.43" << false << QList<int>{333} << "=8765.43+333";
}

void TestPreCalcTax::projectedFormula()
{
    QFETCH(QString, actual);
    QFETCH(bool, whole);
    QFETCH(QList<int>, projected);
    Currency a = *Currency::parse(actual);
    if (whole)
        a = WholeActual(a);
    QList<Currency> amounts;
    for (int p : projected)
        amounts << Currency::fromUnits(p);
    QTEST(ProjectedFormula(a, amounts), "formula");
}

VIRELDO_TEST_GUILESS_MAIN(TestPreCalcTax)
#include "tst_precalctax.moc"
