// The monthly tax arithmetic on a 30.4-day month, the table loading it relies
// on, and which periods make up each month.

#include <QTest>

#include "MonthPeriods.h"
#include "MonthlyTax.h"
#include "TariffTable.h"

using namespace monthlytax;
using namespace monthlyrecalc;

Q_DECLARE_METATYPE(TariffCell)
Q_DECLARE_METATYPE(PeriodRow)

namespace {

Currency money(const char *text) { return *Currency::parse(QString::fromLatin1(text)); }

// Rows (lower limit, fee or amount, rate) as numbered table cells.
TariffTable table(const QList<QList<double>> &rows, const TariffLoadOptions &options = TableOptions())
{
    QList<TariffCell> cells;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            cells.append({r, c, rows[r][c]});
    return BuildTariffTable(cells, options);
}

// Monthly ISR tariff of LISR art. 96 (Annex 8 of the tax resolution, 2023-2025).
const QList<QList<double>> kIsrMonthly = {
    {0.01, 0.00, 1.92},          {746.05, 14.32, 6.40},       {6332.06, 371.83, 10.88},   {11128.02, 893.63, 16.00},
    {12935.83, 1182.88, 17.92},  {15487.72, 1640.18, 21.36},  {31236.50, 5004.12, 23.52}, {49233.01, 9236.89, 30.00},
    {93993.91, 22665.17, 32.00}, {125325.21, 32691.18, 34.00}, {375975.62, 117912.32, 35.00}};
// The same tariff as some payrolls keep it, rates as fractions.
QList<QList<double>> asFractions(QList<QList<double>> rows)
{
    for (auto &r : rows)
        r[2] /= 100.0;
    return rows;
}
// Monthly employment-subsidy table in force from 2013 to April 2024.
const QList<QList<double>> kSubsidyUntil2024 = {
    {0.01, 407.02},    {1768.97, 406.83}, {2653.39, 406.62}, {3472.85, 392.77}, {3537.88, 382.46}, {4446.16, 354.23},
    {4717.19, 324.87}, {5335.43, 294.63}, {6224.68, 253.54}, {7113.91, 217.61}, {7382.34, 0.00}};
// 2025 decree: 13.8 % of the monthly UMA (474.65) for incomes up to 10,171.00.
const QList<QList<double>> kSubsidy2025 = {{0.01, 474.65}, {10171.01, 0.00}};

} // namespace

class TestMonthlyTax : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void from2008_data();
    void from2008();
    void rules2007_data();
    void rules2007();
    void salaryCredit();
    void tableLoading_data();
    void tableLoading();
    void monthPeriods_data();
    void monthPeriods();
};

void TestMonthlyTax::from2008_data()
{
    QTest::addColumn<QList<QList<double>>>("isr");
    QTest::addColumn<QList<QList<double>>>("subsidy");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("subsidyForDays");

    const QList<QList<double>> inventedIsr = {{0.01, 0, 1}, {5000, 300, 10}};
    const QList<QList<double>> inventedSub = {{0.01, 250}, {5000, 200}};
    // base 5000/15x30.4 = 10133.3333; 300 + 10 % of 5133.3333 = 813.3333 monthly;
    // x 15/30.4 = 401.3158; subsidy 200 x 15/30.4 = 98.6842.
    QTest::newRow("worked example") << inventedIsr << inventedSub << "5000" << 15 << "401.32" << "98.68";
    // A base equal to a lower limit takes that row: 6250/38 x 30.4 = 5000; 300 x 38/30.4 = 375.
    QTest::newRow("base on a lower limit") << inventedIsr << inventedSub << "6250" << 38 << "375.00" << "250.00";
    QTest::newRow("no days") << inventedIsr << inventedSub << "5000" << 0 << "0.00" << "0.00";
    QTest::newRow("negative days") << inventedIsr << inventedSub << "5000" << -3 << "0.00" << "0.00";
    QTest::newRow("negative amount") << inventedIsr << inventedSub << "-100" << 15 << "0.00" << "0.00";
    // Published tables. 5000 for 15 days: base 10133.3333, row 6332.06:
    // 371.83 + 10.88 % x 3801.2733 = 785.4085 monthly, x 15/30.4 = 387.5371;
    // the 2025 subsidy 474.65 x 15/30.4 = 234.2023.
    QTest::newRow("art. 96, 2025 subsidy") << kIsrMonthly << kSubsidy2025 << "5000" << 15 << "387.54" << "234.20";
    // 3000 for 15 days: base 6080, row 746.05: 14.32 + 6.40 % x 5333.95 = 355.6928,
    // x 15/30.4 = 175.5063; subsidy row 5335.43: 294.63 x 15/30.4 = 145.3766.
    QTest::newRow("art. 96, subsidy until 2024") << kIsrMonthly << kSubsidyUntil2024 << "3000" << 15 << "175.51" << "145.38";
    // The same with the rates kept as fractions: 0.064 counts as 6.40 %, not 6 %.
    QTest::newRow("rates as fractions") << asFractions(kIsrMonthly) << kSubsidyUntil2024 << "3000" << 15 << "175.51"
                                        << "145.38";
    // 2500 for 7 days: base 10857.1429 is above the 2025 subsidy's limit;
    // 371.83 + 10.88 % x 4525.0829 = 864.1590, x 7/30.4 = 198.9840.
    QTest::newRow("weekly, above the subsidy") << kIsrMonthly << kSubsidy2025 << "2500" << 7 << "198.98" << "0.00";
    // 1200 for 7 days: base 5211.4286: 14.32 + 6.40 % x 4465.3786 = 300.1042,
    // x 7/30.4 = 69.1031; subsidy row 4717.19: 324.87 x 7/30.4 = 74.8056.
    QTest::newRow("weekly, subsidy above tax") << kIsrMonthly << kSubsidyUntil2024 << "1200" << 7 << "69.10" << "74.81";
    // 20000 for 15 days: base 40533.3333, row 31236.50: 5004.12 + 23.52 % x 9296.8333.
    QTest::newRow("higher bracket") << kIsrMonthly << kSubsidy2025 << "20000" << 15 << "3548.06" << "0.00";
}

void TestMonthlyTax::from2008()
{
    QFETCH(QList<QList<double>>, isr);
    QFETCH(QList<QList<double>>, subsidy);
    QFETCH(QString, amount);
    QFETCH(int, days);
    QFETCH(QString, tax);
    QFETCH(QString, subsidyForDays);
    TariffLoadOptions subsidyOptions;
    const Tax2008 t =
        CalcTaxWithSubsidy2008(*Currency::parse(amount), table(isr), table(subsidy, subsidyOptions), days);
    QCOMPARE(t.isr.toString(2), tax);
    QCOMPARE(t.subsidy.toString(2), subsidyForDays);
}

void TestMonthlyTax::rules2007_data()
{
    QTest::addColumn<QList<QList<double>>>("subsidy");
    QTest::addColumn<QString>("accreditablePercent");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("netTax");
    QTest::addColumn<QString>("tariffTax");
    QTest::addColumn<QString>("subsidyForDays");
    QTest::addColumn<QString>("accreditable");

    // Tariff row 5000 / 300 / 10 %, base 10133.3333, monthly tax 813.3333.
    // Subsidy row 5000 / 100 / 50 %: 100 + 50 % x 513.3333 = 356.67 monthly;
    // 80 % accreditable = 285.3360; net 527.9973 monthly, x 15/30.4 = 260.5250.
    QTest::newRow("worked example") << QList<QList<double>>{{0.01, 0, 50}, {5000, 100, 50}} << "80" << 15 << "260.52"
                                    << "401.32" << "175.99" << "140.79";
    // The subsidy's percentage kept as a fraction (0.5) counts as 50 %.
    QTest::newRow("percentage as fraction") << QList<QList<double>>{{0.01, 0, 0.5}, {5000, 100, 0.5}} << "80" << 15
                                            << "260.52" << "401.32" << "175.99" << "140.79";
    // Nothing accreditable: the net tax is the tariff tax.
    QTest::newRow("nothing accreditable") << QList<QList<double>>{{5000, 100, 50}} << "0" << 15 << "401.32" << "401.32"
                                          << "175.99" << "0.00";
    QTest::newRow("no days") << QList<QList<double>>{{5000, 100, 50}} << "80" << 0 << "0.00" << "0.00" << "0.00"
                             << "0.00";
}

void TestMonthlyTax::rules2007()
{
    QFETCH(QList<QList<double>>, subsidy);
    QFETCH(QString, accreditablePercent);
    QFETCH(int, days);
    const Tax2007 t = CalcTaxWithSubsidy2007(money("5000"), table({{0.01, 0, 1}, {5000, 300, 10}}), table(subsidy), days,
                                             *Currency::parse(accreditablePercent));
    QTEST(t.netTax.toString(2), "netTax");
    QTEST(t.tariffTax.toString(2), "tariffTax");
    QTEST(t.subsidy.toString(2), "subsidyForDays");
    QTEST(t.accreditable.toString(2), "accreditable");

    // No tariff row but a subsidy row: no marginal tax, the subsidy is its fixed
    // part and the net tax is minus the accreditable part. 100 x 15/30.4 = 49.3421;
    // 80 % of 100 = 80, -80 x 15/30.4 = -39.4737.
    const Tax2007 n = CalcTaxWithSubsidy2007(money("5000"), table({{20000, 0, 10}}), table({{5000, 100, 50}}), 15, money("80"));
    QCOMPARE(n.tariffTax.toString(2), QStringLiteral("0.00"));
    QCOMPARE(n.subsidy.toString(2), QStringLiteral("49.34"));
    QCOMPARE(n.netTax.toString(2), QStringLiteral("-39.47"));
}

void TestMonthlyTax::salaryCredit()
{
    // 2000 for 15 days: base 4053.3333 falls in the 3537.88 row (382.46 monthly),
    // x 15/30.4 = 188.7138.
    const TariffTable cas = table(kSubsidyUntil2024, {});
    QCOMPARE(CalcCASFromTable(money("2000"), cas, 15).toString(2), QStringLiteral("188.71"));
    QCOMPARE(CalcCASFromTable(money("2000"), cas, 0).toString(2), QStringLiteral("0.00"));
    QCOMPARE(CalcCASFromTable(money("2000"), TariffTable(), 15).toString(2), QStringLiteral("0.00"));
}

void TestMonthlyTax::tableLoading_data()
{
    QTest::addColumn<QList<TariffCell>>("cells");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("lastRowRate");

    QTest::newRow("empty") << QList<TariffCell>{} << 0 << "0.00";
    // The last cell read has fewer columns than an earlier row: every cell still fits.
    QTest::newRow("ragged") << QList<TariffCell>{{0, 0, 0.01}, {0, 1, 0}, {0, 2, 1.92}, {1, 0, 746.05}, {1, 1, 14.32},
                                                 {1, 2, 6.4}, {2, 0, 6332.06}}
                            << 3 << "0.00";
    // Rates as fractions are scaled before the cells are rounded to 2 decimals.
    QTest::newRow("fraction rates") << QList<TariffCell>{{0, 0, 0.01}, {0, 2, 0.0192}, {1, 0, 6332.06}, {1, 2, 0.1088}}
                                    << 2 << "10.88";
    // A rate of exactly 1 is 1 %.
    QTest::newRow("rate of one") << QList<TariffCell>{{0, 0, 0.01}, {0, 2, 1}} << 1 << "1.00";
    // Cells are rounded half to even.
    QTest::newRow("half to even") << QList<TariffCell>{{0, 0, 0.01}, {0, 2, 12.345}, {1, 0, 10}, {1, 2, 12.355}} << 2
                                  << "12.36";
}

void TestMonthlyTax::tableLoading()
{
    QFETCH(QList<TariffCell>, cells);
    QFETCH(int, rows);
    const TariffTable t = BuildTariffTable(cells, TableOptions());
    QCOMPARE(t.rowCount(), rows);
    QTEST(t.cell(rows - 1, 2).toString(2), "lastRowRate");
    // Outside the table every cell reads 0.
    QCOMPARE(t.cell(rows + 3, 7).toString(2), QStringLiteral("0.00"));
    if (rows > 0) {
        QCOMPARE(t.findRow(t.cell(rows - 1, 0)), rows - 1);
        QCOMPARE(t.findRow(Currency::fromUnits(-1)), -1);
    }
}

void TestMonthlyTax::monthPeriods_data()
{
    QTest::addColumn<QList<PeriodRow>>("rows");
    QTest::addColumn<QList<int>>("firstPeriods");   // months 1..12
    QTest::addColumn<QList<int>>("lastPeriods");
    QTest::addColumn<bool>("passed");

    const auto monthly = [] {
        QList<PeriodRow> r;
        for (int m = 1; m <= 12; ++m)
            r.append({m, m, true, true, 30});
        return r;
    };
    QList<int> oneToTwelve;
    for (int m = 1; m <= 12; ++m)
        oneToTwelve << m;
    QTest::newRow("monthly type") << monthly() << oneToTwelve << oneToTwelve << true;

    // Fortnights: each month opens on an odd period and closes on the next.
    QList<PeriodRow> fortnights;
    QList<int> odd, even;
    for (int p = 1; p <= 24; ++p)
        fortnights.append({p, (p + 1) / 2, p % 2 == 1, p % 2 == 0, 15});
    for (int m = 1; m <= 12; ++m) {
        odd << 2 * m - 1;
        even << 2 * m;
    }
    QTest::newRow("fortnights") << fortnights << odd << even << true;

    // A second start before February's end leaves February without a last period:
    // February is emptied and the catalogue flagged; the rest shift by one.
    QList<PeriodRow> doubled = monthly();
    doubled[1].end = false;
    QList<int> firsts = oneToTwelve, lasts = oneToTwelve;
    firsts[1] = 0;
    lasts[1] = 0;
    // Month 3 opened by period 3 now, whose mes is 3: still accepted.
    QTest::newRow("month never closed") << doubled << firsts << lasts << false;

    // A month whose periods carry another mes fails its check.
    QList<PeriodRow> wrongMes = monthly();
    wrongMes[4].month = 6;
    firsts = oneToTwelve;
    lasts = oneToTwelve;
    firsts[4] = 0;
    lasts[4] = 0;
    QTest::newRow("wrong mes") << wrongMes << firsts << lasts << false;

    QTest::newRow("no periods") << QList<PeriodRow>{} << QList<int>(12, 0) << QList<int>(12, 0) << true;
}

void TestMonthlyTax::monthPeriods()
{
    QFETCH(QList<PeriodRow>, rows);
    QFETCH(QList<int>, firstPeriods);
    QFETCH(QList<int>, lastPeriods);
    const MonthPeriods m = BuildMonthPeriods(rows);
    for (int month = 1; month <= 12; ++month) {
        QCOMPARE(m.months[month].firstPeriod, firstPeriods[month - 1]);
        QCOMPARE(m.months[month].lastPeriod, lastPeriods[month - 1]);
    }
    QTEST(m.checkPassed, "passed");
}

VIRELDO_TEST_MAIN(TestMonthlyTax)
#include "tst_monthlytax.moc"
