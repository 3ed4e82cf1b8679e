// The recalculation under the 2007 rules driven by control name on a small
// company, and its sheet read through evaluated cells.

#include <QTest>

#include "ClippedControls.h"
#include "CoreFixture.h"
#include "Fixture.h"
#include "Globals.h"
#include "ReportRun.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_507.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Exercise 2007, fortnights (a type with per-period paid days); the company's subsidy proportion as given.
// Tables (invented rows; rates kept as fractions, which count x 100):
//   ISR  0.01: fee 0, 6.4 %;  5,000.00: fee 300, 10 %
//   Sub  0.01: 0 + 50 % of the marginal tax;  5,000.00: 100 + 50 %
//   CAS  0.01: 200.00;  9,000.00: 0
// January, period 1 (15 days):
//   001 ANA   dept 10  5,000 taxed, ISR withheld 300; 15 paid days
//   002 BETO  dept 20  1,000 taxed, salary credit paid out 50 (a negative deduction); 15 paid days
//   003 CARLA dept 20  4,000 taxed, ISR withheld 100; no paid-days row
//   004 DANI  dept id 9 (not in the catalogue)  1,000 taxed; 15 paid days
struct Company2007
{
    QTemporaryDir dir;
    demo::Fixture fixture{dir.path()};
    demo::Company co;

    explicit Company2007(const QVariant &subsidyProportion)
    {
        gAppPath = dir.path();
        fixture.addSatCatalogues();
        co = fixture.addCompany(QStringLiteral("ctRecalculo07"), {.nombre = QStringLiteral("Recálculos 2007 SA"), .ejercicio = 2007,
                                                                  .data = {{"porcentajesubsidio", subsidyProportion}}});
        co.addPeriodType({.id = 2, .nombre = QStringLiteral("Periodo Quincenal"), .dias = 15, .ejercicio = 2007,
                          .periodoTrabajo = 10, .exercises = {2007}});
        co.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Administración")});
        co.addDepartment({.id = 2, .numero = 20, .descripcion = QStringLiteral("Producción")});
        const int sueldo = co.addConcept({.tipo = 'P', .numero = 1, .descripcion = QStringLiteral("Sueldo")});
        const int isr = co.addConcept({.tipo = 'D', .numero = 45, .descripcion = QStringLiteral("I.S.P.T.")});
        const int cas = co.addConcept({.tipo = 'D', .numero = 85, .descripcion = QStringLiteral("Crédito al salario")});
        const QStringList cols = {"LIMITE INFERIOR", "CUOTA FIJA", "PORCENTAJE"};
        co.addNumericTable(20, QStringLiteral("FLocalISRMe 2007"), {{0.01, 0.0, 0.064}, {5000.0, 300.0, 0.1}}, cols);
        co.addNumericTable(21, QStringLiteral("FLocalSubMe 2007"), {{0.01, 0.0, 0.5}, {5000.0, 100.0, 0.5}}, cols);
        co.addNumericTable(22, QStringLiteral("FLocalCASMe 2007"), {{0.01, 200.0}, {9000.0, 0.0}}, {"LIMITE INFERIOR", "CREDITO"});
        // Not monthly tables of the 2007 kinds: not offered.
        co.addNumericTable(23, QStringLiteral("F2008LocalISRMe"), {{0.01, 0.0, 1.92}}, cols);
        co.addNumericTable(24, QStringLiteral("T2007ISRDia"), {{0.01, 0.0, 3.0}}, cols);

        auto emp = [this](const char *code, const char *name, int dept) {
            return co.addEmployee({.codigo = QString::fromUtf8(code), .nombre = QString::fromUtf8(name), .idTipoPeriodo = 2,
                                   .idDepartamento = dept, .extra = {{"nombrelargo", QString::fromUtf8(name)}}});
        };
        const int ana = emp("001", "ANA", 1), beto = emp("002", "BETO", 2), carla = emp("003", "CARLA", 2), dani = emp("004", "DANI", 9);
        const int p1 = co.periodId(2, 2007, 1);
        auto mov = [&](int e, int c, double total, double taxed) {
            co.addMovement({.idEmpleado = e, .idPeriodo = p1, .idConcepto = c, .importeTotal = total, .importe1 = taxed,
                            .where = demo::Where::Historic});
        };
        auto days = [&](int e) {
            co.insert(QStringLiteral("nom10034"), {{"cidperiodo", p1}, {"idempleado", e}, {"cdiaspagados", 15.0},
                                                   {"cdiasausencia", 0.0}, {"cdiasincapacidades", 0.0}});
        };
        mov(ana, sueldo, 5000, 5000);
        mov(ana, isr, 300, 0);
        mov(beto, sueldo, 1000, 1000);
        mov(beto, cas, -50, 0);
        mov(carla, sueldo, 4000, 4000);
        mov(carla, isr, 100, 0);
        mov(dani, sueldo, 1000, 1000);
        for (int e : {ana, beto, dani})
            days(e);
        fixture.finish();
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gCnn.Open(fixture.dataSource());
        gCompanyDb = QStringLiteral("ctRecalculo07");
        gCompanyName = QStringLiteral("Recálculos 2007 SA");
        gCnn.SetDefaultDatabase(gCompanyDb);
        gConnected = true;
    }
    ~Company2007()
    {
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gConnected = false;
    }
};

struct Opened
{
    Company2007 f;
    frmRep_507 w;
    WindowHarness h{&w};
    explicit Opened(const QVariant &proportion = 90.0) : f(proportion) {}
};

// One employee row as the sheet evaluates it, columns F and H to X.
struct Expected
{
    const char *code;
    double f, h, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x;
};

// 2007 rules on a 30.4-day month, accreditable 100 - 2 x (100 - 90) = 80 %:
// ANA: base 10,133.3333; ISR 300 + 10 % x 5,133.3333 = 813.3333; subsidy
//      100 + 50 % x 513.3333 = 356.67, 80 % = 285.3360; net 527.9973; CAS 0.
//      For 15 days: tariff 401.32, subsidy 175.99, accreditable 140.79, net 260.52.
// BETO: base 2,026.6667; ISR 6.4 % x 2,026.6567 = 129.7060 (6 % would give
//      121.60: the rate is kept whole); subsidy 50 % x 129.7060 = 64.85, 80 % =
//      51.88; net 77.8260; CAS 200. For 15 days: tariff 64.00, subsidy 32.00,
//      accreditable 25.60, net 38.40, CAS 98.68; balance -60.28.
// Differences: N = L - J, O = M - K where L or M is not 0; P/Q and R/S their
// positive and negative parts.
const Expected kAna{"001", 15, 5000, 300, 0, 260.52, 0, -39.48, 0, 0, -39.48, 0, 0, 401.32, 175.99, 140.79, 260.52, 0};
const Expected kBeto{"002", 15, 1000, 0, -50, 0, -60.28, 0, -10.28, 0, 0, 0, -10.28, 64.00, 32.00, 25.60, 38.40, 98.68};
const Expected kCarla{"003", 0, 4000, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const Expected kDani{"004", 15, 1000, 0, 0, 0, -60.28, 0, -60.28, 0, 0, 0, -60.28, 64.00, 32.00, 25.60, 38.40, 98.68};

double number(const WorkbookProbe &p, int row, int col) { return p.sheet->computedValue(row, col).number(); }

void compareRow(const WorkbookProbe &p, int row, const Expected &e)
{
    QCOMPARE(p.text(row, 1), QString::fromLatin1(e.code));
    const double values[] = {e.f, 0, e.h, 0, e.j, e.k, e.l, e.m, e.n, e.o, e.p, e.q, e.r, e.s, e.t, e.u, e.v, e.w, e.x};
    for (int c = 6; c <= 24; ++c) {
        if (c == 7 || c == 9)
            continue;
        const double got = number(p, row, c);
        if (std::abs(got - values[c - 6]) > 0.005)
            QFAIL(qPrintable(QStringLiteral("row %1 col %2: %3, expected %4").arg(row).arg(c).arg(got).arg(values[c - 6])));
    }
}

} // namespace

class TestFrmRep507 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaults();
    void storedProportion_data();
    void storedProportion();
    void typedProportion_data();
    void typedProportion();
    void proportionAboveAllRefused();
    void byCode();
    void byDepartment();
    void nothingFound();
};

void TestFrmRep507::defaults()
{
    Opened o;
    frmRep_507 &w = o.w;
    WindowHarness &h = o.h;
    QVERIFY(h.open());
    QCOMPARE(w.fraRep_507->title(), QStringLiteral(" Recálculo Impuesto Año 2007 y Anteriores "));
    QCOMPARE(w.fraRep_507->objectName(), QStringLiteral("fraRep_507"));
    QCOMPARE(w.cmdExitRep_507->objectName(), QStringLiteral("cmdExitRep_507"));
    QCOMPARE(w.cboYear->count(), 7);
    QCOMPARE(w.cboYear->itemText(0), QStringLiteral("2001"));
    QCOMPARE(h.text("cboYear"), QStringLiteral("2007"));
    QCOMPARE(h.text("cboMonth"), QStringLiteral("Ene"));
    QCOMPARE(w.lblInfoMes[5]->text(), QStringLiteral("2007/01/01"));
    QCOMPARE(w.lblInfoMes[6]->text(), QStringLiteral("2007/01/31"));
    QCOMPARE(w.lblDiasRangoPer[1]->text(), QStringLiteral("31"));
    // Three lists, each with the monthly table of its kind only.
    QCOMPARE(w.cboTablaCalc.count(), 3);
    const QStringList kinds = {QStringLiteral("ISR"), QStringLiteral("Sub"), QStringLiteral("CAS")};
    const QStringList chosen = {QStringLiteral("FLocalISRMe 2007"), QStringLiteral("FLocalSubMe 2007"), QStringLiteral("FLocalCASMe 2007")};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(w.LlblTablaCalc[i]->text(), kinds[i]);
        QCOMPARE(w.cboTablaCalc[i]->count(), 1);
        QCOMPARE(w.cboTablaCalc[i]->currentText(), chosen[i]);
    }
    QCOMPARE(h.text("txtPctgSub"), QStringLiteral("90.00"));
    QCOMPARE(h.text("txtPctgSubAcr"), QStringLiteral("80.00"));
    QVERIFY(w.txtPctgSubAcr->isReadOnly());
    QVERIFY(w.optOrden[0]->isChecked());
    QVERIFY(w.cmdDoReport->isEnabled());
    QVERIFY_NOTHING_CLIPPED(&w);

    // "Per Fin" 24 is not a period of January: refused, and the run waits for a
    // period of the month.
    UiHookScope hooks;
    QApplication::setActiveWindow(&w);
    w.cboPer[1]->setFocus();
    WindowHarness::pump();
    w.cboPer[1]->setEditText(QStringLiteral("24"));
    h.key(Qt::Key_Tab);
    WindowHarness::pump();
    QCOMPARE(hooks.boxes().size(), 1);
    QCOMPARE(hooks.boxes()[0].title, QStringLiteral("Periodo Incorrecto"));
    QCOMPARE(hooks.boxes()[0].text, QStringLiteral("Periodo  24  es Inválido.  Debe estar en el Rango: (1 - 2)"));
    QVERIFY(!w.cmdDoReport->isEnabled());
    w.cboPer[1]->setEditText(QStringLiteral("2"));
    h.key(Qt::Key_Tab);
    WindowHarness::pump();
    QCOMPARE(hooks.boxes().size(), 1);
    QVERIFY(w.cmdDoReport->isEnabled());
}

void TestFrmRep507::storedProportion_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("accreditable");
    QTest::addColumn<bool>("enabled");
    // Cut, not rounded, to two decimals.
    QTest::newRow("percent") << QVariant(85.559) << "85.55" << "71.10" << true;
    QTest::newRow("none") << QVariant() << "0.00" << "-100.00" << false;
    // Kept as a fraction by the payroll: the same proportion in percent.
    QTest::newRow("fraction") << QVariant(0.8856) << "88.56" << "77.12" << true;
}

void TestFrmRep507::storedProportion()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QFETCH(QString, accreditable);
    QFETCH(bool, enabled);
    Opened o(stored);
    QVERIFY(o.h.open());
    QCOMPARE(o.h.text("txtPctgSub"), shown);
    QCOMPARE(o.h.text("txtPctgSubAcr"), accreditable);
    QCOMPARE(o.w.cmdDoReport->isEnabled(), enabled);
}

void TestFrmRep507::typedProportion_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("accreditable");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("whole") << "100" << "100.00" << "100.00" << true;
    QTest::newRow("second point dropped") << "85.5." << "85.50" << "71.00" << true;
    QTest::newRow("half: nothing accreditable") << "50" << "50.00" << "0.00" << false;
    QTest::newRow("below half") << "40" << "40.00" << "-20.00" << false;
    QTest::newRow("letters dropped") << "9a0-" << "90.00" << "80.00" << true;
    QTest::newRow("empty") << "" << "0.00" << "-100.00" << false;
}

void TestFrmRep507::typedProportion()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, accreditable);
    QFETCH(bool, enabled);
    Opened o;
    QVERIFY(o.h.open());
    // The focus selects the whole text, so typing replaces it.
    QVERIFY(o.h.focus("txtPctgSub"));
    WindowHarness::pump();
    if (typed.isEmpty())
        QVERIFY(o.h.key(Qt::Key_Backspace));
    else
        QVERIFY(o.h.type("txtPctgSub", typed));
    QVERIFY(o.h.key(Qt::Key_Return));
    WindowHarness::pump();
    QVERIFY(o.h.focusKey() != QStringLiteral("txtPctgSub"));
    QCOMPARE(o.h.text("txtPctgSub"), shown);
    QCOMPARE(o.h.text("txtPctgSubAcr"), accreditable);
    QCOMPARE(o.w.cmdDoReport->isEnabled(), enabled);
}

// A proportion of the subsidy is at most all of it: 150 would credit 200 % of it.
void TestFrmRep507::proportionAboveAllRefused()
{
    Opened o;
    QVERIFY(o.h.open());
    QVERIFY(o.h.focus("txtPctgSub"));
    WindowHarness::pump();
    QVERIFY(o.h.type("txtPctgSub", QStringLiteral("150")));
    QVERIFY(o.h.key(Qt::Key_Return));
    WindowHarness::pump();
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(o.h));
    QVERIFY(!p.sheet);
    QCOMPARE(hooks.boxes().size(), 1);
    QCOMPARE(hooks.boxes().first().text, QStringLiteral("% Subsidio  150.00  fuera de Rango: (0 - 100)"));
    QCOMPARE(o.h.focusKey(), QStringLiteral("txtPctgSub"));
}

void TestFrmRep507::byCode()
{
    Opened o;
    QVERIFY(o.h.open());
    WorkbookProbe p;
    QVERIFY(p.run(o.h));
    QVERIFY(p.sheet);
    QCOMPARE(p.sheet->name(), QStringLiteral("Re-Cálculo Anual 2007"));
    QCOMPARE(p.text(2, 1), QStringLiteral("Re-Cálculo ISPT, Retenido contra Calculado [90.00% Subsidio, 80.00% Subsidio Acreditable]"
                                          " (FLocalISRMe 2007, FLocalSubMe 2007, FLocalCASMe 2007), Ejercicio 2007"));
    QCOMPARE(p.text(3, 1), QStringLiteral("Quincenal(1, 2007/01/01 al 2, 2007/01/31)  [Orden: Código]"));
    const QStringList titles = p.titles(4);
    QCOMPARE(titles.size(), 27);
    QCOMPARE(titles.value(10), QStringLiteral("CAS Ent"));
    QCOMPARE(titles.value(21), QStringLiteral("Subs Acreditable"));
    QCOMPARE(titles.value(26), QStringLiteral("Periodo"));
    compareRow(p, 5, kAna);
    compareRow(p, 6, kBeto);
    compareRow(p, 7, kCarla);
    compareRow(p, 8, kDani);
    QCOMPARE(p.formula(5, 6), QStringLiteral("=15-0"));
    QCOMPARE(p.formula(6, 15), QStringLiteral("=IF(OR(L6<>0,M6<>0),M6-K6,0)"));
    QCOMPARE(p.formula(6, 19), QStringLiteral("=IF(O6<0,O6,0)"));
    // CARLA had tax withheld but no paid days: the row says why nothing was recalculated.
    QVERIFY(!p.comment(7, 6).isEmpty());
    QVERIFY(p.comment(5, 6).isEmpty());
    QCOMPARE(p.text(5, 27), QStringLiteral(" Periodo Quincenal"));
    QCOMPARE(p.text(9, 2), QStringLiteral("Total"));
    QCOMPARE(p.formula(9, 1), QStringLiteral("=COUNTA(A5:A8)"));
    QCOMPARE(p.formula(9, 24), QStringLiteral("=SUM(X5:X8)"));
    QVERIFY(std::abs(number(p, 9, 24) - 2 * 98.68) < 0.005);
    QVERIFY(std::abs(number(p, 9, 19) - (-10.28 - 60.28)) < 0.005);
    QCOMPARE(p.shade(9, 1), 15);
    QCOMPARE(p.lastRow(), 9);
}

void TestFrmRep507::byDepartment()
{
    Opened o;
    QVERIFY(o.h.open());
    QVERIFY(o.h.click("optOrden", 1));
    WorkbookProbe p;
    QVERIFY(p.run(o.h));
    QVERIFY(p.sheet);
    // DANI's department is missing from the catalogue: an empty heading, first.
    QCOMPARE(p.text(6, 1), QString());
    compareRow(p, 7, kDani);
    QCOMPARE(p.formula(8, 24), QStringLiteral("=SUM(X7:X7)"));
    QCOMPARE(p.text(10, 2), QStringLiteral("Administración"));
    compareRow(p, 11, kAna);
    QCOMPARE(p.text(12, 2), QStringLiteral("10_Administración"));
    compareRow(p, 15, kBeto);
    compareRow(p, 16, kCarla);
    QCOMPARE(p.text(17, 2), QStringLiteral("20_Producción"));
    QCOMPARE(p.formula(19, 24), QStringLiteral("=+X8+X12+X17"));
    QCOMPARE(number(p, 19, 1), 4.0);
    QVERIFY(std::abs(number(p, 19, 23) - (260.52 + 2 * 38.40)) < 0.005);
    QCOMPARE(p.shade(19, 1), 15);
}

void TestFrmRep507::nothingFound()
{
    Opened o;
    QVERIFY(o.h.open());
    UiHookScope hooks;
    // A bound with an apostrophe is compared as text, and nobody's code is that high.
    o.w.chkRangoEmps->setChecked(true);
    o.w.cmdCodInFi[0]->setText(QStringLiteral("9'"));
    WorkbookProbe p;
    QVERIFY(p.run(o.h));
    QVERIFY(!p.sheet);
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\n NO Hay Movimientos:\n\n          En Criterio Seleccionado"));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsRango")));
    QVERIFY(o.w.cmdDoReport->isEnabled());
}

VIRELDO_TEST_MAIN(TestFrmRep507)
#include "tst_frmrep507.moc"
