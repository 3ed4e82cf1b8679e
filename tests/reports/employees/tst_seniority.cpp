// Seniority, qualification and entitlement arithmetic of the anniversary report.

#include "Seniority.h"

#include <QTest>

using namespace seniority;

namespace {

Currency units(qint64 n) { return Currency::fromUnits(n); }
// The parse result is dereferenced unchecked, so only well-formed amounts are passed in.
Currency money(const char *text) { return *Currency::parse(QString::fromLatin1(text)); }

// Vacation days by completed seniority year as the Federal Labour Law publishes
// them: (first year, last year, days).
struct LawRange { int from, to, days; };
// The ranges cover years 1 to 34 without gaps. Years 5-9 share 14 days, and each later band spans
// five years.
const LawRange kLaw1970[] = {{1, 1, 6},    {2, 2, 8},    {3, 3, 10},   {4, 4, 12},   {5, 9, 14},
                             {10, 14, 16}, {15, 19, 18}, {20, 24, 20}, {25, 29, 22}, {30, 34, 24}};
// The 2023 table covers years 1 to 35, with single years up to 5 and five-year bands from 6-10 on.
const LawRange kLaw2023[] = {{1, 1, 12},   {2, 2, 14},   {3, 3, 16},   {4, 4, 18},   {5, 5, 20},   {6, 10, 22},
                             {11, 15, 24}, {16, 20, 26}, {21, 25, 28}, {26, 30, 30}, {31, 35, 32}};

// A payroll benefit table with one row per seniority year, 25 % premium, 15 bonus days.
template<std::size_t N>
BenefitSet lawTable(qint32 id, const LawRange (&law)[N])
{
    // Each range expands into one row per year. For example, {5, 9, 14} gives five rows, for years
    // 5 to 9, with 14 days each, all under the same table id.
    BenefitSet set;
    for (const LawRange &r : law)
        for (int y = r.from; y <= r.to; ++y)
            set.append({id, units(y), units(r.days), units(25), units(15)});
    return set;
}

} // namespace

// Each slot builds its own benefit tables, so the tests share no state.
class TestSeniority : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anniversary_data();
    void anniversary();
    void passesFilter_data();
    void passesFilter();
    void lawEntitlement_data();
    void lawEntitlement();
    void benefitRowChoice();
    void priorTermsSplitByRule();
    void unknownTableGivesZero();
    void defaultTable();
    void factor_data();
    void factor();
    void wagesAndCap();
};

// years is the service year in progress (completed years plus one), and days is the inclusive
// count of days inside it. leap says whether that service year, from the last anniversary to the
// day before the next, has 366 days.
void TestSeniority::anniversary_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("cutOff");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("years");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("leap");

    // Year 5 began 2024-03-15. 15 March to 20 June inclusive is 17 + 30 + 31 + 20 = 98 days, and
    // 2024-03-15..2025-03-14 has no 29 February.
    QTest::newRow("months and days") << QDate(2020, 3, 15) << QDate(2024, 6, 20) << "4a 3m 6d" << 5 << 98 << false;
    // Twelve months are not folded into a year before the anniversary ("3a 12m"). The year
    // 2023-03-15..2024-03-14 holds 29 February 2024, hence 366 days.
    QTest::newRow("day before anniversary") << QDate(2020, 3, 15) << QDate(2024, 3, 14) << "3a 12m" << 4 << 366 << true;
    // The anniversary itself is day 1 of the new year, shown as "1d".
    QTest::newRow("anniversary day") << QDate(2020, 3, 15) << QDate(2024, 3, 15) << "4a 1d" << 5 << 1 << false;
    // A 29 February start has its anniversary on 28 February, which is day 1 here. That service
    // year runs through 29 February 2024, so leap is true.
    QTest::newRow("29 Feb start, 28 Feb") << QDate(2020, 2, 29) << QDate(2024, 2, 28) << "4a 1d" << 5 << 1 << true;
    // 28 February, 29 February and 1-10 March inclusive make 12 days.
    QTest::newRow("29 Feb start, March") << QDate(2020, 2, 29) << QDate(2024, 3, 10) << "4a 12d" << 5 << 12 << true;
    // The first year from 2020-02-29 ends 2021-02-27 and has 365 days, so leap is false even
    // though it starts on 29 February.
    QTest::newRow("29 Feb start, same year") << QDate(2020, 2, 29) << QDate(2020, 12, 31) << "10m 1d" << 1 << 307 << false;
    QTest::newRow("one day short of a year") << QDate(2020, 2, 2) << QDate(2024, 1, 30) << "3a 11m 29d" << 4 << 363 << false;
    // 1 to 31 March inclusive is a whole month, "1m".
    QTest::newRow("same month whole") << QDate(2023, 3, 1) << QDate(2023, 3, 31) << "1m" << 1 << 31 << true;
    QTest::newRow("month end start") << QDate(2024, 1, 31) << QDate(2024, 3, 30) << "2m" << 1 << 60 << true;
    QTest::newRow("first year") << QDate(2023, 10, 5) << QDate(2024, 3, 31) << "5m 27d" << 1 << 179 << true;
    QTest::newRow("year's last day") << QDate(2019, 6, 1) << QDate(2024, 5, 31) << "4a 12m" << 5 << 366 << true;
    QTest::newRow("whole months") << QDate(2019, 6, 1) << QDate(2024, 8, 31) << "5a 3m" << 6 << 92 << false;
    // A cut-off before the start yields empty text and zeros, overwriting the -1 that
    // anniversary() presets.
    QTest::newRow("cut-off before start") << QDate(2024, 5, 10) << QDate(2024, 5, 9) << "" << 0 << 0 << false;
    QTest::newRow("first day") << QDate(2024, 5, 10) << QDate(2024, 5, 10) << "1d" << 1 << 1 << false;
    // A zero year count is still printed when 12 months follow: "0a 12m".
    QTest::newRow("first year's last day") << QDate(2023, 5, 10) << QDate(2024, 5, 9) << "0a 12m" << 1 << 366 << true;
}

// The outputs start at -1 so that a case leaving them unwritten cannot pass.
void TestSeniority::anniversary()
{
    QFETCH(QDate, start);
    QFETCH(QDate, cutOff);
    int years = -1, days = -1;
    bool leap = false;
    const QString text = CalcAnniversary(start, cutOff, years, days, leap);
    QTEST(text, "text");
    QTEST(years, "years");
    QTEST(days, "days");
    QTEST(leap, "leap");
}

// ticked is a slash-terminated list of period types. With allMode false, only employees whose
// anniversary month is the cut-off's month are listed.
void TestSeniority::passesFilter_data()
{
    QTest::addColumn<int>("periodType");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<QDate>("hire");
    QTest::addColumn<QDate>("reentry");
    QTest::addColumn<QDate>("cutOff");
    QTest::addColumn<bool>("allMode");
    QTest::addColumn<bool>("listed");

    // none is the empty re-entry date used by every row whose status is not R.
    const QDate none(1899, 12, 30);
    const QDate march(2024, 3, 31);
    // "11/" does not match type 1, so entries are matched whole, not as substrings.
    QTest::newRow("type not ticked") << 1 << "A" << "11/" << QDate(2019, 3, 20) << none << march << true << false;
    QTest::newRow("type 1 of 1/11/") << 1 << "A" << "1/11/" << QDate(2019, 3, 20) << none << march << true << true;
    QTest::newRow("type 11 of 1/11/") << 11 << "A" << "1/11/" << QDate(2019, 3, 20) << none << march << true << true;
    // Status B is excluded even in all mode.
    QTest::newRow("status B") << 1 << "B" << "1/" << QDate(2019, 3, 20) << none << march << true << false;
    QTest::newRow("anniversary month") << 1 << "A" << "1/" << QDate(2019, 3, 20) << none << march << false << true;
    // An employee hired in the cut-off month itself has no anniversary yet, so is not listed
    // outside all mode.
    QTest::newRow("hired that month") << 1 << "A" << "1/" << QDate(2024, 3, 2) << none << march << false << false;
    QTest::newRow("other month") << 1 << "A" << "1/" << QDate(2019, 4, 1) << none << march << false << false;
    // All mode lists hires up to and including the cut-off date.
    QTest::newRow("hired on cut-off") << 1 << "A" << "1/" << march << none << march << true << true;
    QTest::newRow("hired after cut-off") << 1 << "A" << "1/" << QDate(2024, 4, 1) << none << march << true << false;
    // For status R the re-entry date decides, so a re-entry after the cut-off is left out despite
    // the 2010 hire.
    QTest::newRow("R by re-entry, after cut-off")
        << 1 << "R" << "1/" << QDate(2010, 3, 1) << QDate(2024, 5, 1) << march << true << false;
    // A March re-entry lists the employee in March even though the hire was in May.
    QTest::newRow("R by re-entry, anniversary")
        << 1 << "R" << "1/" << QDate(2010, 5, 1) << QDate(2021, 3, 8) << march << false << true;
}

void TestSeniority::passesFilter()
{
    QFETCH(int, periodType);
    QFETCH(QString, status);
    QFETCH(QString, ticked);
    QFETCH(QDate, hire);
    QFETCH(QDate, reentry);
    QFETCH(QDate, cutOff);
    QFETCH(bool, allMode);
    QTEST(EmployeePassesFilter(periodType, status, ticked, hire, reentry, cutOff, allMode), "listed");
}

// Hire date, re-entry, cut-off and rule set against the law's vacation tables.
void TestSeniority::lawEntitlement_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QDate>("hire");
    QTest::addColumn<QDate>("reentry");
    QTest::addColumn<QDate>("cutOff");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("currentDays");   // vacation days of the year in progress
    QTest::addColumn<QString>("prior1970");
    QTest::addColumn<QString>("prior2023");

    const QDate none(1899, 12, 30);
    // The cut-off year 2021 picks the 1970 table. The prior lists stay empty until a year is
    // completed.
    QTest::newRow("1970: first year") << "A" << QDate(2021, 6, 10) << none << QDate(2021, 12, 31) << "6m 21d" << 6 << "" << "";
    // Three completed years with year 4 in progress: the current year gets 12 from 1970 row 4, and
    // years 1-3 go to the prior list.
    QTest::newRow("1970: 4th year") << "A" << QDate(2018, 6, 10) << none << QDate(2021, 12, 31) << "3a 6m 21d" << 12
                                    << "+6+8+10" << "";
    QTest::newRow("1970: 5th to 9th year") << "A" << QDate(2013, 1, 1) << none << QDate(2022, 6, 30) << "9a 6m" << 16
                                           << "+6+8+10+12+14+14+14+14+14" << "";
    QTest::newRow("1970: 8th year") << "A" << QDate(2015, 6, 10) << none << QDate(2022, 12, 31) << "7a 6m 21d" << 14
                                    << "+6+8+10+12+14+14+14" << "";
    QTest::newRow("2023: first year") << "A" << QDate(2023, 2, 1) << none << QDate(2023, 12, 31) << "11m" << 12 << ""
                                      << "";
    // Service year 10 uses the 2023 band 6-10: 22 days. Years 1-7 had their anniversaries by 2022
    // and use the 1970 table. Years 8 and 9 reached theirs in 2023 and 2024 and take 22 each from
    // the 2023 table.
    QTest::newRow("2023: 10th year, split") << "A" << QDate(2015, 6, 10) << none << QDate(2024, 6, 20) << "9a 11d" << 22
                                            << "+6+8+10+12+14+14+14" << "+22+22";
    // The anniversaries in 2021 and 2022 give 6 and 8 at 1970 rates. Those in 2023 and 2024 give
    // 16 and 18 at 2023 rates for years 3 and 4.
    QTest::newRow("2023: 5th year") << "A" << QDate(2020, 1, 15) << none << QDate(2024, 12, 31) << "4a 11m 17d" << 20
                                    << "+6+8" << "+16+18";
    // Years 1-18 had their anniversaries in 2005-2022. Years 19, 20 and 21 fall in 2023-2025 and
    // take 26, 26 and 28, and the current year 22 gets 28.
    QTest::newRow("2023: 21st year") << "A" << QDate(2004, 7, 1) << none << QDate(2025, 7, 1) << "21a 1d" << 28
                                     << "+6+8+10+12+14+14+14+14+14+16+16+16+16+16+18+18+18+18"
                                     << "+26+26+28";
    // Counting from the re-entry on 2021-03-01: year 1 ends in 2022 (6 days), years 2 and 3 end in
    // 2023 and 2024 (14 and 16), and year 4 in progress gets 18.
    QTest::newRow("re-entry counts, not hire") << "R" << QDate(2005, 1, 1) << QDate(2021, 3, 1) << QDate(2024, 3, 31)
                                               << "3a 1m" << 18 << "+6" << "+14+16";
}

void TestSeniority::lawEntitlement()
{
    QFETCH(QString, status);
    QFETCH(QDate, hire);
    QFETCH(QDate, reentry);
    QFETCH(QDate, cutOff);

    const BenefitSet set1970 = lawTable(3, kLaw1970);
    const BenefitSet set2023 = lawTable(3, kLaw2023);
    // In these rows SeniorityStart gives the hire date for status A and the re-entry date for
    // status R.
    const QDate start = SeniorityStart(status, hire, reentry);
    int years = 0, days = 0;
    bool leap = false;
    QTEST(CalcAnniversary(start, cutOff, years, days, leap), "text");

    BenefitValues values;
    // RuleSetFor chooses by cut-off year: rows with 2021 and 2022 get the 1970 set, and rows with
    // 2023-2025 get the 2023 set.
    LookupBenefitRow(3, years, values, RuleSetFor(cutOff.year(), set1970, set2023));
    // The days come back in values[2] and again in values[3]. The fixed premium of 25 and bonus of
    // 15 land in values[4] and values[6].
    QTEST(int(values[2].tenThousandths() / 10000), "currentDays");
    QCOMPARE(values[2], values[3]);
    QCOMPARE(values[4], units(25));
    QCOMPARE(values[6], units(15));

    PriorVacationTerms terms;
    // terms[3] lists the completed years under 1970 rules, and terms[4] those under 2023 rules.
    BuildPriorVacationTerms(3, start, years, terms, set1970, set2023);
    QTEST(terms[3], "prior1970");
    QTEST(terms[4], "prior2023");
}

void TestSeniority::benefitRowChoice()
{
    BenefitSet set;
    // There are no rows for years 6 to 9 and none past 10.
    for (int y : {1, 2, 3, 4, 5, 10})
        set.append({7, units(y), units(y * 2), units(25), units(15)});
    BenefitValues values;
    // Year 7 has no row of its own, so the 5-year row (10 days) applies.
    LookupBenefitRow(7, 7, values, set);
    QCOMPARE(values[1], units(10));
    QCOMPARE(LookupPriorVacationDays(7, 7, set), 10); // the row of 5 years: 5 x 2
    // Past the last row, LookupBenefitRow clears the values, while LookupPriorVacationDays still
    // takes the 10-year row: 20 days.
    LookupBenefitRow(7, 11, values, set);
    QCOMPARE(values[1], Currency());
    QCOMPARE(values[2], Currency());
    QCOMPARE(LookupPriorVacationDays(7, 11, set), 20);
}

void TestSeniority::priorTermsSplitByRule()
{
    BenefitSet set1970, set2023;
    const int old[] = {6, 8, 10, 12}, reform[] = {12, 14, 16, 18};
    for (int y = 1; y <= 4; ++y) {
        set1970.append({2, units(y), units(old[y - 1]), units(25), units(15)});
        set2023.append({2, units(y), units(reform[y - 1]), units(25), units(15)});
    }
    PriorVacationTerms terms;
    // Set beforehand to show that BuildPriorVacationTerms leaves terms[1] alone.
    terms[1] = QStringLiteral("kept");
    // Five years from 2019-03-15: completed years 1-3 reach their anniversaries in 2020-2022 (1970
    // table), and year 4 reaches its anniversary in 2023 (2023 table: 18).
    BuildPriorVacationTerms(2, QDate(2019, 3, 15), 5, terms, set1970, set2023);
    QCOMPARE(terms[3], QStringLiteral("+6+8+10"));
    QCOMPARE(terms[4], QStringLiteral("+18"));
    // terms[5] and terms[6] hold one CRLF-terminated line per year: anniversary year, "_", service
    // year, then two spaces and the days.
    QCOMPARE(terms[5], QStringLiteral("2020_1  6\r\n2021_2  8\r\n2022_3  10\r\n"));
    QCOMPARE(terms[6], QStringLiteral("2023_4  18\r\n"));
    QCOMPARE(terms[1], QStringLiteral("kept"));

    // With only the first year in progress nothing is completed, and all four lists are emptied
    // rather than kept from the call above.
    BuildPriorVacationTerms(2, QDate(2024, 3, 15), 1, terms, set1970, set2023);
    QVERIFY(terms[3].isEmpty() && terms[4].isEmpty() && terms[5].isEmpty() && terms[6].isEmpty());
}

void TestSeniority::unknownTableGivesZero()
{
    BenefitSet set;
    set.append({2, units(1), units(12), units(25), units(15)});
    set.append({4, units(1), units(14), units(25), units(15)});
    BenefitValues values;
    // Filled with 9 so the checks show that each lookup overwrites indexes 1 to 7.
    values.fill(units(9));
    // Ids with no rows, including 0 and negative ones, give zeros instead of failing.
    for (qint32 id : {0, 3, 5, 999, -1}) {
        LookupBenefitRow(id, 1, values, set);
        for (int i = 1; i <= 7; ++i)
            QCOMPARE(values[i], Currency());
        QCOMPARE(LookupPriorVacationDays(id, 1, set), 0);
    }
    // An empty set (no 2023 rows) does not fail either.
    LookupBenefitRow(2, 1, values, BenefitSet{});
    QCOMPARE(values[2], Currency());
    PriorVacationTerms terms;
    // With empty sets, each of the two completed years still appears, as +0.
    BuildPriorVacationTerms(2, QDate(2019, 3, 15), 3, terms, BenefitSet{}, BenefitSet{});
    QCOMPARE(terms[3], QStringLiteral("+0+0"));
}

void TestSeniority::defaultTable()
{
    // The table starts with a default row. The three rows after it hold years 1 to 3.
    DefaultBenefits table{DefaultBenefitRow{}};
    const int trusted[] = {6, 8, 10}, other[] = {5, 7, 9};
    // Columns in order: an empty amount, the year, two day counts, 50, 25.5, 30 and 15.
    for (int y = 1; y <= 3; ++y)
        table.push_back({Currency(), units(y), units(trusted[y - 1]), units(other[y - 1]), units(50), money("25.5"),
                         units(30), units(15)});
    BenefitValues values;
    PriorVacationTerms terms;
    // For year 3, each prior list carries years 1 and 2 from one day column. values[1] gets the
    // year, values[2] and values[3] the two day counts, values[5] 25.5 and values[7] 15.
    LookupDefaultBenefits(3, values, terms, table);
    QCOMPARE(terms[1], QStringLiteral("+6+8"));
    QCOMPARE(terms[2], QStringLiteral("+5+7"));
    QCOMPARE(values[1], units(3));
    QCOMPARE(values[2], units(10));
    QCOMPARE(values[3], units(9));
    QCOMPARE(values[5], money("25.5"));
    QCOMPARE(values[7], units(15));

    // Year 4 has no row, so the days are cleared and both lists emptied.
    LookupDefaultBenefits(4, values, terms, table);
    QCOMPARE(values[2], Currency());
    QVERIFY(terms[1].isEmpty() && terms[2].isEmpty());
}

void TestSeniority::factor_data()
{
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("premium");
    QTest::addColumn<QString>("bonus");
    QTest::addColumn<QString>("factor");
    // Every expected value agrees with 1 + (bonus + days × premium / 100) / 365 rounded to four
    // decimals. For example, 12 days at 25 % with 15 bonus gives 1 + 18/365 = 1.049315, which
    // prints as 1.0493.
    QTest::newRow("2023 first year") << "12" << "25" << "15" << "1.0493";
    QTest::newRow("1970 first year") << "6" << "25" << "15" << "1.0452";
    QTest::newRow("fifth year 2023") << "20" << "25" << "15" << "1.0548";
    // 30 + 14 × 0.30 = 34.2 and 34.2 / 365 = 0.093699, which gives 1.0937, so the factor is
    // rounded, not truncated.
    QTest::newRow("richer plan") << "14" << "30" << "30" << "1.0937";
    // ShortText drops trailing zeros, so a factor of exactly one prints as "1".
    QTest::newRow("nothing") << "0" << "0" << "0" << "1";
    QTest::newRow("fractional premium") << "18" << "33.33" << "20" << "1.0712";
}

void TestSeniority::factor()
{
    QFETCH(QString, days);
    QFETCH(QString, premium);
    QFETCH(QString, bonus);
    QFETCH(QString, factor);
    const Currency f = IntegrationFactor(*Currency::parse(days), *Currency::parse(premium), *Currency::parse(bonus));
    QCOMPARE(ShortText(f), factor);
}

void TestSeniority::wagesAndCap()
{
    // Both results agree with the wage times the unrounded first-year factor 1 + 18/365. 248.93 ×
    // 1.049315 = 261.206, which rounds to 261.21, whereas 1.0493 would give 261.20.
    QCOMPARE(IntegratedMinimumWage(money("248.93")), money("261.21"));
    QCOMPARE(IntegratedMinimumWage(money("278.80")), money("292.55"));
    // The cap is 25 times the amount: 108.57 × 25 = 2714.25.
    QCOMPARE(SdiCap(money("108.57")), money("2714.25"));
    QCOMPARE(ShortText(SdiCap(money("108.57"))), QStringLiteral("2714.25"));
    // 113.14 × 25 = 2828.50, printed without the trailing zero.
    QCOMPARE(ShortText(SdiCap(money("113.14"))), QStringLiteral("2828.5"));
    QCOMPARE(ShortText(SdiCap(Currency())), QStringLiteral("0"));
    QCOMPARE(ShortText(units(6)), QStringLiteral("6"));
}

VIRELDO_TEST_GUILESS_MAIN(TestSeniority)
#include "tst_seniority.moc"
