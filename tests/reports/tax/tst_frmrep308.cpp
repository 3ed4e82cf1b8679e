// The recalculation-from-2008 window driven by control name on a small
// company, and the sheets its runs hand over, read through evaluated cells.

#include <QTest>

#include "ClippedControls.h"
#include "CoreFixture.h"
#include "RecalcFixture.h"
#include "ReportRun.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_308.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

struct Opened
{
    RecalcFixture f;
    bool connected = (f.open(), true);
    frmRep_308 w;
    WindowHarness h{&w};
    // Opened on the fortnightly type, where the employees of the cases are.
    bool openFortnights() { return h.open() && h.select(QStringLiteral("cboTipPer"), QStringLiteral("Quincenal")); }
};

double number(const WorkbookProbe &p, int row, int col) { return p.sheet->computedValue(row, col).number(); }

// One employee row as the sheet evaluates it: code, days (F), taxed (H), ISR
// withheld (J), subsidy delivered (K), ISPT Cal (L), Sub Empleo Cal (M), the
// differences N to Q, tax before subsidy (R) and subsidy (S).
struct Expected
{
    const char *code;
    double f, h, j, k, l, m, n, o, p, q, r, s;
};

// From the monthly ISR tariff (LISR art. 96) and the 2025 subsidy table, on a
// 30.4-day month:
// ANA: 20,000 for 31 days, base 19,612.9032, row 15,487.72: 1,640.18 + 21.36 %
//      x 4,125.1832 = 2,521.3191 monthly, x 31/30.4 = 2,571.08; no subsidy.
// BETO: 6,000 for 29 days, base 6,289.6552, row 746.05: 14.32 + 6.40 % x
//      5,543.6052 = 369.1107, x 29/30.4 = 352.11; subsidy 474.65 x 29/30.4 = 452.79.
// CARLA: no paid days, nothing recalculated.
// EVA: 1,000 for 15 days, base 2,026.6667: 14.32 + 6.40 % x 1,280.6167 =
//      96.2795, x 15/30.4 = 47.51; subsidy 474.65 x 15/30.4 = 234.20.
const Expected kAna{"001", 31, 20000, 2600, 0, 2571.08, 0, 2571.08 - 2600, 0, 0, 2571.08 - 2600, 2571.08, 0};
const Expected kBeto{"002", 29, 6000, 0, 200, 0, 352.11 - 452.79, 0, 352.11 - 452.79 - 200, 0, 0, 352.11, -452.79};
const Expected kCarla{"003", 0, 4000, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const Expected kEva{"005", 15, 1000, 0, 0, 0, 47.51 - 234.20, 0, 47.51 - 234.20, 0, 0, 47.51, -234.20};

void compareRow(const WorkbookProbe &p, int row, const Expected &e)
{
    QCOMPARE(p.text(row, 1), QString::fromLatin1(e.code));
    const double values[] = {e.f, 0, e.h, 0, e.j, e.k, e.l, e.m, e.n, e.o, e.p, e.q, e.r, e.s};
    for (int c = 6; c <= 19; ++c) {
        if (c == 7 || c == 9)
            continue;
        const double got = number(p, row, c);
        if (std::abs(got - values[c - 6]) > 0.005)
            QFAIL(qPrintable(QStringLiteral("row %1 col %2: %3, expected %4").arg(row).arg(c).arg(got).arg(values[c - 6])));
    }
}

} // namespace

class TestFrmRep308 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaults();
    void typeWithoutPeriodData();
    void absencesOfTheTypeWithoutPeriodData();
    void catalogueWarning();
    void savingsFundInTheTaxRange();
    void typedPeriods();
    void byCode();
    void byDepartment();
    void codeRangeWithQuote();
    void nothingFound();
    void monthWithoutPeriods();
    void abortedWhileBuilding();
};

void TestFrmRep308::defaults()
{
    Opened o;
    frmRep_308 &w = o.w;
    WindowHarness &h = o.h;
    QVERIFY(h.open());
    QCOMPARE(w.fraRep_308->title(), QStringLiteral(" Recálculo Impuesto Año 2008 y Posteriores "));
    // Extraordinary types are left out; the first type is chosen.
    QCOMPARE(w.cboTipPer->count(), 2);
    QCOMPARE(h.text("cboTipPer"), QStringLiteral("Mensual"));
    QCOMPARE(w.lblRangoPer[1]->text(), QStringLiteral("(1 - 12)"));
    QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
    QCOMPARE(w.cboYear->count(), 2025 - 2008 + 1);
    QCOMPARE(w.cboYear->itemText(0), QStringLiteral("2008"));
    QCOMPARE(h.text("cboYear"), QStringLiteral("2025"));
    QCOMPARE(h.text("cboMonth"), QStringLiteral("Ene"));
    QCOMPARE(w.cboPer[0]->currentText(), QStringLiteral("1"));
    QCOMPARE(w.cboPer[1]->currentText(), QStringLiteral("2"));
    QCOMPARE(w.lblInfoMes[3]->text(), QStringLiteral("1"));
    QCOMPARE(w.lblInfoMes[4]->text(), QStringLiteral("2"));
    QCOMPARE(w.lblInfoMes[5]->text(), QStringLiteral("2025/01/01"));
    QCOMPARE(w.lblInfoMes[6]->text(), QStringLiteral("2025/01/31"));
    QCOMPARE(w.lblRangoPer[1]->text(), QStringLiteral("(1 - 24)"));
    QVERIFY(w.lblRangoPer[2]->isHidden());
    QCOMPARE(w.lblDiasRangoPer[1]->text(), QStringLiteral("31"));
    QCOMPARE(w.cboTablaCalc[0]->currentText(), QStringLiteral("F2025LocalISRMe"));
    QCOMPARE(w.cboTablaCalc[1]->currentText(), QStringLiteral("F2025LocalSubEmpMe"));
    // Only the monthly tables of each kind are offered.
    QCOMPARE(w.cboTablaCalc[0]->count(), 5);
    QCOMPARE(w.cboTablaCalc[1]->count(), 2);
    QVERIFY(w.optOrden[0]->isChecked());
    QVERIFY(w.cmdDoReport->isEnabled());
    QVERIFY_NOTHING_CLIPPED(&w);

    // Another exercise chooses its own tables and keeps the month.
    QVERIFY(h.select("cboYear", QStringLiteral("2024")));
    QCOMPARE(w.cboTablaCalc[0]->currentText(), QStringLiteral("F2024LocalISRMe"));
    QCOMPARE(w.cboTablaCalc[1]->currentText(), QStringLiteral("F2024LocalSubEmpMe"));
    QCOMPARE(h.text("cboMonth"), QStringLiteral("Ene"));
    QVERIFY(h.select("cboMonth", QStringLiteral("Feb")));
    QCOMPARE(w.cboPer[0]->currentText(), QStringLiteral("3"));
    QCOMPARE(w.cboPer[1]->currentText(), QStringLiteral("4"));
    QCOMPARE(w.lblDiasRangoPer[1]->text(), QStringLiteral("29"));   // 2024 is a leap year

    // No table names 2010: the latest tariff in force by then (TRF2009), and
    // the first subsidy table where none says.
    QVERIFY(h.select("cboYear", QStringLiteral("2010")));
    QCOMPARE(w.cboTablaCalc[0]->currentText(), QStringLiteral("F0000LocalISRMe TRF2009"));
    QCOMPARE(w.cboTablaCalc[1]->currentText(), QStringLiteral("F2024LocalSubEmpMe"));
    // 2010 has no periods: nothing to run.
    QVERIFY(!w.cmdDoReport->isEnabled());
}

void TestFrmRep308::typeWithoutPeriodData()
{
    Opened o;
    QVERIFY(o.h.open());
    WorkbookProbe p;
    QVERIFY(p.run(o.h));
    QVERIFY(p.sheet);
    // The payroll keeps no per-period data for type 1: FIDEL, paid in period 1,
    // counts its 31 days. 12,000 for 31 days: base 11,767.7419, row 11,128.02:
    // 893.63 + 16 % x 639.7219 = 995.9855 monthly, x 31/30.4 = 1,015.64.
    const Expected fidel{"007", 31, 12000, 1000, 0, 1015.64, 0, 15.64, 0, 15.64, 0, 1015.64, 0};
    compareRow(p, 5, fidel);
    QVERIFY(p.comment(5, 6).isEmpty());
    QCOMPARE(p.text(6, 2), QStringLiteral("Total"));
}

void TestFrmRep308::absencesOfTheTypeWithoutPeriodData()
{
    // FIDEL, of the type without per-period data, missed one day (FAL) and was
    // two days on incapacity (INC) in January; his vacations (VAC) and a paid
    // leave (PCS) are days with salary; a February absence is not January's.
    RecalcFixture f;
    const int fal = f.co.addIncidenceType({.id = 1, .mnemonico = QStringLiteral("FAL")});
    const int inc = f.co.addIncidenceType({.id = 2, .mnemonico = QStringLiteral("INC"), .descripcion = QStringLiteral("Incapacidad")});
    const int vac = f.co.addIncidenceType({.id = 3, .mnemonico = QStringLiteral("VAC"), .descripcion = QStringLiteral("Vacaciones")});
    const int pcs = f.co.addIncidenceType(
        {.id = 4, .mnemonico = QStringLiteral("PCS"), .descripcion = QStringLiteral("Permiso con goce"), .derechoSueldo = true});
    const int fidel = 7, jan = f.co.periodId(1, 2025, 1), feb = f.co.periodId(1, 2025, 2);
    for (const auto &[type, period, days] : {std::tuple{fal, jan, 1.0}, std::tuple{inc, jan, 2.0}, std::tuple{vac, jan, 3.0},
                                             std::tuple{pcs, jan, 1.0}, std::tuple{fal, feb, 4.0}})
        f.co.addIncidence({.idEmpleado = fidel, .idPeriodo = period, .idTipoIncidencia = type, .valor = days,
                           .where = demo::Where::Historic});
    f.open();
    frmRep_308 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QVERIFY(p.sheet);
    QCOMPARE(p.formula(5, 6), QStringLiteral("=31-3"));
    // 12,000 for 28 days: base 13,028.5714, row 12,935.83: 1,182.88 + 17.92 % x
    // 92.7414 = 1,199.4993 monthly, x 28/30.4 = 1,104.80; no subsidy above 10,171.00.
    const Expected fidelRow{"007", 28, 12000, 1000, 0, 1104.80, 0, 104.80, 0, 104.80, 0, 1104.80, 0};
    compareRow(p, 5, fidelRow);
}

void TestFrmRep308::catalogueWarning()
{
    // March of 2025 loses its closing flag: the catalogue no longer gives every
    // month its periods, and the window says where to look.
    RecalcFixture f;
    f.co.exec(QStringLiteral("UPDATE nom10002 SET finmes=0 WHERE idtipoperiodo=2 AND ejercicio=2025 AND numeroperiodo=6"));
    f.open();
    frmRep_308 w;
    WindowHarness h(&w);
    QVERIFY(h.open() && h.select(QStringLiteral("cboTipPer"), QStringLiteral("Quincenal")));
    QVERIFY(!w.lblRangoPer[2]->isHidden());
    QCOMPARE(w.lblRangoPer[2]->text(), QStringLiteral("Revise Catálogo Periodos del 2025 en el sistema de nómina"));
    QVERIFY_NOTHING_CLIPPED(&w);
    QVERIFY(h.select("cboMonth", QStringLiteral("Mar")));
    QCOMPARE(w.cboPer[0]->currentText(), QStringLiteral("0"));
    QVERIFY(!w.cmdDoReport->isEnabled());
}

void TestFrmRep308::savingsFundInTheTaxRange()
{
    // A savings fund numbered 51 (SAT D-004) is summed as ISR withheld by its
    // number; the closing log names it. The ISR of the fixture has no SAT key.
    RecalcFixture f;
    const int fund = f.co.addConcept({.tipo = 'D', .numero = 51, .descripcion = QStringLiteral("Fondo de ahorro trabajador"),
                                      .claveSat = QStringLiteral("004"), .tipoClaveSat = QStringLiteral("D")});
    f.co.addMovement({.idEmpleado = 1, .idPeriodo = f.co.periodId(2, 2025, 1), .idConcepto = fund, .importeTotal = 250,
                      .where = demo::Where::Historic});
    f.open();
    frmRep_308 w;
    WindowHarness h(&w);
    QVERIFY(h.open() && h.select(QStringLiteral("cboTipPer"), QStringLiteral("Quincenal")));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    QCOMPARE(number(p, 5, 10), 2600.0 + 250.0);
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].title.trimmed(), QStringLiteral("Revisar Catálogo de Conceptos"));
    const QString log = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
    QVERIFY2(log.contains(QStringLiteral("Deducciones 42 a 51 sumadas como ISR Retenido")), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("D051 Fondo de ahorro trabajador (SAT D-004)")));
    QVERIFY(!log.contains(QStringLiteral("D045")));
}

void TestFrmRep308::typedPeriods()
{
    Opened o;
    frmRep_308 &w = o.w;
    WindowHarness &h = o.h;
    QVERIFY(o.openFortnights());
    UiHookScope hooks;
    auto typeAndLeave = [&](int index, const QString &text) {
        w.cboPer[index]->setFocus();
        WindowHarness::pump();
        w.cboPer[index]->setEditText(text);
        h.key(Qt::Key_Tab);
        WindowHarness::pump();
    };
    // Not in the month, empty, or too long for a number: refused, focus kept.
    for (const char *typed : {"99", "", "12345678901234567890"}) {
        hooks.reset();
        typeAndLeave(0, QString::fromLatin1(typed));
        QCOMPARE(hooks.boxes().size(), 1);
        QCOMPARE(hooks.boxes()[0].title, QStringLiteral("Periodo Incorrecto"));
        QCOMPARE(hooks.boxes()[0].text,
                 QStringLiteral("Periodo  %1  es Inválido.  Debe estar en el Rango: (1 - 2)").arg(QString::fromLatin1(typed)));
        QCOMPARE(h.focusKey(), QStringLiteral("cboPer(0)"));
        // The refused text is no period to recalculate.
        QVERIFY(!w.cmdDoReport->isEnabled());
        w.cboPer[0]->setEditText(QStringLiteral("1"));
        QVERIFY(w.cmdDoReport->isEnabled());
        h.key(Qt::Key_Tab);
        WindowHarness::pump();
    }
    // 002 becomes 2, drags the last period along, and the days are period 2's.
    hooks.reset();
    typeAndLeave(0, QStringLiteral("002"));
    QCOMPARE(hooks.boxes().size(), 0);
    QCOMPARE(w.cboPer[0]->currentText(), QStringLiteral("2"));
    QCOMPARE(w.cboPer[1]->currentText(), QStringLiteral("2"));
    QCOMPARE(w.lblDiasRangoPer[1]->text(), QStringLiteral("16"));
    // The month already shown keeps the narrowed range.
    QVERIFY(h.select("cboMonth", QStringLiteral("Ene")));
    QCOMPARE(w.lblDiasRangoPer[1]->text(), QStringLiteral("16"));
}

void TestFrmRep308::byCode()
{
    Opened o;
    QVERIFY(o.openFortnights());
    WorkbookProbe p;
    QVERIFY(p.run(o.h));
    QVERIFY(p.sheet);
    QCOMPARE(p.sheet->name(), QStringLiteral("Re-Cálculo Anual 2025"));
    QCOMPARE(p.text(1, 1), QStringLiteral("Recálculos SA"));
    QCOMPARE(p.text(2, 1),
             QStringLiteral("Re-Cálculo ISPT, Retenido contra Calculado (F2025LocalISRMe, F2025LocalSubEmpMe), Ejercicio 2025"));
    QCOMPARE(p.text(3, 1), QStringLiteral("Quincenal(1, 2025/01/01 al 2, 2025/01/31)  [Orden: Código]"));
    const QStringList titles = p.titles(4);
    QCOMPARE(titles.size(), 22);
    QCOMPARE(titles.value(10), QStringLiteral("Sub Empleo Ent"));
    QCOMPARE(titles.value(18), QStringLiteral("Sub Empleo Acreditado"));
    // DORA (paid in kind only) and O'HARA (nothing) get no row.
    compareRow(p, 5, kAna);
    compareRow(p, 6, kBeto);
    compareRow(p, 7, kCarla);
    compareRow(p, 8, kEva);
    QCOMPARE(p.formula(6, 6), QStringLiteral("=31-2"));
    QCOMPARE(p.formula(5, 14), QStringLiteral("=IF(OR(L5<>0,M5<>0),L5-J5,0)"));
    QCOMPARE(number(p, 6, 9), 500.0);
    // CARLA had tax withheld but no paid days: the row says why nothing was recalculated.
    QVERIFY(!p.comment(7, 6).isEmpty());
    QVERIFY(p.comment(5, 6).isEmpty());
    QCOMPARE(p.text(5, 2), QStringLiteral("ANA"));
    QCOMPARE(p.text(5, 22), QStringLiteral(" Periodo Quincenal"));
    QCOMPARE(p.text(5, 20).size(), 15);
    // Total right below: counts 4 employees and adds each column.
    QCOMPARE(p.text(9, 2), QStringLiteral("Total"));
    QCOMPARE(p.formula(9, 1), QStringLiteral("=COUNTA(A5:A8)"));
    QCOMPARE(number(p, 9, 1), 4.0);
    QCOMPARE(p.formula(9, 6), QStringLiteral("=SUM(F5:F8)"));
    QVERIFY(std::abs(number(p, 9, 18) - (2571.08 + 352.11 + 47.51)) < 0.005);
    QCOMPARE(p.shade(9, 1), 15);
    QCOMPARE(p.lastRow(), 9);
}

void TestFrmRep308::byDepartment()
{
    Opened o;
    QVERIFY(o.openFortnights());
    QVERIFY(o.h.click("optOrden", 1));
    WorkbookProbe p;
    QVERIFY(p.run(o.h));
    QVERIFY(p.sheet);
    // EVA's department is missing from the catalogue: an empty heading, first.
    QCOMPARE(p.text(6, 1), QString());
    compareRow(p, 7, kEva);
    QCOMPARE(p.formula(8, 6), QStringLiteral("=SUM(F7:F7)"));
    QCOMPARE(p.text(10, 1), QStringLiteral("10"));
    QCOMPARE(p.text(10, 2), QStringLiteral("Administración"));
    compareRow(p, 11, kAna);
    QCOMPARE(p.text(12, 2), QStringLiteral("10_Administración"));
    QCOMPARE(p.text(14, 2), QStringLiteral("Producción"));
    compareRow(p, 15, kBeto);
    compareRow(p, 16, kCarla);
    QCOMPARE(p.text(17, 2), QStringLiteral("20_Producción"));
    QCOMPARE(p.formula(17, 1), QStringLiteral("=COUNTA(A15:A16)"));
    QCOMPARE(p.formula(19, 6), QStringLiteral("=+F8+F12+F17"));
    QCOMPARE(p.formula(19, 1), QStringLiteral("=(+A8+A12+A17)"));
    QCOMPARE(number(p, 19, 1), 4.0);
    QVERIFY(std::abs(number(p, 19, 13) - (47.51 - 234.20 + 352.11 - 452.79)) < 0.005);
    QVERIFY(p.shade(17, 1) != 15);
    QCOMPARE(p.shade(19, 1), 15);
}

void TestFrmRep308::codeRangeWithQuote()
{
    Opened o;
    frmRep_308 &w = o.w;
    QVERIFY(o.openFortnights());
    // A bound with an apostrophe is a code of more than digits, compared as text after
    // every number (005 is in), never pasted into the statement.
    w.chkRangoEmps->setChecked(true);
    w.cmdCodInFi[0]->setText(QStringLiteral("002"));
    w.cmdCodInFi[1]->setText(QStringLiteral("003'"));
    WorkbookProbe p;
    QVERIFY(p.run(o.h));
    QVERIFY(p.sheet);
    QCOMPARE(p.text(3, 1), QStringLiteral("Quincenal(1, 2025/01/01 al 2, 2025/01/31) [Emps: 002 - 003']  [Orden: Código]"));
    compareRow(p, 5, kBeto);
    compareRow(p, 6, kCarla);
    compareRow(p, 7, kEva);
    QCOMPARE(p.text(8, 2), QStringLiteral("Total"));
}

void TestFrmRep308::nothingFound()
{
    Opened o;
    frmRep_308 &w = o.w;
    QVERIFY(o.openFortnights());
    UiHookScope hooks;
    w.chkRangoEmps->setChecked(true);
    w.cmdCodInFi[0]->setText(QStringLiteral("006"));
    w.cmdCodInFi[1]->setText(QString());
    WorkbookProbe p;
    QVERIFY(p.run(o.h));
    QVERIFY(!p.sheet);
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].name, QStringLiteral("frmBitaco"));
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\n NO Hay Movimientos:\n\n          En Criterio Seleccionado"));
    // The window is usable again and no temporary table is left.
    QVERIFY(w.cmdDoReport->isEnabled());
    QVERIFY(w.cboTipPer->isEnabled());
}

void TestFrmRep308::monthWithoutPeriods()
{
    Opened o;
    frmRep_308 &w = o.w;
    QVERIFY(o.h.open());
    // 2023 has no periods of the type: nothing to choose, nothing to run.
    QVERIFY(o.h.select("cboYear", QStringLiteral("2023")));
    QCOMPARE(w.cboPer[0]->currentText(), QStringLiteral("0"));
    QVERIFY(!w.cboPer[0]->isEnabled());
    QVERIFY(!w.cboPer[1]->isEnabled());
    QCOMPARE(w.lblInfoMes[5]->text(), QString());
    QCOMPARE(w.lblDiasRangoPer[1]->text(), QStringLiteral("0"));
    QCOMPARE(w.lblRangoPer[1]->text(), QStringLiteral("(0 - 0)"));
    QVERIFY(w.lblRangoPer[2]->isHidden());
    QVERIFY(!w.cmdDoReport->isEnabled());
}

void TestFrmRep308::abortedWhileBuilding()
{
    Opened o;
    QVERIFY(o.openFortnights());
    QTimer abort;
    abort.setInterval(0);
    connect(&abort, &QTimer::timeout, &abort, [] {
        if (ReportRun::isRunning())
            gAbort = true;
    });
    abort.start();
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(o.h));
    abort.stop();
    QVERIFY(p.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\n\n\n          Proceso:   A B O R T A D O"));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsRango")));
    QVERIFY(o.w.cmdDoReport->isEnabled());
    QVERIFY(o.w.cboTipPer->isEnabled());
}

VIRELDO_TEST_MAIN(TestFrmRep308)
#include "tst_frmrep308.moc"
