// The bonus-provision window driven by control name on a small company, and
// the sheets its runs hand over.

#include <QTest>

#include "BonusFixture.h"
#include "CoreFixture.h"
#include "PeriodProbe.h"
#include "ReportRun.h"
#include "WindowHarness.h"
#include "frmRep_303.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

double number(const PeriodProbe &p, int row, int col)
{
    return p.sheet->computedValue(row, col).number();
}

// The fixture company open on gCnn and the window on it, first activation done by open().
struct Opened
{
    BonusFixture f;
    bool connected = (f.open(), true);
    frmRep_303 w;
    WindowHarness h{&w};
};

bool near(double a, double b) { return std::abs(a - b) < 1e-9 * std::max(1.0, std::abs(b)); }

// Opens the window on March 2025 with the given order (0-2) and salary basis (0-2) and runs it.
bool runMarch(WindowHarness &h, PeriodProbe &probe, int order, int salary = 0)
{
    return h.select(QStringLiteral("cboMonth"), QStringLiteral("Marzo")) && h.click(QStringLiteral("optOrden"), order)
           && h.click(QStringLiteral("optSueldo"), salary) && probe.run(h);
}

} // namespace

class TestFrmRep303 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaults();
    void byDepartment();
    void byPeriodTypeAndDepartment();
    void byCodeWithMixedSalary();
    void benefitRuleInForce_data();
    void benefitRuleInForce();
    void benefitRowWithoutSeniority();
    void sameDayLeaveAndReentry_data();
    void sameDayLeaveAndReentry();
    void nobodyActive();
    void aborted();
};

void TestFrmRep303::defaults()
{
    Opened o;
    frmRep_303 &w = o.w;
    WindowHarness &h = o.h;
    QVERIFY(h.open());
    QCOMPARE(w.fraRep_303->title(), QStringLiteral(" Provisión Aguinaldo "));
    QCOMPARE(h.text("cboYear"), QStringLiteral("2025"));
    QCOMPARE(w.cboYear->count(), 10);
    QCOMPARE(h.text("cboMonth"), QStringLiteral("Enero"));
    QCOMPARE(w.cboMonth->count(), 12);
    QCOMPARE(h.text("lblMes"), QStringLiteral("Mes (Ene)"));
    QVERIFY(w.optSueldo[0]->isChecked());
    QVERIFY(w.optOrden[2]->isChecked());
    QVERIFY(w.cmdDoReport->isEnabled());
    QVERIFY(h.select("cboMonth", QStringLiteral("Septiembre")));
    QCOMPARE(h.text("lblMes"), QStringLiteral("Mes (Sep)"));
    QVERIFY(h.select("cboYear", QStringLiteral("2023")));
    QCOMPARE(w.chosenExercise(), 2023);
    QCOMPARE(w.chosenMonth(), 9);
}

// Order Depto-Código: each department's heading, rows and subtotal, an empty
// row, and the company total adding the subtotals.
void TestFrmRep303::byDepartment()
{
    Opened o;
    frmRep_303 &w = o.w;
    WindowHarness &h = o.h;
    QVERIFY(h.open());
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(runMarch(h, probe, 1));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.sheet->name(), QStringLiteral("Provisión_Aguinaldo"));
    QCOMPARE(probe.text(1, 1), QStringLiteral("Aguinaldos SA"));
    QCOMPARE(probe.text(2, 1), QStringLiteral("Provisión Aguinaldo del 01/03/2025 al 31/03/2025 en base a Sueldo Diario"));
    QCOMPARE(probe.titles(3).join(QLatin1Char('|')),
             QStringLiteral("Código|Empleado|Edo|Fecha Edo|Fecha Alta|Periodo|Sueldo Diario|Antigüedad|Tipo Prestación|"
                            "Días Ag|Días Mes|Provisión|Días Trab Año|FINJ + CAST|INC + ENFG|Días Der Ag|Aguinaldo"));
    QCOMPARE(probe.text(4, 10), QStringLiteral("365"));
    // EVA left in January: not in March. DORA left in March and came back in May.
    const QStringList expected = {
        "10|Administración||||||||||",
        "001|ANA|A|2020-01-06||Periodo Quincenal|500|5a 2m|Ley|15|31|=(P7/M7)*K7*G7",
        "004|DORA|R|2025-05-01|2019-06-01|Periodo Semanal|300|5a 10m|Ley|15|31|=(P8/M8)*K8*G8",
        "=COUNTA(A7:A8)>2|Administración||||||||||=SUM(L7:L8)",
        "|||||||||||",
        "20|Producción||||||||||",
        "002|BETO|A|2025-03-10||Periodo Quincenal|400||Ley|15|22|=(P12/M12)*K12*G12",
        "003|CARLA|B|2025-03-20|2019-03-01|Periodo Semanal|600|6a 1m|Confianza|30|20|=(P13/M13)*K13*G13",
        "=COUNTA(A12:A13)>2|Producción||||||||||=SUM(L12:L13)",
        "|||||||||||",
        "=(+A9+A14)>4|Total Empresa||||||||||=+L9+L14",
    };
    QStringList rows;
    for (int r = 6; r <= 16; ++r) {
        QString row = probe.row(r, 12);
        // The money formulas' values are checked below, against the rule.
        if (const qsizetype at = row.lastIndexOf(QLatin1Char('>')); at > row.lastIndexOf(QLatin1Char('|')))
            row.truncate(at);
        rows << row;
    }
    QCOMPARE(rows, expected);
    QCOMPARE(probe.lastRow(), 16);
    QCOMPARE(probe.formula(7, 16), QStringLiteral("=(J7/$J$4)*(M7-N7-O7)"));
    QCOMPARE(probe.formula(7, 17), QStringLiteral("=(P7*G7)"));
    QCOMPARE(probe.formula(16, 17), QStringLiteral("=+Q9+Q14"));
    QCOMPARE(probe.formula(14, 14), QStringLiteral("=SUM(N12:N13)"));
    QCOMPARE(probe.formula(14, 13), QString());   // days of the year are not added up
    QCOMPARE(probe.shade(9, 2), probe.shade(6, 2));

    // The bonus is the table's days (15 by law) for a whole year, prorated by the
    // days worked: the days of the year that count less the absences.
    struct Expect { int row; double bonusDays, yearDays, absences, salary, monthDays; };
    const Expect cases[] = {
        {7, 15, 365, 3, 500, 31},    // ANA: FINJ 2 + CAST 1; her vacation is no absence
        {8, 15, 365, 0, 300, 31},    // DORA: a whole year from her first entry
        {12, 15, 297, 0, 400, 22},   // BETO: hired 10 March; his April disability is later
        {13, 30, 365, 3, 600, 20},   // CARLA: a better plan, 3 days of disability, left on the 20th
    };
    double provision = 0, bonus = 0;
    for (const Expect &e : cases) {
        const double earned = e.bonusDays * (e.yearDays - e.absences) / 365.0;
        QVERIFY2(near(number(probe, e.row, 16), earned), qPrintable(QString::number(e.row)));
        QVERIFY(near(number(probe, e.row, 17), earned * e.salary));
        QVERIFY(near(number(probe, e.row, 12), earned / e.yearDays * e.monthDays * e.salary));
        QCOMPARE(number(probe, e.row, 13), e.yearDays);
        QCOMPARE(number(probe, e.row, 14) + number(probe, e.row, 15), e.absences);
        provision += earned / e.yearDays * e.monthDays * e.salary;
        bonus += earned * e.salary;
    }
    QVERIFY(near(number(probe, 16, 12), provision));
    QVERIFY(near(number(probe, 16, 17), bonus));
    QCOMPARE(probe.text(7, 14), QStringLiteral("3"));
    QCOMPARE(probe.text(13, 15), QStringLiteral("3"));
    for (const char *table : {"#Temp_Movs_Incid", "#Temp_Emps", "#Temp_TipIncid", "#Temp_Periodos", "#Temp_Movs_Incid_Prv"})
        QVERIFY2(CoreFixture::tableGone(QString::fromLatin1(table)), table);
    QVERIFY(w.cmdDoReport->isVisible());
}

// Order Periodo-Depto-Código: no "Periodo" column; each period type opens with
// its heading carrying the days of the year, and closes with a grey total of
// its department subtotals; the company total adds the period-type totals.
void TestFrmRep303::byPeriodTypeAndDepartment()
{
    Opened o;
    WindowHarness &h = o.h;
    QVERIFY(h.open());
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(runMarch(h, probe, 2));
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.titles(3).size(), 16);
    QCOMPARE(probe.text(3, 6), QStringLiteral("Sueldo Diario"));
    QCOMPARE(probe.text(4, 10), QString());
    const QStringList expected = {
        "|Periodo Semanal|||||||365||",
        "10|Administración|||||||||",
        "004|DORA|R|2025-05-01|2019-06-01|300|5a 10m|Ley|15|31|=(O8/L8)*J8*F8",
        "=COUNTA(A8:A8)>1|Administración|||||||||=SUM(K8:K8)",
        "||||||||||",
        "20|Producción|||||||||",
        "003|CARLA|B|2025-03-20|2019-03-01|600|6a 1m|Confianza|30|20|=(O12/L12)*J12*F12",
        "=COUNTA(A12:A12)>1|Producción|||||||||=SUM(K12:K12)",
        "||||||||||",
        "=(+A9+A13)>2|Total Periodo Semanal|||||||||=+K9+K13",
        "||||||||||",
        "|Periodo Quincenal|||||||365||",
        "10|Administración|||||||||",
        "001|ANA|A|2020-01-06||500|5a 2m|Ley|15|31|=(O19/L19)*J19*F19",
    };
    QStringList rows;
    for (int r = 6; r <= 19; ++r) {
        QString row = probe.row(r, 11);
        if (row.count(QLatin1Char('>')) && row.lastIndexOf(QLatin1Char('>')) > row.lastIndexOf(QLatin1Char('|')))
            row.truncate(row.lastIndexOf(QLatin1Char('>')));
        rows << row;
    }
    QCOMPARE(rows, expected);
    QCOMPARE(probe.formula(8, 15), QStringLiteral("=(I8/$I$6)*(L8-M8-N8)"));
    QCOMPARE(probe.formula(19, 15), QStringLiteral("=(I19/$I$17)*(L19-M19-N19)"));
    QCOMPARE(probe.formula(28, 11), QStringLiteral("=+K15+K26"));
    QCOMPARE(probe.formula(28, 1), QStringLiteral("=(+A15+A26)"));
    QCOMPARE(probe.text(28, 2), QStringLiteral("Total Empresa"));
    QCOMPARE(probe.text(26, 2), QStringLiteral("Total Periodo Quincenal"));
    QCOMPARE(probe.lastRow(), 28);
    QCOMPARE(probe.shade(15, 1), 15);
    QCOMPARE(probe.shade(26, 16), 15);
    QVERIFY(probe.shade(24, 1) != 15);
    QVERIFY(probe.shade(28, 1) != 15);
    QCOMPARE(probe.text(28, 1), QStringLiteral("4"));
    QVERIFY(near(number(probe, 28, 16), number(probe, 8, 16) + number(probe, 12, 16) + number(probe, 19, 16)
                                            + number(probe, 23, 16)));
    QVERIFY(near(number(probe, 19, 15), 15.0 * 362 / 365));
}

// Order Código: data from row 5 and one company total; "SDI Mixto" prices
// the days at the integrated salary plus its variable part.
void TestFrmRep303::byCodeWithMixedSalary()
{
    Opened o;
    WindowHarness &h = o.h;
    QVERIFY(h.open());
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(runMarch(h, probe, 0, 2));
    QCOMPARE(probe.handedOver.size(), 1);
    QVERIFY(probe.text(2, 1).endsWith(QStringLiteral(" en base a SDI Mixto")));
    QCOMPARE(probe.text(3, 7), QStringLiteral("SDI Mixto"));
    QCOMPARE(probe.text(5, 1) + probe.text(6, 1) + probe.text(7, 1) + probe.text(8, 1), QStringLiteral("001002003004"));
    QVERIFY(near(number(probe, 5, 7), 500 * 1.0493 + 25.5));
    QCOMPARE(probe.formula(9, 12), QStringLiteral("=SUM(L5:L8)"));
    QCOMPARE(probe.formula(9, 1), QStringLiteral("=COUNTA(A5:A8)"));
    QCOMPARE(probe.text(9, 2), QStringLiteral("Total Empresa"));
    QCOMPARE(probe.lastRow(), 9);
    QVERIFY(probe.shade(9, 1) != 15);
}

// A payroll that dates its benefit rows holds two sets of each table, the 1970 rule's and
// the 2023 rule's, with one row per seniority in each. The month reads the set in force at
// its end: 2023's from 2023 on, 1970's before. Here the 1970 set of "Ley" grants 12 days
// against the 2023 set's 15, so ANA's days tell which set was read. A payroll without the
// dates keeps one set.
void TestFrmRep303::benefitRuleInForce_data()
{
    QTest::addColumn<bool>("dated");
    QTest::addColumn<QString>("year");
    QTest::addColumn<double>("days");
    QTest::newRow("2023 rule, March 2025") << true << "2025" << 15.0;
    QTest::newRow("1970 rule, March 2022") << true << "2022" << 12.0;
    QTest::newRow("undated rows, March 2025") << false << "2025" << 15.0;
}

void TestFrmRep303::benefitRuleInForce()
{
    QFETCH(bool, dated);
    QFETCH(QString, year);
    QFETCH(double, days);
    BonusFixture f(dated ? demo::Omissions{} : demo::Omissions{{QStringLiteral("nom10051.FechaInicioVigencia")}});
    if (dated)
        for (int y = 1; y <= 40; ++y)
            f.co.insert(QStringLiteral("nom10051"), {{"IDTablaPrestacion", 1}, {"Antiguedad", y}, {"DiasVacaciones", 6},
                                                     {"PorcentajePrima", 25}, {"DiasAguinaldo", 12},
                                                     {"FechaInicioVigencia", QDate(1970, 1, 1)}});
    f.open();
    frmRep_303 w;
    WindowHarness h{&w};
    QVERIFY(h.open());
    QVERIFY(h.select("cboYear", year));
    PeriodProbe probe;
    QVERIFY(runMarch(h, probe, 0));
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.text(5, 1), QStringLiteral("001"));
    QCOMPARE(probe.text(5, 9), QStringLiteral("Ley"));
    QCOMPARE(number(probe, 5, 10), days);
}

// A benefit row without a seniority is no year's row: ANA, in her sixth started year, finds
// no row of "Ley" up to it and gets no bonus days, not the days of that row.
void TestFrmRep303::benefitRowWithoutSeniority()
{
    BonusFixture f;
    f.co.exec(QStringLiteral("DELETE FROM nom10051 WHERE IDTablaPrestacion=1 AND Antiguedad<=6"));
    f.co.insert(QStringLiteral("nom10051"), {{"IDTablaPrestacion", 1}, {"Antiguedad", QVariant()}, {"DiasVacaciones", 6},
                                             {"PorcentajePrima", 25}, {"DiasAguinaldo", 99},
                                             {"FechaInicioVigencia", QDate(2023, 1, 1)}});
    f.open();
    frmRep_303 w;
    WindowHarness h{&w};
    QVERIFY(h.open());
    QVERIFY(h.select("cboYear", QStringLiteral("2025")));
    PeriodProbe probe;
    QVERIFY(runMarch(h, probe, 0));
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.text(5, 1), QStringLiteral("001"));
    QCOMPARE(number(probe, 5, 10), 0.0);
}

// FELIPE left and was rehired on 10 February: active in March, his seniority from the
// re-entry, whichever of the day's two rows the payroll stored first.
void TestFrmRep303::sameDayLeaveAndReentry_data()
{
    QTest::addColumn<QString>("stored");   // the day's keys in the order stored
    QTest::newRow("re-entry stored first") << "RB";
    QTest::newRow("leave stored first") << "BR";
}

void TestFrmRep303::sameDayLeaveAndReentry()
{
    QFETCH(QString, stored);
    BonusFixture f;
    const QDate day(2025, 2, 10);
    const int id = f.co.addEmployee({.codigo = QStringLiteral("006"), .status = 'R', .fechaAlta = QDate(2019, 1, 1),
                                     .fechaBaja = day, .fechaReingreso = day, .nombre = QStringLiteral("FELIPE"),
                                     .idTipoPeriodo = 2, .idDepartamento = 1, .tipoPrestacion = 1, .history = false,
                                     .extra = {{"nombrelargo", "FELIPE"}}});
    f.co.insert(QStringLiteral("nom10020"), {{"idempleado", id}, {"clavebajareingreso", "A"}, {"fecha", QDate(2019, 1, 1)}});
    for (const QChar key : stored)
        f.co.insert(QStringLiteral("nom10020"), {{"idempleado", id}, {"clavebajareingreso", QString(key)}, {"fecha", day}});
    f.open();
    frmRep_303 w;
    WindowHarness h{&w};
    QVERIFY(h.open());
    PeriodProbe probe;
    QVERIFY(runMarch(h, probe, 0));
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.row(9, 4), QStringLiteral("006|FELIPE|R|2025-02-10"));
    // The days of the year that count run from the re-entry to 31 December.
    QCOMPARE(number(probe, 9, 13), double(day.daysTo(QDate(2025, 12, 31)) + 1));
}

// January 2019, before anybody was hired: no workbook, the log window says so,
// and the window is ready for another run.
void TestFrmRep303::nobodyActive()
{
    Opened o;
    frmRep_303 &w = o.w;
    WindowHarness &h = o.h;
    QVERIFY(h.open());
    QVERIFY(h.select("cboYear", QStringLiteral("2019")));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].name, QStringLiteral("frmBitaco"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\n NO Hay Información:\n\n          En Criterio Seleccionado"));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Movs_Incid")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
    QVERIFY(w.cmdDoReport->isVisible());
    QVERIFY(w.cboYear->isEnabled());
    // The same window runs again for a month with people in it.
    QVERIFY(h.select("cboYear", QStringLiteral("2025")));
    hooks.reset();
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
}

// The abort asked at the run's first progress step, as the abort button would
// then: after the first shown employee the sheet keeps its rows, gets the banner
// two rows below them and no totals; before anybody was shown there is no
// workbook and the log window says the run was aborted.
void TestFrmRep303::aborted()
{
    Opened o;
    QVERIFY(o.h.open());
    QTimer abort;
    abort.setInterval(0);
    connect(&abort, &QTimer::timeout, &abort, [&o] {
        if (ReportRun::isRunning() && o.w.prgDoingReport->value() > 0)
            gAbort = true;
    });
    abort.start();
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(runMarch(o.h, probe, 2));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.text(8, 1), QStringLiteral("004"));
    QCOMPARE(probe.text(10, 2), QStringLiteral("....Reporte ABORTADO...."));
    QCOMPARE(probe.lastRow(), 10);
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Movs_Incid")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));

    QVERIFY(o.h.select("cboYear", QStringLiteral("2019")));
    hooks.reset();
    QVERIFY(probe.run(o.h));
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\n\n\n          Proceso:   A B O R T A D O"));
    QVERIFY(o.w.cmdDoReport->isVisible());
}

VIRELDO_TEST_MAIN(TestFrmRep303)
#include "tst_frmrep303.moc"
