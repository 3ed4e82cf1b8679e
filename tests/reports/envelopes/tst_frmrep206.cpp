// The 1.1 envelope window driven by control name on a small company: one receipt from its
// stamped 1.1 XML in the company's folder tree, the others from the payroll tables.

#include "ClippedControls.h"
#include "DemoCompany.h"
#include "Envelope11.h"
#include "EnvelopeFixture.h"
#include "EnvelopeSheets.h"
#include "ReceiptFolder.h"
#include "TempTables.h"
#include "UiTestHooks.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_206.h"
#include "MsgBox.h"
#include "AbortInTheWork.h"
#include "Receipt11Sample.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QDeadlineTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kGuid = QStringLiteral("0c1d2e3f-4a5b-6c7d-8e9f-a0b1c2d3e4f5");
const QString kKey = QStringLiteral("5a6b7c8d-1111-4222-8333-944455566677");
const QString kUuid = QStringLiteral("6F1A2B3C-4D5E-4F60-8172-93A4B5C6D7E8");


// The envelope fixture, with employee "3" stamped in period 1 and the XML in the folder tree.
struct Fixture206 : EnvelopeFixture
{
    // `extraPerceptions` more perception lines for "1" in period 1 (concepts 10, 11, ...);
    // `employeesWithoutReceipts` more employees, which only make the tables slow to build;
    // `namesakes`: "5" and then "4", of department 1, named as the others (JUAN PÉREZ LÓPEZ),
    // with a salary in period 1 and no receipt.
    explicit Fixture206(int extraPerceptions = 0, int employeesWithoutReceipts = 0, bool namesakes = false)
    {
        if (employeesWithoutReceipts > 0)
            addEmployeesWithoutReceipts(employeesWithoutReceipts);
        const QStringList namesakeCodes = namesakes ? QStringList{QStringLiteral("5"), QStringLiteral("4")} : QStringList();
        for (const QString &code : namesakeCodes) {
            const int e = company.addEmployee({.codigo = code, .idTipoPeriodo = 2, .idDepartamento = 1});
            company.insert(QStringLiteral("nom10034"), {{"idempleado", e}, {"idtipoperiodo", 2}, {"cidperiodo", p1},
                                                        {"iddepartamento", 1}, {"sueldodiario", 300}});
            company.addMovement({.idEmpleado = e, .idPeriodo = p1, .idConcepto = company.conceptId('P', 1), .importeTotal = 50,
                                 .importe1 = 50, .where = demo::Where::Historic});
        }
        addExtraPerceptions(extraPerceptions);
        company.insert(QStringLiteral("nom10043"), {{"IdEmpleado", e3}, {"IdPeriodo", p1}, {"TipoDocumento", 0}, {"Estado", 3},
                                                    {"UUID", kUuid}, {"GUIDDocumentoDSL", kKey},
                                                    {"FechaEmision", QDateTime(QDate(2025, 1, 16), QTime(9, 0))}});
        demo::writeReceiptFile(dir.path(), kGuid, kKey, QStringLiteral("Zavala"), QString::fromUtf8(kReceiptXml));
        open();
        gSqlInstance = fixture.dataSource();
        gCompanyGuid = kGuid;
        gHasDocDb = false;
    }
};

int RowOf(const WorkbookProbe &probe, const QString &title)
{
    for (int r = 1; r <= probe.lastRow(); ++r)
        if (probe.text(r, 9) == title)
            return r;
    return 0;
}

} // namespace

class TestFrmRep206 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void envelopesOfThePeriod()
    {
        Fixture206 f;
        frmRep_206 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(w.optVigHis[1]->isChecked());
        QVERIFY(w.optOrden[0]->isChecked());
        QVERIFY(!w.fraCEN->isVisible());
        QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("00001"));
        QCOMPARE(w.lblPathDefXML->text(), QStringLiteral("Ruta Carpeta  (") + kGuid + QStringLiteral(")  con XMLs"));
        QVERIFY(w.imgPathDefXML[0]->isVisible());   // the company's folder is under the default root
        QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
        QVERIFY(h.select("cboPer", QStringLiteral("1")));
        w.optOrden[4]->setChecked(true);
        QVERIFY(w.fraCEN->isVisible());
        w.chkPathAltXML->setChecked(true);
        QVERIFY_NOTHING_CLIPPED(&w);
        w.chkPathAltXML->setChecked(false);
        w.optOrden[0]->setChecked(true);

        UiHookScope hooks;
        WorkbookProbe probe;
        QVERIFY(probe.run(h));
        QCOMPARE(hooks.windows().size(), 0);
        QCOMPARE(probe.handedOver.size(), 1);
        QCOMPARE(probe.sheet->name(), QStringLiteral("Sobre Recibo"));
        QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
        QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Movs")));
        // Codes in text order "1", "10", "3"; each receipt with lines takes one number.
        QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("00004"));

        // "1": its latest document (the highest id) has no UUID: printed from the payroll tables.
        QCOMPARE(probe.text(1, 9), QStringLiteral("Recibo 00001 (1/1)"));
        QCOMPARE(probe.shade(1, 9), 3);
        QCOMPARE(probe.text(4, 1), QStringLiteral("1"));
        QCOMPARE(probe.text(9, 2), QStringLiteral("001"));   // concept keys stay text with their zeros
        QCOMPARE(probe.text(9, 3), QStringLiteral("Sueldo"));
        QCOMPARE(probe.text(9, 9), QStringLiteral("ISR"));
        QCOMPARE(probe.text(6, 6), QStringLiteral("Días: 15"));
        // Incidences 2.5 and 1.25 (h.mm): 3 whole hours and 75 minutes, 4.25 hours, one decimal.
        QCOMPARE(probe.text(6, 7), QStringLiteral("HE2: 4.3"));
        QCOMPARE(probe.formula(23, 4), QStringLiteral("=SUM(D9:D22)"));
        QCOMPARE(probe.formula(23, 10), QStringLiteral("=SUM(J9:J22)"));
        QCOMPARE(probe.text(24, 10), QStringLiteral("90"));
        QCOMPARE(probe.text(28, 3), QStringLiteral("||||||||"));   // the stamp's original string without a stamp
        QCOMPARE(probe.text(36, 4), QString());                    // no printed-CFDI notice without the XML
        // Two envelopes a page: the second right after the three rows that follow the first.
        QCOMPARE(probe.text(41, 9), QStringLiteral("Recibo 00002 (1/1)"));

        const int b = RowOf(probe, QStringLiteral("CFDI de Nómina 00003 (1/1)"));
        QVERIFY(b > 77);
        // The third starts the second printed page, with a page break set there.
        QVERIFY(std::find(probe.sheet->pageBreaks().begin(), probe.sheet->pageBreaks().end(), b) != probe.sheet->pageBreaks().end());
        auto at = [&](int blockRow, int col) { return probe.text(b + blockRow - 1, col); };
        QCOMPARE(at(4, 1), QStringLiteral("003"));
        QCOMPARE(at(4, 3), QStringLiteral("JUAN P&REZ \"EL CHATO\""));
        QCOMPARE(at(4, 9), QStringLiteral("RFC: BEBJ850101XY1"));
        QCOMPARE(at(4, 10), QStringLiteral("Afil IMSS: 12-34-56-7890-1"));
        QCOMPARE(at(6, 1), QStringLiteral("Depto: Ventas & Cobranza"));
        QCOMPARE(at(6, 4), QStringLiteral("Periodo: #1 Quincenal"));
        QCOMPARE(at(2, 10), QStringLiteral("Reg Pat: Y54-12345-10-9"));
        // Deductions: taxed plus exempt, a zero sum left out.
        QCOMPARE(at(9, 9), QStringLiteral("ISR"));
        QCOMPARE(at(9, 10), QStringLiteral("65.5"));
        QCOMPARE(at(10, 8), QStringLiteral("045"));
        QCOMPARE(at(10, 10), QStringLiteral("100"));
        QCOMPARE(at(11, 9), QString());
        QCOMPARE(at(10, 6), QStringLiteral("100"));   // 50 taxed + 50 exempt
        QCOMPARE(at(23, 6), QStringLiteral("1500"));
        QCOMPARE(at(23, 10), QStringLiteral("165.5"));
        // The net is the CFDI's total (1500 - 165.50), not the payroll extension's own figure.
        QCOMPARE(at(24, 10), QStringLiteral("1334.5"));
        QVERIFY(at(25, 4).contains(QStringLiteral("TRESCIENTOS TREINTA Y CUATRO PESOS")));
        QCOMPARE(at(27, 3), QStringLiteral("SELLOSAT=="));
        // Stamp 1.0: ||version|UUID|FechaTimbrado|selloCFD|noCertificadoSAT||
        QCOMPARE(at(28, 3), QStringLiteral("||1.0|") + kUuid + QStringLiteral("|2025-01-16T09:05:00|SELLOCFD==|00001000000203285333||"));
        QCOMPARE(at(29, 1), QStringLiteral("Versión del Comprobante: 3.2    Versión del Complemento: 1.1"));
        QCOMPARE(at(29, 9), QStringLiteral("00001000000301234567"));
        QCOMPARE(at(30, 9), kUuid);
        QCOMPARE(at(36, 4), QStringLiteral("Este documento es una representación impresa de un CFDI"));

        // The QR of a CFDI 3.2: ?re=<issuer>&rr=<receiver>&tt=<10 digits>.<6 decimals>&id=<UUID>.
        // The pictures of the saved workbook, each decoded by zbarimg.
        const QJsonObject res = RunPythonJson(R"(
import json, os, subprocess, sys, tempfile, zipfile
z = zipfile.ZipFile(sys.argv[1])
tmp = tempfile.mkdtemp()
codes = []
for n in sorted(z.namelist()):
    if n.startswith('xl/media/'):
        f = os.path.join(tmp, os.path.basename(n)); open(f, 'wb').write(z.read(n))
        codes.append(subprocess.run(['zbarimg', '--raw', '-q', f], capture_output=True, text=True).stdout.strip())
print(json.dumps({'codes': codes}))
)",
                                              {probe.handedOver.last()});
        // Only the stamped receipt has a UUID, so only it has a QR code.
        QCOMPARE(res.value("codes").toArray(),
                 QJsonArray({QStringLiteral("?re=AAA010101AAA&rr=BEBJ850101XY1&tt=0000001334.500000&id=") + kUuid}));
    }

    // The extra field's bounds take six digits, as the field's values are classified: a seventh
    // typed digit is not taken, and the run reads the six-digit bound whole.
    // This window is wider than most: its company frame and "Salir" span it as they span the
    // others. The frame keeps the window's margin at both ends; "Salir" ends as far inside the
    // frame's right end as "Generar Reporte" starts inside its left one.
    void footSpansTheWindow()
    {
        Fixture206 f;
        frmRep_206 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        const QRect company = w.fraCompany->geometry(), exit = w.cmdExitRep_206->geometry(), run = w.cmdDoReport->geometry();
        const QString shown = QStringLiteral("window %1 px, company frame %2-%3, Salir ends at %4, Generar starts at %5")
                                  .arg(w.width()).arg(company.left()).arg(company.right()).arg(exit.right()).arg(run.left());
        QVERIFY2(qAbs((w.width() - 1 - company.right()) - company.left()) <= 1, qPrintable(shown));
        QVERIFY2(qAbs((company.right() - exit.right()) - (run.left() - company.left())) <= 1, qPrintable(shown));
        QVERIFY_FOOT_IN_LINE(&w);
    }

    void extraFieldBoundsTakeSixDigits()
    {
        Fixture206 f;
        gCnn.Execute(QStringLiteral("UPDATE dbo.nom10001 SET ccampoextranumerico1 = 1234567 WHERE codigoempleado = '1'"));
        gCnn.Execute(QStringLiteral("UPDATE dbo.nom10001 SET ccampoextranumerico1 = 123456 WHERE codigoempleado = '3'"));
        frmRep_206 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
        QVERIFY(h.select("cboPer", QStringLiteral("1")));
        QVERIFY(h.click("optOrden", 4));
        QVERIFY(h.click("chkRangoCEN"));
        for (int bound = 0; bound < 2; ++bound) {
            QVERIFY(h.click("cmdCENInFi", bound));
            QVERIFY(h.type("txtCENInFi", QStringLiteral("1234567")));
            QCOMPARE(w.txtCENInFi->text(), QStringLiteral("123456"));
            QVERIFY(h.key(Qt::Key_Return));
            QCOMPARE(w.cmdCENInFi[bound]->text(), QStringLiteral("123456"));
        }
        UiHookScope hooks;
        WorkbookProbe probe;
        QVERIFY(probe.run(h));
        QCOMPARE(probe.handedOver.size(), 1);
        // Only "3" (printed from its stamped receipt), whose value is the bound; "1" lies above it.
        QCOMPARE(probe.text(4, 1), QStringLiteral("003"));
        const XlArea used = probe.sheet->usedArea();
        for (int r = used.r1; r <= used.r2; ++r)
            QVERIFY2(probe.text(r, 1) != QLatin1String("1"), qPrintable(QStringLiteral("fila %1").arg(r)));
    }

    // Every employee is a JUAN PÉREZ LÓPEZ; "4" and "5" were given ids against their codes. By
    // name, and by department and name, the namesakes' envelopes come in code order. When the
    // two departments share a number, each department's envelopes still come together.
    void namesakesInCodeOrder()
    {
        Fixture206 f(0, 0, true);
        frmRep_206 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
        QVERIFY(h.select("cboPer", QStringLiteral("1")));
        // The envelopes printed from the payroll tables ("3" has its stamped receipt); "10" is of
        // department 2. Options 2 and 3 order by department, then code or name.
        const struct { int order; bool sharedNumber; QStringList expected; } cases[] = {
            {1, false, {"1", "10", "4", "5"}}, {3, false, {"1", "4", "5", "10"}},
            {2, true, {"1", "4", "5", "10"}},  {3, true, {"1", "4", "5", "10"}}};
        for (const auto &[order, sharedNumber, expected] : cases) {
            if (sharedNumber)
                gCnn.Execute(QStringLiteral("UPDATE dbo.nom10003 SET numerodepartamento=1 WHERE iddepartamento=2"));
            QVERIFY(h.click("optOrden", order));
            UiHookScope hooks;
            WorkbookProbe probe;
            QVERIFY(probe.run(h));
            QCOMPARE(probe.handedOver.size(), 1);
            QStringList codes;
            for (int r = 1; r + 3 <= probe.lastRow(); ++r)
                if (probe.text(r, 9).startsWith(QStringLiteral("Recibo ")))
                    codes << probe.text(r + 3, 1);
            QCOMPARE(codes, expected);
        }
    }

    void twoCopiesShareTheNumber()
    {
        Fixture206 f;
        frmRep_206 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
        QVERIFY(h.select("cboPer", QStringLiteral("1")));
        w.chkDosPorEmp->setChecked(true);
        w.txtNumCscIni->setText(QStringLiteral("00120"));
        UiHookScope hooks;
        WorkbookProbe probe;
        QVERIFY(probe.run(h));
        QStringList titles;
        for (int r = 1; r <= probe.lastRow(); ++r)
            if (probe.text(r, 9).contains(QStringLiteral(" (1/1)")))
                titles << probe.text(r, 9);
        QCOMPARE(titles, QStringList({"Recibo 00120 (1/1)", "Recibo 00120 (1/1)", "Recibo 00121 (1/1)", "Recibo 00121 (1/1)",
                                      "CFDI de Nómina 00122 (1/1)", "CFDI de Nómina 00122 (1/1)"}));
        QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("00123"));
    }

    // A workbook that cannot be saved takes no numbers; past 99999 the box shows the whole next one.
    void numberAdvancesOnlyWhenDelivered()
    {
        Fixture206 f;
        frmRep_206 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
        QVERIFY(h.select("cboPer", QStringLiteral("1")));
        w.txtNumCscIni->setText(QStringLiteral("99998"));
        {
            UiHookScope hooks;
            WorkbookProbe probe;
            QFile blocker(probe.out.filePath(QStringLiteral("Reportes")));   // a file where the folder goes
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            QVERIFY(probe.run(h));
            QVERIFY(probe.handedOver.isEmpty());
            QCOMPARE(hooks.windows().size(), 1);
            QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("99998"));
        }
        UiHookScope hooks;
        WorkbookProbe probe;
        QVERIFY(probe.run(h));
        QCOMPARE(probe.handedOver.size(), 1);
        QCOMPARE(probe.text(1, 9), QStringLiteral("Recibo 99998 (1/1)"));
        // Three receipts: 99998, 99999 and 100000.
        QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("100001"));
        QVERIFY(w.cmdDoReport->isEnabled());
    }

    void typedTextsOutsideTheListsKeepTheRunOff()
    {
        Fixture206 f;
        frmRep_206 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(w.cmdDoReport->isEnabled());
        const struct { const char *control; int index; QString text; } cases[] = {
            {"cboPer", -1, QString()}, {"cboPer", -1, QStringLiteral("99")},
            {"cboDep", 0, QString()},  {"cboDep", 1, QStringLiteral("7")},
        };
        for (const auto &c : cases) {
            QComboBox *box = QString::fromLatin1(c.control) == QLatin1String("cboPer") ? w.cboPer : w.cboDep[c.index];
            const QString before = box->currentText();
            box->setEditText(c.text);
            QVERIFY2(!w.cmdDoReport->isEnabled(), c.control);
            box->setEditText(before);
            QVERIFY(w.cmdDoReport->isEnabled());
        }
        w.txtNumCscIni->setText(QStringLiteral("0"));
        QVERIFY(!w.cmdDoReport->isEnabled());
    }

    // "Abortar" answered while a statement of the tables runs: that statement is the last one,
    // no table is made after it, nothing is saved, the number stays, and the next run works.
    void abortWhileATableIsBuiltStopsThere()
    {
        Fixture206 f(0, 100000);
        // No limit on a statement, as on the program's own connection: on a busy machine one over
        // these employees can outlast the connection's default 30 s, and how long it takes is not
        // what is tested.
        gCnn.CommandTimeout = 0;
        frmRep_206 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
        QVERIFY(h.select("cboPer", QStringLiteral("1")));
        CheckAbortWhileATableIsBuilt(h, {"#Temp_EmpsRango01", "#Temp_EmpsRango", "#Temp_Emps", "#Temp_Movs"});
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("00001"));
        QVERIFY(w.cmdDoReport->isVisible());

        // The next run makes the whole set.
        UiHookScope hooks;
        WorkbookProbe probe;
        QVERIFY(probe.run(h));
        QCOMPARE(hooks.windows().size(), 0);
        QCOMPARE(probe.handedOver.size(), 1);
        QCOMPARE(probe.text(1, 9), QStringLiteral("Recibo 00001 (1/1)"));
        QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("00004"));
    }

    // Aborted after the first receipt: its envelope is kept, the workbook is marked, the closing
    // message says the set is partial, and the number stays for the set to be made again.
    void abortAfterAnEnvelopeMarksAPartialSet()
    {
        Fixture206 f;
        frmRep_206 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
        QVERIFY(h.select("cboPer", QStringLiteral("1")));
        UiHookScope hooks;
        bool clicked = false;
        connect(w.prgDoingReport, &QProgressBar::valueChanged, this, [&](int value) {
            if (value >= 1 && !clicked) {
                hooks.answerNextBox(vbYes);
                clicked = h.click("cmdAbortar");
            }
        });
        WorkbookProbe probe;
        QVERIFY(probe.run(h));
        QVERIFY(clicked);
        QCOMPARE(probe.handedOver.size(), 1);
        QCOMPARE(probe.text(1, 9), QStringLiteral("Recibo 00001 (1/1)"));
        QVERIFY(probe.columnHolds(2, QStringLiteral("Reporte ABORTADO")));
        QCOMPARE(hooks.boxes().size(), 2);
        QVERIFY(hooks.boxes()[1].text.contains(QLatin1String("PARCIAL")));
        QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("00001"));
    }

    // Past a sheet's last row the envelopes go on in a further sheet ("Sobre Recibo (2)", ...,
    // before the template sheet): the run ends as any other, and the saved workbook holds every
    // envelope once, in order, and opens on the first; each receipt's totals are the sums of its
    // lines, also when its blocks lie on two sheets. An envelope takes 40 rows and the next
    // starts 3 rows below it: a sheet of 90 rows holds two, one of 45 rows one. An aborted set is
    // marked on every sheet, its banner after its last envelope, and said to be partial.
    void envelopesPastOneSheet_data()
    {
        QTest::addColumn<int>("sheetRows");
        QTest::addColumn<int>("extraPerceptions");
        QTest::addColumn<bool>("twoCopies");
        QTest::addColumn<bool>("abort");
        QTest::addColumn<QStringList>("numbers");   // per output sheet
        QTest::addColumn<int>("totals");            // envelopes whose block is their receipt's last
        // Codes "1", "10", "3"; fifteen lines of "1" take two blocks of 14.
        QTest::newRow("two a sheet") << 90 << 0 << false << false << QStringList{"1,2", "3"} << 3;
        QTest::newRow("a receipt on two sheets") << 45 << 14 << false << false << QStringList{"1", "1", "2", "3"} << 3;
        QTest::newRow("one a sheet, two copies") << 45 << 0 << true << false << QStringList{"1", "1", "2", "2", "3", "3"} << 6;
        // Aborted once the first receipt is done: both its copies, on two sheets.
        QTest::newRow("aborted on the second sheet") << 45 << 0 << true << true << QStringList{"1", "1"} << 2;
    }

    void envelopesPastOneSheet()
    {
        QFETCH(int, sheetRows);
        QFETCH(bool, twoCopies);
        QFETCH(bool, abort);
        QFETCH(int, extraPerceptions);
        QFETCH(QStringList, numbers);
        QFETCH(int, totals);
        Fixture206 f(extraPerceptions);
        frmRep_206 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
        QVERIFY(h.select("cboPer", QStringLiteral("1")));
        if (twoCopies)
            QVERIFY(h.click("chkDosPorEmp"));
        QCOMPARE(w.chkDosPorEmp->isChecked(), twoCopies);
        QList<UiTestHooks::ShownBox> boxes;
        QString activeSheet;
        CheckEnvelopesPastOneSheet(h, w.prgDoingReport, sheetRows, abort, 9, 10, numbers, totals, boxes, activeSheet);
        if (QTest::currentTestFailed())
            return;
        if (abort) {
            QCOMPARE(boxes.size(), 2);
            QVERIFY2(boxes[1].text.contains(QStringLiteral("sólo los sobres de 1 de 3 recibos")),
                     qPrintable(boxes[1].text));
            QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("00001"));
        } else {
            QCOMPARE(boxes.size(), 0);
            QCOMPARE(activeSheet, QStringLiteral("Sobre Recibo"));
            QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("00004"));
        }
        QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
    }

    // The desktop has no program for the workbook of an aborted set: the note saying where it
    // was saved comes once the clerk has read and closed the message that the set is partial,
    // not on top of it.
    void partialSetToldBeforeTheSavedNote()
    {
        Fixture206 f;
        frmRep_206 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
        QVERIFY(h.select("cboPer", QStringLiteral("1")));
        CheckPartialSetToldBeforeTheSavedNote(h, w.prgDoingReport, QStringLiteral("Sobre Recibo XML 1.1"));
    }

    // A receipt stamped as CFDI 4.0 with the payroll complement 1.2 (namespaces as the tax
    // authority publishes them) is not printed in the 1.1 layout: the run is refused, naming
    // the receipt and the window that prints it, and nothing is handed over.
    void receiptOfComplement12IsRefused()
    {
        EnvelopeFixture f;
        const QString key = QStringLiteral("7b8c9d0e-2222-4333-8444-a55566677788");
        const QString uuid = QStringLiteral("AB12CD34-5E6F-4A70-8B91-C2D3E4F5A6B7");
        f.company.insert(QStringLiteral("nom10043"), {{"IdEmpleado", f.e3}, {"IdPeriodo", f.p1}, {"TipoDocumento", 0}, {"Estado", 3},
                                                      {"UUID", uuid}, {"GUIDDocumentoDSL", key},
                                                      {"FechaEmision", QDateTime(QDate(2025, 1, 16), QTime(9, 0))}});
        const QString xml = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" xmlns:nomina12=\"http://www.sat.gob.mx/nomina12\""
            " xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" Version=\"4.0\" Total=\"4726.96\" Sello=\"c2VsbG8=\""
            " TipoDeComprobante=\"N\"><cfdi:Complemento><nomina12:Nomina Version=\"1.2\" TotalPercepciones=\"5000.00\"/>"
            "<tfd:TimbreFiscalDigital Version=\"1.1\" UUID=\"") + uuid + QStringLiteral("\" SelloCFD=\"c2VsbG8=\"/>"
            "</cfdi:Complemento></cfdi:Comprobante>");
        demo::writeReceiptFile(f.dir.path(), kGuid, key, QStringLiteral("Zavala"), xml);
        f.open();
        gSqlInstance = f.fixture.dataSource();
        gCompanyGuid = kGuid;
        gHasDocDb = false;
        frmRep_206 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
        QVERIFY(h.select("cboPer", QStringLiteral("1")));
        UiHookScope hooks;
        WorkbookProbe probe;
        QVERIFY(probe.run(h));
        QVERIFY(probe.handedOver.isEmpty());
        QCOMPARE(hooks.windows().size(), 1);
        QCOMPARE(gBitacoTitle, QStringLiteral("E R R O R"));
        const QString text = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
        QVERIFY2(text.contains(QStringLiteral("CFDI 4.0 con Complemento de Nómina 1.2")), qPrintable(text));
        QVERIFY2(text.contains(uuid), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\"Sobre Recibo XML 1.2\"")), qPrintable(text));
        QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("00001"));
    }

    void nothingFound()
    {
        Fixture206 f;
        frmRep_206 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
        QVERIFY(h.select("cboPer", QStringLiteral("5")));
        UiHookScope hooks;
        WorkbookProbe probe;
        QVERIFY(probe.run(h));
        QVERIFY(probe.handedOver.isEmpty());
        QCOMPARE(hooks.windows().size(), 1);
        QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
                 QStringLiteral("\n NO Hay Movimientos:\n\n          En Criterio Seleccionado"));
        QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Movs")));
        QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("00001"));
    }

    void codeBoundsAreQuoted()
    {
        Fixture206 f;
        Envelope11Selection s;
        s.codeFrom = QStringLiteral("10");
        s.codeTo = QStringLiteral("10' OR 1=1 --");
        s.periodTypeId = 2;
        s.exercise = 2025;
        s.period = 1;
        s.departmentRange = false;
        TempTableGuard guard;
        const Envelope11Tables t = BuildEnvelope11TempTables(s, guard);
        // Only "10": a number from 10 on ("3" is below), and every number is below a
        // code with other characters than digits.
        QCOMPARE(CountTableRows(QStringLiteral("#Temp_Emps")), qint64(1));
        QCOMPARE(t.movements, qint64(1));
    }

    void defaultsKeptOnExit()
    {
        Fixture206 f;
        {
            frmRep_206 w;
            WindowHarness h(&w);
            QVERIFY(h.open());
            QVERIFY(!w.defaultsChanged());
            w.chkDosPorEmp->setChecked(true);
            w.AcceptLogoFile(QStringLiteral("/Datos/Logos/Empresa.JPG"));
            QVERIFY(w.defaultsChanged());
            QVERIFY(h.click("cmdExitRep_206"));
        }
        QFile file(frmRep_206::DefaultsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("/Datos/Logos/Empresa.JPG\r\n\r\n0\r\n1\r\n"));
        frmRep_206 again;
        WindowHarness h(&again);
        QVERIFY(h.open());
        QVERIFY(again.chkDosPorEmp->isChecked());
        QVERIFY(again.imgLogoJPG[1]->isVisible());   // the file does not exist
    }
};

VIRELDO_TEST_MAIN(TestFrmRep206)
#include "tst_frmrep206.moc"
