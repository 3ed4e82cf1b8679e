// The employee catalogue run and its sheet, on the small fixture company:
// the groupings and counts of every order, the columns of the options, the
// cells of the employee rows, abort, nothing found, failures, and a second run.

#include <QTest>

#include "AbortInTheWork.h"
#include "CatalogFixture.h"
#include "CoreFixture.h"
#include "EmployeePicker.h"
#include "EmployeeReports.h"
#include "HeldClick.h"
#include "HeldFiles.h"
#include "LinkPlanter.h"
#include "ReportRegistry.h"
#include "frmReportes.h"
#include "Controls.h"
#include "MsgBox.h"
#include "OpenerThatCannotStart.h"
#include "ReportProbe.h"
#include "SqliteDriver.h"
#include "SqliteFile.h"
#include "WindowHarness.h"
#include "XlWriter.h"
#include "frmRep_101.h"

#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

class TestFrmRep101Report : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void groupsAndCounts_data();
    void groupsAndCounts();
    void valueClassifiedTwice_data();
    void valueClassifiedTwice();
    void columnsOfTheOptions_data();
    void columnsOfTheOptions();
    void employeeRowsWithEveryColumn();
    void historyWithoutDateAndOnOneDay();
    void titleTellsTheStatusesAndRanges_data();
    void titleTellsTheStatusesAndRanges();
    void titleOfTheExtraFieldOrder_data();
    void titleOfTheExtraFieldOrder();
    void nothingFound_data();
    void nothingFound();
    void abortBeforeTheFirstRow();
    void abortAfterRowsKeepsThemAndRunsAgain();
    void failureIsShownAndTheNextRunWorks();
    void runsHandedToAnOpenerThatCannotStart();
    void workbookSwappedWhileSavedIsNotHandedOver_data();
    void workbookSwappedWhileSavedIsNotHandedOver();
    void lockedDatabaseIsToldInSpanish();
    void abortWhileTheDatabaseIsLocked();
    void runFromThePickerAsSoonAsItIsShown();
    void quickClickDuringTheSetUpRunsNothing();
    void openingWhileTheDatabaseIsLocked_data();
    void openingWhileTheDatabaseIsLocked();
    void clickHeldDuringTheRunStartsNothing_data();
    void clickHeldDuringTheRunStartsNothing();
};

void TestFrmRep101Report::groupsAndCounts_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1 Código") << 1 << "6|001;7|002;8|003;9|004;10|005;11|006;12|=COUNTA(A6:A11)>6|Empresa";
    QTest::newRow("2 Depto") << 2
        << "7|10|Administración;8|001;9|003;10|006;11|=COUNTA(A8:A10)>3|Administración;"
           "13|20|Producción;14|002;15|004;16|005;17|=COUNTA(A14:A16)>3|Producción;19|=+A11+A17>6|Empresa";
    QTest::newRow("3 Puesto") << 3
        << "7|1|Auxiliar;8|001;9|003;10|006;11|=COUNTA(A8:A10)>3|Auxiliar;"
           "13|2|Operador;14|002;15|004;16|005;17|=COUNTA(A14:A16)>3|Operador;19|=+A11+A17>6|Empresa";
    QTest::newRow("4 Turno") << 4
        << "7|1|Matutino;8|001;9|004;10|005;11|006;12|=COUNTA(A8:A11)>4|Matutino;"
           "14|2|Vespertino;15|002;16|003;17|=COUNTA(A15:A16)>2|Vespertino;19|=+A12+A17>6|Empresa";
    QTest::newRow("5 Periodo Depto") << 5
        << "7||Semanal;8|10|Administración;9|001;10|003;11|006;12|=COUNTA(A9:A11)>3|Administración;"
           "14|20|Producción;15|004;16|=COUNTA(A15:A15)>1|Producción;18|=+A12+A16>4|Semanal;"
           "20||Quincenal;21|20|Producción;22|002;23|005;24|=COUNTA(A22:A23)>2|Producción;"
           "26|=+A24>2|Quincenal;28|=+A18+A26>6|Empresa";
    QTest::newRow("6 Depto Turno") << 6
        << "7|10|Administración;8|1|Matutino;9|001;10|006;11|=COUNTA(A9:A10)>2|Matutino;"
           "13|2|Vespertino;14|003;15|=COUNTA(A14:A14)>1|Vespertino;17|=+A11+A15>3|Administración;"
           "19|20|Producción;20|1|Matutino;21|004;22|005;23|=COUNTA(A21:A22)>2|Matutino;"
           "25|2|Vespertino;26|002;27|=COUNTA(A26:A26)>1|Vespertino;29|=+A23+A27>3|Producción;"
           "31|=+A17+A29>6|Empresa";
    QTest::newRow("7 Homb/Mujer") << 7
        << "7||M U J E R E S;8|002;9|004;10|006;11|=COUNTA(A8:A10)>3|M U J E R E S;"
           "13||H O M B R E S;14|001;15|003;16|005;17|=COUNTA(A14:A16)>3|H O M B R E S;19|=+A11+A17>6|Empresa";
    QTest::newRow("8 Reg Patronal") << 8
        << "7||Y5412345109;8|001;9|003;10|005;11|=COUNTA(A8:A10)>3|Y5412345109;"
           "13||Y5499999101;14|002;15|004;16|006;17|=COUNTA(A14:A16)>3|Y5499999101;19|=+A11+A17>6|Empresa";
    QTest::newRow("9 Tipo Prestación") << 9
        << "7||Confianza;8|001;9|003;10|005;11|=COUNTA(A8:A10)>3|Confianza;"
           "13||Sindicalizados;14|002;15|004;16|006;17|=COUNTA(A14:A16)>3|Sindicalizados;19|=+A11+A17>6|Empresa";
    QTest::newRow("10 CampoExtNum") << 10
        << "7|0| ** Sin  Clasificar ** ;8|004;9|006;10|=COUNTA(A8:A9)>2| ** Sin  Clasificar ** ;"
           "12|3|RUTA NORTE;13|001;14|002;15|=COUNTA(A13:A14)>2|RUTA NORTE;"
           "17|5| ** Sin  Descripción ** ;18|003;19|=COUNTA(A18:A18)>1| ** Sin  Descripción ** ;"
           "21|7| ** Sin  Descripción ** ;22|005;23|=COUNTA(A22:A22)>1| ** Sin  Descripción ** ;"
           "25|=+A10+A15+A19+A23>6|Empresa";
}

void TestFrmRep101Report::groupsAndCounts()
{
    QFETCH(int, order);
    QFETCH(QString, expected);
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkABR", 1));
    QVERIFY(h.click("optOrden", order - 1));
    UiHookScope hooks;
    ReportProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QVERIFY(probe.sheet);
    QCOMPARE(probe.sheet->name(), QStringLiteral("Catalogo Emps"));
    QCOMPARE(probe.layout(), expected.split(QLatin1Char(';')));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
    QVERIFY(w.cmdDoReport->isVisible());
    QVERIFY(w.cmdAbortar->isHidden());
    QCOMPARE(w.prgDoingReport->value(), 0);
}

// Value 3 of the extra field classified twice (a row left by another program): its heading
// and its employees' column take the first description in alphabetical order, as the
// reports that list descriptions beside the values do, whichever was stored first, and each
// employee is listed once.
void TestFrmRep101Report::valueClassifiedTwice_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("south stored first") << QStringList{"RUTA SUR", "RUTA NORTE"};
    QTest::newRow("north stored first") << QStringList{"RUTA NORTE", "RUTA SUR"};
}

void TestFrmRep101Report::valueClassifiedTwice()
{
    QFETCH(QStringList, stored);
    CatalogFixture f;
    f.open();
    gCnn.Execute(QStringLiteral("DELETE FROM qzt.ClasifCEN WHERE ValCampExtN=3"));
    for (const QString &description : stored)
        gCnn.Execute(QStringLiteral("INSERT INTO qzt.ClasifCEN (NumCampExtN,ValCampExtN,DscCampExtN) VALUES (1,3,'%1')").arg(description));
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkABR", 1));
    QVERIFY(h.click("optOrden", 9));
    UiHookScope hooks;
    ReportProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(probe.sheet);
    const QStringList layout = probe.layout();
    QCOMPARE(layout.mid(4, 4), (QStringList{"12|3|RUTA NORTE", "13|001", "14|002", "15|=COUNTA(A13:A14)>2|RUTA NORTE"}));
    // Column O, the field's description.
    QCOMPARE(probe.text(13, 15), QStringLiteral("RUTA NORTE"));
    QCOMPARE(probe.text(14, 15), QStringLiteral("RUTA NORTE"));
}

void TestFrmRep101Report::columnsOfTheOptions_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("sensitive");
    QTest::addColumn<bool>("history");
    QTest::addColumn<QString>("titles");
    const QString head = QStringLiteral("Código|Empleado|Edo|Fec_Edo|Fec_Alta|");
    const QString tail = QStringLiteral("Extra Tex1|Extra Tex2|Extra Tex3|Ruta|Extra Num2|Extra Num3|Extra Num4|"
                                        "Extra Num5|Expediente");
    QTest::newRow("1 plain") << 1 << false << false
                             << head + "Tipo Emp|Tipo Prestación|Departamento|Puesto|Turno|Periodo|" + tail;
    QTest::newRow("1 both options") << 1 << true << true
        << head + "Fecha_ABR_Dias|Afil IMSS|RFC|CURP|S Día|SDI|Vble|SDI Mixto|Tipo Emp|Tipo Prestación|"
                  "Departamento|Puesto|Turno|Periodo|" + tail;
    QTest::newRow("2 history") << 2 << false << true
                               << head + "Fecha_ABR_Dias|Tipo Emp|Tipo Prestación|Puesto|Turno|Periodo|" + tail;
    QTest::newRow("3 sensitive") << 3 << true << false
        << head + "Afil IMSS|RFC|CURP|S Día|SDI|Vble|SDI Mixto|Tipo Emp|Tipo Prestación|Departamento|Turno|Periodo|"
           + tail;
    QTest::newRow("4") << 4 << false << false << head + "Tipo Emp|Tipo Prestación|Departamento|Puesto|Periodo|" + tail;
    QTest::newRow("5") << 5 << false << false << head + "Tipo Emp|Tipo Prestación|Puesto|Turno|" + tail;
    QTest::newRow("6") << 6 << false << false << head + "Tipo Emp|Tipo Prestación|Puesto|Periodo|" + tail;
    QTest::newRow("9") << 9 << false << false << head + "Tipo Emp|Departamento|Puesto|Turno|Periodo|" + tail;
    QTest::newRow("10") << 10 << false << false
                        << head + "Tipo Emp|Tipo Prestación|Departamento|Puesto|Turno|Periodo|" + tail;
}

void TestFrmRep101Report::columnsOfTheOptions()
{
    QFETCH(int, order);
    QFETCH(bool, sensitive);
    QFETCH(bool, history);
    QFETCH(QString, titles);
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optOrden", order - 1));
    if (sensitive)
        QVERIFY(h.click("chkInfoSen"));
    if (history)
        QVERIFY(h.click("chkBajasReingresos"));
    ReportProbe probe;
    UiHookScope hooks;
    QVERIFY(probe.run(h));
    QVERIFY(probe.sheet);
    QCOMPARE(probe.titles().join(QLatin1Char('|')), titles);
}

void TestFrmRep101Report::employeeRowsWithEveryColumn()
{
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkABR", 1));
    QVERIFY(h.click("optOrden", 0));
    QVERIFY(h.click("chkInfoSen"));
    QVERIFY(h.click("chkBajasReingresos"));
    ReportProbe probe;
    UiHookScope hooks;
    QVERIFY(probe.run(h));
    QVERIFY(probe.sheet);
    const ReportProbe &p = probe;

    QCOMPARE(p.text(1, 1), QStringLiteral("Empresa Catálogo SA"));
    QCOMPARE(p.text(2, 1), QStringLiteral("Catálogo de Empleados  [Ord: Código] (Activos y Bajas)"));
    QCOMPARE(p.text(3, 1), QStringLiteral("Pers_(Semanal, Quincenal)  Prest_(*  TODOS)  Depto_(*  TODOS)  "
                                          "Puesto_(*  TODOS)  Turno_(*  TODOS)"));
    QCOMPARE(p.sheet->freezeRow(), 5);
    QCOMPARE(p.sheet->freezeCol(), 3);

    // Rows: 001 on 6, 002 on 7, 003 on 8 and its leave on 9, 004 on 10 to 12, 005 on 13, 006 on 14.
    QCOMPARE(p.text(6, 1), QStringLiteral("001"));
    QCOMPARE(p.text(8, 1), QStringLiteral("003"));
    QCOMPARE(p.text(9, 1), QString());
    QCOMPARE(p.text(10, 1), QStringLiteral("004"));
    QCOMPARE(p.text(13, 1), QStringLiteral("005"));
    QCOMPARE(p.text(14, 1), QStringLiteral("006"));
    QCOMPARE(p.formula(15, 1), QStringLiteral("=COUNTA(A6:A14)"));
    QCOMPARE(p.text(15, 1), QStringLiteral("6"));

    // Status, status date, hire date; a missing date is an empty cell.
    QCOMPARE(p.sheet->computedValue(6, 4).toDate(), QDate(2020, 1, 6));
    QVERIFY(p.sheet->computedValue(6, 5).isEmpty());
    QCOMPARE(p.text(8, 3), QStringLiteral("B"));
    QCOMPARE(p.sheet->computedValue(8, 4).toDate(), QDate(2024, 6, 30));
    QCOMPARE(p.sheet->computedValue(8, 5).toDate(), QDate(2019, 3, 1));
    QCOMPARE(p.sheet->computedValue(10, 4).toDate(), QDate(2017, 5, 5));
    QCOMPARE(p.sheet->computedValue(10, 5).toDate(), QDate(2015, 1, 10));
    QCOMPARE(p.sheet->computedValue(14, 4).toDate(), QDate(2023, 1, 15));
    QVERIFY(p.sheet->computedValue(14, 5).isEmpty());
    QCOMPARE(p.sheet->cells(6, 4).numberFormat(), QStringLiteral("yyyy/mm/dd;@"));
    QCOMPARE(p.shade(8, 1), 46);
    QCOMPARE(p.shade(14, 1), 46);
    QVERIFY(p.shade(6, 1) != 46);

    // History, one event per row.
    QCOMPARE(p.text(6, 6), QStringLiteral("  2020/01/06_A"));
    QCOMPARE(p.text(8, 6), QStringLiteral("  2019/03/01_A_%1").arg(QDate(2019, 3, 1).daysTo(QDate(2024, 6, 30))));
    QCOMPARE(p.text(9, 6), QStringLiteral("  2024/06/30_B"));
    QCOMPARE(p.text(10, 6), QStringLiteral("  2015/01/10_A_416"));
    QCOMPARE(p.text(11, 6), QStringLiteral("  2016/03/01_B_430"));
    QCOMPARE(p.text(12, 6), QStringLiteral("  2017/05/05_R"));
    QCOMPARE(p.text(13, 6), QString());

    // Identifiers: G NSS, H RFC, I CURP; 45 marks an invalid one.
    QCOMPARE(p.text(6, 8), QStringLiteral("PELA-900517-AB1"));
    QVERIFY(p.shade(6, 8) != 45);
    QVERIFY(p.shade(6, 7) != 45);
    QVERIFY(p.shade(6, 9) != 45);
    QCOMPARE(p.text(6, 9).size(), 20);
    QCOMPARE(p.shade(7, 8), 45);   // homoclave ending in O
    QCOMPARE(p.shade(7, 9), 45);   // short CURP
    QCOMPARE(p.shade(8, 8), 45);   // two-letter homoclave
    QCOMPARE(p.shade(10, 7), 45);  // short NSS
    // No birth date: neither identifier can be valid.
    QVERIFY(!p.text(13, 8).contains(QLatin1String("991230")));
    QCOMPARE(p.shade(13, 8), 45);
    QCOMPARE(p.shade(13, 9), 45);

    // Wages to the cent (half to even) and the mixed wage as a formula.
    QCOMPARE(p.sheet->computedValue(6, 10).number(), 100.12);
    QCOMPARE(p.sheet->computedValue(6, 11).number(), 105.0);
    QCOMPARE(p.sheet->computedValue(6, 12).number(), 12.5);
    QCOMPARE(p.formula(6, 13), QStringLiteral("=K6+L6"));
    QCOMPARE(p.sheet->computedValue(6, 13).number(), 117.5);
    QCOMPARE(p.sheet->cells(6, 10).numberFormat(), QStringLiteral("#,##0.00_ ;-#,##0.00 ;\\ "));

    // N Tipo Emp .. S Periodo, T..V text fields, W..AA numeric fields, AB Expediente.
    QCOMPARE(p.text(6, 14), QStringLiteral("Conf"));
    QCOMPARE(p.text(7, 14), QStringLiteral("Sind"));
    QCOMPARE(p.text(6, 15), QStringLiteral("Confianza"));
    QCOMPARE(p.text(6, 16), QStringLiteral("Administración"));
    QCOMPARE(p.text(6, 17), QStringLiteral("Auxiliar"));
    QCOMPARE(p.text(6, 18), QStringLiteral("Matutino"));
    QCOMPARE(p.text(6, 19), QStringLiteral("Semanal"));
    QCOMPARE(p.text(7, 19), QStringLiteral("Quincenal"));
    QCOMPARE(p.text(6, 20), QStringLiteral("T1"));
    QCOMPARE(p.text(6, 23), QStringLiteral("RUTA NORTE"));
    QCOMPARE(p.text(8, 23), QStringLiteral("5"));
    QCOMPARE(p.text(10, 23), QString());
    QCOMPARE(p.text(6, 28), QStringLiteral("EXP-1"));
}

void TestFrmRep101Report::historyWithoutDateAndOnOneDay()
{
    CatalogFixture f;
    // 002 was hired on 2021-07-01 (event A); an undated leave and a re-entry on the hire day; a
    // leave and a re-entry on 2021-08-17, the re-entry stored first. Of one day, the hire comes
    // first and the leave before the re-entry: 002 is active, as its status says.
    const QDate sameDay(2021, 8, 17);
    f.company.insert(QStringLiteral("nom10020"), {{"idempleado", 2}, {"clavebajareingreso", "B"}, {"fecha", QVariant()}});
    f.company.insert(QStringLiteral("nom10020"),
                     {{"idempleado", 2}, {"clavebajareingreso", "R"}, {"fecha", QDate(2021, 7, 1)}});
    f.company.insert(QStringLiteral("nom10020"), {{"idempleado", 2}, {"clavebajareingreso", "R"}, {"fecha", sameDay}});
    f.company.insert(QStringLiteral("nom10020"), {{"idempleado", 2}, {"clavebajareingreso", "B"}, {"fecha", sameDay}});
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optOrden", 0));
    QVERIFY(h.click("chkBajasReingresos"));
    ReportProbe probe;
    UiHookScope hooks;
    QVERIFY(probe.run(h));
    QVERIFY(probe.sheet);
    QCOMPARE(probe.text(7, 1), QStringLiteral("002"));
    const QStringList history{probe.text(7, 6), probe.text(8, 6), probe.text(9, 6), probe.text(10, 6), probe.text(11, 6)};
    // Each row but the last of its date carries the days to the next date.
    QCOMPARE(history, (QStringList{QStringLiteral("  ???\?/?\?/??_B_%1").arg(gRefDate.daysTo(QDate(2021, 7, 1))),
                                   QStringLiteral("  2021/07/01_A"),
                                   QStringLiteral("  2021/07/01_R_%1").arg(QDate(2021, 7, 1).daysTo(sameDay)),
                                   QStringLiteral("  2021/08/17_B"), QStringLiteral("  2021/08/17_R")}));
    QCOMPARE(probe.text(12, 1), QStringLiteral("004"));
    QCOMPARE(probe.formula(16, 1), QStringLiteral("=COUNTA(A6:A15)"));
    QCOMPARE(probe.text(16, 1), QStringLiteral("4"));
}

void TestFrmRep101Report::titleTellsTheStatusesAndRanges_data()
{
    QTest::addColumn<QList<int>>("clicks");   // chkABR indexes clicked, in order
    QTest::addColumn<QString>("activeFrom");
    QTest::addColumn<QString>("title");
    const QString t = QStringLiteral("Catálogo de Empleados  [Ord: Depto -- Código] ");
    QTest::newRow("A with R greyed") << QList<int>{} << "" << t + "(Activos)";
    QTest::newRow("B alone") << QList<int>{0, 1} << "" << t + "(Bajas)";
    QTest::newRow("A and B") << QList<int>{1} << "" << t + "(Activos y Bajas)";
    QTest::newRow("R and B") << QList<int>{0, 1, 2} << "" << t + "(Reingresos y Bajas)";
    QTest::newRow("A range") << QList<int>{} << "2020-01-01" << t + "(Activos) A_(2020-01-01 - )";
}

void TestFrmRep101Report::titleTellsTheStatusesAndRanges()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QString, activeFrom);
    QFETCH(QString, title);
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    for (int i : clicks)
        QVERIFY(h.click("chkABR", i));
    if (!activeFrom.isEmpty()) {
        QVERIFY(h.click("chkRango", 0));
        QVERIFY(h.click("cmdFecInFi", 0));
        w.dtpFecIniFin->setDate(QDate::fromString(activeFrom, Qt::ISODate));
        QVERIFY(h.key(Qt::Key_Return));
    }
    ReportProbe probe;
    UiHookScope hooks;
    QVERIFY(probe.run(h));
    QVERIFY(probe.sheet);
    QCOMPARE(probe.text(2, 1), title);
}

void TestFrmRep101Report::titleOfTheExtraFieldOrder_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("groups");   // the values in column A of the headings
    QTest::newRow("no range") << "" << "" << "Ruta" << "0,3,7";
    QTest::newRow("from and to") << "3" << "5" << "Ruta: 3-5" << "3";
    QTest::newRow("from 4 to 9") << "4" << "9" << "Ruta: 4-9" << "7";
}

void TestFrmRep101Report::titleOfTheExtraFieldOrder()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, order);
    QFETCH(QString, groups);
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optOrden", 9));
    QVERIFY(h.click("chkRangoCEN"));
    if (!from.isEmpty()) {
        QVERIFY(h.click("cmdCENInFi", 0));
        QVERIFY(h.type("txtCENInFi", from));
        QVERIFY(h.key(Qt::Key_Return));
    }
    if (!to.isEmpty()) {
        QVERIFY(h.click("cmdCENInFi", 1));
        QVERIFY(h.type("txtCENInFi", to));
        QVERIFY(h.key(Qt::Key_Return));
    }
    ReportProbe probe;
    UiHookScope hooks;
    QVERIFY(probe.run(h));
    QVERIFY(probe.sheet);
    QCOMPARE(probe.text(2, 1), QStringLiteral("Catálogo de Empleados  [Ord: ") + order + QStringLiteral("] (Activos)"));
    QStringList seen;
    for (int r = 6; r <= probe.lastRow(); ++r)
        if (probe.sheet->cells(r, 1).font().bold() && probe.formula(r, 1).isEmpty())
            seen << probe.text(r, 1);
    QCOMPARE(seen.join(QLatin1Char(',')), groups);
}

void TestFrmRep101Report::nothingFound_data()
{
    QTest::addColumn<int>("department");
    QTest::addColumn<int>("position");
    QTest::newRow("empty selection") << 1 << 2;        // no employee of department 10 holds position 2
    QTest::newRow("every employee filtered") << 1 << 0; // department 10 has no active employee after 2021
}

void TestFrmRep101Report::nothingFound()
{
    QFETCH(int, department);
    QFETCH(int, position);
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.selectIndex("cboDepto", department));
    QVERIFY(h.selectIndex("cboPuesto", position));
    QVERIFY(h.click("chkRango", 0));
    QVERIFY(h.click("cmdFecInFi", 0));
    w.dtpFecIniFin->setDate(QDate(2021, 1, 1));
    QVERIFY(h.key(Qt::Key_Return));
    ReportProbe probe;
    UiHookScope hooks;
    QVERIFY(probe.run(h));
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].name, QStringLiteral("frmBitaco"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
    // The log window shows the CR LF lines as lines.
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\n NO Hay Empleados:\n\n          En Criterio Seleccionado"));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps00")));
}

void TestFrmRep101Report::abortBeforeTheFirstRow()
{
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkABR", 0));
    QVERIFY(h.click("chkABR", 1));
    QVERIFY(h.click("optOrden", 0));   // 001, an active employee, comes first and is not wanted
    UiHookScope hooks;
    bool clicked = false;
    connect(w.prgDoingReport, &QProgressBar::valueChanged, this, [&](int value) {
        if (value == 1 && !clicked) {
            clicked = true;
            hooks.answerNextBox(vbYes);
            QVERIFY(h.click("cmdAbortar"));
        }
    });
    ReportProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(clicked);
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
    QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(QLatin1String("NO Hay Empleados")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
}

void TestFrmRep101Report::abortAfterRowsKeepsThemAndRunsAgain()
{
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkABR", 1));
    UiHookScope hooks;
    bool clicked = false;
    auto conn = connect(w.prgDoingReport, &QProgressBar::valueChanged, this, [&](int value) {
        if (value == 1 && !clicked) {
            clicked = true;
            hooks.answerNextBox(vbYes);
            QVERIFY(h.click("cmdAbortar"));
        }
    });
    ReportProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(clicked);
    QCOMPARE(hooks.windows().size(), 0);
    QVERIFY(probe.sheet);
    // Heading on 7, the one employee on 8, the banner two rows below; no subtotal, no total.
    QCOMPARE(probe.layout(), (QStringList{"7|10|Administración", "8|001", "10||....Reporte ABORTADO...."}));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
    disconnect(conn);

    // The next run starts clean and runs to its end.
    QVERIFY(probe.run(h));
    QVERIFY(probe.sheet);
    QCOMPARE(probe.text(19, 2), QStringLiteral("Empresa"));
    QCOMPARE(probe.text(19, 1), QStringLiteral("6"));
}

void TestFrmRep101Report::failureIsShownAndTheNextRunWorks()
{
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // The shift catalogue goes away under the running program.
    f.company.exec(QStringLiteral("ALTER TABLE nom10032 RENAME TO nom10032_aparte"));
    UiHookScope hooks;
    ReportProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].name, QStringLiteral("frmBitaco"));
    QCOMPARE(gBitacoTitle, QStringLiteral("E R R O R"));
    QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(QLatin1String("nom10032")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps00")));
    QVERIFY(w.cmdDoReport->isVisible());
    QVERIFY(w.cmdExitRep_101->isEnabled());
    QVERIFY(w.cmdAbortar->isHidden());

    f.company.exec(QStringLiteral("ALTER TABLE nom10032_aparte RENAME TO nom10032"));
    QVERIFY(probe.run(h));
    QVERIFY(probe.sheet);
    QCOMPARE(hooks.windows().size(), 1);
}

// A clerk whose desktop opener cannot start runs the catalogue again and again: each run
// says where its workbook was saved, and none leaves a pipe or an unwaited child behind.
void TestFrmRep101Report::runsHandedToAnOpenerThatCannotStart()
{
    if (!QFileInfo(QStringLiteral("/proc/self/fd")).isDir())
        QSKIP("no /proc to count open files");
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QTemporaryDir program;
    QVERIFY(program.isValid());
    const OpenerThatCannotStart desktop;
    QVERIFY(desktop.ready());
    InstallReportOpeners();
    XlHandOver::setProgramFolder(program.path());
    const auto restore = qScopeGuard([] {
        XlHandOver::setOpener({});
        XlHandOver::setProgramFolder(QString());
    });
    UiHookScope hooks;
    const QString saved = QStringLiteral("Se guardó en:\r\n");
    int before = -1;
    constexpr int runs = 10;
    // The first run's one-time set-up is not counted.
    for (int run = 0; run <= runs; ++run) {
        if (run == 1)
            before = openDescriptors();
        QVERIFY(h.click("cmdDoReport"));
        QTRY_COMPARE(RunningDesktopOpeners(), 0);
        WindowHarness::pump();
        QCOMPARE(hooks.boxes().size(), run + 1);
        const QString text = hooks.boxes().last().text;
        QVERIFY2(text.startsWith(QStringLiteral("No se encontró un programa para abrir el archivo.")), qPrintable(text));
        const QString path = text.mid(text.indexOf(saved) + saved.size());
        QVERIFY2(text.contains(saved) && QFileInfo(path).isFile(), qPrintable(text));
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(program.path()).filePath(QStringLiteral("Reportes")));
    }
    QCOMPARE(hooks.windows().size(), 0);
    QTRY_COMPARE(openDescriptors(), before);
    QCOMPARE(zombieChildren(), 0);
}

// Another program swaps the catalogue's temporary file in Reportes for a link to a file of its
// own while the workbook is saved, as soon as the file is made or once it is written and
// closed: nothing lands in the other program's file, no link is handed over as the report,
// the clerk is told why, the link stays the other program's, and the next run saves its
// catalogue.
void TestFrmRep101Report::workbookSwappedWhileSavedIsNotHandedOver_data()
{
    QTest::addColumn<quint32>("when");
    QTest::newRow("as soon as it is made") << quint32(IN_CREATE);
    QTest::newRow("once it is written and closed") << quint32(IN_CLOSE_WRITE);
}

void TestFrmRep101Report::workbookSwappedWhileSavedIsNotHandedOver()
{
    QFETCH(quint32, when);
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    UiHookScope hooks;
    ReportProbe probe;
    const QString reportes = probe.out.filePath(QStringLiteral("Reportes"));
    QVERIFY(QDir().mkpath(reportes));
    QTemporaryDir elsewhere;
    const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("suyo.xlsx"));
    const QByteArray theirs("PK el libro de otro programa");
    {
        QFile t(target);
        QVERIFY(t.open(QIODevice::WriteOnly));
        QCOMPARE(t.write(theirs), theirs.size());
    }
    bool planted = false;
    {
        LinkPlanter other(reportes, target, when);
        QVERIFY(other.watching());
        QVERIFY(probe.run(h));
        planted = other.planted();
    }
    QVERIFY(planted);
    {
        QFile t(target);
        QVERIFY(t.open(QIODevice::ReadOnly));
        QCOMPARE(t.readAll(), theirs);
    }
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("E R R O R"));
    const QString shown = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
    QVERIFY2(shown.contains(QStringLiteral("otro programa puso otro archivo en lugar del que se escribía")), qPrintable(shown));
    const auto everything = [&reportes] {
        return QDir(reportes).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const QStringList left = everything();
    QCOMPARE(left.size(), 1);
    QCOMPARE(QFileInfo(QDir(reportes).filePath(left.first())).symLinkTarget(), target);
    QVERIFY(w.cmdDoReport->isVisible());

    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    QVERIFY(probe.sheet);
    QStringList saved = everything();
    QVERIFY(saved.removeOne(left.first()));
    QCOMPARE(saved, QStringList{QFileInfo(probe.handedOver[0]).fileName()});
}

// Another program holds the company's database locked when the clerk presses Generar:
// the message says so in Spanish first, the database's own text below it; the
// statement that met the lock goes to the diagnostic log, not to the clerk.
void TestFrmRep101Report::lockedDatabaseIsToldInSpanish()
{
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    demo::SqliteFile otherProgram(f.company.file().path());
    otherProgram.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    UiHookScope hooks;
    ReportProbe probe;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("database is locked.*Instrucción: SELECT ")));
    QVERIFY(probe.run(h));
    otherProgram.exec(QStringLiteral("ROLLBACK"));
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("E R R O R"));
    const QString text = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
    const qsizetype spanish = text.indexOf(QStringLiteral("La base de datos está ocupada por otro usuario o proceso (bloqueada)."));
    const qsizetype driver = text.indexOf(QStringLiteral("database is locked"));
    QVERIFY2(spanish >= 0 && driver > spanish, qPrintable(text));
    for (const char *statement : {"SELECT", "#Temp_", "nom10001", "["})
        QVERIFY2(!text.contains(QLatin1String(statement)), qPrintable(text));
    QVERIFY(w.cmdDoReport->isVisible());
    QVERIFY(w.cmdExitRep_101->isEnabled());
    // Once the other program lets go, the same run works.
    QVERIFY(probe.run(h));
    QVERIFY(probe.sheet);
}

// While the run waits for a file another program holds, the window answers, and "Abortar"
// answered "Sí" ends the wait and the run, aborted, instead of the lock's error later.
void TestFrmRep101Report::abortWhileTheDatabaseIsLocked()
{
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    demo::SqliteFile otherProgram(f.company.file().path());
    otherProgram.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    UiHookScope hooks;
    AbortInTheWork abort(hooks, [&h] { h.click("cmdAbortar"); });
    abort.arm();
    ReportProbe probe;
    QVERIFY(probe.run(h));
    abort.disarm();
    otherProgram.exec(QStringLiteral("ROLLBACK"));
    QVERIFY(abort.asked);
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
    const QString text = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
    QVERIFY2(text.contains(QLatin1String("Proceso:   A B O R T A D O")) && !text.contains(QLatin1String("locked")), qPrintable(text));
    QVERIFY(w.cmdDoReport->isVisible());
    gAbort = false;
    QVERIFY(probe.run(h));
    QVERIFY(probe.sheet);
}

// The window's set-up pumps events (it repaints while the lists fill); a
// driver queued for a window opened through the picker, like a user's first
// click, must find the window ready: lists filled, boxes set.
void TestFrmRep101Report::runFromThePickerAsSoonAsItIsShown()
{
    CatalogFixture f;
    f.open();
    EmployeePicker p;
    QVERIFY(p.open());
    UiHookScope hooks;
    ReportProbe probe;
    int typesListed = -1;
    hooks.driveNextModal([&](WindowHarness &report) {
        typesListed = report.get<QListWidget>(QStringLiteral("lstTipPer"))->count();
        QVERIFY(probe.run(report));
        QVERIFY(report.click(QStringLiteral("cmdExitRep_101")));
    });
    QVERIFY(p.press(0));
    QCOMPARE(typesListed, 2);
    QCOMPARE(hooks.boxes().size(), 0);
    QCOMPARE(hooks.windows().size(), 1); // the report window, no log window
    QVERIFY(probe.sheet); // a workbook, not "NO Hay Empleados"
    QVERIFY(probe.lastRow() > 6);
}

void TestFrmRep101Report::quickClickDuringTheSetUpRunsNothing()
{
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    UiHookScope hooks;
    ReportProbe probe;
    bool enabledDuringSetUp = true;
    w.show();
    // Runs from the set-up's first pump, before the lists are filled.
    QMetaObject::invokeMethod(
        &w,
        [&] {
            enabledDuringSetUp = w.cmdDoReport->isEnabled();
            QTest::mouseClick(w.cmdDoReport, Qt::LeftButton);
        },
        Qt::QueuedConnection);
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(!enabledDuringSetUp);
    QCOMPARE(hooks.boxes().size(), 0);
    QVERIFY(probe.handedOver.isEmpty());
    QVERIFY(w.cmdDoReport->isEnabled()); // ready once the set-up is done
}

// Another program holds the company's file as the clerk opens the window from the picker. While
// the window waits for the file it answers (a timer of the desktop runs); when the other program
// lets go in time the window opens as usual. When it holds on, the clerk is told after one wait
// (not one for the look-up of the statement's column types and one more for the statement), in
// Spanish first, the database's own text below and no statement (that goes to the diagnostic
// log); the window stays with what it could read and makes no report.
void TestFrmRep101Report::openingWhileTheDatabaseIsLocked_data()
{
    QTest::addColumn<bool>("letsGo");
    QTest::newRow("the other program lets go") << true;
    QTest::newRow("the other program holds on") << false;
}

void TestFrmRep101Report::openingWhileTheDatabaseIsLocked()
{
    QFETCH(bool, letsGo);
    CatalogFixture f;
    f.open();
    EmployeePicker p;
    QVERIFY(p.open());
    demo::SqliteFile otherProgram(f.company.file().path());
    otherProgram.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    bool locked = true;
    bool answeredWhileOpening = false;
    QTimer::singleShot(300, &p.picker, [&] {
        const auto *report = p.picker.findChild<frmRep_101 *>();
        answeredWhileOpening = report && !report->firstActivationDone();
        if (letsGo) {
            otherProgram.exec(QStringLiteral("ROLLBACK"));
            locked = false;
        }
    });
    if (!letsGo)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("database is locked.*Instrucción: SELECT .*dbo\\.")));
    UiHookScope hooks;
    int typesListed = -1;
    bool runEnabled = true;
    QString runTip;
    ReportProbe probe;
    qint64 waitsOpening = -1;
    const qint64 waitsBefore = sql::SqliteDriver::lockWaits();
    hooks.driveNextModal([&](WindowHarness &report) {
        waitsOpening = sql::SqliteDriver::lockWaits() - waitsBefore;
        typesListed = report.get<QListWidget>(QStringLiteral("lstTipPer"))->count();
        const auto *run = report.get<QPushButton>(QStringLiteral("cmdDoReport"));
        runEnabled = run->isEnabled();
        runTip = run->toolTip();
        if (letsGo)
            QVERIFY(probe.run(report));
        QVERIFY(report.click(QStringLiteral("cmdExitRep_101")));
    });
    QVERIFY(p.press(0));
    if (locked)
        otherProgram.exec(QStringLiteral("ROLLBACK"));
    QCOMPARE(waitsOpening, 1);
    QVERIFY2(answeredWhileOpening, "the window did not answer while it waited for the file");
    if (letsGo) {
        QCOMPARE(hooks.boxes().size(), 0);
        QCOMPARE(typesListed, 2);
        QVERIFY(runEnabled);
        QVERIFY(probe.sheet);
    } else {
        QCOMPARE(hooks.boxes().size(), 1);
        const QString text = hooks.boxes()[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("La ventana no terminó de abrirse")), qPrintable(text));
        const qsizetype spanish = text.indexOf(QStringLiteral("La base de datos está ocupada por otro usuario o proceso (bloqueada)."));
        const qsizetype driver = text.indexOf(QStringLiteral("database is locked"));
        QVERIFY2(spanish > 0 && driver > spanish, qPrintable(text));
        for (const char *statement : {"SELECT", "nom100", "["})
            QVERIFY2(!text.contains(QLatin1String(statement)), qPrintable(text));
        // What it could read (nothing) and no report: the run button is off and says why.
        QCOMPARE(typesListed, 0);
        QVERIFY(!runEnabled);
        QVERIFY2(runTip.contains(QStringLiteral("no se puede generar")), qPrintable(runTip));
        QVERIFY(probe.handedOver.isEmpty());
    }
    QCOMPARE(hooks.windows().size(), 1);
}

// The clerk clicks "Generar Reporte" again while the window cannot answer: while the workbook
// is put on the disk (a slow one), or while it is handed to its program (one that takes long to
// start). The window system holds the click until the window turns its event loop again, by
// then with "Generar Reporte" back under the pointer: the click starts nothing. One run, one
// workbook; the clerk's click after the run makes the next one.
void TestFrmRep101Report::clickHeldDuringTheRunStartsNothing_data()
{
    QTest::addColumn<bool>("atTheHandOver");
    QTest::newRow("the workbook put on the disk") << false;
    QTest::newRow("the workbook handed to its program") << true;
}

void TestFrmRep101Report::clickHeldDuringTheRunStartsNothing()
{
    QFETCH(bool, atTheHandOver);
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    UiHookScope hooks;
    ReportProbe probe;
    HeldClick held(w.cmdDoReport);
    QStringList handedOver;
    XlHandOver::setOpener([&](const QString &path, XlWorkbook &) {
        handedOver << path;
        if (atTheHandOver)
            held.send();
    });
    if (!atTheHandOver)
        xlSetBeforeSync([&held] { held.send(); });   // on the saving thread
    const auto noHook = qScopeGuard([] { xlSetBeforeSync({}); });
    const QDir reportes(probe.out.filePath(QStringLiteral("Reportes")));

    QVERIFY(h.click("cmdDoReport"));
    QVERIFY(held.sent());
    WindowHarness::pump();
    QCOMPARE(handedOver.size(), 1);
    QCOMPARE(reportes.entryList(QDir::Files), QStringList{QFileInfo(handedOver[0]).fileName()});
    QCOMPARE(hooks.boxes().size(), 0);
    QCOMPARE(hooks.windows().size(), 0);
    QVERIFY(w.cmdDoReport->isVisible());

    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(handedOver.size(), 2);
    QCOMPARE(reportes.entryList(QDir::Files).size(), 2);
}

VIRELDO_TEST_MAIN(TestFrmRep101Report)
#include "tst_frmrep101_report.moc"
