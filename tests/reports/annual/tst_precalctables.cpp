// The pre-calculation's tables read from a company: the three tariff lists,
// minimum wages with their dated rows, and bonus days by seniority.

#include <QtTest>

#include "AnnualFixture.h"
#include "AnnualTariffs.h"
#include "PreCalcTax.h"

#include <QComboBox>

using namespace precalc;

class TestPreCalcTables : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadedFromCompany();
    void companyWithoutTables();
};

namespace {

QStringList texts(const QComboBox &c)
{
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out << c.itemText(i);
    return out;
}

} // namespace

void TestPreCalcTables::loadedFromCompany()
{
    AnnualFixture f({{0.01, 0.0, 1.92}});
    const QVariant none;
    // Bonus days: years in column 0, type C in column 7, type S in column 8.
    f.co.addNumericTable(1, QStringLiteral("Prestaciones"),
                         {{1, none, none, none, none, none, none, 15, 20},
                          {2, none, none, none, none, none, none, 15, 22},
                          {3, none, none, none, none, none, none, 15.5, 24.5}});
    // Minimum wages of zones A, B, C in 2011 and 2012; an undated row counts for nothing.
    f.co.addNumericTable(2, QStringLiteral("Salarios Minimos"),
                         {{QDate(2011, 1, 1), 59.82, 58.13, 56.70},
                          {none, 99.0, 99.0, 99.0},
                          {QDate(2012, 1, 1), 62.33, 60.57, 59.08}});
    f.co.addNumericTable(20, QStringLiteral("TVIGISRDia"), {{0.01, 0.0, 1.92}});
    f.co.addNumericTable(21, QStringLiteral("TVIGSubEmpDia"), {{0.01, 13.39}});
    f.co.addNumericTable(22, QStringLiteral("ISRDia2023"), {{0.01, 0.0, 1.92}});
    f.open();

    QComboBox annual, daily, subsidy;
    FillPreCalcTables(&annual, &daily, &subsidy);
    QCOMPARE(texts(annual), (QStringList{"ISRAnual2023", "ISRAnual2024"}));
    // A daily tariff with the year after its name does not end in ISRDia: not listed.
    QCOMPARE(texts(daily), QStringList{"TVIGISRDia"});
    QCOMPARE(texts(subsidy), QStringList{"TVIGSubEmpDia"});
    QCOMPARE(daily.itemData(0).toLongLong(), 20);
    QCOMPARE(annual.currentIndex(), -1);

    const MinWageTable wages = LoadMinWageTable();
    QCOMPARE(wages.size(), 3);
    QCOMPARE(MinimumWageForZone(QDate(2012, 12, 31), "B", wages), Currency::fromTenThousandths(605700));
    QCOMPARE(MinimumWageForZone(QDate(2011, 12, 31), "C", wages), Currency::fromTenThousandths(567000));
    QCOMPARE(MinimumWageForZone(QDate(2010, 12, 31), "A", wages), Currency());

    const BenefitTable days = LoadSeniorityTable();
    QCOMPARE(SeniorityBenefitDays(QDate(2021, 3, 15), QDate(2023, 12, 31), "S", days).days, 24);
    QCOMPARE(SeniorityBenefitDays(QDate(2022, 3, 15), QDate(2023, 12, 31), "C", days).days, 15);
    QCOMPARE(SeniorityBenefitDays(QDate(2023, 3, 15), QDate(2023, 12, 31), "S", days).days, 20);
}

void TestPreCalcTables::companyWithoutTables()
{
    AnnualFixture f({{0.01, 0.0, 1.92}});
    f.open();
    QVERIFY(LoadMinWageTable().isEmpty());
    QCOMPARE(MinimumWageForZone(QDate(2024, 12, 31), "A", LoadMinWageTable()), Currency());
    QCOMPARE(SeniorityBenefitDays(QDate(2020, 1, 1), QDate(2024, 12, 31), "C", LoadSeniorityTable()).days, 0);
    QComboBox annual, daily, subsidy;
    FillPreCalcTables(&annual, &daily, &subsidy);
    QCOMPARE(annual.count(), 2);
    QCOMPARE(daily.count(), 0);
    QCOMPARE(subsidy.count(), 0);
}

VIRELDO_TEST_MAIN(TestPreCalcTables)
#include "tst_precalctables.moc"
