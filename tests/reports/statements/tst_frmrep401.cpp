// The account statement window driven by control name on a small company: its
// two modes, and the sheets its runs hand over.

#include <QTest>

#include "ClippedControls.h"
#include "CoreFixture.h"
#include "PeriodProbe.h"
#include "StatementFixture.h"
#include "WindowHarness.h"
#include "frmRep_401.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Fortnights 1-4 of 2025 are closed; 5 is the working one.
void addMovements(StatementFixture &f)
{
    // Periods 3 and 4 below feed the doubtful cells that oneConceptByCode checks at row 6, columns
    // 7 and 8 (Quincena 3 and 4). The period 5 movement falls outside the preselected range 1 to
    // 4, so it shows in no column.
    f.movement(f.e1, 1, f.sueldo, 5000, 5000);
    f.movement(f.e1, 2, f.sueldo, 5000, 5000);
    f.movement(f.e1, 3, f.sueldo, 5000, 4000);        // parts short by 1,000
    f.movement(f.e1, 4, f.sueldo, 100, -50, 150);     // a negative part
    f.movement(f.e1, 5, f.sueldo, 999, 999);          // the working period: not closed
    f.movement(f.e1, 1, f.isr, -20);
    f.movement(f.e2, 1, f.sueldo, 3000, 3000, 0, 10); // reported
    f.movement(f.e2, 2, f.sueldo, 1500, 1500);
    f.movement(f.e2, 2, f.sueldo, 1500, 1500);
    f.movement(f.e3, 1, f.sueldo, 0);                 // all amounts zero
    // Period 2 lands in column 6 of the sheet, which is the -30 that
    // codeRangeWithApostropheAndOpenEnd and severalConceptsByDepartment read.
    f.movement(f.e4, 2, f.isr, -30);
}

// Collects the texts of a list widget in row order so a whole list can be compared in one
// QCOMPARE.
QStringList items(const QListWidget *list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->item(i)->text();
    return t;
}

// Collects the texts of a combo box in index order, for comparing the whole combo in one QCOMPARE.
QStringList comboItems(const QComboBox *c)
{
    QStringList t;
    for (int i = 0; i < c->count(); ++i)
        t << c->itemText(i);
    return t;
}

} // namespace

// Each test builds its own fixture and window, so no company data is shared between test
// functions.
class TestFrmRep401 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test function and clears the mode global, so a mode set by one test does not
    // carry into the next.
    void cleanup() { gRepMode.clear(); }
    void oneConceptWindow();
    void conceptsOfOneNumber();
    void escapeCloses_data();
    void escapeCloses();
    void severalConceptsWindow();
    void oneConceptByCode();
    void severalConceptsByDepartment();
    void totalsOnlyByDepartment();
    void departmentsSharingANumber();
    void codeRangeWithApostropheAndOpenEnd();
    void nothingFound();
    void abortedAfterTheFirstEmployee();
};

// A perception numbered 0 beside the net concept 0: of one number, the concept made first
// comes first and is the one preselected.
void TestFrmRep401::conceptsOfOneNumber()
{
    StatementFixture f;
    f.co.addConcept({.tipo = 'P', .numero = 0, .descripcion = QStringLiteral("Ajuste")});
    f.open();
    gRepMode = QStringLiteral("0");
    frmRep_401 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optPDO", 0));
    // Both concepts numbered 0 come before number 1, and among them the one created first (Neto)
    // is listed first.
    QCOMPARE(comboItems(w.cboConcepto), (QStringList{"0    Neto", "0    Ajuste", "1    Sueldo", "2    Aguinaldo"}));
    QCOMPARE(w.cboConcepto->currentText(), QStringLiteral("0    Neto"));
}

void TestFrmRep401::oneConceptWindow()
{
    StatementFixture f;
    f.open();
    gRepMode = QStringLiteral("0");
    frmRep_401 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.fraRep_401->title(), QStringLiteral(" Edo Cta un Concepto "));
    // One-concept mode shows the detail-field frame and hides both the concept list and the sign
    // combo, which severalConceptsWindow shows.
    QVERIFY(w.fraDetaFlds->isVisible() && !w.lstConceps->isVisible() && !w.cboSigno->isVisible());
    QVERIFY_NOTHING_CLIPPED(&w);
    // The second period type; the current exercise; the last closed period before working period 5.
    QCOMPARE(w.cboTipPer->currentText(), QStringLiteral("Quincenal"));
    QCOMPARE(w.cboYear->currentText(), QStringLiteral("2025"));
    // The year combo is checked only at its two ends, 2019 and 2028.
    QCOMPARE(w.cboYear->itemText(0), QStringLiteral("2019"));
    QCOMPARE(w.cboYear->itemText(w.cboYear->count() - 1), QStringLiteral("2028"));
    QCOMPARE(w.cboPer[0]->currentText(), QStringLiteral("1"));
    QCOMPARE(w.cboPer[1]->currentText(), QStringLiteral("4"));
    // "Percepción" lists the net-amount concept too; the others only their own kind.
    QCOMPARE(comboItems(w.cboConcepto), (QStringList{"0    Neto", "1    Sueldo", "2    Aguinaldo"}));
    // Option 1 lists only ISR, which severalConceptsWindow shows entering the list as a "D"
    // concept.
    QVERIFY(h.click("optPDO", 1));
    QCOMPARE(comboItems(w.cboConcepto), QStringList{"1    ISR"});
    QVERIFY(w.cmdDoReport->isEnabled());
    // With totals only, the first order option loses its text, the third reads "Puesto", and the
    // first stays checked. Clearing the box again brings back "Puesto-Cod".
    QVERIFY(h.click("chkSoloTots"));
    QCOMPARE(w.optOrden[0]->text(), QString());
    QCOMPARE(w.optOrden[1]->text(), QStringLiteral("Depto"));
    QCOMPARE(w.optOrden[2]->text(), QStringLiteral("Puesto"));
    QVERIFY(w.optOrden[0]->isChecked());
    QVERIFY(h.click("chkSoloTots"));
    QCOMPARE(w.optOrden[2]->text(), QStringLiteral("Puesto-Cod"));
    // Another exercise without periods: "0", disabled, no run.
    QVERIFY(h.select("cboYear", QStringLiteral("2024")));
    QCOMPARE(comboItems(w.cboPer[0]), QStringList{"0"});
    QVERIFY(!w.cboPer[0]->isEnabled() && !w.cmdDoReport->isEnabled());
}

void TestFrmRep401::escapeCloses_data()
{
    // Each row runs escapeCloses once, in one of the window's two modes.
    QTest::addColumn<QString>("mode");
    QTest::newRow("one concept") << QStringLiteral("0");
    QTest::newRow("several concepts") << QStringLiteral("1");
}

// "Salir" is the window's cancel button: Escape closes the window from wherever the
// focus is when it opens, as it does in the other report windows.
void TestFrmRep401::escapeCloses()
{
    QFETCH(QString, mode);
    StatementFixture f;
    f.open();
    gRepMode = mode;
    frmRep_401 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // Escape is sent to whatever widget has focus, so the test first requires some widget to hold
    // it.
    QVERIFY(QApplication::focusWidget());
    QVERIFY(h.key(Qt::Key_Escape));
    // Lets the close triggered by the key be processed before visibility is checked.
    WindowHarness::pump();
    // On failure, the message names the focused control from the harness.
    QVERIFY2(!w.isVisible(), qPrintable(h.focusKey()));
}

void TestFrmRep401::severalConceptsWindow()
{
    StatementFixture f;
    f.open();
    gRepMode = QStringLiteral("1");
    frmRep_401 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.fraRep_401->title(), QStringLiteral(" Edo Cta N Conceptos "));
    QVERIFY(!w.fraDetaFlds->isVisible() && w.lstConceps->isVisible());
    // With the concept list empty there is nothing to report, so the run button starts disabled.
    QVERIFY(!w.cmdDoReport->isEnabled());
    QVERIFY(h.click("optPDO", 1));
    // The first add uses the default sign. The two adds after "-" is chosen leave a single item,
    // so re-adding a listed concept changes its sign instead of duplicating it.
    QVERIFY(h.click("cmdUpdateConcep"));
    QVERIFY(h.select("cboSigno", QStringLiteral("-")));
    QVERIFY(h.click("cmdUpdateConcep"));
    QVERIFY(h.click("cmdUpdateConcep"));
    // One item, its sign changed in place.
    QCOMPARE(items(w.lstConceps), QStringList{" - D 1    ISR"});
    // The algebraic-sum box stays hidden with one concept and appears once a second one is listed.
    QVERIFY(w.cmdDoReport->isEnabled() && !w.chkSumAlgeb->isVisible());
    QVERIFY(h.click("optPDO", 0));
    QVERIFY(h.select("cboConcepto", QStringLiteral("0    Neto")));
    QVERIFY(h.select("cboSigno", QStringLiteral("+")));
    QVERIFY(h.click("cmdUpdateConcep"));
    QCOMPARE(items(w.lstConceps), (QStringList{" - D 1    ISR", " + P 0    Neto"}));
    QVERIFY(w.chkSumAlgeb->isVisible());
    QVERIFY_NOTHING_CLIPPED(&w);
    QVERIFY(h.click("chkSumAlgeb"));
    // Delete stays disabled until a list item is selected.
    QVERIFY(!w.cmdDelConcep->isEnabled());
    QVERIFY(h.selectIndex("lstConceps", 0));
    QVERIFY(h.click("cmdDelConcep"));
    QCOMPARE(items(w.lstConceps), QStringList{" + P 0    Neto"});
    // Dropping back to one concept both hides and unchecks the algebraic-sum box, so a hidden box
    // never stays checked.
    QVERIFY(!w.chkSumAlgeb->isVisible() && !w.chkSumAlgeb->isChecked());
}

void TestFrmRep401::oneConceptByCode()
{
    StatementFixture f;
    addMovements(f);
    f.open();
    gRepMode = QStringLiteral("0");
    frmRep_401 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select("cboConcepto", QStringLiteral("1    Sueldo")));
    // The hook scope records any window the run opens. None means the run succeeded without a log
    // window.
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(hooks.windows().isEmpty());
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.sheet->name(), QStringLiteral("Edo Cta Un Concepto"));
    QCOMPARE(probe.text(1, 1), QStringLiteral("Edo Cta SA"));
    QCOMPARE(probe.text(2, 1), QStringLiteral("Edo Cta Un Concepto  [Ord: Código]"));
    // The period range in the header is the preselected 1 to 4, with their dates.
    QCOMPARE(probe.text(3, 1), QStringLiteral("Periodo Quincenal (1, 2025/01/01 al 4, 2025/02/28)  Concep: P1_Sueldo"));
    // No concept column with one concept and no detail field.
    QCOMPARE(probe.titles(4), (QStringList{"Cod", "Empleado", "Edo", "Fecha", "Quincena 1", "Quincena 2", "Quincena 3",
                                           "Quincena 4", "Total"}));
    // Per employee: sheet row, code, status, date and the four fortnight amounts plus the total.
    // For 001 the total is 5000+5000+5000+100 = 15100.
    const struct { int row; const char *code, *status, *date; double amounts[5]; } rows[] = {
        {6, "001", "A", "2020-01-06  C", {5000, 5000, 5000, 100, 15100}},
        {7, "002", "B", "2025-03-01  C", {3000, 3000, 0, 0, 6000}},
        // A re-entry without its date shows no date rather than the zero date.
        {8, "003", "R", "  C", {0, 0, 0, 0, 0}},
    };
    // Code, status and date are in columns 1, 3 and 4. Amounts run from column 5 (Quincena 1) to
    // column 9 (Total).
    for (const auto &r : rows) {
        QCOMPARE(probe.text(r.row, 1), QString::fromLatin1(r.code));
        QCOMPARE(probe.text(r.row, 3), QString::fromLatin1(r.status));
        QCOMPARE(probe.text(r.row, 4), QString::fromLatin1(r.date));
        for (int c = 0; c < 5; ++c)
            QCOMPARE(probe.sheet->computedValue(r.row, 5 + c).number(), r.amounts[c]);
    }
    // The row total sums columns E through H, the four fortnights.
    QCOMPARE(probe.formula(6, 9), QStringLiteral("=SUM(E6:H6)"));
    // The doubtful cells: parts that do not add up, a negative part, a reported amount, all zero.
    QCOMPARE(probe.shade(6, 7), 37);
    QCOMPARE(probe.comment(6, 7), QStringLiteral("ImpT<>(Imp1+Imp2)\n  Imp1 4,000.00\n  Imp2 0.00\n  Imp(1+2) 4,000.00\n"));
    // Quincena 4 gets shade 45 for its -50 part.
    QCOMPARE(probe.shade(6, 8), 45);
    QCOMPARE(probe.comment(6, 8), QStringLiteral("Negativos\n  Imp1 -50.00"));
    // 002's reported amount in Quincena 1 is marked by a bold font of color index 5, not by a
    // shade.
    QCOMPARE(probe.sheet->cells(7, 5).font().colorIndex(), 5);
    QVERIFY(probe.sheet->cells(7, 5).font().bold());
    QCOMPARE(probe.comment(8, 5), QStringLiteral("Registro con Imptes en Cero"));
    // A cell with no doubtful movement carries no comment.
    QCOMPARE(probe.comment(6, 5), QString());
    // The global total over the employee rows.
    QCOMPARE(probe.text(9, 2), QStringLiteral("          Total Global"));
    QCOMPARE(probe.formula(9, 5), QStringLiteral("=SUM(E6:E8)"));
    QCOMPARE(probe.sheet->computedValue(9, 5).number(), 8000.0);
    QCOMPARE(probe.sheet->computedValue(9, 9).number(), 21100.0);
    // Nothing is written below the global total.
    QCOMPARE(probe.lastRow(), 9);
    // Both temporary tables must be dropped once the sheet is handed over.
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsConce")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
}

void TestFrmRep401::severalConceptsByDepartment()
{
    StatementFixture f;
    addMovements(f);
    f.open();
    gRepMode = QStringLiteral("1");
    frmRep_401 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // Adds Sueldo with the default sign and ISR with "-", then asks for the algebraic sum and
    // department order.
    QVERIFY(h.select("cboConcepto", QStringLiteral("1    Sueldo")));
    QVERIFY(h.click("cmdUpdateConcep"));
    QVERIFY(h.click("optPDO", 1));
    QVERIFY(h.select("cboSigno", QStringLiteral("-")));
    QVERIFY(h.click("cmdUpdateConcep"));
    QVERIFY(h.click("chkSumAlgeb"));
    QVERIFY(h.click("optOrden", 1));
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.text(2, 1), QStringLiteral("Edo Cta N Conceptos  [Ord: Depto-Cod]"));
    QVERIFY(probe.text(3, 1).endsWith(QStringLiteral("  Conceps: (P1,D1)")));
    QCOMPARE(probe.text(4, 5), QStringLiteral("Concep"));
    // Department 10: heading, 001 and 003 with a sum row each, the subtotal.
    QCOMPARE(probe.text(6, 1), QStringLiteral("10"));
    QCOMPARE(probe.text(6, 2), QStringLiteral("Administración"));
    QCOMPARE(probe.text(7, 1), QStringLiteral("001"));
    // Each employee gets one row per concept, coded kind plus four-digit number, and then a sum
    // row.
    QCOMPARE(probe.text(7, 5), QStringLiteral("P0001"));
    QCOMPARE(probe.text(8, 5), QStringLiteral("D0001"));
    // The sum row applies each concept's sign: 5000 - (-20) = 5020.
    QCOMPARE(probe.formula(9, 6), QStringLiteral("=+F7-F8"));
    QCOMPARE(probe.sheet->computedValue(9, 6).number(), 5020.0);
    QCOMPARE(probe.text(11, 1), QStringLiteral("003"));
    QCOMPARE(probe.text(15, 2), QStringLiteral("          Total 10_Administración"));
    // The subtotal row's label is the concept code with a trailing ".", and it sums by that code
    // over the department's rows.
    QCOMPARE(probe.text(15, 5), QStringLiteral("P0001."));
    QCOMPARE(probe.formula(15, 6), QStringLiteral("=SUMIF(E7:E14,\"P0001\",F7:F14)"));
    // The next subtotal row holds D0001 (-20) and the one after it the signed sum, 5000 - (-20) =
    // 5020.
    QCOMPARE(probe.sheet->computedValue(16, 6).number(), -20.0);
    QCOMPARE(probe.sheet->computedValue(17, 6).number(), 5020.0);
    // Department 20 after an empty row.
    QCOMPARE(probe.text(20, 1), QStringLiteral("20"));
    QCOMPARE(probe.text(21, 1), QStringLiteral("002"));
    QCOMPARE(probe.text(25, 1), QStringLiteral("O'4"));
    // O'4's ISR of -30 is in period 2, column 7.
    QCOMPARE(probe.sheet->computedValue(26, 7).number(), -30.0);
    QCOMPARE(probe.text(29, 5), QStringLiteral("P0001."));
    // The global total adds the subtotal rows only (their labels end in ".").
    QCOMPARE(probe.text(34, 2), QStringLiteral("          Total Global"));
    // The criterion is the total row's own label in E34, so only rows whose label matches it, the
    // department subtotals, are summed. Employee rows are never counted twice.
    QCOMPARE(probe.formula(34, 6), QStringLiteral("=SUMIF(E7:E32,E34,F7:F32)"));
    // 5000 from department 10 plus 3000 from department 20. Column 10 gives 15100 + 6000 = 21100.
    QCOMPARE(probe.sheet->computedValue(34, 6).number(), 8000.0);
    QCOMPARE(probe.sheet->computedValue(34, 10).number(), 21100.0);
    QCOMPARE(probe.sheet->computedValue(35, 7).number(), -30.0);
    // The signed global is 8000 - (-20) = 8020. The -30 is in period 2 and so does not reach
    // column 6.
    QCOMPARE(probe.sheet->computedValue(36, 6).number(), 8020.0);
    QCOMPARE(probe.shade(34, 6), 15);
}

void TestFrmRep401::totalsOnlyByDepartment()
{
    StatementFixture f;
    addMovements(f);
    f.open();
    gRepMode = QStringLiteral("0");
    frmRep_401 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select("cboConcepto", QStringLiteral("1    Sueldo")));
    // Totals only with department order replaces employee rows with one summed row per department.
    QVERIFY(h.click("chkSoloTots"));
    QVERIFY(h.click("optOrden", 1));
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.text(2, 1), QStringLiteral("Edo Cta Un Concepto  [Ord: Depto]  (*Solo Totales*)"));
    // Each department one summed row under its heading, no employee rows.
    QCOMPARE(probe.text(6, 1), QStringLiteral("10"));
    // Department 10 adds 001 and 003's zeros. Department 20 holds only 002's Sueldo, since O'4 has
    // only ISR. Rows alternate heading, sum: 6/7 and 8/9.
    const double dept10[4] = {5000, 5000, 5000, 100}, dept20[4] = {3000, 3000, 0, 0};
    for (int p = 0; p < 4; ++p) {
        QCOMPARE(probe.sheet->computedValue(7, 5 + p).number(), dept10[p]);
        QCOMPARE(probe.sheet->computedValue(9, 5 + p).number(), dept20[p]);
    }
    QCOMPARE(probe.text(8, 1), QStringLiteral("20"));
    QCOMPARE(probe.text(10, 2), QStringLiteral("          Total Global"));
    // 5000 + 3000 = 8000 in Quincena 1, and 15100 + 6000 = 21100 in the total column.
    QCOMPARE(probe.sheet->computedValue(10, 5).number(), 8000.0);
    QCOMPARE(probe.sheet->computedValue(10, 9).number(), 21100.0);
    // The note of the employee being read is gone.
    for (int r = 6; r <= 14; ++r)
        QVERIFY2(!probe.text(r, 2).contains(QStringLiteral("Revisando")), qPrintable(QString::number(r)));
}

// Two departments with one number are two groups, each whole, whatever the codes.
void TestFrmRep401::departmentsSharingANumber()
{
    StatementFixture f;
    addMovements(f);
    // A third department shares number 20 with Producción.
    f.co.addDepartment({.id = 3, .numero = 20, .descripcion = QStringLiteral("Mantenimiento")});
    // "005" sorts between BETO's "002" and DORA's "O'4", both of Producción.
    const int e5 = f.co.addEmployee({.codigo = QStringLiteral("005"), .idTipoPeriodo = 2, .idDepartamento = 3,
                                     .history = false, .extra = {{"nombrelargo", "ELSA VEGA"}}});
    f.movement(e5, 1, f.sueldo, 700);
    f.open();
    gRepMode = QStringLiteral("0");
    frmRep_401 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select("cboConcepto", QStringLiteral("1    Sueldo")));
    QVERIFY(h.click("chkSoloTots"));
    QVERIFY(h.click("optOrden", 1));
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QStringList headings;
    // A heading row has text in column 1 but no formula, which is how the loop tells headings from
    // summed rows.
    for (int r = 6; r <= 12; ++r)
        if (!probe.text(r, 1).isEmpty() && !probe.sheet->cells(r, 1).hasFormula())
            headings << probe.text(r, 1) + QLatin1Char(' ') + probe.text(r, 2);
    QCOMPARE(headings, (QStringList{QStringLiteral("10 Administración"), QStringLiteral("20 Producción"),
                                    QStringLiteral("20 Mantenimiento")}));
    // Producción sums BETO and DORA (3,000 in each of periods 1 and 2); Mantenimiento ELSA's 700.
    QCOMPARE(probe.sheet->computedValue(9, 5).number(), 3000.0);
    QCOMPARE(probe.sheet->computedValue(9, 6).number(), 3000.0);
    QCOMPARE(probe.sheet->computedValue(11, 5).number(), 700.0);
    QCOMPARE(probe.sheet->computedValue(11, 6).number(), 0.0);
    QCOMPARE(probe.text(12, 2), QStringLiteral("          Total Global"));
    // The global adds the new group: 8000 + 700 = 8700.
    QCOMPARE(probe.sheet->computedValue(12, 5).number(), 8700.0);
}

void TestFrmRep401::codeRangeWithApostropheAndOpenEnd()
{
    StatementFixture f;
    addMovements(f);
    f.open();
    gRepMode = QStringLiteral("0");
    frmRep_401 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optPDO", 1));
    QVERIFY(h.click("chkRangoEmps"));
    // From "O'4" with no upper bound: the codes from O'4 on, lower-case ones included.
    w.cmdCodInFi[0]->setText(QStringLiteral("O'4"));
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    // The header shows the range with nothing after the dash.
    QCOMPARE(probe.text(2, 1), QStringLiteral("Edo Cta Un Concepto  [Ord: Código]  [Emps: O'4 - ]"));
    QCOMPARE(probe.text(6, 1), QStringLiteral("O'4"));
    // The single employee row holds the period 2 ISR of -30.
    QCOMPARE(probe.sheet->computedValue(6, 6).number(), -30.0);
    QCOMPARE(probe.text(7, 2), QStringLiteral("          Total Global"));
    // One employee row and the global total, nothing more.
    QCOMPARE(probe.lastRow(), 7);
}

void TestFrmRep401::nothingFound()
{
    StatementFixture f;
    addMovements(f);
    f.open();
    gRepMode = QStringLiteral("0");
    frmRep_401 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // Option 2 is a concept kind for which no movement exists, so the run finds nothing.
    QVERIFY(h.click("optPDO", 2));   // no obligation movement
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    // No sheet is handed over. A single log window named frmBitaco reports why instead.
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].name, QStringLiteral("frmBitaco"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\n NO Hay Movimientos:\n\n          En Criterio Seleccionado"));
    // The temporary movements table is dropped on this path too.
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsConce")));
    // The run button is usable again after a run that produced nothing.
    QVERIFY(w.cmdDoReport->isEnabled());
}

void TestFrmRep401::abortedAfterTheFirstEmployee()
{
    StatementFixture f;
    addMovements(f);
    f.open();
    gRepMode = QStringLiteral("0");
    frmRep_401 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select("cboConcepto", QStringLiteral("1    Sueldo")));
    // The abort is asked once the first employee has been read.
    connect(w.prgDoingReport, &QProgressBar::valueChanged, this, [](int value) {
        if (value > 0)
            gAbort = true;
    });
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    // The flag is a global that cleanup does not clear, so it is reset here before the next test.
    gAbort = false;
    QVERIFY(hooks.windows().isEmpty());
    QCOMPARE(probe.handedOver.size(), 1);
    // 001 on row 6, no total, the banner two rows below.
    QCOMPARE(probe.text(6, 1), QStringLiteral("001"));
    // After an abort, the global total is left out and the banner goes two rows below the last
    // employee row.
    QCOMPARE(probe.text(8, 2), QStringLiteral("....Reporte ABORTADO...."));
    QCOMPARE(probe.lastRow(), 8);
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsConce")));
    QVERIFY(w.cmdDoReport->isEnabled());
}

VIRELDO_TEST_MAIN(TestFrmRep401)
#include "tst_frmrep401.moc"
