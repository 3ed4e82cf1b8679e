// The human-resources run on a stand-in company: group rows and their counts
// (formulas evaluated) for every order, the columns of both modes, the
// assessment sheets, the concepts list, nothing found and abort.

#include "CoreFixture.h"
#include "Rep102Sheet.h"
#include "TempTables.h"
#include "XlGlobals.h"

#include <QTest>

using namespace rep102;

namespace {

struct RunFixture : CoreFixture
{
    RunData data;

    // Builds a company of five employees (001 to 005) and the RunData lookups that RunReport
    // reads. Period types, departments, shifts, the position, the registration and benefit table 1
    // are added before the employees that refer to them by id. Tests call open() and then run().
    RunFixture(const demo::CompanyOptions &options = {}) : CoreFixture(options)
    {
        company.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Semanal")});
        company.addPeriodType({.id = 2, .nombre = QStringLiteral("Periodo Quincenal"), .dias = 15});
        company.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Ventas")});
        company.addDepartment({.id = 2, .numero = 20, .descripcion = QStringLiteral("Producción")});
        company.addShift({.id = 1, .numero = 1, .descripcion = QStringLiteral("Matutino")});
        company.addShift({.id = 2, .numero = 2, .descripcion = QStringLiteral("Vespertino")});
        company.addPosition({.id = 1, .numero = 5, .descripcion = QStringLiteral("Vendedor")});
        company.addRegistration({.id = 1, .registro = QStringLiteral("Y5412345109")});
        // Only 001 has position 1 and registration 1. Its numeric extra field 1 is 3, which
        // orders() labels "Ruta Norte". 003's value 7 gets no label and so groups under "Sin
        // Descripción". The other employees have no value and fall under "Sin Clasificar".
        company.addEmployee({.codigo = QStringLiteral("001"), .idTipoPeriodo = 1, .idDepartamento = 1, .idPuesto = 1,
                             .idTurno = 1, .idRegistroPatronal = 1,
                             .extra = {{QStringLiteral("ccampoextranumerico1"), 3}}});
        // Benefit table 1 must exist before 002 names it through tipoPrestacion. 002 is the only
        // employee in the "Confianza" group of order 8.
        company.addBenefitTable(1, QStringLiteral("Confianza"), {demo::BenefitRow{}});
        company.addEmployee({.codigo = QStringLiteral("002"), .nombre = QStringLiteral("ANA"), .sexo = 'F',
                             .idTipoPeriodo = 2, .idDepartamento = 1, .idTurno = 2, .tipoPrestacion = 1});
        // 003 is the left employee (status B). Under order 1 it lands on row 8, which columns()
        // expects to be shaded.
        company.addEmployee({.codigo = QStringLiteral("003"), .status = 'B', .fechaBaja = QDate(2024, 3, 1),
                             .nombre = QStringLiteral("LUISA"), .sexo = 'F', .idTipoPeriodo = 1, .idDepartamento = 2,
                             .idTurno = 1, .extra = {{QStringLiteral("ccampoextranumerico1"), 7}}});
        // 004 has status R. datosRow expects the re-entry date in column 4 and the hire date in
        // column 5.
        company.addEmployee({.codigo = QStringLiteral("004"), .status = 'R', .fechaReingreso = QDate(2023, 5, 1),
                             .idTipoPeriodo = 1, .idDepartamento = 2, .idTurno = 2});
        // 005's null birth date leaves its date and age cells empty. It also means 005 matches no
        // birth month in filters().
        company.addEmployee({.codigo = QStringLiteral("005"), .fechaNacimiento = QDate(), .idTipoPeriodo = 2,
                             .idDepartamento = 2, .idTurno = 1});
        // Each column is one period type: row 1 holds the id text and row 2 holds the name.
        // Indices are 1-based, so resize(2, 2) covers both types.
        data.periodTypes.resize(2, 2);
        data.periodTypes(1, 1) = QStringLiteral("1");
        data.periodTypes(2, 1) = QStringLiteral("Semanal");
        data.periodTypes(1, 2) = QStringLiteral("2");
        data.periodTypes(2, 2) = QStringLiteral("Quincenal");
        // Each shift column holds the number twice (rows 1 and 2), then the description in row 3.
        data.shifts.resize(3, 2);
        for (int i = 1; i <= 2; ++i) {
            data.shifts(1, i) = QString::number(i);
            data.shifts(2, i) = QString::number(i);
        }
        data.shifts(3, 1) = QStringLiteral("Matutino");
        data.shifts(3, 2) = QStringLiteral("Vespertino");
        // Index 0 is left empty so that extra-field names are read 1-based: T1 to T3 and N1 to N5.
        data.textNames = {QString(), QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3")};
        data.numNames = {QString(), QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3"),
                         QStringLiteral("N4"), QStringLiteral("N5")};
        // A fixed date keeps date-derived cells, such as ages, the same on every run.
        data.today = QDate(2025, 11, 20);
    }

    // Clearing the Excel globals leaves no workbook behind for the next test. filters() relies on
    // gXlApp staying null when a run writes nothing.
    ~RunFixture()
    {
        gXlSheet = nullptr;
        gXlBook = nullptr;
        gXlApp.reset();
    }

    // Selects both period types, all statuses A, B and R, and every benefit. order is 1-based, so
    // order 1 takes OrderCaptions().at(0).
    static Options options(int order, bool datos = false)
    {
        Options o;
        o.datos = datos;
        o.order = order;
        o.orderCaption = OrderCaptions().at(order - 1);
        o.periodTypeIds = QStringLiteral("1/2/");
        o.periodTypeNames = QStringLiteral("Semanal, Quincenal");
        o.statuses = QStringLiteral("A/B/R/");
        o.benefitText = QStringLiteral("*  TODOS");
        // i = 1, 3, 5 fills the pairs (1,2), (3,4) and (5,6) with 1900-01-01 to 3000-12-31, so no
        // date range excludes anyone.
        for (int i = 1; i <= 5; i += 2) {
            o.ranges[i] = QDate(1900, 1, 1);
            o.ranges[i + 1] = QDate(3000, 12, 31);
        }
        o.reingresoSharesActivo = true;
        return o;
    }

    // gAbort is reset first because an aborted run leaves it set. The TempTableGuard lives only
    // for this call, so temporary tables are gone once run() returns.
    RunOutcome run(const Options &o, const RunHooks &hooks = {})
    {
        gAbort = false;
        TempTableGuard tables;
        return RunReport(tables, o, data, hooks);
    }
};

// Worksheets are 1-based and belong to the current gXlBook, so this is valid only after a run
// produced a workbook.
XlWorksheet *sheet(int i = 1)
{
    return gXlBook->worksheet(i);
}

// Reads a cell as text; s selects the worksheet, sheet 1 by default.
QString cellText(int row, int col, int s = 1)
{
    return sheet(s)->cells(row, col).value().toString();
}

} // namespace

class TestRep102Run : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Column B of the rows, "" for an empty row; "=n" for a count whose value is n.
    void orders_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("rows"); // from row 6
        // Order 1 lists the five codes with no groups, then the company total row counting 5. This
        // gives 6 entries, so lastRow is 5 + 6 = 11.
        QTest::newRow("Código") << 1 << QStringList{"001", "002", "003", "004", "005", "=5 Empresa"};
        // Each group opens with a blank row and a "number description" heading and closes with a
        // count row such as "=2 Ventas". A blank row then precedes the company total.
        QTest::newRow("Depto") << 2
                               << QStringList{"", "10 Ventas", "001", "002", "=2 Ventas", "", "20 Producción", "003",
                                              "004", "005", "=3 Producción", "", "=5 Empresa"};
        // Groups nest: period type outside, department inside. Each level closes with its own
        // count, so "=3 Semanal" follows "=2 Producción".
        QTest::newRow("Periodo Depto")
            << 4 << QStringList{"", " Semanal", "10 Ventas", "001", "=1 Ventas", "", "20 Producción", "003", "004",
                                "=2 Producción", "", "=3 Semanal", "", " Quincenal", "10 Ventas", "002", "=1 Ventas", "",
                                "20 Producción", "005", "=1 Producción", "", "=2 Quincenal", "", "=5 Empresa"};
        QTest::newRow("Depto Turno")
            << 5 << QStringList{"", "10 Ventas", "1 Matutino", "001", "=1 Matutino", "", "2 Vespertino", "002",
                                "=1 Vespertino", "", "=2 Ventas", "", "20 Producción", "1 Matutino", "003", "005",
                                "=2 Matutino", "", "2 Vespertino", "004", "=1 Vespertino", "", "=3 Producción", "",
                                "=5 Empresa"};
        QTest::newRow("Homb/Mujer") << 6
                                    << QStringList{"", " M U J E R E S", "002", "003", "=2 M U J E R E S", "",
                                                   " H O M B R E S", "001", "004", "005", "=3 H O M B R E S", "",
                                                   "=5 Empresa"};
        // The four employees without a registration form a group with an empty heading and an
        // empty label in the count row ("=4 "). That group comes before the "Y5412345109" group.
        QTest::newRow("Reg Patronal") << 7
                                      << QStringList{"", "", "002", "003", "004", "005", "=4 ", "", " Y5412345109",
                                                     "001", "=1 Y5412345109", "", "=5 Empresa"};
        // This order needs the classification setup done in orders(). Note that its order number,
        // 9, precedes the row for order 8.
        QTest::newRow("CampoExtNum") << 9
                                     << QStringList{"", "0  ** Sin  Clasificar ** ", "002", "004", "005",
                                                    "=3  ** Sin  Clasificar ** ", "", "3 Ruta Norte", "001",
                                                    "=1 Ruta Norte", "", "7  ** Sin  Descripción ** ", "003",
                                                    "=1  ** Sin  Descripción ** ", "", "=5 Empresa"};
        QTest::newRow("Tipo Prestación") << 8
                                         << QStringList{"", "", "001", "003", "004", "005", "=4 ", "", " Confianza",
                                                        "002", "=1 Confianza", "", "=5 Empresa"};
    }
    void orders()
    {
        QFETCH(int, order);
        QFETCH(QStringList, rows);
        RunFixture f;
        f.open();
        Options o = RunFixture::options(order);
        // Only the extra-field order creates the classification table, labels value 3 of field 1,
        // and points the options at field 1.
        if (order == OrdCampoExt) {
            CoreFixture::createClasifCEN();
            CoreFixture::classify(1, 3, QStringLiteral("Ruta Norte"));
            o.classification = true;
            o.cenField = 1;
        }
        const RunOutcome out = f.run(o);
        QVERIFY(out.excel);
        QVERIFY(!out.aborted);
        // Rows start at 6, so the last written row is 5 plus the number of expected entries.
        QCOMPARE(out.lastRow, 5 + rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            const int row = 6 + i;
            const QString a = cellText(row, 1);
            const QString b = cellText(row, 2);
            QString got;
            // A formula in column A marks a count row, written as "=" + A + " " + B. A three-digit
            // A is an employee code. Any other row with text joins A and B, and a fully blank row
            // stays "".
            if (sheet()->cells(row, 1).formula().startsWith(QLatin1Char('=')))
                got = QLatin1Char('=') + a + QLatin1Char(' ') + b;
            else if (QRegularExpression(QStringLiteral("^\\d{3}$")).match(a).hasMatch())
                got = a;
            else if (!a.isEmpty() || !b.isEmpty())
                got = a + QLatin1Char(' ') + b;
            QCOMPARE(got, rows[i]);
        }
        // The run must finish with the first sheet as the active one.
        QCOMPARE(gXlSheet, sheet(1));
    }

    void columns_data()
    {
        QTest::addColumn<bool>("datos");
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("columns");
        // Each row gives the number of header columns in row 4: RH order 1 has 27 and order 8 has
        // 26; datos has 62 and 60.
        QTest::newRow("Recursos Humanos") << false << 1 << 27;
        QTest::newRow("Recursos Humanos by benefit") << false << 8 << 26;
        QTest::newRow("Datos by department and shift") << true << 5 << 60;
        QTest::newRow("Datos") << true << 1 << 62;
    }
    void columns()
    {
        QFETCH(bool, datos);
        QFETCH(int, order);
        QFETCH(int, columns);
        RunFixture f;
        f.open();
        QVERIFY(f.run(RunFixture::options(order, datos)).excel);
        QCOMPARE(sheet()->name(), datos ? QStringLiteral("Datos Emps") : QStringLiteral("Recursos Humanos"));
        QCOMPARE(gXlBook->worksheetsCount(), 1);
        QCOMPARE(cellText(4, 1), QStringLiteral("Cod"));
        QCOMPARE(cellText(4, columns), datos ? QStringLiteral("#Pue") : QStringLiteral("Expediente"));
        // An empty cell right after the last header proves the column count is exact.
        QVERIFY(cellText(4, columns + 1).isEmpty());
        QVERIFY(cellText(2, 1).startsWith(datos ? QStringLiteral("Datos Empleados") : QStringLiteral("Recursos Humanos")));
        // Row 3 joins the options' periodTypeNames and benefitText.
        QCOMPARE(cellText(3, 1), QStringLiteral("Pers_(Semanal, Quincenal)  Prest_(*  TODOS)"));
        // The left employee's code is shaded in both modes.
        const int row = order == 1 ? 8 : -1;
        if (row > 0) {
            QCOMPARE(cellText(row, 1), QStringLiteral("003"));
            // Colour index 46 marks the left employee. 001 on row 6 has no fill.
            QCOMPARE(sheet()->cells(row, 1).interior().colorIndex(), 46);
            QCOMPARE(sheet()->cells(6, 1).interior().colorIndex(), int(Xl::None));
        }
    }

    void datosRow()
    {
        RunFixture f;
        f.open();
        QVERIFY(f.run(RunFixture::options(1, true)).excel);
        // 001 in row 6: SDI Mixto adds SDI and the variable wage.
        QCOMPARE(sheet()->cells(6, 14).formula(), QStringLiteral("=L6+M6"));
        QCOMPARE(sheet()->cells(6, 14).value().number(),
                 sheet()->cells(6, 12).value().number() + sheet()->cells(6, 13).value().number());
        QCOMPARE(cellText(6, 31), QStringLiteral("Matutino"));
        QCOMPARE(cellText(6, 32), QStringLiteral("Semanal"));
        // Column 61 of 001's row holds "0010", department 10 padded to four digits as on the
        // assessment sheets.
        QCOMPARE(cellText(6, 61), QStringLiteral("0010"));
        // 005 in row 10 has no birth date: no date, no age, identifiers shaded.
        QVERIFY(sheet()->cells(10, 39).value().isEmpty());
        QVERIFY(sheet()->cells(10, 40).value().isEmpty());
        // Columns 8 and 9 of 005 get colour 45 because the birth date is missing; 001's column 8
        // stays unfilled.
        QCOMPARE(sheet()->cells(10, 8).interior().colorIndex(), 45);
        QCOMPARE(sheet()->cells(10, 9).interior().colorIndex(), 45);
        QCOMPARE(sheet()->cells(6, 8).interior().colorIndex(), int(Xl::None));
        QCOMPARE(sheet()->cells(6, 39).value().toDate(), QDate(1990, 5, 17));
        // 004 re-entered: status date is the re-entry, the other date the hire.
        QCOMPARE(sheet()->cells(9, 4).value().toDate(), QDate(2023, 5, 1));
        // 004's hire date goes in column 5. 001 never re-entered, so its column 5 is empty.
        QCOMPARE(sheet()->cells(9, 5).value().toDate(), QDate(2020, 1, 6));
        QVERIFY(sheet()->cells(6, 5).value().isEmpty());
    }

    void filters_data()
    {
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QString>("statuses");
        QTest::addColumn<int>("month");
        QTest::addColumn<QStringList>("codes");
        // Id and status lists are "/"-terminated. "1/" keeps only weekly employees: 001, 003 and
        // 004.
        QTest::newRow("weekly only") << "1/" << "A/B/R/" << 0 << QStringList{"001", "003", "004"};
        QTest::newRow("left only") << "1/2/" << "B/" << 0 << QStringList{"003"};
        QTest::newRow("born in May") << "1/2/" << "A/B/R/" << 5 << QStringList{"001", "002", "003", "004"};
        // No one is born in December and 005 has no birth date, so nothing is found and no
        // workbook is made.
        QTest::newRow("December: no birth date is no match") << "1/2/" << "A/B/R/" << 12 << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, ids);
        QFETCH(QString, statuses);
        QFETCH(int, month);
        QFETCH(QStringList, codes);
        RunFixture f;
        f.open();
        Options o = RunFixture::options(1);
        o.periodTypeIds = ids;
        o.statuses = statuses;
        // The birth-month filter is on only for a month above 0; monthName stays "Mayo" for every
        // row.
        o.birthday = month > 0;
        o.birthMonth = month;
        o.monthName = QStringLiteral("Mayo");
        const RunOutcome out = f.run(o);
        QCOMPARE(out.excel, !codes.isEmpty());
        if (codes.isEmpty()) {
            QVERIFY(!gXlApp);
            // After an empty run, #Temp_Emps cannot be queried, so the SELECT must throw
            // sql::Error.
            QVERIFY_THROWS_EXCEPTION(sql::Error, gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps")));
            return;
        }
        for (int i = 0; i < codes.size(); ++i)
            QCOMPARE(cellText(6 + i, 1), codes[i]);
        QCOMPARE(cellText(6 + codes.size(), 2), QStringLiteral("Empresa"));
        // The company total row's column A counts the employees listed, for example 3 for "weekly
        // only".
        QCOMPARE(sheet()->cells(6 + codes.size(), 1).value().number(), double(codes.size()));
    }

    void assessment()
    {
        RunFixture f;
        f.open();
        gCompanyName = QStringLiteral("Prueba SA");
        Options o = RunFixture::options(2, true);
        // quorvex together with datos adds five catalogue sheets after "Datos Emps", giving six in
        // total. gCompanyName feeds the "Áreas" sheet.
        o.quorvex = true;
        QVERIFY(f.run(o).excel);
        QCOMPARE(gXlBook->worksheetsCount(), 6);
        const QStringList names = {"Datos Emps", "Empleados", "Departamentos", "Puestos", "Centros de Trabajo", "Áreas"};
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(sheet(i)->name(), names[i - 1]);
        QCOMPARE(cellText(1, 9, 2), QStringLiteral("Clave Centro Trabajo"));
        // The header of the "Empleados" sheet has colour index 23.
        QCOMPARE(sheet(2)->cells(1, 1).interior().colorIndex(), 23);
        // Employees in the order of the first sheet (by department): 001, 002, 003, 004, 005.
        QCOMPARE(cellText(2, 1, 2), QStringLiteral("JUAN"));
        QCOMPARE(cellText(2, 5, 2), QStringLiteral("Masculino"));
        QCOMPARE(cellText(2, 6, 2), QStringLiteral("0010"));
        QCOMPARE(cellText(2, 7, 2), QStringLiteral("0001"));
        QCOMPARE(cellText(2, 8, 2), QStringLiteral("0005"));
        QCOMPARE(cellText(2, 9, 2), QStringLiteral("0001"));
        QCOMPARE(cellText(3, 1, 2), QStringLiteral("ANA"));
        QCOMPARE(cellText(3, 5, 2), QStringLiteral("Femenino"));
        QCOMPARE(cellText(3, 8, 2), QStringLiteral("0000"));
        // The five employees fill rows 2 to 6 of sheet 2, so row 7 is empty.
        QVERIFY(!cellText(6, 1, 2).isEmpty());
        QVERIFY(cellText(7, 1, 2).isEmpty());
        QCOMPARE(cellText(2, 1, 3), QStringLiteral("0010"));
        QCOMPARE(cellText(3, 2, 3), QStringLiteral("Producción"));
        QCOMPARE(cellText(2, 2, 4), QStringLiteral("Vendedor"));
        QCOMPARE(cellText(2, 2, 5), QStringLiteral("Y5412345109"));
        QCOMPARE(cellText(2, 1, 6), QStringLiteral("0001"));
        QCOMPARE(cellText(2, 2, 6), QStringLiteral("Prueba SA"));
        // The "Áreas" sheet holds a single data row.
        QVERIFY(cellText(3, 1, 6).isEmpty());
        QCOMPARE(gXlSheet, sheet(1));
    }

    void concepts_data()
    {
        QTest::addColumn<bool>("hasKey");
        QTest::newRow("with grouping key") << true;
        QTest::newRow("without the column") << false;
    }
    void concepts()
    {
        QFETCH(bool, hasKey);
        demo::CompanyOptions options;
        if (!hasKey)
            options.omit = {{QStringLiteral("nom10004.ClaveAgrupadoraSAT"), QStringLiteral("nom10004.TipoClaveSAT")}};
        RunFixture f(options);
        demo::Concept c;
        c.tipo = 'P';
        c.numero = 1;
        c.descripcion = QStringLiteral("Sueldo");
        if (hasKey)
            c.claveSat = QStringLiteral("001");
        f.company.addConcept(c);
        f.open();
        Options o = RunFixture::options(1, true);
        o.relConcepts = true;
        const RunOutcome out = f.run(o);
        // The total is on row 11.
        QCOMPARE(cellText(11, 2), QStringLiteral("Empresa"));
        if (!hasKey) {
            QCOMPARE(out.lastRow, 11);
            return;
        }
        // With the key present, the list ends three rows below the total; the concept itself is on
        // row 14.
        QCOMPARE(out.lastRow, 14);
        // "P0001" is the concept type followed by its number padded to four digits.
        QCOMPARE(cellText(14, 8), QStringLiteral("P0001"));
        QCOMPARE(cellText(14, 9), QStringLiteral("Sueldo"));
        // The SAT key "001" is written with two leading spaces.
        QCOMPARE(cellText(14, 10), QStringLiteral("  001"));
    }

    void abort_data()
    {
        QTest::addColumn<int>("abortAt");
        QTest::newRow("before the first row") << 0;
        QTest::newRow("after two rows") << 2;
    }
    void abort()
    {
        QFETCH(int, abortAt);
        RunFixture f;
        f.open();
        Options o = RunFixture::options(2, true);
        o.quorvex = true;
        RunHooks hooks;
        int max = 0;
        // setProgressMax receives the employee count, which is 5. Aborting here (abortAt 0) stops
        // the run before any workbook exists.
        hooks.setProgressMax = [&](int m) {
            max = m;
            if (abortAt == 0)
                gAbort = true;
        };
        // step receives the number of rows read so far. With abortAt 2, the abort flag is set
        // after the second employee.
        hooks.step = [&](int read) {
            if (read == abortAt)
                gAbort = true;
        };
        gAbort = false;
        TempTableGuard tables;
        const RunOutcome out = RunReport(tables, o, f.data, hooks);
        QCOMPARE(max, 5);
        QVERIFY(out.aborted);
        QCOMPARE(out.excel, abortAt > 0);
        if (abortAt == 0)
            return;
        // Heading on 7, rows 8 and 9, no subtotal, no company total, catalogues untouched.
        QCOMPARE(out.lastRow, 9);
        QVERIFY(cellText(10, 2).isEmpty());
        QVERIFY(cellText(2, 1, 3).isEmpty());
        // Clears the flag so the abort does not carry into later tests.
        gAbort = false;
    }
};

VIRELDO_TEST_MAIN(TestRep102Run)
#include "tst_rep102_run.moc"
