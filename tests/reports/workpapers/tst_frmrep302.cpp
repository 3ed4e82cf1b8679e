// The state payroll tax window driven by control name on a small company, and the
// sheets its runs hand over.

#include <QTest>

#include "CoreFixture.h"
#include "PeriodProbe.h"
#include "PeriodSpanRanges.h"
#include "WindowHarness.h"
#include "WorkPaperFixture.h"
#include "frmRep_302.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// February's fortnights (3 and 4): ANA's salary and overtime, BETO's provision only,
// CARLA's half-cent salary; EDUARDO's weekly salary.
void addFebruary(WorkPaperFixture &f)
{
    f.addStateTax();
    f.pay(f.e1, f.fortnight(3), f.sueldo, 5000, 0, 0, 4500);
    f.pay(f.e1, f.fortnight(4), f.sueldo, 5000, 0, 0, 4500);
    f.pay(f.e1, f.fortnight(4), f.extras, 500, 400, 100, 0);   // base: importe1 (type 8) + importe2 (type 9)
    f.pay(f.e1, f.fortnight(4), f.incentivos, 80, 80, 0, 80);  // an unknown column: no base
    f.pay(f.e1, f.fortnight(4), f.isn, 285, 0, 0, 0);
    f.pay(f.e2, f.fortnight(3), f.isn, 50, 0, 0, 0);
    f.pay(f.e3, f.fortnight(3), f.sueldo, 1000.125, 0, 0, 1000.125);
    f.pay(f.e5, f.week(6), f.sueldo, 700, 0, 0, 700);
    f.pay(f.e1, f.fortnight(5), f.sueldo, 9999, 0, 0, 9999);   // March: not in the month
}

QString info(const frmRep_302 &w)
{
    QStringList s;
    for (int i = 3; i <= 6; ++i)
        s << w.lblInfoMes[i]->text();
    return s.join(QLatin1Char('|'));
}

// February of the fortnightly payroll, order as given.
bool openFebruary(WindowHarness &h, int order)
{
    return h.select("cboMonth", QStringLiteral("Feb")) && h.click("cmdUpdatePer") && h.click("optOrden", order);
}

} // namespace

class TestFrmRep302 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensOnJanuary();
    void monthAndExercise();
    void rateField();
    void rateOfTheLowestConcept();
    void byCode();
    void byRegistrationWithItsOwnRate();
    void nothingFound();
    void failureAfterTheSheetStarted();
};

void TestFrmRep302::opensOnJanuary()
{
    WorkPaperFixture f;
    f.addStateTax();
    f.open();
    frmRep_302 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.fraRep_302->title(), QStringLiteral(" ISN (Impuesto Sobre Nóminas)"));
    QCOMPARE(w.cboMonth->count(), 12);
    QCOMPARE(w.cboMonth->currentText(), QStringLiteral("Ene"));
    QCOMPARE(w.cboYear->currentText(), QStringLiteral("2025"));
    QCOMPARE(w.cboTipPer->currentText(), QStringLiteral("Quincenal"));
    QCOMPARE(w.lblEjerPerTrabajo->text(), QStringLiteral("Vigente:   Per_23    Ejer_2025"));
    QCOMPARE(w.lblRangoPer[1]->text(), QStringLiteral("(1 - 24)"));
    QCOMPARE(info(w), QStringLiteral("1|2|2025/01/01|2025/01/31"));
    QCOMPARE(w.txtPctgeImpEst->text(), QStringLiteral("3.00"));
    QVERIFY(w.optOrden[0]->isChecked());
    QCOMPARE(w.lstPers->count(), 0);
    QVERIFY(!w.cmdDoReport->isEnabled());

    // Without a state-tax concept the rate is 2.00.
    WorkPaperFixture g;
    g.open();
    frmRep_302 w2;
    WindowHarness h2(&w2);
    QVERIFY(h2.open());
    QCOMPARE(w2.txtPctgeImpEst->text(), QStringLiteral("2.00"));
}

// Two state-tax obligations with a rate, 91 (4 %) added before 90 (3 %): the rate proposed is the
// lowest concept's, whatever order the server reads them in.
void TestFrmRep302::rateOfTheLowestConcept()
{
    WorkPaperFixture f;
    f.co.addConcept({.tipo = 'O', .numero = 91, .descripcion = QStringLiteral("4% Impuesto estatal adicional")});
    f.addStateTax();
    f.open();
    frmRep_302 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.txtPctgeImpEst->text(), QStringLiteral("3.00"));
}

void TestFrmRep302::monthAndExercise()
{
    WorkPaperFixture f;
    // Weekly month flags: the n-th flagged start opens month n, whatever its dates.
    f.co.exec(QStringLiteral("UPDATE nom10002 SET iniciomes=1 WHERE idtipoperiodo=1 AND numeroperiodo IN (14,18,22)"));
    f.co.exec(QStringLiteral("UPDATE nom10002 SET finmes=1 WHERE idtipoperiodo=1 AND numeroperiodo IN (3,17,18)"));
    f.open();
    frmRep_302 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select("cboMonth", QStringLiteral("Feb")));
    QCOMPARE(info(w), QStringLiteral("3|4|2025/02/01|2025/02/28"));
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.select("cboTipPer", QStringLiteral("Semanal")));
    QCOMPARE(w.lstPers->count(), 1);                           // a new type keeps the list
    QCOMPARE(w.cboMonth->currentText(), QStringLiteral("Feb"));
    // The second flagged start (18) is also an end: first and last of "February";
    // an end before any start (3) is ignored.
    QCOMPARE(info(w), QStringLiteral("18|18|2025/04/30|2025/05/06"));
    QVERIFY(h.select("cboMonth", QStringLiteral("Ene")));
    QCOMPARE(info(w), QStringLiteral("14|17|2025/04/02|2025/04/29"));
    QCOMPARE(w.lstPers->count(), 0);                           // a new month empties the list
    QCOMPARE(w.cboTipPer->currentText(), QStringLiteral("Semanal"));
    // A month with a start but no end proposes a reversed range: refused.
    QVERIFY(h.select("cboMonth", QStringLiteral("Mar")));
    QCOMPARE(info(w), QStringLiteral("22|0|2025/05/28|"));
    {
        UiHookScope hooks;
        QVERIFY(h.click("cmdUpdatePer"));
        QCOMPARE(hooks.boxes().size(), 1);
        QCOMPARE(w.lstPers->count(), 0);
    }
    // A new exercise: the first type, January, an empty list.
    QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.select("cboYear", QStringLiteral("2026")));
    QCOMPARE(w.cboTipPer->currentText(), QStringLiteral("Semanal"));
    QCOMPARE(w.cboMonth->currentText(), QStringLiteral("Ene"));
    QCOMPARE(w.lstPers->count(), 0);
    QCOMPARE(w.lblRangoPer[1]->text(), QStringLiteral("(0 - 0)"));
    QVERIFY(!w.cmdUpdatePer->isEnabled());
}

void TestFrmRep302::rateField()
{
    WorkPaperFixture f;
    addFebruary(f);
    f.open();
    frmRep_302 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.focus("txtPctgeImpEst"));
    QVERIFY(h.key(Qt::Key_Backspace));   // the whole text was selected on entering
    QCOMPARE(w.txtPctgeImpEst->text(), QString());
    QVERIFY(h.type("txtPctgeImpEst", QStringLiteral("2.5.x")));
    QCOMPARE(w.txtPctgeImpEst->text(), QStringLiteral("2.5"));   // one point, digits only
    QVERIFY(h.focus("cboMonth"));
    QCOMPARE(w.txtPctgeImpEst->text(), QStringLiteral("2.50"));
    // A rate no state charges, or none (an emptied field reads as 0 %), is refused before
    // anything runs.
    QVERIFY(openFebruary(h, 0));
    const struct { const char *typed, *message; } refused[] = {
        {"25", "% Imp Est  25.00  fuera de Rango: (0.01 - 10)"},
        {"", "% Imp Est  0.00  fuera de Rango: (0.01 - 10)"},
        {".", "% Imp Est  0.00  fuera de Rango: (0.01 - 10)"},
        {"0", "% Imp Est  0.00  fuera de Rango: (0.01 - 10)"}};
    for (const auto &r : refused) {
        w.txtPctgeImpEst->setText(QString::fromUtf8(r.typed));
        UiHookScope hooks;
        PeriodProbe probe;
        QVERIFY(probe.run(h));
        QVERIFY(probe.handedOver.isEmpty());
        QCOMPARE(hooks.windows().size(), 0);
        QCOMPARE(hooks.boxes().size(), 1);
        QCOMPARE(hooks.boxes()[0].text, QString::fromUtf8(r.message));
    }
    // The lowest rate a state could charge runs.
    w.txtPctgeImpEst->setText(QStringLiteral("0.01"));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(hooks.boxes().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
}

// The tax due is the base times the state's rate; the exempt part the erogations
// less the base; the difference the tax due less what the payroll provisioned.
void TestFrmRep302::byCode()
{
    WorkPaperFixture f;
    addFebruary(f);
    f.open();
    // BETO has no salary zone: a char(1) column, which ISNULL(..., '') reads as ' ' on a server.
    gCnn.Execute(QStringLiteral("UPDATE nom10001 SET zonasalario = NULL WHERE codigoempleado = '002'"));
    frmRep_302 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(openFebruary(h, 0));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.sheet->name(), QStringLiteral("ISN"));
    QCOMPARE(probe.text(2, 1), QStringLiteral("Impuesto Estatal: Quincenal (3, 2025/02/01  al  4, 2025/02/28)    Orden:[Código]  Prest_(*  TODOS)"));
    QCOMPARE(probe.titles(4).join(QLatin1Char('|')),
             QStringLiteral("Cod|Empleado|Edo|Fec_Edo|Fec_Alta|Tot Erogaciones|Base Impuesto|Exento|Imp Noms a Cgo|"
                            "Imp Noms Provisionando|Diferencia|RFC|CURP|Periodo|Zona|Reg Patronal|Depto|Tipo Prestación"));
    QCOMPARE(probe.sheet->computedValue(3, 9).number(), 0.03);
    QCOMPARE(probe.sheet->cells(3, 9).numberFormat(), QStringLiteral("#,##0.00%;[RED](#,##0.00)%;#,##0.00%"));
    // ANA: erogations 10500; base 9000 (importe4) + 400 (importe1) + 100 (importe2, second membership).
    QCOMPARE(probe.row(6, 11), QStringLiteral("001|ANA PEREZ|A|2020-01-06||10500|9500|=F6-G6>1000|=G6*$I$3>285|285|=I6-J6>0"));
    QCOMPARE(probe.sheet->computedValue(6, 9).number(), 9500 * 0.03);
    QVERIFY(probe.text(6, 12).contains(QStringLiteral("-900517-")));
    QVERIFY(probe.text(6, 13).contains(QStringLiteral("-900517-")));
    QCOMPARE(probe.row(6, 18).section(QLatin1Char('|'), 13), QStringLiteral("Periodo Quincenal|B|A0287654102||Ley"));
    // BETO: only a provision, a row all the same.
    QCOMPARE(probe.row(7, 11), QStringLiteral("002|BETO RUIZ|A|2020-01-06||0|0|=F7-G7>0|=G7*$I$3>0|50|=I7-J7>-50"));
    QCOMPARE(probe.text(7, 15), QString());
    // CARLA left: her leave date and hire date; erogations keep their four decimals, the base is rounded.
    QCOMPARE(probe.row(8, 7), QStringLiteral("003|CARLA DIAZ|B|2025-01-20|2020-01-06|1000.125|1000.12"));
    QCOMPARE(probe.row(9, 11), QStringLiteral("=COUNTA(F6:F8)>3|Empresa||||=SUM(F6:F8)>11500.125|=SUM(G6:G8)>10500.12|"
                                              "=SUM(H6:H8)>1000.005|=SUM(I6:I8)>315.0036|=SUM(J6:J8)>335|=SUM(K6:K8)>-19.9964"));
    QCOMPARE(probe.row(10, 3), QStringLiteral("||"));
    for (const char *table : {"#Temp_MovsConce_Eroga", "#Temp_MovsConce_BaseImp", "#Temp_MovsConce_ImpNoms", "#Temp_Emps"})
        QVERIFY2(CoreFixture::tableGone(QString::fromLatin1(table)), table);
}

void TestFrmRep302::byRegistrationWithItsOwnRate()
{
    WorkPaperFixture f;
    addFebruary(f);
    f.open();
    frmRep_302 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(openFebruary(h, 2));
    QVERIFY(h.select("cboTipPer", QStringLiteral("Semanal")));
    QVERIFY(h.click("cmdUpdatePer"));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    // 17 columns: no "Reg Patronal"; I3 holds no rate.
    QCOMPARE(probe.titles(4).size(), 17);
    QCOMPARE(probe.text(4, 16), QStringLiteral("Depto"));
    QCOMPARE(probe.text(3, 9), QString());
    // Registration 1 (E6212345104): 002, 003, 005; registration 2 (A0287654102): 001.
    QCOMPARE(probe.text(6, 2), QStringLiteral("E6212345104"));
    QCOMPARE(probe.sheet->computedValue(6, 9).number(), 0.03);
    QCOMPARE(probe.shade(6, 9), 36);
    QCOMPARE(probe.formula(7, 9), QStringLiteral("=G7*$I$6"));
    QCOMPARE(probe.text(9, 1), QStringLiteral("005"));
    QCOMPARE(probe.row(10, 6), QStringLiteral("=COUNTA(F7:F9)>3|E6212345104||||=SUM(F7:F9)>1700.125"));
    QCOMPARE(probe.row(11, 2), QStringLiteral("|"));
    QCOMPARE(probe.text(12, 2), QStringLiteral("A0287654102"));
    QCOMPARE(probe.formula(13, 9), QStringLiteral("=G13*$I$12"));
    QCOMPARE(probe.formula(14, 6), QStringLiteral("=SUM(F13:F13)"));
    QCOMPARE(probe.row(16, 6), QStringLiteral("=(+A10+A14)>4|Empresa||||=+F10+F14>12200.125"));
    // A registration's own rate changes its employees' tax only.
    const double before = probe.sheet->computedValue(8, 9).number();
    probe.sheet->cells(12, 9).setValue(XlValue(0.05));
    QCOMPARE(probe.sheet->computedValue(13, 9).number(), 9500 * 0.05);
    QCOMPARE(probe.sheet->computedValue(8, 9).number(), before);
    QCOMPARE(probe.sheet->computedValue(16, 9).number(), (1000.12 + 700) * 0.03 + 9500 * 0.05);
}

void TestFrmRep302::nothingFound()
{
    WorkPaperFixture f;
    addFebruary(f);
    f.open();
    frmRep_302 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));   // January: nothing paid
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\n NO Hay Información:\n\n          En Criterio Seleccionado"));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsConce_Eroga")));
    QVERIFY(w.cmdDoReport->isVisible());
}

// The department catalogue goes away once the sheet is started: the half-made
// workbook is dropped, the failure shown, the tables dropped.
void TestFrmRep302::failureAfterTheSheetStarted()
{
    WorkPaperFixture f;
    addFebruary(f);
    f.open();
    frmRep_302 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(openFebruary(h, 0));
    f.co.exec(QStringLiteral("ALTER TABLE nom10003 RENAME TO nom10003_aparte"));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(gBitacoTitle, QStringLiteral("E R R O R"));
    QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(QLatin1String("nom10003")));
    for (const char *table : {"#Temp_MovsConce_Eroga", "#Temp_MovsConce_BaseImp", "#Temp_MovsConce_ImpNoms"})
        QVERIFY2(CoreFixture::tableGone(QString::fromLatin1(table)), table);
    QVERIFY(w.cmdDoReport->isVisible());
    QVERIFY(w.cmdExitRep_302->isEnabled());
}

VIRELDO_TEST_MAIN(TestFrmRep302)
#include "tst_frmrep302.moc"
