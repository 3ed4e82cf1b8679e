// The pre-calculation's tables read from a company: the three tariff lists,
// minimum wages with their dated rows, and bonus days by seniority.

#include <QTest>

#include "AnnualDataSet.h"
#include "AnnualFixture.h"
#include "AnimationControl.h"
#include "AnnualTariffs.h"
#include "PreCalcTax.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "frmRep_403.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>

using namespace precalc;

// QTest runs each private slot below as its own test case, in declaration order.
class TestPreCalcTables : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadedFromCompany();
    void companyWithoutTables();
    void remainingDaysList();
    void salaryColumns();
};

namespace {

// Gathers the item texts in index order so a whole list can be compared in one QCOMPARE; an empty
// box gives an empty list.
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
    // The fixture is built first; the tables added below join its company, and open() comes only
    // after all of them, so the loaders read a company that already holds them.
    AnnualFixture f({{0.01, 0.0, 1.92}});
    // A null QVariant fills the columns the bonus lookup does not read, and stands in the date
    // column of the row that must be ignored.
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
    // Table number 20 comes back as the item data of the daily entry, so the combo carries the
    // table's number, not its name.
    f.co.addNumericTable(20, QStringLiteral("TVIGISRDia"), {{0.01, 0.0, 1.92}});
    f.co.addNumericTable(21, QStringLiteral("TVIGSubEmpDia"), {{0.01, 13.39}});
    f.co.addNumericTable(22, QStringLiteral("ISRDia2023"), {{0.01, 0.0, 1.92}});
    // Everything from here on reads the opened company, so tables added after this call would not
    // be seen.
    f.open();

    // The annual list holds two entries although no annual table is added in this test;
    // currentIndex stays -1, so nothing is preselected.
    QComboBox annual, daily, subsidy;
    FillPreCalcTables(&annual, &daily, &subsidy);
    QCOMPARE(texts(annual), (QStringList{"ISRAnual2023", "ISRAnual2024"}));
    // A daily tariff with the year after its name does not end in ISRDia: not listed.
    QCOMPARE(texts(daily), QStringList{"TVIGISRDia"});
    QCOMPARE(texts(subsidy), QStringList{"TVIGSubEmpDia"});
    QCOMPARE(daily.itemData(0).toLongLong(), 20);
    QCOMPARE(annual.currentIndex(), -1);

    // The undated row is still counted, giving 3 rows, but no date lookup ever lands on it.
    const MinWageTable wages = LoadMinWageTable();
    QCOMPARE(wages.size(), 3);
    // 605700 ten-thousandths is 60.57, zone B of the 2012 row; the 2011 lookup below gives 56.70,
    // zone C of the 2011 row.
    QCOMPARE(MinimumWageForZone(QDate(2012, 12, 31), "B", wages), Currency::fromTenThousandths(605700));
    QCOMPARE(MinimumWageForZone(QDate(2011, 12, 31), "C", wages), Currency::fromTenThousandths(567000));
    // A date before every dated row gives a zero amount, not the oldest row.
    QCOMPARE(MinimumWageForZone(QDate(2010, 12, 31), "A", wages), Currency());

    const BenefitTable days = LoadSeniorityTable();
    // 2021-03-15 to 2023-12-31 is the third year, type S, so 24.5 is read and comes out as 24.
    QCOMPARE(SeniorityBenefitDays(QDate(2021, 3, 15), QDate(2023, 12, 31), "S", days).days, 24);
    // Under two full years it reads the second row; type C is 15 there.
    QCOMPARE(SeniorityBenefitDays(QDate(2022, 3, 15), QDate(2023, 12, 31), "C", days).days, 15);
    // Less than a year still reads the first row, where type S gives 20.
    QCOMPARE(SeniorityBenefitDays(QDate(2023, 3, 15), QDate(2023, 12, 31), "S", days).days, 20);
}

// Checks a company with none of the tables: the loaders return empty tables and the lookups give
// zero instead of failing.
void TestPreCalcTables::companyWithoutTables()
{
    AnnualFixture f({{0.01, 0.0, 1.92}});
    f.open();
    QVERIFY(LoadMinWageTable().isEmpty());
    QCOMPARE(MinimumWageForZone(QDate(2024, 12, 31), "A", LoadMinWageTable()), Currency());
    // More than four years of seniority, yet no row to read, so 0 days.
    QCOMPARE(SeniorityBenefitDays(QDate(2020, 1, 1), QDate(2024, 12, 31), "C", LoadSeniorityTable()).days, 0);
    QComboBox annual, daily, subsidy;
    FillPreCalcTables(&annual, &daily, &subsidy);
    // The two annual entries appear even here, while the daily and subsidy lists stay empty.
    QCOMPARE(annual.count(), 2);
    QCOMPARE(daily.count(), 0);
    QCOMPARE(subsidy.count(), 0);
}

void TestPreCalcTables::remainingDaysList()
{
    using R = PeriodRangeList::Range;
    // The fields read as: current-period flag, type id, first and last period, remaining days. The
    // expected string gives "/type_days" with days padded to three digits, flagged ranges first in
    // list order, and drops type 1 because it has 0 days.
    const QList<R> ranges = {R{false, 2, 1, 20, 61, {}}, R{true, 3, 21, 21, 15, {}}, R{false, 1, 1, 50, 0, {}},
                             R{true, 13, 1, 2, 7, {}}};
    // Current-period ranges first, then the closed ones; none without days.
    QCOMPARE(RemainingDaysList(ranges), QStringLiteral("/3_015/13_007/2_061"));
    // RemainingDays parses the string back by type id; type 1 was dropped, so it reads 0.
    QCOMPARE(RemainingDays(RemainingDaysList(ranges), 3), 15);
    QCOMPARE(RemainingDays(RemainingDaysList(ranges), 1), 0);
    // An empty range list gives an empty string, not a lone "/".
    QCOMPARE(RemainingDaysList({}), QString());
}

void TestPreCalcTables::salaryColumns()
{
    AnnualFixture f({{0.01, 0.0, 1.92}});
    // Only employee 001 has its salary, type and zone set; 002 takes the defaults, which the
    // UPDATE below then clears.
    const int a = f.employee(QStringLiteral("001"), {.sueldoDiario = 345.67, .tipoEmpleado = 'S', .zonaSalario = 'A'});
    const int b = f.employee(QStringLiteral("002"));
    f.movement(a, f.sueldo, 5000, 5000);
    f.movement(b, f.sueldo, 4000, 4000);
    f.open();
    // A payroll that never filled the type or the zone of an employee.
    gCnn.Execute(QStringLiteral("UPDATE dbo.nom10001 SET tipoempleado=NULL,zonasalario=NULL,sueldodiario=NULL"
                                " WHERE codigoempleado='002'"));

    // OpenUpperBound as the last code includes every employee; the single range, type 2 periods 1
    // to 24 with 5 days left, is the one that shows up in daysList.
    AnnualSelection st;
    st.codeTo = OpenUpperBound();
    st.exercise = 2024;
    st.ranges = {PeriodRangeList::Range{false, 2, 1, 24, 5, {}}};
    st.salaryColumns = true;
    frmRep_403 w;
    QStringList rows;
    AnnualDataSet data;
    // The run gets the report window's button, animation and progress bar.
    ReportRun run({w.cmdDoReport, w.anmDoReport, w.prgDoingReport});
    QVERIFY(run.execute([&](ReportRun &r) {
        data = BuildAnnualDataSet(r, st, w.cboEmpsVincu);
        // The temporary table is read inside the same run and on the same connection that built
        // it.
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
            "SELECT codigoempleado,sueldodiario,tipoempleado,zonasalario,Tot FROM #Temp_EmpsMovs WHERE numcol=1"
            " ORDER BY codigoempleado"));
        for (; !rs.Eof(); rs.MoveNext())
            rows << QStringList{rs.Fields(0).text(), QString::number(rs.Fields(1).toDouble()), rs.Fields(2).text(),
                                rs.Fields(3).text(), QString::number(rs.Fields(4).toDouble())}
                        .join(QLatin1Char('|'));
        rs.Close();
        // Hands over an empty result so the run can finish; execute must return true.
        r.deliver([] {});
    }));
    // The NULL salary, type and zone of 002 come out as 0 and empty text, while its 4000 of salary
    // movement still arrives in Tot.
    QCOMPARE(rows, (QStringList{"001|345.67|S|A|5000", "002|0|||4000"}));
    // Built from the single range: type 2 with 5 days.
    QCOMPARE(data.daysList, QStringLiteral("/2_005"));
}

VIRELDO_TEST_MAIN(TestPreCalcTables)
#include "tst_precalctables.moc"
