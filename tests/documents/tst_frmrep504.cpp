// The time-clock card and settlement window driven by control name on a small
// company: the cards read back from the saved .docx with python-docx, the
// settlement letter from the saved workbook.

#include <QTest>

#include "ClippedControls.h"
#include "CoreFixture.h"
#include "DemoCompany.h"
#include "DocumentsFixture.h"
#include "DocxProbe.h"
#include "SheetRuns.h"
#include "Globals.h"
#include "PeriodProbe.h"
#include "WindowHarness.h"
#include "frmRep_504.h"
#include "core/word/WordGlobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr double kPointsPerCm = 72.0 / 2.54;

// Weekly period 11 of 2025 runs from 12 to 18 March.
const QDate kEnd(2025, 3, 18);

// Employees of the card cases; each case says who gets a card at the end of
// period 11 and why.
void addCardEmployees(DocumentsFixture &f)
{
    auto emp = [&](const char *code, char status, QDate alta, QDate baja, QDate reingreso, int dept = 1, int pos = 1,
                   int type = 1) {
        return f.co.addEmployee({.codigo = QString::fromLatin1(code), .status = status, .fechaAlta = alta, .fechaBaja = baja,
                                 .fechaReingreso = reingreso, .idTipoPeriodo = type, .idDepartamento = dept,
                                 .idPuesto = pos, .extra = {{"nombrelargo", QStringLiteral("EMPLEADO ") + QString::fromLatin1(code)}}});
    };
    const QDate hired(2020, 1, 6);
    emp("1", 'A', hired, {}, {});                                  // card
    emp("10", 'A', hired, {}, {});                                 // card, ordered as text between 1 and 2
    emp("2", 'B', hired, kEnd, {});                                // left on the period end: no card
    emp("3", 'B', hired, kEnd.addDays(1), {});                     // left the day after: card
    emp("4", 'R', hired, QDate(2022, 1, 1), {});                   // re-entered without a date: no card
    emp("5", 'A', kEnd, {}, {});                                   // hired on the period end: card
    emp("6", 'A', kEnd.addDays(1), {}, {});                        // hired after it: no card
    emp("7", 'b', hired, kEnd.addDays(-3), {});                    // lower-case leaver before the end: no card
    emp("8", 'R', hired, QDate(2022, 1, 1), QDate(2024, 5, 2), 0, 0); // re-entered, no department or position: card
    emp("9", 'A', hired, {}, {}, 1, 1, 2);                         // another period type: not selected
}

} // namespace

class TestFrmRep504 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { gRepMode = QStringLiteral("0"); }
    void cleanup() { gRepMode.clear(); }
    void modes_data();
    void modes();
    void cardsOfThePeriod();
    void codeRangeBoundsAreText();
    void nothingFound();
    void abortKeepsTheCardsTyped();
    void companyWithoutPeriodTypes();
    void failureEndsInTheLogWindow();
    void settlementLetter();
    void settlementNothingFound();
};

void TestFrmRep504::modes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("severance");
    QTest::newRow("cards") << QStringLiteral("0") << false;
    QTest::newRow("empty mode is cards") << QString() << false;
    QTest::newRow("two is cards") << QStringLiteral("2") << false;
    QTest::newRow("severance") << QStringLiteral("1") << true;
}

// Card mode: ordinary types, Histórico with the period before the working one,
// the code range; severance mode: every type, Vigente with the working period,
// one code that enables the run.
void TestFrmRep504::modes()
{
    QFETCH(QString, mode);
    QFETCH(bool, severance);
    DocumentsFixture f;
    f.open();
    gRepMode = mode;
    frmRep_504 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY_NOTHING_CLIPPED(&w);
    QCOMPARE(w.fraRep_504->title(), severance ? QStringLiteral(" Finiquitos ") : QStringLiteral(" Tarjetas Reloj Checador "));
    QStringList types;
    for (int i = 0; i < w.cboTipPer->count(); ++i)
        types << w.cboTipPer->itemText(i);
    QCOMPARE(types, severance ? (QStringList{"Semanal", "Extraordinario"}) : QStringList{"Semanal"});
    QCOMPARE(w.cboTipPer->currentIndex(), 0);
    QCOMPARE(w.optVigHis[severance ? 0 : 1]->isChecked(), true);
    QCOMPARE(w.cboPer->currentText(), severance ? QStringLiteral("12") : QStringLiteral("11"));
    QCOMPARE(w.fraRango->isVisible(), !severance);
    QCOMPARE(w.lblInfoRangoEmps[0]->text() + QLatin1Char('|') + w.lblInfoRangoEmps[1]->text() + QLatin1Char('|')
                 + w.lblInfoRangoEmps[2]->text(),
             QStringLiteral("Rango  Emps|Código Empleado Ini|Código Empleado Fin"));
    QCOMPARE(w.txtCodEmp->isVisible(), severance);
    QCOMPARE(w.lblCodEmp->isVisible(), severance);
    QCOMPARE(w.lblInfoPer->text(), severance ? QStringLiteral("Sem  12  (2025-03-19  a  2025-03-25)")
                                             : QStringLiteral("Sem  11  (2025-03-12  a  2025-03-18)"));
    QCOMPARE(w.cmdDoReport->isEnabled(), !severance);
    if (severance) {
        QVERIFY(h.type("txtCodEmp", QStringLiteral("   ")));
        QVERIFY(!w.cmdDoReport->isEnabled());
        QVERIFY(h.type("txtCodEmp", QStringLiteral(" a1 ")));
        QVERIFY(w.cmdDoReport->isEnabled());
        QVERIFY(h.focus("cboTipPer"));
        QCOMPARE(w.txtCodEmp->text(), QStringLiteral("A1"));
    }
}

void TestFrmRep504::cardsOfThePeriod()
{
    DocumentsFixture f;
    addCardEmployees(f);
    f.open();
    frmRep_504 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    DocxProbe probe;
    QVERIFY2(probe.run(h), qPrintable(probe.error));
    QCOMPARE(probe.handedOver.size(), 1);

    const QJsonObject s = probe.section();
    const QList<QPair<const char *, double>> lengths = {{"width", 12.6}, {"height", 21.7}, {"top", 0.5},
                                                        {"bottom", 0.5}, {"left", 0.5}, {"right", 0.5},
                                                        {"gutter", 0}, {"header", 1.25}, {"footer", 1.25}};
    for (const auto &[name, cm] : lengths)
        QVERIFY2(qAbs(s[QLatin1String(name)].toDouble() - cm * kPointsPerCm) < 0.1, name);
    QCOMPARE(s[QStringLiteral("orientation")].toInt(), 0);
    QCOMPARE(probe.fonts(), (QSet<QString>{QStringLiteral("Courier New 8")}));
    for (const QJsonValue &p : probe.body()) {
        const QJsonObject fmt = p.toObject()[QStringLiteral("format")].toObject();
        QCOMPARE(fmt[QStringLiteral("before")].toDouble(), 0.0);
        QCOMPARE(fmt[QStringLiteral("after")].toDouble(), 0.0);
    }

    // Cards in code order as text, five empty lines before the five typed ones.
    const QString blank;
    auto card = [&](const char *code, const char *dept, const char *position) {
        return QStringList{blank, blank, blank, blank, blank, QStringLiteral("  ") + QString::fromLatin1(code),
                           QStringLiteral("    EMPLEADO ") + QString::fromLatin1(code),
                           QStringLiteral("    Sem 11 (12/03/2025 - 18/03/2025)"),
                           QStringLiteral("    ") + QString::fromUtf8(dept), QStringLiteral("    ") + QString::fromUtf8(position)};
    };
    const QString page = QStringLiteral("<page>");
    QStringList expected = card("1", "10 Producción", "Soldador");
    for (const auto &[code, dept, position] : std::initializer_list<std::tuple<const char *, const char *, const char *>>{
             {"10", "10 Producción", "Soldador"}, {"3", "10 Producción", "Soldador"}, {"5", "10 Producción", "Soldador"},
             {"8", "0 ", ""}})
        expected << page << card(code, dept, position);
    QStringList got = probe.lines();
    if (!got.isEmpty() && got.last().isEmpty())
        got.removeLast(); // the empty paragraph after the last line
    QCOMPARE(got, expected);
    QCOMPARE(probe.emphasized(), (QStringList{"1", "10", "3", "5", "8"}));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsRango")));
}

// The bounds are compared as text and quoted: "10" lies between "1" and "2",
// and a bound with an apostrophe neither breaks nor changes the statement.
void TestFrmRep504::codeRangeBoundsAreText()
{
    DocumentsFixture f;
    addCardEmployees(f);
    f.co.addEmployee({.codigo = QStringLiteral("O'B"), .extra = {{"nombrelargo", "EMPLEADO O'B"}}});
    f.open();
    frmRep_504 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkRangoEmps"));
    const QList<QPair<QStringList, QStringList>> cases = {
        // Codes of digits as numbers, before any code with other characters.
        {{"1", "2"}, {"1"}},
        {{"O'A", "O'Z"}, {"O'B"}},
        {{"3' OR '1'='1", ""}, {"O'B"}},
    };
    for (const auto &[bounds, codes] : cases) {
        w.cmdCodInFi[0]->setText(bounds[0]);
        w.cmdCodInFi[1]->setText(bounds[1]);
        DocxProbe probe;
        QVERIFY2(probe.run(h), qPrintable(probe.error));
        QCOMPARE(probe.emphasized(), codes);
    }
}

void TestFrmRep504::nothingFound()
{
    DocumentsFixture f;
    addCardEmployees(f);
    f.open();
    frmRep_504 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkRangoEmps"));
    w.cmdCodInFi[0]->setText(QStringLiteral("X"));
    UiHookScope hooks;
    DocxProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].name, QStringLiteral("frmBitaco"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\n NO Hay Movimientos:\n\n          En Criterio Seleccionado"));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
    QVERIFY(w.cmdDoReport->isEnabled());
}

// Abort during the typing: the cards typed so far, no message, tables dropped.
void TestFrmRep504::abortKeepsTheCardsTyped()
{
    DocumentsFixture f;
    addCardEmployees(f);
    f.open();
    frmRep_504 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(!w.cmdAbortar->isVisible());
    bool shownWhileBusy = false;
    const auto connection = connect(w.prgDoingReport, &QProgressBar::valueChanged, this, [&](int value) {
        shownWhileBusy = w.cmdAbortar->isVisible() && !w.cmdDoReport->isVisible();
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
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.emphasized(), QStringList{"1"});
    QVERIFY(!probe.lines().contains(QStringLiteral("<page>")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
    QVERIFY(w.cmdDoReport->isVisible() && !w.cmdAbortar->isVisible());
}

// Without period types the window opens with nothing to run, in both modes.
void TestFrmRep504::companyWithoutPeriodTypes()
{
    DocumentsFixture f(false);
    f.open();
    for (const QString &mode : {QStringLiteral("0"), QStringLiteral("1")}) {
        gRepMode = mode;
        frmRep_504 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QCOMPARE(w.cboTipPer->count(), 0);
        if (w.txtCodEmp->isVisible())
            QVERIFY(h.type("txtCodEmp", QStringLiteral("1")));
        QVERIFY(!w.cmdDoReport->isEnabled());
    }
}

// A statement that fails half-way (no position table): the log window with the
// error, the tables made so far dropped, no document, the window usable again.
void TestFrmRep504::failureEndsInTheLogWindow()
{
    DocumentsFixture f;
    f.co.addEmployee({.codigo = QStringLiteral("1"), .status = 'B', .idTipoPeriodo = 1});
    f.co.exec(QStringLiteral("DROP TABLE nom10006"));
    f.open();
    for (const QString &mode : {QStringLiteral("0"), QStringLiteral("1")}) {
        gRepMode = mode;
        frmRep_504 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        if (w.txtCodEmp->isVisible())
            QVERIFY(h.type("txtCodEmp", QStringLiteral("1")));
        UiHookScope hooks;
        DocxProbe probe;
        QVERIFY(probe.run(h));
        QVERIFY(probe.handedOver.isEmpty());
        QCOMPARE(hooks.windows().size(), 1);
        QCOMPARE(gBitacoTitle, QStringLiteral("E R R O R"));
        QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsRango")));
        QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsDepto")));
        QVERIFY(!gWordApp && !gWordDoc);
        QVERIFY(w.cmdDoReport->isVisible() && w.cmdDoReport->isEnabled());
        QVERIFY(w.cboTipPer->isEnabled());
        // The exercise stays as the mode had it: locked in "Vigente".
        QCOMPARE(w.cboYear->isEnabled(), mode == QStringLiteral("0"));
    }
}

void TestFrmRep504::settlementLetter()
{
    DocumentsFixture f;
    // Left on 15 March; re-hired after an earlier leave, so the letter counts from the re-entry.
    const int id = f.co.addEmployee({.codigo = QStringLiteral("S1"), .status = 'B', .fechaAlta = QDate(2018, 2, 1),
                                     .fechaBaja = QDate(2025, 3, 15), .fechaReingreso = QDate(2021, 6, 7),
                                     .fechaNacimiento = QDate(1990, 5, 17), .idTipoPeriodo = 1, .idPuesto = 1,
                                     .sueldoDiario = 512.345, .sueldoIntegrado = 540.5,
                                     .extra = {{"nombrelargo", "LAURA GOMEZ"}, {"rfc", "GOLA"}, {"homoclave", "X12"},
                                               {"numerosegurosocial", "12345678901"}}});
    f.co.addEmployee({.codigo = QStringLiteral("S2"), .status = 'A', .idTipoPeriodo = 1});
    const int period = f.co.periodId(1, 2025, 11);
    auto mov = [&](char tipo, int numero, double amount) {
        f.co.addMovement({.idEmpleado = id, .idPeriodo = period, .idConcepto = f.co.conceptId(tipo, numero),
                          .importeTotal = amount, .where = demo::Where::Historic});
    };
    mov('P', 1, 2500);
    mov('P', 3, 1200.5);
    mov('P', 19, 0.004);     // counted, but its row stays empty
    mov('P', 18, 300.25);
    mov('P', 32, 400);       // paid in kind: not in the letter
    mov('D', 45, 1000.75);
    mov('N', 0, 3000);       // not a perception or a deduction
    f.open();
    gRepMode = QStringLiteral("1");
    frmRep_504 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optVigHis", 1));
    QVERIFY(h.select("cboPer", QStringLiteral("11")));
    QVERIFY(h.type("txtCodEmp", QStringLiteral("s1")));
    QVERIFY(h.focus("cboTipPer"));
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.sheet->name(), QStringLiteral("Carta Finiquito"));
    QCOMPARE(probe.sheet->workbook()->worksheetsCount(), 1);
    // Header: the company's data, its RFC with the date of incorporation as yymmdd.
    QCOMPARE(probe.text(1, 1), QStringLiteral("ACEROS NORTE SA"));
    QCOMPARE(probe.text(2, 1), QStringLiteral("Av. Industria 100"));
    QCOMPARE(probe.text(3, 1), QStringLiteral("Monterrey CP 64000"));
    QCOMPARE(probe.text(4, 1), QStringLiteral("RP: B1234567103"));
    QCOMPARE(probe.text(5, 1), QStringLiteral("RFC: ANO-990407-AB1"));
    // Employee block from row 7: the RFC with the birth date, the NSS as 2-2-2-4-1.
    QCOMPARE(probe.text(7, 1), QStringLiteral("No. Emp. S1"));
    QCOMPARE(probe.text(7, 2), QStringLiteral("LAURA GOMEZ"));
    QCOMPARE(probe.text(7, 5), QStringLiteral("Puesto vigente: Soldador"));
    QCOMPARE(probe.text(8, 1), QStringLiteral("RFC: GOLA-900517-X12"));
    QCOMPARE(probe.text(8, 5), QStringLiteral("Afiliación IMSS: 12-34-56-7890-1"));
    QCOMPARE(probe.sheet->computedValue(9, 4).number(), 512.34);
    QCOMPARE(probe.sheet->computedValue(9, 7).number(), 540.5);
    QCOMPARE(probe.text(10, 1), QStringLiteral("Fecha de Ingreso: 07-06-2021   Fecha de Baja: 15-03-2025"));
    // Net: 2500 + 1200.50 + 300.25 - 1000.75 = 3000.00.
    QCOMPARE(probe.text(12, 1), QStringLiteral("RECIBI DE ACEROS NORTE SA LA CANTIDAD DE $3,000.00 (* TRES MIL PESOS 00/100 M.N. *)"
                                               " IMPORTE DE LOS SIGUIENTES CONCEPTOS POR EL FINIQUITO DE MI RELACION CON DICHA EMPRESA:"));
    // Table from row 16, four perceptions against one deduction: height 4.
    QCOMPARE(probe.row(16, 6), QStringLiteral("Número|Percepción|Importe|Número|Deducción|Importe"));
    QCOMPARE(probe.row(17, 6), QStringLiteral(" 1|Sueldo|2500| 45|ISR|1000.75"));
    QCOMPARE(probe.row(18, 6), QStringLiteral(" 3|Vacaciones|1200.5|||"));
    QCOMPARE(probe.row(19, 6), QStringLiteral(" 18|Prima vacacional|300.25|||"));
    QCOMPARE(probe.row(20, 6), QStringLiteral("|||||"));
    QCOMPARE(probe.row(22, 6), QStringLiteral("Total Percepciones||=SUM(C17:C20)>4000.75|Total Deducciones||=SUM(F17:F20)>1000.75"));
    QCOMPARE(probe.row(23, 3), QStringLiteral("Neto a Pagar||=C22-F22>3000"));
    const QString waiver = probe.text(25, 1);
    QVERIFY(waiver.startsWith(QStringLiteral("Así mismo manifiesto que ingresé a esta empresa, con fecha del 7 de Junio del 2021"
                                             " y  con fecha de baja del 15 de Marzo del 2025 con un salario de $512.34 pesos diarios;")));
    const QJsonObject spans = RunPythonJson(kBoldSpans, {probe.handedOver.last()});
    QCOMPARE(spans[QStringLiteral("first")].toInt(), 64);
    QCOMPARE(spans[QStringLiteral("bold")].toVariant().toStringList(),
             (QStringList{"7 de Junio del 2021", "15 de Marzo del 2025", "$512.34 pesos diarios"}));
    QCOMPARE(probe.text(38, 1), QStringLiteral("Nombre:") + QString(40, QLatin1Char('_')));
    QCOMPARE(probe.text(42, 1), QStringLiteral("Recibí dicha cantidad con Cheque No.") + QString(20, QLatin1Char('_')));
    QVERIFY(probe.text(46, 1).startsWith(QStringLiteral("Monterrey, a ")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Movs")));
}

// An active employee, or a leaver without movements in the period: the log window.
void TestFrmRep504::settlementNothingFound()
{
    DocumentsFixture f;
    f.co.addEmployee({.codigo = QStringLiteral("A1"), .status = 'A', .idTipoPeriodo = 1});
    f.co.addEmployee({.codigo = QStringLiteral("B1"), .status = 'B', .fechaBaja = QDate(2025, 3, 1), .idTipoPeriodo = 1});
    f.open();
    gRepMode = QStringLiteral("1");
    frmRep_504 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    for (const QString &code : {QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("B1'")}) {
        w.txtCodEmp->setText(code);
        UiHookScope hooks;
        PeriodProbe probe;
        QVERIFY(probe.run(h));
        QVERIFY(probe.handedOver.isEmpty());
        QCOMPARE(hooks.windows().size(), 1);
        QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
        QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Movs")));
    }
}

VIRELDO_TEST_MAIN(TestFrmRep504)
#include "tst_frmrep504.moc"
