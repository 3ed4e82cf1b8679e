// The overtime window driven by control name on a small company, and the
// sheets its runs hand over.

#include <QTest>

#include "AttendanceFixture.h"
#include "CoreFixture.h"
#include "PeriodProbe.h"
#include "TextFile.h"
#include "WindowHarness.h"
#include "frmRep_305.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Overtime of the fortnights 3 and 4 (February) and of the working period 5.
void addOvertime(AttendanceFixture &f)
{
    // 001: two double-hour incidences of 1 h 30 min and 1 h 45 min, one triple hour.
    f.incidence(f.e1, 3, "HE2", 1.30, QDate(2025, 2, 4));
    f.incidence(f.e1, 3, "HE2", 1.45, QDate(2025, 2, 5));
    f.incidence(f.e1, 4, "HE3", 1, QDate(2025, 2, 18));
    f.incidence(f.e1, 4, "VAC", 1, QDate(2025, 2, 19));   // not overtime
    f.movement(f.e1, 3, f.he2, 100, 60, 40, 100);
    f.movement(f.e1, 4, f.he3, 50, 50, 0, 50);
    // 002: hours without any overtime movement.
    f.incidence(f.e2, 4, "HE2", 2.30, QDate(2025, 2, 20));
    // 003, without a department: a payment whose tax parts do not add up to it.
    f.movement(f.e3, 4, f.he2, 80, 30, 40, 60);
    // The working period (current tables).
    f.incidence(f.e2, 5, "HE2", 3, QDate(2025, 3, 3));
}

QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? QStringLiteral(" [x]") : QString());
    return texts;
}

const QString kMarked = QStringLiteral("\u25C4\u25C4");

} // namespace

class TestFrmRep305 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void categoriesAndDefaultsFile();
    void closedPeriodsByDepartment();
    void currentPeriodWithOptionalColumns();
    void departmentAndCodeRanges();
    void nulPastedInACodeIsRefusedAsTyped();
    void nothingFound();
    void abortedAfterTheFirstEmployee();
    void companyWithoutDepartments();
    void totalPastMoneysRangeStopsTheRun();
};

void TestFrmRep305::categoriesAndDefaultsFile()
{
    AttendanceFixture f;
    f.open();
    const QString file = AppFile(QStringLiteral("Defs_305.Key"));
    {
        frmRep_305 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        // First use: the file is made with concept 4 under "DOBLES"; the kind paid in kind is not offered.
        QCOMPARE(files::readLines(file).lines, (QStringList{"004,", ""}));
        QCOMPARE(w.lstPercepsHE->currentItem()->text(), QStringLiteral("DOBLES"));
        QCOMPARE(w.lblPercepSel[0]->text(), QStringLiteral("DOBLES"));
        QCOMPARE(w.lblPercepSel[1]->text(), QStringLiteral("4"));
        QCOMPARE(listTexts(w.lstPerceps), (QStringList{QStringLiteral("001    Sueldo"),
                                                       QStringLiteral("004 ") + kMarked + QStringLiteral(" Horas extras dobles [x]"),
                                                       QStringLiteral("005    Horas extras triples")}));
        // Ticking 5 and 1 keeps the line in ascending order.
        QVERIFY(h.checkItem("lstPerceps", 2, true));
        QVERIFY(h.checkItem("lstPerceps", 0, true));
        QCOMPARE(w.categoryLines()[0], QStringLiteral("001,004,005,"));
        QCOMPARE(w.lblPercepSel[1]->text(), QStringLiteral("1,4,5"));
        QVERIFY(h.checkItem("lstPerceps", 0, false));
        QCOMPARE(w.categoryLines()[0], QStringLiteral("004,005,"));
        QCOMPARE(w.lstPerceps->item(0)->text(), QStringLiteral("001    Sueldo"));
        // "TRIPLES": the concepts of "DOBLES" keep their mark, unticked; taking one is refused.
        QVERIFY(h.selectIndex("lstPercepsHE", 1));
        QCOMPARE(w.lblPercepSel[0]->text(), QStringLiteral("TRIPLES"));
        QCOMPARE(w.lblPercepSel[1]->text(), QString());
        QCOMPARE(listTexts(w.lstPerceps)[2], QStringLiteral("005 ") + kMarked + QStringLiteral(" Horas extras triples"));
        {
            UiHookScope hooks;
            QVERIFY(h.checkItem("lstPerceps", 2, true));
            QCOMPARE(hooks.boxes().size(), 1);
            QCOMPARE(hooks.boxes()[0].title, QStringLiteral("Error en Asignación"));
            QCOMPARE(hooks.boxes()[0].text, QStringLiteral("Concepto (005) está Asignado a:\r\n\r\nDOBLES\r\n\r\n"
                                                           "Para Asignarlo aquí, antes debe liberarlo"));
            QCOMPARE(w.lstPerceps->item(2)->checkState(), Qt::Unchecked);
        }
        // Released under "DOBLES", it can go to "TRIPLES".
        QVERIFY(h.selectIndex("lstPercepsHE", 0));
        QVERIFY(h.checkItem("lstPerceps", 2, false));
        QVERIFY(h.selectIndex("lstPercepsHE", 1));
        QVERIFY(h.checkItem("lstPerceps", 2, true));
        QCOMPARE(w.categoryLines(), (QStringList{"004,", "005,"}));
        // Nothing is written before "Salir".
        QCOMPARE(files::readLines(file).lines, (QStringList{"004,", ""}));
        QVERIFY(h.click("cmdExitRep_305"));
    }
    QCOMPARE(files::readLines(file).lines, (QStringList{"004,", "005,"}));
    // A hand-edited line without its last comma is read all the same; leaving unchanged writes nothing.
    files::writeLines(file, {QStringLiteral("4,012"), QStringLiteral("005,")});
    const QDateTime written = QFileInfo(file).lastModified();
    {
        frmRep_305 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QCOMPARE(w.lblPercepSel[1]->text(), QStringLiteral("4,12"));
        QCOMPARE(w.lstPerceps->item(1)->checkState(), Qt::Checked);
        QVERIFY(h.click("cmdExitRep_305"));
    }
    QCOMPARE(files::readLines(file).lines, (QStringList{"4,012", "005,"}));
    QCOMPARE(QFileInfo(file).lastModified(), written);
}

// Order "Depto-Cod" over fortnights 3 and 4, with the triples concept assigned.
void TestFrmRep305::closedPeriodsByDepartment()
{
    AttendanceFixture f;
    addOvertime(f);
    f.open();
    files::writeLines(AppFile(QStringLiteral("Defs_305.Key")), {QStringLiteral("004,"), QStringLiteral("005,")});
    frmRep_305 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(w.optVigHis[1]->isChecked());
    QVERIFY(w.optOrden[1]->isChecked());
    QCOMPARE(w.cboTipPer->currentText().trimmed(), QStringLiteral("Quincenal"));
    // The last closed period before the working one (5) is preselected.
    QCOMPARE(w.cboPer[1]->currentText(), QStringLiteral("4"));
    typeInto(h, &w, w.cboPer[0], QStringLiteral("3"));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.sheet->name(), QStringLiteral("Horas Extras"));
    QCOMPARE(probe.text(1, 1), QStringLiteral("Horas SA"));
    QCOMPARE(probe.text(2, 1),
             QStringLiteral("Horas Extras:  Periodo Quincenal  (3, 2025-02-01  al  4, 2025-02-28)  [Orden: Depto-Cod]"));
    // Two periods, no optional column: 15 columns (9 + 2 x 2 + 2).
    QCOMPARE(probe.row(3, 15), QStringLiteral("|||Qui 3||Qui 4||Total|Total|Total|Total|ISPT||IMSS|"));
    QCOMPARE(probe.row(4, 15), QStringLiteral("Cod|Empleado|Sueldo Diario|HE2|HE3|HE2|HE3|HE2|HE3|HE|$|Gravado $|Exento $|"
                                              "Gravado $|Exento $"));
    // Without a department (number 0): listed, since the range is the whole list.
    QCOMPARE(probe.row(6, 2), QStringLiteral("0|"));
    QCOMPARE(probe.row(7, 15), QStringLiteral("003|CARLA DIAZ|300|||||=+D7+F7>0|=+E7+G7>0|=H7+I7>0|80|30|40|60|20"));
    // 30 + 40 is not 80: the total is marked.
    QCOMPARE(probe.shade(7, 11), 37);
    QCOMPARE(probe.row(10, 2), QStringLiteral("10|Administración"));
    // 1.30 + 1.45: 2 hours and 75 minutes, 3.25 hours.
    QCOMPARE(probe.row(11, 15), QStringLiteral("001|ANA PEREZ|400|3.25|||1|=+D11+F11>3.25|=+E11+G11>1|=H11+I11>4.25|"
                                               "150|110|40|150|0"));
    QVERIFY(probe.shade(11, 11) != 37);
    QCOMPARE(probe.row(12, 5), QStringLiteral("=COUNTA(A11:A11)>1|Administración||=SUM(D11:D11)>3.25|=SUM(E11:E11)>0"));
    QCOMPARE(probe.formula(12, 15), QStringLiteral("=SUM(O11:O11)"));
    QCOMPARE(probe.sheet->cells(12, 1).numberFormat(), QStringLiteral("####_);;"));
    // 2.30: two and a half hours; no overtime amount, IMSS exempt 0.
    QCOMPARE(probe.row(15, 15), QStringLiteral("002|BETO RUIZ|500|||2.5||=+D15+F15>2.5|=+E15+G15>0|=H15+I15>2.5|||||0"));
    QCOMPARE(probe.row(16, 2), QStringLiteral("=COUNTA(A15:A15)>1|Producción"));
    QCOMPARE(probe.row(17, 2), QStringLiteral("|"));
    QCOMPARE(probe.row(18, 4), QStringLiteral("=(+A8+A12+A16)>3|Empresa||=+D8+D12+D16>3.25"));
    QCOMPARE(probe.formula(18, 10), QStringLiteral("=+J8+J12+J16"));
    QCOMPARE(probe.text(18, 10), QStringLiteral("6.75"));
    QCOMPARE(probe.text(18, 11), QStringLiteral("230"));
    QCOMPARE(probe.shade(18, 4), 15);
    QCOMPARE(probe.shade(16, 4), probe.shade(5, 4));
    QCOMPARE(probe.lastRow(), 18);
    for (const char *table : {"#Temp_EmpsMovs", "#Temp_MovsAll", "#Temp_Periodos", "#Temp_MovsPers"})
        QVERIFY(CoreFixture::tableGone(QString::fromLatin1(table)));
}

void TestFrmRep305::currentPeriodWithOptionalColumns()
{
    AttendanceFixture f;
    addOvertime(f);
    f.open();
    frmRep_305 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optVigHis", 0));
    QCOMPARE(w.lblRangoPer[1]->text(), QStringLiteral("(5 - 5)"));
    QVERIFY(!w.cboPer[0]->isEnabled());
    QVERIFY(h.click("optOrden", 0));
    for (int i = 0; i < 3; ++i)
        QVERIFY(h.click("chkCampOps", i));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.text(2, 1), QStringLiteral("Horas Extras:  Periodo Quincenal  (5, 2025-03-01)  [Orden: Código]"));
    // One period and three optional columns: 14 columns, no period totals.
    QCOMPARE(probe.row(4, 14), QStringLiteral("Cod|Empleado|#Depto|Departamento|Beneficiario|Sueldo Diario|HE2|HE3|HE|$|"
                                              "Gravado $|Exento $|Gravado $|Exento $"));
    QCOMPARE(probe.row(6, 14), QStringLiteral("002|BETO RUIZ|20|Producción||500|3||=G6+H6>3|||||0"));
    QCOMPARE(probe.row(7, 7), QStringLiteral("=COUNTA(A6:A6)>1|Empresa|||||=SUM(G6:G6)>3"));
    QCOMPARE(probe.shade(7, 7), 15);
    QCOMPARE(probe.lastRow(), 7);
}

void TestFrmRep305::departmentAndCodeRanges()
{
    AttendanceFixture f;
    addOvertime(f);
    f.open();
    frmRep_305 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    typeInto(h, &w, w.cboPer[0], QStringLiteral("3"));
    // Empty, too large or unknown numbers are not in the list; the box keeps the focus.
    for (const QString &typed : {QString(), QStringLiteral("99999999999999999999"), QStringLiteral("15")}) {
        UiHookScope hooks;
        typeInto(h, &w, w.cboDep[0], typed);
        QCOMPARE(hooks.boxes().size(), 1);
        QCOMPARE(hooks.boxes()[0].title, QStringLiteral("Depto Incorrecto"));
        QVERIFY(hooks.boxes()[0].text.endsWith(QStringLiteral("  es Inválido. Rango: (10 - 20)")));
        QCOMPARE(QApplication::focusWidget(), w.cboDep[0]);
        w.cboDep[0]->setEditText(QStringLiteral("10"));
    }
    typeInto(h, &w, w.cboDep[0], QStringLiteral("20"));
    QCOMPARE(w.cboDep[1]->currentText(), QStringLiteral("20"));
    {
        UiHookScope hooks;
        PeriodProbe probe;
        QVERIFY(probe.run(h));
        QCOMPARE(probe.handedOver.size(), 1);
        QVERIFY(probe.text(2, 1).endsWith(QStringLiteral("[Orden: Depto-Cod] (Dptos: 20 al 20)")));
        // Only Producción: the employee without a department falls outside a real range.
        QCOMPARE(probe.row(6, 2), QStringLiteral("20|Producción"));
        QCOMPARE(probe.text(7, 1), QStringLiteral("002"));
        QCOMPARE(probe.lastRow(), 10);
    }
    // Codes are typed freely: an apostrophe is part of the code, not of the statement.
    typeInto(h, &w, w.cboDep[0], QStringLiteral("10"));
    QVERIFY(h.click("chkRangoEmps"));
    QVERIFY(h.click("cmdCodInFi", 0));
    QVERIFY(h.type("txtCodIniFin", QStringLiteral("0'1")));
    QVERIFY(h.key(Qt::Key_Return));
    WindowHarness::pump();
    QCOMPARE(w.cmdCodInFi[0]->text(), QStringLiteral("0'1"));
    QCOMPARE(w.cmdCodInFi[1]->text(), QStringLiteral("0'1"));
    QVERIFY(h.click("cmdCodInFi", 1));
    QVERIFY(h.key(Qt::Key_Delete));
    WindowHarness::pump();
    QCOMPARE(w.cmdCodInFi[1]->text(), QString());
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    // The whole department list again: no department part, every employee.
    QVERIFY(probe.text(2, 1).endsWith(QStringLiteral("[Orden: Depto-Cod]  [Emps: 0'1 - ]")));
    QCOMPARE(probe.lastRow(), 18);
}

// A code pasted from another program may carry a NUL, which the box takes but no
// statement may: the run says the typed text was refused, with no word of the
// database (nothing reached it).
void TestFrmRep305::nulPastedInACodeIsRefusedAsTyped()
{
    AttendanceFixture f;
    addOvertime(f);
    f.open();
    frmRep_305 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    typeInto(h, &w, w.cboPer[0], QStringLiteral("3"));
    QVERIFY(h.click("chkRangoEmps"));
    QVERIFY(h.click("cmdCodInFi", 0));
    QVERIFY(h.paste(QStringLiteral("00") + QChar(0) + QStringLiteral("1")));
    QVERIFY(w.txtCodIniFin->text().contains(QChar(0)));
    QVERIFY(h.key(Qt::Key_Return));
    WindowHarness::pump();
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    const QString text = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
    QVERIFY2(text.contains(QStringLiteral("Se rechazó el texto \"001\": tiene un carácter nulo")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("base de datos"), Qt::CaseInsensitive), qPrintable(text));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsMovs")));
    QVERIFY(w.cmdDoReport->isVisible());
}

void TestFrmRep305::nothingFound()
{
    AttendanceFixture f;
    addOvertime(f);
    f.open();
    frmRep_305 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select("cboTipPer", QStringLiteral("Semanal")));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].name, QStringLiteral("frmBitaco"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\n NO Hay Movimientos:\n\n          En Criterio Seleccionado"));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsMovs")));
    QVERIFY(w.cmdDoReport->isEnabled());
}

void TestFrmRep305::abortedAfterTheFirstEmployee()
{
    AttendanceFixture f;
    addOvertime(f);
    f.open();
    frmRep_305 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    typeInto(h, &w, w.cboPer[0], QStringLiteral("3"));
    connect(w.prgDoingReport, &QProgressBar::valueChanged, this, [](int value) {
        if (value > 0)
            gAbort = true;
    });
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    gAbort = false;
    QVERIFY(hooks.windows().isEmpty());
    QCOMPARE(probe.handedOver.size(), 1);
    // The first group's heading and employee, no subtotal, the banner two rows below.
    QCOMPARE(probe.text(7, 1), QStringLiteral("003"));
    QCOMPARE(probe.text(8, 1), QString());
    QCOMPARE(probe.text(9, 2), QStringLiteral("....Reporte ABORTADO...."));
    QCOMPARE(probe.lastRow(), 9);
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsMovs")));
}

// No department to choose: every employee, none left out by an empty box.
void TestFrmRep305::companyWithoutDepartments()
{
    AttendanceFixture f;
    addOvertime(f);
    f.co.exec(QStringLiteral("DELETE FROM nom10003"));
    f.open();
    frmRep_305 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.cboDep[0]->count(), 0);
    QVERIFY(h.click("optOrden", 0));
    typeInto(h, &w, w.cboPer[0], QStringLiteral("3"));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(hooks.boxes().isEmpty());
    QCOMPARE(probe.handedOver.size(), 1);
    QVERIFY(probe.text(2, 1).endsWith(QStringLiteral("[Orden: Código]")));
    QCOMPARE(probe.row(6, 2) + QLatin1Char('/') + probe.row(7, 2) + QLatin1Char('/') + probe.row(8, 2),
             QStringLiteral("001|ANA PEREZ/002|BETO RUIZ/003|CARLA DIAZ"));
    QCOMPARE(probe.formula(9, 1), QStringLiteral("=COUNTA(A6:A8)"));
}

// Two overtime payments near the largest amount money holds (922,337,203,685,477.5807), in
// two periods: their total is past it. The run stops and tells so; no sheet with a wrapped
// total is handed over.
void TestFrmRep305::totalPastMoneysRangeStopsTheRun()
{
    AttendanceFixture f;
    f.movement(f.e1, 3, f.he2, 900000000000000.0, 0, 0, 0);
    f.movement(f.e1, 4, f.he2, 900000000000000.0, 0, 0, 0);
    f.open();
    frmRep_305 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    typeInto(h, &w, w.cboPer[0], QStringLiteral("3"));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].name, QStringLiteral("frmBitaco"));
    const QString shown = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
    QVERIFY2(shown.contains(QStringLiteral("Un importe está fuera del rango que admite la moneda")), qPrintable(shown));
    QVERIFY(w.cmdDoReport->isEnabled());
}

VIRELDO_TEST_MAIN(TestFrmRep305)
#include "tst_frmrep305.moc"
