// The savings-fund window driven by control name on a small company: the month
// presets and the range list, and the sheets its runs hand over.

#include <QTest>

#include "ClippedControls.h"
#include "CoreFixture.h"
#include "PeriodProbe.h"
#include "StatementFixture.h"
#include "WindowHarness.h"
#include "frmRep_502.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// The fund's concepts but P135, P134 and D168, which this company lacks.
struct FundConcepts
{
    // Concept ids as the fixture returns them when each concept is added.
    int d067, d068, p137, d072, d073, d167;
    explicit FundConcepts(StatementFixture &f)
    {
        d067 = f.co.addConcept({.tipo = 'D', .numero = 67, .descripcion = QStringLiteral("FA empresa")});
        d068 = f.co.addConcept({.tipo = 'D', .numero = 68, .descripcion = QStringLiteral("FA trabajador")});
        p137 = f.co.addConcept({.tipo = 'P', .numero = 137, .descripcion = QStringLiteral("Préstamo FA")});
        d072 = f.co.addConcept({.tipo = 'D', .numero = 72, .descripcion = QStringLiteral("Pago préstamo FA")});
        d073 = f.co.addConcept({.tipo = 'D', .numero = 73, .descripcion = QStringLiteral("Interés préstamo FA")});
        d167 = f.co.addConcept({.tipo = 'D', .numero = 167, .descripcion = QStringLiteral("FA empresa extra")});
    }
};

void addFund(StatementFixture &f, const FundConcepts &c)
{
    // The company share is D067 + D167 = 100 + 100 + 50 = 250. The employee share is D068 = 100,
    // for a sum of 350. Loan 5000, payment 500, interest 25.
    f.movement(f.e1, 1, c.d067, 100);
    f.movement(f.e1, 2, c.d067, 100);
    f.movement(f.e1, 1, c.d068, 100);
    f.movement(f.e1, 2, c.d167, 50);
    f.movement(f.e1, 1, c.p137, 5000);
    f.movement(f.e1, 2, c.d072, 500);
    f.movement(f.e1, 2, c.d073, 25);
    // Period 3, giving the second employee row a balance of 200.
    f.movement(f.e2, 3, c.d068, 200);
    // Amounts that cancel: no row.
    f.movement(f.e3, 1, c.d067, 10);
    f.movement(f.e3, 2, c.d067, -10);
    // The weekly employee, in a weekly period.
    f.co.addMovement({.idEmpleado = f.e4, .idPeriodo = f.co.periodId(1, 2025, 3), .idConcepto = c.d068, .importeTotal = 70});
}

// Sets the annual preset for the given period type and adds that range to the list, which enables
// the run.
void addWholeYear(WindowHarness &h, const QString &type)
{
    QVERIFY(h.select("cboMonth", QStringLiteral("*ANUAL*")));
    QVERIFY(h.select("cboTipPer", type));
    QVERIFY(h.click("cmdUpdatePer"));
}

} // namespace

class TestFrmRep502 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void monthsAndRanges();
    void byCode();
    void byPeriodType();
    void cancellingAmountsFindNothing();
};

void TestFrmRep502::monthsAndRanges()
{
    StatementFixture f;
    f.open();
    frmRep_502 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.fraRep_502->title(), QStringLiteral(" Fondo de Ahorro"));
    // The window opens on the weekly type and January, with nothing listed yet.
    QCOMPARE(w.cboTipPer->currentText(), QStringLiteral("Semanal"));
    // The month combo holds 13 entries, including "*ANUAL*".
    QCOMPARE(w.cboMonth->count(), 13);
    QCOMPARE(w.cboMonth->currentText(), QStringLiteral("Ene"));
    // With the range list empty, neither the run nor the delete button is enabled.
    QVERIFY(!w.cmdDoReport->isEnabled() && !w.cmdDelPer->isEnabled());
    // The whole exercise: the first period of January to the last of December.
    QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
    QVERIFY(h.select("cboMonth", QStringLiteral("*ANUAL*")));
    QCOMPARE(w.cboPer[0]->currentText(), QStringLiteral("1"));
    // The annual preset spans fortnights 1 to 24, and the labels show the first and last dates.
    QCOMPARE(w.cboPer[1]->currentText(), QStringLiteral("24"));
    QCOMPARE(w.lblInfoMes[5]->text(), QStringLiteral("2025/01/01"));
    QCOMPARE(w.lblInfoMes[6]->text(), QStringLiteral("2025/12/31"));
    QVERIFY(h.click("cmdUpdatePer"));
    // The listed range closes with its period numbers padded to three digits.
    QCOMPARE(w.lstPers->item(0)->text(), QStringLiteral("Quincenal (1, 2025/01/01  al  24, 2025/12/31)  001_024"));
    QVERIFY_NOTHING_CLIPPED(&w);
    QVERIFY(w.cmdDoReport->isEnabled());
    // February: periods 3 and 4; choosing it empties the list.
    QVERIFY(h.select("cboMonth", QStringLiteral("Feb")));
    QCOMPARE(w.lstPers->count(), 0);
    QVERIFY(!w.cmdDoReport->isEnabled());
    QCOMPARE(w.cboPer[0]->currentText(), QStringLiteral("3"));
    QCOMPARE(w.cboPer[1]->currentText(), QStringLiteral("4"));
}

void TestFrmRep502::byCode()
{
    StatementFixture f;
    const FundConcepts c(f);
    addFund(f, c);
    f.open();
    frmRep_502 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    addWholeYear(h, QStringLiteral("Quincenal"));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(hooks.windows().isEmpty());
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.sheet->name(), QStringLiteral("Fondo Ahorro"));
    QCOMPARE(probe.text(2, 1), QStringLiteral("Fondo Ahorro:  Quincenal (1, 2025/01/01  al  24, 2025/12/31)   [Orden: Código]"));
    // Column 16 is the balance.
    QCOMPARE(probe.titles(3).size(), 16);
    QCOMPARE(probe.text(3, 16), QStringLiteral("Saldo"));
    QCOMPARE(probe.text(5, 1), QStringLiteral("001"));
    QVERIFY(probe.text(5, 3).contains(QStringLiteral("-900517-")));
    QCOMPARE(probe.text(5, 4), QStringLiteral("2020-01-06"));
    // Column 7 is column F times 30. The asserted 15000 implies 500 in F5.
    QCOMPARE(probe.formula(5, 7), QStringLiteral("=F5*30"));
    QCOMPARE(probe.sheet->computedValue(5, 7).number(), 15000.0);
    // Company share D067 + D167, employee share D068; the balance leaves the interest out.
    const double e1[10] = {250, 100, 350, 5000, 500, 25, 0, 0, -4150};
    for (int i = 0; i < 9; ++i)
        QCOMPARE(probe.sheet->computedValue(5, 8 + i).number(), e1[i]);
    // The balance is 350 - 5000 + 500 - 0 - 0 = -4150. Column M, the 25 of interest, is not in the
    // formula.
    QCOMPARE(probe.formula(5, 16), QStringLiteral("=J5-K5+L5-N5-O5"));
    QCOMPARE(probe.text(6, 1), QStringLiteral("002"));
    // 003's movements of 10 and -10 add to zero, so 003 gets no row.
    QCOMPARE(probe.sheet->computedValue(6, 16).number(), 200.0);
    // 003's amounts cancel: no row. The company total right under the last employee.
    QCOMPARE(probe.text(7, 2), QStringLiteral("Empresa"));
    // COUNTA over column H counts the employee rows: 2.
    QCOMPARE(probe.formula(7, 1), QStringLiteral("=COUNTA(H5:H6)"));
    QCOMPARE(probe.sheet->computedValue(7, 1).number(), 2.0);
    QCOMPARE(probe.formula(7, 8), QStringLiteral("=SUM(H5:H6)"));
    // The company balance is -4150 + 200 = -3950.
    QCOMPARE(probe.sheet->computedValue(7, 16).number(), -3950.0);
    QCOMPARE(probe.shade(7, 8), 15);
    // The codes this company lacks are named under the sheet.
    QCOMPARE(probe.text(9, 2), QStringLiteral("Conceptos No Encontrados en el Catálogo: P135, P134, D168"));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsMovs")));
}

void TestFrmRep502::byPeriodType()
{
    StatementFixture f;
    const FundConcepts c(f);
    addFund(f, c);
    f.open();
    frmRep_502 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    addWholeYear(h, QStringLiteral("Quincenal"));
    // Adds the weekly whole year as a second range, so both period types are in the run.
    QVERIFY(h.select("cboTipPer", QStringLiteral("Semanal")));
    QVERIFY(h.click("cmdUpdatePer"));
    QCOMPARE(w.lstPers->count(), 2);
    // Order option 1 groups the employees by their own period type.
    QVERIFY(h.click("optOrden", 1));
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    // Grouped by the employee's own period type, in type order.
    QCOMPARE(probe.text(6, 2), QStringLiteral("Semanal"));
    QCOMPARE(probe.text(7, 1), QStringLiteral("O'4"));
    QCOMPARE(probe.text(8, 2), QStringLiteral("Semanal"));
    QCOMPARE(probe.formula(8, 9), QStringLiteral("=SUM(I7:I7)"));
    QCOMPARE(probe.text(10, 2), QStringLiteral("Quincenal"));
    QCOMPARE(probe.text(11, 1), QStringLiteral("001"));
    QCOMPARE(probe.text(12, 1), QStringLiteral("002"));
    QCOMPARE(probe.formula(13, 1), QStringLiteral("=COUNTA(H11:H12)"));
    QCOMPARE(probe.text(15, 2), QStringLiteral("Empresa"));
    // The company total adds the two group subtotal rows, not the employee rows.
    QCOMPARE(probe.formula(15, 9), QStringLiteral("=+I8+I13"));
    QCOMPARE(probe.formula(15, 1), QStringLiteral("=(+A8+A13)"));
    QCOMPARE(probe.sheet->computedValue(15, 1).number(), 3.0);
    QCOMPARE(probe.sheet->computedValue(15, 9).number(), 370.0);
}

void TestFrmRep502::cancellingAmountsFindNothing()
{
    StatementFixture f;
    const FundConcepts c(f);
    // These two movements cancel to zero, so no employee has a row and no sheet is made.
    f.movement(f.e3, 1, c.d067, 10);
    f.movement(f.e3, 2, c.d067, -10);
    f.open();
    frmRep_502 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    addWholeYear(h, QStringLiteral("Quincenal"));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
    // The missing catalog codes are appended to the "no movements" message in the log.
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\n NO Hay Movimientos:\n\n          En Criterio Seleccionado\n\n"
                            " Conceptos No Encontrados en el Catálogo: P135, P134, D168"));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsMovs")));
    QVERIFY(w.cmdDoReport->isEnabled());
}

VIRELDO_TEST_MAIN(TestFrmRep502)
#include "tst_frmrep502.moc"
