// The variable-perceptions window driven by control name on a small company, its
// bimester periods and range list, and the sheets its runs hand over.

#include <QTest>

#include "CoreFixture.h"
#include "PeriodProbe.h"
#include "PeriodSpanRanges.h"
#include "WindowHarness.h"
#include "WorkPaperFixture.h"
#include "frmRep_301.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

void typeInto(WindowHarness &h, QWidget *w, QComboBox *combo, const QString &text)
{
    QApplication::setActiveWindow(w);
    combo->setFocus();
    WindowHarness::pump();
    combo->setEditText(text);
    h.key(Qt::Key_Tab);
    WindowHarness::pump();
}

// IMSS bimester flags of the weekly periods: starts and ends as listed.
void flagWeeks(WorkPaperFixture &f, const QString &starts, const QString &ends)
{
    f.co.exec(QStringLiteral("UPDATE nom10002 SET ciniciobimestreimss=1 WHERE idtipoperiodo=1 AND numeroperiodo IN (%1)").arg(starts));
    f.co.exec(QStringLiteral("UPDATE nom10002 SET cfinbimestreimss=1 WHERE idtipoperiodo=1 AND numeroperiodo IN (%1)").arg(ends));
}

QString info(const frmRep_301 &w)
{
    QStringList s;
    for (int i = 3; i <= 6; ++i)
        s << w.lblInfoBim[i]->text();
    return s.join(QLatin1Char('|'));
}

// The fortnightly payroll of the first bimester: variable perceptions of 001 and 003,
// movements of 002 that round to nothing, a weekly movement of 005.
void addBimesterOne(WorkPaperFixture &f)
{
    f.move(f.e1, f.fortnight(1), f.extras, 100.125, 100.125);   // 100.12 (half to even)
    f.move(f.e1, f.fortnight(2), f.extras, 0.135, 0.135);       // 0.14
    f.move(f.e1, f.fortnight(3), f.fondo, 200, 200);
    f.move(f.e1, f.fortnight(4), f.otra, 50, 50);
    f.move(f.e1, f.fortnight(4), f.sueldo, 5000, 5000);         // not a variable concept
    f.move(f.e2, f.fortnight(2), f.extras, 0.004, 0.004);
    f.move(f.e3, f.fortnight(1), f.incentivos, 300, 300);
    f.move(f.e5, f.week(2), f.extras, 80, 80);
    const QDate ends[4] = {QDate(2025, 1, 15), QDate(2025, 1, 31), QDate(2025, 2, 15), QDate(2025, 2, 28)};
    const double coti[4] = {15, 14, 15, 13};
    for (int p = 1; p <= 4; ++p)
        f.periodData(f.e1, 2, f.fortnight(p), coti[p - 1], p == 2 ? 1 : 0, ends[p - 1], p == 4 ? 530.75 : 520.5);
    f.periodData(f.e3, 2, f.fortnight(1), 0, 0, ends[0], 610);
}

} // namespace

class TestFrmRep301 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensOnTheFirstBimester();
    void bimesterPeriods();
    void rangeList();
    void typedPeriods();
    void reversedRangeRefused();
    void benefitTypeMovesTheOrder();
    void workedDays();
    void mixedSdiCappedAt25Uma();
    void umaOfTwoRowsOnOneDate_data();
    void umaOfTwoRowsOnOneDate();
    void bimesterDaysByRegistration();
    void sameDayLeaveAndReentry_data();
    void sameDayLeaveAndReentry();
    void fixedSdiOfTheLaterPeriod();
    void nothingFound();
    void everythingRoundsToZero();
    void failureMidRun();
    void noPeriodTypes();
};

void TestFrmRep301::opensOnTheFirstBimester()
{
    WorkPaperFixture f;
    f.open();
    frmRep_301 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.cboYear->count(), 10);
    QCOMPARE(w.cboYear->itemText(0), QStringLiteral("2019"));
    QCOMPARE(w.cboYear->currentText(), QStringLiteral("2025"));
    QCOMPARE(w.cboTipPer->currentText(), QStringLiteral("Quincenal"));   // the second type
    QVERIFY(w.optBim[0]->isChecked());
    QCOMPARE(w.lblBim->text(), QStringLiteral("Bimestre  Ene - Feb"));
    QCOMPARE(info(w), QStringLiteral("1|4|2025/01/01|2025/02/28"));
    QCOMPARE(w.cboPer[0]->currentText() + w.cboPer[1]->currentText(), QStringLiteral("14"));
    QVERIFY(w.optDiaTraBim[0]->isChecked());
    QVERIFY(w.optOrden[1]->isChecked());
    QCOMPARE(w.cboTipPrest->currentText(), QStringLiteral("*  TODOS"));
    QCOMPARE(w.lstPers->count(), 0);
    QVERIFY(!w.cmdDoReport->isEnabled());
    QVERIFY(!w.cmdDelPer->isEnabled());
    QCOMPARE(w.fraRep_301->title(), QStringLiteral(" Percep Vble IMSS "));
}

void TestFrmRep301::bimesterPeriods()
{
    struct Case
    {
        const char *name;
        const char *starts;   // nullptr: no flags at all
        const char *ends;
        int bimester;
        const char *caption;
        const char *info;     // first|last|start|end
    };
    const Case cases[] = {
        {"flagged", "1,9,17,26,35,44", "8,16,25,34,43,52", 3, "Bimestre  May - Jun", "17|25|2025/04/23|2025/06/24"},
        // Without a single start flag the weeks whose month is May or June.
        {"by month", nullptr, nullptr, 3, "Bimestre  May - Jun", "18|26|2025/04/30|2025/07/01"},
        // Two ends after one start: the later one.
        {"later end", "1,9,17,26,35,44", "8,16,24,25,34,43,52", 3, "Bimestre  May - Jun", "17|25|2025/04/23|2025/06/24"},
        // A seventh start lies beyond the six bimesters and its end with it; the sixth keeps no end.
        {"seventh start", "1,9,17,26,35,44,50", "8,16,25,34,43,52", 6, "Bimestre  Nov - Dic", "44|0|2025/10/29|"},
        // Flags on some bimesters only: the others stay empty.
        {"partly flagged", "1,9", "8,16", 4, "Bimestre  Jul - Ago", "0|0||"},
    };
    for (const Case &c : cases) {
        WorkPaperFixture f;
        if (c.starts)
            flagWeeks(f, QString::fromLatin1(c.starts), QString::fromLatin1(c.ends));
        f.open();
        frmRep_301 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        // A new bimester brings the default type back: the type is chosen after it.
        QVERIFY(h.click("optBim", c.bimester - 1));
        QVERIFY(h.select("cboTipPer", QStringLiteral("Semanal")));
        QCOMPARE(w.lblBim->text(), QString::fromUtf8(c.caption));
        QVERIFY2(info(w) == QLatin1String(c.info), c.name);
        const QStringList parts = QString::fromLatin1(c.info).split(QLatin1Char('|'));
        // A period not found selects the exercise's first period.
        QCOMPARE(w.cboPer[0]->currentText(), parts[0] == QLatin1String("0") ? QStringLiteral("1") : parts[0]);
        QCOMPARE(w.cboPer[1]->currentText(), parts[1] == QLatin1String("0") ? QStringLiteral("1") : parts[1]);
    }
}

void TestFrmRep301::rangeList()
{
    WorkPaperFixture f;
    flagWeeks(f, QStringLiteral("1,9,17,26,35,44"), QStringLiteral("8,16,25,34,43,52"));
    f.open();
    frmRep_301 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optBim", 2));
    QVERIFY(h.click("cmdUpdatePer"));                       // Quincenal 9-12 (type 2)
    QVERIFY(h.select("cboTipPer", QStringLiteral("Semanal")));
    QCOMPARE(w.lstPers->count(), 1);                        // a new type keeps the list
    QVERIFY(h.click("cmdUpdatePer"));                       // Semanal 17-25 (type 1) goes first
    QCOMPARE(w.lstPers->item(0)->text(), QStringLiteral("Semanal (17, 2025/04/23  al  25, 2025/06/24)  017_025"));
    QCOMPARE(w.lstPers->item(1)->text(), QStringLiteral("Quincenal (9, 2025/05/01  al  12, 2025/06/30)  009_012"));
    QVERIFY(w.cmdDoReport->isEnabled());
    // Typed 19 as the start: two weeks after the bimester's; the end is the bimester's own.
    typeInto(h, &w, w.cboPer[0], QStringLiteral("19"));
    QCOMPARE(w.lblDifPer[0]->text(), QStringLiteral("+2"));
    QCOMPARE(w.lblDifPer[1]->text(), QStringLiteral(" "));
    QVERIFY(h.click("cmdUpdatePer"));                       // replaces the weekly range
    QCOMPARE(w.lstPers->count(), 2);
    QCOMPARE(w.lstPers->item(0)->text(), QStringLiteral("Semanal (19, 2025/05/07  al  25, 2025/06/24)  019_025"));
    const QList<PeriodSpanRanges::Range> ranges = w.spans()->ranges();
    QCOMPARE(ranges[0].typeId, 1);
    QCOMPARE(ranges[0].first, 19);
    QCOMPARE(ranges[0].last, 25);
    QCOMPARE(ranges[1].title, QStringLiteral("Quincenal (9, 2025/05/01  al  12, 2025/06/30) "));
    // A single period has no "al" part.
    typeInto(h, &w, w.cboPer[1], QStringLiteral("19"));
    QVERIFY(h.click("cmdUpdatePer"));
    QCOMPARE(w.lstPers->item(0)->text(), QStringLiteral("Semanal (19, 2025/05/07)  019_019"));
    // Removing the selected range.
    QVERIFY(h.selectIndex("lstPers", 1));
    QVERIFY(w.cmdDelPer->isEnabled());
    QVERIFY(h.click("cmdDelPer"));
    QCOMPARE(w.lstPers->count(), 1);
    QVERIFY(!w.cmdDelPer->isEnabled());
    // A new bimester, then a new exercise, empties the list.
    QVERIFY(h.click("optBim", 3));
    QCOMPARE(w.lstPers->count(), 0);
    QVERIFY(!w.cmdDoReport->isEnabled());
    QCOMPARE(w.cboTipPer->currentText(), QStringLiteral("Quincenal"));
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.select("cboYear", QStringLiteral("2024")));
    QCOMPARE(w.lstPers->count(), 0);
    QVERIFY(!w.cmdDoReport->isEnabled());
    QVERIFY(w.optBim[0]->isChecked());
    // 2024 has no periods: the placeholder, nothing to add.
    QCOMPARE(w.cboPer[0]->currentText(), QStringLiteral("0"));
    QVERIFY(!w.cmdUpdatePer->isEnabled());
    QVERIFY(!w.cboPer[0]->isEnabled());
    QCOMPARE(info(w), QStringLiteral("0|0||"));
}

void TestFrmRep301::typedPeriods()
{
    WorkPaperFixture f;
    f.open();
    frmRep_301 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select("cboTipPer", QStringLiteral("Semanal")));
    UiHookScope hooks;
    typeInto(h, &w, w.cboPer[0], QStringLiteral("0"));
    QCOMPARE(hooks.boxes().size(), 1);
    QCOMPARE(hooks.boxes()[0].title, QStringLiteral("Periodo Incorrecto"));
    QCOMPARE(hooks.boxes()[0].text, QStringLiteral("Periodo  0  es Inválido.  Debe estar en el Rango: (1 - 52)"));
    QCOMPARE(h.focusKey(), QStringLiteral("cboPer(0)"));
    hooks.reset();
    typeInto(h, &w, w.cboPer[0], QStringLiteral("05"));
    QCOMPARE(hooks.boxes().size(), 0);
    QCOMPARE(w.cboPer[0]->currentText(), QStringLiteral("5"));
    // A start after the end drags the end along.
    typeInto(h, &w, w.cboPer[0], QStringLiteral("30"));
    QCOMPARE(w.cboPer[1]->currentText(), QStringLiteral("30"));
    typeInto(h, &w, w.cboPer[1], QStringLiteral("3"));
    QCOMPARE(w.cboPer[0]->currentText(), QStringLiteral("3"));
}

// A bimester flagged as started but never ended proposes its start and the
// exercise's first period: adding it would select no period at all.
void TestFrmRep301::reversedRangeRefused()
{
    WorkPaperFixture f;
    flagWeeks(f, QStringLiteral("1,9,17,26,35,44"), QStringLiteral("8,16,25,34,43"));
    f.open();
    frmRep_301 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optBim", 5));
    QVERIFY(h.select("cboTipPer", QStringLiteral("Semanal")));
    QCOMPARE(info(w), QStringLiteral("44|0|2025/10/29|"));
    UiHookScope hooks;
    QVERIFY(h.click("cmdUpdatePer"));
    QCOMPARE(hooks.boxes().size(), 1);
    QCOMPARE(hooks.boxes()[0].title, QStringLiteral("Periodo Incorrecto"));
    QCOMPARE(w.lstPers->count(), 0);
    QVERIFY(!w.cmdDoReport->isEnabled());
}

void TestFrmRep301::benefitTypeMovesTheOrder()
{
    WorkPaperFixture f;
    f.open();
    frmRep_301 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optOrden", 3));
    QVERIFY(h.select("cboTipPrest", QStringLiteral("2  Confianza")));
    QVERIFY(w.optOrden[1]->isChecked());
    QVERIFY(!w.optOrden[3]->isEnabled());
    QVERIFY(h.select("cboTipPrest", QStringLiteral("*  TODOS")));
    QVERIFY(w.optOrden[3]->isEnabled());
    QVERIFY(w.optOrden[1]->isChecked());
}

// The variable daily salary is the bimester's variable perceptions over its days
// net of incapacities; the mixed one adds the fixed integrated salary.
void TestFrmRep301::workedDays()
{
    WorkPaperFixture f;
    addBimesterOne(f);
    f.open();
    frmRep_301 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.click("optOrden", 0));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.sheet->name(), QStringLiteral("Percep Vble IMSS"));
    QCOMPARE(probe.text(1, 1), QStringLiteral("Papeles de Trabajo SA"));
    QCOMPARE(probe.text(2, 1), QStringLiteral("Percepción Vble IMSS (Días Trabajados): Quincenal (1, 2025/01/01  al  4, "
                                              "2025/02/28)    Orden:[Código]  Prest_(*  TODOS)"));
    QCOMPARE(probe.titles(4).join(QLatin1Char('|')),
             QStringLiteral("Cod|Empleado|4_HrsExt|6_Com 7_Ince|10_PD 11_DD 38 41|12_Grat 13_Comp|16_Retro 17_AjSdos|"
                            "32_Desp|14_PA 15_PP|39_H|40_H|Otras Percs|Perc Vble|Días Bim|Sdo Vble|Sdi Fijo|Sdi Mixto|"
                            "Edo|Tipo Per|Reg Patronal|Tipo Prestación"));
    // 001: 100.125 and 0.135 round to 100.12 and 0.14; 38 is group 3, 10004 the rest; Sueldo is not variable.
    QCOMPARE(probe.row(6, 13), QStringLiteral("001|ANA PEREZ|100.26|0|200|0|0|0|0|0|0|50|=SUM(C6:L6)>350.26"));
    // Cotized 57 days plus 1 of incapacity, less that incapacity.
    QCOMPARE(probe.formula(6, 14), QStringLiteral("=58-1"));
    QCOMPARE(probe.sheet->computedValue(6, 15).number(), 350.26 / 57);
    QCOMPARE(probe.text(6, 16), QStringLiteral("530.75"));   // the last cut of the bimester
    QCOMPARE(probe.sheet->computedValue(6, 17).number(), 530.75 + 350.26 / 57);
    QCOMPARE(probe.row(6, 21).section(QLatin1Char('|'), 17), QStringLiteral("A|Periodo Quincenal|A0287654102|Ley"));
    // 003 has no cotized day: no variable salary rather than a division error.
    QCOMPARE(probe.row(7, 17), QStringLiteral("003|CARLA DIAZ|0|300|0|0|0|0|0|0|0|0|=SUM(C7:L7)>300|=0-0>0|"
                                              "=IF(N7=0,0,M7/N7)>0|610|=MIN(O7+P7,2828.50)>610"));
    QCOMPARE(probe.text(7, 18), QStringLiteral("B"));
    // 002 (all round to zero), 004 (nothing) and 005 (weekly) have no row; totals follow at once.
    QCOMPARE(probe.row(8, 13), QStringLiteral("||=SUM(C6:C7)>100.26|=SUM(D6:D7)>300|=SUM(E6:E7)>200|=SUM(F6:F7)>0|"
                                              "=SUM(G6:G7)>0|=SUM(H6:H7)>0|=SUM(I6:I7)>0|=SUM(J6:J7)>0|=SUM(K6:K7)>0|"
                                              "=SUM(L6:L7)>50|=SUM(M6:M7)>650.26"));
    QCOMPARE(probe.text(8, 14), QString());
    QCOMPARE(probe.row(9, 3), QStringLiteral("||"));   // the wait notes are gone
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsConce")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsPers")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsSDI")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
    QVERIFY(w.cmdDoReport->isVisible());
}

// The IMSS contribution base is capped at 25 UMA (LSS art. 28): the UMA in force on the
// first day of the next bimester, when the bimester's salary applies.
void TestFrmRep301::mixedSdiCappedAt25Uma()
{
    WorkPaperFixture f;
    addBimesterOne(f);
    // 001: 350.26 / 57 variable plus a fixed 2,822.36 is 2,828.5049, over 25 x 113.14 = 2,828.50;
    // 003: a fixed salary of exactly the cap, no days, stays as it is.
    f.co.exec(QStringLiteral("UPDATE nom10034 SET sueldointegrado=2822.36 WHERE idempleado=%1 AND sueldointegrado=530.75").arg(f.e1));
    f.co.exec(QStringLiteral("UPDATE nom10034 SET sueldointegrado=2828.50 WHERE idempleado=%1").arg(f.e3));
    f.open();
    frmRep_301 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.click("optOrden", 0));
    {
        UiHookScope hooks;
        PeriodProbe probe;
        QVERIFY(probe.run(h));
        QCOMPARE(hooks.boxes().size(), 0);
        QCOMPARE(probe.handedOver.size(), 1);
        QCOMPARE(probe.formula(6, 17), QStringLiteral("=MIN(O6+P6,2828.50)"));
        QVERIFY(2822.36 + 350.26 / 57 > 2828.50);
        QCOMPARE(probe.sheet->computedValue(6, 17).number(), 2828.50);
        QCOMPARE(probe.sheet->computedValue(7, 17).number(), 2828.50);
        const auto comment = probe.sheet->cells(4, 17).comment();
        QVERIFY(comment.has_value());
        QCOMPARE(comment->text(), QStringLiteral("Tope: 25 UMA (LSS art. 28) = 25 x 113.14 = 2828.50"));
    }
    // Without 2025's UMA the cap would be 2024's: the run is refused and names the year.
    gCnn.Execute(QStringLiteral("DELETE FROM dbo.nom10029 WHERE numerotabla=3 AND fecha>='20250101'"));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(hooks.boxes().size(), 1);
    QCOMPARE(hooks.boxes()[0].text,
             QStringLiteral("Falta la UMA de 2025 en la tabla 'UMA' de la empresa:  el Sdi Mixto se topa a 25 UMA"));
}

// Two rows of the UMA table on one date: the lower row number gives the UMA, as the minimum
// wages are taken, whichever value it holds.
void TestFrmRep301::umaOfTwoRowsOnOneDate_data()
{
    QTest::addColumn<QString>("lowerRow");   // UMA of 2025-02-01 in the table's row 1
    QTest::addColumn<QString>("higherRow");  // and in its row 2
    QTest::newRow("the lower row holds the smaller") << "113.14" << "120.00";
    QTest::newRow("the lower row holds the larger") << "120.00" << "113.14";
}

void TestFrmRep301::umaOfTwoRowsOnOneDate()
{
    QFETCH(QString, lowerRow);
    QFETCH(QString, higherRow);
    WorkPaperFixture f;
    addBimesterOne(f);
    f.co.exec(QStringLiteral("UPDATE nom10029 SET valor=%1 WHERE numerotabla=3 AND numerorenglon=1 AND numerocolumna=1").arg(lowerRow));
    f.co.insert(QStringLiteral("nom10029"), {{"numerotabla", 3}, {"numerorenglon", 2}, {"numerocolumna", 0}, {"fecha", QDate(2025, 2, 1)}});
    f.co.insert(QStringLiteral("nom10029"), {{"numerotabla", 3}, {"numerorenglon", 2}, {"numerocolumna", 1}, {"valor", higherRow.toDouble()}});
    f.open();
    frmRep_301 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.click("optOrden", 0));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    const QString cap = (*Currency::parse(lowerRow) * 25).toString(2);
    QCOMPARE(probe.formula(6, 17), QStringLiteral("=MIN(O6+P6,%1)").arg(cap));
    const auto comment = probe.sheet->cells(4, 17).comment();
    QVERIFY(comment.has_value());
    QCOMPARE(comment->text(), QStringLiteral("Tope: 25 UMA (LSS art. 28) = 25 x %1 = %2").arg(lowerRow, cap));
}

// The "Bimestre" basis counts the calendar days of the bimester in which the history
// shows the employee active; two period types in one run.
void TestFrmRep301::bimesterDaysByRegistration()
{
    WorkPaperFixture f;
    addBimesterOne(f);
    f.open();
    frmRep_301 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.select("cboTipPer", QStringLiteral("Semanal")));
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.click("optDiaTraBim", 1));
    QVERIFY(h.click("optOrden", 2));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    QVERIFY(probe.text(2, 1).startsWith(QStringLiteral("Percepción Vble IMSS (Días Bimestre): Semanal (1, 2025/01/01  al  ")));
    QVERIFY(probe.text(2, 1).contains(QStringLiteral(" ; Quincenal (1, ")));
    // By registration: A0287654102 (001) before E6212345104 (003, 005).
    QStringList codes;
    for (int r = 6; r <= 8; ++r)
        codes << probe.text(r, 1);
    QCOMPARE(codes, (QStringList{"001", "003", "005"}));
    QCOMPARE(probe.formula(6, 14), QStringLiteral("=59-1"));   // active all along
    QCOMPARE(probe.formula(7, 14), QStringLiteral("=19-0"));   // left on January 20
    QCOMPARE(probe.sheet->computedValue(7, 15).number(), 300.0 / 19);
    QCOMPARE(probe.formula(8, 14), QStringLiteral("=59-0"));   // no payroll data: still the calendar
    QCOMPARE(probe.text(8, 16), QStringLiteral("0"));          // and no fixed salary
    QCOMPARE(probe.formula(9, 13), QStringLiteral("=SUM(M6:M8)"));
}

// 001 left and was rehired on January 20th: on the "Bimestre" basis every day of the
// bimester counts and the status is the re-entry's, whichever of the day's two rows the
// payroll stored first.
void TestFrmRep301::sameDayLeaveAndReentry_data()
{
    QTest::addColumn<QString>("stored");   // the day's keys in the order stored
    QTest::newRow("re-entry stored first") << "RB";
    QTest::newRow("leave stored first") << "BR";
}

void TestFrmRep301::sameDayLeaveAndReentry()
{
    QFETCH(QString, stored);
    WorkPaperFixture f;
    addBimesterOne(f);
    const QDate day(2025, 1, 20);
    f.co.exec(QStringLiteral("UPDATE nom10001 SET estadoempleado='R' WHERE idempleado=%1").arg(f.e1));
    for (const QChar key : stored)
        f.co.insert(QStringLiteral("nom10020"), {{"idempleado", f.e1}, {"clavebajareingreso", QString(key)}, {"fecha", day}});
    f.open();
    frmRep_301 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.click("optDiaTraBim", 1));
    QVERIFY(h.click("optOrden", 0));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.text(6, 1), QStringLiteral("001"));
    // January and February, 59 days, less the one of incapacity.
    QCOMPARE(probe.formula(6, 14), QStringLiteral("=59-1"));
    QCOMPARE(probe.text(6, 18), QStringLiteral("R"));
}

// The fixed SDI is read from the payroll data of the periods: of two periods that carry the
// same cut date, or the same change date, the one made later (the higher period number of
// the payroll) gives it. 001's change of March 1st stands in fortnights 5 (600) and 6 (610,
// entered first); 003's cut of January 15th in week 2 (605, the weekly periods were made
// first) and fortnight 1 (610).
void TestFrmRep301::fixedSdiOfTheLaterPeriod()
{
    WorkPaperFixture f;
    addBimesterOne(f);
    f.periodData(f.e1, 2, f.fortnight(6), 0, 0, QDate(2025, 3, 31), 610, QDate(2025, 3, 1));
    f.periodData(f.e1, 2, f.fortnight(5), 0, 0, QDate(2025, 3, 15), 600, QDate(2025, 3, 1));
    f.periodData(f.e3, 1, f.week(2), 0, 0, QDate(2025, 1, 15), 605);
    QVERIFY(f.week(2) < f.fortnight(1));
    f.open();
    frmRep_301 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.select("cboTipPer", QStringLiteral("Semanal")));
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.click("optOrden", 0));
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.text(6, 1), QStringLiteral("001"));
    QCOMPARE(probe.text(6, 16), QStringLiteral("610"));
    QCOMPARE(probe.text(7, 1), QStringLiteral("003"));
    QCOMPARE(probe.text(7, 16), QStringLiteral("610"));
}

void TestFrmRep301::nothingFound()
{
    WorkPaperFixture f;
    addBimesterOne(f);
    f.open();
    frmRep_301 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optBim", 1));
    QVERIFY(h.click("cmdUpdatePer"));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].name, QStringLiteral("frmBitaco"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\n NO Hay Movimientos:\n\n          En Criterio Seleccionado"));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsConce")));
    QVERIFY(w.cmdDoReport->isVisible());
    QCOMPARE(w.lstPers->count(), 1);
}

// Movements that all round to nothing write no row, and no totals row that would
// add up its own cells.
void TestFrmRep301::everythingRoundsToZero()
{
    WorkPaperFixture f;
    f.move(f.e2, f.fortnight(2), f.extras, 0.004, 0.004);
    f.open();
    frmRep_301 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    for (int r = 6; r <= probe.lastRow(); ++r)
        for (int c = 1; c <= 21; ++c)
            QVERIFY2(probe.text(r, c).isEmpty() && probe.formula(r, c).isEmpty(), qPrintable(QStringLiteral("%1,%2").arg(r).arg(c)));
}

// The leave history goes away under the running program: the run ends in the log
// window, its tables dropped, the window usable; the next run works.
void TestFrmRep301::failureMidRun()
{
    WorkPaperFixture f;
    addBimesterOne(f);
    f.open();
    frmRep_301 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    f.co.exec(QStringLiteral("ALTER TABLE nom10020 RENAME TO nom10020_aparte"));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("E R R O R"));
    QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(QLatin1String("nom10020")));
    for (const char *table : {"#Temp_MovsConce", "#Temp_EmpsPers", "#Temp_EmpsSDI", "#Temp_Periodos"})
        QVERIFY2(CoreFixture::tableGone(QString::fromLatin1(table)), table);
    QVERIFY(w.cmdDoReport->isVisible());
    QVERIFY(w.cmdExitRep_301->isEnabled());
    f.co.exec(QStringLiteral("ALTER TABLE nom10020_aparte RENAME TO nom10020"));
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
}

// A company without period types: nothing to choose, nothing to add, no failure.
void TestFrmRep301::noPeriodTypes()
{
    WorkPaperFixture f;
    f.co.exec(QStringLiteral("DELETE FROM nom10023"));
    f.open();
    frmRep_301 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.cboTipPer->count(), 0);
    QVERIFY(!w.cmdUpdatePer->isEnabled());
    QVERIFY(!w.cmdDoReport->isEnabled());
    QCOMPARE(info(w), QStringLiteral("0|0||"));
    QVERIFY(h.click("optBim", 2));
    QCOMPARE(info(w), QStringLiteral("0|0||"));
}

VIRELDO_TEST_MAIN(TestFrmRep301)
#include "tst_frmrep301.moc"
