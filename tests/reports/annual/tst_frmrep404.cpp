// The pre-calculation window driven by control name on a small company: its
// defaults and three tariff lists, the day counts of the range list, the typed
// fields, an exercise change emptying the list, and the projection of salary,
// bonus, daily tax and subsidy against the published tariffs, computed here by
// hand and compared with the sheet's evaluated cells.

#include <QTest>

#include "AnnualFixture.h"
#include "AnnualReports.h"
#include "ClippedControls.h"
#include "CoreFixture.h"
#include "PeriodRangeList.h"
#include "ReportRegistry.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_404.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

// The daily ISR tariff of annex 8 (in force from 2023): lower limit, fee, percent.
const LawRow kDaily[] = {
    {0.01, 0.00, 1.92},       {24.55, 0.47, 6.40},      {208.30, 12.23, 10.88},  {366.06, 29.40, 16.00},
    {425.53, 38.91, 17.92},   {509.47, 53.95, 21.36},   {1027.53, 164.61, 23.52}, {1619.52, 303.85, 30.00},
    {3091.91, 745.56, 32.00}, {4122.55, 1075.37, 34.00}, {12367.63, 3878.69, 35.00}};
// The daily employment subsidy (decree of 2013, in force until April 2024):
// lower limit of the daily income, subsidy.
const LawRow kSubsidy[] = {{0.01, 13.39, 0},   {58.20, 13.38, 0},  {87.29, 13.38, 0},  {114.25, 12.92, 0},
                           {116.39, 12.58, 0}, {146.26, 11.65, 0}, {155.18, 10.69, 0}, {175.52, 9.69, 0},
                           {204.77, 8.34, 0},  {234.02, 7.16, 0},  {242.85, 0.00, 0}};
// General minimum wage 2024 (CONASAMI): the northern border zone and the rest.
constexpr double kBorder2024 = 374.89, kGeneral2024 = 248.93;
// UMA (INEGI, DOF): 103.74 from 1 February 2023, 108.57 from 1 February 2024.
constexpr double kUma2023 = 103.74, kUma2024 = 108.57;

double dailyTax(double salary)
{
    const LawRow *r = LawBracket(kDaily, salary);
    return r ? std::round((r->fee + (salary - r->lower) * r->rate / 100.0) * 10000.0) / 10000.0 : 0;
}
double dailySubsidy(double salary)
{
    const LawRow *r = LawBracket(kSubsidy, salary);
    return r ? r->fee : 0;
}
// A whole amount, ties to even.
double whole(double v) { return std::nearbyint(v); }

void typeInto(WindowHarness &h, QWidget *w, QComboBox *combo, const QString &text)
{
    QApplication::setActiveWindow(w);
    combo->setFocus();
    WindowHarness::pump();
    combo->setEditText(text);
    h.key(Qt::Key_Tab);
    WindowHarness::pump();
}

// The fixture's company with the daily tariffs, bonus days and minimum wages.
void addTables(AnnualFixture &f, bool subsidy = true)
{
    f.co.addNumericTable(20, QStringLiteral("T2024ISRDia"), LawCells(kDaily));
    f.co.addNumericTable(21, QStringLiteral("T2025ISRDia"), LawCells(kDaily));
    if (subsidy) {
        f.co.addNumericTable(22, QStringLiteral("T2023SubEmpDia"), LawCells(kSubsidy, false));
        f.co.addNumericTable(23, QStringLiteral("TVIGSubEmpDia"), LawCells(kSubsidy, false));
    }
    const QVariant none;
    QList<QList<QVariant>> benefits;
    // Years of service; bonus days of type C in column 7 and of type S in column 8.
    for (int y = 1; y <= 10; ++y)
        benefits << QList<QVariant>{y, none, none, none, none, none, none, 20, 15};
    f.co.addNumericTable(1, QStringLiteral("Prestaciones"), benefits);
    f.co.addNumericTable(2, QStringLiteral("Salarios Minimos"),
                         {{QDate(2023, 1, 1), 312.41, 207.44, 207.44}, {QDate(2024, 1, 1), kBorder2024, kGeneral2024, kGeneral2024}});
    f.co.addNumericTable(3, QStringLiteral("UMA"), {{QDate(2023, 2, 1), kUma2023}, {QDate(2024, 2, 1), kUma2024}});
}

// 2024, fortnights 1 to 20: 61 days (1 November to 31 December) still to come.
void chooseRange(WindowHarness &h, frmRep_404 &w)
{
    QVERIFY(h.selectIndex("cboYear", w.cboYear->findText(QStringLiteral("2024"))));
    QVERIFY(h.selectIndex("cboTipPer", 1));
    QVERIFY(h.select("cboPer", QStringLiteral("20"), 1));
    QCOMPARE(w.txtDias->text(), QStringLiteral("61"));
    QVERIFY(h.click("cmdUpdatePer"));
}

} // namespace

class TestFrmRep404 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pickerOpensIt();
    void defaultsAndRangeList();
    void typedFields();
    void daysBeyondAYearRefused_data();
    void daysBeyondAYearRefused();
    void withoutASubsidyTable();
    void projectionAgainstThePublishedTariffs();
    void bonusAndRaisedSalary();
    void linkedEmployeesByDepartment();
    void nothingFound();
};

void TestFrmRep404::pickerOpensIt()
{
    RegisterAnnualReportWindows();
    const PickerEntry *entry = FindPickerEntry(51);
    QVERIFY(entry);
    QCOMPARE(entry->caption, QStringLiteral("Pre-Cálculo Anual"));
    QVERIFY(IsReportWindowRegistered(entry->formName));
    std::unique_ptr<QDialog> w(CreateReportWindow(entry->formName, nullptr));
    QCOMPARE(w->objectName(), QStringLiteral("frmRep_404"));
    ClearReportWindows();
}

void TestFrmRep404::defaultsAndRangeList()
{
    AnnualFixture f({{0.01, 0.0, 1.92}});
    addTables(f);
    f.open();
    frmRep_404 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY_NOTHING_CLIPPED(&w);
    QCOMPARE(w.fraRep_404->title(), QStringLiteral(" Pre-Cálculo Anual "));
    QCOMPARE(w.lblTitTablaISPT->text(), QStringLiteral("Tablas para cálculo ISPT"));
    QCOMPARE(w.lblTablaISPT[2]->text(), QStringLiteral("SubEmpDia"));
    QCOMPARE(w.chkConcep44->text(), QStringLiteral("Considerar Concepto 44 como ISR del Ejer Actual"));
    QVERIFY(w.chkConcep44->isChecked());
    QVERIFY(!w.chkAguiLibre->isChecked());
    QVERIFY(w.optVigHis[1]->isChecked());
    QVERIFY(w.optOrden[0]->isChecked());
    QCOMPARE(w.cboTipPer->currentIndex(), 1);
    QVERIFY(!w.txtSueldoPctge->isVisible());
    QVERIFY(!w.cmdDoReport->isEnabled());
    // Exercise 2025: no annual table names it, the year before's is chosen; the
    // subsidy table marked TVIG wins over the one of a year.
    QCOMPARE(w.cboTablaISPT[0]->currentText(), QStringLiteral("ISRAnual2024"));
    QCOMPARE(w.cboTablaISPT[1]->currentText(), QStringLiteral("T2025ISRDia"));
    QCOMPARE(w.cboTablaISPT[2]->currentText(), QStringLiteral("TVIGSubEmpDia"));
    // Fortnights to 4 of 2025 closed: 1 March to 31 December still to come.
    QCOMPARE(w.cboPer[1]->currentText(), QStringLiteral("4"));
    QCOMPARE(w.txtDias->text(), QString::number(QDate(2025, 3, 1).daysTo(QDate(2025, 12, 31)) + 1));
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(w.cmdDoReport->isEnabled());
    QVERIFY2(w.lstPers->item(0)->text() == QStringLiteral("h_Quincenal (1, 2025-01-01  al  4, 2025-02-28)  001_004_306"),
             qPrintable(w.lstPers->item(0)->text()));

    // A table chosen by hand stays when "Vigente" and "Histórico" are switched:
    // the exercise did not change.
    QVERIFY(h.selectIndex("cboTablaISPT", 0, 1));
    QCOMPARE(w.cboTablaISPT[1]->currentText(), QStringLiteral("T2024ISRDia"));
    QVERIFY(h.click("optVigHis", 0));
    QCOMPARE(w.cboTablaISPT[1]->currentText(), QStringLiteral("T2024ISRDia"));
    QVERIFY(!w.txtDias->isEnabled());
    QCOMPARE(w.txtDias->text(), QStringLiteral("0"));
    QVERIFY(h.click("optVigHis", 1));
    QCOMPARE(w.cboTablaISPT[1]->currentText(), QStringLiteral("T2024ISRDia"));

    // Another exercise empties the list (its ranges were of 2025) and chooses
    // that exercise's tables.
    QVERIFY(h.selectIndex("cboYear", w.cboYear->findText(QStringLiteral("2024"))));
    QCOMPARE(w.lstPers->count(), 0);
    QVERIFY(!w.cmdDoReport->isEnabled());
    QCOMPARE(w.cboTablaISPT[1]->currentText(), QStringLiteral("T2024ISRDia"));
    QCOMPARE(w.cboTablaISPT[2]->currentText(), QStringLiteral("TVIGSubEmpDia"));
    QVERIFY(h.selectIndex("cboTipPer", 1));
    // The last period of the year leaves no day to project.
    QCOMPARE(w.cboPer[1]->currentText(), QStringLiteral("24"));
    QCOMPARE(w.txtDias->text(), QStringLiteral("0"));
    QVERIFY(h.select("cboPer", QStringLiteral("20"), 1));
    QCOMPARE(w.txtDias->text(), QStringLiteral("61"));
    // The user's own count goes with the range; the same type again replaces it.
    w.txtDias->setText(QStringLiteral("15"));
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(w.lstPers->item(0)->text().endsWith(QStringLiteral(")  001_020_015")));
    QCOMPARE(w.ranges()->ranges().at(0).days, 15);
    QVERIFY(h.select("cboPer", QStringLiteral("22"), 1));
    QVERIFY(h.click("cmdUpdatePer"));
    QCOMPARE(w.lstPers->count(), 1);
    QVERIFY(w.lstPers->item(0)->text().endsWith(QStringLiteral(")  001_022_031")));
    w.lstPers->setCurrentRow(0);
    QVERIFY(h.click("cmdDelPer"));
    QVERIFY(!w.cmdDoReport->isEnabled());

    // Typed periods not in the list are refused, also empty and too large ones.
    for (const QString &typed : {QString(), QStringLiteral("99999999999999999999"), QStringLiteral("30")}) {
        UiHookScope hooks;
        typeInto(h, &w, w.cboPer[0], typed);
        QCOMPARE(hooks.boxes().size(), 1);
        QCOMPARE(hooks.boxes()[0].title, QStringLiteral("Periodo Incorrecto"));
        QVERIFY(hooks.boxes()[0].text.endsWith(QStringLiteral("  es Inválido.  Debe estar en el Rango: (1 - 24)")));
        // The refused text cannot be added as a range, nor the days it left.
        QVERIFY(!w.cmdUpdatePer->isEnabled());
        w.cboPer[0]->setEditText(QStringLiteral("1"));
        QVERIFY(w.cmdUpdatePer->isEnabled());
    }
    {
        UiHookScope hooks;
        typeInto(h, &w, w.cboPer[1], QStringLiteral("99"));
        QCOMPARE(hooks.boxes().size(), 1);
        QVERIFY(!w.cmdUpdatePer->isEnabled());
        w.cmdUpdatePer->click();
        QCOMPARE(w.lstPers->count(), 0);
        typeInto(h, &w, w.cboPer[1], QStringLiteral("24"));
        QCOMPARE(hooks.boxes().size(), 1);
        QVERIFY(w.cmdUpdatePer->isEnabled());
    }

    // The review of linked employees takes the frame's place and gives it back.
    QVERIFY(h.selectIndex("cboEmpsVincu", 3));
    QVERIFY(h.click("cmdShowEmpsVincu"));
    QVERIFY(!w.fraRep_404_00->isVisible());
    QCOMPARE(w.fraShowEmpsVincu->title(), QStringLiteral(" Empleados Vinculados con Campo  (") + w.cboEmpsVincu->currentText()
                                              + QStringLiteral(") "));
    QVERIFY(h.click("cmdExitShowEmpsVincu"));
    QVERIFY(w.fraRep_404_00->isVisible());
    QVERIFY(h.selectIndex("cboEmpsVincu", 0));
    QVERIFY(!w.cmdShowEmpsVincu->isEnabled());
    QVERIFY(h.click("cmdExitRep_404"));
}

void TestFrmRep404::daysBeyondAYearRefused_data()
{
    // The days a range projects are those still to come in its exercise: a year at most.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("added");
    QTest::newRow("a leap year") << QStringLiteral("366") << true;
    QTest::newRow("more than a year") << QStringLiteral("367") << false;
    QTest::newRow("the box's most") << QStringLiteral("999") << false;
}

void TestFrmRep404::daysBeyondAYearRefused()
{
    QFETCH(QString, typed);
    QFETCH(bool, added);
    AnnualFixture f({{0.01, 0.0, 1.92}});
    addTables(f);
    f.open();
    frmRep_404 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    UiHookScope hooks;
    QVERIFY(h.type("txtDias", typed));
    QCOMPARE(w.txtDias->text(), typed);
    QVERIFY(h.click("cmdUpdatePer"));
    QCOMPARE(w.lstPers->count(), added ? 1 : 0);
    QCOMPARE(w.cmdDoReport->isEnabled(), added);
    if (added) {
        QVERIFY(hooks.boxes().isEmpty());
        QVERIFY2(w.lstPers->item(0)->text().endsWith(QStringLiteral("_366")), qPrintable(w.lstPers->item(0)->text()));
    } else {
        QCOMPARE(hooks.boxes().size(), 1);
        QCOMPARE(hooks.boxes().first().text, QStringLiteral("Días  ") + typed + QStringLiteral("  fuera de Rango: (0 - 366)"));
        QCOMPARE(QApplication::focusWidget(), w.txtDias);
    }
}

void TestFrmRep404::typedFields()
{
    AnnualFixture f({{0.01, 0.0, 1.92}});
    addTables(f);
    f.open();
    frmRep_404 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // Days: digits only, at most three; leaving the field writes a whole number.
    QVERIFY(h.type("txtDias", QStringLiteral("1a.2-34")));
    QCOMPARE(w.txtDias->text(), QStringLiteral("123"));
    w.txtDias->selectAll();
    QVERIFY(h.key(Qt::Key_Backspace));
    QVERIFY(h.key(Qt::Key_Return));
    WindowHarness::pump();
    QCOMPARE(w.txtDias->text(), QStringLiteral("0"));
    QVERIFY(QApplication::focusWidget() != w.txtDias);

    // The percent: shown with "0.00", one point, two decimals on leaving.
    QVERIFY(h.click("chkSueldoPctge"));
    QVERIFY(w.txtSueldoPctge->isVisible());
    QCOMPARE(w.txtSueldoPctge->text(), QStringLiteral("0.00"));
    QCOMPARE(QApplication::focusWidget(), w.txtSueldoPctge);
    w.txtSueldoPctge->selectAll();
    QVERIFY(h.type("txtSueldoPctge", QStringLiteral("12.5.x")));
    QCOMPARE(w.txtSueldoPctge->text(), QStringLiteral("12.5"));
    QVERIFY(h.key(Qt::Key_Return));
    WindowHarness::pump();
    QCOMPARE(w.txtSueldoPctge->text(), QStringLiteral("12.50"));
    // Six characters at most, also when pasted.
    w.txtSueldoPctge->setFocus();
    w.txtSueldoPctge->selectAll();
    w.txtSueldoPctge->insert(QStringLiteral("99999999999999999999"));
    QCOMPARE(w.txtSueldoPctge->text(), QStringLiteral("999999"));
    QVERIFY(h.click("chkSueldoPctge"));
    QVERIFY(!w.txtSueldoPctge->isVisible());
    QCOMPARE(w.txtSueldoPctge->text(), QStringLiteral("0.00"));
}

void TestFrmRep404::withoutASubsidyTable()
{
    AnnualFixture f({{0.01, 0.0, 1.92}});
    addTables(f, false);
    f.open();
    frmRep_404 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.cboTablaISPT[2]->count(), 0);
    QVERIFY(h.click("cmdUpdatePer"));
    QCOMPARE(w.lstPers->count(), 1);
    QVERIFY(!w.cmdDoReport->isEnabled());
}

void TestFrmRep404::projectionAgainstThePublishedTariffs()
{
    AnnualFixture f(LawCells(kArt152));
    addTables(f);
    struct Case
    {
        const char *code;
        double daily, taxed, withheld, paid, credited;
    };
    // A salary above the subsidy, one under it (subsidy larger than the daily
    // tax), one where tax and subsidy almost meet.
    const Case cases[] = {{"001", 500.00, 20000, 1000, 0, 0},
                          {"002", 150.00, 5000, 100, -300, -400},
                          {"003", 233.50, 40000, 2500, 0, -50}};
    for (const Case &c : cases) {
        const int e = f.employee(QString::fromLatin1(c.code), {.fechaAlta = QDate(2020, 1, 1), .sueldoDiario = c.daily});
        f.movement(e, f.sueldo, c.taxed, c.taxed);
        f.movement(e, f.isr45, c.withheld);
        if (c.paid != 0)
            f.movement(e, f.paid, c.paid);
        if (c.credited != 0)
            f.movement(e, f.credited, c.credited);
    }
    // Left on 30 June: no projection at all; hired in March: projected, not calculated.
    const int left = f.employee(QStringLiteral("010"), {.status = 'B', .fechaAlta = QDate(2020, 1, 1),
                                                        .fechaBaja = QDate(2024, 6, 30), .sueldoDiario = 500});
    f.movement(left, f.sueldo, 10001.49, 10001.49);
    f.movement(left, f.isr45, 700);
    const int hired = f.employee(QStringLiteral("011"), {.fechaAlta = QDate(2024, 3, 1), .sueldoDiario = 500});
    f.movement(hired, f.sueldo, 8000, 8000);
    f.movement(hired, f.isr45, 400);
    // Left on 15 December: nothing to project, but calculated (LISR art. 97 leaves
    // out only those gone before 1 December).
    const int december = f.employee(QStringLiteral("012"), {.status = 'B', .fechaAlta = QDate(2020, 1, 1),
                                                            .fechaBaja = QDate(2024, 12, 15), .sueldoDiario = 500});
    f.movement(december, f.sueldo, 100000, 100000);
    f.movement(december, f.isr45, 9000);
    // 300,000 plus 61 days of 2,000 = 422,000 projected: above 400,000, no
    // calculation and no difference.
    const int above = f.employee(QStringLiteral("013"), {.fechaAlta = QDate(2020, 1, 1), .sueldoDiario = 2000});
    f.movement(above, f.sueldo, 300000, 300000);
    f.movement(above, f.isr45, 50000);
    f.open();
    frmRep_404 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    chooseRange(h, w);
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    QCOMPARE(p.sheet->name(), QStringLiteral("Pre-Calc 2024"));
    QCOMPARE(p.text(2, 1), QStringLiteral("Pre-Cálculo Anual & ISPT Retenido (ISRAnual2024 / T2024ISRDia / TVIGSubEmpDia), "
                                          "Ejercicio 2024"));
    QCOMPARE(p.text(3, 1), QStringLiteral("h_Quincenal (1, 2024-01-01  al  20, 2024-10-31)  más 61 días  [Orden: Código]"));
    XlApplication app;
    XlWorksheet *dif = app.openWorkbook(p.handedOver.last())->worksheet(2);
    QCOMPARE(dif->name(), QStringLiteral("Dif 2024"));

    const int D = 61;
    for (const Case &c : cases) {
        const int r = findRow(p.sheet, 1, QString::fromLatin1(c.code));
        QVERIFY2(r >= 5, c.code);
        const double t = dailyTax(c.daily), s = dailySubsidy(c.daily);
        const double P = whole(c.daily * D);
        const double Xt = whole(D * std::max(t - s, 0.0));
        const double Xs = -whole(D * std::max(s - t, 0.0));
        const double Xc = -whole(D * s);
        QCOMPARE(number(p, r, 7), c.taxed + P);
        QCOMPARE(number(p, r, 8), c.taxed + P);
        QCOMPARE(number(p, r, 10), c.withheld + Xt);
        QCOMPARE(number(p, r, 11), c.paid + Xs);
        QCOMPARE(number(p, r, 19), c.credited + Xc);
        QCOMPARE(number(p, r, 20), c.daily);
        const double tax = handTax(c.taxed + P);
        QCOMPARE(number(p, r, 18), tax);
        const double x = tax + c.credited + Xc;
        QCOMPARE(number(p, r, 12), x > 0 ? x : 0.0);
        QCOMPARE(number(p, r, 13), x < 0 ? x : 0.0);
        const double difference = std::round(((x > 0 ? x : 0) - (c.withheld + Xt)) * 100) / 100;
        QVERIFY2(std::abs(number(p, r, 14) - difference) < 0.005, c.code);
        const int d = findRow(dif, 1, QString::fromLatin1(c.code));
        // A tax to pay counts from a cent, one in favour from half a peso (ties to even).
        QCOMPARE(d > 0, difference > 0 ? difference >= 0.005 : whole(difference) != 0);
        if (d > 0)
            QVERIFY2(std::abs(dif->computedValue(d, 6).number() - difference) < 0.005, c.code);
    }
    // The formulas read as the actual amount plus its projection.
    const int r1 = findRow(p.sheet, 1, QStringLiteral("001"));
    QCOMPARE(p.formula(r1, 7), QStringLiteral("=20000+30500"));
    QCOMPARE(p.formula(r1, 9), QStringLiteral("=0"));
    const int r2 = findRow(p.sheet, 1, QStringLiteral("002"));
    QCOMPARE(p.formula(r2, 11), QStringLiteral("=-300+%1").arg(-whole(D * (dailySubsidy(150) - dailyTax(150)))));
    // 0.01 added before rounding half to even: 10001.49 is written 10002; the
    // employee who left in June gets +0 and keeps his withheld tax as a value.
    const int rLeft = findRow(p.sheet, 1, QStringLiteral("010"));
    QCOMPARE(p.formula(rLeft, 7), QStringLiteral("=10002+0"));
    QCOMPARE(p.formula(rLeft, 10), QString());
    QCOMPARE(number(p, rLeft, 10), 700.0);
    QCOMPARE(p.shade(rLeft, 4), 37);
    QCOMPARE(number(p, rLeft, 18), 0.0);
    // Hired in March: projected, no calculation; columns 12 and 13 repeat 10 and 11.
    const int rHired = findRow(p.sheet, 1, QStringLiteral("011"));
    QCOMPARE(p.shade(rHired, 4), 6);
    QCOMPARE(number(p, rHired, 8), 8000 + whole(500.0 * D));
    QCOMPARE(p.formula(rHired, 12), p.formula(rHired, 10));
    QVERIFY(!p.formula(rHired, 12).isEmpty());
    QCOMPARE(number(p, rHired, 14), 0.0);
    QCOMPARE(findRow(dif, 1, QStringLiteral("011")), 0);
    const int rDecember = findRow(p.sheet, 1, QStringLiteral("012"));
    QCOMPARE(p.formula(rDecember, 8), QStringLiteral("=100000+0"));
    QVERIFY(p.shade(rDecember, 4) != 37);
    QCOMPARE(number(p, rDecember, 18), handTax(100000));
    QCOMPARE(number(p, rDecember, 14), std::round((handTax(100000) - 9000) * 100) / 100);
    QVERIFY(findRow(dif, 1, QStringLiteral("012")) > 0);
    const int rAbove = findRow(p.sheet, 1, QStringLiteral("013"));
    QCOMPARE(number(p, rAbove, 8), 300000 + 2000.0 * D);
    QCOMPARE(p.shade(rAbove, 7), 41);
    QCOMPARE(number(p, rAbove, 18), 0.0);
    QCOMPARE(number(p, rAbove, 14), 0.0);
    QCOMPARE(findRow(dif, 1, QStringLiteral("013")), 0);
    const int total = findRow(p.sheet, 2, QStringLiteral("Total"));
    QVERIFY(total > rAbove);
    QCOMPARE(p.formula(total, 7), QStringLiteral("=SUM(G5:G%1)").arg(total - 1));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsMovs")));
    QVERIFY(w.cmdDoReport->isEnabled());
}

void TestFrmRep404::bonusAndRaisedSalary()
{
    AnnualFixture f(LawCells(kArt152));
    addTables(f);
    // The exempt bonus is 30 UMA of the exercise (LISR art. 93 fr. XIV, read in
    // UMA since 2016) in every zone, the border's included: type S with a bonus
    // above 30 x 108.57 = 3,257.10; type C on the border with one below it; an
    // unknown type and zone.
    const struct
    {
        const char *code;
        double daily;
        char type, zone;
        double bonusDays;
    } cases[] = {{"001", 500, 'S', 'B', 15}, {"002", 100, 'C', 'A', 20}, {"003", 300, 'X', 'Z', 15}};
    for (const auto &c : cases) {
        const int e = f.employee(QString::fromLatin1(c.code), {.fechaAlta = QDate(2020, 1, 1), .sueldoDiario = c.daily,
                                                                .tipoEmpleado = c.type, .zonaSalario = c.zone});
        f.movement(e, f.sueldo, 30000, 28000, 2000);
    }
    f.open();
    frmRep_404 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    chooseRange(h, w);
    QVERIFY(h.click("chkAguiLibre"));
    QVERIFY(h.click("chkSueldoPctge"));
    QVERIFY(h.type("txtSueldoPctge", QStringLiteral("10")));
    QVERIFY(h.key(Qt::Key_Return));
    WindowHarness::pump();
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    QCOMPARE(p.sheet->name(), QStringLiteral("Pre-Calc Ag Lib 2024"));
    QVERIFY2(p.text(2, 1).startsWith(QStringLiteral("Pre-Cálculo Anual & ISPT Retenido [Aguinaldo Libre]  [Sueldo+10%]  (")),
             qPrintable(p.text(2, 1)));
    const int D = 61;
    for (const auto &c : cases) {
        const int r = findRow(p.sheet, 1, QString::fromLatin1(c.code));
        QVERIFY2(r >= 5, c.code);
        const double S = std::round(c.daily * 110) / 100;
        QCOMPARE(number(p, r, 20), S);
        // 366 days of a leap year count as 365.
        const double P = whole(S * D), B = whole(365.0 / 365.0 * c.bonusDays * S);
        const double E = std::min(B, whole(30 * kUma2024)), T = B - E;
        QCOMPARE(number(p, r, 7), 30000 + P + B);
        QCOMPARE(number(p, r, 8), 28000 + P + T);
        QCOMPARE(number(p, r, 9), 2000 + E);
        // What is paid splits into taxed and exempt.
        QCOMPARE(number(p, r, 7), number(p, r, 8) + number(p, r, 9));
        QCOMPARE(number(p, r, 18), handTax(28000 + P + T));
    }
    // 001: 15 days of 550.00 = 8,250; exempt 3,257 (30 x 108.57 = 3,257.10).
    QCOMPARE(p.formula(findRow(p.sheet, 1, QStringLiteral("001")), 9), QStringLiteral("=2000+3257"));
    const int r2 = findRow(p.sheet, 1, QStringLiteral("002"));
    QCOMPARE(p.formula(r2, 9), QStringLiteral("=2000+%1").arg(whole(20 * 110.0)));
}

void TestFrmRep404::linkedEmployeesByDepartment()
{
    AnnualFixture f(LawCells(kArt152));
    addTables(f);
    // 020 shares 004's linking value; 004 (the latest hire among the active) is kept.
    const int kept = f.employee(QStringLiteral("004"), {.fechaAlta = QDate(2021, 1, 1), .sueldoDiario = 400,
                                                         .extra = {{"campoextra3", "V1"}}});
    f.movement(kept, f.sueldo, 30000, 30000);
    const int other = f.employee(QStringLiteral("020"), {.fechaAlta = QDate(2019, 1, 1), .idDepartamento = 2,
                                                          .sueldoDiario = 900, .extra = {{"campoextra3", "V1"}}});
    f.movement(other, f.sueldo, 5000, 5000);
    f.open();
    frmRep_404 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    chooseRange(h, w);
    QVERIFY(h.click("optOrden", 1));
    QVERIFY(h.selectIndex("cboEmpsVincu", 3));
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    QVERIFY2(p.text(3, 1).endsWith(QStringLiteral("  [Orden: Depto-Código]")), qPrintable(p.text(3, 1)));
    QCOMPARE(p.text(6, 2), QStringLiteral("Administración"));
    // The kept employee's income includes 020's; only its own salary is projected.
    const int r = findRow(p.sheet, 1, QStringLiteral("004"));
    QCOMPARE(r, 7);
    QCOMPARE(number(p, r, 8), 35000 + whole(400.0 * 61));
    QCOMPARE(p.text(r + 1, 1), QStringLiteral("020"));
    QCOMPARE(p.formula(r + 1, 7), QString());
    QCOMPARE(p.text(r + 1, 20), QString());
    QCOMPARE(p.shade(r + 1, 2), 40);
    const int sub = findRow(p.sheet, 2, QStringLiteral("10_Administración"));
    QCOMPARE(sub, r + 2);
    QCOMPARE(p.formula(sub, 7), QStringLiteral("=SUM(G7:G%1)").arg(r + 1));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsVincu")));
}

void TestFrmRep404::nothingFound()
{
    AnnualFixture f(LawCells(kArt152));
    addTables(f);
    f.open();
    frmRep_404 w;
    expectNothingFound(w);
}

VIRELDO_TEST_MAIN(TestFrmRep404)
#include "tst_frmrep404.moc"
