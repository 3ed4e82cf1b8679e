// The monthly incidences window driven by control name on a small company:
// the kinds and their defaults file, the period range list, and the calendar
// sheets its runs hand over.

#include <QTest>

#include "AttendanceFixture.h"
#include "CoreFixture.h"
#include "PeriodProbe.h"
#include "PeriodRangeList.h"
#include "TextFile.h"
#include "WindowHarness.h"
#include "frmRep_306.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

void addIncidences(AttendanceFixture &f)
{
    // A fortnight that starts in the exercise may hold a day of the year before.
    f.incidence(f.e1, 1, "VAC", 1, QDate(2024, 12, 31));
    f.incidence(f.e1, 1, "VAC", 1, QDate(2025, 1, 6));
    f.incidence(f.e1, 1, "VAC", 1, QDate(2025, 1, 7));
    f.incidence(f.e1, 1, "HE2", 2.30, QDate(2025, 1, 7));   // 2 h 30 min
    f.incidence(f.e1, 3, "HE2", 1.20, QDate(2025, 2, 3));   // 1 h 20 min
    f.incidence(f.e1, 3, "FAL", 0.5, QDate(2025, 2, 10));
    f.incidence(f.e1, 3, "HE3", 1, QDate(2025, 2, 11));     // a kind not chosen
    f.incidence(f.e2, 4, "O'X", 1, QDate(2025, 2, 20));
    f.incidence(f.e2, 5, "VAC", 1, QDate(2025, 3, 3));      // the working period
}

// The kinds listed, in mnemonic order: FAL, HE2, HE3, O'X, VAC.
void tick(WindowHarness &h, const QList<int> &rows)
{
    for (int r : rows)
        QVERIFY(h.checkItem("lstIncids", r, true));
}

QStringList itemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

class TestFrmRep306 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void kindsAndDefaultsFile();
    void rangeList();
    void calendarByCode();
    void calendarByDepartment();
    void kindsSharingAMnemonic();
    void nothingFound();
    void abortedAfterTheFirstEmployee();
};

void TestFrmRep306::kindsAndDefaultsFile()
{
    AttendanceFixture f;
    f.open();
    const QString file = AppFile(QStringLiteral("Defs_306.Key"));
    {
        frmRep_306 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        // First use: an empty line, nothing ticked, no report without kinds.
        QCOMPARE(files::readLines(file).lines, QStringList{QString()});
        QCOMPARE(itemTexts(w.lstIncids), (QStringList{"FAL   Falta", "HE2   Horas dobles", "HE3   Horas triples",
                                                     "O'X   Otra", "VAC   Vacaciones"}));
        QCOMPARE(w.lblIncidSel->text(), QString());
        QVERIFY(w.chkSoloConIncid->checkState() == Qt::PartiallyChecked && !w.chkSoloConIncid->isEnabled());
        QVERIFY(h.click("cmdUpdatePer"));
        QVERIFY(!w.cmdDoReport->isEnabled());
        // VAC, FAL, HE2 ticked in this order stand in text order.
        tick(h, {4, 0, 1});
        QCOMPARE(w.incidKindSelection(), QStringLiteral(" FAL, HE2, VAC,"));
        QCOMPARE(w.lblIncidSel->text(), QStringLiteral(" FAL, HE2, VAC"));
        QVERIFY(w.cmdDoReport->isEnabled());
        QVERIFY(h.checkItem("lstIncids", 1, false));
        QCOMPARE(w.lblIncidSel->text(), QStringLiteral(" FAL, VAC"));
        QVERIFY(h.click("cmdExitRep_306"));
    }
    const QString fal = QStringLiteral("%1,").arg(f.co.incidenceTypeId(QStringLiteral("FAL")), 3, 10, QLatin1Char('0'));
    const QString vac = QStringLiteral("%1,").arg(f.co.incidenceTypeId(QStringLiteral("VAC")), 3, 10, QLatin1Char('0'));
    QCOMPARE(files::readLines(file).lines, QStringList{fal + vac});
    // Ticked again at the next opening; an id that no longer exists is ignored.
    files::writeLines(file, {vac + QStringLiteral("999,")});
    frmRep_306 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.lblIncidSel->text(), QStringLiteral(" VAC"));
    QCOMPARE(w.lstIncids->item(4)->checkState(), Qt::Checked);
}

void TestFrmRep306::rangeList()
{
    AttendanceFixture f;
    f.open();
    frmRep_306 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // The first type and closed periods of its exercise, all of them listed.
    QCOMPARE(w.cboTipPer->currentIndex(), 0);
    QVERIFY(w.optVigHis[1]->isChecked());
    QVERIFY(!w.cmdDelPer->isEnabled());
    QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.select("cboTipPer", QStringLiteral("Semanal")));
    typeInto(h, &w, w.cboPer[0], QStringLiteral("2"));
    typeInto(h, &w, w.cboPer[1], QStringLiteral("2"));
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
    QVERIFY(h.click("optVigHis", 0));
    QVERIFY(h.click("cmdUpdatePer"));
    // Closed ranges by type, then the current ones; one period shows its end date.
    QCOMPARE(itemTexts(w.lstPers), (QStringList{"h_Sem (2, 2025/01/14)  002_002",
                                               "h_Qui (1, 2025/01/01  al  4, 2025/02/28)  001_004",
                                               "v_Qui (5, 2025/03/15)  005_005"}));
    // The same type and table again replaces its range in place.
    QVERIFY(h.click("optVigHis", 1));
    typeInto(h, &w, w.cboPer[0], QStringLiteral("3"));
    QVERIFY(h.click("cmdUpdatePer"));
    QCOMPARE(w.lstPers->count(), 3);
    QCOMPARE(w.lstPers->item(1)->text(), QStringLiteral("h_Qui (3, 2025/02/01  al  4, 2025/02/28)  003_004"));
    // Removing needs a selected range.
    QVERIFY(h.selectIndex("lstPers", 0));
    QVERIFY(w.cmdDelPer->isEnabled());
    QVERIFY(h.click("cmdDelPer"));
    QCOMPARE(w.lstPers->count(), 2);
    QVERIFY(!w.cmdDelPer->isEnabled());
    // Another exercise empties the list and keeps the chosen type, which has no
    // periods in 2024; Semanal has 52 there.
    QVERIFY(h.select("cboYear", QStringLiteral("2024")));
    QCOMPARE(w.lstPers->count(), 0);
    QCOMPARE(w.cboTipPer->currentText(), QStringLiteral("Quincenal"));
    QVERIFY(!w.cmdUpdatePer->isEnabled());
    QVERIFY(h.select("cboTipPer", QStringLiteral("Semanal")));
    QCOMPARE(w.cboYear->currentText(), QStringLiteral("2024"));
    QCOMPARE(w.cboPer[1]->currentText(), QStringLiteral("52"));
    tick(h, {0});
    QVERIFY(!w.cmdDoReport->isEnabled());
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(w.cmdDoReport->isEnabled());
    QCOMPARE(w.ranges()->exercise(), 2024);
    // "Vigente" follows the type's own exercise: the 2024 range goes.
    QVERIFY(h.click("optVigHis", 0));
    QCOMPARE(w.lstPers->count(), 0);
    QVERIFY(!w.cmdDoReport->isEnabled());
}

void TestFrmRep306::calendarByCode()
{
    AttendanceFixture f;
    addIncidences(f);
    f.open();
    frmRep_306 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    tick(h, {0, 1, 3, 4});   // FAL, HE2, O'X, VAC
    QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.click("optVigHis", 0));
    QVERIFY(h.click("cmdUpdatePer"));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.sheet->name(), QStringLiteral("Incidencias Mensuales"));
    QCOMPARE(probe.text(1, 1), QStringLiteral("Horas SA"));
    QCOMPARE(probe.text(2, 1), QStringLiteral("Incids Mens:  h_Qui (1, 2025/01/01  al  4, 2025/02/28) ; "
                                              "v_Qui (5, 2025/03/15)  [Ord: Código]"));
    QCOMPARE(probe.text(3, 1), QStringLiteral("Mes"));
    QCOMPARE(probe.text(3, 2), QStringLiteral("1"));
    QCOMPARE(probe.text(3, 32), QStringLiteral("31"));
    QCOMPARE(probe.text(3, 33), QStringLiteral("Total"));
    // The employee, then one row per month with incidences (Dic of the year before named).
    QCOMPARE(probe.row(5, 12), QStringLiteral("001|ANA PEREZ|||||||| A|10|Administración"));
    QCOMPARE(probe.sheet->cells(5, 1).horizontalAlignment(), -4152);
    auto days = [&probe](int r) {
        QStringList cells;
        for (int c = 2; c <= 32; ++c)
            if (!probe.text(r, c).isEmpty())
                cells << QString::number(c - 1) + QLatin1Char('=') + probe.text(r, c);
        return probe.text(r, 1) + QLatin1Char(' ') + cells.join(QLatin1Char(' ')) + QStringLiteral(" total ")
               + probe.text(r, 33);
    };
    // Hours h.mm as decimal hours (2.30 is 2.5, 1.20 is 1.33), days as they are; one
    // day's incidences in one cell, in mnemonic order, counted once.
    QCOMPARE(days(6), QStringLiteral("Dic 2024 31=1VAC total 1"));
    QCOMPARE(days(7), QStringLiteral("Ene 6=1VAC 7=2.5HE2,1VAC total 2"));
    QCOMPARE(days(8), QStringLiteral("Feb 3=1.33HE2 10=0.5FAL total 2"));
    QCOMPARE(probe.formula(8, 33), QStringLiteral("=COUNTA(B8:AF8)"));
    QCOMPARE(probe.shade(6, 1), 42);
    QCOMPARE(probe.shade(8, 33), 42);
    QCOMPARE(probe.text(10, 1), QStringLiteral("002"));
    // A kind with an apostrophe in its mnemonic is chosen like any other.
    QCOMPARE(days(11), QStringLiteral("Feb 20=1O'X total 1"));
    QCOMPARE(days(12), QStringLiteral("Mar 3=1VAC total 1"));
    QCOMPARE(probe.lastRow(), 12);
    for (const char *table : {"#Temp_EmpsMovs", "#Temp_TipIncids", "#Temp_PeriodosVig", "#Temp_IncidsPersHis"})
        QVERIFY(CoreFixture::tableGone(QString::fromLatin1(table)));
}

void TestFrmRep306::calendarByDepartment()
{
    AttendanceFixture f;
    addIncidences(f);
    f.incidence(f.e3, 3, "FAL", 1, QDate(2025, 2, 12));   // no department
    f.open();
    frmRep_306 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    tick(h, {0});
    QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.click("optOrden", 1));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    QVERIFY(probe.text(2, 1).endsWith(QStringLiteral("2025/02/28)  [Ord: Depto-Cod]")));
    QCOMPARE(probe.text(5, 1), QStringLiteral("     0   "));
    QCOMPARE(probe.row(7, 2), QStringLiteral("003|CARLA DIAZ"));
    QCOMPARE(probe.text(7, 11), QStringLiteral("0"));
    QCOMPARE(probe.text(10, 1), QStringLiteral("     10   Administración"));
    QCOMPARE(probe.text(12, 1), QStringLiteral("001"));
    QCOMPARE(probe.text(13, 11), QStringLiteral("0.5FAL"));
    QCOMPARE(probe.lastRow(), 13);
}

// Two kinds named FAL: choosing the mnemonic takes both, and a day with one of each lists
// them in one cell by the kind's number (the first kind's half day, then the second's whole
// day, though the second's was entered first).
void TestFrmRep306::kindsSharingAMnemonic()
{
    AttendanceFixture f;
    const int second = f.co.addIncidenceType({.mnemonico = QStringLiteral("FAL"), .tipo = 'D',
                                              .descripcion = QStringLiteral("Falta injustificada")});
    QVERIFY(second > f.co.incidenceTypeId(QStringLiteral("FAL")));
    f.co.addIncidence({.idEmpleado = f.e1, .idPeriodo = f.period(3), .idTipoIncidencia = second,
                       .fecha = QDate(2025, 2, 10), .valor = 1});
    f.incidence(f.e1, 3, "FAL", 0.5, QDate(2025, 2, 10));
    f.open();
    frmRep_306 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    tick(h, {0});
    QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
    QVERIFY(h.click("cmdUpdatePer"));
    for (int order : {0, 1}) {
        QVERIFY(h.click("optOrden", order));
        PeriodProbe probe;
        QVERIFY(probe.run(h));
        QCOMPARE(probe.handedOver.size(), 1);
        const int r = probe.lastRow();
        QCOMPARE(probe.text(r - 1, 1), QStringLiteral("001"));
        QCOMPARE(probe.text(r, 1) + QLatin1Char(' ') + probe.text(r, 11) + QLatin1Char(' ') + probe.text(r, 33),
                 QStringLiteral("Feb 0.5FAL,1FAL 1"));
    }
}

void TestFrmRep306::nothingFound()
{
    AttendanceFixture f;
    addIncidences(f);
    f.open();
    frmRep_306 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    tick(h, {2});   // HE3, only in February
    QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
    typeInto(h, &w, w.cboPer[1], QStringLiteral("2"));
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
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsMovs")));
    QVERIFY(w.cmdDoReport->isEnabled());
}

void TestFrmRep306::abortedAfterTheFirstEmployee()
{
    AttendanceFixture f;
    addIncidences(f);
    f.open();
    frmRep_306 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    tick(h, {0, 1, 3, 4});
    QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
    QVERIFY(h.click("cmdUpdatePer"));
    // The abort is asked once the first employee has been written.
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
    // 001 with its months Dic, Ene, Feb (rows 5-8), then the banner two rows below.
    QCOMPARE(probe.text(8, 1), QStringLiteral("Feb"));
    QCOMPARE(probe.text(10, 2), QStringLiteral("....Reporte ABORTADO...."));
    QCOMPARE(probe.lastRow(), 10);
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsMovs")));
    QVERIFY(w.cmdDoReport->isEnabled());
}

VIRELDO_TEST_MAIN(TestFrmRep306)
#include "tst_frmrep306.moc"
