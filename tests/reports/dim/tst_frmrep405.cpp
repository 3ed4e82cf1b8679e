// The DIM window driven by control name on a small company: the defaults file and
// the concept assignment, the tariff and entity lists, and the run: the wage-annex
// records against a golden table written from the record's field map, the annual
// ISR from the published annual tariff, the working sheet's marks and totals.

#include <QTest>

#include "ClippedControls.h"
#include "DimFixture.h"
#include "DocxProbe.h"
#include "DimRules.h"
#include "TextFile.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_405.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <cmath>
#include <map>

namespace {

// The wage-annex record as its field map lays it out: each field followed by "|",
// 51-57 never written, 33-50 only with a separation payment. Fixed contents and
// zero amounts come from the map; `values` gives the employee's own fields.
QString record(const std::map<int, QString> &values, bool separation)
{
    // Builds the fields in a map, fills the fixed contents and zero amounts, lays the caller's
    // values over them, then emits fields 1 to 134 in order. Any key never set reads as an empty
    // QString through operator[], so it leaves an empty field between two bars.
    std::map<int, QString> f;
    for (int k : {10, 32})
        f[k] = QStringLiteral("1");
    for (int k : {11, 27})
        f[k] = QStringLiteral("2");
    f[12] = QStringLiteral("0.0000");
    // Field 30 flags the separation payment, matching the choice to emit fields 33 to 50.
    f[30] = separation ? QStringLiteral("1") : QStringLiteral("0");
    for (int k : {14, 31, 117, 119, 124, 129, 130})
        f[k] = QStringLiteral("0");
    for (int k = 33; k <= 50; ++k)
        f[k] = QStringLiteral("0");
    for (int k = 58; k <= 113; ++k)
        f[k] = QStringLiteral("0");
    for (int k : {114, 115, 116, 118, 126, 131, 134})
        f[k] = QStringLiteral("0");
    // Caller values win over the defaults, so a test can blank a zero field, as the golden records
    // do with {128, ""}.
    for (const auto &[k, v] : values)
        f[k] = v;
    QString out;
    for (int k = 1; k <= 134; ++k) {
        // Fields 51 to 57 are always skipped, and 33 to 50 also without a separation. That gives
        // 134 - 7 = 127 fields with a separation and 127 - 18 = 109 without, the bar counts
        // checked in goldenRecordsAndSheet.
        if ((k >= 33 && k <= 50 && !separation) || (k >= 51 && k <= 57))
            continue;
        out += f[k] + QLatin1Char('|');
    }
    return out;
}

// The published annual tariff: fee + (amount - lower limit) x rate / 100, to cents.
double annualIsr(double amount)
{
    // Each row holds the bracket's lower limit, its fixed fee and its rate in percent. The values
    // are the same as the tariff the fixture stores as tables 50 and 51.
    static const double rows[][3] = {
        {0.01, 0.00, 1.92},           {8952.50, 171.88, 6.40},      {75984.56, 4461.94, 10.88},
        {133536.08, 10723.55, 16.00}, {155229.81, 14194.54, 17.92}, {185852.58, 19682.13, 21.36},
        {374837.89, 60049.40, 23.52}, {590796.00, 110842.74, 30.00}, {1127926.85, 271981.99, 32.00},
        {1503902.47, 392294.17, 34.00}, {4511707.38, 1414947.85, 35.00}};
    // Scans from the top bracket down and takes the first whose lower limit is at or below the
    // amount, so a lower limit belongs to its bracket. Example: 155500.50 falls in the 155229.81
    // bracket, giving 14194.54 + 270.69 x 17.92 / 100 = 14243.0476, which rounds to 14243.05.
    // Amounts below 0.01 give 0.
    for (int i = 10; i >= 0; --i)
        if (amount >= rows[i][0])
            return std::round((rows[i][1] + (amount - rows[i][0]) * rows[i][2] / 100) * 100) / 100;
    return 0;
}

// Under the default rounding mode, 150000.50 gives 150000 and 13.50 gives 14.
QString pesos(double v) { return QString::number(qint64(std::nearbyint(v))); }   // half to even (default mode)

// The employee ids that addEmployees gets back from the fixture.
struct Golden
{
    int ana = 0, beto = 0, carla = 0, dora = 0, edgar = 0, felix = 0;
};

// All employees go on period type 2 through DimFixture::employee, with movements in periods 1 to
// 4. The second argument of each employee call lays extra columns over the fixture's defaults by
// name.
Golden addEmployees(DimFixture &f)
{
    Golden g;
    // ANA's taxed income: 2 x 75000.25 + 4000 + 1500 = 155500.50. Her exempt income is 2000 + 1500
    // = 3500, and her withholding with concept 44 is 18000 + 999 = 18999, the values of her
    // record's fields 114 to 116.
    g.ana = f.employee({.codigo = QStringLiteral("001"), .nombre = QStringLiteral("Ana Sofía"), .tipoEmpleado = 'S'},
                       {{"nombrelargo", "ANA SOFIA PEREZ"}, {"rfc", "PELA"}, {"homoclave", "AB1"}, {"curpi", "PELA"},
                        {"curpf", "MJCRRN09"}});
    // BETO has status B, leaves on 2025-02-20, and has a null birth date. From 2015-03-01 to
    // 2025-02-20 is 3644 days, and 3644 / 365 = 9.98, so 9 whole years of service.
    g.beto = f.employee({.codigo = QStringLiteral("002"), .status = 'B', .fechaAlta = QDate(2015, 3, 1),
                         .fechaBaja = QDate(2025, 2, 20), .nombre = QStringLiteral("Alberto"),
                         .apellidoPaterno = QStringLiteral("Ruiz"), .sueldoDiario = 333.35},
                        {{"nombrelargo", "ALBERTO RUIZ"}, {"fechanacimiento", QVariant()}, {"rfc", "RUBE"},
                         {"homoclave", "XY2"}, {"curpi", "RUBE"}, {"curpf", "HJCRRN01"}});
    g.carla = f.employee({.codigo = QStringLiteral("003"), .fechaAlta = QDate(2025, 3, 1), .nombre = QStringLiteral("María José"),
                          .apellidoPaterno = QStringLiteral("Muñoz"), .apellidoMaterno = QStringLiteral("Díaz"),
                          .fechaNacimiento = QDate(1995, 8, 9), .tipoEmpleado = 'S'},
                         {{"nombrelargo", "MARIA JOSE MUNOZ"}, {"numeroafore", QVariant()}, {"zonasalario", ""},
                          {"rfc", "MUDM"}, {"homoclave", "ZZ9"}, {"curpi", "MUDM"}, {"curpf", "MJCRRN05"}});
    g.dora = f.employee({.codigo = QStringLiteral("004"), .numeroAfore = QStringLiteral("1")}, {{"nombrelargo", "DORA"}});
    g.edgar = f.employee({.codigo = QStringLiteral("005")}, {{"nombrelargo", "EDGAR"}});
    g.felix = f.employee({.codigo = QStringLiteral("006"), .nombre = QStringLiteral("Félix"),
                          .apellidoPaterno = QStringLiteral("de la Santísima Trinidad y Todos los Santos del Cielo"),
                          .fechaNacimiento = QDate(1980, 1, 2), .zonaSalario = 'D', .numeroAfore = QStringLiteral("2")},
                         {{"nombrelargo", "FELIX DE LA SANTISIMA"}, {"rfc", "SAFE"}, {"homoclave", "QQ1"},
                          {"curpi", "SAFE"}, {"curpf", "HJCRRN02"}});
    // ANA: the whole year.
    f.movement(g.ana, 1, f.sueldo, 75000.25, 75000.25, 0);
    f.movement(g.ana, 2, f.sueldo, 75000.25, 75000.25, 0);
    f.movement(g.ana, 3, f.grati, 6000, 4000, 2000);
    f.movement(g.ana, 4, f.extra, 3000, 1500, 1500);
    f.movement(g.ana, 4, f.isr, 18000);
    f.movement(g.ana, 4, f.isr44, 999);
    // BETO: left in February with a separation payment.
    f.movement(g.beto, 1, f.sueldo, 10000.50, 10000.50, 0);
    f.movement(g.beto, 3, f.indem, 50000, 20000, 30000);
    // BETO's withholding adds 1200 and 4000.50 to 5200.50, which rounds half to even to 5200, the
    // value of field 131.
    f.movement(g.beto, 3, f.isr, 1200);
    f.movement(g.beto, 3, f.isrFin, 4000.50);
    // CARLA: hired in March; another income and the subsidy.
    f.movement(g.carla, 2, f.sueldo, 8000, 8000, 0);
    f.movement(g.carla, 2, f.bono, 1000.50, 1000.50, 0);
    f.movement(g.carla, 2, f.despensa, 700, 0, 700);
    // The subsidy movements are negative. The record shows them unsigned and in whole pesos:
    // 450.50 gives 450 (half to even) in field 126, and 300 goes to field 134.
    f.movement(g.carla, 2, f.subPag, -450.50);
    f.movement(g.carla, 2, f.subAcr, -300);
    // DORA is never reported; EDGAR's movements cancel out.
    f.movement(g.dora, 1, f.sueldo, 4000, 4000, 0);
    f.movement(g.edgar, 1, f.sueldo, 500, 500, 0);
    // EDGAR's two salary movements net to zero, so no row with code 005 is expected.
    f.movement(g.edgar, 2, f.sueldo, -500, -500, 0);
    f.movement(g.felix, 1, f.sueldo, 5000, 5000, 0);
    return g;
}

// The golden company opened in the window, with the default range listed.
struct GoldenWindow
{
    // The members are declared in this order, so the company exists before the window is built and
    // outlives it. The fixture's destructor closes gCnn only after the window is gone.
    DimFixture f;
    std::unique_ptr<frmRep_405> window;
    std::unique_ptr<WindowHarness> harness;

    // damage runs after the golden employees are added and before open, which calls
    // fixture.finish. Any extra rows or SQL are therefore in the company before the window first
    // reads it.
    explicit GoldenWindow(const demo::Omissions &omit = {}, const std::function<void(DimFixture &)> &damage = {})
        : f(omit)
    {
        addEmployees(f);
        if (damage)
            damage(f);
        f.open();
        window = std::make_unique<frmRep_405>();
        harness = std::make_unique<WindowHarness>(window.get());
    }
    ~GoldenWindow()
    {
        // The harness is released before the window because it was given the window's pointer.
        harness.reset();
        window.reset();
    }
    // With && a failed open skips the click. The click on cmdUpdatePer lists the default range,
    // without which cmdDoReport stays disabled.
    bool ready() { return harness->open() && harness->click(QStringLiteral("cmdUpdatePer")); }
};

// Compares computed values as text from row 1 to the last used row, and returns the first matching
// row. It returns 0 when nothing matches, which the tests use to assert that a code has no row.
int findRow(XlWorksheet *s, int col, const QString &text)
{
    for (int r = 1; r <= s->usedArea().r2; ++r) {
        const XlValue v = s->computedValue(r, col);
        if (!v.isEmpty() && v.toString() == text)
            return r;
    }
    return 0;
}

QString cell(XlWorksheet *s, int r, int c)
{
    const XlValue v = s->computedValue(r, c);
    return v.isEmpty() ? QString() : v.toString();
}

// A cell that is empty or holds text reads as 0, so a missing amount and a zero compare the same.
double number(XlWorksheet *s, int r, int c)
{
    const XlValue v = s->computedValue(r, c);
    return v.isNumber() ? v.number() : 0;
}

} // namespace

// Most cases build the golden company through GoldenWindow, drive the window by control name
// through WindowHarness, and read what the run hands over through WorkbookProbe or DocxProbe.
class TestFrmRep405 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rules_data();
    void rules();
    void defaultsFileAndAssignment();
    void listsAndButtons();
    void goldenRecordsAndSheet();
    void compensationWithoutConcept44();
    void annualCalculationLeftOutByLaw();
    void totalsOnlyAndCodeRange();
    void nothingFoundAndQuotedBounds();
    void companyWithoutSatColumns();
    void employeeDataNotUnique();
    void certificates();
};

// Every rule is evaluated while the table is built and turned into text, so rules only compares
// two strings. Amounts, concept lists, dates and flags all fit the same two columns.
void TestFrmRep405::rules_data()
{
    QTest::addColumn<QString>("got");
    QTest::addColumn<QString>("want");
    using dim::WholePesos;
    auto c = [](double v) { return Currency::fromDouble(v); };
    // Whole pesos, half to even, sign kept.
    QTest::newRow("12.50") << WholePesos(c(12.50)) << "12";
    QTest::newRow("13.50") << WholePesos(c(13.50)) << "14";
    QTest::newRow("-1.50") << WholePesos(c(-1.50)) << "-2";
    QTest::newRow("-0.40") << WholePesos(c(-0.40)) << "0";
    QTest::newRow("1234567.49") << WholePesos(c(1234567.49)) << "1234567";
    // Concept lists of the defaults file.
    QTest::newRow("normalize") << dim::NormalizeConceptList(QStringLiteral("001,003,016,")) << "1,3,16";
    QTest::newRow("normalize empty") << dim::NormalizeConceptList(QString()) << "";
    QTest::newRow("insert middle") << dim::InsertConcept(QStringLiteral("001,010,"), 4) << "001,004,010,";
    QTest::newRow("insert end") << dim::InsertConcept(QStringLiteral("001,"), 99) << "001,099,";
    QTest::newRow("insert twice") << dim::InsertConcept(QStringLiteral("004,"), 4) << "004,";
    QTest::newRow("remove") << dim::RemoveConcept(QStringLiteral("001,004,010,"), 4) << "001,010,";
    QTest::newRow("remove last") << dim::RemoveConcept(QStringLiteral("004,"), 4) << "";
    // FindConceptDimType returns the 1-based position of the first list holding the concept.
    // Concept 4 is in the second and third lists, so the result is 2. A concept in no list gives
    // 0.
    QTest::newRow("first type wins")
        << QString::number(dim::FindConceptDimType(4, {QStringLiteral("001,"), QStringLiteral("004,"), QStringLiteral("004,")}))
        << "2";
    QTest::newRow("no type") << QString::number(dim::FindConceptDimType(5, {QStringLiteral("015,")})) << "0";
    // Years of service: whole years of 365 days up to the leave date.
    auto years = [](QDate hired, QDate left) {
        dim::Employee e;
        e.hired = hired;
        e.rehired = gRefDate;
        e.left = left;
        return QString::number(dim::YearsOfService(e, QDate(2025, 12, 31)));
    };
    const QDate h(2020, 1, 1);
    QTest::newRow("364 days") << years(h, h.addDays(364)) << "0";
    QTest::newRow("365 days") << years(h, h.addDays(365)) << "1";
    QTest::newRow("729 days") << years(h, h.addDays(729)) << "1";
    QTest::newRow("730 days") << years(h, h.addDays(730)) << "2";
    QTest::newRow("end before start") << years(h, h.addDays(-5)) << "0";
    // The employee's year (LISR art. 97): no calculation for an entry after January 1, a
    // leave (status B) before December 1, or an income of the year, exempt parts
    // included, above 400,000.
    auto span = [](QDate hired, const char *status, QDate left, const char *afore, double income = 0) {
        dim::Employee e;
        e.hired = hired;
        e.rehired = gRefDate;
        e.left = left;
        e.status = QString::fromLatin1(status);
        e.afore = QString::fromLatin1(afore);
        const dim::Year y = dim::EmployeeYear(e, 2025, Currency::fromDouble(income));
        return y.start.toString(Qt::ISODate) + QLatin1Char(' ') + y.end.toString(Qt::ISODate) + QLatin1Char(' ')
               + QString::number(y.calc) + QString::number(y.entered) + QString::number(y.left) + QLatin1Char(' ')
               + QString::number(y.lastMonth);
    };
    QTest::newRow("hired Jan 1") << span(QDate(2025, 1, 1), "A", gRefDate, "0") << "2025-01-01 2025-12-31 100 12";
    QTest::newRow("left Dec 31") << span(QDate(2010, 1, 1), "B", QDate(2025, 12, 31), "0") << "2025-01-01 2025-12-31 100 12";
    // Status R with an older leave date still gives the whole year with a calculation, so the
    // leave date counts only with status B.
    QTest::newRow("R with old leave") << span(QDate(2010, 1, 1), "R", QDate(2025, 6, 30), "0")
                                      << "2025-01-01 2025-12-31 100 12";
    QTest::newRow("in and out") << span(QDate(2025, 3, 1), "B", QDate(2025, 7, 15), "0") << "2025-03-01 2025-07-15 011 7";
    // Afore "2" turns off the calculation by itself, without any entry or leave.
    QTest::newRow("afore 2") << span(QDate(2010, 1, 1), "A", gRefDate, "2") << "2025-01-01 2025-12-31 000 12";
    // The leave boundary: a leave on December 1 is still calculated, while November 30 is not and
    // ends the year in month 11.
    QTest::newRow("left Dec 1") << span(QDate(2010, 1, 1), "B", QDate(2025, 12, 1), "0") << "2025-01-01 2025-12-01 100 12";
    QTest::newRow("left Nov 30") << span(QDate(2010, 1, 1), "B", QDate(2025, 11, 30), "0") << "2025-01-01 2025-11-30 001 11";
    // The limit is strictly above 400,000: exactly 400000 is calculated, and 400000.01 is not.
    QTest::newRow("income 400,000") << span(QDate(2010, 1, 1), "A", gRefDate, "0", 400000) << "2025-01-01 2025-12-31 100 12";
    QTest::newRow("income 400,000.01") << span(QDate(2010, 1, 1), "A", gRefDate, "0", 400000.01)
                                       << "2025-01-01 2025-12-31 000 12";
    // The income counted is the whole of every type, exempt parts included.
    dim::TypeSums sums{};
    sums[1] = {Currency::fromDouble(395000), Currency::fromDouble(395000), Currency()};
    sums[dim::kOtherSlot] = {Currency::fromDouble(10000), Currency::fromDouble(5000), Currency::fromDouble(5000)};
    QTest::newRow("year income") << dim::YearIncome(sums).toString(2) << "405000.00";
    // The annual tax: a bracket's lower limit belongs to it; a difference goes to the
    // next exercise only when asked, in whole pesos.
    auto tax = [](double taxed, double withheld, double credited, bool calc, bool compensate) {
        dim::Employee e;
        e.withheld = Currency::fromDouble(withheld);
        e.subsidyCredited = Currency::fromDouble(credited);
        dim::Year y;
        y.calc = calc;
        dim::TypeSums s{};
        s[1][1] = Currency::fromDouble(taxed);
        const auto t = dim::ComputeAnnualTax(e, y, s, compensate,
                                             [](Currency a) { return Currency::fromDouble(annualIsr(a.toDouble())); });
        QStringList out;
        for (int k = 1; k <= 8; ++k)
            out << t.items[k].toString(2);
        return out.join(QLatin1Char(' '));
    };
    QTest::newRow("lower limit") << tax(8952.50, 0, 0, true, false) << "0.00 0.00 0.00 0.00 171.88 171.88 0.00 0.00";
    // 8952.49 stays in the first bracket: 8952.48 x 1.92 / 100 = 171.8876, which gives 171.89.
    // That is one cent more than the 171.88 at the next bracket's lower limit.
    QTest::newRow("a cent below")
        << tax(8952.49, 0, 0, true, false)
        << QStringLiteral("0.00 0.00 0.00 0.00 %1 %1 0.00 0.00").arg(annualIsr(8952.49), 0, 'f', 2);
    // 1000 gives a tax of 999.99 x 1.92 / 100 = 19.20. With 500 credited, the subsidy shows in
    // item 3 and item 6 stays 0.00.
    QTest::newRow("subsidy above tax") << tax(1000, 0, 500, true, false) << "0.00 0.00 500.00 0.00 19.20 0.00 0.00 0.00";
    // The difference goes to item 7 in whole pesos: 120.50 withheld minus 19.20 of tax is 101.30,
    // which gives 101.00. Without compensation item 7 stays 0.00. Without a calculation there is
    // no tax in item 5, and item 6 carries the withheld 120.50.
    QTest::newRow("compensated") << tax(1000, 120.5, 0, true, true) << "0.00 120.50 0.00 0.00 19.20 19.20 101.00 0.00";
    QTest::newRow("not compensated") << tax(1000, 120.5, 0, true, false) << "0.00 120.50 0.00 0.00 19.20 19.20 0.00 0.00";
    QTest::newRow("no calculation") << tax(1000, 120.5, 0, false, true) << "0.00 120.50 0.00 0.00 0.00 120.50 0.00 0.00";
}

void TestFrmRep405::rules()
{
    QFETCH(QString, got);
    QFETCH(QString, want);
    QCOMPARE(got, want);
}

void TestFrmRep405::defaultsFileAndAssignment()
{
    DimFixture f;
    f.open();
    const QString path = QDir(f.dir.path()).filePath(QStringLiteral("Defs_405.Key"));
    {
        frmRep_405 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        // A first opening writes the default assignment with entity 01.
        const files::ReadResult read = files::readLines(path);
        QVERIFY(read.ok);
        QCOMPARE(read.lines, (QStringList{"_01", "001,003,005,016,017,018,019,021,023,035,036,037,", "024,", "004,",
                                          "020,022,", "010,", "025,", "031,131,", "032,", "015,", "", "", "009,",
                                          "150,151,", "026,027,029,"}));
        QCOMPARE(w.cboEntFed->currentText(), QStringLiteral("01  AGS"));
        QCOMPARE(w.lstPercepsDIM->count(), 14);
        QCOMPARE(w.lblPercepSel[0]->text(), QStringLiteral("Sueldos y Salarios"));
        QCOMPARE(w.lblPercepSel[1]->text(), QStringLiteral("1,3,5,16,17,18,19,21,23,35,36,37"));
        // The list: cash perceptions only, assigned ones marked; type 1 ticks its concept 1.
        QStringList items;
        for (int i = 0; i < w.lstPerceps->count(); ++i)
            items << w.lstPerceps->item(i)->text();
        // Code 17 as the OEM code page (437) draws it, ◄: a control character shows as an empty box.
        const QString mark(2, QChar(0x25C4));
        QCOMPARE(items, (QStringList{"001 " + mark + " Sueldo", "004 " + mark + " Horas extra",
                                     "024 " + mark + " Gratificación", "026 " + mark + " Indemnización", "099    Bono"}));
        QCOMPARE(w.lstPerceps->item(0)->checkState(), Qt::Checked);
        QCOMPARE(w.lstPerceps->item(1)->checkState(), Qt::Unchecked);

        // A concept of another type is refused, naming that type.
        {
            UiHookScope hooks;
            QVERIFY(h.checkItem("lstPerceps", 1, true));
            QCOMPARE(hooks.boxes().size(), 1);
            QCOMPARE(hooks.boxes()[0].title, QStringLiteral("Error en Asignación"));
            QVERIFY(hooks.boxes()[0].text.contains(QStringLiteral("Concepto (004) está Asignado a:")));
            QVERIFY(hooks.boxes()[0].text.contains(QStringLiteral("Tiempo Extraordinario")));
            QCOMPARE(w.lstPerceps->item(1)->checkState(), Qt::Unchecked);
        }
        // Type 10 takes the free concept 99, in its ascending place; the mark follows.
        QVERIFY(h.selectIndex("lstPercepsDIM", 9));
        QCOMPARE(w.lstPerceps->item(4)->checkState(), Qt::Unchecked);
        QVERIFY(h.checkItem("lstPerceps", 4, true));
        QCOMPARE(w.lstPerceps->item(4)->text(), "099 " + mark + " Bono");
        QCOMPARE(w.lblPercepSel[1]->text(), QStringLiteral("99"));
        // Type 1 gives up concept 1.
        QVERIFY(h.selectIndex("lstPercepsDIM", 0));
        QVERIFY(h.checkItem("lstPerceps", 0, false));
        QCOMPARE(w.lstPerceps->item(0)->text(), QStringLiteral("001    Sueldo"));
        // assignment() keeps the file's padded form, while the label shows the normalized list.
        QCOMPARE(w.assignment()[0], QStringLiteral("003,005,016,017,018,019,021,023,035,036,037,"));
        QVERIFY(h.select("cboEntFed", QStringLiteral("15  MEX")));
        QVERIFY(h.click("cmdExitRep_405"));
    }
    const files::ReadResult read = files::readLines(path);
    QCOMPARE(read.lines.value(0), QStringLiteral("_15"));
    QCOMPARE(read.lines.value(1), QStringLiteral("003,005,016,017,018,019,021,023,035,036,037,"));
    QCOMPARE(read.lines.value(10), QStringLiteral("099,"));
    // Opened again, the window starts from the saved file.
    frmRep_405 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.cboEntFed->currentText(), QStringLiteral("15  MEX"));
    // Each item's UserRole holds the type it is assigned to, and 0 means unassigned: 99 now
    // belongs to type 10, and 1 to none.
    QCOMPARE(w.lstPerceps->item(4)->data(Qt::UserRole).toInt(), 10);
    QCOMPARE(w.lstPerceps->item(0)->data(Qt::UserRole).toInt(), 0);
}

void TestFrmRep405::listsAndButtons()
{
    DimFixture f;
    f.open();
    // An entity code the list does not hold selects the first one.
    files::writeLines(QDir(f.dir.path()).filePath(QStringLiteral("Defs_405.Key")), {"_77", "001,"});
    frmRep_405 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY_NOTHING_CLIPPED(&w);
    // The longest captions get all the room the style asks for them, margins included,
    // not only their text's.
    for (QWidget *c : {static_cast<QWidget *>(w.chkConcep44), static_cast<QWidget *>(w.cmdDoConstansR),
                       static_cast<QWidget *>(w.chkLeyenda)})
        QVERIFY2(c->sizeHint().width() <= c->width(),
                 qPrintable(QStringLiteral("%1: %2 of %3").arg(c->objectName()).arg(c->sizeHint().width()).arg(c->width())));
    QCOMPARE(w.fraRep_405->title(), QStringLiteral(" DIM (2011 v 3.3.7) (2012 v 3.3.8) "));
    QCOMPARE(w.cboEntFed->currentText(), QStringLiteral("01  AGS"));
    QCOMPARE(w.cboEntFed->count(), 32);
    QCOMPARE(w.cboEntFed->itemText(8), QStringLiteral("09  DF"));
    QCOMPARE(w.cboEntFed->itemText(14), QStringLiteral("15  MEX"));
    QCOMPARE(w.cboEntFed->itemText(22), QStringLiteral("23  Q.ROO"));
    QCOMPARE(w.cboEntFed->itemText(31), QStringLiteral("32  ZAC"));
    // Only the annual tariffs, the exercise's one chosen.
    QCOMPARE(w.cboTablaISPT->count(), 2);
    QCOMPARE(w.cboTablaISPT->currentText(), QStringLiteral("ISRAnual2025"));
    QCOMPARE(w.cboTablaISPT->currentData().toInt(), 51);
    // Second period type, closed periods up to the one before the working period.
    QCOMPARE(w.cboTipPer->currentIndex(), 1);
    QCOMPARE(w.cboPer[0]->currentText(), QStringLiteral("1"));
    QCOMPARE(w.cboPer[1]->currentText(), QStringLiteral("4"));
    QVERIFY(w.chkConcep44->isChecked());
    QVERIFY(!w.chkCompensar->isChecked());
    QVERIFY(!w.cmdDoReport->isEnabled());
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(w.cmdDoReport->isEnabled());
    // The item shows the first and last periods with their dates, then both numbers padded to
    // three digits.
    QCOMPARE(w.lstPers->item(0)->text(), QStringLiteral("Quincenal (1, 2025-01-01  al  4, 2025-02-28)  001_004"));
    // A one-period range keeps both numbers at its end.
    QVERIFY(h.selectIndex("cboTipPer", 0));
    w.cboPer[0]->setCurrentIndex(6);
    w.cboPer[1]->setCurrentIndex(6);
    QVERIFY(h.click("cmdUpdatePer"));
    QCOMPARE(w.lstPers->count(), 2);
    QVERIFY(w.lstPers->item(0)->text().endsWith(QStringLiteral(")  007_007")));
    QVERIFY(w.lstPers->item(0)->text().startsWith(QStringLiteral("Semanal (7, ")));
    // Another exercise empties the list and looks for its own tariff.
    QVERIFY(h.select("cboYear", QStringLiteral("2024")));
    QCOMPARE(w.lstPers->count(), 0);
    QVERIFY(!w.cmdDoReport->isEnabled());
    QCOMPARE(w.cboTablaISPT->currentText(), QStringLiteral("ISRAnual2024"));
    QVERIFY(h.select("cboYear", QStringLiteral("2027")));
    QCOMPARE(w.cboTablaISPT->currentText(), QStringLiteral("ISRAnual2025"));
}

void TestFrmRep405::goldenRecordsAndSheet()
{
    GoldenWindow g;
    QVERIFY(g.ready());
    frmRep_405 &w = *g.window;
    WindowHarness &h = *g.harness;
    UiHookScope hooks;
    WorkbookProbe p;
    // The run hands over one workbook with the working sheet first and the record sheet "Dim2025"
    // second. That second sheet holds one record per row in column 1.
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    XlWorkbook *book = p.sheet->workbook();
    QCOMPARE(book->worksheetsCount(), 2);
    QCOMPARE(p.sheet->name(), QStringLiteral("Datos Dim 2025"));
    XlWorksheet *dimSheet = book->worksheet(2);
    QCOMPARE(dimSheet->name(), QStringLiteral("Dim2025"));

    // ANA: the whole year with the annual calculation; concept 44 counts as withheld.
    const double anaTaxed = 150000.50 + 4000 + 1500;
    const double anaTax = annualIsr(anaTaxed);
    // 155500.50 falls in the 155229.81 bracket: 14194.54 + 270.69 x 17.92 / 100 = 14243.05. The
    // record's fields 128 and 131 carry it in whole pesos.
    QCOMPARE(anaTax, 14243.05);
    const QString ana = record({{1, "01"}, {2, "12"}, {3, "PELA900517AB1"}, {4, "PELA900517MJCRRN09"}, {5, "PEREZ"},
                                {6, "LOPEZ"}, {7, "ANA SOFIA"}, {8, "02"}, {9, "1"}, {13, "1"}, {15, "01"},
                                {58, "150000"}, {60, "4000"}, {61, "2000"}, {64, "1500"}, {65, "1500"},
                                {114, pesos(anaTaxed)}, {115, "3500"}, {116, "18999"}, {128, pesos(anaTax)},
                                {131, pesos(anaTax)}},
                               false);
    // BETO: left in February; separation payment, no birth date.
    const QString beto = record({{1, "01"}, {2, "02"}, {3, "RUBE991230XY2"}, {4, "RUBE991230HJCRRN01"}, {5, "RUIZ"},
                                 {6, "LOPEZ"}, {7, "ALBERTO"}, {8, "02"}, {9, "2"}, {13, "2"}, {15, "01"},
                                 {43, "50000"}, {44, "9"}, {45, "30000"}, {46, "20000"}, {47, "10000"}, {50, "4000"},
                                 {58, "10000"}, {114, "30000"}, {115, "30000"}, {116, "1200"}, {128, ""}, {131, "5200"}},
                                true);
    // CARLA: hired in March; other income, subsidy paid and accredited; the despensa paid in kind is out.
    const QString carla = record({{1, "03"}, {2, "12"}, {3, "MUDM950809ZZ9"}, {4, "MUDM950809MJCRRN05"}, {5, "MUNOZ"},
                                  {6, "DIAZ"}, {7, "MARIA JOSE"}, {8, "01"}, {9, "2"}, {13, "1"}, {15, "01"},
                                  {58, "8000"}, {112, "1000"}, {114, "9000"}, {126, "450"}, {128, ""}, {131, "0"},
                                  {134, "300"}},
                                 false);
    // FELIX: afore 2, no calculation; surname cut to 43 characters; zone D is no zone.
    const QString felix = record({{1, "01"}, {2, "12"}, {3, "SAFE800102QQ1"}, {4, "SAFE800102HJCRRN02"},
                                  {5, "DE LA SANTISIMA TRINIDAD Y TODOS LOS SANTOS"}, {6, "LOPEZ"}, {7, "FELIX"},
                                  {8, "0"}, {9, "2"}, {13, "2"}, {15, "01"}, {58, "5000"}, {114, "5000"}, {128, ""}},
                                 false);
    QStringList got;
    for (int r = 1; r <= dimSheet->usedArea().r2; ++r)
        got << cell(dimSheet, r, 1);
    QCOMPARE(got.size(), 4);
    QCOMPARE(got[0], ana);
    QCOMPARE(got[1], beto);
    QCOMPARE(got[2], carla);
    QCOMPARE(got[3], felix);
    // The bar counts follow from the record layout: 109 fields without a separation and 127 with
    // one.
    QCOMPARE(ana.count(QLatin1Char('|')), 109);
    QCOMPARE(beto.count(QLatin1Char('|')), 127);

    // The working sheet: numbering without gaps, marks and totals.
    XlWorksheet *s = p.sheet;
    QCOMPARE(cell(s, 2, 1), QStringLiteral("Declaración Informativa Múltiple (ISRAnual2025), Ejercicio 2025"));
    QCOMPARE(cell(s, 3, 1), QStringLiteral("Quincenal (1, 2025-01-01  al  4, 2025-02-28) "));
    QCOMPARE(cell(s, 4, 11), QStringLiteral("Mes In Fin"));
    QCOMPARE(cell(s, 5, 7), QStringLiteral("Suma de Conceptos"));
    const int rAna = findRow(s, 2, QStringLiteral("001")), rBeto = findRow(s, 2, QStringLiteral("002")),
              rCarla = findRow(s, 2, QStringLiteral("003")), rFelix = findRow(s, 2, QStringLiteral("006"));
    // DORA and EDGAR get no rows, so FELIX is numbered 4: the numbering skips no number.
    QVERIFY(rAna == 7 && rBeto > rAna && rCarla > rBeto && rFelix > rCarla);
    QCOMPARE(findRow(s, 2, QStringLiteral("004")), 0);
    QCOMPARE(findRow(s, 2, QStringLiteral("005")), 0);
    QCOMPARE(number(s, rFelix, 1), 4.0);
    QCOMPARE(cell(s, rAna, 4), QStringLiteral("PELA-900517-AB1"));
    QCOMPARE(cell(s, rAna, 11), QStringLiteral(" 01 12 S 01"));
    QCOMPARE(cell(s, rAna, 9), QStringLiteral("Si"));
    // Days counted in the year: ANA has all 365. BETO has 31 + 20 = 51 up to February 20. CARLA,
    // from March 1, has 365 - 59 = 306.
    QCOMPARE(number(s, rAna, 7), 365.0);
    QCOMPARE(number(s, rBeto, 7), 51.0);
    QCOMPARE(number(s, rCarla, 7), 306.0);
    // Colours: made-up RFC/CURP (dashed lengths right all the same), leave, entry, afore 2.
    QCOMPARE(s->cells(rBeto, 4).interior().colorIndex(), 45);
    QCOMPARE(s->cells(rBeto, 5).interior().colorIndex(), 45);
    QVERIFY(s->cells(rAna, 4).interior().colorIndex() != 45);
    QCOMPARE(s->cells(rBeto, 9).interior().colorIndex(), 37);
    QCOMPARE(s->cells(rCarla, 9).interior().colorIndex(), 6);
    QCOMPARE(s->cells(rFelix, 9).interior().colorIndex(), 3);
    // ANA's block: type rows, the sum row by formulas, the ISR rows, the tax from the tariff.
    QCOMPARE(cell(s, rAna + 1, 2), QStringLiteral("58 "));
    QCOMPARE(cell(s, rAna + 2, 3), QStringLiteral("Gratificación Anual"));
    QCOMPARE(cell(s, rAna + 3, 3), QStringLiteral("Tiempo Extraordinario"));
    QCOMPARE(cell(s, rAna + 4, 2), QStringLiteral("114 "));
    // ANA's row is 7 and her three type rows are 8 to 10, so the sum row 11 adds D8:D10: 150000.50
    // + 6000 + 3000 = 159000.50 in total, with 155500.50 taxed in column 5.
    QCOMPARE(p.formula(rAna + 4, 4), QStringLiteral("=SUM(D8:D10)"));
    QCOMPARE(number(s, rAna + 4, 4), 159000.50);
    QCOMPARE(number(s, rAna + 4, 5), anaTaxed);
    QCOMPARE(number(s, rAna + 4, 7), 0.0);
    const int rAnaTax = findRow(s, 3, QStringLiteral("Impuesto Anual conforme a la Tarifa"));
    QCOMPARE(rAnaTax > rAna && rAnaTax < rBeto, true);
    QCOMPARE(number(s, rAnaTax, 4), anaTax);
    // BETO: the separation row marked with his years, and the accumulable income row.
    const int rSep = findRow(s, 3, QStringLiteral("Separación     (9 Años)"));
    QVERIFY(rSep > rBeto && rSep < rCarla);
    QCOMPARE(s->cells(rSep, 4).interior().colorIndex(), 40);
    QCOMPARE(cell(s, rSep, 2), QStringLiteral("43 "));
    const int rAcum = findRow(s, 3, QStringLiteral("Ingr Acum (ult sdo mens)"));
    QCOMPARE(number(s, rAcum, 4), 10000.0);
    QCOMPARE(cell(s, rAcum - 1, 3), QStringLiteral("ISPT Finiquito"));
    QCOMPARE(number(s, rAcum - 1, 4), 4000.0);
    // CARLA: the other income lists the unassigned concept.
    const int rOther = findRow(s, 3, QStringLiteral("Otros Ingresos por Salarios"));
    QVERIFY(rOther > rCarla && rOther < rFelix);
    QCOMPARE(cell(s, rOther, 2), QStringLiteral("112 "));
    QCOMPARE(cell(s, rOther, 7), QStringLiteral("99"));
    // Company totals and the legend.
    const int rTot = findRow(s, 3, QStringLiteral("TOTAL EMPRESA"));
    QVERIFY(rTot > rFelix);
    QCOMPARE(number(s, rTot, 1), 4.0);
    const int rTotSum = findRow(s, 2, QStringLiteral("114 ")) ;
    QVERIFY(rTotSum > 0);
    const int rLast = findRow(s, 3, QStringLiteral("Emp con Dif Exento y Gravado"));
    QCOMPARE(rLast, s->usedArea().r2);
    // Index 34's colour is also index 20 of the standard palette: a saved file reads back the first.
    QVERIFY(QList<int>({20, 34}).contains(s->cells(rLast, 2).interior().colorIndex()));
    QCOMPARE(cell(s, rLast - 6, 3), QStringLiteral("No se realizó cálculo por Baja anterior al 1 Dic"));
    QCOMPARE(cell(s, rLast - 4, 3), QStringLiteral("No se realizó cálculo por ingresos mayores a 400,000"));
    // The loop keeps the last "114 " row between the company total and the legend, taking its
    // taxed column. The expected total is 155500.50 + (10000.50 + 20000) + (8000 + 1000.50) + 5000
    // = 199501.50.
    double totalTaxed = 0;
    for (int r = rTot + 1; r < rLast; ++r)
        if (cell(s, r, 2) == QLatin1String("114 "))
            totalTaxed = number(s, r, 5);
    QCOMPARE(totalTaxed, anaTaxed + 30000.50 + 9000.50 + 5000);
    // The closing note names the employee whose RFC and CURP were made up.
    QCOMPARE(w.incompleteIdentity(), QStringList{QStringLiteral("002")});
    QCOMPARE(hooks.windows().size(), 1);
    QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(QStringLiteral("002")));
}

void TestFrmRep405::compensationWithoutConcept44()
{
    GoldenWindow g;
    QVERIFY(g.ready());
    frmRep_405 &w = *g.window;
    WindowHarness &h = *g.harness;
    // Concept 44 is left out and compensation is asked. Only the end bound 001 is set (cmdCodInFi
    // index 1), so only ANA is reported and the record sheet has one row.
    QVERIFY(h.click("chkConcep44"));
    QVERIFY(h.click("chkCompensar"));
    QVERIFY(!w.chkConcep44->isChecked() && w.chkCompensar->isChecked());
    QVERIFY(h.click("chkRangoEmps"));
    QVERIFY(h.click("cmdCodInFi", 1));
    QVERIFY(h.type("txtCodIniFin", QStringLiteral("001")));
    QVERIFY(h.key(Qt::Key_Return));
    WindowHarness::pump();
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    XlWorksheet *dimSheet = p.sheet->workbook()->worksheet(2);
    QCOMPARE(dimSheet->usedArea().r2, 1);
    const QStringList fields = cell(dimSheet, 1, 1).split(QLatin1Char('|'));
    // Field k of a record without separation: k - 1 below 33, k - 8 from 58 on.
    auto field = [&fields](int k) { return fields.value(k < 33 ? k - 1 : k - 26); };
    const double tax = annualIsr(150000.50 + 4000 + 1500);
    // Without concept 44 the withholding is 18000. Field 118 carries the difference: 14243.05 -
    // 18000 = -3756.95, which rounds to -3757 and is written unsigned as 3757.
    QCOMPARE(field(116), QStringLiteral("18000"));
    QCOMPARE(field(131), pesos(tax));
    QCOMPARE(field(118), pesos(-std::nearbyint(tax - 18000)));
    QCOMPARE(field(118), QStringLiteral("3757"));
    // The range header shows the empty start bound before the end bound 001.
    QCOMPARE(cell(p.sheet, 3, 1), QStringLiteral("Quincenal (1, 2025-01-01  al  4, 2025-02-28)  [Emps:  - 001]"));
}

// LISR art. 97 on the sheet: above 400,000 of income, exempt parts included, no
// calculation even with the taxable part at 400,000; a December leaver is calculated.
// Deductions 42 to 50 counted as tax withheld that are not tax are named.
void TestFrmRep405::annualCalculationLeftOutByLaw()
{
    // GINA's income is 405000 with exempt parts and 400000 taxed, so she gets no calculation. HUGO
    // leaves on December 15 and is calculated. HUGO also has deduction 46 with a SAT key, which
    // must be named in the catalogue review window.
    GoldenWindow g({}, [](DimFixture &f) {
        const int gina = f.employee({.codigo = QStringLiteral("007")}, {{"nombrelargo", "GINA"}});
        f.movement(gina, 1, f.sueldo, 395000, 395000, 0);
        f.movement(gina, 2, f.grati, 10000, 5000, 5000);
        f.movement(gina, 2, f.isr, 90000);
        const int hugo = f.employee({.codigo = QStringLiteral("008"), .status = 'B', .fechaAlta = QDate(2015, 3, 1),
                                     .fechaBaja = QDate(2025, 12, 15)},
                                    {{"nombrelargo", "HUGO"}});
        f.movement(hugo, 1, f.sueldo, 100000, 100000, 0);
        const int imss = f.co.addConcept({.tipo = 'D', .numero = 46, .descripcion = QStringLiteral("I.M.S.S."),
                                          .claveSat = QStringLiteral("001"), .tipoClaveSat = QStringLiteral("D")});
        f.movement(hugo, 1, imss, 2500);
    });
    QVERIFY(g.ready());
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(*g.harness));
    QCOMPARE(p.handedOver.size(), 1);
    XlWorksheet *s = p.sheet;
    const int rGina = findRow(s, 2, QStringLiteral("007")), rHugo = findRow(s, 2, QStringLiteral("008"));
    QVERIFY(rGina > 0 && rHugo > rGina);
    QCOMPARE(cell(s, rGina, 9), QStringLiteral("No"));
    int rSum = 0;
    // The loop stops at GINA's first sum row, before HUGO's block begins.
    for (int r = rGina + 1; r < rHugo && !rSum; ++r)
        if (cell(s, r, 2) == QLatin1String("114 "))
            rSum = r;
    QVERIFY(rSum > 0);
    QCOMPARE(number(s, rSum, 4), 405000.0);
    QCOMPARE(number(s, rSum, 5), 400000.0);
    QCOMPARE(s->cells(rSum, 4).interior().colorIndex(), 41);
    for (int r = rGina + 1; r < rHugo; ++r)
        QVERIFY2(cell(s, r, 3) != QLatin1String("Impuesto Anual conforme a la Tarifa"), "tax of 007");
    QCOMPARE(cell(s, rHugo, 9), QStringLiteral("Si"));
    QVERIFY(s->cells(rHugo, 9).interior().colorIndex() != 37);
    bool hugoTaxed = false;
    // The search runs to the end of the sheet, because the tax row sits somewhere below HUGO's
    // first row.
    for (int r = rHugo + 1; r <= s->usedArea().r2 && !hugoTaxed; ++r)
        hugoTaxed = cell(s, r, 3) == QLatin1String("Impuesto Anual conforme a la Tarifa") && number(s, r, 4) == annualIsr(100000);
    QVERIFY(hugoTaxed);
    bool named = false;
    QStringList seen;
    for (const auto &window : hooks.windows()) {
        const QString log = window.controls.value(QStringLiteral("txtBitaco"));
        seen << window.title + QLatin1Char(':') + log;
        // The title is trimmed before it is compared. The concept is named as D046, its
        // description and the SAT type and key.
        if (window.title.trimmed() == QStringLiteral("Revisar Catálogo de Conceptos"))
            named = log.contains(QStringLiteral("D046 I.M.S.S. (SAT D-001)"));
    }
    QVERIFY2(named, qPrintable(seen.join(QLatin1Char('|'))));
}

void TestFrmRep405::totalsOnlyAndCodeRange()
{
    GoldenWindow g;
    QVERIFY(g.ready());
    frmRep_405 &w = *g.window;
    WindowHarness &h = *g.harness;
    // With only totals, the record sheet stays empty (r1 of 0) and TOTAL EMPRESA follows the
    // titles at row 8. The salary total is 150000.50 + 10000.50 + 8000 + 5000 = 173001.
    QVERIFY(h.click("chkSoloTots"));
    QVERIFY(w.cmdDoReport->isEnabled());
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    // No blocks and no records: the company block right after the titles.
    QCOMPARE(p.sheet->workbook()->worksheet(2)->usedArea().r1, 0);
    QCOMPARE(cell(p.sheet, 8, 3), QStringLiteral("TOTAL EMPRESA"));
    QCOMPARE(number(p.sheet, 8, 1), 4.0);
    QCOMPARE(cell(p.sheet, 9, 3), QStringLiteral("Sueldos y Salarios"));
    QCOMPARE(number(p.sheet, 9, 4), 150000.50 + 10000.50 + 8000 + 5000);
}

void TestFrmRep405::nothingFoundAndQuotedBounds()
{
    GoldenWindow g;
    QVERIFY(g.ready());
    frmRep_405 &w = *g.window;
    WindowHarness &h = *g.harness;
    // A quote in a bound is a character of the code, not SQL.
    QVERIFY(h.click("chkRangoEmps"));
    QVERIFY(h.click("cmdCodInFi", 0));
    QVERIFY(h.type("txtCodIniFin", QStringLiteral("X'Y")));
    QVERIFY(h.key(Qt::Key_Return));
    WindowHarness::pump();
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 0);
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
    QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(QStringLiteral("NO Hay Movimientos")));
    QVERIFY(w.cmdDoReport->isEnabled());
}

void TestFrmRep405::companyWithoutSatColumns()
{
    // The two SAT columns of nom10004 are left out of the company, and the run must still hand
    // over the four records. If it fails, the message shows the log text.
    GoldenWindow g({{QStringLiteral("nom10004.ClaveAgrupadoraSAT"), QStringLiteral("nom10004.TipoClaveSAT")}});
    QVERIFY(g.ready());
    WindowHarness &h = *g.harness;
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QVERIFY2(p.handedOver.size() == 1,
             qPrintable(hooks.windows().isEmpty() ? QString() : hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"))));
    QCOMPARE(p.sheet->workbook()->worksheet(2)->usedArea().r2, 4);
}

void TestFrmRep405::employeeDataNotUnique()
{
    // A damaged employee table holding FELIX twice.
    GoldenWindow g({}, [](DimFixture &f) {
        // The table is rebuilt with CREATE TABLE AS, which in SQLite copies no key, so FELIX's row
        // can then be inserted twice. The run must leave 006 out of both sheets and list it in
        // notFound() and in the log.
        f.co.exec(QStringLiteral("CREATE TABLE n1 AS SELECT * FROM nom10001; DROP TABLE nom10001;"
                                 " ALTER TABLE n1 RENAME TO nom10001;"
                                 " INSERT INTO nom10001 SELECT * FROM nom10001 WHERE codigoempleado='006'"));
    });
    QVERIFY(g.ready());
    frmRep_405 &w = *g.window;
    WindowHarness &h = *g.harness;
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    XlWorksheet *dimSheet = p.sheet->workbook()->worksheet(2);
    QCOMPARE(dimSheet->usedArea().r2, 3);
    QCOMPARE(findRow(p.sheet, 2, QStringLiteral("006")), 0);
    QCOMPARE(w.notFound(), QStringList{QStringLiteral("006")});
    QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(QStringLiteral("006")));
}

namespace {

// fit cuts a text to n characters or pads it with blanks on the right. rightIn keeps the last n
// characters after left padding, so a longer text loses its start.
QString fit(const QString &s, int n) { return s.left(n).leftJustified(n, QLatin1Char(' ')); }
QString rightIn(const QString &s, int n) { return (QString(n, QLatin1Char(' ')) + s).right(n); }
QString sp(int n) { return QString(n, QLatin1Char(' ')); }
// A two-column amount line: label 1 in 1-47, amount 1 in 48-58, two blanks, label 2 in 61-109, amount 2 in 110-120.
QString twoColumns(const QString &l1, const QString &a1, const QString &l2, const QString &a2)
{
    // 47 + 11 + 2 + 49 + 11 = 120 characters, the longest line width checked in certificates.
    return fit(l1, 47) + rightIn(a1, 11) + sp(2) + fit(l2, 49) + rightIn(a2, 11);
}
// Returns -1 when no line from `from` on starts with the text.
int lineStarting(const QStringList &lines, const QString &start, int from = 0)
{
    for (int i = from; i < lines.size(); ++i)
        if (lines[i].startsWith(start))
            return i;
    return -1;
}

} // namespace

void TestFrmRep405::certificates()
{
    GoldenWindow g;
    frmRep_405 &w = *g.window;
    WindowHarness &h = *g.harness;
    QVERIFY(h.open());
    // No range yet: no certificates either; "Solo Totales" keeps them off.
    QVERIFY(!w.cmdDoConstansR->isEnabled());
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(w.cmdDoConstansR->isEnabled());
    QVERIFY(h.click("chkSoloTots"));
    QVERIFY(!w.cmdDoConstansR->isEnabled() && w.cmdDoReport->isEnabled());
    QVERIFY(h.click("chkSoloTots"));
    QVERIFY(!w.txtFolPresent->isVisible());
    QVERIFY(h.click("chkLeyenda"));
    QVERIFY(w.txtFolPresent->isVisible() && w.dtpFecPresent->isVisible());
    // The folio is typed with blanks around it, and the legend must show it trimmed as ABC123 with
    // the date in day/month/year.
    w.txtFolPresent->setText(QStringLiteral(" ABC123 "));
    w.dtpFecPresent->setDate(QDate(2026, 3, 31));
    // The end bound 002 limits the certificates to ANA and BETO, two pages each.
    QVERIFY(h.click("chkRangoEmps"));
    QVERIFY(h.click("cmdCodInFi", 1));
    QVERIFY(h.type("txtCodIniFin", QStringLiteral("002")));
    QVERIFY(h.key(Qt::Key_Return));
    WindowHarness::pump();
    UiHookScope hooks;
    DocxProbe probe;
    QVERIFY2(probe.run(h, QStringLiteral("cmdDoConstansR")), qPrintable(probe.error));
    QCOMPARE(probe.handedOver.size(), 1);
    QVERIFY(w.fraConstansR->isVisible());
    QCOMPARE(probe.fonts(), (QSet<QString>{QStringLiteral("Courier New 8")}));
    const QJsonObject sec = probe.section();
    // Letter size and margins are compared in points: 72 / 2.54 = 28.35 points per cm, so 21.59 cm
    // is 612 points, within a tolerance of 0.1.
    const double pointsPerCm = 72.0 / 2.54;
    for (const auto &[name, cm] : QList<QPair<const char *, double>>{{"width", 21.59}, {"height", 27.94}, {"top", 0.5},
                                                                     {"left", 0.5}, {"right", 0.5}, {"bottom", 0.5}})
        QVERIFY2(qAbs(sec[QLatin1String(name)].toDouble() - cm * pointsPerCm) < 0.1, name);

    const QStringList lines = probe.lines();
    QCOMPARE(lines.count(QStringLiteral("<page>")), 3);   // two employees, two pages each
    QStringList pages;
    int longest = 0;
    // The legend lines are left out of the width check, and every other line must be at most 120
    // characters.
    for (const QString &l : lines)
        if (!l.startsWith(QStringLiteral("Se declara")))
            longest = std::max(longest, int(l.size()));
    QCOMPARE(longest, 120);

    // Page headers.
    const QString title = sp(23) + QStringLiteral("CONSTANCIA DE SUELDOS, SALARIOS, CONCEPTOS ASIMILADOS Y SUBSIDIO AL EMPLEO");
    QCOMPARE(lines[0], title);
    // The second header line is padded to 113 characters, then the page counter follows.
    auto header2 = [](int page) {
        return fit(sp(5) + QStringLiteral("37P%1A6").arg(page) + sp(33) + QStringLiteral("(INCLUYE INGRESOS POR ACCIONES)"),
                   113)
               + QStringLiteral("Pag %1/2").arg(page);
    };
    QCOMPARE(lines[1], header2(1));
    QCOMPARE(lines[2], sp(105) + QStringLiteral("PELA-900517-AB1"));
    const int page2 = lines.indexOf(QStringLiteral("<page>"));
    QCOMPARE(lines[page2 + 1], title);
    QCOMPARE(lines[page2 + 2], header2(2));

    // Section 1 of ANA.
    QCOMPARE(lines[lineStarting(lines, QStringLiteral("Periodo que ampara"))],
             QStringLiteral("Periodo que ampara la constancia     01  2025   12  2025     "
                            "Esta constancia deberá ser conservada por el trabajador"));
    // The box heading is padded to 119 characters and closed with "_" in column 120, and the line
    // above it is a bare rule ending in the same column.
    const int box1 = lineStarting(lines, sp(5) + QStringLiteral("1"));
    QCOMPARE(lines[box1], fit(sp(5) + QStringLiteral("1") + sp(32) + QStringLiteral("DATOS DEL TRABAJADOR O ASIMILADOS A SALARIOS"), 119)
                              + QStringLiteral("_"));
    QCOMPARE(lines[box1 - 1], sp(119) + QStringLiteral("_"));
    QCOMPARE(lines[box1 + 1], fit(QStringLiteral("Registro Federal de Contribuyentes"), 45) + QStringLiteral("PELA-900517-AB1"));
    QCOMPARE(lines[lineStarting(lines, QStringLiteral("Apellido Paterno"))],
             fit(QStringLiteral("Apellido Paterno, Materno, Nombre"), 45) + QStringLiteral("PÉREZ LÓPEZ ANA SOFÍA"));
    QCOMPARE(lines[lineStarting(lines, QStringLiteral("Si el patrón"))],
             fit(QStringLiteral("Si el patrón realizó Cálculo Anual"), 53) + QStringLiteral("SI") + sp(5)
                 + fit(QStringLiteral("(A) Del Ejercicio que declara / (B) 1991 Actualizada"), 59) + QStringLiteral("A"));
    QCOMPARE(lines[lineStarting(lines, QStringLiteral("El trabajador es"))],
             fit(QStringLiteral("El trabajador es sindicalizado"), 53) + QStringLiteral("SI") + sp(5)
                 + fit(QStringLiteral("Area Geográfica del salario Mínimo"), 59) + QStringLiteral("B"));
    QCOMPARE(lines[lineStarting(lines, QStringLiteral("Calculada conforme disposiciones vigentes Ejercicio"))].right(6),
             QStringLiteral("1.0000"));
    // Section 2: the annual tax of the published tariff; amount lines round half to even.
    const double anaTax = annualIsr(150000.50 + 4000 + 1500);
    // Uses English grouping with commas, and rounds half to even like pesos.
    auto grouped = [](double v) { return QLocale(QLocale::English).toString(qint64(std::nearbyint(v))); };
    QCOMPARE(lines[lineStarting(lines, QStringLiteral("A. Total"))],
             fit(QStringLiteral("A. Total de Sueldos, Salarios y Conceptos Asimilados (N+O+X+f+j1+k1)"), 109)
                 + rightIn(QStringLiteral("159,000"), 11));
    QCOMPARE(lines[lineStarting(lines, QStringLiteral("E. Impuesto"))],
             twoColumns(QStringLiteral("E. Impuesto conforme a la Tarifa Anual"), grouped(anaTax),
                        QStringLiteral("K. Impuesto sobre ingresos NO Acumulables"), QString()));
    QCOMPARE(lines[lineStarting(lines, QStringLiteral("G. Monto"))],
             twoColumns(QStringLiteral("G. Monto del Subsidio NO Acreditable"), QStringLiteral("0"),
                        QStringLiteral("M. Impto Retenido durante el Ejer (W+e+g+l1+m1)"), QStringLiteral("18,999")));
    // Section 4 without a separation payment: labels only.
    QCOMPARE(lines[lineStarting(lines, QStringLiteral("X. Monto"))],
             twoColumns(QStringLiteral("X. Monto total pagado"), QString(),
                        QStringLiteral("b. Ingresos acumulables (ult sueldo mens ordin)"), QString()));
    // Section 6: the mask rounds half away from zero (150,000.50 prints 150,001).
    QCOMPARE(lines[lineStarting(lines, sp(98) + QStringLiteral("GRAVADO"))], sp(94) + QStringLiteral("    GRAVADO    ") + QStringLiteral("     EXENTO"));
    QCOMPARE(lines[lineStarting(lines, QStringLiteral("h.  Sueldos"))],
             fit(QStringLiteral("h.  Sueldos y Salarios, Rayas y Jornales"), 90) + rightIn(QStringLiteral("150,001"), 15)
                 + rightIn(QStringLiteral("0"), 15));
    QCOMPARE(lines[lineStarting(lines, QStringLiteral("i.  Gratificación"))],
             fit(QStringLiteral("i.  Gratificación Anual"), 90) + rightIn(QStringLiteral("4,000"), 15)
                 + rightIn(QStringLiteral("2,000"), 15));
    QCOMPARE(lines[lineStarting(lines, QStringLiteral("j1. Suma"))],
             fit(QStringLiteral("j1. Suma del ingreso gravado por sueldos y salarios"), 105) + sp(4)
                 + rightIn(QStringLiteral("155,501"), 11));
    // Retainer box and signatures.
    QCOMPARE(lines[lineStarting(lines, QStringLiteral("Apellido y Nombre"))],
             fit(QStringLiteral("Apellido y Nombre ó Razón Social"), 35) + QStringLiteral("Declaraciones SA"));
    // FIRMA DEL RETENEDOR O has 21 characters: (40 - 21) / 2 = 9.5 truncates to 9 blanks before
    // and leaves 10 after. The 26-character SELLO text gets 7 on each side.
    const QString signature = lines[lineStarting(lines, sp(9) + QStringLiteral("FIRMA DEL"))];
    // Three cells of 40, each text centred: Int((40 - length) / 2) blanks before it.
    QCOMPARE(signature, sp(9) + QStringLiteral("FIRMA DEL RETENEDOR O") + sp(10) + sp(7)
                            + QStringLiteral("SELLO (EN CASO DE TENERLO)") + sp(7) + sp(9)
                            + QStringLiteral("FIRMA DE RECIBIDO POR") + sp(10));
    const int legendAna = lineStarting(lines, QStringLiteral("Se declara"));
    QVERIFY(lines[legendAna].endsWith(QStringLiteral("con fecha 31/03/2026 y a la que le correspondió el número de folio ó de "
                                                     "operación ABC123.")));

    // BETO: second certificate from page 3; left in February, separation payment, no calculation.
    const int page3 = lines.indexOf(QStringLiteral("<page>"), page2 + 1);
    QCOMPARE(lines[page3 + 3], sp(105) + QStringLiteral("RUBE-991230-XY2"));
    QCOMPARE(lines[lineStarting(lines, QStringLiteral("Periodo que ampara"), page3)],
             QStringLiteral("Periodo que ampara la constancia     01  2025   02  2025     "
                            "Esta constancia deberá ser conservada por el trabajador"));
    // The answer starts at column 53, right after the padded label, and reads NO for an employee
    // without a calculation.
    QCOMPARE(lines[lineStarting(lines, QStringLiteral("Si el patrón"), page3)].mid(53, 2), QStringLiteral("NO"));
    QCOMPARE(lines[lineStarting(lines, QStringLiteral("X. Monto"), page3)],
             twoColumns(QStringLiteral("X. Monto total pagado"), QStringLiteral("50,000"),
                        QStringLiteral("b. Ingresos acumulables (ult sueldo mens ordin)"), QStringLiteral("10,000")));
    QCOMPARE(lines[lineStarting(lines, QStringLiteral("Y. N"), page3)],
             twoColumns(QStringLiteral("Y. Número de años de servicio del trabajador"), QStringLiteral("9"),
                        QStringLiteral("c. Impuesto corresp al ult sueldo mensual ordin"), QString()));
    QCOMPARE(lines[lineStarting(lines, QStringLiteral("a. Ingresos"), page3)],
             twoColumns(QStringLiteral("a. Ingresos gravados"), QStringLiteral("20,000"), QStringLiteral("e. Impuesto retenido"),
                        QStringLiteral("4,000")));
    QCOMPARE(lines[lineStarting(lines, QStringLiteral("l1. Impuesto"), page3)].right(11), rightIn(QStringLiteral("1,200"), 11));
    // Without a calculation, the legend adds the sentence saying that no annual calculation was
    // made, after the folio.
    QVERIFY(lines[lineStarting(lines, QStringLiteral("Se declara"), page3)].endsWith(
        QStringLiteral("ABC123. Así mismo, NO se realizó el cálculo anual en los términos que establece la ley de ISR.")));
    // Bold italics on the amounts (the blanks before them show no formatting).
    QVERIFY(probe.emphasized().contains(grouped(anaTax)));
    QVERIFY(probe.emphasized().contains(QStringLiteral("150,001")));
}

VIRELDO_TEST_MAIN(TestFrmRep405)
#include "tst_frmrep405.moc"
