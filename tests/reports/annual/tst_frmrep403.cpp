// The annual adjustment window driven by control name on a small company: its
// defaults, the range list of one exercise, the annual tax of the published
// tariff against the evaluated sheet, the flags that stop the calculation, the
// difference sheet, department totals and linked employees.

#include <QTest>

#include "AnnualFixture.h"
#include "AnnualTariffs.h"
#include "ClippedControls.h"
#include "CoreFixture.h"
#include "PeriodRangeList.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_403.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

QList<QList<QVariant>> tariffRows() { return LawCells(kArt152); }

void pickYear(WindowHarness &h, frmRep_403 &w, int year)
{
    QVERIFY(h.selectIndex("cboYear", w.cboYear->findText(QString::number(year))));
}

struct Case
{
    const char *code;
    double taxed, exempt, withheld, credited;
};
// Incomes at a lower limit, just either side of 400,000 (002 only with its exempt
// part), in the middle and far
// above the last limit; an exempt-only income with tax withheld (a computed
// tax of 0 is a refund) and a subsidy credited that lowers the tax.
const Case kCases[] = {
    {"001", 8952.50, 0, 171.88, 0},        {"002", 400000.00, 1000, 60000, 0}, {"003", 400000.01, 0, 70000, 0},
    {"004", 100000.00, 500, 7000, 0},      {"005", 5000000.00, 0, 1600000, 0}, {"006", 0, 5000, 100, 0},
    {"007", 50000.00, 0, 1500, -1200},
};

// The ids by code.
QHash<QString, int> addCases(AnnualFixture &f)
{
    QHash<QString, int> ids;
    for (const Case &c : kCases) {
        const int e = f.employee(QString::fromLatin1(c.code), {.fechaAlta = QDate(2021, 1, 1),
                                                                .extra = {{"campoextra3", QString::fromLatin1(c.code) == "004" ? "V1" : ""}}});
        f.movement(e, f.sueldo, c.taxed + c.exempt, c.taxed, c.exempt);
        f.movement(e, f.isr45, c.withheld);
        if (c.credited != 0)
            f.movement(e, f.credited, c.credited);
        ids.insert(QString::fromLatin1(c.code), e);
    }
    return ids;
}

} // namespace

class TestFrmRep403 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultTariff_data();
    void defaultTariff();
    void defaultsAndRangeList();
    void annualTaxAgainstThePublishedTariff();
    void departmentsLinkingAndConcept44();
    void linkedAcrossARehire();
    void nonTaxDeductionsInTheTaxRange();
    void nothingFound();
    void abortedAfterTheFirstEmployee();
    void currentPeriodRange();
};

void TestFrmRep403::defaultTariff_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("exercise");
    QTest::addColumn<int>("chosen");
    const QStringList years{"ISRAnual2022", "ISRAnual2023"};
    QTest::newRow("the exercise's year") << years << 2023 << 1;
    QTest::newRow("two years back") << years << 2025 << 1;
    QTest::newRow("the year before, not the older") << years << 2023 + 1 << 1;
    QTest::newRow("the last that names it") << QStringList{"A 2023", "B 2023", "C"} << 2023 << 1;
    QTest::newRow("no year: the first") << QStringList{"Anual", "Otra"} << 2023 << 0;
    QTest::newRow("a later year is never chosen") << QStringList{"Anual", "ISRAnual2026"} << 2025 << 0;
    QTest::newRow("the marker, any case, first wins") << QStringList{"ISRAnual2023", "xTVigISRAnual", "TVIGISRANUAL b"} << 2023 << 1;
    QTest::newRow("empty") << QStringList{} << 2023 << -1;
}

void TestFrmRep403::defaultTariff()
{
    QFETCH(QStringList, items);
    QFETCH(int, exercise);
    QFETCH(int, chosen);
    QComboBox combo;
    combo.addItems(items);
    combo.setCurrentIndex(-1);
    SelectDefaultISRTable(&combo, exercise, QStringLiteral("TVIGISRANUAL"));
    QCOMPARE(combo.currentIndex(), chosen);
}

void TestFrmRep403::defaultsAndRangeList()
{
    AnnualFixture f(tariffRows());
    f.open();
    frmRep_403 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY_NOTHING_CLIPPED(&w);
    QCOMPARE(w.fraRep_403->title(), QStringLiteral(" Cálculo Anual "));
    QCOMPARE(w.cboTipPer->currentIndex(), 1);
    QVERIFY(w.optVigHis[1]->isChecked());
    QVERIFY(w.optOrden[0]->isChecked());
    QVERIFY(w.chkConcep44->isChecked());
    QVERIFY(!w.cmdDoReport->isEnabled());
    QVERIFY(!w.cmdShowEmpsVincu->isEnabled());
    // Working exercise 2025 names no table: the year before's is chosen.
    QCOMPARE(w.cboTablaISPT->currentText(), QStringLiteral("ISRAnual2024"));

    UiHookScope hooks;
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(w.cmdDoReport->isEnabled());
    QVERIFY2(w.lstPers->item(0)->text().startsWith(QStringLiteral("h_Quincenal (1, 2025/01/01  al  4, ")),
             qPrintable(w.lstPers->item(0)->text()));
    QVERIFY(w.lstPers->item(0)->text().endsWith(QStringLiteral(")  001_004")));
    // Another exercise is refused while a range of 2025 is listed.
    pickYear(h, w, 2024);
    QVERIFY(h.click("cmdUpdatePer"));
    QCOMPARE(hooks.boxes().size(), 1);
    QCOMPARE(hooks.boxes()[0].title, QStringLiteral("Ejercicio Incorrecto"));
    QCOMPARE(hooks.boxes()[0].text, QStringLiteral("NO es Permitido mezclar Ejercicios (2025 y 2024)"));
    QCOMPARE(w.lstPers->count(), 1);
    // Removing the last range disables the run; then 2024 is accepted.
    w.lstPers->setCurrentRow(0);
    QVERIFY(h.click("cmdDelPer"));
    QVERIFY(!w.cmdDoReport->isEnabled());
    QVERIFY(h.click("cmdUpdatePer"));
    QCOMPARE(w.lstPers->count(), 1);
    QCOMPARE(w.ranges()->exercise(), 2024);
    QVERIFY(w.lstPers->item(0)->text().endsWith(QStringLiteral(")  001_024")));

    // A refused "Per Fin" is never added: the add button waits for a listed period.
    {
        UiHookScope refused;
        QApplication::setActiveWindow(&w);
        w.cboPer[1]->setFocus();
        WindowHarness::pump();
        w.cboPer[1]->setEditText(QStringLiteral("99"));
        h.key(Qt::Key_Tab);
        WindowHarness::pump();
        QCOMPARE(refused.boxes().size(), 1);
        QCOMPARE(refused.boxes()[0].title, QStringLiteral("Periodo Incorrecto"));
        QVERIFY(!w.cmdUpdatePer->isEnabled());
        w.cmdUpdatePer->click();
        QVERIFY(w.lstPers->item(0)->text().endsWith(QStringLiteral(")  001_024")));
        w.cboPer[1]->setEditText(QStringLiteral("20"));
        h.key(Qt::Key_Tab);
        WindowHarness::pump();
        QCOMPARE(refused.boxes().size(), 1);
        QVERIFY(w.cmdUpdatePer->isEnabled());
        QVERIFY(h.click("cmdUpdatePer"));
        QVERIFY(w.lstPers->item(0)->text().endsWith(QStringLiteral(")  001_020")));
    }

    // The linked-employee review takes the frame's place and gives it back.
    QVERIFY(h.selectIndex("cboEmpsVincu", 3));
    QVERIFY(w.cmdShowEmpsVincu->isEnabled());
    QVERIFY(h.click("cmdShowEmpsVincu"));
    QVERIFY(!w.fraRep_403_00->isVisible());
    QCOMPARE(w.fraShowEmpsVincu->title(), QStringLiteral(" Empleados Vinculados con Campo  (") + w.cboEmpsVincu->currentText()
                                              + QStringLiteral(") "));
    QVERIFY(!w.cmdDoReport->isEnabled());
    QVERIFY(h.click("cmdExitShowEmpsVincu"));
    QVERIFY(w.fraRep_403_00->isVisible());
    QVERIFY(w.cmdDoReport->isEnabled());
    QVERIFY(h.selectIndex("cboEmpsVincu", 0));
    QVERIFY(!w.cmdShowEmpsVincu->isEnabled());
    QVERIFY(h.click("cmdExitRep_403"));
}

void TestFrmRep403::annualTaxAgainstThePublishedTariff()
{
    AnnualFixture f(tariffRows());
    const QHash<QString, int> ids = addCases(f);
    // 004 has 2.5 absence days (and vacations, which do not count).
    f.co.addIncidence({.idEmpleado = ids.value(QStringLiteral("004")), .idPeriodo = f.co.periodId(2, 2024, 3), .idTipoIncidencia = f.fal, .valor = 2.5});
    f.co.addIncidence({.idEmpleado = ids.value(QStringLiteral("004")), .idPeriodo = f.co.periodId(2, 2024, 3), .idTipoIncidencia = f.vac, .valor = 4});
    // No calculation: hired on 2 January, left on 30 November (before 1 December,
    // LISR art. 97), afore number 2. Calculated: left on 30 or 31 December (a
    // December leave keeps the calculation), afore number NULL. Never reported:
    // afore '1'.
    const struct
    {
        const char *code;
        demo::Employee e;
    } flags[] = {
        {"010", {.fechaAlta = QDate(2024, 1, 2)}},
        {"011", {.status = 'B', .fechaAlta = QDate(2020, 1, 1), .fechaBaja = QDate(2024, 11, 30)}},
        {"012", {.status = 'B', .fechaAlta = QDate(2020, 1, 1), .fechaBaja = QDate(2024, 12, 31)}},
        {"013", {.fechaAlta = QDate(2020, 1, 1), .numeroAfore = QStringLiteral("2")}},
        {"014", {.fechaAlta = QDate(2020, 1, 1), .extra = {{"numeroafore", QVariant()}}}},
        {"015", {.fechaAlta = QDate(2020, 1, 1), .numeroAfore = QStringLiteral("1")}},
        {"016", {.status = 'B', .fechaAlta = QDate(2020, 1, 1), .fechaBaja = QDate(2024, 12, 1)}},
        {"017", {.status = 'B', .fechaAlta = QDate(2020, 1, 1), .fechaBaja = QDate(2024, 12, 30)}},
    };
    for (const auto &x : flags) {
        const int e = f.employee(QString::fromLatin1(x.code), x.e);
        f.movement(e, f.sueldo, 90000, 90000);
        f.movement(e, f.isr45, 5000);
    }
    f.open();
    frmRep_403 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    pickYear(h, w, 2024);
    QVERIFY(h.click("cmdUpdatePer"));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    QCOMPARE(p.sheet->name(), QStringLiteral("Cálculo Anual 2024"));
    QCOMPARE(p.text(2, 1), QStringLiteral("Cálculo Anual & ISPT Retenido (ISRAnual2024), Ejercicio 2024"));
    QVERIFY2(p.text(3, 1).endsWith(QStringLiteral(" ; ")) == false && p.text(3, 1).contains(QStringLiteral("  [Orden: Código]")),
             qPrintable(p.text(3, 1)));
    QCOMPARE(p.titles(4).size(), 24);
    QCOMPARE(p.titles(4).at(17), QStringLiteral("Imp A/Sub"));

    // The annual tax by hand against the evaluated cells, and what follows from it.
    XlApplication app;
    XlWorksheet *dif = app.openWorkbook(p.handedOver.last())->worksheet(2);
    QCOMPARE(dif->name(), QStringLiteral("Dif 2024"));
    for (const Case &c : kCases) {
        const QString code = QString::fromLatin1(c.code);
        const int r = findRow(p.sheet, 1, code);
        QVERIFY2(r >= 5, c.code);
        // LISR art. 97 counts the year's income from salaries, exempt parts included.
        const bool above = c.taxed + c.exempt > 400000;
        QCOMPARE(p.shade(r, 7), above ? 41 : p.shade(r, 6));
        if (above) {
            // Above 400,000 of income in the year the employer makes no annual
            // calculation; the row says why and stays off the difference sheet.
            QCOMPARE(number(p, r, 18), 0.0);
            QCOMPARE(number(p, r, 12), c.withheld);
            QCOMPARE(number(p, r, 14), 0.0);
            QVERIFY(p.comment(r, 7).contains(QStringLiteral("mayores a 400,000")));
            QCOMPARE(findRow(dif, 1, code), 0);
            continue;
        }
        QVERIFY(p.comment(r, 7).isEmpty());
        const double tax = handTax(c.taxed);
        const double x = tax + c.credited;
        QCOMPARE(number(p, r, 8), c.taxed);
        QCOMPARE(number(p, r, 18), tax);
        QCOMPARE(number(p, r, 12), x > 0 ? x : 0.0);
        QCOMPARE(number(p, r, 13), x < 0 ? x : 0.0);
        const double difference = std::round(((x > 0 ? x : 0) - c.withheld) * 100) / 100;
        QVERIFY2(std::abs(number(p, r, 14) - difference) < 0.005, c.code);
        QVERIFY2(std::abs(number(p, r, 16) - (difference > 0 ? difference : 0)) < 0.005, c.code);
        QVERIFY2(std::abs(number(p, r, 17) - (difference < 0 ? difference : 0)) < 0.005, c.code);
        const int d = findRow(dif, 1, code);
        QCOMPARE(d > 0, std::abs(difference) >= 0.005);
        if (d > 0) {
            const XlValue total = dif->computedValue(d, 6);
            QVERIFY2(total.isNumber() && std::abs(total.number() - difference) < 0.005, c.code);
        }
    }
    QCOMPARE(handTax(8952.50), 171.88);
    // Days of a leap year less the absences, to one decimal; vacations not counted.
    const int r004 = findRow(p.sheet, 1, QStringLiteral("004"));
    QCOMPARE(p.formula(r004, 6), QStringLiteral("=366-2.5"));

    const struct
    {
        const char *code;
        bool calculated;
        int shade4;
    } expected[] = {{"010", false, 6}, {"011", false, 37}, {"012", true, 0}, {"013", false, 3}, {"014", true, 0},
                    {"016", true, 0},  {"017", true, 0}};
    for (const auto &e : expected) {
        const int r = findRow(p.sheet, 1, QString::fromLatin1(e.code));
        QVERIFY2(r > 0, e.code);
        QCOMPARE(number(p, r, 18), e.calculated ? handTax(90000) : 0.0);
        QCOMPARE(number(p, r, 12), e.calculated ? handTax(90000) : 5000.0);
        if (e.shade4)
            QCOMPARE(p.shade(r, 4), e.shade4);
        else
            QVERIFY(p.shade(r, 4) != 6 && p.shade(r, 4) != 37 && p.shade(r, 4) != 3);
    }
    QCOMPARE(findRow(p.sheet, 1, QStringLiteral("015")), 0);
    QCOMPARE(p.text(findRow(p.sheet, 1, QStringLiteral("010")), 3), QStringLiteral("2024-01-02"));
    QCOMPARE(p.formula(findRow(p.sheet, 1, QStringLiteral("010")), 6), QStringLiteral("=365-0"));
    QCOMPARE(p.text(findRow(p.sheet, 1, QStringLiteral("011")), 4), QStringLiteral("2024-11-30"));
    // A December leaver's days run to the leave: 1 January to 30 December of 2024.
    QCOMPARE(p.text(findRow(p.sheet, 1, QStringLiteral("017")), 4), QStringLiteral("2024-12-30"));
    QCOMPARE(p.formula(findRow(p.sheet, 1, QStringLiteral("017")), 6), QStringLiteral("=365-0"));

    // Totals, their notes, the subsidy balance and the legend.
    const int total = findRow(p.sheet, 2, QStringLiteral("Total"));
    QCOMPARE(total, 5 + 7 + 7);
    QCOMPARE(p.formula(total, 1), QStringLiteral("=COUNTA(A5:A%1)").arg(total - 1));
    QCOMPARE(p.formula(total, 8), QStringLiteral("=SUM(H5:H%1)").arg(total - 1));
    QCOMPARE(p.shade(total, 8), 15);
    QVERIFY(p.comment(total, 10).contains(QStringLiteral("D045 (D-002)")));
    QVERIFY(p.comment(total, 6).startsWith(QStringLiteral("A Días Trabajados, Restar:")));
    QVERIFY(p.comment(total, 6).contains(QStringLiteral("FAL ")));
    QVERIFY(!p.comment(total, 6).contains(QStringLiteral("VAC ")));
    QCOMPARE(p.text(total + 1, 14), QStringLiteral("Sub Empleo ent de más"));
    QCOMPARE(p.text(total + 2, 14), QStringLiteral("Sub Empleo ent de menos"));
    QCOMPARE(p.shade(total + 3, 1), 37);
    QCOMPARE(p.text(total + 3, 2), QStringLiteral("No se realizó cálculo por Baja anterior al 1 Dic"));
    QCOMPARE(p.text(total + 5, 2), QStringLiteral("No se realizó cálculo por ingresos mayores a 400,000"));
    QCOMPARE(p.shade(total + 7, 1), 45);
    QCOMPARE(p.text(total + 7, 2), QStringLiteral("Emps con RFC ó CURP Incompleto"));
    const int difTotal = findRow(dif, 2, QStringLiteral("Total"));
    QVERIFY(difTotal > 5);
    QCOMPARE(dif->cells(difTotal, 4).formula(), QStringLiteral("=SUM(D5:D%1)").arg(difTotal - 1));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsMovs")));
    QVERIFY(w.cmdDoReport->isEnabled());
}

void TestFrmRep403::departmentsLinkingAndConcept44()
{
    AnnualFixture f(tariffRows());
    const QHash<QString, int> ids = addCases(f);
    // 020 shares 004's linking value; 004 (latest hire among the active) is kept.
    const int linked = f.employee(QStringLiteral("020"), {.fechaAlta = QDate(2019, 1, 1), .idDepartamento = 2,
                                                          .extra = {{"campoextra3", "V1"}}});
    f.movement(linked, f.sueldo, 5000, 5000);
    f.movement(ids.value(QStringLiteral("004")), f.isr44, 300);
    const int other = f.employee(QStringLiteral("030"), {.idDepartamento = 2});
    f.movement(other, f.sueldo, 1000, 1000);
    f.open();
    frmRep_403 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    pickYear(h, w, 2024);
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.click("optOrden", 1));
    QVERIFY(h.click("chkConcep44"));
    QVERIFY(h.selectIndex("cboEmpsVincu", 3));
    // A bound with an apostrophe reaches the SQL as text.
    QVERIFY(h.click("chkRangoEmps"));
    QVERIFY(h.click("cmdCodInFi", 0));
    QVERIFY(h.type("txtCodIniFin", QStringLiteral("0'")));
    QVERIFY(h.key(Qt::Key_Return));
    WindowHarness::pump();
    QVERIFY(h.click("cmdCodInFi", 1));
    QVERIFY(h.type("txtCodIniFin", QStringLiteral("030")));
    QVERIFY(h.key(Qt::Key_Return));
    WindowHarness::pump();
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    QVERIFY2(p.text(3, 1).contains(QStringLiteral(" [Emps: 0' - 030]  [Orden: Depto-Código]")), qPrintable(p.text(3, 1)));
    // Row 5 empty, the first department heading in row 6.
    QCOMPARE(p.text(5, 1), QString());
    QCOMPARE(p.text(6, 1), QStringLiteral("10"));
    QCOMPARE(p.text(6, 2), QStringLiteral("Administración"));
    // 004 with 020's income below it. Unticked, deduction 44 leaves the range 42 to 50
    // only: its SAT key 002/D (ISR) keeps its 300 in the withheld tax.
    const int r = findRow(p.sheet, 1, QStringLiteral("004"));
    QCOMPARE(number(p, r, 8), 105000.0);
    QCOMPARE(number(p, r, 10), 7000.0 + 300.0);
    QCOMPARE(number(p, r, 18), handTax(105000));
    QCOMPARE(p.text(r + 1, 1), QStringLiteral("020"));
    QCOMPARE(p.shade(r, 1), 40);
    QCOMPARE(p.shade(r + 1, 2), 40);
    QCOMPARE(p.text(r + 1, 8), QString());
    // 030 stands alone in department 20, below its heading.
    QCOMPARE(p.text(findRow(p.sheet, 1, QStringLiteral("030")) - 1, 2), QStringLiteral("Producción"));
    // Department subtotals, then a total of them.
    const int sub10 = findRow(p.sheet, 2, QStringLiteral("10_Administración"));
    const int sub20 = findRow(p.sheet, 2, QStringLiteral("20_Producción"));
    QVERIFY(sub10 > r && sub20 > sub10);
    QCOMPARE(p.formula(sub10, 1), QStringLiteral("=COUNTA(A7:A%1)").arg(sub10 - 1));
    const int total = findRow(p.sheet, 2, QStringLiteral("Total"));
    QCOMPARE(total, sub20 + 2);
    QCOMPARE(p.formula(total, 8), QStringLiteral("=+H%1+H%2").arg(sub10).arg(sub20));
    QCOMPARE(number(p, total, 8), number(p, sub10, 8) + number(p, sub20, 8));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsVincu")));
}

void TestFrmRep403::linkedAcrossARehire()
{
    // 040 worked all 2024 and left in March 2025; the same person came back as 041
    // in October 2025. For 2024 the kept code is 040: 041 did not exist yet.
    AnnualFixture f(tariffRows());
    const int before = f.employee(QStringLiteral("040"), {.status = 'B', .fechaAlta = QDate(2020, 1, 1),
                                                          .fechaBaja = QDate(2025, 3, 31), .extra = {{"campoextra3", "P1"}}});
    f.movement(before, f.sueldo, 120000, 120000);
    f.movement(before, f.isr45, 11000);
    const int after = f.employee(QStringLiteral("041"), {.fechaAlta = QDate(2025, 10, 7), .extra = {{"campoextra3", "P1"}}});
    f.co.addMovement({.idEmpleado = after, .idPeriodo = f.co.periodId(2, 2025, 3), .idConcepto = f.sueldo,
                      .importeTotal = 9999, .importe1 = 9999});
    f.open();
    frmRep_403 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    pickYear(h, w, 2024);
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.selectIndex("cboEmpsVincu", 3));
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    const int r = findRow(p.sheet, 1, QStringLiteral("040"));
    QVERIFY(r >= 5);
    // Active on 31 December 2024 (the leave came later), calculated on its own income.
    QCOMPARE(p.text(r, 5), QStringLiteral("A"));
    QCOMPARE(number(p, r, 8), 120000.0);
    QCOMPARE(number(p, r, 18), handTax(120000));
    QCOMPARE(number(p, r, 14), std::round((handTax(120000) - 11000) * 100) / 100);
    // 041 only as the linked identity row below it, once.
    QCOMPARE(p.text(r + 1, 1), QStringLiteral("041"));
    QCOMPARE(p.text(r + 1, 8), QString());
    QCOMPARE(p.shade(r, 1), 40);
    const int total = findRow(p.sheet, 2, QStringLiteral("Total"));
    QCOMPARE(total, r + 2);
}

void TestFrmRep403::nonTaxDeductionsInTheTaxRange()
{
    // A catalogue that numbers its IMSS quota 46 and a savings fund 47: summed as
    // tax withheld by their numbers, and named in the closing log by their SAT
    // keys. A refund of ISR (other payment 001) and a deduction without a key pass.
    AnnualFixture f(tariffRows());
    const int imss = f.co.addConcept({.tipo = 'D', .numero = 46, .descripcion = QStringLiteral("I.M.S.S."),
                                      .claveSat = QStringLiteral("001"), .tipoClaveSat = QStringLiteral("D")});
    f.co.addConcept({.tipo = 'D', .numero = 47, .descripcion = QStringLiteral("Fondo de ahorro"),
                     .claveSat = QStringLiteral("004"), .tipoClaveSat = QStringLiteral("D")});
    f.co.addConcept({.tipo = 'D', .numero = 48, .descripcion = QStringLiteral("Reintegro ISR"),
                     .claveSat = QStringLiteral("001"), .tipoClaveSat = QStringLiteral("OP")});
    f.co.addConcept({.tipo = 'D', .numero = 49, .descripcion = QStringLiteral("Sin clave")});
    f.co.addConcept({.tipo = 'D', .numero = 52, .descripcion = QStringLiteral("Préstamo"),
                     .claveSat = QStringLiteral("004"), .tipoClaveSat = QStringLiteral("D")});
    const int e = f.employee(QStringLiteral("001"), {.fechaAlta = QDate(2020, 1, 1)});
    f.movement(e, f.sueldo, 100000, 100000);
    f.movement(e, f.isr45, 7000);
    f.movement(e, imss, 2500);
    f.open();
    frmRep_403 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    pickYear(h, w, 2024);
    QVERIFY(h.click("cmdUpdatePer"));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    QCOMPARE(number(p, findRow(p.sheet, 1, QStringLiteral("001")), 10), 9500.0);
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].title.trimmed(), QStringLiteral("Revisar Catálogo de Conceptos"));
    const QString log = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
    QVERIFY2(log.contains(QStringLiteral("D046 I.M.S.S. (SAT D-001)")), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("D047 Fondo de ahorro (SAT D-004)")));
    for (const char *passes : {"D044", "D045", "D048", "D049", "D050", "D052"})
        QVERIFY2(!log.contains(QLatin1String(passes)), passes);
}

void TestFrmRep403::nothingFound()
{
    AnnualFixture f(tariffRows());
    f.open();
    frmRep_403 w;
    expectNothingFound(w);
}

void TestFrmRep403::abortedAfterTheFirstEmployee()
{
    AnnualFixture f(tariffRows());
    addCases(f);
    f.open();
    frmRep_403 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    pickYear(h, w, 2024);
    QVERIFY(h.click("cmdUpdatePer"));
    // The abort is asked while the first employee's rows are read.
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
    // 001 whole, nobody after it, no totals or legend, the banner two rows below.
    QCOMPARE(p.text(5, 1), QStringLiteral("001"));
    QCOMPARE(number(p, 5, 18), handTax(8952.50));
    QCOMPARE(findRow(p.sheet, 1, QStringLiteral("002")), 0);
    QCOMPARE(findRow(p.sheet, 2, QStringLiteral("Total")), 0);
    QCOMPARE(p.lastRow(), 7);
    QCOMPARE(p.text(7, 2), QStringLiteral("....Reporte ABORTADO...."));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsMovs")));
    QVERIFY(w.cmdDoReport->isEnabled());
}

void TestFrmRep403::currentPeriodRange()
{
    AnnualFixture f(tariffRows());
    const int e = f.employee(QStringLiteral("001"));
    // Fortnight 5 of 2025 is the working one (current movements); 2 is closed.
    f.co.addMovement({.idEmpleado = e, .idPeriodo = f.co.periodId(2, 2025, 5), .idConcepto = f.sueldo, .importeTotal = 7000,
                      .importe1 = 7000});
    f.co.addMovement({.idEmpleado = e, .idPeriodo = f.co.periodId(2, 2025, 2), .idConcepto = f.sueldo, .importeTotal = 900,
                      .importe1 = 900});
    f.open();
    frmRep_403 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optVigHis", 0));
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(w.lstPers->item(0)->text().startsWith(QStringLiteral("v_Quincenal (5, ")));
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    QCOMPARE(number(p, 5, 8), 7000.0);
    QCOMPARE(number(p, 5, 18), handTax(7000));
}

VIRELDO_TEST_MAIN(TestFrmRep403)
#include "tst_frmrep403.moc"
