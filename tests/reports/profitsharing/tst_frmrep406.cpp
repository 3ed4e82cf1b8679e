// The profit-sharing base window driven by control name on a small company,
// and the sheets its runs hand over, checked against the Federal Labour Law:
// art. 123 (two equal halves, by days worked and by wages earned), art. 127
// fr. II (a confidential worker's wage capped at the highest-paid unionised
// worker's plus 20 %), fr. VII (eventual workers need 60 days), fr. VIII (the
// limit: the greater of three months' salary and the average PTU of the last
// three years).

#include <QTest>

#include "ClippedControls.h"
#include "CoreFixture.h"
#include "PtuFixture.h"
#include "ReportRun.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_406.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <map>
#include <numeric>

namespace {

struct Opened
{
    PtuFixture f;
    bool connected = (f.open(), true);
    frmRep_406 w;
    WindowHarness h{&w};
};

// The company of each previous exercise (list text), total typed, option clicked.
bool prepare(WindowHarness &h, const QStringList &companies, const QString &total, int option = 0)
{
    for (int i = 0; i < 3; ++i)
        if (!h.select(QStringLiteral("cboCiaPTU"), companies.value(i, QStringLiteral("-- NO APLICA --")), i))
            return false;
    return h.type(QStringLiteral("txtTotPTU"), total) && h.click(QStringLiteral("optInclEmps"), option);
}

double num(const WorkbookProbe &p, int row, int col) { return p.sheet->computedValue(row, col).number(); }

// Employee rows by code: the first row of each with a code in column A, from row 6 to the
// first totals row after them.
std::map<QString, int> rowsByCode(const WorkbookProbe &p, int from, int to)
{
    std::map<QString, int> rows;
    for (int r = from; r <= to; ++r) {
        const QString a = p.text(r, 1);
        if (!a.isEmpty() && !p.sheet->cells(r, 1).hasFormula())
            rows[a] = r;
    }
    return rows;
}

} // namespace

class TestFrmRep406 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openingAndCompanyLists();
    void totalField();
    void distributionFollowsTheLaw();
    void includeOptions_data();
    void includeOptions();
    void codeRange();
    void capReference_data();
    void capReference();
    void noDaysToShare();
    void unreadableCompanyIsNamed();
    void nothingFound();
    void paymentPeriodsInTheirOrder();
    void employedDays_data();
    void employedDays();
};

void TestFrmRep406::openingAndCompanyLists()
{
    Opened o;
    frmRep_406 &w = o.w;
    WindowHarness &h = o.h;
    QVERIFY(h.open());
    QCOMPARE(w.fraRep_406->title(), QStringLiteral(" Base PTU "));
    QCOMPARE(h.text("cboYear"), QStringLiteral("2024"));
    QCOMPARE(w.cboYear->count(), 10);
    QCOMPARE(h.text("lblYearCiaPTU", 0), QStringLiteral("2023"));
    QCOMPARE(h.text("lblYearCiaPTU", 2), QStringLiteral("2021"));
    QCOMPARE(h.text("txtTotPTU"), QStringLiteral("0.00"));
    QVERIFY(w.optInclEmps[0]->isChecked());
    QVERIFY(!w.cmdDoReport->isEnabled());
    // "-- NO APLICA --" first, then every database name in order, the current one included.
    QCOMPARE(w.cboCiaPTU[1]->count(), 4);
    QCOMPARE(w.cboCiaPTU[1]->itemText(0), QStringLiteral("-- NO APLICA --"));
    QCOMPARE(w.cboCiaPTU[1]->itemText(1), QStringLiteral("ct PTU-2022"));
    for (int i = 0; i < 3; ++i) {
        QVERIFY(h.select("cboCiaPTU", QStringLiteral("-- NO APLICA --"), i));
        QCOMPARE(w.cmdDoReport->isEnabled(), i == 2);
        QCOMPARE(h.text("lblNameCiaPTU", i), QStringLiteral("  ** -- NO APLICA -- **"));
    }
    QVERIFY(h.select("cboCiaPTU", QStringLiteral("ctPTU"), 0));
    QCOMPARE(h.text("lblNameCiaPTU", 0), QStringLiteral("  Reparto SA"));
    QVERIFY(h.select("cboCiaPTU", QStringLiteral("ct PTU-2022"), 1));
    QVERIFY_NOTHING_CLIPPED(&w);
    // Another base exercise: the choices go, the years follow, the button waits.
    QVERIFY(h.select("cboYear", QStringLiteral("2022")));
    QCOMPARE(h.text("lblYearCiaPTU", 0), QStringLiteral("2021"));
    QCOMPARE(w.cboCiaPTU[0]->currentIndex(), -1);
    QCOMPARE(h.text("lblNameCiaPTU", 0), QString());
    QVERIFY(!w.cmdDoReport->isEnabled());
}

void TestFrmRep406::totalField()
{
    Opened o;
    WindowHarness &h = o.h;
    QVERIFY(h.open());
    QLineEdit *total = o.w.txtTotPTU;
    // The second point is refused; letters and separators never get in.
    QVERIFY(h.type("txtTotPTU", QStringLiteral("12.5.a,")));
    QCOMPARE(total->text(), QStringLiteral("12.5"));
    QVERIFY(h.key(Qt::Key_Return));   // Enter moves on and adds nothing
    WindowHarness::pump();
    QVERIFY(!total->hasFocus());
    QCOMPARE(total->text(), QStringLiteral("12.50"));
    QVERIFY(h.type("txtTotPTU", QStringLiteral("1234567.8")));
    QVERIFY(h.focus("cboYear"));
    QCOMPARE(total->text(), QStringLiteral("1,234,567.80"));
    QVERIFY(h.focus("txtTotPTU"));
    WindowHarness::pump();
    QCOMPARE(total->text(), QStringLiteral("1234567.80"));
    QCOMPARE(total->selectedText(), total->text());
    QCOMPARE(frmRep_406::ReadAmount(QStringLiteral("1,234,567.89")).toDouble(), 1234567.89);
    QCOMPARE(frmRep_406::ReadAmount(QStringLiteral("12.5.7")).toDouble(), 12.5);
}

// Option "Todos" with a total of 100,000: the first group shares it by the law.
void TestFrmRep406::distributionFollowsTheLaw()
{
    Opened o;
    WindowHarness &h = o.h;
    QVERIFY(h.open());
    QVERIFY(prepare(h, {QStringLiteral("ctPTU"), QStringLiteral("ct PTU-2022")}, QStringLiteral("100000")));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(p.handedOver.size(), 1);
    QCOMPARE(p.sheet->name(), QStringLiteral("Base PTU 2024"));
    QCOMPARE(p.text(1, 1), QStringLiteral("Reparto SA"));
    QCOMPARE(p.text(2, 1), QStringLiteral("Base PTU del Ejercicio 2024  (Todos)"));
    QCOMPARE(p.text(4, 18), QStringLiteral("ctPTU"));
    QCOMPARE(p.text(3, 19), QStringLiteral("PTU 2022"));
    QCOMPARE(p.text(6, 2), QStringLiteral("CON DERECHO A PTU"));

    // Group 1: ANA, BETO, CARLA, FELIX. DORA (eventual, 45 days) and EVA (no right) go below.
    int totals = 0;
    for (int r = 7; r < 20 && !totals; ++r)
        if (p.sheet->cells(r, 1).hasFormula())
            totals = r;
    QVERIFY(totals > 0);
    const auto group = rowsByCode(p, 7, totals - 1);
    QCOMPARE(group.size(), size_t(4));
    QVERIFY(group.count(QStringLiteral("001")) && group.count(QStringLiteral("006")));
    const auto second = rowsByCode(p, totals + 1, totals + 10);
    QCOMPARE(second.size(), size_t(2));
    QVERIFY(second.count(QStringLiteral("004")) && second.count(QStringLiteral("005")));
    QCOMPARE(p.text(totals + 3, 2), QStringLiteral("SIN DERECHO A PTU"));

    // Days worked in 2024 (366) less whole absences (FINJ 1.5 + 1 = 2.5 counts 2;
    // vacations are no absence); FELIX: Jan 1..Mar 31 and Jun 1..Dec 31.
    const std::map<QString, double> days = {{"001", 364}, {"002", 366}, {"003", 366}, {"006", 305}};
    // Wages earned: the yearly base; FELIX's unwritten month adds nothing but loses nothing else.
    const std::map<QString, double> wages = {{"001", 100000}, {"002", 150000}, {"003", 300000}, {"006", 80000}};
    const std::map<QString, double> daily = {{"001", 500}, {"002", 700}, {"003", 1200}, {"006", 450}};
    // PTU received for 2023 (here) and 2022 (old company); 2021 not applicable.
    const std::map<QString, std::vector<double>> previous = {{"001", {6000, 3000}}, {"002", {9000, 4000}}};
    const double cap = 150000 * 1.2;   // highest unionised (BETO) plus 20 %
    QCOMPARE(p.text(3, 2), QStringLiteral("BETO"));
    QCOMPARE(p.text(3, 3), QStringLiteral("Sind más alto"));
    QCOMPARE(num(p, 3, 10), cap);
    double sumDays = 0, sumWages = 0;
    for (const auto &[code, d] : days) {
        sumDays += d;
        sumWages += std::min(wages.at(code), cap);   // only CARLA (confidential) is above it
    }
    double halfDays = 0, halfWages = 0;
    for (const auto &[code, r] : group) {
        QCOMPARE(num(p, r, 9), days.at(code));
        QCOMPARE(num(p, r, 6), wages.at(code));
        const double capped = std::min(wages.at(code), cap);
        QCOMPARE(num(p, r, 10), capped);
        const double byDays = 50000 * days.at(code) / sumDays;
        const double byWages = 50000 * capped / sumWages;
        QVERIFY2(std::abs(num(p, r, 13) - byDays) < 1e-6, qPrintable(code));
        QVERIFY2(std::abs(num(p, r, 14) - byWages) < 1e-6, qPrintable(code));
        halfDays += num(p, r, 13);
        halfWages += num(p, r, 14);
        // fr. VIII: at most the greater of 90 days' salary and the average of the PTU received.
        double average = 0;
        if (previous.count(code)) {
            const auto &v = previous.at(code);
            average = std::accumulate(v.begin(), v.end(), 0.0) / v.size();
        }
        const double limit = std::max(daily.at(code) * 90, average);
        QVERIFY2(std::abs(num(p, r, 23) - std::min(byDays + byWages, limit)) < 1e-6, qPrintable(code));
        QVERIFY2(std::abs(num(p, r, 24) - (byDays + byWages - num(p, r, 23))) < 1e-6, qPrintable(code));
    }
    // art. 123: two equal halves of the whole amount.
    QVERIFY(std::abs(halfDays - 50000) < 1e-6);
    QVERIFY(std::abs(halfWages - 50000) < 1e-6);
    QCOMPARE(num(p, totals, 1), 4.0);
    // The second group shares nothing.
    for (const auto &[code, r] : second)
        QCOMPARE(num(p, r, 15), 0.0);
    // BETO's PTU of 2022 comes from an employee with another RFC: flagged, not left out.
    const int beto = group.at(QStringLiteral("002"));
    QCOMPARE(num(p, beto, 19), 4000.0);
    QVERIFY(p.sheet->cells(beto, 19).comment().has_value());
    QVERIFY(p.sheet->cells(beto, 19).comment()->text().contains(QStringLiteral("BETO ANTERIOR")));
    const int ana = group.at(QStringLiteral("001"));
    QVERIFY(!p.sheet->cells(ana, 19).comment().has_value());
    // FELIX left and came back: the re-entry as hire date, the leave shown.
    QCOMPARE(p.text(group.at(QStringLiteral("006")), 4), QStringLiteral("2024-06-01"));
    QCOMPARE(p.text(group.at(QStringLiteral("006")), 5), QStringLiteral("2024-03-31"));
    QVERIFY(p.text(ana, 5).isEmpty());
    // The periods the earlier PTU was found in, as a note of the year.
    QVERIFY(p.sheet->cells(3, 18).comment()->text().startsWith(QStringLiteral("01 Ext 2024-05-31")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsAcums")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_FecsABR")));
}

void TestFrmRep406::includeOptions_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("Con Derecho") << 1 << QStringList{"001", "002", "003", "004", "006"};
    QTest::newRow("Sin Derecho") << 2 << QStringList{"005"};
    QTest::newRow(">= 60 días") << 3 << QStringList{"001", "002", "003", "005", "006"};
    QTest::newRow("< 60 permanentes") << 4 << QStringList{};
    QTest::newRow("< 60 eventuales") << 5 << QStringList{"004"};
}

void TestFrmRep406::includeOptions()
{
    QFETCH(int, option);
    QFETCH(QStringList, codes);
    Opened o;
    QVERIFY(o.h.open());
    QVERIFY(prepare(o.h, {}, QStringLiteral("1000"), option));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(o.h));
    if (codes.isEmpty()) {
        // Employees were found, none of them fits: the sheet keeps its header alone.
        QCOMPARE(p.handedOver.size(), 1);
        QCOMPARE(p.text(6, 1), QString());
        return;
    }
    QStringList got;
    for (const auto &[code, r] : rowsByCode(p, 6, 6 + codes.size()))
        got << code;
    QCOMPARE(got, codes);
    QCOMPARE(p.text(6 + codes.size(), 1), QString::number(codes.size()));
}

// Bounds typed in the range editor reach the query quoted: an apostrophe is a
// character like any other.
void TestFrmRep406::codeRange()
{
    Opened o;
    WindowHarness &h = o.h;
    QVERIFY(h.open());
    QVERIFY(prepare(h, {}, QStringLiteral("1000"), 1));
    QVERIFY(h.click("chkRangoEmps"));
    QVERIFY(h.click("cmdCodInFi", 0));
    QVERIFY(h.type("txtCodIniFin", QStringLiteral("002")));
    QVERIFY(h.key(Qt::Key_Return));
    WindowHarness::pump();
    QVERIFY(h.click("cmdCodInFi", 1));
    QVERIFY(h.type("txtCodIniFin", QStringLiteral("003'")));
    QVERIFY(h.key(Qt::Key_Return));
    WindowHarness::pump();
    QCOMPARE(o.w.cmdCodInFi[1]->text(), QStringLiteral("003'"));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(p.text(2, 1), QStringLiteral("Base PTU del Ejercicio 2024  (Con Derecho a PTU) [Emps: 002 - 003']"));
    QStringList got;
    for (const auto &[code, r] : rowsByCode(p, 6, 9))
        got << code;
    // "003'" has more than digits: it comes after every number, so 002 on are in.
    QVERIFY2(got.size() >= 2 && got[0] == QLatin1String("002") && got[1] == QLatin1String("003")
                 && !got.contains(QStringLiteral("001")),
             qPrintable(got.join(QLatin1Char(','))));
}

// art. 127 fr. II: the reference is the company's highest-paid unionised worker,
// or lacking one its highest-paid permanent worker, whether or not he has a right
// to PTU or a row in the sheet; only a confidential worker's base is capped.
void TestFrmRep406::capReference_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("code");        // A3
    QTest::addColumn<QString>("kind");        // C3
    QTest::addColumn<double>("reference");    // F3
    QTest::addColumn<QVariantMap>("capped");  // column J by code

    const QString evaBase = QStringLiteral(
        "UPDATE dbo.nom10011 SET importe1=200000,importe2=0,importe3=0,importe4=0,importe5=0,importe6=0,importe7=0,importe8=0,"
        "importe9=0,importe10=0,importe11=0,importe12=0 WHERE idempleado IN (SELECT idempleado FROM dbo.nom10001 WHERE codigoempleado='005')");
    // EVA (no right to PTU, so not listed under "Con Derecho") earns the most of the unionised.
    QTest::newRow("unionised without right nor row") << QStringList{evaBase} << 1 << QStringLiteral("005")
                                                     << QStringLiteral("Sind más alto") << 200000.0
                                                     << QVariantMap{{"002", 150000.0}, {"003", 240000.0}};
    // No unionised worker: the highest-paid permanent one (BETO); DORA, eventual and not
    // confidential, earns more than the cap and keeps her base.
    QTest::newRow("company without unionised workers")
        << QStringList{QStringLiteral("UPDATE dbo.nom10001 SET tipoempleado='E' WHERE tipoempleado='S' OR codigoempleado='004'"),
                       QStringLiteral("UPDATE dbo.nom10011 SET importe1=400000,importe2=0,importe3=0,importe4=0,importe5=0,"
                                      "importe6=0,importe7=0,importe8=0,importe9=0,importe10=0,importe11=0,importe12=0"
                                      " WHERE idempleado IN (SELECT idempleado FROM dbo.nom10001 WHERE codigoempleado='004')")}
        << 0 << QStringLiteral("002") << QStringLiteral("Planta más alto") << 150000.0
        << QVariantMap{{"001", 100000.0}, {"002", 150000.0}, {"003", 180000.0}, {"004", 400000.0}};
    // Only confidential workers and one eventual: no reference, nobody capped.
    QTest::newRow("no reference")
        << QStringList{QStringLiteral("UPDATE dbo.nom10001 SET tipoempleado='C' WHERE codigoempleado<>'004'"),
                       QStringLiteral("UPDATE dbo.nom10001 SET tipoempleado='E' WHERE codigoempleado='004'")}
        << 0 << QString() << QString() << 0.0 << QVariantMap{{"002", 150000.0}, {"003", 300000.0}};
}

void TestFrmRep406::capReference()
{
    QFETCH(QStringList, changes);
    QFETCH(int, option);
    QFETCH(QString, code);
    QFETCH(QString, kind);
    QFETCH(double, reference);
    QFETCH(QVariantMap, capped);
    Opened o;
    QVERIFY(o.h.open());
    for (const QString &sql : changes)
        gCnn.Execute(sql);
    QVERIFY(prepare(o.h, {}, QStringLiteral("1000"), option));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(o.h));
    QCOMPARE(p.handedOver.size(), 1);
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(p.text(3, 1), code);
    QCOMPARE(p.text(3, 3), kind);
    QCOMPARE(num(p, 3, 6), reference);
    QCOMPARE(num(p, 3, 10), reference * 1.2);
    const auto rows = rowsByCode(p, 6, 30);
    for (auto it = capped.cbegin(); it != capped.cend(); ++it) {
        QVERIFY2(rows.count(it.key()), qPrintable(it.key()));
        QCOMPARE(num(p, rows.at(it.key()), 10), it.value().toDouble());
    }
}

// No days to share by (DORA's 45 days are all absences): the shares stay formulas,
// give 0 instead of a division by zero, and the run says why.
void TestFrmRep406::noDaysToShare()
{
    PtuFixture f;
    f.co.addIncidence({.idEmpleado = f.dora, .idPeriodo = f.co.periodId(1, 2024, 46),
                       .idTipoIncidencia = f.co.incidenceTypeId(QStringLiteral("FINJ")), .valor = 45});
    f.open();
    frmRep_406 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(prepare(h, {}, QStringLiteral("1000"), 5));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    QCOMPARE(p.text(6, 1), QStringLiteral("004"));
    QCOMPARE(num(p, 6, 9), 0.0);
    QVERIFY(p.sheet->cells(6, 13).hasFormula());
    QCOMPARE(num(p, 6, 13), 0.0);
    QCOMPARE(hooks.windows().size(), 1);
    QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(QStringLiteral("PTU Importe")));
}

void TestFrmRep406::unreadableCompanyIsNamed()
{
    Opened o;
    QVERIFY(o.h.open());
    QVERIFY(prepare(o.h, {QStringLiteral("ctPTU"), QStringLiteral("-- NO APLICA --"), QStringLiteral("ctSinBase")},
                    QStringLiteral("1000")));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(o.h));
    QVERIFY(p.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    const QString text = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
    QVERIFY2(text.contains(QStringLiteral("ctSinBase")) && text.contains(QStringLiteral("2021")), qPrintable(text));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsRango")));
    QVERIFY(o.w.cmdDoReport->isVisible());
}

void TestFrmRep406::nothingFound()
{
    Opened o;
    QVERIFY(o.h.open());
    QVERIFY(o.h.select("cboYear", QStringLiteral("2021")));
    QVERIFY(prepare(o.h, {}, QStringLiteral("1000")));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(o.h));
    QVERIFY(p.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\n NO Hay Movimientos:\n\n          En Criterio Seleccionado"));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsAcums")));
}

// The note of the year lists the periods the earlier PTU was paid in, one line each, in the
// payroll's order of the periods: May before June, whatever order the server reads them in.
void TestFrmRep406::paymentPeriodsInTheirOrder()
{
    PtuFixture f;
    f.co.addPeriod({.idTipoPeriodo = 9, .ejercicio = 2024, .numero = 2, .inicio = QDate(2024, 6, 1),
                    .fin = QDate(2024, 6, 30), .mes = 6});
    f.co.addMovement({.idEmpleado = f.carla, .idPeriodo = f.co.periodId(9, 2024, 2), .idConcepto = f.co.conceptId('P', 20),
                      .importeTotal = 7000});
    f.open();
    frmRep_406 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(prepare(h, {QStringLiteral("ctPTU")}, QStringLiteral("100000")));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QVERIFY(p.sheet);
    QVERIFY(p.sheet->cells(3, 18).comment().has_value());
    QCOMPARE(p.sheet->cells(3, 18).comment()->text(), QStringLiteral("01 Ext 2024-05-31\n02 Ext 2024-06-30\n"));
}

// GINA's days employed in 2024 (a leap year), her hire date shown (the latest re-entry) and her
// leave date shown (her latest leave of 2024; none when she came back that day): every day from
// a hire or re-entry through its leave counts, and counts once, whichever of a day's rows the
// payroll stored first.
void TestFrmRep406::employedDays_data()
{
    QTest::addColumn<QChar>("status");
    QTest::addColumn<QDate>("hired");
    QTest::addColumn<QDate>("left");
    QTest::addColumn<QDate>("back");
    QTest::addColumn<QString>("stored");   // her history rows in the order stored: key and date
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("hireShown");
    QTest::addColumn<QString>("leaveShown");
    QTest::newRow("left on the year's first day")
        << QChar(u'B') << QDate(2016, 9, 25) << QDate(2024, 1, 1) << QDate() << "A2016-09-25 B2024-01-01" << 1
        << "2016-09-25" << "2024-01-01";
    QTest::newRow("hired and left the same day")
        << QChar(u'B') << QDate(2024, 5, 10) << QDate(2024, 5, 10) << QDate() << "A2024-05-10 B2024-05-10" << 1
        << "2024-05-10" << "2024-05-10";
    // January 1 to March 31, and December 31.
    QTest::newRow("came back on the year's last day")
        << QChar(u'R') << QDate(2016, 1, 4) << QDate(2024, 3, 31) << QDate(2024, 12, 31)
        << "A2016-01-04 B2024-03-31 R2024-12-31" << 91 + 1 << "2024-12-31" << "2024-03-31";
    // January 1 to March 31, and June 1: back and gone again that day.
    QTest::newRow("came back and left the same day")
        << QChar(u'B') << QDate(2016, 1, 4) << QDate(2024, 6, 1) << QDate(2024, 6, 1)
        << "A2016-01-04 B2024-03-31 R2024-06-01 B2024-06-01" << 91 + 1 << "2024-06-01" << "2024-06-01";
    // Left and came back on June 1: every day of the year, that day once.
    QTest::newRow("left and came back the same day, leave stored first")
        << QChar(u'R') << QDate(2016, 1, 4) << QDate(2024, 6, 1) << QDate(2024, 6, 1)
        << "A2016-01-04 B2024-06-01 R2024-06-01" << 366 << "2024-06-01" << "";
    QTest::newRow("left and came back the same day, re-entry stored first")
        << QChar(u'R') << QDate(2016, 1, 4) << QDate(2024, 6, 1) << QDate(2024, 6, 1)
        << "A2016-01-04 R2024-06-01 B2024-06-01" << 366 << "2024-06-01" << "";
}

void TestFrmRep406::employedDays()
{
    QFETCH(QChar, status);
    QFETCH(QDate, hired);
    QFETCH(QDate, left);
    QFETCH(QDate, back);
    QFETCH(QString, stored);
    QFETCH(int, days);
    QFETCH(QString, hireShown);
    QFETCH(QString, leaveShown);
    PtuFixture f;
    const int gina = f.co.addEmployee({.id = 7, .codigo = QStringLiteral("007"), .status = status.toLatin1(), .fechaAlta = hired,
                                       .fechaBaja = left, .fechaReingreso = back, .nombre = QStringLiteral("GINA"),
                                       .sueldoDiario = 400, .tipoEmpleado = 'S', .history = false,
                                       .extra = {{"nombrelargo", QStringLiteral("GINA")}, {"calculoptu", 1},
                                                 {"tipocontrato", QStringLiteral("01")}}});
    for (const QString &row : stored.split(u' '))
        f.co.insert(QStringLiteral("nom10020"), {{"idempleado", gina}, {"clavebajareingreso", row.left(1)},
                                                 {"fecha", QDate::fromString(row.mid(1), Qt::ISODate)}});
    demo::Values base{{"idempleado", gina}, {"idtipoacumulado", 12}, {"ejercicio", 2024}};
    for (int m = 1; m <= 12; ++m)
        base.append({QStringLiteral("importe%1").arg(m), 1000});
    f.co.insert(QStringLiteral("nom10011"), base);
    f.open();
    frmRep_406 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(prepare(h, {}, QStringLiteral("1000"), 1));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    const auto rows = rowsByCode(p, 6, 14);
    QVERIFY(rows.count(QStringLiteral("007")));
    const int r = rows.at(QStringLiteral("007"));
    QCOMPARE(num(p, r, 7), double(days));
    QCOMPARE(num(p, r, 9), double(days));   // no absences
    QCOMPARE(p.text(r, 4), hireShown);
    QCOMPARE(p.text(r, 5), leaveShown);
}

VIRELDO_TEST_MAIN(TestFrmRep406)
#include "tst_frmrep406.moc"
