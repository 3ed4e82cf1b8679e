// The vacation loader's review and registration on a small company: the
// messages of each kind of bad row, the rows written for a clean sheet, and
// that a registration that fails half-way leaves the payroll tables untouched.

#include "VacationFixture.h"

#include "XlModel.h"

#include <QTest>

using namespace vacload;

// Tests for the loader's pure premium lookup, its review of sheet rows, and its registration of
// reviewed rows into nom10014 control rows and nom10010 incidences, including rollback when a
// write fails.
class TestVacationLoad : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void primaPct_data();
    void primaPct();
    void reviewMessages_data();
    void reviewMessages();
    void reviewOfManyRows();
    void registersControlRowWithIncidences_data();
    void registersControlRowWithIncidences();
    void secondRunBlockedByFirst();
    void sameEmployeeTwiceOverlapping();
    void failureRollsBackAndStops_data();
    void failureRollsBackAndStops();
    void historicPieces_data();
    void historicPieces();
    void historicFailureRollsBack();
    void historicSecondRunRefused();
};

// Seniority year in progress, then the first table row with at least that many years.
void TestVacationLoad::primaPct_data()
{
    // Dates of hire and of the period end; the seniority year in progress between them selects the
    // table row.
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    // Type "C" reads the table's second column (25 + years); any other value reads the third (25).
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("pct");
    // Table: years 1,2,3,4,5,10,15; trusted 25 + years, others 25.
    QTest::newRow("anniversary day: year 4") << QDate(2020, 3, 15) << QDate(2024, 3, 15) << "C" << 29.0;
    // One day past the fourth anniversary, year 5 is in progress, so the row for 5 gives 25 + 5 =
    // 30.
    QTest::newRow("day after: year 5") << QDate(2020, 3, 15) << QDate(2024, 3, 16) << "C" << 30.0;
    QTest::newRow("days before: year 4") << QDate(2020, 3, 15) << QDate(2024, 3, 10) << "C" << 29.0;
    // Year 7 has no row of its own, so the first row with at least 7 years, the one for 10, gives
    // 35.
    QTest::newRow("year 7 takes the row of 10") << QDate(2017, 6, 1) << QDate(2024, 1, 14) << "C" << 35.0;
    // Past the last row, year 20 still takes the row for 15: 25 + 15 = 40.
    QTest::newRow("year 20 takes the last row") << QDate(2004, 6, 1) << QDate(2024, 1, 14) << "C" << 40.0;
    // No full year served: the first row (1 year) applies, 26.
    QTest::newRow("hired on the last day: first row") << QDate(2024, 1, 14) << QDate(2024, 1, 14) << "C" << 26.0;
    // The type comparison is case sensitive, so "c" falls back to the flat 25.
    QTest::newRow("lower-case c is another type") << QDate(2020, 3, 15) << QDate(2024, 3, 15) << "c" << 25.0;
}

// Builds rows {years, 25 + years, 25} for 1, 2, 3, 4, 5, 10 and 15; an empty table must give 0
// whatever the dates.
void TestVacationLoad::primaPct()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QString, type);
    QFETCH(double, pct);
    QList<PrimaRow> table;
    for (int y : {1, 2, 3, 4, 5, 10, 15})
        table.push_back({double(y), 25.0 + y, 25.0});
    QCOMPARE(PrimaPctForSeniority(start, end, type, table), pct);
    QCOMPARE(PrimaPctForSeniority(start, end, type, {}), 0.0);
}

// One sheet row per case -> column F after the review.
void TestVacationLoad::reviewMessages_data()
{
    // When true, the state is for a historic load, whose columns B and C hold vacation days and
    // premium days instead of a start date and days.
    QTest::addColumn<bool>("historia");
    QTest::addColumn<QList<XlValue>>("row");
    QTest::addColumn<QString>("message");
    const auto d = [](int day) { return XlValue(QDate(2024, 1, day)); };
    // A header row is not recognised; its text is looked up as a code like any other and not
    // found.
    QTest::newRow("header row taken for a code") << false << QList<XlValue>{"CODIGO", "FECHA", "DIAS"}
                                                 << "Col_A_CodEmp, NO Encontrado";
    // The quotes are matched as part of the code and not run as SQL, so the row is not found.
    QTest::newRow("code with a quote stays a value") << false << QList<XlValue>{"002' OR '1'='1", d(3), 1}
                                                     << "Col_A_CodEmp, NO Encontrado";
    // Two faults of one row are joined with ";  ", discharge first and then the period type.
    QTest::newRow("discharged and of another type")
        << false << QList<XlValue>{"004", d(3), 1}
        << "Empleado (004_PÉREZ LÓPEZ CARLOS) dado de BAJA;  Empleado No Está en TipoPeriodo_<CATORCENAL>";
    QTest::newRow("empty date") << false << QList<XlValue>{"002", XlValue(), 1} << "Col_B_FecIni, INVALIDA";
    QTest::newRow("text that is no date") << false << QList<XlValue>{"002", "mañana", 1} << "Col_B_FecIni, INVALIDA";
    // 2024-01-20 lies past the period end of the 14th, and 0 days is rejected; both messages
    // appear.
    QTest::newRow("outside the period and no days")
        << false << QList<XlValue>{"002", XlValue(QDate(2024, 1, 20)), 0}
        << "Col_B_FecIni, fuera del Rango_Per(2024-01-01 a 2024-01-14);  Col_C_DíasVaca, INVALIDO";
    // From Wednesday 2024-01-03 to the 14th there are 12 days; less the weekends of the 6th, 7th,
    // 13th and 14th, that leaves 8, so 9 days is refused.
    QTest::newRow("more days than possible") << false << QList<XlValue>{"002", d(3), 9}
                                             << "Col_C_DiasVaca, Mayor que 8 (Días Posibles con FecIni indicada)";
    // 70000 is compared as it stands and gets the same "more than 8" message.
    QTest::newRow("days that do not fit 16 bits") << false << QList<XlValue>{"002", d(3), 70000}
                                                  << "Col_C_DiasVaca, Mayor que 8 (Días Posibles con FecIni indicada)";
    // Beto's incidences on the 5th and 8th (added in reviewMessages) fall among the days 3, 4, 5,
    // 8 and 9, and each is listed as mnemonic_date.
    QTest::newRow("an incidence on a vacation day") << false << QList<XlValue>{"003", d(3), 5}
                                                    << "Empleado tiene Incidencias: (M_2024-01-05,M_2024-01-08)";
    // Days are registered whole: half a day is refused, not taken as 2.
    QTest::newRow("a fraction of a day") << false << QList<XlValue>{"002", d(3), 2.5}
                                         << "Col_C_DíasVaca, 2.5 con Fracción (Indique Días Enteros)";
    // The code is trimmed, an ISO date given as text is accepted, and "5 días" is read as 5 days.
    QTest::newRow("clean row, date as text") << false << QList<XlValue>{" 002 ", "2024-01-03", "5 días"} << "";
    QTest::newRow("historic: no days") << true << QList<XlValue>{"010", 0, 1} << "Col_B_DiasVaca, INVALIDO (Debe ser entre 1 y 300)";
    // Both limits are checked in one row: days must be 1 to 300 and premium days 0 to 300, and
    // each fault is reported.
    QTest::newRow("historic: 301 days and premium -1")
        << true << QList<XlValue>{"010", 301, -1}
        << "Col_B_DiasVaca, INVALIDO (Debe ser entre 1 y 300);  Col_C_DiasPrima, INVALIDO (Debe ser entre 0 y 300)";
    // The premium's upper bound of 300 is inclusive, but 300.5 is past it.
    QTest::newRow("historic: premium 300.5") << true << QList<XlValue>{"010", 5, 300.5}
                                             << "Col_C_DiasPrima, INVALIDO (Debe ser entre 0 y 300)";
    QTest::newRow("historic: premium that is no number") << true << QList<XlValue>{"010", 5, "mucho"}
                                                         << "Col_C_DiasPrima, INVALIDO (Debe ser entre 0 y 300)";
    // Read as a number, "nan" is no number: no comparison holds for it.
    QTest::newRow("historic: premium nan") << true << QList<XlValue>{"010", 5, "nan"}
                                           << "Col_C_DiasPrima, INVALIDO (Debe ser entre 0 y 300)";
    // Infinity passes no range check either.
    QTest::newRow("historic: premium inf") << true << QList<XlValue>{"010", 5, "inf"}
                                           << "Col_C_DiasPrima, INVALIDO (Debe ser entre 0 y 300)";
    QTest::newRow("historic: a fraction of a day") << true << QList<XlValue>{"010", 5.5, 1}
                                                   << "Col_B_DiasVaca, 5.5 con Fracción (Indique Días Enteros)";
    // Premium days of exactly 300 are at the inclusive bound and pass.
    QTest::newRow("historic: premium 300 accepted") << true << QList<XlValue>{"010", 5, 300} << "";
    // A historic row is only allowed for an employee hired before the company's history start.
    QTest::newRow("historic: hired after the history start")
        << true << QList<XlValue>{"002", 5, 1}
        << "'Fecha Alta Empleado (2020-03-15), NO es anterior a 'Fecha de Inicio de Historia' de la Empresa (2015-01-01)";
    // Hired 2014-12-01: 31 days before the history start on 2015-01-01.
    QTest::newRow("historic: more days than free") << true << QList<XlValue>{"011", 32, 1}
                                                   << "Col_B_DiasVaca, Mayor que 31 (Días Posibles)";
    // Exactly 31 days uses up the span between hire and history start and passes.
    QTest::newRow("historic: all the free days") << true << QList<XlValue>{"011", 31, 1} << "";
}

// Reviews one row after an empty row 1. Column F must hold the expected message, or stay empty for
// a clean row, and the orange count and colour must follow from it. The review must not touch the
// payroll tables.
void TestVacationLoad::reviewMessages()
{
    QFETCH(bool, historia);
    QFETCH(QList<XlValue>, row);
    QFETCH(QString, message);
    VacationFixture f;
    // Two incidences of a non-VAC type for beto, on the 5th and 8th, give the "incidence on a
    // vacation day" case something to find.
    f.company.addIncidence({.idEmpleado = f.beto, .idPeriodo = f.idPer, .idTipoIncidencia = f.other, .fecha = QDate(2024, 1, 8)});
    f.company.addIncidence({.idEmpleado = f.beto, .idPeriodo = f.idPer, .idTipoIncidencia = f.other, .fecha = QDate(2024, 1, 5)});
    f.open();
    XlApplication app;
    XlWorksheet &ws = *app.addWorkbook()->worksheet(1);
    // Row 1 empty: skipped, no marks.
    FillSheet(ws, {{}, row});
    // The last argument is the number of sheet rows to review, here the empty row 1 and the case
    // row.
    const ReviewResult r = ReviewVacationRows(ws, f.state(historia), 2);
    QCOMPARE(CellText(ws, 2, kColMessages), message);
    QCOMPARE(r.clean, message.isEmpty());
    QCOMPARE(r.orange, message.isEmpty() ? 0 : 1);
    QCOMPARE(ws.cells(2, kColMessages).interior().colorIndex() == kOrange, !message.isEmpty());
    QVERIFY(CellText(ws, 1, kColMessages).isEmpty());
    // The review writes nothing into the payroll.
    QVERIFY(VacationFixture::controlRows().isEmpty());
}

// A sheet of many rows is reviewed as its rows one by one: each row meets the incidences on
// its own days only, even beside another row of the same employee, past the 250th row too.
void TestVacationLoad::reviewOfManyRows()
{
    // Beto ("003") gets incidences on the 5th and 8th, so whether a row meets them depends only on
    // its own days.
    VacationFixture f;
    f.company.addIncidence({.idEmpleado = f.beto, .idPeriodo = f.idPer, .idTipoIncidencia = f.other, .fecha = QDate(2024, 1, 8)});
    f.company.addIncidence({.idEmpleado = f.beto, .idPeriodo = f.idPer, .idTipoIncidencia = f.other, .fecha = QDate(2024, 1, 5)});
    // Stored in lower case: the sheet's "A07" finds it, as codes compare without regard to case.
    const int hugo = f.company.addEmployee({.codigo = QStringLiteral("a07"), .fechaAlta = QDate(2020, 3, 15),
                                            .nombre = QStringLiteral("HUGO"), .idTipoPeriodo = f.catorcenal});
    f.open();
    const auto d = [](int day) { return XlValue(QDate(2024, 1, day)); };
    const QString both = QStringLiteral("Empleado tiene Incidencias: (M_2024-01-05,M_2024-01-08)");
    const QString eighth = QStringLiteral("Empleado tiene Incidencias: (M_2024-01-08)");
    const QString unknown = QStringLiteral("Col_A_CodEmp, NO Encontrado");
    // Beto from the 3rd for 5 days meets both; his row for the 2nd meets none. The unknown and
    // injected codes are not found, and Ana ("002") on the 3rd is clean.
    QList<QList<XlValue>> rows = {{"003", d(3), 5}, {"003", d(2), 1}, {"XYZ", d(2), 1}, {"002' OR '1'='1", d(2), 1},
                                  {"002", d(3), 1}};
    QStringList expected = {both, QString(), unknown, unknown, QString()};
    // 260 identical rows of Ana on the 2nd are each clean: the review does not flag rows that
    // repeat one another, and the run goes past the 250th row.
    for (int i = 0; i < 260; ++i) {
        rows.append({"002", d(2), 1});
        expected.append(QString());
    }
    // After the filler come beto on the 8th (hits the 8th), on the 9th (clean), from the 5th for 4
    // days (5, 8, 9, 10: hits both), an unknown code, and "A07" for the lower-case "a07".
    rows.append({{"003", d(8), 1}, {"003", d(9), 1}, {"003", d(5), 4}, {"x-1", d(2), 1}, {"A07", d(2), 1}});
    expected.append({eighth, QString(), both, unknown, QString()});
    XlApplication app;
    XlWorksheet &ws = *app.addWorkbook()->worksheet(1);
    FillSheet(ws, rows);
    QList<int> told;
    // The callback receives the sheet row number first; the second argument is not checked here.
    const ReviewResult r =
        ReviewVacationRows(ws, f.state(), int(rows.size()), [&told](int row, int) { told.append(row); });
    for (int row = 1; row <= rows.size(); ++row)
        QCOMPARE(CellText(ws, row, kColMessages), expected[row - 1]);
    QVERIFY(!r.clean);
    // Six rows are marked orange: the first, the two unknown codes near the top, the 8th, the
    // 5th-for-4, and "x-1".
    QCOMPARE(r.orange, 6);
    // A found employee's id is written into kColIdEmp; the unknown code on row 3 leaves it empty.
    QCOMPARE(CellText(ws, 2, kColIdEmp), QString::number(f.beto));
    QCOMPARE(CellText(ws, 5, kColIdEmp), QString::number(f.ana));
    QVERIFY(CellText(ws, 3, kColIdEmp).isEmpty());
    QCOMPARE(CellText(ws, int(rows.size()), kColIdEmp), QString::number(hugo));
    // The progress is told once per row, in order.
    QCOMPARE(told.size(), rows.size());
    for (int i = 0; i < told.size(); ++i)
        QCOMPARE(told[i], i + 1);
}

// Design example: period 1-14 January, weekends rest days.
void TestVacationLoad::registersControlRowWithIncidences_data()
{
    // Whether the premium is included, the January day of the start, the days asked, and the
    // expected control row and incidence days.
    QTest::addColumn<bool>("prima");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QList<int>>("vacationDays");
    QTest::addColumn<QString>("status");
    // Ana, hired 2020-03-15: on 2024-01-14 the year in progress is 4 -> 29 %.
    // 5 x 29 / 100 = 1.45 premium days.
    QTest::newRow("5 days over a weekend, premium")
        << true << 3 << 5 << "2024|5|1.45|2024-01-03|2024-01-09|04,05|2024-01-14" << QList<int>{3, 4, 5, 8, 9}
        << "  OK  (29% PV)";
    // Starting on Saturday the 6th, the two days are Monday 8 and Tuesday 9. The control row keeps
    // the 6th as its start, its premium days are 0, and its status says "SIN Prima Vac".
    QTest::newRow("start on a rest day, no premium")
        << false << 6 << 2 << "2024|2|0|2024-01-06|2024-01-09|01,02|2024-01-14" << QList<int>{8, 9} << "  OK  (SIN Prima Vac)";
}

// Reviews and registers one row for Ana, then reads back the single nom10014 row and its nom10010
// incidences, in date order, and compares them field by field.
void TestVacationLoad::registersControlRowWithIncidences()
{
    QFETCH(bool, prima);
    QFETCH(int, day);
    QFETCH(int, days);
    QFETCH(QString, control);
    QFETCH(QList<int>, vacationDays);
    QFETCH(QString, status);
    VacationFixture f;
    f.open();
    vacload::LoaderState s = f.state();
    s.includePrima = prima;
    XlApplication app;
    XlWorksheet &ws = *app.addWorkbook()->worksheet(1);
    FillSheet(ws, {{"002", XlValue(QDate(2024, 1, day)), days}});
    // Registration runs only on a sheet that has been reviewed clean, as in the window's flow.
    QVERIFY(ReviewVacationRows(ws, s, 1).clean);
    // Every non-historic registration in these tests is preceded by creating the session table
    // #Temp_IDs.
    gCnn.Execute(QStringLiteral("CREATE TABLE #Temp_IDs (Id Int)"));
    const RegistrationResult r = RegisterVacations(ws, s, 1);
    QCOMPARE(r.registered, 1);
    QCOMPARE(r.refused, 0);
    QCOMPARE(r.failedRow, 0);
    QCOMPARE(CellText(ws, 1, kColStatus), status);
    // A registered row gets its status in kColStatus, coloured green.
    QCOMPARE(ws.cells(1, kColStatus).interior().colorIndex(), kGreen);

    const QStringList rows = VacationFixture::rows(QStringLiteral(
        "SELECT idtcontrolvacaciones,idempleado,ejercicio,diasvacaciones,diasprimavacacional,"
        "CONVERT(varchar(10),fechainicio,120),CONVERT(varchar(10),fechafin,120),diasdescanso,CONVERT(varchar(10),fechapago,120)"
        " FROM dbo.nom10014"));
    QCOMPARE(rows.size(), 1);
    // The new control row's id is kept so that each incidence can be checked as pointing back to
    // it.
    const QString id = rows[0].section(u'|', 0, 0);
    QCOMPARE(rows[0].section(u'|', 1, 1).toInt(), f.ana);
    QCOMPARE(rows[0].section(u'|', 2), control);
    QStringList expected;
    for (int d : vacationDays)
        expected << QStringLiteral("%1|%2|%3|0|%4|2024-01-%5|1").arg(f.idPer).arg(f.ana).arg(f.vac).arg(id).arg(d, 2, 10, QChar(u'0'));
    QCOMPARE(VacationFixture::rows(QStringLiteral("SELECT idperiodo,idempleado,idtipoincidencia,idtarjetaincapacidad,"
                                                  "idtcontrolvacaciones,CONVERT(varchar(10),fecha,120),valor FROM dbo.nom10010"
                                                  " ORDER BY fecha")),
             expected);
}

// The same sheet again: every day now carries its 'VAC' incidence.
void TestVacationLoad::secondRunBlockedByFirst()
{
    VacationFixture f;
    f.open();
    const vacload::LoaderState s = f.state();
    XlApplication app;
    XlWorksheet &ws = *app.addWorkbook()->worksheet(1);
    // Thursday the 11th for 2 days gives the 11th and 12th.
    FillSheet(ws, {{"002", XlValue(QDate(2024, 1, 11)), 2}});
    QVERIFY(ReviewVacationRows(ws, s, 1).clean);
    gCnn.Execute(QStringLiteral("CREATE TABLE #Temp_IDs (Id Int)"));
    QCOMPARE(RegisterVacations(ws, s, 1).registered, 1);
    const QStringList control = VacationFixture::controlRows(), incidences = VacationFixture::incidenceRows();
    // The second review now finds the VAC incidences written by the registration and changes
    // neither table.
    const ReviewResult again = ReviewVacationRows(ws, s, 1);
    QVERIFY(!again.clean);
    QCOMPARE(CellText(ws, 1, kColMessages), QStringLiteral("Empleado tiene Incidencias: (VAC_2024-01-11,VAC_2024-01-12)"));
    QCOMPARE(VacationFixture::controlRows(), control);
    QCOMPARE(VacationFixture::incidenceRows(), incidences);
}

// Both rows pass the review; the second meets the days the first just wrote.
void TestVacationLoad::sameEmployeeTwiceOverlapping()
{
    VacationFixture f;
    f.open();
    const vacload::LoaderState s = f.state();
    XlApplication app;
    XlWorksheet &ws = *app.addWorkbook()->worksheet(1);
    // Ana from the 2nd for 3 days takes the 2nd, 3rd and 4th; the second row asks for the 4th
    // again. The review sees only the database, so it passes both.
    FillSheet(ws, {{"002", XlValue(QDate(2024, 1, 2)), 3}, {"002", XlValue(QDate(2024, 1, 4)), 1}, {"003", XlValue(QDate(2024, 1, 2)), 1}});
    QVERIFY(ReviewVacationRows(ws, s, 3).clean);
    gCnn.Execute(QStringLiteral("CREATE TABLE #Temp_IDs (Id Int)"));
    // At registration the second row meets the first row's incidences, so it is refused and the
    // third row still goes in.
    const RegistrationResult r = RegisterVacations(ws, s, 3);
    QCOMPARE(r.registered, 2);
    QCOMPARE(r.refused, 1);
    QCOMPARE(CellText(ws, 2, kColStatus), QStringLiteral("  ERROR"));
    QCOMPARE(ws.cells(2, kColStatus).interior().colorIndex(), kRed);
    QCOMPARE(CellText(ws, 2, kColMessages), QStringLiteral("Empleado tiene Incidencias: (VAC_2024-01-04)"));
    QCOMPARE(VacationFixture::controlRows().size(), 2);
    // Two control rows hold 3 + 1 = 4 incidences.
    QCOMPARE(VacationFixture::incidenceRows().size(), 4);
}

// A write that fails after the control row went in: the row leaves nothing,
// later rows are not tried, no transaction stays open.
void TestVacationLoad::failureRollsBackAndStops_data()
{
    // SQL run after the review that makes a later insert violate a unique index, the sheet row
    // expected to fail, and the rows expected to be registered before it.
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<int>("failedRow");
    QTest::addColumn<int>("registered");
    // One incidence per control row and value: the second day of a row fails.
    QTest::newRow("second incidence of the first row")
        << "CREATE UNIQUE INDEX Index_OneDay ON nom10010 (idtcontrolvacaciones,valor)" << 1 << 0;
    // The second row's control row is the second one of a year for one employee type.
    QTest::newRow("control row of the second row")
        << "CREATE UNIQUE INDEX Index_OneRow ON nom10014 (ejercicio)" << 2 << 1;
}

// Breaks the database, registers three reviewed rows, and checks three things: the failing row is
// undone, rows before it stay, and rows after it are never tried.
void TestVacationLoad::failureRollsBackAndStops()
{
    QFETCH(QString, breakage);
    QFETCH(int, failedRow);
    QFETCH(int, registered);
    VacationFixture f;
    f.open();
    const vacload::LoaderState s = f.state();
    XlApplication app;
    XlWorksheet &ws = *app.addWorkbook()->worksheet(1);
    // The first row has one day only when the second row is the one to fail.
    FillSheet(ws, {{"002", XlValue(QDate(2024, 1, 2)), failedRow == 1 ? 3 : 1},
                   {"003", XlValue(QDate(2024, 1, 2)), 2},
                   {"006", XlValue(QDate(2024, 1, 2)), 2}});
    QVERIFY(ReviewVacationRows(ws, s, 3).clean);
    gCnn.Execute(QStringLiteral("CREATE TABLE #Temp_IDs (Id Int)"));
    // The index is created after the clean review, so only the registration meets it.
    gCnn.Execute(breakage);
    // Snapshots of both tables before registration; a failing first row must leave them exactly as
    // they are.
    const QStringList control = VacationFixture::controlRows(), incidences = VacationFixture::incidenceRows();
    const RegistrationResult r = RegisterVacations(ws, s, 3);
    QCOMPARE(r.failedRow, failedRow);
    QCOMPARE(r.registered, registered);
    // r.error holds the database's own text, while r.reason holds the fixed Spanish text shown on
    // the sheet.
    QVERIFY(!r.error.isEmpty());
    QCOMPARE(CellText(ws, failedRow, kColStatus), QStringLiteral("  ERROR"));
    // The sheet says in Spanish what the database refused; its own text is for the log.
    QCOMPARE(r.reason, QStringLiteral("La base de datos rechazó los datos (registro repetido o incompleto)."));
    QCOMPARE(CellText(ws, failedRow, kColMessages), QStringLiteral("NO Registrado: ") + r.reason);
    // Row 3 is never tried after the failure, so its status stays empty.
    QVERIFY(CellText(ws, 3, kColStatus).isEmpty());
    if (failedRow == 1) {
        QCOMPARE(VacationFixture::controlRows(), control);
        QCOMPARE(VacationFixture::incidenceRows(), incidences);
    } else {
        // The first row stays whole: one control row and its one day.
        QCOMPARE(VacationFixture::controlRows().size(), 1);
        QCOMPARE(VacationFixture::incidenceRows().size(), 1);
    }
    // SQL Server refuses a COMMIT when no transaction is open, so this exception shows that the
    // loader ended its transaction.
    QVERIFY_THROWS_EXCEPTION(sql::Error, gCnn.Execute(QStringLiteral("COMMIT")));
}

void TestVacationLoad::historicPieces_data()
{
    // A vacation already taken by the historic employee, inserted before the load; the load's
    // pieces must go around it.
    QTest::addColumn<QDate>("takenFrom");
    QTest::addColumn<QDate>("takenTo");
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("pieces");
    // From the history start of 2010-01-01, 200 days split into 90 (Jan 1 to Mar 31), 90 (Apr 1 to
    // Jun 29) and 20 (Jun 30 to Jul 19). Only the first piece carries the premium days, and each
    // piece is paid on its own start date.
    QTest::newRow("200 days before a taken row")
        << QDate(2012, 6, 1) << QDate(2012, 6, 10) << 200
        << QStringList{"2010|90|2.5|2010-01-01|2010-03-31|2010-01-01", "2010|90|0|2010-04-01|2010-06-29|2010-04-01",
                       "2010|20|0|2010-06-30|2010-07-19|2010-06-30"};
    // January gives 31 days. The taken week of Feb 1–5 is skipped, and the other 69 run from Feb 6
    // to Apr 15 (23 + 31 + 15).
    QTest::newRow("around a taken week")
        << QDate(2010, 2, 1) << QDate(2010, 2, 5) << 100
        << QStringList{"2010|31|2.5|2010-01-01|2010-01-31|2010-01-01", "2010|69|0|2010-02-06|2010-04-15|2010-02-06"};
    // A piece takes the year it begins in.
    QTest::newRow("a piece across the new year")
        << QDate(2010, 1, 1) << QDate(2010, 12, 1) << 40 << QStringList{"2010|40|2.5|2010-12-02|2011-01-10|2010-12-02"};
}

// Inserts the taken row with NULL in diasdescanso, then loads one historic row. Only the pieces
// the load wrote are read back, told apart by their diasdescanso of ''.
void TestVacationLoad::historicPieces()
{
    QFETCH(QDate, takenFrom);
    QFETCH(QDate, takenTo);
    QFETCH(int, days);
    QFETCH(QStringList, pieces);
    VacationFixture f;
    f.open();
    // The taken row's day count is inclusive (daysTo + 1), and its payment date reuses its start.
    gCnn.Execute(QStringLiteral("INSERT INTO dbo.nom10014 (idempleado,ejercicio,diasvacaciones,diasprimavacacional,fechainicio,"
                                "fechafin,diasdescanso,fechapago) VALUES (%1,%2,%3,0,'%4','%5',NULL,'%4')")
                     .arg(f.hist)
                     .arg(takenFrom.year())
                     .arg(takenFrom.daysTo(takenTo) + 1)
                     .arg(takenFrom.toString(QStringLiteral("yyyyMMdd")), takenTo.toString(QStringLiteral("yyyyMMdd"))));
    const vacload::LoaderState s = f.state(true);
    XlApplication app;
    XlWorksheet &ws = *app.addWorkbook()->worksheet(1);
    FillSheet(ws, {{"010", days, 2.5}});
    QVERIFY(ReviewVacationRows(ws, s, 1).clean);
    // kColExtra records the history start as _yyyyMMdd_, which is the date the pieces are counted
    // from.
    QCOMPARE(CellText(ws, 1, kColExtra), QStringLiteral("_20100101_"));
    const RegistrationResult r = RegisterVacations(ws, s, 1);
    QCOMPARE(r.registered, 1);
    // A historic row's status carries no premium percentage.
    QCOMPARE(CellText(ws, 1, kColStatus), QStringLiteral("  OK"));
    QCOMPARE(VacationFixture::rows(QStringLiteral(
                 "SELECT ejercicio,diasvacaciones,diasprimavacacional,CONVERT(varchar(10),fechainicio,120),"
                 "CONVERT(varchar(10),fechafin,120),CONVERT(varchar(10),fechapago,120) FROM dbo.nom10014"
                 " WHERE diasdescanso='' ORDER BY fechainicio")),
             pieces);
}

// The third piece fails: the first two do not stay.
void TestVacationLoad::historicFailureRollsBack()
{
    VacationFixture f;
    f.open();
    const vacload::LoaderState s = f.state(true);
    XlApplication app;
    XlWorksheet &ws = *app.addWorkbook()->worksheet(1);
    FillSheet(ws, {{"010", 200, 1}});
    QVERIFY(ReviewVacationRows(ws, s, 1).clean);
    // The index on diasvacaciones refuses any two control rows with the same day count. Once a
    // piece repeats an earlier one's count, the insert fails, and the pieces already written for
    // the row must be rolled back with it.
    gCnn.Execute(QStringLiteral("CREATE UNIQUE INDEX Index_TwoPieces ON nom10014 (diasvacaciones)"));
    const RegistrationResult r = RegisterVacations(ws, s, 1);
    QCOMPARE(r.failedRow, 1);
    QCOMPARE(r.registered, 0);
    QVERIFY(VacationFixture::controlRows().isEmpty());
    // As in the non-historic case, no transaction may be left open after the failure.
    QVERIFY_THROWS_EXCEPTION(sql::Error, gCnn.Execute(QStringLiteral("COMMIT")));
}

// The same historic sheet loaded twice: the second pass finds every row already
// registered (same employee, days and premium, as pieces of a historic load), names
// the days and writes nothing; so does the registration when it runs without review.
// Two rows of one employee are two vacations, each matched once.
void TestVacationLoad::historicSecondRunRefused()
{
    VacationFixture f;
    f.open();
    const vacload::LoaderState s = f.state(true);
    XlApplication app;
    XlWorksheet &ws = *app.addWorkbook()->worksheet(1);
    // 100 days is more than one 90-day piece, so employee 010's first row takes two control rows;
    // with one each for the other two rows, that makes 4. Employee 011, hired before the history
    // start, begins on 2014-12-01.
    FillSheet(ws, {{"010", 100, 2.5}, {"010", 6, 0}, {"011", 6, 1.5}});
    QVERIFY(ReviewVacationRows(ws, s, 3).clean);
    QCOMPARE(RegisterVacations(ws, s, 3).registered, 3);
    const QStringList control = VacationFixture::controlRows();
    QCOMPARE(control.size(), 4);

    // Each row now matches its earlier pieces and is reported with its span: 100 days run from Jan
    // 1 to Apr 10, and the next 6 from Apr 11 to Apr 16.
    const ReviewResult again = ReviewVacationRows(ws, s, 3);
    QVERIFY(!again.clean);
    QCOMPARE(again.orange, 3);
    QCOMPARE(CellText(ws, 1, kColMessages), QStringLiteral("Vacaciones YA Registradas (2010-01-01 a 2010-04-10, 100 Días)"));
    QCOMPARE(CellText(ws, 2, kColMessages), QStringLiteral("Vacaciones YA Registradas (2010-04-11 a 2010-04-16, 6 Días)"));
    QCOMPARE(CellText(ws, 3, kColMessages), QStringLiteral("Vacaciones YA Registradas (2014-12-01 a 2014-12-06, 6 Días)"));

    // Registering again without a new review refuses all three rows and leaves the control rows as
    // they were.
    const RegistrationResult r = RegisterVacations(ws, s, 3);
    QCOMPARE(r.registered, 0);
    QCOMPARE(r.refused, 3);
    QCOMPARE(CellText(ws, 2, kColStatus), QStringLiteral("  ERROR"));
    QCOMPARE(VacationFixture::controlRows(), control);

    // Another vacation of the same employee is no repetition.
    FillSheet(ws, {{"010", 5, 0}});
    // Only row 1 is reviewed and registered. A day count of 5 matches no earlier vacation, so the
    // row passes and goes in.
    QVERIFY(ReviewVacationRows(ws, s, 1).clean);
    QCOMPARE(RegisterVacations(ws, s, 1).registered, 1);
}

VIRELDO_TEST_MAIN(TestVacationLoad)
#include "tst_vacationload.moc"
