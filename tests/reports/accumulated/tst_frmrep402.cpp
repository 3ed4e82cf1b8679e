// The accumulations window driven by control name on a small company: its
// three modes, the range list, and the sheets of the ISR, IMSS and ISN bases
// with linked employees, group totals and the exempt split.

#include <QTest>

#include <QFileInfo>

#include <QScrollBar>

#include "AccumulatedFixture.h"
#include "ClippedControls.h"
#include "CoreFixture.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_402.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

void addMovements(AccumulatedFixture &f)
{
    f.movement(f.ana, 1, f.sueldo, 1000, 900, 100);
    f.movement(f.ana, 2, f.sueldo, 1000, 900, 100);
    f.movement(f.ana, 1, f.isr, 150);
    f.movement(f.ana, 1, f.imss, 80);
    f.movement(f.ana, 2, f.vales, 50);
    f.movement(f.ana, 1, f.despensa, 400, 0, 400);
    f.movement(f.ana, 3, f.subsidio, 60, 0, 60);
    f.movement(f.carla, 1, f.sueldo, 1500, 1500, 0);
    f.movement(f.carla, 2, f.extra, 300, 200, 100, 120);
    f.movement(f.beto, 3, f.sueldo, 800, 800, 0);
    f.movement(f.beto, 3, f.bonoA, 100, 100, 0);
    f.movement(f.beto, 3, f.bonoB, 200, 200, 0);
    f.movement(f.beto, 5, f.sueldo, 999, 999, 0);    // the working period: not a closed one
    f.movement(f.dora, 4, f.sueldo, 700, 700, 0);
    f.movement(f.dora, 4, f.extra, 500, 300, 100);   // taxed plus exempt short of the total
    f.movement(f.edgar, 4, f.sueldo, 600, 600, 0);
    f.movement(f.diego, 1, f.sueldo, 5000, 5000, 0);
}

int findRow(const WorkbookProbe &p, int col, const QString &text, int from = 1)
{
    for (int r = from; r <= p.lastRow(); ++r)
        if (p.text(r, col) == text)
            return r;
    return 0;
}

double number(const WorkbookProbe &p, int row, int col)
{
    const XlValue v = p.sheet->computedValue(row, col);
    return v.isNumber() ? v.number() : 0;
}

void codeRange(WindowHarness &h, const QString &from, const QString &to)
{
    QVERIFY(h.click("chkRangoEmps"));
    QVERIFY(h.click("cmdCodInFi", 0));
    QVERIFY(h.type("txtCodIniFin", from));
    QVERIFY(h.key(Qt::Key_Return));
    WindowHarness::pump();
    QVERIFY(h.click("cmdCodInFi", 1));
    QVERIFY(h.type("txtCodIniFin", to));
    QVERIFY(h.key(Qt::Key_Return));
    WindowHarness::pump();
}

} // namespace

class TestFrmRep402 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void modes_data();
    void modes();
    void optionsAndRangeList();
    void isrWithLinkedEmployees();
    void imssAndIsnBases();
    void exemptSplit();
    void departmentTotalsOnly();
    void departmentsSharingANumber();
    void nothingFound();
    void abortedAfterTheFirstEmployee();
    void linkedViewer();
};

void TestFrmRep402::modes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("bases");
    QTest::addColumn<bool>("factor");
    QTest::newRow("ISR") << "0" << " Acumulados de Emps " << false << false;
    QTest::newRow("IMSS/ISN") << "1" << " Acumulados de Emps  (IMSS)" << true << false;
    QTest::newRow("Ex/Gr") << "2" << " Acumulados de Emps  (Exento/Gravado) " << false << true;
    QTest::newRow("not a number") << "x" << " Acumulados de Emps " << false << false;
}

void TestFrmRep402::modes()
{
    QFETCH(QString, mode);
    QFETCH(QString, caption);
    QFETCH(bool, bases);
    QFETCH(bool, factor);
    AccumulatedFixture f(0.47);
    f.open();
    gRepMode = mode;
    frmRep_402 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY_NOTHING_CLIPPED(&w);
    QCOMPARE(w.fraRep_402->title(), caption);
    QCOMPARE(w.fraISR_IMSS_ISN->isVisible(), bases);
    QCOMPARE(w.lblFacNoDedExe->isVisible(), factor);
    if (factor)
        QCOMPARE(w.lblFacNoDedExe->text(), QStringLiteral(" Factor NO Deducible por Ingresos Exentos (47.00%)"));
    // The second period type, closed periods up to the one before the working period.
    QCOMPARE(w.cboTipPer->currentIndex(), 1);
    QVERIFY(w.optVigHis[1]->isChecked());
    QCOMPARE(w.cboPer[0]->currentText(), QStringLiteral("1"));
    QCOMPARE(w.cboPer[1]->currentText(), QStringLiteral("4"));
    QVERIFY(!w.cmdDoReport->isEnabled());
    // A whole year's range is read without scrolling, beside the base choice too.
    QVERIFY(h.select("cboPer", QStringLiteral("24"), 1));
    QVERIFY(h.click("cmdUpdatePer"));
    WindowHarness::pump();
    const QString item = w.lstPers->item(0)->text();
    QVERIFY2(item.contains(QStringLiteral("  al  24, ")), qPrintable(item));
    QVERIFY(!w.lstPers->geometry().intersects(w.fraISR_IMSS_ISN->geometry()) || !bases);
    QVERIFY2(w.lstPers->fontMetrics().horizontalAdvance(item) + 8 <= w.lstPers->viewport()->width(), qPrintable(item));
    QCOMPARE(w.lstPers->horizontalScrollBar()->maximum(), 0);
    if (bases) {
        QVERIFY(w.baseIMSS());
        QVERIFY(h.click("optISR_IMSS_ISN", 2));
        QVERIFY(w.baseISN() && !w.baseISR() && !w.baseIMSS());
        QCOMPARE(w.fraRep_402->title(), QStringLiteral(" Acumulados de Emps  (ISN)"));
    } else {
        QVERIFY(w.baseISR());
    }
    gRepMode.clear();
}

void TestFrmRep402::optionsAndRangeList()
{
    AccumulatedFixture f;
    f.open();
    frmRep_402 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // "Solo Totales" drops "Código" from the order captions and gives them back.
    QVERIFY(h.click("chkSoloTots"));
    QStringList captions;
    for (int i = 0; i < 5; ++i)
        captions << w.optOrden[i]->text();
    QCOMPARE(captions, (QStringList{"", "Depto", "Puesto", "Reg Patronal", "Tipo Prestación"}));
    QVERIFY(h.click("chkSoloTots"));
    QCOMPARE(w.optOrden[4]->text(), QStringLiteral("Tipo Prestación -- Código"));
    // One benefit type: its order goes back to "Código" and is disabled.
    QVERIFY(h.click("optOrden", 4));
    QVERIFY(h.selectIndex("cboTipPrest", 1));
    QVERIFY(w.optOrden[0]->isChecked());
    QVERIFY(!w.optOrden[4]->isEnabled());
    QVERIFY(h.selectIndex("cboTipPrest", 0));
    QVERIFY(w.optOrden[4]->isEnabled());
    // The range list: a closed range of Quincenal, then the current one below it.
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(w.cmdDoReport->isEnabled());
    QCOMPARE(w.lstPers->item(0)->text().right(10), QStringLiteral(")  001_004"));
    QVERIFY2(w.lstPers->item(0)->text().startsWith(QStringLiteral("h_Quincenal (1, 2025/01/01  al  4, 2025/02/28)  001_004")),
             qPrintable(w.lstPers->item(0)->text()));
    QVERIFY(h.click("optVigHis", 0));
    QVERIFY(h.click("cmdUpdatePer"));
    QCOMPARE(w.lstPers->count(), 2);
    QVERIFY2(w.lstPers->item(1)->text().startsWith(QStringLiteral("v_Quincenal (5, 2025/03/01)  005_005")),
             qPrintable(w.lstPers->item(1)->text()));
    QCOMPARE(w.lstPers->item(1)->data(Qt::UserRole).toInt(), 1002);
    // An emptied period entry is not a period: refused, the focus kept.
    QVERIFY(h.click("optVigHis", 1));
    {
        UiHookScope hooks;
        QApplication::setActiveWindow(&w);
        w.cboPer[0]->setFocus();
        WindowHarness::pump();
        w.cboPer[0]->setEditText(QString());
        h.key(Qt::Key_Tab);
        WindowHarness::pump();
        QCOMPARE(hooks.boxes().size(), 1);
        QCOMPARE(hooks.boxes()[0].title, QStringLiteral("Periodo Incorrecto"));
        QCOMPARE(h.focusKey(), QStringLiteral("cboPer(0)"));
        // Nothing refused can be added as a range.
        QVERIFY(!w.cmdUpdatePer->isEnabled());
        const int listed = w.lstPers->count();
        w.cmdUpdatePer->click();
        QCOMPARE(w.lstPers->count(), listed);
        w.cboPer[0]->setEditText(QStringLiteral("2"));
        h.key(Qt::Key_Tab);
        WindowHarness::pump();
        QCOMPARE(hooks.boxes().size(), 1);
        QCOMPARE(w.cboPer[0]->currentText(), QStringLiteral("2"));
        QVERIFY(w.cmdUpdatePer->isEnabled());
    }
    QVERIFY(h.click("cmdExitRep_402"));
}

void TestFrmRep402::isrWithLinkedEmployees()
{
    AccumulatedFixture f;
    addMovements(f);
    f.open();
    frmRep_402 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    codeRange(h, QStringLiteral("001"), QStringLiteral("100"));
    QVERIFY(h.selectIndex("cboEmpsVincu", 3));   // the third text field
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    QCOMPARE(p.sheet->name(), QStringLiteral("Acumulados Emp (ISR)"));
    // The workbook carries the report's own title, as every report's does.
    QVERIFY2(QFileInfo(p.handedOver.first()).fileName().startsWith(QStringLiteral("Acumulados de Emps 2")),
             qPrintable(p.handedOver.first()));
    QCOMPARE(p.text(2, 1), QStringLiteral("Acumulados para (ISR):   [Ord: Código]  Prest_(*  TODOS)  [Emps: 001 - 100]"));
    QCOMPARE(p.titles(4), (QStringList{"SAT", "Cod", "Percepciones", "Importe", "Gravado", "Exento", "SAT", "Cod",
                                       "Deducciones", "Importe", "Neto", "Cod", "Obligaciones", "Importe"}));
    QVERIFY(p.comment(4, 3).contains(QStringLiteral("7  Despensa")));

    // Afore number '1' never counts; a NULL one is an ordinary employee.
    QCOMPARE(findRow(p, 2, QStringLiteral("005 ")), 0);
    QVERIFY(findRow(p, 2, QStringLiteral("004 ")) > 0);

    // BETO: no birth or leave date: empty cells marked, not dates of 1899.
    const int beto = findRow(p, 2, QStringLiteral("002 "));
    QVERIFY(beto > 0);
    QCOMPARE(p.text(beto, 5), QStringLiteral("2021-02-01"));
    QCOMPARE(p.text(beto, 6), QString());
    QCOMPARE(p.shade(beto, 6), 45);
    QCOMPARE(p.text(beto, 8), QStringLiteral("Baja"));
    QCOMPARE(p.text(beto, 9), QStringLiteral("RUBE--XY2"));
    QCOMPARE(p.shade(beto, 9), 45);
    // Concept numbers with the same last four digits stay two concepts; the working
    // period's movement is not in a closed-period range.
    QCOMPARE(p.text(beto + 1, 2), QStringLiteral("1 P "));
    QCOMPARE(number(p, beto + 1, 4), 800.0);
    QCOMPARE(p.text(beto + 2, 2), QStringLiteral("2345 P "));
    QCOMPARE(p.text(beto + 3, 2), QStringLiteral("12345 P "));
    QCOMPARE(number(p, beto + 3, 4), 200.0);
    QCOMPARE(p.text(beto + 4, 3), QStringLiteral("Total Percepciones"));
    QCOMPARE(p.formula(beto + 4, 4), QStringLiteral("=SUM(D%1:D%2)").arg(beto + 1).arg(beto + 3));
    QCOMPARE(number(p, beto + 4, 4), 1100.0);

    // CARLA stands for the V1 value (status A, latest hire among the report's
    // employees; DIEGO is outside the code range): ANA's movements are hers.
    QCOMPARE(findRow(p, 2, QStringLiteral("001 ")), findRow(p, 2, QStringLiteral("003 ")) + 1);
    QCOMPARE(findRow(p, 2, QStringLiteral("900 ")), 0);
    const int carla = findRow(p, 2, QStringLiteral("003 "));
    QCOMPARE(p.shade(carla, 1), 40);
    QCOMPARE(p.shade(carla, 13), 40);
    QCOMPARE(p.shade(carla + 1, 2), 40);
    QVERIFY(p.shade(carla + 1, 4) != 40);
    QCOMPARE(p.text(carla + 1, 9), QStringLiteral("PELA-900517-AB1"));
    QVERIFY(p.shade(carla + 1, 9) != 45);
    const int block = carla + 2;
    // Perceptions: sueldo 1000 + 1000 + 1500; taxed 900 + 900 + 1500; exempt 100 + 100.
    QCOMPARE(p.text(block, 1), QStringLiteral("P 001"));
    QCOMPARE(number(p, block, 4), 3500.0);
    QCOMPARE(number(p, block, 5), 3300.0);
    QCOMPARE(number(p, block, 6), 200.0);
    QCOMPARE(p.text(block + 1, 2), QStringLiteral("5 P "));
    // Despensa paid in kind is left out; deduction 32 paid in kind is obligation 999.
    QCOMPARE(findRow(p, 3, QStringLiteral("Despensa")), 0);
    QCOMPARE(p.text(block, 8), QStringLiteral("1 D "));
    QCOMPARE(number(p, block, 10), 150.0);
    // The OP perception subtracts among the deductions.
    QCOMPARE(p.text(block + 1, 8), QStringLiteral("20 P "));
    QCOMPARE(number(p, block + 1, 10), -60.0);
    QCOMPARE(p.text(block, 12), QStringLiteral("1 O "));
    QCOMPARE(p.text(block + 1, 12), QStringLiteral("999 O "));
    QCOMPARE(p.text(block + 1, 13), QStringLiteral("(D32) Vales"));
    const int totals = block + 2;
    QCOMPARE(number(p, totals, 10), 90.0);
    QCOMPARE(number(p, totals, 11), 3800.0 - 90.0);
    QCOMPARE(number(p, totals, 7), 0.0);
    QVERIFY(p.shade(totals, 7) != 37);

    // DORA: taxed plus exempt short of the total: the amount and the check cell marked.
    const int dora = findRow(p, 2, QStringLiteral("004 "));
    QCOMPARE(p.shade(dora + 2, 4), 37);
    QCOMPARE(number(p, dora + 3, 7), 100.0);
    QCOMPARE(p.shade(dora + 3, 7), 37);

    // The global total, with the number of employees behind each amount.
    const int global = findRow(p, 3, QStringLiteral("TOTAL GLOBAL"));
    QVERIFY(global > dora);
    QCOMPARE(number(p, global + 1, 4), 800.0 + 3500.0 + 700.0);
    QCOMPARE(p.comment(global + 1, 4), QStringLiteral("3 Emps"));
    QCOMPARE(p.comment(global + 1, 6), QStringLiteral("1 Emps"));
    QCOMPARE(p.text(global + 2, 2), QStringLiteral("5 P "));
    QCOMPARE(p.text(global + 3, 2), QStringLiteral("2345 P "));
    QCOMPARE(p.text(global + 4, 2), QStringLiteral("12345 P "));

    // DIEGO, linked but outside the report: named in the log window.
    QCOMPARE(w.linkedLeftOut(), QStringList{QStringLiteral("900")});
    QCOMPARE(hooks.windows().size(), 1);
    QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(QStringLiteral("900")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsVincu")));
    QVERIFY(w.cmdDoReport->isEnabled());
}

void TestFrmRep402::imssAndIsnBases()
{
    AccumulatedFixture f;
    addMovements(f);
    f.open();
    gRepMode = QStringLiteral("1");
    frmRep_402 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    gRepMode.clear();
    QVERIFY(h.click("cmdUpdatePer"));
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.sheet->name(), QStringLiteral("Acumulados Emp (IMSS)"));
    QVERIFY(p.text(2, 1).startsWith(QStringLiteral("Acumulados para (IMSS Variable): ")));
    // IMSS: the variable part is the accumulated importe3 of the IMSS variable perception.
    int carla = findRow(p, 2, QStringLiteral("003 "));
    QCOMPARE(p.text(carla + 2, 2), QStringLiteral("5 P "));
    QCOMPARE(number(p, carla + 2, 5), 120.0);
    QCOMPARE(number(p, carla + 2, 6), 180.0);
    // Sueldo is no variable perception: all of it in the second part.
    QCOMPARE(number(p, carla + 1, 5), 0.0);
    QCOMPARE(number(p, carla + 1, 6), 1500.0);
    QVERIFY(p.shade(findRow(p, 2, QStringLiteral("004 ")) + 2, 4) != 37);

    // ISN: P5 accumulated under kinds T and 1 counts total plus importe1: more than its total.
    QVERIFY(h.click("optISR_IMSS_ISN", 2));
    QVERIFY(p.run(h));
    QCOMPARE(p.sheet->name(), QStringLiteral("Acumulados Emp (ISN)"));
    carla = findRow(p, 2, QStringLiteral("003 "));
    QCOMPARE(number(p, carla + 1, 5), 1500.0);
    QCOMPARE(number(p, carla + 2, 4), 300.0);
    QCOMPARE(number(p, carla + 2, 5), 500.0);
    QCOMPARE(number(p, carla + 2, 6), -200.0);
    QCOMPARE(p.shade(carla + 2, 4), 37);
    QCOMPARE(p.shade(carla + 3, 7), 37);
}

void TestFrmRep402::exemptSplit()
{
    AccumulatedFixture f(0.47);
    f.movement(f.ana, 1, f.sueldo, 3000, 2000, 1000);
    f.open();
    gRepMode = QStringLiteral("2");
    frmRep_402 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    gRepMode.clear();
    QVERIFY(h.click("cmdUpdatePer"));
    WorkbookProbe p;
    QVERIFY(p.run(h));
    // Its own title, not the plain ISR report's.
    QVERIFY2(QFileInfo(p.handedOver.first()).fileName().startsWith(QStringLiteral("Acumulados de Emps (Exento_Gravado) ")),
             qPrintable(p.handedOver.first()));
    QCOMPARE(p.text(5, 3), QStringLiteral("Factor NO Deduc Ingresos Exentos:"));
    QCOMPARE(number(p, 5, 4), 47.0);
    QCOMPARE(p.text(4, 7), QStringLiteral("Exento Deducible"));
    QCOMPARE(p.text(4, 8), QStringLiteral("Exento NO Deducible"));
    const int ana = findRow(p, 2, QStringLiteral("001 "));
    QCOMPARE(ana, 7);
    // The exempt 1000 split by the factor: 53% deductible, 47% not.
    QCOMPARE(p.formula(ana + 1, 7), QStringLiteral("=(F%1*(100-D5))/100").arg(ana + 1));
    QCOMPARE(number(p, ana + 1, 7), 530.0);
    QCOMPARE(number(p, ana + 1, 8), 470.0);
    // Status, RFC and department two columns further right.
    QCOMPARE(p.text(ana, 10), QStringLiteral("Alta"));
    QCOMPARE(p.text(ana, 15), QStringLiteral("Administración"));
    QCOMPARE(number(p, ana + 2, 8), 470.0);
}

void TestFrmRep402::departmentTotalsOnly()
{
    AccumulatedFixture f;
    addMovements(f);
    f.open();
    frmRep_402 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.click("optOrden", 1));
    QVERIFY(h.click("chkSoloTots"));
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.text(2, 1), QStringLiteral("Acumulados para (ISR):   [Ord: Depto]  (*Solo Totales*)  Prest_(*  TODOS)"));
    // No employee rows; a total per department, then the global one.
    QCOMPARE(findRow(p, 2, QStringLiteral("001 ")), 0);
    const int adm = findRow(p, 3, QStringLiteral("TOTAL  10_Administración"));
    const int prod = findRow(p, 3, QStringLiteral("TOTAL  20_Producción"));
    QVERIFY(adm > 0 && prod > adm);
    // Administración without linking: ANA 2000 and CARLA 1500 of sueldo; DIEGO is in
    // the report (no code range) with his 5000.
    QCOMPARE(number(p, adm + 1, 4), 8500.0);
    QCOMPARE(p.comment(adm + 1, 4), QString());
    const int global = findRow(p, 3, QStringLiteral("TOTAL GLOBAL"));
    QVERIFY(global > prod);
    QCOMPARE(number(p, global + 1, 4), 8500.0 + 800.0 + 700.0);
    QVERIFY(!p.text(global + 1, 4).contains(QStringLiteral("Espere")));
}

// Two departments with one number are two groups, each whole: DORA (004) sorts
// between BETO and EDGAR of Producción by code.
void TestFrmRep402::departmentsSharingANumber()
{
    AccumulatedFixture f;
    addMovements(f);
    f.co.addDepartment({.id = 3, .numero = 20, .descripcion = QStringLiteral("Mantenimiento")});
    f.co.exec(QStringLiteral("UPDATE nom10001 SET iddepartamento=3 WHERE codigoempleado='004'"));
    f.open();
    frmRep_402 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.click("optOrden", 1));
    QVERIFY(h.click("chkSoloTots"));
    WorkbookProbe p;
    QVERIFY(p.run(h));
    const int prod = findRow(p, 3, QStringLiteral("TOTAL  20_Producción"));
    const int maint = findRow(p, 3, QStringLiteral("TOTAL  20_Mantenimiento"));
    QVERIFY(prod > 0 && maint > prod);
    QCOMPARE(findRow(p, 3, QStringLiteral("TOTAL  20_Producción"), prod + 1), 0);
    QCOMPARE(findRow(p, 3, QStringLiteral("TOTAL  20_Mantenimiento"), maint + 1), 0);
    // Together they hold what department 20 held before: 800 + 700.
    QCOMPARE(number(p, prod + 1, 4) + number(p, maint + 1, 4), 800.0 + 700.0);
}

void TestFrmRep402::nothingFound()
{
    AccumulatedFixture f;
    f.open();
    frmRep_402 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QVERIFY(p.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\n NO Hay Información:\n\n          En Criterio Seleccionado"));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsConce2")));
    QVERIFY(w.cmdDoReport->isEnabled());
}

void TestFrmRep402::abortedAfterTheFirstEmployee()
{
    AccumulatedFixture f;
    addMovements(f);
    f.open();
    frmRep_402 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    // The abort is asked once the first employee has been written.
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
    // 001 alone: its data row, three block rows and totals, then the banner in C.
    QCOMPARE(p.text(6, 2), QStringLiteral("001 "));
    QCOMPARE(findRow(p, 2, QStringLiteral("002 ")), 0);
    QCOMPARE(findRow(p, 3, QStringLiteral("TOTAL GLOBAL")), 0);
    QCOMPARE(p.text(p.lastRow(), 3), QStringLiteral("....Reporte ABORTADO...."));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsConce2")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
    QVERIFY(w.cmdDoReport->isEnabled());
}

void TestFrmRep402::linkedViewer()
{
    AccumulatedFixture f;
    // Two employees linked by V2 whose codes fall between the V1 ones.
    for (const char *code : {"050", "950"})
        f.co.addEmployee({.codigo = QString::fromLatin1(code), .idTipoPeriodo = 2,
                          .extra = {{"nombrelargo", QStringLiteral("EMP ") + QString::fromLatin1(code)}, {"campoextra3", "V2"}}});
    f.open();
    frmRep_402 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(!w.cmdShowEmpsVincu->isEnabled());
    QVERIFY(h.selectIndex("cboEmpsVincu", 3));
    QVERIFY(h.click("cmdShowEmpsVincu"));
    QVERIFY(w.fraShowEmpsVincu->isVisible());
    QVERIFY(!w.fraRep_402_00->isVisible());
    QCOMPARE(w.fraShowEmpsVincu->title(),
             QStringLiteral(" Empleados Vinculados con Campo  (") + w.cboEmpsVincu->currentText() + QStringLiteral(") "));
    // By employee code; a value's heading before each run of its employees.
    QStringList shown;
    for (int r = 0; r < w.lstShowEmpsVincu->count(); ++r)
        shown << w.lstShowEmpsVincu->item(r)->text();
    const QString indent(10, QLatin1Char(' '));
    QCOMPARE(shown, (QStringList{"V1", indent + "001     ANA PEREZ", indent + "003     CARLA DIAZ", "V2",
                                 indent + "050     EMP 050", "V1", indent + "900     DIEGO MORA", "V2",
                                 indent + "950     EMP 950"}));
    // Escape closes the viewer, not the window.
    QVERIFY(h.focus("lstShowEmpsVincu"));
    QVERIFY(h.key(Qt::Key_Escape));
    WindowHarness::pump();
    QVERIFY(!w.fraShowEmpsVincu->isVisible());
    QVERIFY(w.fraRep_402_00->isVisible());
    QVERIFY(h.selectIndex("cboEmpsVincu", 0));
    QVERIFY(!w.cmdShowEmpsVincu->isEnabled());
}

VIRELDO_TEST_MAIN(TestFrmRep402)
#include "tst_frmrep402.moc"
