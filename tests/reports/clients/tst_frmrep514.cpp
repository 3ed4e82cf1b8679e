// The transfer list window driven by control name on a small company: the one
// period and its texts, the concept lists, and the sheet with its bank data,
// identifiers, rate-cell formulas, totals and summary; nothing found; an abort.

#include <QTest>

#include <QFileInfo>

#include "ClientFixture.h"
#include "ClippedControls.h"
#include "CoreFixture.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_514.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

double number(const WorkbookProbe &p, int row, int col)
{
    const XlValue v = p.sheet->computedValue(row, col);
    return v.isNumber() ? v.number() : 0;
}

// Period 4 of Quincenal: ANA 1000 (bank 012, lower-case RFC of two letters), BETO -50
// (a bank key the catalogue lacks), CARLA 1500 without a birth date, DORA 0 (no line).
void transfers(ClientFixture &f)
{
    f.movement(f.ana, 4, f.sueldo, 1000);
    f.movement(f.beto, 4, f.sueldo, -50);
    f.movement(f.carla, 4, f.sueldo, 1500);
    f.movement(f.dora, 4, f.sueldo, 0);
    f.movement(f.ana, 3, f.sueldo, 700);   // another period
    f.movement(f.beto, 5, f.sueldo, 999);  // the working period, current table
    auto set = [&f](int emp, const QString &assignments) {
        f.co.exec(QStringLiteral("UPDATE nom10001 SET %1 WHERE idempleado=%2").arg(assignments).arg(emp));
    };
    set(f.ana, QStringLiteral("apellidopaterno='ZAVALA',apellidomaterno='A',nombre='ANA',rfc='pe',homoclave='ab1',"
                              "curpi='PEXA',curpf='MJCRRN09',fechanacimiento='1990-05-17 00:00:00',bancopagoelectronico='012',"
                              "cuentapagoelectronico='0012345678',ClabeInterbancaria='012180001234567891',"
                              "numerosegurosocial='04109012345'"));
    set(f.beto, QStringLiteral("apellidopaterno='RUIZ',apellidomaterno='B',nombre='BETO',bancopagoelectronico='zzz',"
                               "numerosegurosocial='09876543210'"));
    set(f.carla, QStringLiteral("apellidopaterno='MORA',apellidomaterno='C',nombre='CARLA',fechanacimiento=NULL,"
                                "numerosegurosocial='01234567890'"));
}

} // namespace

class TestFrmRep514 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void periodAndConcepts();
    void transferSheet();
    void currentPeriodAndNothingFound();
    void abortedAfterTheFirstRow();
    void namesakesInCodeOrder();
};

void TestFrmRep514::periodAndConcepts()
{
    ClientFixture f;
    f.co.addConcept({.tipo = 'N', .numero = 0, .descripcion = QStringLiteral("Neto")});
    f.co.addConcept({.tipo = 'P', .numero = 12345, .descripcion = QStringLiteral("Bono largo")});
    f.open();
    frmRep_514 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY_NOTHING_CLIPPED(&w);
    QCOMPARE(w.fraRep_514->title(), QStringLiteral(" Transferencias POLQUA "));
    // The second type, its closed period before the working one, and its dates.
    QCOMPARE(w.cboTipPer->currentIndex(), 1);
    QCOMPARE(w.cboPer->currentText(), QStringLiteral("4"));
    // This window's label has two blanks at each joint.
    QCOMPARE(w.lblEjerPerTrabajo->text(), QStringLiteral("Vigente:  Per_5  Ejer_2025"));
    QCOMPARE(w.lblInfoPer->text(), QStringLiteral("Qui 4 2025/02/16 a 2025/02/28"));
    QCOMPARE(w.dtpFecha->date(), QDate(2025, 2, 28));
    QCOMPARE(w.lblFechaDsc->text(), QStringLiteral("Vie 28 de Feb, 2025"));
    // Obligations first: the company has none, so nothing can run.
    QVERIFY(w.optPDO[2]->isChecked());
    QCOMPARE(w.cboConcepto->count(), 0);
    QVERIFY(!w.cmdDoReport->isEnabled());
    // Perceptions list the net amount too, by number; a long number keeps four digits.
    QVERIFY(h.click("optPDO", 0));
    QCOMPARE(w.cboConcepto->itemText(0), QStringLiteral("0    Neto"));
    QCOMPARE(w.cboConcepto->itemText(1), QStringLiteral("1    Sueldo"));
    QCOMPARE(w.cboConcepto->itemText(w.cboConcepto->count() - 1), QStringLiteral("1234 Bono largo"));
    QCOMPARE(w.cboConcepto->currentIndex(), 0);
    QVERIFY(w.cmdDoReport->isEnabled());
    QVERIFY(h.click("optPDO", 1));
    QCOMPARE(w.cboConcepto->count(), 5);
    // A period that is not listed is refused with the range in the message.
    {
        UiHookScope hooks;
        QApplication::setActiveWindow(&w);
        w.cboPer->setFocus();
        WindowHarness::pump();
        w.cboPer->setEditText(QStringLiteral("30"));
        h.key(Qt::Key_Tab);
        WindowHarness::pump();
        QCOMPARE(hooks.boxes().size(), 1);
        QCOMPARE(hooks.boxes()[0].title, QStringLiteral("Periodo Incorrecto"));
        QVERIFY(hooks.boxes()[0].text.contains(QStringLiteral("Periodo  30  es Inválido.")));
        w.cboPer->setEditText(QStringLiteral("7"));
        h.key(Qt::Key_Tab);
        WindowHarness::pump();
        QCOMPARE(w.cboPer->currentText(), QStringLiteral("7"));
    }
    QCOMPARE(w.lblInfoPer->text(), QStringLiteral("Qui 7 2025/04/01 a 2025/04/15"));
    // "Vigente": the working period alone, not to be changed.
    QVERIFY(h.click("optVigHis", 0));
    QCOMPARE(w.cboPer->count(), 1);
    QCOMPARE(w.cboPer->currentText(), QStringLiteral("5"));
    QVERIFY(!w.cboPer->isEnabled());
    QVERIFY(h.click("cmdExitRep_514"));
}

void TestFrmRep514::transferSheet()
{
    ClientFixture f;
    transfers(f);
    f.open();
    frmRep_514 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optPDO", 0));
    QVERIFY(h.selectIndex("cboConcepto", 0));
    QVERIFY(h.click("optOrden", 1));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    QCOMPARE(p.sheet->name(), QStringLiteral("Qui 4 2025-02-16 a 2025-02-28"));
    // The workbook is named after the report, as every report's is; the sheet keeps the period.
    QVERIFY2(QFileInfo(p.handedOver.first()).fileName().startsWith(QStringLiteral("Transferencias POLQUA 2")),
             qPrintable(p.handedOver.first()));
    QCOMPARE(p.text(2, 1), QStringLiteral("Transferencias POLQUA   [Ord: Nombre]"));
    QCOMPARE(p.text(3, 1), QStringLiteral("Qui 4 2025/02/16 a 2025/02/28  Concep: P_1 Sueldo"));
    QCOMPARE(p.text(4, 3), QStringLiteral("Lista Nómina"));
    QCOMPARE(p.text(4, 4), QStringLiteral("Sindicato"));
    QCOMPARE(p.text(5, 4), QStringLiteral("Instituto SA"));
    QCOMPARE(p.text(10, 3), QStringLiteral("Fecha de Depósito"));
    QCOMPARE(p.text(10, 4), QStringLiteral("Vie 28 de Feb, 2025"));
    QCOMPARE(p.sheet->cells(10, 14).numberFormat(), QStringLiteral("0.00%"));
    QCOMPARE(number(p, 10, 14), 0.0);
    QCOMPARE(p.text(11, 13), QStringLiteral("Monto a Pagar"));
    QCOMPARE(p.text(11, 17), QStringLiteral("Sindicato Coord Sin Depósito"));

    // By paternal surname: MORA, RUIZ, ZAVALA; DORA's zero is no line.
    QCOMPARE(p.text(12, 3), QStringLiteral("MORA"));
    QCOMPARE(p.text(13, 3), QStringLiteral("RUIZ"));
    QCOMPARE(p.text(14, 3), QStringLiteral("ZAVALA"));
    QCOMPARE(p.text(15, 3), QString());
    // ZAVALA: bank by the tax authority's key 012; RFC letters padded to four, the birth
    // date as yymmdd from the fifth character, the homoclave; accounts keep their zeros.
    QCOMPARE(p.text(14, 1), QStringLiteral("3"));
    QCOMPARE(p.text(14, 2), QStringLiteral("001"));
    QCOMPARE(p.text(14, 6), QStringLiteral("SCU"));
    QCOMPARE(p.text(14, 7), QStringLiteral("0012345678"));
    QCOMPARE(p.text(14, 8), QStringLiteral("012180001234567891"));
    QCOMPARE(p.text(14, 9), QStringLiteral(" BBVA MEXICO"));
    QCOMPARE(p.text(14, 10), QStringLiteral("04109012345"));
    QCOMPARE(p.text(14, 11), QStringLiteral("PE  900517AB1"));
    QCOMPARE(p.text(14, 12), QStringLiteral("PEXA900517MJCRRN09"));
    QCOMPARE(number(p, 14, 13), 1000.0);
    // RUIZ: a key the catalogue lacks gives no bank name (a blank, which our reader
    // does not bring back); a negative amount.
    QVERIFY(p.text(13, 9).trimmed().isEmpty());
    QCOMPARE(number(p, 13, 13), -50.0);
    // MORA: no birth date, so no RFC or CURP is made up; the cells are marked.
    QCOMPARE(p.text(12, 11), QString());
    QCOMPARE(p.text(12, 12), QString());
    QCOMPARE(p.shade(12, 11), 45);
    QCOMPARE(p.formula(12, 14), QStringLiteral("=M12*$N$10"));
    QCOMPARE(p.formula(12, 15), QStringLiteral("=M12*$O$10"));
    QCOMPARE(p.formula(12, 16), QStringLiteral("=+M12+N12+O12"));
    QCOMPARE(p.formula(12, 17), QStringLiteral("=+M12"));
    // Totals, then the summary two rows below.
    QCOMPARE(p.formula(15, 13), QStringLiteral("=SUM(M12:M14)"));
    QCOMPARE(p.formula(15, 17), QStringLiteral("=SUM(Q12:Q14)"));
    QCOMPARE(p.shade(15, 2), 15);
    QCOMPARE(p.text(17, 13), QStringLiteral("R E S U M E N"));
    QCOMPARE(p.text(18, 16), QStringLiteral("MONTO A PAGAR"));
    QCOMPARE(p.formula(18, 17), QStringLiteral("=+Q15"));
    QCOMPARE(p.formula(20, 17), QStringLiteral("=Q24*1.5%"));
    QCOMPARE(p.text(24, 16), QStringLiteral("TOTAL CIE"));
    // Rates at 0: the total is the amount; the union takes 1.5 % of it.
    QCOMPARE(number(p, 24, 17), 2450.0);
    QCOMPARE(number(p, 21, 17), -2450.0 * 0.015);
    // Rates typed into the sheet: commission 10 %, IVA 16 % of each amount.
    p.sheet->cells(10, 14).setValue(XlValue(0.10));
    p.sheet->cells(10, 15).setValue(XlValue(0.16));
    QCOMPARE(number(p, 14, 16), 1260.0);
    QCOMPARE(number(p, 24, 17), 2450.0 * 1.26);
    QCOMPARE(number(p, 20, 17), 2450.0 * 1.26 * 0.015);
    QVERIFY(hooks.windows().isEmpty());
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsConcep")));
}

void TestFrmRep514::currentPeriodAndNothingFound()
{
    ClientFixture f;
    transfers(f);
    f.open();
    frmRep_514 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optPDO", 0));
    QVERIFY(h.selectIndex("cboConcepto", 0));
    // The current period reads the current table: BETO's 999 alone.
    QVERIFY(h.click("optVigHis", 0));
    {
        WorkbookProbe p;
        QVERIFY(p.run(h));
        QCOMPARE(p.text(12, 3), QStringLiteral("RUIZ"));
        QCOMPARE(number(p, 12, 13), 999.0);
        QCOMPARE(p.text(13, 3), QString());
    }
    // The subsidy has no movement in period 4.
    QVERIFY(h.click("optVigHis", 1));
    QVERIFY(h.click("optPDO", 1));
    QVERIFY(h.selectIndex("cboConcepto", 2));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QVERIFY(p.handedOver.isEmpty());
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generados"));
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\n NO Hay Movimientos:\n\n          En Criterio Seleccionado"));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsConcep01")));
}

void TestFrmRep514::abortedAfterTheFirstRow()
{
    ClientFixture f;
    transfers(f);
    f.open();
    frmRep_514 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optPDO", 0));
    QVERIFY(h.selectIndex("cboConcepto", 0));
    connect(w.prgDoingReport, &QProgressBar::valueChanged, this, [](int value) {
        if (value > 0)
            gAbort = true;
    });
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    gAbort = false;
    QVERIFY(hooks.windows().isEmpty());
    QCOMPARE(p.text(12, 2), QStringLiteral("001"));
    QCOMPARE(p.text(13, 2), QString());
    QCOMPARE(p.text(14, 2), QStringLiteral("....Reporte ABORTADO...."));
    QCOMPARE(p.formula(15, 13), QString());
    QVERIFY(w.cmdDoReport->isEnabled());
}

// Two JUAN PEREZ LOPEZ without a social security number, 006 given the lower id: by name, and by
// number, they come in code order (005, then 006), whatever order the server reads them in.
void TestFrmRep514::namesakesInCodeOrder()
{
    ClientFixture f;
    for (const char *code : {"006", "005"}) {
        const int e = f.co.addEmployee({.codigo = QString::fromLatin1(code), .nombre = QStringLiteral("JUAN"),
                                        .apellidoPaterno = QStringLiteral("PEREZ"), .apellidoMaterno = QStringLiteral("LOPEZ"),
                                        .idTipoPeriodo = 2, .extra = {{"numerosegurosocial", ""}}});
        f.movement(e, 4, f.sueldo, 100);
    }
    f.open();
    frmRep_514 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optPDO", 0));
    QVERIFY(h.selectIndex("cboConcepto", 0));
    for (int order : {1, 2}) { // by name, by social security number
        QVERIFY(h.click("optOrden", order));
        WorkbookProbe p;
        QVERIFY(p.run(h));
        QStringList codes;
        for (int r = 12; r <= p.lastRow(); ++r)
            if (const QString code = p.text(r, 2); code == QLatin1String("005") || code == QLatin1String("006"))
                codes << code;
        QCOMPARE(codes, (QStringList{QStringLiteral("005"), QStringLiteral("006")}));
    }
}

VIRELDO_TEST_MAIN(TestFrmRep514)
#include "tst_frmrep514.moc"
