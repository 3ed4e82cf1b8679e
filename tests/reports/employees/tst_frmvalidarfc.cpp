// The RFC validation window driven as a user would.

#include "ClippedControls.h"
#include "CoreFixture.h"
#include "SentStatements.h"
#include "ShellServices.h"
#include "WindowHarness.h"
#include "frmValidaRFC.h"
#include "XlGlobals.h"
#include "XlHandOver.h"
#include "XlModel.h"
#include "CodePage.h"
#include "TextFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableWidget>

#include <functional>

namespace {

struct WindowFixture : CoreFixture
{
    QTemporaryDir sat;
    int ana = 0, beto = 0;
    // `more` adds employees before the company is opened.
    explicit WindowFixture(bool withTable = true, const std::function<void(demo::Company &)> &more = {})
    {
        company.addDepartment({.id = 5, .numero = 5, .descripcion = QStringLiteral("Ventas")});
        ana = company.addEmployee({.nombre = QStringLiteral("ANA"), .apellidoPaterno = QStringLiteral("ZAPATA"),
                                   .apellidoMaterno = QStringLiteral("RUIZ"), .fechaNacimiento = QDate(1990, 5, 17),
                                   .idDepartamento = 5,
                                   .extra = {{"rfc", "ZARA"}, {"homoclave", "AB1"}, {"codigopostal", "01230"}}});
        beto = company.addEmployee({.nombre = QStringLiteral("BETO"), .apellidoPaterno = QStringLiteral("ARIAS"),
                                    .apellidoMaterno = QStringLiteral(""), .fechaNacimiento = QDate(1985, 12, 1),
                                    .extra = {{"rfc", "AABE"}, {"homoclave", "XY2"}, {"codigopostal", "44100"}}});
        if (more)
            more(company);
        open();
        if (!withTable)
            return;
        gCnn.Execute(QStringLiteral("CREATE SCHEMA qzt"));
        gCnn.Execute(QStringLiteral("CREATE TABLE qzt.ValidaRFC (IdEmp INT NOT NULL,StatusFlag INT,StatusDate DATETIME2(0),Comment VARCHAR(100))"));
        files::writeLines(AppFile(QStringLiteral("Defs_ValidaRFC.key")), {sat.path(), QStringLiteral("0"), QStringLiteral("0")});
    }
};

// The SAT's answer to the two employees in the order of names: Ana's RFC is refused, Beto's valid.
QString writeAnswer(const WindowFixture &f)
{
    const QString answer = QDir(f.sat.path()).filePath(QStringLiteral("RESPUESTA_SAT_RFC.txt"));
    QFile out(answer);
    if (out.open(QIODevice::WriteOnly))
        out.write(files::toCp1252(QStringLiteral("1|ZARA900517AB1|RFC no válido\r\n2|AABE851201XY2|Válido y susceptible de recibir facturas\r\n")));
    return answer;
}

QString gridText(frmValidaRFC &w, int row, int col)
{
    QTableWidgetItem *item = w.dgEmployee->item(row, col);
    return item ? item->text() : QString();
}

} // namespace

class TestFrmValidaRfc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensWithSelectionAndCounts();
    void exportImportAndExit();
    void importFindsMissingRowsLocked();
    void answerDateIsTheFiles();
    void folderRefused();
    void failureShownNotFatal();
    void excelListHandedOver();
    void remembersDepartmentAndOrder_data();
    void remembersDepartmentAndOrder();
    void stepsMoveTheirBar();
    void folderBoxSelectsAllOnEntry();
    void linkSatTellsWhereToGoWithoutABrowser();
    void gridShowsEveryColumnWhole();
    void answersPairedWithTheirRequests();
};

void TestFrmValidaRfc::opensWithSelectionAndCounts()
{
    WindowFixture f;
    frmValidaRFC window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    QCOMPARE(window.cboDepto->count(), 3);
    QCOMPARE(window.cboDepto->itemText(2), QStringLiteral("005  Ventas"));
    QCOMPARE(window.cboOrder->currentText(), QStringLiteral("Nombre"));
    QCOMPARE(w.text(QStringLiteral("lblTotGlobalValue")), QStringLiteral("2"));
    QCOMPARE(w.text(QStringLiteral("lblSinValSelValue")), QStringLiteral("2"));
    QCOMPARE(window.dgEmployee->rowCount(), 2);
    QCOMPARE(gridText(window, 0, 2), QStringLiteral("ZARA900517AB1"));
    QVERIFY(window.cmdFileToSAT->isEnabled());
    QVERIFY(!window.cmdImportFile->isEnabled());

    QVERIFY(w.selectIndex(QStringLiteral("cboStatus"), 2)); // OK: nobody yet
    QCOMPARE(w.text(QStringLiteral("lblTotSelValue")), QStringLiteral("0"));
    QCOMPARE(w.text(QStringLiteral("lblTotGlobalValue")), QStringLiteral("2"));
    QVERIFY(!window.cmdFileToSAT->isEnabled());
    QVERIFY(!window.cmdExcel->isEnabled());
    QVERIFY(w.selectIndex(QStringLiteral("cboStatus"), 0));
    QVERIFY(w.selectIndex(QStringLiteral("cboOrder"), 1)); // RFC
    QCOMPARE(gridText(window, 0, 2), QStringLiteral("AABE851201XY2"));
    QVERIFY(w.selectIndex(QStringLiteral("cboDepto"), 1)); // without a department
    QCOMPARE(window.dgEmployee->rowCount(), 1);
    QVERIFY(w.click(QStringLiteral("cmdExitValidaRFC")));
}

void TestFrmValidaRfc::exportImportAndExit()
{
    WindowFixture f;
    UiHookScope hooks;
    frmValidaRFC window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    const QString tableName = window.workTable().name();

    QVERIFY(w.click(QStringLiteral("cmdFileToSAT")));
    QVERIFY(window.fraBitaco->isVisible());
    QCOMPARE(w.text(QStringLiteral("lblEncBitaco")), QStringLiteral("Archivo Generado"));
    const QStringList written = QDir(f.sat.path()).entryList({QStringLiteral("RFC_Validar_*.txt")});
    QCOMPARE(written.size(), 1);
    QVERIFY(window.txtBitaco->toPlainText().contains(written.first()));
    QFile request(QDir(f.sat.path()).filePath(written.first()));
    QVERIFY(request.open(QIODevice::ReadOnly));
    QCOMPARE(request.readAll(), QByteArray("1|ZARA900517AB1|ANA ZAPATA RUIZ|01230\r\n2|AABE851201XY2|BETO ARIAS|44100\r\n"));
    QVERIFY(w.click(QStringLiteral("cmdBitacoOK")));
    QVERIFY(!window.fraBitaco->isVisible());

    const QString answer = writeAnswer(f);
    window.txtFileToLoad->setText(answer);
    QVERIFY(window.cmdImportFile->isEnabled());
    QVERIFY(w.click(QStringLiteral("cmdImportFile")));
    QCOMPARE(w.text(QStringLiteral("lblEncBitaco")), QStringLiteral("RESUMEN"));
    QVERIFY(window.txtBitaco->toPlainText().contains(QStringLiteral("Correctos: 1")));
    QVERIFY(window.txtFileToLoad->text().isEmpty());
    QCOMPARE(gridText(window, 0, 0), QStringLiteral("Error"));
    QCOMPARE(gridText(window, 1, 0), QStringLiteral("OK"));
    QCOMPARE(w.text(QStringLiteral("lblOKSelValue")), QStringLiteral("1"));
    QCOMPARE(w.text(QStringLiteral("lblOKGlobalValue")), QStringLiteral("0")); // as counted on opening
    QVERIFY(w.click(QStringLiteral("cmdBitacoOK")));

    QVERIFY(w.selectIndex(QStringLiteral("cboOrder"), 1));
    QVERIFY(w.click(QStringLiteral("cmdExitValidaRFC")));
    QVERIFY_THROWS_EXCEPTION(sql::Error, gCnn.OpenRecordset(QStringLiteral("SELECT * FROM ") + tableName));
    const files::ReadResult defaults = files::readLines(AppFile(QStringLiteral("Defs_ValidaRFC.key")));
    QCOMPARE(defaults.lines, (QStringList{f.sat.path(), QStringLiteral("0"), QStringLiteral("1")}));
}

// The date of an answer is when the SAT's file was saved, stored and shown as that moment:
// 5 November 2025 at 09:07:03 (which a login reading dates year-day-month would take for
// 11 May).
void TestFrmValidaRfc::answerDateIsTheFiles()
{
    WindowFixture f;
    UiHookScope hooks;
    frmValidaRFC window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    const QString answer = writeAnswer(f);
    QFile saved(answer);
    QVERIFY(saved.open(QIODevice::ReadWrite));
    QVERIFY(saved.setFileTime(QDateTime(QDate(2025, 11, 5), QTime(9, 7, 3)), QFileDevice::FileModificationTime));
    saved.close();
    window.txtFileToLoad->setText(answer);
    QVERIFY(w.click(QStringLiteral("cmdImportFile")));
    QCOMPARE(w.text(QStringLiteral("lblEncBitaco")), QStringLiteral("RESUMEN"));
    QVERIFY(w.click(QStringLiteral("cmdBitacoOK")));
    QCOMPARE(gridText(window, 0, 1), QStringLiteral("2025/11/05  09:07"));
    QCOMPARE(gridText(window, 1, 1), QStringLiteral("2025/11/05  09:07"));
    QCOMPARE(CoreFixture::rows(QStringLiteral("SELECT IdEmp,StatusFlag,CONVERT(varchar(19),StatusDate,120) FROM qzt.ValidaRFC ORDER BY IdEmp")),
             (QStringList{QStringLiteral("%1|2|2025-11-05 09:07:03").arg(f.ana), QStringLiteral("%1|1|2025-11-05 09:07:03").arg(f.beto)}));
    QVERIFY(w.click(QStringLiteral("cmdExitValidaRFC")));
}

// The import gives each employee without a status row one, inside its transaction; the look
// for the missing rows reads locked (UPDLOCK, HOLDLOCK), so that two clerks importing at once
// cannot both find an employee missing and give him two rows.
void TestFrmValidaRfc::importFindsMissingRowsLocked()
{
    WindowFixture f;
    UiHookScope hooks;
    frmValidaRFC window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    const QString answer = writeAnswer(f);
    window.txtFileToLoad->setText(answer);
    SentStatements sent;
    QVERIFY(w.click(QStringLiteral("cmdImportFile")));
    QVERIFY2(window.txtBitaco->toPlainText().contains(QStringLiteral("Correctos: 1")), qPrintable(window.txtBitaco->toPlainText()));
    const QString unlocked = sent.unlockedReads(QStringLiteral("qzt.ValidaRFC"));
    QVERIFY2(unlocked.isEmpty(), qPrintable(unlocked));
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*),COUNT(DISTINCT IdEmp) FROM qzt.ValidaRFC"));
    QCOMPARE(rs.Fields(0).toInt(), 2);
    QCOMPARE(rs.Fields(1).toInt(), 2);
    QVERIFY(w.click(QStringLiteral("cmdBitacoOK")));
    QVERIFY(w.click(QStringLiteral("cmdExitValidaRFC")));
}

void TestFrmValidaRfc::folderRefused()
{
    WindowFixture f;
    files::writeLines(AppFile(QStringLiteral("Defs_ValidaRFC.key")), {f.sat.filePath(QStringLiteral("falta")), "0", "0"});
    UiHookScope hooks;
    frmValidaRFC window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    window.txtFileToLoad->setText(QStringLiteral("x.txt"));
    QString shown;
    hooks.driveNextModal([&shown](WindowHarness &log) {
        shown = log.text(QStringLiteral("txtBitaco"));
        QVERIFY(log.click(QStringLiteral("cmdOK")));
    });
    QVERIFY(w.click(QStringLiteral("cmdFileToSAT")));
    QVERIFY2(shown.contains(QStringLiteral("Inexistente o Inaccesible")), qPrintable(shown));
    QVERIFY(window.txtFileToLoad->text().isEmpty());
    QVERIFY(QDir(f.sat.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(w.click(QStringLiteral("cmdExitValidaRFC")));
}

void TestFrmValidaRfc::failureShownNotFatal()
{
    WindowFixture f(false); // no qzt.ValidaRFC
    UiHookScope hooks;
    QString shown;
    hooks.driveNextModal([&shown](WindowHarness &log) {
        shown = log.text(QStringLiteral("txtBitaco"));
        QVERIFY(log.click(QStringLiteral("cmdOK")));
    });
    frmValidaRFC window;
    // The log window takes the activation while the first one runs.
    window.show();
    QVERIFY(QTest::qWaitFor([&window] { return window.firstActivationDone() && !QApplication::activeModalWidget(); }));
    QVERIFY2(shown.contains(QStringLiteral("ValidaRFC"), Qt::CaseInsensitive), qPrintable(shown));
    QVERIFY(window.fraValidaRFC->isVisible());
    QVERIFY(!window.cmdFileToSAT->isEnabled());
    QVERIFY(window.cmdExitValidaRFC->isEnabled());
    window.cmdExitValidaRFC->click();
    QVERIFY(!window.isVisible());
}

void TestFrmValidaRfc::excelListHandedOver()
{
    WindowFixture f;
    QTemporaryDir out;
    QStringList handed;
    XlHandOver::setProgramFolder(out.path());
    XlHandOver::setOpener([&handed](const QString &path, XlWorkbook &) { handed << path; });
    frmValidaRFC window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    QVERIFY(w.selectIndex(QStringLiteral("cboDepto"), 2)); // Ventas: ANA
    QVERIFY(w.click(QStringLiteral("cmdExcel")));
    XlHandOver::setOpener({});
    XlHandOver::setProgramFolder(QString());
    QCOMPARE(handed.size(), 1);
    XlApplication app;
    XlWorksheet *sheet = app.openWorkbook(handed.first())->worksheet(1);
    QCOMPARE(sheet->name(), QStringLiteral("Valida RFC"));
    QCOMPARE(sheet->computedValue(3, 1).toString(), QStringLiteral("(Estatus: * TODOS *)  (Depto: 005  Ventas)  (Orden: Nombre)"));
    QCOMPARE(sheet->computedValue(6, 3).toString(), QStringLiteral("ZARA900517AB1"));
    QCOMPARE(sheet->computedValue(6, 7).toString(), QStringLiteral("01230"));
    QVERIFY(sheet->computedValue(7, 3).isEmpty());
    QVERIFY(!gXlApp);
    QVERIFY(w.click(QStringLiteral("cmdExitValidaRFC")));
}

void TestFrmValidaRfc::remembersDepartmentAndOrder_data()
{
    // Lines 2 and 3 of the defaults file: department and order indexes.
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("departmentShown");
    QTest::addColumn<QString>("orderShown");
    QTest::addColumn<int>("rows");
    QTest::newRow("Ventas by RFC") << "2" << "1" << 2 << "RFC" << 1;
    QTest::newRow("without department, by department and RFC") << "1" << "3" << 1 << "Depto -- RFC" << 1;
    QTest::newRow("every department, last order") << "0" << "7" << 0 << "Estatus -- Depto -- RFC" << 2;
    QTest::newRow("outside the lists") << "3" << "8" << 0 << "Nombre" << 2;
}

void TestFrmValidaRfc::remembersDepartmentAndOrder()
{
    QFETCH(QString, department);
    QFETCH(QString, order);
    QFETCH(int, departmentShown);
    QFETCH(QString, orderShown);
    QFETCH(int, rows);
    WindowFixture f;
    const QStringList saved{f.sat.path(), department, order};
    files::writeLines(AppFile(QStringLiteral("Defs_ValidaRFC.key")), saved);
    frmValidaRFC window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    QCOMPARE(window.cboDepto->currentIndex(), departmentShown);
    QCOMPARE(window.cboOrder->currentText(), orderShown);
    QCOMPARE(window.cboStatus->currentIndex(), 0);
    QCOMPARE(window.dgEmployee->rowCount(), rows);
    QCOMPARE(w.text(QStringLiteral("lblTotSelValue")), QString::number(rows));
    // Opening changed nothing the user chose, so the file stays as it was.
    QVERIFY(w.click(QStringLiteral("cmdExitValidaRFC")));
    QCOMPARE(files::readLines(AppFile(QStringLiteral("Defs_ValidaRFC.key"))).lines, saved);
}

void TestFrmValidaRfc::stepsMoveTheirBar()
{
    WindowFixture f;
    frmValidaRFC window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    // What the progress panel shows each time the bar moves.
    QStringList seen;
    connect(window.prgProgress, &QProgressBar::valueChanged, &window, [&](int value) {
        if (value > 0)
            seen << window.lblProcess->text() + QLatin1Char('|') + QString::number(value) + QLatin1Char('|')
                        + window.lblProgress->text();
    });
    QVERIFY(w.click(QStringLiteral("cmdFileToSAT")));
    QCOMPARE(seen.mid(0, 2), (QStringList{QStringLiteral("Generando Archivo SAT|1|ANA ZAPATA RUIZ"),
                                           QStringLiteral("Generando Archivo SAT|2|BETO ARIAS")}));
    QVERIFY(w.click(QStringLiteral("cmdBitacoOK")));

    const QString answer = QDir(f.sat.path()).filePath(QStringLiteral("RESPUESTA_SAT_RFC.txt"));
    QFile out(answer);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("1|ZARA900517AB1|RFC no valido\r\n2|AABE851201XY2|Valido y susceptible de recibir facturas\r\n");
    out.close();
    seen.clear();
    window.txtFileToLoad->setText(answer);
    QVERIFY(w.click(QStringLiteral("cmdImportFile")));
    QCOMPARE(seen.mid(0, 2), (QStringList{QStringLiteral("Revisando Archivo SAT|1|ANA ZAPATA RUIZ"),
                                           QStringLiteral("Revisando Archivo SAT|2|BETO ARIAS")}));
    QCOMPARE(w.text(QStringLiteral("lblEncBitaco")), QStringLiteral("RESUMEN"));
    QVERIFY(w.click(QStringLiteral("cmdBitacoOK")));
    QVERIFY(w.click(QStringLiteral("cmdExitValidaRFC")));
}

void TestFrmValidaRfc::folderBoxSelectsAllOnEntry()
{
    WindowFixture f;
    frmValidaRFC window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    QLineEdit *box = window.txtPath01;
    QVERIFY(!box->text().isEmpty());
    QVERIFY(w.focus(QStringLiteral("txtPath01")));
    QTRY_COMPARE(box->selectedText(), box->text());
    box->deselect();
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QTRY_COMPARE(box->selectedText(), box->text());
    QVERIFY(w.click(QStringLiteral("cmdExitValidaRFC")));
}

void TestFrmValidaRfc::linkSatTellsWhereToGoWithoutABrowser()
{
    WindowFixture f;
    UiHookScope hooks;
    frmValidaRFC window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    // A stand-in browser that writes down the address, then ends with the status named.
    const QString asked = QDir(f.sat.path()).filePath(QStringLiteral("asked"));
    const auto browser = [&](int status) {
        SetDesktopOpener(QStringLiteral("/bin/sh"),
                         {QStringLiteral("-c"), QStringLiteral("printf '%s\\n' \"$1\" >> \"$0\"; exit %1").arg(status), asked});
    };
    const auto restore = qScopeGuard([] { SetDesktopOpener(QString()); });
    const auto clickLink = [&] {
        QTest::mouseClick(window.lblLinkSAT, Qt::LeftButton, Qt::NoModifier, QPoint(8, window.lblLinkSAT->height() / 2));
    };
    const auto addresses = [&] {
        QFile file(asked);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
    };
    browser(0);
    clickLink();
    QTRY_COMPARE(RunningDesktopOpeners(), 0);
    WindowHarness::pump();
    QCOMPARE(addresses(), QStringList{frmValidaRFC::SatPageAddress()});
    QCOMPARE(hooks.boxes().size(), 0);
    // No browser: the opener ends with a failure and the user learns where to go.
    browser(3);
    clickLink();
    QTRY_COMPARE(RunningDesktopOpeners(), 0);
    WindowHarness::pump();
    QCOMPARE(addresses().size(), 2);
    QCOMPARE(hooks.boxes().size(), 1);
    QVERIFY2(hooks.boxes().first().text.contains(frmValidaRFC::SatPageAddress()), qPrintable(hooks.boxes().first().text));
    QVERIFY(w.click(QStringLiteral("cmdExitValidaRFC")));
}

void TestFrmValidaRfc::gridShowsEveryColumnWhole()
{
    WindowFixture f;
    // A name as long as real ones get.
    gCnn.Execute(QStringLiteral("UPDATE nom10001 SET nombre='MARIA GUADALUPE DE LOS ANGELES', "
                                "apellidopaterno='HERNANDEZ', apellidomaterno='GONZALEZ' WHERE idempleado=")
                + QString::number(f.ana));
    UiHookScope hooks;
    frmValidaRFC window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    QVERIFY(window.dgEmployee->rowCount() > 0);
    QVERIFY_NOTHING_CLIPPED(&window);
    QVERIFY(w.click(QStringLiteral("cmdExitValidaRFC")));
}

// Two JUAN PEREZ LOPEZ (RFCs of their own) and three employees without an RFC, two of them
// MARIA ROJAS at one postal code. The request lists them by name, then by id; the SAT's answer
// echoes each request line and adds its verdict, and the import gives each employee the verdict
// on his own line, also after the clerk has chosen another order.
void TestFrmValidaRfc::answersPairedWithTheirRequests()
{
    int juan1 = 0, juan2 = 0, luis = 0, maria1 = 0, maria2 = 0;
    WindowFixture f(true, [&](demo::Company &c) {
        const auto add = [&c](const char *name, const char *rfc, const char *homoclave, QDate birth, const char *cp) {
            return c.addEmployee({.nombre = QString::fromLatin1(name).section(u' ', 0, 0),
                                  .apellidoPaterno = QString::fromLatin1(name).section(u' ', 1, 1),
                                  .apellidoMaterno = QString::fromLatin1(name).section(u' ', 2, 2), .fechaNacimiento = birth,
                                  .extra = {{"rfc", rfc}, {"homoclave", homoclave}, {"codigopostal", cp}}});
        };
        maria2 = add("MARIA ROJAS", "", "", QDate(), "03000");
        maria1 = add("MARIA ROJAS", "", "", QDate(), "03000");
        luis = add("LUIS GOMEZ", "", "", QDate(), "02000");
        juan2 = add("JUAN PEREZ LOPEZ", "PELJ", "BB2", QDate(1985, 2, 2), "01000");
        juan1 = add("JUAN PEREZ LOPEZ", "PELJ", "AA1", QDate(1980, 1, 1), "01000");
    });
    UiHookScope hooks;
    frmValidaRFC window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    QCOMPARE(window.cboOrder->currentText(), QStringLiteral("Nombre"));
    QVERIFY(w.click(QStringLiteral("cmdFileToSAT")));
    QVERIFY(w.click(QStringLiteral("cmdBitacoOK")));
    const QStringList written = QDir(f.sat.path()).entryList({QStringLiteral("RFC_Validar_*.txt")});
    QCOMPARE(written.size(), 1);
    QFile request(QDir(f.sat.path()).filePath(written.first()));
    QVERIFY(request.open(QIODevice::ReadOnly));
    const QByteArray sent = request.readAll();
    // By name, then by id for namesakes.
    QCOMPARE(sent, QByteArray("1|ZARA900517AB1|ANA ZAPATA RUIZ|01230\r\n"
                              "2|AABE851201XY2|BETO ARIAS|44100\r\n"
                              "3|PELJ850202BB2|JUAN PEREZ LOPEZ|01000\r\n"
                              "4|PELJ800101AA1|JUAN PEREZ LOPEZ|01000\r\n"
                              "5|XAXX010101000|LUIS GOMEZ|02000\r\n"
                              "6|XAXX010101000|MARIA ROJAS|03000\r\n"
                              "7|XAXX010101000|MARIA ROJAS|03000\r\n"));

    // The page's verdict on each line's data.
    const auto verdict = [](const QByteArray &line) -> QByteArray {
        if (line.contains("AABE") || line.contains("AA1"))
            return "RFC valido, y susceptible de recibir facturas";
        if (line.contains("BB2"))
            return "El nombre no coincide con el registrado en el RFC";
        if (line.contains("LUIS"))
            return "El codigo postal no coincide";
        return "RFC no registrado en el padron de contribuyentes";
    };
    QByteArray answer;
    for (const QByteArray &line : sent.split('\n'))
        if (!line.isEmpty())
            answer += line.chopped(1) + '|' + verdict(line) + "\r\n";
    const QString path = QDir(f.sat.path()).filePath(QStringLiteral("RESPUESTA_SAT_RFC.txt"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(answer);
    out.close();

    // The clerk looks at the list by RFC before importing.
    QVERIFY(w.selectIndex(QStringLiteral("cboOrder"), 1));
    window.txtFileToLoad->setText(path);
    QVERIFY(w.click(QStringLiteral("cmdImportFile")));
    QCOMPARE(w.text(QStringLiteral("lblEncBitaco")), QStringLiteral("RESUMEN"));
    QVERIFY(window.txtBitaco->toPlainText().contains(QStringLiteral("Correctos: 2")));
    QVERIFY(window.txtBitaco->toPlainText().contains(QStringLiteral("Con Error: 5")));
    QVERIFY(w.click(QStringLiteral("cmdBitacoOK")));
    const QStringList stored = CoreFixture::rows(QStringLiteral("SELECT IdEmp,StatusFlag,Comment FROM qzt.ValidaRFC ORDER BY IdEmp"));
    QMap<int, QString> got;
    for (const QString &row : stored)
        got[row.section(u'|', 0, 0).toInt()] = row.section(u'|', 1);
    QCOMPARE(got.size(), 7);
    QCOMPARE(got.value(f.ana), QStringLiteral("2|RFC no registrado en el padron de contribuyentes"));
    QCOMPARE(got.value(f.beto), QStringLiteral("1|RFC valido, y susceptible de recibir facturas"));
    QCOMPARE(got.value(juan1), QStringLiteral("1|RFC valido, y susceptible de recibir facturas"));
    QCOMPARE(got.value(juan2), QStringLiteral("2|El nombre no coincide con el registrado en el RFC"));
    QCOMPARE(got.value(luis), QStringLiteral("2|El codigo postal no coincide"));
    QCOMPARE(got.value(maria1), QStringLiteral("2|RFC no registrado en el padron de contribuyentes"));
    QCOMPARE(got.value(maria2), QStringLiteral("2|RFC no registrado en el padron de contribuyentes"));
    QVERIFY(w.click(QStringLiteral("cmdExitValidaRFC")));
}

VIRELDO_TEST_MAIN(TestFrmValidaRfc)
#include "tst_frmvalidarfc.moc"
