// The voucher receipt window driven by control name on a small company; the
// receipts read back from the saved .docx with python-docx.

#include <QTest>

#include "ClippedControls.h"
#include "CoreFixture.h"
#include "DocumentsFixture.h"
#include "DocxProbe.h"
#include "FormBehaviour.h"
#include "HeldClick.h"
#include "MsgBox.h"
#include "SavingCopy.h"
#include "WorkPulse.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "TextFile.h"
#include "WindowHarness.h"
#include "frmRep_505.h"
#include "core/word/WordGlobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

constexpr double kPointsPerCm = 72.0 / 2.54;

// The voucher concept: its text "Por Concepto" and the description in double
// quotes runs past the 32 characters of the right copy.
const QString kVoucher = QStringLiteral("Vales de despensa extraordinarios de fin de año");
const QString kConceptText = QStringLiteral("Por Concepto \"") + kVoucher + QLatin1Char('"');
// Weekly periods 1 to 11 of 2025: 1 January to 18 March.
const QString kWeeklyRange = QStringLiteral("1_01/01/2025 al 11_18/03/2025");

// A receipt line as the layout places it: each text from its column (counted
// from 1), cut to its width when one is given, blanks between.
QString Columns(const QList<std::tuple<int, QString, int>> &parts)
{
    QString line;
    for (const auto &[column, text, width] : parts) {
        line = line.leftJustified(column - 1, QLatin1Char(' '));
        line += width > 0 ? text.leftJustified(width, QLatin1Char(' '), true) : text;
    }
    return line;
}

struct Company : DocumentsFixture
{
    int voucher = 0;
    Company()
    {
        co.addPeriodType({.id = 3, .nombre = QStringLiteral("Periodo Quincenal"), .dias = 15, .ejercicio = 2025,
                          .periodoTrabajo = 5, .exercises = {2025}});
        voucher = co.addConcept({.tipo = 'P', .numero = 40, .descripcion = kVoucher});
    }
    int employee(const char *code, const QString &name, int type = 1, char status = 'A')
    {
        return co.addEmployee({.codigo = QString::fromLatin1(code), .status = status, .idTipoPeriodo = type,
                               .extra = {{"nombrelargo", name}}});
    }
    // A movement in a closed extraordinary period (3 unless given) or in the working one.
    void movement(int employee, double amount, int conceptId = 0, int period = 3, bool current = false)
    {
        co.addMovement({.idEmpleado = employee, .idPeriodo = co.periodId(2, 2025, period),
                        .idConcepto = conceptId ? conceptId : voucher, .importeTotal = amount,
                        .where = current ? demo::Where::Current : demo::Where::Historic});
    }
};

// The receipts of a document, split at its page breaks.
QList<QStringList> Receipts(const DocxProbe &probe)
{
    QList<QStringList> out{{}};
    for (const QString &line : probe.lines()) {
        if (line == QLatin1String("<page>"))
            out.append(QStringList());
        else
            out.last() << line;
    }
    if (!out.last().isEmpty() && out.last().last().isEmpty())
        out.last().removeLast(); // the empty paragraph after the last line
    return out;
}

// The employee codes of the receipts in order, from the left copy of each
// receipt's employee line (the 11th paragraph).
QStringList Codes(const DocxProbe &probe)
{
    QStringList out;
    for (const QStringList &r : Receipts(probe))
        out << (r.size() > 10 ? r[10].mid(18).section(QLatin1Char(' '), 0, 0) : QStringLiteral("?"));
    return out;
}

void openOn(frmRep_505 &w, WindowHarness &h, const QString &extPeriod = QStringLiteral("3"))
{
    QVERIFY(h.open());
    QVERIFY(h.select("cboPerExt", extPeriod));
    QVERIFY(h.select("cboConcepto", QStringLiteral("40   ") + kVoucher));
    QVERIFY(h.select("cboPer", QStringLiteral("11"), 1));
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(w.cmdDoReport->isEnabled());
}

} // namespace

class TestFrmRep505 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void windowAndRanges();
    void receipts();
    void orders();
    void namesakesInCodeOrder();
    void codeRangeBoundsAreText();
    void nothingFound();
    void abortKeepsTheReceiptsTyped();
    void failureEndsInTheLogWindow();
    void currentPeriod();
    void rememberedConcept();
    void companyWithoutTypesOrConcepts();
    void exitWhileAnotherCopyHoldsTheFolder_data();
    void exitWhileAnotherCopyHoldsTheFolder();
};

// First activation, the range list and the run button.
void TestFrmRep505::windowAndRanges()
{
    Company f;
    f.open();
    frmRep_505 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY_NOTHING_CLIPPED(&w);
    QCOMPARE(w.fraRep_505->title(), QStringLiteral(" Recibo de Vales "));
    QCOMPARE(w.windowTitle().isEmpty(), false);
    QCOMPARE(w.cboTipPerExt->count(), 1);
    QCOMPARE(w.cboTipPerExt->currentText(), QStringLiteral("Extraordinario"));
    QStringList ordinary;
    for (int i = 0; i < w.cboTipPer->count(); ++i)
        ordinary << w.cboTipPer->itemText(i);
    QCOMPARE(ordinary, (QStringList{"Semanal", "Quincenal"}));
    QCOMPARE(w.cboTipPer->currentIndex(), 0);
    QVERIFY(w.optVigHis[1]->isChecked());
    QVERIFY(w.optOrden[0]->isChecked());
    QVERIFY(w.cboYear->isEnabled());
    QCOMPARE(w.cboYear->currentText(), QStringLiteral("2025"));
    // The weekly type works period 12, yet the ordinary range offers its whole list.
    QCOMPARE(w.cboPer[0]->currentIndex(), 0);
    QCOMPARE(w.cboPer[1]->currentIndex(), w.cboPer[1]->count() - 1);
    QVERIFY(w.cboPer[1]->count() > 12);
    // The extraordinary type's working period is its first: the last period is chosen.
    QCOMPARE(w.cboPerExt->currentIndex(), w.cboPerExt->count() - 1);
    QVERIFY(w.cboPerExt->isEnabled());
    QCOMPARE(w.lstPers->count(), 0);
    QVERIFY(!w.cmdDoReport->isEnabled());
    QVERIFY(!w.cmdDelPer->isEnabled());
    // The ordinary range opens on the whole list, the working period (12) notwithstanding,
    // for each type chosen.
    for (const char *type : {"Semanal", "Quincenal", "Semanal"}) {
        QVERIFY(h.select("cboTipPer", QString::fromLatin1(type)));
        QCOMPARE(w.cboPer[0]->currentIndex(), 0);
        QCOMPARE(w.cboPer[1]->currentIndex(), w.cboPer[1]->count() - 1);
        QVERIFY(w.cboPer[1]->count() > 12);
    }
    QVERIFY(h.select("cboPerExt", QStringLiteral("3")));
    QCOMPARE(w.lblInfoPerExt->text(), QStringLiteral("Ext  3  (2025-03-01  a  2025-03-31)"));
    QVERIFY(!w.chkRangoEmps->isChecked());
    QCOMPARE(w.lblInfoRangoEmps[0]->text() + QLatin1Char('|') + w.lblInfoRangoEmps[1]->text() + QLatin1Char('|')
                 + w.lblInfoRangoEmps[2]->text(),
             QStringLiteral("Rango  Emps|Código Empleado Ini|Código Empleado Fin"));
    QCOMPARE(w.lblConcepto->text(), QStringLiteral("Concepto   (Vales)"));
    QVERIFY(w.cmdCodInFi[0]->text().isEmpty() && w.cmdCodInFi[1]->text().isEmpty());

    // Ranges: one item per type in type order, the same type replaced in place.
    QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
    QVERIFY(h.select("cboPer", QStringLiteral("4"), 0));
    QVERIFY(h.select("cboPer", QStringLiteral("4"), 1));
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(w.cmdDoReport->isEnabled());
    QVERIFY(h.select("cboTipPer", QStringLiteral("Semanal")));
    QVERIFY(h.select("cboPer", QStringLiteral("2"), 0));
    QVERIFY(h.select("cboPer", QStringLiteral("11"), 1));
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.select("cboPer", QStringLiteral("1"), 0));
    QVERIFY(h.click("cmdUpdatePer"));
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT fechafin FROM dbo.nom10002 WHERE idtipoperiodo=3"
                                                          " And ejercicio=2025 And numeroperiodo=4"));
    const QString end4 = rs.Fields(0).toDate().toString(u"yyyy/MM/dd");
    QCOMPARE(w.lstPers->count(), 2);
    QCOMPARE(w.lstPers->item(0)->text(), QStringLiteral("Sem (1, 2025/01/01  al  11, 2025/03/18)  001_011"));
    QCOMPARE(w.lstPers->item(1)->text(), QStringLiteral("Qui (4, ") + end4 + QStringLiteral(")  004_004"));
    QCOMPARE(w.lstPers->item(0)->data(Qt::UserRole).toInt(), 1);
    QCOMPARE(w.lstPers->item(1)->data(Qt::UserRole).toInt(), 3);

    // Another ordinary type keeps the ranges; an extraordinary period to run on is needed.
    QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
    QCOMPARE(w.lstPers->count(), 2);
    w.lstPers->setCurrentRow(1);
    QVERIFY(w.cmdDelPer->isEnabled());
    QVERIFY(h.click("cmdDelPer"));
    QCOMPARE(w.lstPers->count(), 1);
    QVERIFY(w.cmdDoReport->isEnabled());
    // Another exercise (without periods) empties the list and stops the run.
    QVERIFY(h.select("cboYear", QStringLiteral("2024")));
    QCOMPARE(w.lstPers->count(), 0);
    QCOMPARE(w.cboPerExt->currentText(), QStringLiteral("0"));
    QVERIFY(!w.cboPerExt->isEnabled());
    QVERIFY(!w.cmdUpdatePer->isEnabled());
    QVERIFY(!w.cmdDoReport->isEnabled());
}

// Four receipts in code order: the layout of both copies, the overflow lines,
// the amounts, the page and its font.
void TestFrmRep505::receipts()
{
    Company f;
    f.movement(f.employee("1", QStringLiteral("  ANA LOPEZ ")), 1234.5);
    const QString longName = QStringLiteral("MARIA GUADALUPE HERNANDEZ RODRIGUEZ");
    f.movement(f.employee("2", longName, 1, 'B'), 0);
    const int nameless = f.employee("3", QStringLiteral("X"));
    f.movement(nameless, -1234567.125);
    f.movement(f.employee("4", QStringLiteral("LUIS")), 2.345);
    f.movement(f.employee("5", QStringLiteral("OTRO CONCEPTO")), 50, f.co.conceptId('P', 32));
    f.movement(f.employee("6", QStringLiteral("OTRO TIPO"), 3), 50);
    f.movement(f.employee("7", QStringLiteral("OTRO PERIODO")), 50, 0, 4);
    f.co.exec(QStringLiteral("UPDATE nom10001 SET nombrelargo=NULL WHERE idempleado=%1").arg(nameless));
    f.open();
    frmRep_505 w;
    WindowHarness h(&w);
    openOn(w, h);
    DocxProbe probe;
    QVERIFY2(probe.run(h), qPrintable(probe.error));
    QCOMPARE(probe.handedOver.size(), 1);

    const QJsonObject s = probe.section();
    const QList<QPair<const char *, double>> lengths = {{"width", 21.7}, {"height", 9.3}, {"top", 1},
                                                        {"bottom", 1}, {"left", 0.5}, {"right", 0.5},
                                                        {"gutter", 0}, {"header", 1.25}, {"footer", 1.25}};
    for (const auto &[name, cm] : lengths)
        QVERIFY2(qAbs(s[QLatin1String(name)].toDouble() - cm * kPointsPerCm) < 0.1, name);
    QCOMPARE(s[QStringLiteral("orientation")].toInt(), 0);
    QCOMPARE(probe.fonts(), (QSet<QString>{QStringLiteral("Courier New 8")}));

    // Amounts rounded half to even, thousands with commas, the sign after "$ ".
    struct Expected
    {
        QString employee, amount;
    };
    const QList<Expected> expected = {{QStringLiteral("1  ANA LOPEZ"), QStringLiteral("$ 1,234.50")},
                                      {QStringLiteral("2  ") + longName, QStringLiteral("$ 0.00")},
                                      {QStringLiteral("3  "), QStringLiteral("$ -1,234,567.12")},
                                      {QStringLiteral("4  LUIS"), QStringLiteral("$ 2.34")}};
    const QList<QStringList> receipts = Receipts(probe);
    QCOMPARE(receipts.size(), expected.size());
    const QString blank;
    QStringList emphasized;
    for (int i = 0; i < receipts.size(); ++i) {
        const QString &employee = expected[i].employee;
        const QString &amount = expected[i].amount;
        const bool overflow = employee.size() > 32;
        QStringList lines(7, blank);
        lines << Columns({{19, kWeeklyRange, 35}, {89, kWeeklyRange, 32}}) << blank << blank
              << Columns({{19, employee, 52}, {89, employee, 32}});
        if (overflow)
            lines << Columns({{89, employee.mid(32), 0}});
        else
            lines << blank;
        lines << Columns({{19, amount, 70}, {89, amount, 0}});
        if (!overflow)
            lines << blank;
        lines << Columns({{19, kConceptText, 52}, {89, kConceptText, 32}})
              << Columns({{89, kConceptText.mid(32), 0}});
        QCOMPARE(receipts[i], lines);
        // The period line is the 8th paragraph, the employee the 11th, the amount always the 13th.
        QCOMPARE(receipts[i][12].mid(18).trimmed().section(QLatin1Char(' '), 0, 1), amount);
        QCOMPARE(receipts[i][12].indexOf(amount, 19), 88);
        const QString code = employee.section(QLatin1Char(' '), 0, 0);
        emphasized << code << code << amount << amount;
    }
    QCOMPARE(probe.emphasized(), emphasized);
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsRango")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsEmps")));
    QVERIFY(!gWordApp && !gWordDoc);
}

// The four orders over two listed period types; each receipt shows its type's range.
void TestFrmRep505::orders()
{
    Company f;
    f.movement(f.employee("1", QStringLiteral("ZETA")), 10);
    f.movement(f.employee("2", QStringLiteral("ALFA")), 20);
    f.movement(f.employee("10", QStringLiteral("MEDIO"), 3), 30);
    f.open();
    frmRep_505 w;
    WindowHarness h(&w);
    openOn(w, h);
    QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
    QVERIFY(h.select("cboPer", QStringLiteral("4"), 0));
    QVERIFY(h.select("cboPer", QStringLiteral("4"), 1));
    QVERIFY(h.click("cmdUpdatePer"));
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT fechainicio,fechafin FROM dbo.nom10002"
                                                          " WHERE idtipoperiodo=3 And ejercicio=2025 And numeroperiodo=4"));
    // A one-period range still has both halves.
    const QString fortnight = QStringLiteral("4_") + rs.Fields(0).toDate().toString(u"dd/MM/yyyy") + QStringLiteral(" al 4_")
                              + rs.Fields(1).toDate().toString(u"dd/MM/yyyy");
    const QList<QPair<int, QStringList>> cases = {{0, {"1", "10", "2"}},
                                                  {1, {"1", "2", "10"}},
                                                  {2, {"2", "10", "1"}},
                                                  {3, {"2", "1", "10"}}};
    for (const auto &[option, codes] : cases) {
        QVERIFY(h.click("optOrden", option));
        DocxProbe probe;
        QVERIFY2(probe.run(h), qPrintable(probe.error));
        QCOMPARE(Codes(probe), codes);
        for (const QStringList &r : Receipts(probe)) {
            const bool fortnightly = r[10].mid(18).startsWith(QStringLiteral("10 "));
            QCOMPARE(r[7].mid(18).trimmed().section(QLatin1Char(' '), 0, 2), fortnightly ? fortnight : kWeeklyRange);
        }
    }
}

// Two JUAN PEREZ, 6 given the lower id: by name, and by period type and name, their receipts come
// in code order (5, then 6), whatever order the server reads them in.
void TestFrmRep505::namesakesInCodeOrder()
{
    Company f;
    f.movement(f.employee("6", QStringLiteral("JUAN PEREZ")), 10);
    f.movement(f.employee("5", QStringLiteral("JUAN PEREZ")), 20);
    f.movement(f.employee("1", QStringLiteral("ALFA")), 30);
    f.open();
    frmRep_505 w;
    WindowHarness h(&w);
    openOn(w, h);
    for (int option : {2, 3}) {
        QVERIFY(h.click("optOrden", option));
        DocxProbe probe;
        QVERIFY2(probe.run(h), qPrintable(probe.error));
        QCOMPARE(Codes(probe), (QStringList{"1", "5", "6"}));
    }
}

// The bounds are compared as text and quoted: "10" lies between "1" and "2",
// and a bound with an apostrophe neither breaks nor changes the statement.
void TestFrmRep505::codeRangeBoundsAreText()
{
    Company f;
    for (const char *code : {"1", "10", "2", "O'B", "ZZ"})
        f.movement(f.employee(code, QStringLiteral("EMPLEADO")), 1);
    f.open();
    frmRep_505 w;
    WindowHarness h(&w);
    openOn(w, h);
    QVERIFY(h.click("chkRangoEmps"));
    const QList<QPair<QStringList, QStringList>> cases = {
        // Codes of digits as numbers (10 is above 2), before any code with other characters.
        {{"1", "2"}, {"1", "2"}},
        {{"O'A", "O'Z"}, {"O'B"}},
        {{"3' OR '1'='1", ""}, {"O'B", "ZZ"}},
        {{"", "1"}, {"1"}},
    };
    for (const auto &[bounds, codes] : cases) {
        w.cmdCodInFi[0]->setText(bounds[0]);
        w.cmdCodInFi[1]->setText(bounds[1]);
        DocxProbe probe;
        QVERIFY2(probe.run(h), qPrintable(probe.error));
        QCOMPARE(Codes(probe), codes);
    }
}

// No movement of the concept in the chosen period: the log window, no document.
void TestFrmRep505::nothingFound()
{
    Company f;
    f.movement(f.employee("1", QStringLiteral("ANA")), 10, 0, 4);
    f.open();
    frmRep_505 w;
    WindowHarness h(&w);
    openOn(w, h);
    UiHookScope hooks;
    DocxProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].name, QStringLiteral("frmBitaco"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\n NO Hay Movimientos:\n\n          En Criterio Seleccionado"));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsEmps")));
    QVERIFY(!gWordApp && !gWordDoc);
    QVERIFY(w.cmdDoReport->isVisible() && w.cmdDoReport->isEnabled());
}

// Abort during the typing: the receipts typed so far, no message, tables dropped.
void TestFrmRep505::abortKeepsTheReceiptsTyped()
{
    Company f;
    for (const char *code : {"1", "2", "3"})
        f.movement(f.employee(code, QStringLiteral("EMPLEADO")), 1);
    f.open();
    frmRep_505 w;
    WindowHarness h(&w);
    openOn(w, h);
    QVERIFY(!w.cmdAbortar->isVisible());
    bool shownWhileBusy = false;
    const auto connection = connect(w.prgDoingReport, &QProgressBar::valueChanged, this, [&](int value) {
        shownWhileBusy = w.cmdAbortar->isVisible() && !w.cmdDoReport->isVisible() && !w.lstPers->isEnabled();
        if (value > 0)
            gAbort = true;
    });
    UiHookScope hooks;
    DocxProbe probe;
    QVERIFY2(probe.run(h), qPrintable(probe.error));
    disconnect(connection);
    gAbort = false;
    QVERIFY(shownWhileBusy);
    QVERIFY(hooks.windows().isEmpty());
    QCOMPARE(Codes(probe), QStringList{"1"});
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsEmps")));
    QVERIFY(w.cmdDoReport->isVisible() && !w.cmdAbortar->isVisible() && w.lstPers->isEnabled());
}

// A statement that fails half-way (no closed-movement table): the log window
// with the error, the tables made so far dropped, no document.
void TestFrmRep505::failureEndsInTheLogWindow()
{
    Company f;
    f.movement(f.employee("1", QStringLiteral("ANA")), 10);
    f.open();
    frmRep_505 w;
    WindowHarness h(&w);
    openOn(w, h);
    gCnn.Execute(QStringLiteral("DROP TABLE nom10007"));
    UiHookScope hooks;
    DocxProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("E R R O R"));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsRango")));
    QVERIFY(!gWordApp && !gWordDoc);
    QVERIFY(w.cmdDoReport->isVisible() && w.cmdDoReport->isEnabled());
    QVERIFY(w.cboTipPerExt->isEnabled() && w.cboYear->isEnabled());
}

// "Vigente": the extraordinary type's working period alone, locked, its
// movements in the current-period table; the switch empties the ranges.
void TestFrmRep505::currentPeriod()
{
    Company f;
    const int ana = f.employee("1", QStringLiteral("ANA"));
    f.movement(ana, 10, 0, 1, true);
    f.movement(f.employee("2", QStringLiteral("BETO")), 20, 0, 3);
    f.open();
    frmRep_505 w;
    WindowHarness h(&w);
    openOn(w, h);
    QVERIFY(h.click("optVigHis", 0));
    QCOMPARE(w.lstPers->count(), 0);
    QVERIFY(!w.cmdDoReport->isEnabled());
    QVERIFY(!w.cboYear->isEnabled());
    QVERIFY(!w.cboPerExt->isEnabled());
    QCOMPARE(w.cboPerExt->count(), 1);
    QCOMPARE(w.cboPerExt->currentText(), QStringLiteral("1"));
    QVERIFY(h.click("cmdUpdatePer"));
    DocxProbe probe;
    QVERIFY2(probe.run(h), qPrintable(probe.error));
    QCOMPARE(Codes(probe), QStringList{"1"});
    QVERIFY(h.click("optVigHis", 1));
    QCOMPARE(w.lstPers->count(), 0);
    QVERIFY(w.cboYear->isEnabled());
}

// Defs_505.Key: the remembered concept chosen at the first activation, the
// shown one written on exit; a missing, empty or unknown value gives the first.
void TestFrmRep505::rememberedConcept()
{
    Company f;
    f.open();
    const QString path = gAppPath + QStringLiteral("/Defs_505.Key");
    const QList<std::tuple<QByteArray, QString, QString>> cases = {
        {"40\r\n", QStringLiteral("40   ") + kVoucher, QStringLiteral("40")},
        {"32.4\r\n", QStringLiteral("32   Despensa en vales"), QStringLiteral("32")},
        {"999\r\n", QStringLiteral("1    Sueldo"), QStringLiteral("1")},
        {"", QStringLiteral("1    Sueldo"), QStringLiteral("1")},
        {"-", QStringLiteral("1    Sueldo"), QStringLiteral("1")},
    };
    for (const auto &[content, shown, saved] : cases) {
        if (content == "-") {
            QFile::remove(path);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        frmRep_505 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QCOMPARE(w.cboConcepto->currentText(), shown);
        QVERIFY(h.click("cmdExitRep_505"));
        const files::ReadResult read = files::readLines(path, files::Encoding::Cp1252, 1);
        QVERIFY(read.ok);
        QCOMPARE(read.lines.value(0), saved);
    }
    // Another concept chosen is the one remembered.
    frmRep_505 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select("cboConcepto", QStringLiteral("18   Prima vacacional")));
    QVERIFY(h.click("cmdExitRep_505"));
    QCOMPARE(files::readLines(path, files::Encoding::Cp1252, 1).lines.value(0), QStringLiteral("18"));
}

// A company without period types or perception concepts: the window opens
// with nothing to run, and the defaults file is not rewritten.
void TestFrmRep505::companyWithoutTypesOrConcepts()
{
    DocumentsFixture f(false);
    f.co.exec(QStringLiteral("DELETE FROM nom10004"));
    f.open();
    const QString path = gAppPath + QStringLiteral("/Defs_505.Key");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("7\r\n");
    }
    frmRep_505 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.cboTipPer->count(), 0);
    QCOMPARE(w.cboTipPerExt->count(), 0);
    QCOMPARE(w.cboConcepto->count(), 0);
    QVERIFY(!w.cmdUpdatePer->isEnabled());
    QCOMPARE(w.lstPers->count(), 0);
    QVERIFY(!w.cmdDoReport->isEnabled());
    QVERIFY(h.click("cmdExitRep_505"));
    QCOMPARE(files::readLines(path, files::Encoding::Cp1252, 1).lines.value(0), QStringLiteral("7"));
}

// Salir after another concept was chosen, while another copy of the program holds the program
// folder: the remembered concept waits for the folder. Meanwhile the window repaints, shows the
// wait cursor, and "Generar Reporte" clicked then (the click taken at once, or one the window
// system held) is dropped: no report is made, then or afterwards. What follows tells the truth: nothing
// when the other copy let go in time and the concept was written, the box saying the options
// were not saved when it held on, the file as it was.
void TestFrmRep505::exitWhileAnotherCopyHoldsTheFolder_data()
{
    QTest::addColumn<bool>("letsGo");
    QTest::newRow("the other copy lets go") << true;
    QTest::newRow("the other copy holds on") << false;
}

void TestFrmRep505::exitWhileAnotherCopyHoldsTheFolder()
{
    QFETCH(bool, letsGo);
    Company f;
    f.open();
    const QString path = gAppPath + QStringLiteral("/Defs_505.Key");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("40\r\n");
    }
    frmRep_505 w;
    WindowHarness h(&w);
    openOn(w, h);
    QVERIFY(h.select("cboConcepto", QStringLiteral("18   Prima vacacional")));
    UiHookScope hooks;
    DocxProbe probe;

    Copy copy = startCopy(gAppPath + QStringLiteral("/Defs_999.Key"), "de otra copia", true);
    QVERIFY2(stoppedInItsTurn(copy), "the copy ended before its exchange");
    // Continued once, while it is stopped in its turn; waited for until it has ended.
    QString said;
    const auto letGo = [&] {
        if (copy.pid <= 0)
            return;
        goOn(copy);
        said = endOf(copy);
    };

    struct Paints : QObject
    {
        int count = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            count += e->type() == QEvent::Paint;
            return false;
        }
    } paints;
    w.installEventFilter(&paints);
    HeldClick heldClick(w.cmdDoReport);
    bool exitReturned = false;
    int beats = 0, paintsWhileWaiting = 0;
    bool waitCursor = true;
    QTimer during;
    during.setInterval(20);
    QObject::connect(&during, &QTimer::timeout, &w, [&] {
        if (exitReturned || !workpulse::inBeat())
            return;
        ++beats;
        waitCursor = waitCursor && IsHourglass();
        paintsWhileWaiting = paints.count;
        if (beats == 1) {
            paints.count = 0;
            heldClick.send();
            QTest::mouseClick(w.cmdDoReport, Qt::LeftButton);
        }
        w.update();
        // Time in a beat is not waiting: the window's save gets the folder once the copy is over.
        if (letsGo && beats == 3)
            letGo();
    });
    during.start();
    QVERIFY(h.click("cmdExitRep_505"));
    exitReturned = true;
    during.stop();
    letGo();
    QCOMPARE(said, QStringLiteral("guardado"));
    WindowHarness::pump();

    QVERIFY2(beats > 1, "the window did not answer while its options waited for the folder");
    QVERIFY2(paintsWhileWaiting > 0, "the window did not repaint while it waited");
    QVERIFY2(waitCursor, "no wait cursor while the window waited");
    QVERIFY(!IsHourglass());
    QVERIFY(probe.handedOver.isEmpty());
    QVERIFY(w.isHidden());
    const QString saved = files::readLines(path, files::Encoding::Cp1252, 1).lines.value(0);
    if (letsGo) {
        QCOMPARE(saved, QStringLiteral("18"));
        QCOMPARE(hooks.boxes().size(), 0);
    } else {
        QCOMPARE(saved, QStringLiteral("40"));
        QCOMPARE(hooks.boxes().size(), 1);
        const QString text = hooks.boxes()[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("No se pudieron guardar las opciones en \"Defs_505.Key\"")), qPrintable(text));
    }
    QCOMPARE(hooks.windows().size(), 0);
}

VIRELDO_TEST_MAIN(TestFrmRep505)
#include "tst_frmrep505.moc"
