// The human-resources window in both modes: start state, the option handlers,
// a run from the button to the handed-over workbook, nothing found, abort and exit.

#include "CoreFixture.h"
#include "Controls.h"
#include "MsgBox.h"
#include "Schema.h"
#include "TempTables.h"
#include "WindowHarness.h"
#include "XlGlobals.h"
#include "XlHandOver.h"
#include "Twips.h"
#include "WriteFailures.h"
#include "EmployeePicker.h"
#include "EmployeeReports.h"
#include "ReportRegistry.h"
#include "frmReportes.h"
#include "frmRep_102.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QProgressBar>
#include <QDateEdit>
#include <QRegularExpression>

namespace {

// Builds a tiny payroll company: three period types, one department (number 10), one benefit table
// and two employees in that department. Employee 002 has a birth date, and 001 has none.
struct WindowFixture : CoreFixture
{
    explicit WindowFixture(const demo::CompanyOptions &options = {}) : CoreFixture(options)
    {
        // "ctPrueba" is also the database that readOnlyDatabaseIsToldAndTheWindowDoesNotOpen sets
        // as the default after it reopens the connection.
        gCompanyDb = QStringLiteral("ctPrueba");
        gCompanyName = QStringLiteral("Empresa Prueba SA");
        company.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Semanal")});
        // The period names carry "Periodo" or "periodo"; startState expects the list to show
        // "Semanal" and "QUINCENAL" without that word, and "Especial" unchanged.
        company.addPeriodType({.id = 2, .nombre = QStringLiteral("QUINCENAL periodo")});
        company.addPeriodType({.id = 3, .nombre = QStringLiteral("Especial")});
        company.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Ventas")});
        company.addBenefitTable(1, QStringLiteral("Confianza"), {demo::BenefitRow{}});
        // With one employee per active period type and no date range, an unfiltered run lists two
        // employees, which is the company total of 2 checked in runHandsOverTheWorkbook.
        company.addEmployee({.codigo = QStringLiteral("001"), .idTipoPeriodo = 1, .idDepartamento = 1});
        company.addEmployee({.codigo = QStringLiteral("002"), .fechaNacimiento = QDate(1985, 3, 2), .idTipoPeriodo = 2,
                             .idDepartamento = 1});
    }
};

} // namespace

// Exercises frmRep_102 in mode "0" (Recursos Humanos) and mode "1" (Datos), catching modal
// windows, message boxes and the workbook hand-over through hooks instead of showing them.
class TestFrmRep102Window : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt runs init before each test function, so every test starts in mode "0" with no opener left
    // over from a previous test.
    void init()
    {
        gRepMode = QStringLiteral("0");
        XlHandOver::setOpener({});
    }

    // Picker button 1 opens the window in the Recursos Humanos mode and button 3 in the Datos
    // mode; the frame titles keep their surrounding spaces.
    void pickerButtonsOpenBothModes_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("frame");
        QTest::newRow("Recursos Humanos") << 1 << " Recursos Humanos ";
        QTest::newRow("Datos Emps  + Quorvex") << 3 << " Datos Empleados ";
    }
    void pickerButtonsOpenBothModes()
    {
        QFETCH(int, button);
        QFETCH(QString, frame);
        WindowFixture f;
        f.open();
        EmployeePicker p;
        QVERIFY(p.open());
        UiHookScope hooks;
        QString shown;
        // driveNextModal runs this lambda once the report opens modally; the Exit click lets the
        // picker's press return so that the checks below can run.
        hooks.driveNextModal([&](WindowHarness &report) {
            shown = report.get<QGroupBox>(QStringLiteral("fraRep_102"))->title();
            QVERIFY(report.click(QStringLiteral("cmdExitRep_102")));
        });
        QVERIFY(p.press(button));
        QCOMPARE(hooks.windows().size(), 1);
        QCOMPARE(hooks.windows()[0].name, QStringLiteral("frmRep_102"));
        QCOMPARE(shown, frame);
    }

    void startState_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("hasKey");
        QTest::newRow("Recursos Humanos") << "0" << true;
        QTest::newRow("Datos") << "1" << true;
        QTest::newRow("Datos, payroll without grouping key") << "1" << false;
        QTest::newRow("any other mode") << "7" << true;
    }
    // Checks the window's start state in each mode, including an unknown mode "7", which is shown
    // like mode "0".
    void startState()
    {
        QFETCH(QString, mode);
        QFETCH(bool, hasKey);
        demo::CompanyOptions options;
        if (!hasKey)
            options.omit = {{QStringLiteral("nom10004.ClaveAgrupadoraSAT"), QStringLiteral("nom10004.TipoClaveSAT")}};
        WindowFixture f(options);
        f.open();
        gRepMode = mode;
        // The table must be missing before construction, so that finding it afterwards proves the
        // window created it.
        QVERIFY(!TableExists(QStringLiteral("qzt"), QStringLiteral("ValidaRFC")));
        frmRep_102 w;
        // Load makes the RFC validation table in both modes.
        QVERIFY(TableExists(QStringLiteral("qzt"), QStringLiteral("ValidaRFC")));
        WindowHarness h(&w);
        QVERIFY(h.open());
        const bool datos = mode == QLatin1String("1");
        QCOMPARE(w.fraRep_102->title(), datos ? QStringLiteral(" Datos Empleados ") : QStringLiteral(" Recursos Humanos "));
        QCOMPARE(w.lblCompany->text(), QStringLiteral("Empresa Prueba SA"));
        QCOMPARE(w.chkQuorvex->isVisible(), datos);
        QCOMPARE(w.cmdValidaRFC->isVisible(), datos);
        QCOMPARE(w.chkRelConsPD->isVisible(), datos && hasKey);
        QCOMPARE(w.lstTipPer->count(), 3);
        QCOMPARE(w.lstTipPer->item(0)->text(), QStringLiteral("Semanal"));
        QCOMPARE(w.lstTipPer->item(1)->text(), QStringLiteral("QUINCENAL"));
        QCOMPARE(w.lstTipPer->item(2)->text(), QStringLiteral("Especial"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(w.lstTipPer->item(i)->checkState(), Qt::Checked);
        QCOMPARE(w.cboTipPrest->currentText(), QStringLiteral("*  TODOS"));
        // CheckValue 2 is the greyed state: Reingreso starts greyed and disabled next to a ticked
        // Activo and an unticked third status.
        QCOMPARE(CheckValue(w.chkABR[0]), 1);
        QCOMPARE(CheckValue(w.chkABR[1]), 0);
        QCOMPARE(CheckValue(w.chkABR[2]), 2);
        QVERIFY(!w.chkABR[2]->isEnabled());
        // The default order is optOrden[1]; optionHandlers shows that CollectOptions reports it as
        // order 2.
        QVERIFY(w.optOrden[1]->isChecked());
        QVERIFY(w.fraCEN->isHidden());
        QVERIFY(w.cboMonth->isHidden());
        // The month combo is zero-based, so the current month m is index m - 1.
        QCOMPARE(w.cboMonth->currentIndex(), QDate::currentDate().month() - 1);
        QVERIFY(w.cmdDoReport->isEnabled());
        QVERIFY(w.cmdAbortar->isHidden());
        // A second window leaves the table as it is.
        gCnn.Execute(QStringLiteral("INSERT INTO qzt.ValidaRFC (IdEmp,StatusFlag) VALUES (1,1)"));
        frmRep_102 again;
        QCOMPARE(CountTableRows(QStringLiteral("qzt.ValidaRFC")), 1);
    }

    void optionHandlers()
    {
        WindowFixture f;
        f.open();
        frmRep_102 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        // Birthday month shows with its box.
        QVERIFY(h.click(QStringLiteral("chkBirthDay")));
        QVERIFY(w.cboMonth->isVisible());
        QVERIFY(h.click(QStringLiteral("chkBirthDay")));
        QVERIFY(w.cboMonth->isHidden());
        // The extra-field order shows its frame.
        QVERIFY(h.click(QStringLiteral("optOrden"), 8));
        QVERIFY(w.fraCEN->isVisible());
        // A benefit table takes the benefit order away.
        QVERIFY(h.click(QStringLiteral("optOrden"), 7));
        QVERIFY(h.selectIndex(QStringLiteral("cboTipPrest"), 1));
        QVERIFY(w.optOrden[1]->isChecked());
        QVERIFY(!w.optOrden[7]->isEnabled());
        QVERIFY(h.selectIndex(QStringLiteral("cboTipPrest"), 0));
        QVERIFY(w.optOrden[7]->isEnabled());
        QVERIFY(w.optOrden[1]->isChecked());
        // The run button wants a period type and a status.
        for (int i = 0; i < 3; ++i)
            QVERIFY(h.checkItem(QStringLiteral("lstTipPer"), i, false));
        QVERIFY(!w.cmdDoReport->isEnabled());
        QVERIFY(h.checkItem(QStringLiteral("lstTipPer"), 2, true));
        QVERIFY(w.cmdDoReport->isEnabled());
        // Unticking Activo also releases the greyed Reingreso (value 0, enabled); with no status
        // ticked at all, the run button is disabled until Reingreso is ticked.
        QVERIFY(h.click(QStringLiteral("chkABR"), 0));
        QCOMPARE(CheckValue(w.chkABR[2]), 0);
        QVERIFY(w.chkABR[2]->isEnabled());
        QVERIFY(!w.cmdDoReport->isEnabled());
        QVERIFY(h.click(QStringLiteral("chkABR"), 2));
        QVERIFY(w.cmdDoReport->isEnabled());
        // What the run takes from all this.
        const rep102::Options o = w.CollectOptions();
        QCOMPARE(o.periodTypeIds, QStringLiteral("3/"));
        QCOMPARE(o.periodTypeNames, QStringLiteral("Especial"));
        QCOMPARE(o.statuses, QStringLiteral("R/"));
        QVERIFY(!o.reingresoSharesActivo);
        QCOMPARE(o.order, 2);
        QCOMPARE(o.ranges[5], QDate(1900, 1, 1));
        QCOMPARE(o.ranges[6], QDate(3000, 12, 31));
    }

    // A click on "Valida RFC" while the run goes would open the tool beside it: disabled
    // during the run, usable again after it.
    void validaRfcWaitsForTheRun()
    {
        WindowFixture f;
        f.open();
        gRepMode = QStringLiteral("1");
        XlHandOver::setProgramFolder(f.dir.path());
        // A no-op opener lets the run finish without opening the workbook.
        XlHandOver::setOpener([](const QString &, XlWorkbook &) {});
        frmRep_102 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(w.cmdValidaRFC->isEnabled());
        bool seen = false, enabledDuringRun = false;
        // Progress values above zero occur only while records are being processed, so this slot
        // samples the button's state from inside the run.
        connect(w.prgDoingReport, &QProgressBar::valueChanged, this, [&](int value) {
            if (value > 0) {
                seen = true;
                enabledDuringRun = enabledDuringRun || w.cmdValidaRFC->isEnabled();
            }
        });
        UiHookScope hooks;
        QVERIFY(h.click(QStringLiteral("cmdDoReport")));
        XlHandOver::setOpener({});
        QVERIFY(seen);
        QVERIFY(!enabledDuringRun);
        QVERIFY(w.cmdValidaRFC->isEnabled());
    }

    // Mode "0" produces one sheet. Mode "1" with chkQuorvex produces six: the data sheet plus the
    // five assessment and catalogue sheets.
    void runHandsOverTheWorkbook_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("quorvex");
        QTest::addColumn<int>("sheets");
        QTest::newRow("Recursos Humanos") << "0" << false << 1;
        QTest::newRow("Datos with the assessment workbook") << "1" << true << 6;
    }
    void runHandsOverTheWorkbook()
    {
        QFETCH(QString, mode);
        QFETCH(bool, quorvex);
        QFETCH(int, sheets);
        WindowFixture f;
        f.open();
        gRepMode = mode;
        XlHandOver::setProgramFolder(f.dir.path());
        QStringList opened;
        int sheetCount = 0;
        QString firstName;
        // The -1 starting value shows whether the opener ever ran, since a real total is never
        // negative.
        double total = -1;
        XlHandOver::setOpener([&](const QString &path, XlWorkbook &book) {
            opened << path;
            sheetCount = book.worksheetsCount();
            firstName = book.worksheet(1)->name();
            // Row 12, column A holds the company total under the department layout described at
            // the check below.
            total = book.worksheet(1)->cells(12, 1).value().number();
        });
        frmRep_102 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        if (quorvex)
            QVERIFY(h.click(QStringLiteral("chkQuorvex")));
        UiHookScope hooks;
        QVERIFY(h.click(QStringLiteral("cmdDoReport")));
        QCOMPARE(opened.size(), 1);
        QVERIFY(QFileInfo::exists(opened[0]));
        QVERIFY(opened[0].contains(QStringLiteral("Reportes")));
        QCOMPARE(sheetCount, sheets);
        QCOMPARE(firstName, mode == QLatin1String("1") ? QStringLiteral("Datos Emps") : QStringLiteral("Recursos Humanos"));
        // By department: heading 7, rows 8-9, count 10, the company total on 12.
        QCOMPARE(total, 2.0);
        QVERIFY(hooks.windows().isEmpty());
        QVERIFY(w.cmdDoReport->isVisible());
        QVERIFY(w.fraRep_102->isEnabled());
        // The global spreadsheet application is released once the hand-over has finished.
        QVERIFY(!gXlApp);
        // The run's tables are gone.
        QVERIFY_THROWS_EXCEPTION(sql::Error, gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps")));
        XlHandOver::setOpener({});
    }

    void statusRanges()
    {
        WindowFixture f;
        f.open();
        frmRep_102 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        // Ticking chkRango[0] shows the from and to date buttons for the Activo status.
        QVERIFY(h.click(QStringLiteral("chkRango"), 0));
        QVERIFY(w.cmdFecInFi[0]->isVisible());
        QVERIFY(h.click(QStringLiteral("cmdFecInFi"), 0));
        // The date box is set directly and Return accepts it; pump lets the queued handler write
        // the date onto the button.
        w.dtpFecIniFin->setDate(QDate(2024, 1, 1));
        QVERIFY(h.key(Qt::Key_Return));
        WindowHarness::pump();
        QCOMPARE(w.cmdFecInFi[0]->text(), QStringLiteral("2024-01-01"));
        // A to date before the from date clears the from date.
        QVERIFY(h.click(QStringLiteral("cmdFecInFi"), 1));
        w.dtpFecIniFin->setDate(QDate(2023, 6, 30));
        QVERIFY(h.key(Qt::Key_Return));
        WindowHarness::pump();
        QCOMPARE(w.cmdFecInFi[1]->text(), QStringLiteral("2023-06-30"));
        QVERIFY(w.cmdFecInFi[0]->text().isEmpty());
        QVERIFY(h.click(QStringLiteral("cmdFecInFi"), 0));
        w.dtpFecIniFin->setDate(QDate(2023, 1, 1));
        QVERIFY(h.key(Qt::Key_Return));
        WindowHarness::pump();
        // Re-entered employees greyed in with the active ones share the Activo range.
        rep102::Options o = w.CollectOptions();
        QCOMPARE(o.ranges[1], QDate(2023, 1, 1));
        QCOMPARE(o.ranges[2], QDate(2023, 6, 30));
        QVERIFY(o.reingresoSharesActivo);
        QCOMPARE(o.ranges[5], QDate(2023, 1, 1));
        QCOMPARE(o.ranges[6], QDate(2023, 6, 30));
        QCOMPARE(o.statuses, QStringLiteral("A/R/"));
        // With its own range box ticked, Reingreso keeps its own (open) range.
        QVERIFY(h.click(QStringLiteral("chkRango"), 2));
        o = w.CollectOptions();
        QVERIFY(!o.reingresoSharesActivo);
        QCOMPARE(o.ranges[5], QDate(1900, 1, 1));
        QCOMPARE(o.ranges[6], QDate(3000, 12, 31));
        // Unticking the range box clears its dates.
        QVERIFY(h.click(QStringLiteral("chkRango"), 0));
        QVERIFY(w.cmdFecInFi[0]->text().isEmpty());
        QVERIFY(w.cmdFecInFi[1]->text().isEmpty());
        QVERIFY(w.cmdFecInFi[0]->isHidden());
    }

    void abortAfterRowsMarksTheSheet()
    {
        WindowFixture f;
        f.open();
        XlHandOver::setProgramFolder(f.dir.path());
        QString banner;
        double firstCode = -1;
        bool total = true;
        // The opener inspects the partial workbook that an aborted run still hands over.
        XlHandOver::setOpener([&](const QString &, XlWorkbook &book) {
            XlWorksheet *s = book.worksheet(1);
            // Heading 7, employee 001 on 8; the abort is seen at the next record.
            firstCode = s->cells(8, 1).value().toDouble();
            banner = s->cells(10, 2).value().toString();
            total = !s->cells(12, 2).value().toString().isEmpty();
        });
        frmRep_102 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        UiHookScope hooks;
        // The abort is asked once the first record has been read.
        connect(w.prgDoingReport, &QProgressBar::valueChanged, this, [](int value) {
            if (value == 1)
                gAbort = true;
        });
        QVERIFY(h.click(QStringLiteral("cmdDoReport")));
        XlHandOver::setOpener({});
        QCOMPARE(firstCode, 1.0);
        QVERIFY(banner.contains(QStringLiteral("Reporte ABORTADO")));
        QVERIFY(!total);
        QVERIFY(hooks.windows().isEmpty());
        // gAbort is global and is cleared so that later tests do not start with an abort pending.
        gAbort = false;
    }

    void nothingFound()
    {
        WindowFixture f;
        f.open();
        frmRep_102 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        // Nobody was born in this month.
        QVERIFY(h.click(QStringLiteral("chkBirthDay")));
        // Index 10 is November; employee 002 was born in March and 001 has no birth date, so the
        // selection finds nobody.
        QVERIFY(h.selectIndex(QStringLiteral("cboMonth"), 10));
        UiHookScope hooks;
        QVERIFY(h.click(QStringLiteral("cmdDoReport")));
        // An empty result shows the frmBitaco log window rather than handing over a workbook, and
        // it leaves no spreadsheet application behind.
        QCOMPARE(hooks.windows().size(), 1);
        QCOMPARE(hooks.windows()[0].name, QStringLiteral("frmBitaco"));
        const QString text = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
        QCOMPARE(hooks.windows()[0].title.trimmed(), QStringLiteral("Reporte NO Generado"));
        QVERIFY(text.contains(QStringLiteral(" NO Hay Empleados:")));
        QVERIFY(text.contains(QStringLiteral("En Criterio Seleccionado")));
        QVERIFY(!gXlApp);
        QVERIFY(w.cmdDoReport->isVisible());
    }

    void failureIsShownAndTheWindowStaysUsable()
    {
        WindowFixture f;
        f.open();
        frmRep_102 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        // A payroll database without its benefit tables: the selection fails.
        gCnn.Execute(QStringLiteral("DROP TABLE dbo.nom10050"));
        UiHookScope hooks;
        QVERIFY(h.click(QStringLiteral("cmdDoReport")));
        QCOMPARE(hooks.windows().size(), 1);
        // The failure reaches the clerk as a log window titled "E R R O R" whose text names the
        // missing table, and the window stays enabled for another try.
        QCOMPARE(hooks.windows()[0].title.trimmed(), QStringLiteral("E R R O R"));
        QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(QStringLiteral("nom10050"),
                                                                                         Qt::CaseInsensitive));
        QVERIFY(w.cmdDoReport->isVisible());
        QVERIFY(w.fraRep_102->isEnabled());
        // The backup temporary table is also gone after the failure.
        QVERIFY_THROWS_EXCEPTION(sql::Error, gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_EmpsBck0")));
    }

    // The window creates its own table as it loads; a database that refuses writes (a
    // read-only file, a login without CREATE TABLE) keeps it from opening. The clerk reads
    // why in Spanish first, the database's text under it, and no statement; the statement
    // goes to the diagnostic log.
    void readOnlyDatabaseIsToldAndTheWindowDoesNotOpen()
    {
        WindowFixture f;
        f.open();
        // The connection is closed before the folder is made read-only and reopened afterwards, so
        // the new connection meets the read-only files.
        gCnn.Close();
        ReadOnlyFolder readOnly(f.dir.path());
        // Some environments cannot make the folder read-only, and the test is skipped there rather
        // than failed.
        if (!readOnly.readOnly())
            QSKIP("the folder could not be made read-only");
        gCnn.Open(f.fixture.dataSource());
        gCnn.SetDefaultDatabase(QStringLiteral("ctPrueba"));
        QVERIFY(!TableExists(QStringLiteral("qzt"), QStringLiteral("ValidaRFC")));
        EmployeePicker p;
        QVERIFY(p.open());
        UiHookScope hooks;
        // The full statement is expected in a warning on the diagnostic log; the pattern accepts
        // either CREATE SCHEMA or CREATE TABLE for qzt, whichever fails first.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("readonly database.*Instrucción: CREATE (SCHEMA|TABLE) qzt")));
        QVERIFY(p.press(1));
        QCOMPARE(hooks.windows().size(), 0);
        // The failure arrives as one message box and no window, so the report never opened.
        QCOMPARE(hooks.boxes().size(), 1);
        const QString text = hooks.boxes()[0].text;
        QCOMPARE(hooks.boxes()[0].title, QStringLiteral("Recursos Humanos"));
        QVERIFY2(text.startsWith(QStringLiteral("No se pudo abrir la ventana.")), qPrintable(text));
        // The Spanish explanation must come after the opening sentence (index above 0) and before
        // the driver's own text.
        const qsizetype spanish = text.indexOf(QStringLiteral("El usuario no tiene permiso para escribir en la base de datos."));
        const qsizetype driver = text.indexOf(QStringLiteral("attempt to write a readonly database"));
        QVERIFY2(spanish > 0 && driver > spanish, qPrintable(text));
        // None of the statement's pieces, such as the keyword, the table name or a bracketed
        // identifier, may reach the clerk.
        for (const char *statement : {"CREATE", "ValidaRFC", "["})
            QVERIFY2(!text.contains(QLatin1String(statement)), qPrintable(text));
        // The picker is still there for the next choice.
        QVERIFY(p.picker.isVisible() && p.picker.isEnabled());
    }

    // "Yes" sets gAbort; "No" clears it, even when it was already set by an earlier "Yes".
    void abortAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        QTest::newRow("yes") << int(vbYes) << false << true;
        QTest::newRow("no withdraws an earlier yes") << int(vbNo) << true << false;
    }
    void abortAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, before);
        QFETCH(bool, after);
        WindowFixture f;
        f.open();
        frmRep_102 w;
        UiHookScope hooks;
        gAbort = before;
        hooks.answerNextBox(answer);
        // The handler is called directly, since asking works the same without a run in progress.
        w.cmdAbortar_Click();
        QCOMPARE(gAbort, after);
        QCOMPARE(hooks.boxes().size(), 1);
        QCOMPARE(hooks.boxes()[0].text, QStringLiteral("¿ Desea Abortar el Proceso ?"));
        QCOMPARE(hooks.boxes()[0].title, QStringLiteral(" Recursos Humanos "));
        gAbort = false;
    }

    void validaRfcOpensTheTool()
    {
        WindowFixture f;
        f.open();
        gRepMode = QStringLiteral("1");
        // gPosPicker holds the window rectangle in twips; indexes 1 and 2 are the left and top
        // that the window opens at, as the checks below show.
        gPosPicker = {0, 1500, 1200, 9000, 12000};
        frmRep_102 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        UiHookScope hooks;
        QString toolCaption;
        hooks.driveNextModal([&](WindowHarness &tool) {
            toolCaption = tool.window()->objectName();
            // The opener hands its rectangle over and waits out of sight.
            QCOMPARE(gPosValidaRFC[1], 1500);
            QCOMPARE(gPosValidaRFC[2], 1200);
            // The tool writes a new position back, and the report must reopen there after the tool
            // closes.
            gPosValidaRFC[1] = 1200; // where the window still fits on the screen
            gPosValidaRFC[2] = 900;
            // Rejecting closes the modal tool so that the click returns.
            static_cast<QDialog *>(tool.window())->reject();
        });
        QVERIFY(h.click(QStringLiteral("cmdValidaRFC")));
        QCOMPARE(hooks.windows().size(), 1);
        QCOMPARE(hooks.windows()[0].name, QStringLiteral("frmValidaRFC"));
        QCOMPARE(toolCaption, QStringLiteral("frmValidaRFC"));
        // Back where the tool left the position.
        QCOMPARE(WindowRectTwips(&w).left, 1200);
        QCOMPARE(WindowRectTwips(&w).top, 900);
    }

    void exitStoresThePosition()
    {
        WindowFixture f;
        f.open();
        gPosPicker = {0, 1500, 1200, 9000, 12000};
        frmRep_102 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        // Zeroing the position first proves that the Exit click is what writes 1500 and 1200 back.
        gPosPicker[1] = 0;
        gPosPicker[2] = 0;
        QVERIFY(h.click(QStringLiteral("cmdExitRep_102")));
        QCOMPARE(gPosPicker[1], 1500);
        QCOMPARE(gPosPicker[2], 1200);
        QVERIFY(!w.isVisible());
    }
};

VIRELDO_TEST_MAIN(TestFrmRep102Window)
#include "tst_frmrep102_window.moc"
