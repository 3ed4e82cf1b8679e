// The concept movements window driven by control name on a small company, and
// the sheets its runs hand over.

#include <QTest>

#include "PeriodFixture.h"
#include "CoreFixture.h"
#include "PeriodProbe.h"
#include "WindowHarness.h"
#include "frmRep_201.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

// Chooses the kind, the sign and the concept whose combo text starts with number, and adds it.
bool addConcept(WindowHarness &h, frmRep_201 &w, int kind, const QString &number, const QString &sign)
{
    if (!h.click("optPDO", kind) || !h.select("cboSigno", sign))
        return false;
    for (int i = 0; i < w.cboConcepto->count(); ++i)
        if (w.cboConcepto->itemText(i).section(QLatin1Char(' '), 0, 0) == number)
            return h.selectIndex("cboConcepto", i) && h.click("cmdUpdateConcep");
    return false;
}

QStringList listed(const QListWidget *l)
{
    QStringList items;
    for (int i = 0; i < l->count(); ++i)
        items << l->item(i)->text();
    return items;
}

void typePeriod(WindowHarness &h, frmRep_201 &w, int index, const QString &text)
{
    QApplication::setActiveWindow(&w);
    w.cboPer[index]->setFocus();
    WindowHarness::pump();
    w.cboPer[index]->setEditText(text);
    h.key(Qt::Key_Tab);
    WindowHarness::pump();
}

} // namespace

class TestFrmRep201 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void conceptList();
    void conceptsOfOneNumber();
    void orderCouplings();
    void optionalFieldsRemembered();
    void movementsByDepartment();
    void netOfOnePeriodByReceipt();
    void nothingFound();
    void olderPayrollWithoutReceiptsOrClabe();
};

void TestFrmRep201::conceptList()
{
    PeriodFixture f;
    f.open();
    frmRep_201 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(!w.cmdDoReport->isEnabled());
    QVERIFY(!w.cmdDelConcep->isEnabled());
    // Net-amount concepts are offered with the perceptions.
    QVERIFY(h.click("optPDO", 0));
    QCOMPARE(w.cboConcepto->count(), 3);
    QCOMPARE(w.cboConcepto->itemText(0), QStringLiteral("0    Neto"));

    QVERIFY(addConcept(h, w, 0, "1", "+"));
    QCOMPARE(listed(w.lstConceps), QStringList{QStringLiteral(" + P 1    Sueldo")});
    QVERIFY(w.cmdDoReport->isEnabled());
    QVERIFY(addConcept(h, w, 0, "1", "-"));
    QCOMPARE(listed(w.lstConceps), QStringList{QStringLiteral(" - P 1    Sueldo")});
    QVERIFY(addConcept(h, w, 0, "1", "-"));
    QCOMPARE(listed(w.lstConceps).size(), 1);
    // Deleting the only concept stops the run.
    QVERIFY(h.selectIndex("lstConceps", 0));
    QVERIFY(w.cmdDelConcep->isEnabled());
    QVERIFY(h.click("cmdDelConcep"));
    QCOMPARE(w.lstConceps->count(), 0);
    QVERIFY(!w.cmdDoReport->isEnabled());
    QVERIFY(!w.cmdDelConcep->isEnabled());

    // The net concept alone opens the order by bank; a second concept closes it again.
    QVERIFY(!w.optOrden[4]->isEnabled());
    QVERIFY(addConcept(h, w, 0, "0", "+"));
    QCOMPARE(listed(w.lstConceps), QStringList{QStringLiteral(" + P 0    Neto")});
    QVERIFY(w.optOrden[4]->isEnabled());
    QVERIFY(h.click("optOrden", 4));
    QVERIFY(addConcept(h, w, 1, "1", "-"));
    QVERIFY(!w.optOrden[4]->isEnabled());
    QVERIFY(w.optOrden[1]->isChecked());

    // A kind without concepts: the add button does nothing.
    QVERIFY(h.click("optPDO", 2));
    QCOMPARE(w.cboConcepto->count(), 0);
    QVERIFY(h.click("cmdUpdateConcep"));
    QCOMPARE(w.lstConceps->count(), 2);
}

// A perception numbered 0 beside the net concept 0: of one number, the concept made first
// comes first and is the one preselected and added.
void TestFrmRep201::conceptsOfOneNumber()
{
    PeriodFixture f;
    f.co.addConcept({.tipo = 'P', .numero = 0, .descripcion = QStringLiteral("Ajuste")});
    f.open();
    frmRep_201 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optPDO", 0));
    QStringList items;
    for (int i = 0; i < w.cboConcepto->count(); ++i)
        items << w.cboConcepto->itemText(i);
    QCOMPARE(items, (QStringList{"0    Neto", "0    Ajuste", "1    Sueldo", "2    Horas extra"}));
    QCOMPARE(w.cboConcepto->currentIndex(), 0);
    QVERIFY(h.click("cmdUpdateConcep"));
    QCOMPARE(listed(w.lstConceps), QStringList{QStringLiteral(" + P 0    Neto")});
}

void TestFrmRep201::orderCouplings()
{
    PeriodFixture f;
    f.open();
    frmRep_201 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(w.optOrden[1]->isChecked());
    QVERIFY(!w.fraCEN->isVisible());
    QVERIFY(h.click("optOrden", 5));
    QVERIFY(w.fraCEN->isVisible());
    // Escape while a bound is edited only ends the edit, keeping the old bound.
    QVERIFY(h.click("chkRangoCEN"));
    QVERIFY(h.click("cmdCENInFi", 0));
    QVERIFY(h.type("txtCENInFi", QStringLiteral("5")));
    QVERIFY(h.key(Qt::Key_Return));
    QCOMPARE(w.cmdCENInFi[0]->text(), QStringLiteral("5"));
    QVERIFY(h.click("cmdCENInFi", 0));
    QVERIFY(h.type("txtCENInFi", QStringLiteral("7")));
    QVERIFY(h.key(Qt::Key_Escape));
    WindowHarness::pump();
    QVERIFY(w.isVisible());
    QCOMPARE(w.cmdCENInFi[0]->text(), QStringLiteral("5"));
    QVERIFY(h.click("optOrden", 3));
    QVERIFY(!w.fraCEN->isVisible());
    // One benefit type: the order by benefit type gives way to the department.
    QVERIFY(h.select("cboTipPrest", QStringLiteral("2  Sindicalizados")));
    QVERIFY(w.optOrden[1]->isChecked());
    QVERIFY(!w.optOrden[3]->isEnabled());
    QVERIFY(h.selectIndex("cboTipPrest", 0));
    QVERIFY(w.optOrden[3]->isEnabled());
    // Outside an edit Escape presses "Salir", from wherever the focus is.
    QVERIFY(h.key(Qt::Key_Escape));
    WindowHarness::pump();
    QVERIFY2(!w.isVisible(), qPrintable(h.focusKey()));
}

void TestFrmRep201::optionalFieldsRemembered()
{
    PeriodFixture f;
    f.co.addClasifCEN(1, 0, QStringLiteral("Ruta"));
    f.open();
    const QString path = frmRep_201::DefaultsPath();
    {
        // Leaving without touching the ticks writes nothing.
        frmRep_201 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QCOMPARE(w.lstOptFlds->count(), 16);
        QCOMPARE(w.lstOptFlds->item(3)->text(), QStringLiteral("Ruta"));
        QCOMPARE(w.lstOptFlds->item(8)->text(), QStringLiteral("Forma de Pago"));
        QCOMPARE(w.lstOptFlds->item(15)->text(), QStringLiteral("Ape Materno"));
        QCOMPARE(w.lblOptFlds->text(), QStringLiteral("Campos Opcionales <0>"));
        QVERIFY(h.click("cmdExitRep_201"));
        QVERIFY(!QFile::exists(path));
    }
    {
        frmRep_201 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(h.click("chkOptFlds"));
        QCOMPARE(w.lblOptFlds->text(), QStringLiteral("Campos Opcionales <16>"));
        QVERIFY(h.checkItem("lstOptFlds", 1, false));
        QCOMPARE(w.lblOptFlds->text(), QStringLiteral("Campos Opcionales <15>"));
        // A click on an item's text toggles it once, as a click on its box does (clicks far
        // enough apart not to make a double click).
        const int kApart = QApplication::doubleClickInterval() + 50;
        const QRect text = w.lstOptFlds->visualItemRect(w.lstOptFlds->item(4));
        QTest::mouseClick(w.lstOptFlds->viewport(), Qt::LeftButton, {}, QPoint(text.right() - 5, text.center().y()), kApart);
        QCOMPARE(w.lstOptFlds->item(4)->checkState(), Qt::Unchecked);
        QTest::mouseClick(w.lstOptFlds->viewport(), Qt::LeftButton, {}, QPoint(text.right() - 5, text.center().y()), kApart);
        QCOMPARE(w.lstOptFlds->item(4)->checkState(), Qt::Checked);
        QStyleOptionViewItem option;
        option.initFrom(w.lstOptFlds);
        option.rect = text;
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        const QRect box = w.lstOptFlds->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, w.lstOptFlds);
        QTest::mouseClick(w.lstOptFlds->viewport(), Qt::LeftButton, {}, box.center(), kApart);
        QCOMPARE(w.lstOptFlds->item(4)->checkState(), Qt::Unchecked);
        QTest::mouseClick(w.lstOptFlds->viewport(), Qt::LeftButton, {}, box.center(), kApart);
        QCOMPARE(w.lstOptFlds->item(4)->checkState(), Qt::Checked);
        QCOMPARE(w.lblOptFlds->text(), QStringLiteral("Campos Opcionales <15>"));
        QVERIFY(h.click("cmdExitRep_201"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("\r\n\r\n1011111111111111\r\n"));
    }
    {
        frmRep_201 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QCOMPARE(w.lblOptFlds->text(), QStringLiteral("Campos Opcionales <15>"));
        QCOMPARE(w.lstOptFlds->item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(w.lstOptFlds->item(2)->checkState(), Qt::Checked);
    }
    {
        // A folder where the file goes: leaving tells the clerk, in Spanish, that the ticks are lost.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        frmRep_201 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(h.checkItem("lstOptFlds", 1, true));
        UiHookScope hooks;
        QVERIFY(h.click("cmdExitRep_201"));
        QCOMPARE(hooks.boxes().size(), 1);
        QVERIFY2(hooks.boxes()[0].text.startsWith(QStringLiteral("No se pudieron guardar las opciones en \"Defs_201.Key\":\r\nes una carpeta, no un archivo")),
                 qPrintable(hooks.boxes()[0].text));
    }
}

// Three concepts over the closed periods 1-4, grouped by department.
void TestFrmRep201::movementsByDepartment()
{
    PeriodFixture f;
    f.open();
    frmRep_201 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(addConcept(h, w, 0, "1", "+"));
    QVERIFY(addConcept(h, w, 0, "2", "-"));
    QVERIFY(addConcept(h, w, 1, "1", "+"));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.sheet->name(), QStringLiteral("Movs N Conceptos (Histórico)"));
    QCOMPARE(probe.text(1, 1), QStringLiteral("Empresa Periodo SA"));
    QCOMPARE(probe.text(2, 1), QStringLiteral("Movs N Conceptos (Histórico)  [Ord: Depto -- Código]  Prest_(*  TODOS)"));
    QCOMPARE(probe.text(3, 1), QStringLiteral("Periodo Quincenal (1, 2025/01/01  al  4, 2025/02/28) en Importe"));
    QCOMPARE(probe.titles(4), (QStringList{"Cod", "Empleado", " P 1  Sueldo", " P 2  Horas extra", " D 1  ISR", "Total",
                                           "Cuenta Elect", "Edo", "Fec_Edo"}));
    // Heading, rows, the group's subtotal; the working period's 999 is not in Histórico;
    // 004 has no movement and no row; Total = +Sueldo -Horas extra +ISR.
    const QStringList expected = {
        "10|Administración|||||||",
        "001|ANA PEREZ|150|0|20|=+C8-D8+E8>170|1234567890|A|2020-01-06",
        "=COUNT(C8:C8)>1|10_Administración|=SUM(C8:C8)>150|=SUM(D8:D8)>0|=SUM(E8:E8)>20|=SUM(F8:F8)>170|||",
        "20|Producción|||||||",
        "002|BETO RUIZ|200|30|0|=+C12-D12+E12>170||A|2020-01-06",
        "003|CARLA DIAZ|80|0|0|=+C13-D13+E13>80||B|2025-02-10",
        "=COUNT(C12:C13)>2|20_Producción|=SUM(C12:C13)>280|=SUM(D12:D13)>30|=SUM(E12:E13)>0|=SUM(F12:F13)>250|||",
        "=(+A9+A14)>3|Global|=+C9+C14>430|=+D9+D14>30|=+E9+E14>20|=+F9+F14>420|||",
    };
    QStringList rows;
    for (int r : {7, 8, 9, 11, 12, 13, 14, 16})
        rows << probe.row(r, 9);
    QCOMPARE(rows, expected);
    QCOMPARE(probe.lastRow(), 16);
    // The perception with negative parts is marked and explained; the deduction's is not.
    QCOMPARE(probe.shade(8, 3), 45);
    // (The saved workbook keeps the note's line breaks as LF.)
    QCOMPARE(probe.comment(8, 3), QStringLiteral("Per #3\n  Imp2 -50.00\nPer #4\n  Imp1 -12.50\n  Imp3 -1,234.56"));
    QCOMPARE(probe.comment(8, 5), QString());
    // A leave marks the code.
    QCOMPARE(probe.shade(13, 1), 46);
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsConce")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps03")));
    QVERIFY(w.cmdDoReport->isVisible());
}

// The net concept alone in one period: a row per receipt with its state.
void TestFrmRep201::netOfOnePeriodByReceipt()
{
    PeriodFixture f;
    f.open();
    frmRep_201 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(addConcept(h, w, 0, "0", "+"));
    typePeriod(h, w, 0, QStringLiteral("4"));
    QCOMPARE(w.cboPer[1]->currentText(), QStringLiteral("4"));
    QVERIFY(h.click("optOrden", 0));
    QVERIFY(h.click("chkFirma"));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.text(3, 1), QStringLiteral("Periodo Quincenal (4, 2025/02/16) en Importe Todos"));
    QCOMPARE(probe.titles(4), (QStringList{"Cod", "Empleado", " P 0  Neto", "Efectivo", "Cheque", "Transfer", "Cuenta Elect",
                                           "Edo", "Fec_Edo", "Banco", "Firma", "Estatus Sobre-Recibo", "Tipo Documento",
                                           "UUID", "Fecha y Hora de Emisión", "Ver Compro", "Ver Comple"}));
    const QStringList expected = {
        "001|ANA PEREZ|130|||130|1234567890|A|2020-01-06|002 BANAMEX||Timbrado|Pago Normal|UUID-ANA|2025/02/28 10:30:05|4.0|1.2",
        "002|BETO RUIZ|150||150|||A|2020-01-06|||Timbrado|Pago Normal|UUID-BETO-1|2025/02/28 10:30:05|4.0|1.2",
        "002|BETO RUIZ|50||50|||A|2020-01-06|||Cancelación en Proceso|Extraordinario|UUID-BETO-2|2025/02/28 10:30:05|4.0|1.2",
        "003|CARLA DIAZ|0|0||||B|2025-02-10|||Cancelado|Finiquito|UUID-CARLA|2025/02/28 10:30:05|4.0|1.2",
    };
    QStringList rows;
    for (int r = 6; r <= 9; ++r)
        rows << probe.row(r, 17);
    QCOMPARE(rows, expected);
    QCOMPARE(probe.row(10, 6),
             QStringLiteral("=COUNT(C6:C9)>4|Global|=SUM(C6:C9)>330|=SUM(D6:D9)>0|=SUM(E6:E9)>200|=SUM(F6:F9)>130"));
    // The wait note shown while 004 (no movement) was read is gone.
    QCOMPARE(probe.text(11, 2), QString());
    // The cancelled receipt keeps its old amount in a note.
    QCOMPARE(probe.comment(9, 3), QStringLiteral("Cancelado\n80.00"));
    QCOMPARE(probe.comment(9, 4), QStringLiteral("Cancelado\n80.00"));
    QCOMPARE(probe.shade(9, 12), 17);
    QCOMPARE(probe.shade(6, 12), 10);
    QCOMPARE(probe.shade(6, 13), int(Xl::None));   // Pago Normal (type 0) stays plain
    QCOMPARE(probe.shade(8, 13), 15);
    QCOMPARE(probe.sheet->cells(6, 11).borders(Xl::EdgeBottom).lineStyle(), int(Xl::Continuous));
}

void TestFrmRep201::nothingFound()
{
    PeriodFixture f;
    f.open();
    frmRep_201 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(addConcept(h, w, 0, "1", "+"));
    auto expectNothing = [&](const char *name) {
        UiHookScope hooks;
        PeriodProbe probe;
        QVERIFY(probe.run(h));
        QVERIFY2(probe.handedOver.isEmpty(), name);
        QCOMPARE(hooks.windows().size(), 1);
        QCOMPARE(hooks.windows()[0].name, QStringLiteral("frmBitaco"));
        QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
        QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
                 QStringLiteral("\n NO Hay Información:\n\n          En Criterio Seleccionado"));
        QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsConce")));
        QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Periodos")));
        QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps03")));
    };
    // No movement of the concept in the weekly periods.
    QVERIFY(h.select("cboTipPer", QStringLiteral("Semanal")));
    expectNothing("no movements");
    // Period 1 holds only 002's overtime; the employees of the other benefit type have no amounts.
    QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
    QVERIFY(addConcept(h, w, 0, "2", "+"));
    QVERIFY(h.select("cboTipPrest", QStringLiteral("1  Confianza")));
    typePeriod(h, w, 1, QStringLiteral("1"));
    QCOMPARE(w.cboPer[1]->currentText(), QStringLiteral("1"));
    expectNothing("nobody of the benefit type with amounts");
}

// A payroll version without stamped receipts and without the interbank account.
void TestFrmRep201::olderPayrollWithoutReceiptsOrClabe()
{
    PeriodFixture f({{"nom10043", "nom10044", "nom10001.ClabeInterbancaria"}});
    f.open();
    frmRep_201 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(addConcept(h, w, 0, "0", "+"));
    typePeriod(h, w, 0, QStringLiteral("4"));
    QVERIFY(h.click("optOrden", 0));
    QVERIFY(h.checkItem("lstOptFlds", 9, true));   // CLABE
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.titles(4).mid(9), (QStringList{"Banco", "CLABE", "Estatus Sobre-Recibo", "Tipo Documento", "UUID",
                                                  "Fecha y Hora de Emisión", "Ver Compro", "Ver Comple"}));
    // Each employee's net in one row, no receipt to show.
    QCOMPARE(probe.row(6, 13), QStringLiteral("001|ANA PEREZ|130|||130|1234567890|A|2020-01-06|002 BANAMEX||No Aplica|"));
    QCOMPARE(probe.row(7, 3), QStringLiteral("002|BETO RUIZ|200"));
    QCOMPARE(probe.row(8, 3), QStringLiteral("003|CARLA DIAZ|80"));
}

VIRELDO_TEST_MAIN(TestFrmRep201)
#include "tst_frmrep201.moc"
