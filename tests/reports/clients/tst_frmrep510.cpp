// The institution payroll window driven by control name on a small company:
// its options and defaults file, the range list, and the sheets of the three
// kinds (payroll by department, state tax with the voucher cap, contributions
// on the salary of the loan-fund periods), totals only by an extra field, an
// empty result and an abort.

#include <QTest>

#include "ClientFixture.h"
#include "ClippedControls.h"
#include "CoreFixture.h"
#include "TextFile.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_510.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Salary perceptions 1 and 9; subsidy D3; ISR and IMSS on the salary; compensation and
// vouchers on the net; loan fund and day care as net deductions; cap 1000, state tax 2 %;
// the state-tax concepts P2 to P8; contributions P3, D4, D5 at the usual rates.
const QStringList kChosen = {"0003,", "0001,0009,", "0001,0002,", "0002,0003,", "0004,0005,", "00000", "1000", "2",
                             "0002,", "0003,", "0004,", "0005,", "0006,", "0007,", "0008,", "0003,", "0004,", "0005,",
                             "2.50", "1.40", "0.35", "22.25", "26.25", "2.00"};

void addMovements(ClientFixture &f)
{
    for (int n = 1; n <= 4; ++n)
        f.movement(f.ana, n, f.sueldo, 1000);
    f.movement(f.ana, 1, f.isr, 100);
    f.movement(f.ana, 2, f.isr, 100);
    f.movement(f.ana, 1, f.imss, 30);
    f.movement(f.ana, 1, f.subsidio, 50);
    f.movement(f.ana, 2, f.compensacion, 200);
    f.movement(f.ana, 1, f.despensa, 1200);
    f.movement(f.ana, 2, f.despensa, 900);
    f.movement(f.ana, 3, f.despensa, 1500);
    f.movement(f.ana, 2, f.fondo, 80);
    f.movement(f.ana, 3, f.fondo, 80);
    f.movement(f.ana, 4, f.guarderia, 40);
    f.movement(f.ana, 1, f.extras, 0);           // a zero movement is no movement
    f.movement(f.beto, 1, f.sueldo, 800);
    f.movement(f.beto, 1, f.isr, 60);
    f.movement(f.beto, 4, f.aguinaldo, 500);
    f.movement(f.beto, 3, f.material, 100);
    f.movement(f.beto, 5, f.sueldo, 999);        // the working period: not a closed one
    f.movement(f.carla, 1, f.sueldo, 1500);
    f.movement(f.carla, 2, f.sueldo, 1500);
    f.movement(f.carla, 2, f.extras, 300);
}

double number(const WorkbookProbe &p, int row, int col)
{
    const XlValue v = p.sheet->computedValue(row, col);
    return v.isNumber() ? v.number() : 0;
}

QStringList rowTexts(const WorkbookProbe &p, int row, int first, int last)
{
    QStringList out;
    for (int c = first; c <= last; ++c)
        out << p.text(row, c);
    return out;
}

QStringList defaultsLines(const ClientFixture &f)
{
    return files::readLines(f.dir.path() + QStringLiteral("/Defs_510.Key")).lines;
}

} // namespace

class TestFrmRep510 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newDefaultsAndOptions();
    void storedChoicesComeBack();
    void payrollByDepartment();
    void stateTaxWithVoucherCap();
    void contributionsOnLoanFundPeriods();
    void totalsOnlyByExtraField();
    void nothingFoundWithQuotedCodes();
    void abortedWhileWriting();
};

void TestFrmRep510::newDefaultsAndOptions()
{
    ClientFixture f;
    f.open();
    frmRep_510 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY_NOTHING_CLIPPED(&w);
    // A missing defaults file is created with its 24 default lines.
    QCOMPARE(defaultsLines(f), (QStringList{"", "", "", "", "", "00000", "", "2", "", "", "", "", "", "", "", "", "",
                                            "", "2.50", "1.40", "0.35", "22.25", "26.25", "2.00"}));
    QCOMPARE(w.txtTopeDespensa->text(), QStringLiteral("0.00"));
    QCOMPARE(w.txtPctgeISN->text(), QStringLiteral("2.00"));
    QStringList rates;
    for (QLineEdit *box : w.txtPctgeAports)
        rates << box->text();
    QCOMPARE(rates, (QStringList{"2.50", "1.40", "0.35", "22.25", "26.25", "2.00"}));
    QCOMPARE(w.lstCampOps->count(), 5);
    QCOMPARE(w.lstCampOps->item(0)->text(), QStringLiteral("Plaza"));
    QCOMPARE(w.lstCampOps->item(1)->text(), QStringLiteral("Extra Num2"));
    QCOMPARE(w.cboSubsEmpleo->currentIndex(), -1);
    // Concept items: the number in four places, a blank, the description.
    QCOMPARE(w.lstP_Sueldo->item(0)->text(), QStringLiteral("1    Sueldo"));
    QCOMPARE(w.cboSubsEmpleo->count(), 5);
    QCOMPARE(w.cboDPD[1]->count(), 9);
    QVERIFY(w.chkResumenP_Sueldo->isChecked());
    QVERIFY(!w.cmdDoReport->isEnabled());

    // The kind shows its own frame and takes the salary list with it.
    QVERIFY(w.fraPDO[0]->isVisible() && !w.fraPDO[1]->isVisible());
    QVERIFY(h.click("optRep", 2));
    QVERIFY(w.fraPDO[2]->isVisible() && !w.fraPDO[0]->isVisible());
    QCOMPARE(w.lstP_Sueldo->parentWidget(), w.fraPDO[2]);
    QVERIFY(w.lstP_Sueldo->isVisible());
    QCOMPARE(w.reportKind(), 3);
    QVERIFY(h.click("optRep", 0));

    // The range list: one item per type, several periods or one.
    QVERIFY(h.click("cmdUpdatePer"));
    QCOMPARE(w.lstPers->item(0)->text(), QStringLiteral("Quincenal (1, 2025/01/01 al 4, 2025/02/28)  001_004"));
    QVERIFY(h.selectIndex("cboPer", 2, 0));
    QVERIFY(h.selectIndex("cboPer", 2, 1));
    QVERIFY(h.click("cmdUpdatePer"));
    QCOMPARE(w.lstPers->count(), 1);
    QCOMPARE(w.lstPers->item(0)->text(), QStringLiteral("Quincenal (3, 2025/02/01__2025/02/15)  003_003"));
    // Current periods instead of closed ones: the list starts again.
    QVERIFY(h.click("optVigHis", 0));
    QCOMPARE(w.lstPers->count(), 0);
    QVERIFY(h.click("optVigHis", 1));

    // "Solo Totales" changes the order captions only.
    QVERIFY(h.click("chkSoloTots"));
    QStringList captions;
    for (QRadioButton *o : w.optOrden)
        captions << o->text();
    QCOMPARE(captions, (QStringList{"", "Depto", "Puesto", "CampoExtNum"}));
    QVERIFY(h.click("chkSoloTots"));
    QCOMPARE(w.optOrden[3]->text(), QStringLiteral("CampoExtNum-Cod"));
    QVERIFY(!w.fraCEN->isVisible());
    QVERIFY(h.click("optOrden", 3));
    QVERIFY(w.fraCEN->isVisible());
    QCOMPARE(w.lblCENDsc->text(), QStringLiteral("Plaza"));
    QVERIFY(h.click("optOrden", 0));

    // A list concept goes in once; removing it needs a selection.
    QVERIFY(h.selectIndex("cboDPD", 1, 0));
    QVERIFY(h.click("cmdUpdateDPD", 0));
    QVERIFY(h.click("cmdUpdateDPD", 0));
    QCOMPARE(w.lstDPD[0]->count(), 1);
    QCOMPARE(w.lblDPD[0]->text(), QStringLiteral("Deducs (Tot Sueldo) <1>"));
    QVERIFY(!w.cmdDelDPD[0]->isEnabled());
    w.lstDPD[0]->setCurrentRow(0);
    QVERIFY(w.cmdDelDPD[0]->isEnabled());
    QVERIFY(h.click("cmdDelDPD", 0));
    QCOMPARE(w.lstDPD[0]->count(), 0);
    QVERIFY(!w.cmdDelDPD[0]->isEnabled());

    // Check-all ticks every salary perception; the count follows.
    QVERIFY(h.click("chkP_Sueldo"));
    QCOMPARE(w.lblP_Sueldo->text(), QStringLiteral("Perceps (Sueldo) <9>"));

    // Rates: digits and one dot; what is left is shown with two decimals.
    QVERIFY(h.click("optRep", 1));
    w.txtPctgeISN->clear();
    QVERIFY(h.type("txtPctgeISN", QStringLiteral("12.5.3x")));
    QVERIFY(h.key(Qt::Key_Tab));
    WindowHarness::pump();
    QCOMPARE(w.txtPctgeISN->text(), QStringLiteral("12.53"));
    QVERIFY(w.optionsChanged());
    QVERIFY(h.click("optRep", 0));

    // Kind "Nómina" needs the subsidy and the three lists.
    QVERIFY(!w.cmdDoReport->isEnabled());
    QVERIFY(h.click("cmdExitRep_510"));
    const QStringList saved = defaultsLines(f);
    QCOMPARE(saved.size(), 24);
    QCOMPARE(saved[1], QStringLiteral("0001,0002,0003,0004,0005,0006,0007,0008,0009,"));
    QCOMPARE(saved[7], QStringLiteral("12.53"));
    QCOMPARE(saved[0], QStringLiteral("0000,"));
}

void TestFrmRep510::storedChoicesComeBack()
{
    ClientFixture f;
    QStringList lines = kChosen;
    lines[2] = QStringLiteral("0002,0001,0099,0002,");   // a deleted concept and a repeated one
    lines.resize(5);                                      // no line 6: the five fields unticked
    f.writeDefaults(lines);
    f.open();
    frmRep_510 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.cboSubsEmpleo->currentText(), QStringLiteral("3    Subsidio al empleo"));
    QCOMPARE(w.lblP_Sueldo->text(), QStringLiteral("Perceps (Sueldo) <2>"));
    QStringList listed;
    for (int i = 0; i < w.lstDPD[0]->count(); ++i)
        listed << w.lstDPD[0]->item(i)->text();
    QCOMPARE(listed, (QStringList{"2    IMSS", "1    ISR", "2    IMSS"}));
    QCOMPARE(w.lstCampOps->count(), 5);
    QCOMPARE(w.lstCampOps->item(0)->checkState(), Qt::Unchecked);
    // Missing rate lines read as nothing.
    QCOMPARE(w.txtPctgeISN->text(), QStringLiteral("0.00"));
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(w.cmdDoReport->isEnabled());
    // Nothing changed: leaving does not rewrite the file.
    QVERIFY(h.click("cmdExitRep_510"));
    QCOMPARE(defaultsLines(f).size(), 5);
}

void TestFrmRep510::payrollByDepartment()
{
    ClientFixture f;
    addMovements(f);
    f.writeDefaults(kChosen);
    f.open();
    frmRep_510 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.click("optOrden", 1));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    QCOMPARE(p.sheet->name(), QStringLiteral("Nómina MIRELTA"));
    QCOMPARE(p.text(1, 1), QStringLiteral("Instituto SA"));
    QCOMPARE(p.text(2, 1), QStringLiteral("Nómina MIRELTA  [Ord: Depto-Cod]"));
    // The range without its last eight characters (the period pair and one of the two blanks).
    QCOMPARE(p.text(3, 1), QStringLiteral("Quincenal (1, 2025/01/01 al 4, 2025/02/28) "));
    // Grouped by department: no department column (L = 3); subsidy, salary, two
    // deductions, "Total Sueldo", two net perceptions, "*NETO*", two net deductions, total.
    QCOMPARE(rowTexts(p, 5, 1, 14),
             (QStringList{"Cod", "Empleado", "Puesto", "Subsidio al empleo", "Sub-Total Sueldo", "ISR", "IMSS",
                          "Total Sueldo", "Compensación", "Despensa", "*NETO*", "Fondo prest. económicas", "Guardería",
                          "Total Deducciones"}));
    QCOMPARE(rowTexts(p, 4, 4, 14),
             (QStringList{"D_3", "P*", "D_1", "D_2", "", "P_2", "P_3", "", "D_4", "D_5", ""}));
    QCOMPARE(p.shade(4, 4), 5);
    QCOMPARE(p.shade(4, 5), 1);
    QCOMPARE(p.shade(4, 9), 1);
    QCOMPARE(p.shade(4, 12), 5);

    // Department 10 after one empty row: ANA; DORA has no movement and no line.
    QCOMPARE(rowTexts(p, 8, 1, 2), (QStringList{"10", "Administración"}));
    QCOMPARE(rowTexts(p, 9, 1, 3), (QStringList{"001", "ANA PEREZ", " Maestro"}));
    QCOMPARE(number(p, 9, 4), 50.0);
    QCOMPARE(number(p, 9, 5), 4000.0);
    QCOMPARE(number(p, 9, 6), 200.0);
    QCOMPARE(number(p, 9, 7), 30.0);
    QCOMPARE(p.formula(9, 8), QStringLiteral("=E9-SUM(F9:G9)"));
    QCOMPARE(number(p, 9, 8), 4000.0 - 230.0);
    QCOMPARE(number(p, 9, 9), 200.0);
    QCOMPARE(number(p, 9, 10), 3600.0);
    // Net: salary total plus net perceptions, less the subsidy, less the deductions.
    QCOMPARE(p.formula(9, 11), QStringLiteral("=SUM(H9:J9)-D9-N9"));
    QCOMPARE(number(p, 9, 11), 3770.0 + 200.0 + 3600.0 - 50.0 - 200.0);
    QCOMPARE(number(p, 9, 12), 160.0);
    QCOMPARE(number(p, 9, 13), 40.0);
    QCOMPARE(p.formula(9, 14), QStringLiteral("=SUM(L9:M9)"));
    QCOMPARE(p.text(10, 2), QStringLiteral("          Total 10_Administración"));
    QCOMPARE(p.formula(10, 5), QStringLiteral("=SUM(E9:E9)"));
    // Department 20: BETO (the working period's 999 is not a closed period) and CARLA.
    QCOMPARE(rowTexts(p, 12, 1, 2), (QStringList{"20", "Docentes"}));
    QCOMPARE(p.text(13, 1), QStringLiteral("002"));
    QCOMPARE(number(p, 13, 5), 800.0);
    QCOMPARE(p.text(14, 1), QStringLiteral("003"));
    QCOMPARE(number(p, 14, 5), 3300.0);
    QCOMPARE(p.formula(15, 5), QStringLiteral("=SUM(E13:E14)"));
    // "Global" adds the subtotals, one empty row below the last.
    QCOMPARE(p.text(17, 2), QStringLiteral("          Total Global"));
    QCOMPARE(p.formula(17, 5), QStringLiteral("=+E10+E15"));
    QCOMPARE(number(p, 17, 5), 8100.0);
    QCOMPARE(p.shade(17, 2), 15);
    // The summary of the salary perceptions.
    QCOMPARE(p.text(19, 1), QStringLiteral("P*"));
    QCOMPARE(rowTexts(p, 20, 1, 2), (QStringList{"P_1", "Sueldo"}));
    QCOMPARE(number(p, 20, 4), 7800.0);
    QCOMPARE(rowTexts(p, 21, 1, 2), (QStringList{"P_9", "Horas extra"}));
    QCOMPARE(number(p, 21, 4), 300.0);
    QCOMPARE(p.formula(22, 4), QStringLiteral("=SUM(D20:D21)"));
    QVERIFY(hooks.windows().isEmpty());
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsConce2")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
}

void TestFrmRep510::stateTaxWithVoucherCap()
{
    ClientFixture f;
    addMovements(f);
    f.writeDefaults(kChosen);
    f.open();
    frmRep_510 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optRep", 1));
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.click("chkResumenP_Sueldo"));
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.sheet->name(), QStringLiteral("I.S.N. MIRELTA"));
    QCOMPARE(rowTexts(p, 5, 5, 15),
             (QStringList{"TOTAL SUELDO", "Compensación", "Despensa", "Excedente Despensa", "Material didáctico",
                          "Aguinaldo", "Prima de antigüedad", "Vacaciones", "Prima vacacional", "SUB TOTAL", "I.S.N."}));
    QCOMPARE(p.text(4, 8), QStringLiteral("[ 1000.00 ]"));
    QCOMPARE(number(p, 4, 15), 0.02);
    // ANA's vouchers of 1200, 900 and 1500 against the cap of 1000: 200 + 500 above it.
    QCOMPARE(p.text(6, 1), QStringLiteral("001"));
    QCOMPARE(number(p, 6, 7), 3600.0);
    QCOMPARE(number(p, 6, 8), 700.0);
    QCOMPARE(p.formula(6, 14), QStringLiteral("=E6+F6+H6+SUM(J6:M6)"));
    QCOMPARE(number(p, 6, 14), 4000.0 + 200.0 + 700.0);
    QCOMPARE(p.formula(6, 15), QStringLiteral("=N6*O4"));
    QCOMPARE(number(p, 6, 15), 98.0);
    // BETO: didactic material stays out of the base, the bonus is in.
    QCOMPARE(number(p, 7, 9), 100.0);
    QCOMPARE(number(p, 7, 14), 1300.0);
    QCOMPARE(number(p, 7, 8), 0.0);
    QCOMPARE(p.formula(9, 15), QStringLiteral("=SUM(O6:O8)"));
    QCOMPARE(number(p, 9, 15), 98.0 + 26.0 + 66.0);
    // No "Resumen" asked: nothing below the global line.
    QCOMPARE(p.lastRow(), 9);
}

void TestFrmRep510::contributionsOnLoanFundPeriods()
{
    ClientFixture f;
    addMovements(f);
    f.writeDefaults(kChosen);
    f.open();
    frmRep_510 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optRep", 2));
    QVERIFY(h.click("cmdUpdatePer"));
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.sheet->name(), QStringLiteral("Aports ISSSSPEA MIRELTA"));
    QCOMPARE(rowTexts(p, 5, 5, 17),
             (QStringList{"TOTAL SUELDO", "Total Sueldo (D0004<>0)", "Despensa", "Fondo prest. económicas",
                          "Fondo de Ahorro", "Fondo de Vivienda", "Fondo Prest. Hipotecarias", "Sobre Sueldo",
                          "Sobre Despensa", "Prestaciones Económicas", "SAR", "Guardería",
                          "Sueldos a Jubilados (Pensiones)"}));
    QCOMPARE(number(p, 4, 9), 0.025);
    QCOMPARE(number(p, 4, 13), 0.2625);
    // ANA: salary of all four periods, and of periods 2 and 3 that carry the loan fund.
    QCOMPARE(number(p, 6, 5), 4000.0);
    QCOMPARE(number(p, 6, 6), 2000.0);
    QCOMPARE(number(p, 6, 8), 160.0);
    QCOMPARE(p.formula(6, 9), QStringLiteral("=F6*I4"));
    QCOMPARE(number(p, 6, 9), 50.0);
    QCOMPARE(p.formula(6, 13), QStringLiteral("=G6*M4"));
    QCOMPARE(p.formula(6, 14), QStringLiteral("=L6+M6"));
    QCOMPARE(number(p, 6, 14), 2000.0 * 0.2225 + 3600.0 * 0.2625);
    QCOMPARE(number(p, 6, 16), 40.0);
    // BETO has no loan fund: no salary line of that kind.
    QCOMPARE(number(p, 7, 6), 0.0);
    QCOMPARE(number(p, 7, 5), 800.0);
}

void TestFrmRep510::totalsOnlyByExtraField()
{
    ClientFixture f;
    addMovements(f);
    f.writeDefaults(kChosen);
    f.open();
    frmRep_510 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.click("chkSoloTots"));
    QVERIFY(h.click("optOrden", 3));
    QVERIFY(h.checkItem("lstCampOps", 1, true));   // asked for, but not under "Solo Totales"
    QVERIFY(h.click("chkResumenP_Sueldo"));
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.text(2, 1), QStringLiteral("Nómina MIRELTA  [Ord: Plaza]  (*Solo Totales*)"));
    QCOMPARE(rowTexts(p, 5, 1, 4), (QStringList{"Cod", "Plaza", "Subsidio al empleo", "Sub-Total Sueldo"}));
    // One line per value; value 7 classified twice still counts its employees once.
    QCOMPARE(rowTexts(p, 6, 1, 2), (QStringList{"7", "Base"}));
    QCOMPARE(number(p, 6, 4), 4000.0 + 3300.0);
    QCOMPARE(number(p, 6, 3), 50.0);
    QCOMPARE(rowTexts(p, 7, 1, 2), (QStringList{"8", " ** Sin  Descripción ** "}));
    QCOMPARE(number(p, 7, 4), 800.0);
    QCOMPARE(p.text(8, 2), QStringLiteral("          Total Global"));
    QCOMPARE(p.formula(8, 4), QStringLiteral("=SUM(D6:D7)"));
    // The waiting notes (four rows below each line) are gone.
    for (int r : {10, 11}) {
        QCOMPARE(p.text(r, 2), QString());
        QVERIFY(p.shade(r, 2) != 35);
    }
}

void TestFrmRep510::nothingFoundWithQuotedCodes()
{
    ClientFixture f;
    addMovements(f);
    f.writeDefaults(kChosen);
    f.open();
    frmRep_510 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.click("chkRangoEmps"));
    QVERIFY(h.click("cmdCodInFi", 0));
    QVERIFY(h.type("txtCodIniFin", QStringLiteral("o'1")));
    QVERIFY(h.key(Qt::Key_Return));
    WindowHarness::pump();
    QCOMPARE(w.cmdCodInFi[1]->text(), QStringLiteral("O'1"));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QVERIFY(p.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\n NO Hay Movimientos:\n\n          En Criterio Seleccionado"));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsRango")));
    QVERIFY(w.cmdDoReport->isEnabled());
}

void TestFrmRep510::abortedWhileWriting()
{
    ClientFixture f;
    addMovements(f);
    f.writeDefaults(kChosen);
    f.open();
    frmRep_510 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    connect(w.prgDoingReport, &QProgressBar::valueChanged, this, [](int value) {
        if (value > 0)
            gAbort = true;
    });
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    gAbort = false;
    QVERIFY(hooks.windows().isEmpty());
    QCOMPARE(p.handedOver.size(), 1);
    QCOMPARE(p.text(6, 1), QStringLiteral("001"));
    QCOMPARE(p.text(7, 1), QString());
    QCOMPARE(p.text(8, 2), QStringLiteral("....Reporte ABORTADO...."));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsConce2")));
    QVERIFY(w.cmdDoReport->isEnabled());
}

VIRELDO_TEST_MAIN(TestFrmRep510)
#include "tst_frmrep510.moc"
