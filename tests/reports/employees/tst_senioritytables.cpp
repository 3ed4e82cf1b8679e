// Loading the anniversary report's benefit tables and minimum wages from a company.

#include "CoreFixture.h"
#include "SeniorityTables.h"

using namespace seniority;

namespace {
Currency units(qint64 n) { return Currency::fromUnits(n); }
Currency money(const char *text) { return *Currency::parse(QString::fromLatin1(text)); }
}

class TestSeniorityTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void benefitRulesSplitByValidity();
    void withoutValidityColumnEveryRuleUsesTheTable();
    void rowWithoutSeniorityIsNoYearsRow_data();
    void rowWithoutSeniorityIsNoYearsRow();
    void defaultTableColumns();
    void minimumWages_data();
    void minimumWages();
    void minimumWagesOfTheLowestTableAndRow();
};

void TestSeniorityTables::benefitRulesSplitByValidity()
{
    CoreFixture f;
    f.company.addBenefitTable(1, QStringLiteral("Ley"),
                              {{1, 6, 25, 15, QDate(1970, 1, 1)}, {2, 8, 25, 15, QDate(1970, 1, 1)},
                               {1, 12, 25, 15, QDate(2023, 1, 1)}, {2, 14, 25, 15, QDate(2023, 1, 1)}});
    f.company.addBenefitTable(3, QStringLiteral("Sindicato"),
                              {{1, 10, 50.456, 30, QDate(1970, 1, 1)}, {1, 16, 50, 30, QDate(2023, 1, 1)}});
    f.open();
    BenefitTables t;
    LoadAllBenefitTables(t);
    QVERIFY(t.hasVigencia);
    QCOMPARE(int(t.set1970.rows.size()), 4);
    QCOMPARE(int(t.set2023.rows.size()), 4);
    BenefitValues v;
    LookupBenefitRow(1, 2, v, t.set1970);
    QCOMPARE(v[2], units(8));
    LookupBenefitRow(1, 2, v, t.set2023);
    QCOMPARE(v[2], units(14));
    LookupBenefitRow(3, 1, v, t.set1970);
    QCOMPARE(v[4], money("50.46"));
    LookupBenefitRow(2, 1, v, t.set2023); // no table 2
    QCOMPARE(v[2], Currency());
}

void TestSeniorityTables::withoutValidityColumnEveryRuleUsesTheTable()
{
    demo::CompanyOptions options;
    options.omit.items << QStringLiteral("nom10051.FechaInicioVigencia");
    CoreFixture f(options);
    f.company.addBenefitTable(2, QStringLiteral("Ley"), {{1, 6, 25, 15}, {2, 8, 25, 15}, {3, 10, 25, 15}});
    f.open();
    BenefitTables t;
    LoadAllBenefitTables(t);
    QVERIFY(!t.hasVigencia);
    // A cut-off in 2024 reads the same rows a 2022 one does.
    BenefitValues v;
    LookupBenefitRow(2, 3, v, RuleSetFor(2024, t.set1970, t.set2023));
    QCOMPARE(v[2], units(10));
    PriorVacationTerms terms;
    BuildPriorVacationTerms(2, QDate(2021, 3, 1), 3, terms, t.set1970, t.set2023);
    QCOMPARE(terms[3], QStringLiteral("+6"));
    QCOMPARE(terms[4], QStringLiteral("+8"));
}

void TestSeniorityTables::rowWithoutSeniorityIsNoYearsRow_data()
{
    QTest::addColumn<bool>("dated");
    QTest::newRow("dated rows") << true;
    QTest::newRow("undated rows") << false;
}

// A benefit row whose seniority is null answers no year's look-up: the server's
// Antiguedad<=n is never true for it. Read as year 0 it would give its days to a
// first year the table does not list.
void TestSeniorityTables::rowWithoutSeniorityIsNoYearsRow()
{
    QFETCH(bool, dated);
    demo::CompanyOptions options;
    if (!dated)
        options.omit.items << QStringLiteral("nom10051.FechaInicioVigencia");
    CoreFixture f(options);
    const QDate rule1970 = dated ? QDate(1970, 1, 1) : QDate();
    f.company.addBenefitTable(1, QStringLiteral("Ley"), {{2, 8, 25, 15, rule1970}, {3, 10, 25, 15, rule1970}});
    demo::Values nullRow{{"IDTablaPrestacion", 1}, {"Antiguedad", QVariant()}, {"DiasVacaciones", 99},
                         {"PorcentajePrima", 99}, {"DiasAguinaldo", 99}};
    if (dated)
        nullRow.append({"FechaInicioVigencia", rule1970});
    f.company.insert(QStringLiteral("nom10051"), nullRow);
    f.open();
    BenefitSet set;
    LoadBenefitTables(set, false, dated);
    QCOMPARE(int(set.rows.size()), 3);   // [0] and the two rows with a seniority
    QCOMPARE(set.rows[1].antiguedad, units(2));
    QCOMPARE(set.rows[2].antiguedad, units(3));
    // Year 1 precedes the table's first row: no days.
    QCOMPARE(LookupPriorVacationDays(1, 1, set), 0);
    QCOMPARE(LookupPriorVacationDays(1, 2, set), 8);
}

void TestSeniorityTables::defaultTableColumns()
{
    CoreFixture f;
    // Columns 5 and 6 are not entitlements; a row without column 0 is not a row.
    f.company.addNumericTable(1, QStringLiteral("Antigüedades"),
                              {{1, 8, 6, 50, 25, 99, 99, 30, 15}, {2, 10, 8, 50.125, 25, 99, 99, 30, 15},
                               {QVariant(), 77, 77, 77, 77, 77, 77, 77, 77}});
    f.open();
    DefaultBenefits table;
    LoadDefaultBenefitTable(table);
    QCOMPARE(int(table.size()), 3);
    const DefaultBenefitRow expected{Currency(), units(2), units(10), units(8), money("50.12"), units(25), units(30), units(15)};
    QCOMPARE(table[2], expected);
}

void TestSeniorityTables::minimumWages_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("zoneA");
    QTest::addColumn<QString>("zoneAIntegrated");
    QTest::newRow("its own year") << 2024 << "248.93" << "261.21";
    QTest::newRow("earlier year: next row") << 2022 << "207.44" << "217.67";
    QTest::newRow("no row yet") << 2025 << "0" << "0";
}

void TestSeniorityTables::minimumWages()
{
    QFETCH(int, year);
    CoreFixture f;
    f.company.addNumericTable(7, QStringLiteral("SalariosMinimos"),
                              {{QDate(2023, 1, 1), 207.44, 207.44, 312.41}, {QDate(2024, 1, 1), 248.93, 248.93, 374.89}});
    f.open();
    MinWageByZone w;
    // Found exactly when the year has its row: the report must not run on zeros.
    QCOMPARE(LoadMinimumWages(year, w), year <= 2024);
    QTEST(ShortText(w[1][1]), "zoneA");
    QTEST(ShortText(w[1][2]), "zoneAIntegrated");
    QCOMPARE(w[0][1], Currency());
}

// Two tables named SalariosMinimos, and in the lowest one (7) two rows of one date: the wages are
// the lowest table's, from its first row of the year, whatever order the server reads them in.
void TestSeniorityTables::minimumWagesOfTheLowestTableAndRow()
{
    CoreFixture f;
    f.company.addNumericTable(12, QStringLiteral("SalariosMinimos"), {{QDate(2024, 1, 1), 999.0, 999.0, 999.0}});
    f.company.addNumericTable(7, QStringLiteral("SalariosMinimos"),
                              {{QDate(2024, 1, 1), 248.93, 248.93, 374.89}, {QDate(2024, 1, 1), 500.0, 500.0, 500.0}});
    f.open();
    MinWageByZone w;
    QVERIFY(LoadMinimumWages(2024, w));
    QCOMPARE(ShortText(w[1][1]), QStringLiteral("248.93"));
    QCOMPARE(ShortText(w[3][1]), QStringLiteral("374.89"));
}

VIRELDO_TEST_MAIN(TestSeniorityTables)
#include "tst_senioritytables.moc"
