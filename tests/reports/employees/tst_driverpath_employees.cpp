// The employee windows run whole through the driver production uses: gCnn opened as the
// program opens it, over QODBC and FreeTDS to a loopback listener answering from the same
// stand-in folder. The saved workbook must be the one the stand-in run saves, and every
// batch of the run is there to look at.

#include <QTest>

#include "AnniversaryFixture.h"
#include "CatalogFixture.h"
#include "CodePage.h"
#include "DriverConnection.h"
#include "ReportProbe.h"
#include "TextFile.h"
#include "WindowHarness.h"
#include "XlHandOver.h"
#include "frmRep_101.h"
#include "frmRep_103.h"
#include "frmValidaRFC.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Presses Generar on an open window and gives every cell of the saved sheet, or what went wrong.
QStringList savedCells(WindowHarness &h, UiHookScope &hooks)
{
    hooks.reset();
    WorkbookProbe probe;
    if (!probe.run(h))
        return {QStringLiteral("Generar could not be pressed")};
    if (!probe.sheet)
        return {QStringLiteral("nothing saved: ") + BoxesShown(hooks)};
    return probe.cells();
}

QStringList catalogueCells(int order, bool sensitive, bool history, UiHookScope &hooks)
{
    frmRep_101 w;
    WindowHarness h(&w);
    if (!h.open() || !h.click(QStringLiteral("chkABR"), 1) || !h.click(QStringLiteral("optOrden"), order - 1)
        || (sensitive && !h.click(QStringLiteral("chkInfoSen"))) || (history && !h.click(QStringLiteral("chkBajasReingresos"))))
        return {QStringLiteral("the window could not be set up")};
    return savedCells(h, hooks);
}

// The anniversaries of March 2024, by code: 001 was hired in March 2020.
QStringList anniversaryCells(UiHookScope &hooks)
{
    frmRep_103 w;
    WindowHarness h(&w);
    if (!h.open() || !h.click(QStringLiteral("optTodosAniv"), 1) || !h.select(QStringLiteral("cboYear"), QStringLiteral("2024"))
        || !h.selectIndex(QStringLiteral("cboMonth"), 2) || !h.click(QStringLiteral("optOrden"), 0))
        return {QStringLiteral("the window could not be set up (2024 may no longer be offered)")};
    return savedCells(h, hooks);
}

// Two employees of one department for the RFC tool, names with accents, and the table the
// payroll companion keeps the SAT's answers in.
struct RfcFixture : CoreFixture
{
    QTemporaryDir sat;
    int ana = 0, beto = 0;
    RfcFixture()
    {
        company.addDepartment({.id = 5, .numero = 5, .descripcion = QStringLiteral("Diseño")});
        ana = company.addEmployee({.nombre = QStringLiteral("ANA SOFÍA"), .apellidoPaterno = QStringLiteral("ZAPATA"),
                                   .apellidoMaterno = QStringLiteral("RUIZ"), .fechaNacimiento = QDate(1990, 5, 17),
                                   .idDepartamento = 5,
                                   .extra = {{"rfc", "ZARA"}, {"homoclave", "AB1"}, {"codigopostal", "01230"}}});
        beto = company.addEmployee({.nombre = QStringLiteral("BETO"), .apellidoPaterno = QStringLiteral("ARGÜELLO"),
                                    .apellidoMaterno = QStringLiteral("MUÑOZ"), .fechaNacimiento = QDate(1985, 12, 1),
                                    .idDepartamento = 5,
                                    .extra = {{"rfc", "AABE"}, {"homoclave", "XY2"}, {"codigopostal", "44100"}}});
        open();
        gCnn.Execute(QStringLiteral("CREATE SCHEMA qzt"));
        gCnn.Execute(QStringLiteral("CREATE TABLE qzt.ValidaRFC (IdEmp INT NOT NULL,StatusFlag INT,StatusDate DATETIME2(0),Comment VARCHAR(100))"));
        files::writeLines(AppFile(QStringLiteral("Defs_ValidaRFC.key")), {sat.path(), QStringLiteral("0"), QStringLiteral("0")});
    }
};

} // namespace

class TestEmployeesDriverPath : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void catalogueSavesWhatTheStandInRunSaves_data();
    void catalogueSavesWhatTheStandInRunSaves();
    void anniversarySavesWhatTheStandInRunSaves();
    void datesReachTheServerLanguageNeutral();
    void rfcAnswersStoredAsTheSatFileSays();
};

void TestEmployeesDriverPath::initTestCase()
{
    VIRELDO_SKIP_WITHOUT_DRIVER_PATH();
}

void TestEmployeesDriverPath::catalogueSavesWhatTheStandInRunSaves_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("sensitive");
    QTest::addColumn<bool>("history");
    QTest::newRow("1 Código, every column") << 1 << true << true;
    QTest::newRow("2 Depto, history") << 2 << false << true;
    QTest::newRow("10 extra field") << 10 << false << false;
}

void TestEmployeesDriverPath::catalogueSavesWhatTheStandInRunSaves()
{
    QFETCH(int, order);
    QFETCH(bool, sensitive);
    QFETCH(bool, history);
    CatalogFixture f;
    f.open();
    UiHookScope hooks;
    const QStringList standIn = catalogueCells(order, sensitive, history, hooks);
    QVERIFY2(standIn.size() > 20, qPrintable(standIn.join(u'\n')));

    DriverConnection driver(f.fixture.folder(), QStringLiteral("ctCatalogo"));
    QVERIFY2(gConnected, qPrintable(BoxesShown(hooks) + u'\n' + driver.listener.transcript()));
    const QStringList throughDriver = catalogueCells(order, sensitive, history, hooks);
    QCOMPARE(throughDriver, standIn);
    QVERIFY2(driver.listener.problems().isEmpty(), qPrintable(driver.listener.transcript()));
    // The run's work table went to the server, and is gone from it afterwards.
    QVERIFY2(!driver.listener.batchesNaming(QStringLiteral("#Temp_Emps")).isEmpty(), qPrintable(driver.listener.transcript()));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
}

void TestEmployeesDriverPath::anniversarySavesWhatTheStandInRunSaves()
{
    AnniversaryFixture f;
    UiHookScope hooks;
    const QStringList standIn = anniversaryCells(hooks);
    QVERIFY2(standIn.size() > 10, qPrintable(standIn.join(u'\n')));

    DriverConnection driver(f.fixture.folder(), QStringLiteral("ctPrueba"));
    QVERIFY2(gConnected, qPrintable(BoxesShown(hooks) + u'\n' + driver.listener.transcript()));
    QCOMPARE(anniversaryCells(hooks), standIn);
    QVERIFY2(driver.listener.problems().isEmpty(), qPrintable(driver.listener.transcript()));
}

void TestEmployeesDriverPath::datesReachTheServerLanguageNeutral()
{
    AnniversaryFixture f;
    UiHookScope hooks;
    DriverConnection driver(f.fixture.folder(), QStringLiteral("ctPrueba"));
    QVERIFY2(gConnected, qPrintable(BoxesShown(hooks)));
    const QStringList cells = anniversaryCells(hooks);
    QVERIFY2(cells.size() > 10, qPrintable(cells.join(u'\n')));

    const DatesSent dates(driver.listener.batches());
    QVERIFY2(!dates.all.isEmpty(), qPrintable(driver.listener.transcript()));
    QVERIFY2(dates.dependent.isEmpty(), qPrintable(dates.dependent.join(u'\n')));
}

// The RFC tool through the driver: the request file carries the names as the payroll holds
// them (UTF-8 without a byte-order mark, CR LF); the SAT's answer (in the ANSI code page), saved 5 November 2025 at 09:07:03, reaches
// the server with that moment in a form every login language reads alike (a login reading
// year-day-month takes '2025-11-05 09:07:03' for 11 May) and with its text intact; the list
// handed to Excel shows it all back.
void TestEmployeesDriverPath::rfcAnswersStoredAsTheSatFileSays()
{
    RfcFixture f;
    UiHookScope hooks;
    DriverConnection driver(f.fixture.folder(), QStringLiteral("ctPrueba"));
    QVERIFY2(gConnected, qPrintable(BoxesShown(hooks) + u'\n' + driver.listener.transcript()));
    frmValidaRFC window;
    WindowHarness w(&window);
    QVERIFY(w.open());

    QVERIFY(w.click(QStringLiteral("cmdFileToSAT")));
    QCOMPARE(w.text(QStringLiteral("lblEncBitaco")), QStringLiteral("Archivo Generado"));
    const QStringList written = QDir(f.sat.path()).entryList({QStringLiteral("RFC_Validar_*.txt")});
    QCOMPARE(written.size(), 1);
    QFile request(QDir(f.sat.path()).filePath(written.first()));
    QVERIFY(request.open(QIODevice::ReadOnly));
    QCOMPARE(request.readAll(), QStringLiteral("1|ZARA900517AB1|ANA SOFÍA ZAPATA RUIZ|01230\r\n"
                                               "2|AABE851201XY2|BETO ARGÜELLO MUÑOZ|44100\r\n")
                                    .toUtf8());
    QVERIFY(w.click(QStringLiteral("cmdBitacoOK")));

    const QString answer = QDir(f.sat.path()).filePath(QStringLiteral("RESPUESTA_SAT_RFC.txt"));
    {
        QFile out(answer);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(files::toCp1252(QStringLiteral("1|ZARA900517AB1|RFC no válido\r\n"
                                                 "2|AABE851201XY2|Válido y susceptible de recibir facturas\r\n")));
        QVERIFY(out.flush());
        QVERIFY(out.setFileTime(QDateTime(QDate(2025, 11, 5), QTime(9, 7, 3)), QFileDevice::FileModificationTime));
    }
    driver.listener.clear();
    window.txtFileToLoad->setText(answer);
    QVERIFY(w.click(QStringLiteral("cmdImportFile")));
    QVERIFY2(w.text(QStringLiteral("lblEncBitaco")) == QStringLiteral("RESUMEN"),
             qPrintable(window.txtBitaco->toPlainText() + u'\n' + driver.listener.transcript()));
    QVERIFY(w.click(QStringLiteral("cmdBitacoOK")));

    const DatesSent dates(driver.listener.batches());
    QVERIFY2(dates.dependent.isEmpty(), qPrintable(dates.dependent.join(u'\n')));
    QStringList staged;
    for (const QString &batch : driver.listener.batchesNaming(QStringLiteral("#Temp_RespSAT")))
        if (batch.trimmed().startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive))
            staged << batch;
    QVERIFY2(!DatesSent(staged).all.isEmpty(), qPrintable(driver.listener.transcript()));
    QVERIFY2(staged.join(u'\n').contains(QStringLiteral("'RFC no válido'")), qPrintable(staged.join(u'\n')));
    QCOMPARE(StandInRows(f.fixture.dataSource(), QStringLiteral("ctPrueba"),
                         QStringLiteral("SELECT IdEmp,StatusFlag,CONVERT(varchar(19),StatusDate,120),Comment FROM qzt.ValidaRFC ORDER BY IdEmp")),
             (QStringList{QStringLiteral("%1|2|2025-11-05 09:07:03|RFC no válido").arg(f.ana),
                          QStringLiteral("%1|1|2025-11-05 09:07:03|Válido y susceptible de recibir facturas").arg(f.beto)}));

    QTemporaryDir out;
    QStringList handed;
    XlHandOver::setProgramFolder(out.path());
    XlHandOver::setOpener([&handed](const QString &path, XlWorkbook &) { handed << path; });
    const bool listed = w.click(QStringLiteral("cmdExcel"));
    XlHandOver::setOpener({});
    XlHandOver::setProgramFolder(QString());
    QVERIFY(listed);
    QCOMPARE(handed.size(), 1);
    XlApplication app;
    XlWorksheet *sheet = app.openWorkbook(handed.first())->worksheet(1);
    QStringList rows;
    for (int row : {6, 7}) {
        QStringList cells;
        for (int col : {1, 2, 3, 5, 6, 8})
            cells << sheet->computedValue(row, col).toString();
        rows << cells.join(u'|');
    }
    QCOMPARE(rows, (QStringList{QStringLiteral("Error|2025/11/05  09:07|ZARA900517AB1|Diseño|ANA SOFÍA ZAPATA RUIZ|RFC no válido"),
                                QStringLiteral("OK|2025/11/05  09:07|AABE851201XY2|Diseño|BETO ARGÜELLO MUÑOZ|"
                                               "Válido y susceptible de recibir facturas")}));
    QVERIFY2(driver.listener.problems().isEmpty(), qPrintable(driver.listener.transcript()));
    QVERIFY(w.click(QStringLiteral("cmdExitValidaRFC")));
}

VIRELDO_TEST_MAIN(TestEmployeesDriverPath)
#include "tst_driverpath_employees.moc"
