// The selection of the employee catalogue: the temporary tables with their
// filters and descriptions, the per-employee filter and the lookups.

#include <QTest>

#include "CatalogFixture.h"
#include "CoreFixture.h"
#include "Controls.h"
#include "ReportRun.h"
#include "WindowHarness.h"
#include "frmRep_101.h"

#include <QComboBox>
#include <QPushButton>

namespace {

// Checks the selection step of the employee catalogue in frmRep_101, first through the static
// EmployeePassesFilter on table rows and then through database runs. In each database run the
// window's combos and extra-field bounds are set, BuildTempTables runs inside select(), and the
// resulting #Temp_Emps rows are compared with the expected ones. select() has to read #Temp_Emps
// inside the ReportRun callback, because once execute returns the tests expect every temporary
// table to be gone. Each database test opens a CatalogFixture before the window, and the employee
// codes 001 to 006 and their descriptions come from that catalogue.
struct Selection
{
    // Starts at -1 so that a run which never writes it fails the later comparison with
    // codes.size(), which is never negative.
    qint32 count = -1;
    // The names the run registered, as r.tables().list() joins them, each ending in a backslash,
    // e.g. "Emps00\\Emps01\\EmpsBck0\\Emps\\".
    QString tables;
    QStringList codes;
    QMap<QString, QStringList> rows;   // code -> chosen columns
    // Holds what run.execute returned; tests check it before they trust the other fields.
    bool ok = false;
};

// Runs the selection inside the run frame and reads #Temp_Emps before the frame drops it.
Selection select(frmRep_101 &w, qint16 order, bool classification)
{
    Selection s;
    // The frame is handed the window's run button, animation and progress bar, the same controls a
    // report run from the window uses.
    ReportRun run({w.cmdDoReport, w.anmDoReport, w.prgDoingReport});
    s.ok = run.execute([&](ReportRun &r) {
        // BuildTempTables writes the selected count into s.count by reference.
        w.BuildTempTables(s.count, r, order, classification);
        // The list is taken here, while the frame still holds the tables it will drop afterwards.
        s.tables = r.tables().list();
        // ORDER BY CodEmp keeps s.codes ascending, so the expected lists in the data rows must be
        // written in ascending order too.
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps ORDER BY CodEmp"));
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString code = rs.Fields(QStringLiteral("CodEmp")).text();
            s.codes << code;
            QStringList cols;
            // The column order here is the order the expected lists in descriptionsAreJoined
            // follow; trimmed() keeps blanks around a stored value out of the comparison.
            for (const char *name : {"NumDepto", "DscDepto", "NumPue", "DscPuesto", "NumTurno", "DscTurno", "RegIMSS",
                                     "NomTipPrest", "ValCEN", "DscCEN1", "DscCEN2"})
                cols << rs.Fields(QLatin1String(name)).text().trimmed();
            // If a code were repeated, its later row would replace the earlier one here while
            // s.codes kept both.
            s.rows[code] = cols;
        }
        // The recordset is closed inside the callback, before the frame drops the table it reads.
        rs.Close();
    });
    return s;
}

} // namespace

class TestFrmRep101Selection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void passesFilter_data();
    void passesFilter();
    void filtersInTheDatabase_data();
    void filtersInTheDatabase();
    void descriptionsAreJoined();
    void withoutClassificationTheDescriptionsAreEmpty();
    void leftoverTablesDoNotBreakTheNextRun();
    void lookups();
};

// Each row gives an employee's type and status, the chosen types and statuses as slash-terminated
// lists, the three dates and the expected verdict.
void TestFrmRep101Selection::passesFilter_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("types");
    QTest::addColumn<QString>("statuses");
    QTest::addColumn<QDate>("hired");
    QTest::addColumn<QDate>("left");
    QTest::addColumn<QDate>("reentered");
    QTest::addColumn<bool>("passes");
    // ref fills every date a row does not test; the row "active without hire date" shows that ref
    // as the hire date makes an active employee fail.
    const QDate ref = gRefDate;
    const QDate d(2020, 5, 1);
    QTest::newRow("active, open ranges") << 1 << "A" << "1/3/" << "A/R/" << d << ref << ref << true;
    // Types match whole slash-delimited entries, so 1 is not found inside "11/".
    QTest::newRow("type 1 not in 11/3/") << 1 << "A" << "11/3/" << "A/" << d << ref << ref << false;
    QTest::newRow("type 11 in 11/3/") << 11 << "A" << "11/3/" << "A/" << d << ref << ref << true;
    // The status comparison ignores case and a trailing blank, so "a " matches "A/".
    QTest::newRow("lower case with blank") << 3 << "a " << "3/" << "A/" << d << ref << ref << true;
    QTest::newRow("status not chosen") << 1 << "B" << "1/" << "A/R/" << d << QDate(2021, 1, 1) << ref << false;
    // An empty status fails even when A, B and R are all chosen.
    QTest::newRow("empty status") << 1 << "" << "1/" << "A/B/R/" << d << ref << ref << false;
    QTest::newRow("active without hire date") << 1 << "A" << "1/" << "A/" << ref << ref << ref << false;
    // With the A range set to 2020-01-01..2020-12-31, both ends are inclusive: hires on either
    // date pass, while 2021-01-01 fails.
    QTest::newRow("hired on the to date") << 1 << "A" << "1/" << "A/" << QDate(2020, 12, 31) << ref << ref << true;
    QTest::newRow("hired after the to date") << 1 << "A" << "1/" << "A/" << QDate(2021, 1, 1) << ref << ref << false;
    QTest::newRow("hired on the from date") << 1 << "A" << "1/" << "A/" << QDate(2020, 1, 1) << ref << ref << true;
    // B rows are judged by the leaving date against the 2022 range, and R rows by the re-entry
    // date against 2023.
    QTest::newRow("left within its range") << 1 << "B" << "1/" << "B/" << ref << QDate(2022, 3, 1) << ref << true;
    QTest::newRow("left before its range") << 1 << "B" << "1/" << "B/" << d << QDate(2021, 12, 31) << ref << false;
    QTest::newRow("re-entered within its range") << 1 << "R" << "1/" << "R/" << d << ref << QDate(2023, 1, 1) << true;
    QTest::newRow("re-entered after its range") << 1 << "R" << "1/" << "R/" << d << ref << QDate(2024, 1, 1) << false;
}

void TestFrmRep101Selection::passesFilter()
{
    QFETCH(int, type);
    QFETCH(QString, status);
    QFETCH(QString, types);
    QFETCH(QString, statuses);
    QFETCH(QDate, hired);
    QFETCH(QDate, left);
    QFETCH(QDate, reentered);
    QFETCH(bool, passes);
    // A: 2020 only when the case is about the A range; B: 2022; R: 2023.
    RangeDates dates;
    // Only the tags of the four hire-date rows contain "date", so only those rows get the 2020 A
    // range.
    const bool activeRange = QString(QTest::currentDataTag()).contains(QLatin1String("date"));
    // The other rows get a 1900–3000 A range, so their d = 2020-05-01 never decides the result.
    dates[1] = activeRange ? QDate(2020, 1, 1) : QDate(1900, 1, 1);
    dates[2] = activeRange ? QDate(2020, 12, 31) : QDate(3000, 12, 31);
    dates[3] = QDate(2022, 1, 1);
    dates[4] = QDate(2022, 12, 31);
    dates[5] = QDate(2023, 1, 1);
    dates[6] = QDate(2023, 12, 31);
    // The method is called statically, so no window or database is needed for these rows.
    QCOMPARE(frmRep_101::EmployeePassesFilter(type, status, types, statuses, dates, hired, left, reentered), passes);
}

void TestFrmRep101Selection::filtersInTheDatabase_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("benefit");
    QTest::addColumn<int>("department");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("codes");
    const QStringList all{"001", "002", "003", "004", "005", "006"};
    QTest::newRow("nothing chosen") << 2 << 0 << 0 << 0 << 0 << 0 << "" << "" << all;
    QTest::newRow("benefit type only") << 1 << 2 << 0 << 0 << 0 << 0 << "" << "" << QStringList{"002", "004", "006"};
    QTest::newRow("department") << 1 << 0 << 1 << 0 << 0 << 0 << "" << "" << QStringList{"001", "003", "006"};
    QTest::newRow("shift and position") << 1 << 0 << 0 << 2 << 1 << 0 << "" << "" << QStringList{"003"};
    // Order 10 is the extra-field order; with both bounds empty, all six employees pass.
    QTest::newRow("extra field without range") << 10 << 0 << 0 << 0 << 0 << 0 << "" << "" << all;
    QTest::newRow("extra field 3 to 5") << 10 << 0 << 0 << 0 << 0 << 0 << "3" << "5"
                                        << QStringList{"001", "002", "003"};
    // A "to" of "0" leaves the upper end open, so from 4 keeps every value of 4 or more, e.g. 005
    // with its value 7.
    QTest::newRow("extra field to 0 is open") << 10 << 0 << 0 << 0 << 0 << 0 << "4" << "0"
                                              << QStringList{"003", "005"};
    QTest::newRow("extra field range and department") << 10 << 0 << 2 << 0 << 0 << 0 << "3" << ""
                                                      << QStringList{"002", "005"};
    // The bounds are ignored when the order is not 10.
    QTest::newRow("range ignored by other orders") << 2 << 0 << 0 << 0 << 0 << 0 << "4" << "5" << all;
    // Index 1 selects the second extra field, and no employee in the catalogue has a value of 1 or
    // more there.
    QTest::newRow("other extra field") << 10 << 0 << 0 << 0 << 0 << 1 << "1" << "" << QStringList{};
}

void TestFrmRep101Selection::filtersInTheDatabase()
{
    QFETCH(int, order);
    QFETCH(int, benefit);
    QFETCH(int, department);
    QFETCH(int, shift);
    QFETCH(int, position);
    QFETCH(int, field);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, codes);
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    w.cboTipPrest->setCurrentIndex(benefit);
    w.cboDepto->setCurrentIndex(department);
    w.cboTurno->setCurrentIndex(shift);
    w.cboPuesto->setCurrentIndex(position);
    w.cboCENNum->setCurrentIndex(field);
    // The bounds are read from the two button captions, so setting the text is enough to apply
    // them.
    w.cmdCENInFi[0]->setText(from);
    w.cmdCENInFi[1]->setText(to);
    const Selection s = select(w, qint16(order), true);
    QVERIFY(s.ok);
    QCOMPARE(s.codes, codes);
    QCOMPARE(s.count, codes.size());
    // With classification on, the run registers nine tables, EmpsBck0 to EmpsBck5 included;
    // without it only four are registered.
    QCOMPARE(s.tables, QStringLiteral("Emps00\\Emps01\\EmpsBck0\\EmpsBck1\\EmpsBck2\\EmpsBck3\\EmpsBck4\\EmpsBck5\\Emps\\"));
    // After execute returns, the frame has dropped its tables; a sample of them is checked here.
    for (const char *t : {"#Temp_Emps00", "#Temp_Emps01", "#Temp_EmpsBck0", "#Temp_EmpsBck5", "#Temp_Emps"})
        QVERIFY2(CoreFixture::tableGone(QLatin1String(t)), t);
}

void TestFrmRep101Selection::descriptionsAreJoined()
{
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // Index 0 is the first extra field, the one labelled "Ruta".
    w.cboCENNum->setCurrentIndex(0);
    const Selection s = select(w, 10, true);
    QVERIFY(s.ok);
    // NumDepto, DscDepto, NumPue, DscPuesto, NumTurno, DscTurno, RegIMSS, NomTipPrest, ValCEN, DscCEN1, DscCEN2
    QCOMPARE(s.rows["001"], (QStringList{"10", "Administración", "1", "Auxiliar", "1", "Matutino", "Y5412345109",
                                         "Confianza", "3", "RUTA NORTE", ""}));
    // 004's value 0 joins no description, so both DscCEN columns are empty.
    QCOMPARE(s.rows["004"], (QStringList{"20", "Producción", "2", "Operador", "1", "Matutino", "Y5499999101",
                                         "Sindicalizados", "0", "", ""}));
    QCOMPARE(s.rows["005"].at(9), QString());   // value 7 has no description
    QCOMPARE(s.rows["005"].at(8), QStringLiteral("7"));
}

void TestFrmRep101Selection::withoutClassificationTheDescriptionsAreEmpty()
{
    // Built with false, and the run below is also told false for classification.
    CatalogFixture f(false);
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    const Selection s = select(w, 2, false);
    QVERIFY(s.ok);
    // The backup tables EmpsBck1 to EmpsBck5 are created only when classification is on.
    QCOMPARE(s.tables, QStringLiteral("Emps00\\Emps01\\EmpsBck0\\Emps\\"));
    QCOMPARE(s.codes.size(), 6);
    QCOMPARE(s.rows["001"].at(8), QStringLiteral("0"));   // ValCEN only with order 10
    QCOMPARE(s.rows["001"].at(9), QString());
}

void TestFrmRep101Selection::leftoverTablesDoNotBreakTheNextRun()
{
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // A run that died without cleaning up leaves its tables on the connection.
    gCnn.Execute(QStringLiteral("SELECT 1 AS X INTO #Temp_Emps00"));
    gCnn.Execute(QStringLiteral("SELECT 1 AS X INTO #Temp_Emps"));
    const Selection s = select(w, 2, true);
    QVERIFY2(s.ok, "the run failed on a table left behind");
    QCOMPARE(s.codes.size(), 6);
    // The run's cleanup also removes the #Temp_Emps that existed before it started.
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
}

void TestFrmRep101Selection::lookups()
{
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.LookupPeriodTypeName(1), QStringLiteral("Semanal"));
    QCOMPARE(w.LookupPeriodTypeName(2), QStringLiteral("Quincenal"));
    // An unknown period type yields an empty name instead of failing.
    QCOMPARE(w.LookupPeriodTypeName(9), QString());
    qint32 number = -1;
    QString description;
    // LookupShift returns both results through its reference parameters.
    w.LookupShift(2, number, description);
    QCOMPARE(number, 2);
    QCOMPARE(description, QStringLiteral("Vespertino"));
    // Shift 0 still writes its number, and the description becomes "? ? ?".
    w.LookupShift(0, number, description);
    QCOMPARE(number, 0);
    QCOMPARE(description, QStringLiteral("? ? ?"));
}

VIRELDO_TEST_MAIN(TestFrmRep101Selection)
#include "tst_frmrep101_selection.moc"
