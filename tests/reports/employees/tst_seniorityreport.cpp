// The anniversary report run on a small company: sheet rows, values and evaluated formulas.

#include "CoreFixture.h"
#include "Globals.h"
#include "SeniorityReport.h"
#include "XlGlobals.h"

using namespace seniority;

namespace {

// Vacation days by seniority year under the 1970 and 2023 rules, years 1 to 10.
const int kDays1970[] = {6, 8, 10, 12, 14, 14, 14, 14, 14, 16};
const int kDays2023[] = {12, 14, 16, 18, 20, 22, 22, 22, 22, 22};

struct ReportFixture : CoreFixture
{
    int veteran = 0, trusted = 0, gone = 0;

    explicit ReportFixture(bool withUma = true, const demo::CompanyOptions &options = {}) : CoreFixture(options)
    {
        company.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Semanal")});
        company.addDepartment({.id = 1, .numero = 1, .descripcion = QStringLiteral("Ventas")});
        company.addDepartment({.id = 2, .numero = 2, .descripcion = QStringLiteral("Planta")});
        QList<demo::BenefitRow> law;
        const bool oneTable = options.omit.omitsColumn(QStringLiteral("nom10051"), QStringLiteral("FechaInicioVigencia"));
        for (int y = 1; y <= 10; ++y) {
            law << demo::BenefitRow{y, double(kDays1970[y - 1]), 25, 15, QDate(1970, 1, 1)};
            if (!oneTable)
                law << demo::BenefitRow{y, double(kDays2023[y - 1]), 25, 15, QDate(2023, 1, 1)};
        }
        company.addBenefitTable(1, QStringLiteral("Ley Federal"), law);
        // Default table: trusted staff get the 2023 days + 2, 50 % premium, 30 bonus days.
        QList<QList<QVariant>> defaults;
        for (int y = 1; y <= 10; ++y)
            defaults << QList<QVariant>{y, kDays2023[y - 1] + 2, kDays2023[y - 1], 50, 25, 0, 0, 30, 15};
        company.addNumericTable(1, QStringLiteral("Antigüedades"), defaults);
        company.addNumericTable(2, QStringLiteral("SalariosMinimos"), {{QDate(2024, 1, 1), 374.89, 248.93, 248.93}});
        if (withUma)
            company.addNumericTable(3, QStringLiteral("UMA"), {{QDate(2023, 2, 1), 103.74}, {QDate(2024, 2, 1), 108.57}});

        veteran = company.addEmployee({.codigo = QStringLiteral("001"), .fechaAlta = QDate(2015, 6, 10),
                                       .idDepartamento = 1, .tipoPrestacion = 1, .sueldoDiario = 3000,
                                       .sueldoIntegrado = 3100, .tipoEmpleado = 'S', .zonaSalario = 'B',
                                       .extra = {{"numerosegurosocial", "12345678901"}, {"sueldovariable", 50.0}}});
        trusted = company.addEmployee({.codigo = QStringLiteral("002"), .fechaAlta = QDate(2020, 3, 15),
                                       .idDepartamento = 2, .tipoPrestacion = 0, .sueldoDiario = 240,
                                       .sueldoIntegrado = 260, .tipoEmpleado = 'C', .zonaSalario = 'b',
                                       .extra = {{"numerosegurosocial", ""}}});
        gone = company.addEmployee({.codigo = QStringLiteral("003"), .status = 'B', .fechaAlta = QDate(2010, 3, 1),
                                    .fechaBaja = QDate(2024, 1, 31), .idDepartamento = 1});
        company.insert(QStringLiteral("nom10014"), {{"idempleado", veteran}, {"ejercicio", 2023}, {"diasvacaciones", 30},
                                                    {"diasprimavacacional", 30}, {"fechainicio", QDate(2023, 7, 1)},
                                                    {"fechafin", QDate(2023, 7, 30)}});
        company.insert(QStringLiteral("nom10014"), {{"idempleado", veteran}, {"ejercicio", 2024}, {"diasvacaciones", 5},
                                                    {"diasprimavacacional", 5}, {"fechainicio", QDate(2024, 7, 1)},
                                                    {"fechafin", QDate(2024, 7, 5)}});
        open();
        gXlApp.reset();
        gXlBook = nullptr;
        gXlSheet = nullptr;
    }

    AnniversaryResult run(AnniversaryRequest request)
    {
        AnniversaryData data;
        LoadAnniversaryData(data);
        request.tickedTypeIds = QStringLiteral("1/");
        request.tickedTypeNames = data.periodTypeNames.value(1);
        return RunAnniversaryReport(request, data);
    }
};

XlValue cell(int row, int col) { return gXlSheet->computedValue(row, col); }
double number(int row, int col) { return cell(row, col).toDouble(); }
QString text(int row, int col) { return cell(row, col).toString(); }
QString formula(int row, int col) { return gXlSheet->cells(row, col).formula(); }

} // namespace

class TestSeniorityReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void allModeByDepartment();
    void anniversaryModeByCode();
    void groupLayout_data();
    void groupLayout();
    void nothingFound();
    void abortAfterRows();
    void abortBeforeFirstEmployee();
    void withoutValidityColumn();
    void benefitRowWithoutSeniority();
    void noUmaTableIsTold();
    void subtotalFormulas();
    void cutOffs();
    void periodTypeAndShiftLookups();
};

void TestSeniorityReport::allModeByDepartment()
{
    ReportFixture f;
    AnniversaryRequest request;
    request.allMode = true;
    request.cutOff = QDate(2024, 6, 20);
    request.order = 2;
    request.benefitText = QStringLiteral("*  TODOS");
    request.departmentText = QStringLiteral("*  TODOS");
    const AnniversaryResult r = f.run(request);
    QCOMPARE(r.outcome, AnniversaryOutcome::Written);
    QCOMPARE(r.employees, 2);
    QVERIFY(gXlApp && gXlApp->visible());
    QCOMPARE(gXlBook->worksheetsCount(), 1);
    QCOMPARE(gXlSheet->name(), QStringLiteral("Aniversario Empleados"));
    QVERIFY(text(2, 1).startsWith(QStringLiteral("Aniversario Empleados *Todos* (2024-06-20) Tope IMSS 25 UMA ($2,714.25)  A 374.89 | 393.38  B 248.93 | 261.21")));
    QCOMPARE(text(3, 15), QStringLiteral("Ley 2023 Factor Integ"));
    QCOMPARE(text(3, 19), QStringLiteral("Ley 2023 Días Vac"));
    QCOMPARE(text(3, 23), QStringLiteral("Ley 1970 DV Anter"));

    // Row 6 heading of department 1, row 7 the veteran, row 8 its count.
    QCOMPARE(text(6, 1), QStringLiteral("1"));
    QCOMPARE(text(6, 2), QStringLiteral("Ventas"));
    QCOMPARE(text(7, 1), QStringLiteral("001"));
    QCOMPARE(text(7, 4), QStringLiteral("2015-06-10"));
    QCOMPARE(text(7, 5), QStringLiteral("1234567890-1"));
    QCOMPARE(text(7, 6), QStringLiteral("Sem"));
    QCOMPARE(text(7, 14), QStringLiteral("9a 11d"));
    // Tenth year under the 2023 rule: 22 days, 25 %, 15 days.
    QCOMPARE(number(7, 15), 1.0562);
    QCOMPARE(formula(7, 16), QStringLiteral("=IF(2714.25<(I7*O7),2714.25,I7*O7)"));
    QCOMPARE(number(7, 16), 2714.25);                 // 3000 x 1.0562 is above 25 UMA
    QCOMPARE(number(7, 17), 2764.25);
    QCOMPARE(number(7, 18), 2764.25 - 3150);
    QCOMPARE(number(7, 19), 22.0);
    QCOMPARE(formula(7, 22), QStringLiteral("=(S7/365)*11"));
    QCOMPARE(formula(7, 23), QStringLiteral("=6+8+10+12+14+14+14"));
    QCOMPARE(formula(7, 24), QStringLiteral("=22+22"));
    QVERIFY(gXlSheet->cells(7, 23).comment().has_value());
    QCOMPARE(number(7, 25), 30.0);                    // the July 2024 days are after the cut-off
    QCOMPARE(number(7, 26), 78.0 + 44 - 30);
    QVERIFY(qAbs(number(7, 27) - (22.0 / 365 * 11 + 92)) < 1e-9);
    QCOMPARE(gXlSheet->cells(7, 9).interior().colorIndex() == 45, false);
    QCOMPARE(formula(8, 1), QStringLiteral("=COUNTA(A7:A7)"));
    QCOMPARE(text(8, 2), QStringLiteral("Ventas"));

    // Row 10 heading of department 2, row 11 the trusted employee from the default table.
    QCOMPARE(text(10, 2), QStringLiteral("Planta"));
    QCOMPARE(text(11, 1), QStringLiteral("002"));
    QCOMPARE(text(11, 5), QString());
    QCOMPARE(text(11, 8), QStringLiteral("B"));
    QCOMPARE(text(11, 13), QStringLiteral("Conf"));
    QCOMPARE(text(11, 14), QStringLiteral("4a 3m 6d"));
    QCOMPARE(number(11, 15), 1.1123);                 // 22 days, 50 %, 30 days
    QVERIFY(qAbs(number(11, 16) - 240 * 1.1123) < 1e-9);
    // Below the zone's minimum wage and minimum integrated wage: marked.
    QCOMPARE(gXlSheet->cells(11, 9).interior().colorIndex(), 45);
    QCOMPARE(gXlSheet->cells(11, 10).interior().colorIndex(), 45);
    // Years ended before 2023 and from 2023 on are not counted twice.
    QCOMPARE(number(11, 23), 14.0 + 16);
    QCOMPARE(number(11, 24), 18.0 + 20);
    QCOMPARE(formula(12, 1), QStringLiteral("=COUNTA(A11:A11)"));
    QCOMPARE(text(14, 2), QStringLiteral("Empresa"));
    QCOMPARE(formula(14, 1), QStringLiteral("=+A8+A12"));
    QCOMPARE(number(14, 1), 2.0);
    QCOMPARE(r.lastRow, 14);

    // The run's temporary tables are gone.
    QVERIFY_THROWS_EXCEPTION(sql::Error, gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps")));
}

void TestSeniorityReport::anniversaryModeByCode()
{
    ReportFixture f;
    AnniversaryRequest request;
    request.allMode = false;
    request.cutOff = AnniversaryCutOff(false, QDate(), 2, 2024);
    request.monthText = QStringLiteral("Marzo");
    request.yearText = QStringLiteral("2024");
    request.order = 1;
    const AnniversaryResult r = f.run(request);
    QCOMPARE(r.outcome, AnniversaryOutcome::Written);
    QCOMPARE(r.employees, 1);
    QVERIFY(text(2, 1).startsWith(QStringLiteral("Aniversario Empleados (Marzo, 2024) Tope IMSS 25 UMA ($2,714.25)")));
    QCOMPARE(text(5, 1), QStringLiteral("002"));
    QCOMPARE(text(5, 14), QStringLiteral("4a 17d"));
    QCOMPARE(formula(5, 22), QStringLiteral("=(S5/365)*17"));
    QCOMPARE(formula(6, 1), QStringLiteral("=COUNTA(A5:A5)"));
    QCOMPARE(text(6, 2), QStringLiteral("Empresa"));
    QCOMPARE(number(6, 1), 1.0);
}

// Cells as "row,col=text"; a text starting with "=" is the cell's formula.
void TestSeniorityReport::groupLayout_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("totalRow");
    QTest::newRow("Periodo - Depto - Cod")
        << 4
        << QStringList{"6,2=Semanal", "7,1=1", "7,2=Ventas", "8,1=001", "9,1==COUNTA(A8:A8)", "11,2=Planta", "12,1=002",
                       "13,1==COUNTA(A12:A12)", "15,1==+A9+A13", "15,2=Semanal", "17,1==+A15"}
        << 17;
    QTest::newRow("Depto - Turno - Cod")
        << 5
        << QStringList{"6,2=Ventas", "7,2=? ? ?", "8,1=001", "9,1==COUNTA(A8:A8)", "11,1==+A9", "11,2=Ventas",
                       "13,2=Planta", "14,2=? ? ?", "15,1=002", "16,1==COUNTA(A15:A15)", "18,1==+A16", "20,1==+A11+A18"}
        << 20;
    QTest::newRow("Puesto - Cod") << 3 << QStringList{"6,1=0", "7,1=001", "8,1=002", "9,1==COUNTA(A7:A8)", "11,1==+A9"} << 11;
    QTest::newRow("Tipo Prestación - Cod")
        << 8 << QStringList{"6,2=", "7,1=002", "8,1==COUNTA(A7:A7)", "10,2=Ley Federal", "11,1=001", "14,1==+A8+A12"} << 14;
}

void TestSeniorityReport::groupLayout()
{
    QFETCH(int, order);
    QFETCH(QStringList, cells);
    QFETCH(int, totalRow);
    ReportFixture f;
    AnniversaryRequest request;
    request.cutOff = QDate(2024, 6, 20);
    request.order = order;
    const AnniversaryResult r = f.run(request);
    QCOMPARE(r.outcome, AnniversaryOutcome::Written);
    for (const QString &c : cells) {
        const int comma = int(c.indexOf(QLatin1Char(','))), eq = int(c.indexOf(QLatin1Char('=')));
        const int row = c.left(comma).toInt(), col = c.mid(comma + 1, eq - comma - 1).toInt();
        const QString expected = c.mid(eq + 1);
        const QString got = expected.startsWith(QLatin1Char('=')) ? formula(row, col) : text(row, col);
        QVERIFY2(got == expected, qPrintable(QStringLiteral("%1: %2").arg(c, got)));
    }
    QCOMPARE(text(totalRow, 2), QStringLiteral("Empresa"));
    QCOMPARE(number(totalRow, 1), 2.0);
    QCOMPARE(r.lastRow, totalRow);
}

void TestSeniorityReport::nothingFound()
{
    ReportFixture f;
    AnniversaryRequest request;
    request.allMode = false;
    request.cutOff = AnniversaryCutOff(false, QDate(), 0, 2024); // January: nobody
    const AnniversaryResult r = f.run(request);
    QCOMPARE(r.outcome, AnniversaryOutcome::NothingFound);
    QVERIFY(!gXlApp);
    QCOMPARE(r.title, QStringLiteral("Reporte NO Generado"));
    QVERIFY(r.message.contains(QStringLiteral("NO Hay Información")));
}

void TestSeniorityReport::abortAfterRows()
{
    ReportFixture f;
    AnniversaryData data;
    LoadAnniversaryData(data);
    AnniversaryRequest request;
    request.cutOff = QDate(2024, 6, 20);
    request.order = 1;
    request.tickedTypeIds = QStringLiteral("1/");
    const AnniversaryResult r = RunAnniversaryReport(request, data, [](int, int) { gAbort = true; });
    QCOMPARE(r.outcome, AnniversaryOutcome::Written);
    QVERIFY(r.aborted);
    QCOMPARE(r.employees, 1);
    QCOMPARE(text(5, 1), QStringLiteral("001"));
    QVERIFY(cell(6, 1).isEmpty());
    QVERIFY(cell(6, 2).isEmpty());                    // no company total
    QCOMPARE(text(7, 2), QStringLiteral("....Reporte ABORTADO...."));
    QVERIFY_THROWS_EXCEPTION(sql::Error, gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_VacGoz")));
    gAbort = false;
}

void TestSeniorityReport::abortBeforeFirstEmployee()
{
    ReportFixture f;
    AnniversaryData data;
    LoadAnniversaryData(data);
    AnniversaryRequest request;
    request.allMode = false;
    request.cutOff = AnniversaryCutOff(false, QDate(), 2, 2024); // March: only 002 qualifies
    request.order = 1;
    request.tickedTypeIds = QStringLiteral("1/");
    const AnniversaryResult r = RunAnniversaryReport(request, data, [](int, int) { gAbort = true; });
    QCOMPARE(r.outcome, AnniversaryOutcome::NothingFound);
    QVERIFY(r.aborted);
    QVERIFY(!gXlApp);
    QVERIFY(r.message.contains(QStringLiteral("NO Hay Información")));
    gAbort = false;
}

// A payroll without FechaInicioVigencia keeps one benefit table: a cut-off in 2024
// reads it instead of finding no entitlements.
void TestSeniorityReport::withoutValidityColumn()
{
    demo::CompanyOptions options;
    options.omit.items << QStringLiteral("nom10051.FechaInicioVigencia");
    ReportFixture f(true, options);
    AnniversaryRequest request;
    request.cutOff = QDate(2024, 6, 20);
    request.order = 1;
    const AnniversaryResult r = f.run(request);
    QCOMPARE(r.outcome, AnniversaryOutcome::Written);
    QCOMPARE(text(5, 1), QStringLiteral("001"));
    QCOMPARE(number(5, 19), 16.0);                    // tenth year of the one table
    QCOMPARE(number(5, 15), 1.0521);                  // (365 + 4 + 15) / 365
    QCOMPARE(number(5, 23) + number(5, 24), 6.0 + 8 + 10 + 12 + 14 + 14 + 14 + 14 + 14);
}

// A benefit row without a seniority is the row of no year. With the law table's first
// year missing, the veteran's first completed year (to June 2016) finds no row and gives
// no days, where reading the row as year 0 would give its 99.
void TestSeniorityReport::benefitRowWithoutSeniority()
{
    ReportFixture f;
    f.company.exec(QStringLiteral("DELETE FROM nom10051 WHERE IDTablaPrestacion=1 AND Antiguedad=1"));
    f.company.insert(QStringLiteral("nom10051"), {{"IDTablaPrestacion", 1}, {"Antiguedad", QVariant()},
                                                  {"DiasVacaciones", 99}, {"PorcentajePrima", 25}, {"DiasAguinaldo", 15},
                                                  {"FechaInicioVigencia", QDate(1970, 1, 1)}});
    QCOMPARE(f.run({.cutOff = QDate(2024, 6, 20), .order = 1}).outcome, AnniversaryOutcome::Written);
    QCOMPARE(text(5, 1), QStringLiteral("001"));
    QCOMPARE(formula(5, 23), QStringLiteral("=0+8+10+12+14+14+14"));
}

void TestSeniorityReport::noUmaTableIsTold()
{
    ReportFixture f(false);
    AnniversaryRequest request;
    request.cutOff = QDate(2024, 6, 20);
    const AnniversaryResult r = f.run(request);
    QCOMPARE(r.outcome, AnniversaryOutcome::NoUmaTable);
    QVERIFY(!gXlApp);
    QVERIFY(r.message.contains(QStringLiteral("'UMA'")));
}

void TestSeniorityReport::subtotalFormulas()
{
    gXlApp = std::make_unique<XlApplication>();
    gXlBook = gXlApp->addWorkbook();
    gXlSheet = gXlBook->worksheet(1);
    int row = 15;
    WriteSubtotalRow(row, QStringLiteral("Grupo"), 6, 15, QStringLiteral("20/"));
    QCOMPARE(row, 16);
    QCOMPARE(formula(16, 1), QStringLiteral("=COUNTA(A6:A15)+A20"));
    WriteSubtotalRow(row, QStringLiteral("Nada"), 0, 0, QString());
    QCOMPARE(formula(17, 1), QStringLiteral("="));
    QVERIFY(gXlSheet->cells(17, 2).font().bold());
    gXlApp.reset();
}

void TestSeniorityReport::cutOffs()
{
    QCOMPARE(AnniversaryCutOff(false, QDate(), 11, 2024), QDate(2024, 12, 31));
    QCOMPARE(AnniversaryCutOff(false, QDate(), 1, 2024), QDate(2024, 2, 29));
    QCOMPARE(AnniversaryCutOff(true, QDate(2024, 5, 7), 1, 2020), QDate(2024, 5, 7));
}

void TestSeniorityReport::periodTypeAndShiftLookups()
{
    CoreFixture f;
    // Only the first "PERIODO", in any case, is taken out of a period type's name.
    f.company.addPeriodType({.id = 1, .nombre = QStringLiteral("PERIODO Semanal Periodo")});
    f.company.addPeriodType({.id = 2, .nombre = QStringLiteral("Quincenal periodo Especial")});
    f.company.addPeriodType({.id = 3, .nombre = QStringLiteral("Mensual")});
    // A shift without number or description reads as number 0, "? ? ?".
    f.company.addShift({.id = 4, .numero = 7, .descripcion = QStringLiteral(" Nocturno ")});
    f.company.insert(QStringLiteral("nom10032"), {{"idturno", 5}, {"numeroturno", QVariant()}, {"descripcion", QVariant()}});
    f.open();
    AnniversaryData data;
    LoadAnniversaryData(data);
    QCOMPARE(data.periodTypeNames.value(1), QStringLiteral("Semanal Periodo"));
    QCOMPARE(data.periodTypeNames.value(2), QStringLiteral("Quincenal  Especial"));
    QCOMPARE(data.periodTypeNames.value(3), QStringLiteral("Mensual"));
    QCOMPARE(data.shifts.value(4), qMakePair(qint32(7), QStringLiteral("Nocturno")));
    QCOMPARE(data.shifts.value(5), qMakePair(qint32(0), QStringLiteral("? ? ?")));
}

VIRELDO_TEST_MAIN(TestSeniorityReport)
#include "tst_seniorityreport.moc"
