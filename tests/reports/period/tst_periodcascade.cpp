// The period choice of the period report windows: Histórico, Vigente and
// Futuro lists, the exercise they use, and the check of a typed number.

#include <QTest>

#include "PeriodCascade.h"
#include "PeriodFixture.h"
#include "TypedComboPair.h"
#include "WindowHarness.h"
#include "frmRep_201.h"
#include "frmRep_202.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Collects each item text in index order so a whole combo list can be checked with one QCOMPARE;
// an empty combo gives an empty list.
QStringList items(const QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}
// Builds the decimal texts from from to to, both included: numbers(1, 4) gives "1", "2", "3", "4",
// and from above to gives an empty list.
QStringList numbers(int from, int to)
{
    QStringList l;
    for (int i = from; i <= to; ++i)
        l << QString::number(i);
    return l;
}
} // namespace

// Each slot opens its own fixture and window, so no case depends on what an earlier slot left
// selected.
class TestPeriodCascade : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void movementsModes();
    void incidencesModes();
    void periodZeroAndEmptyExercise();
    void typedPeriod();
    void typedDepartment();
    void companyWithoutDepartments();
};

// The concept movements window: Histórico lists the closed periods of the type's
// own exercise, Vigente its working period, Futuro the periods after it.
void TestPeriodCascade::movementsModes()
{
    // The fixture is opened before the window is created and opened, the same order every test
    // here keeps.
    PeriodFixture f;
    f.open();
    frmRep_201 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // Two types: the second is chosen; its exercise 2025, not the company's 2026.
    QCOMPARE(w.cboTipPer->currentText(), QStringLiteral("Quincenal"));
    QCOMPARE(w.lblEjerPerTrabajo->text(), QStringLiteral("Vigente:   Per_5    Ejer_2025"));
    QCOMPARE(items(w.cboYear), numbers(2020, 2029));   // 2026 minus 6 to plus 3
    QCOMPARE(w.cboYear->currentText(), QStringLiteral("2025"));
    QVERIFY(w.optHisVigFut[0]->isChecked());

    // Each row clicks one mode of optHisVigFut and expects the same list in both period combos,
    // the From and To selections, and whether the From combo and the year combo take input. The
    // last row repeats Histórico to check that coming back from Futuro rebuilds its list.
    const struct {
        int mode;
        QStringList list;
        QString first, last;
        bool editable;
        bool yearEnabled;
    } cases[] = {
        {0, numbers(1, 4), QStringLiteral("1"), QStringLiteral("4"), true, true},
        {1, {QStringLiteral("5")}, QStringLiteral("5"), QStringLiteral("5"), false, false},
        {2, numbers(6, 24), QStringLiteral("6"), QStringLiteral("24"), true, false},
        {0, numbers(1, 4), QStringLiteral("1"), QStringLiteral("4"), true, true},
    };
    for (const auto &c : cases) {
        QVERIFY(h.click("optHisVigFut", c.mode));
        QCOMPARE(items(w.cboPer[0]), c.list);
        QCOMPARE(items(w.cboPer[1]), c.list);
        QCOMPARE(w.cboPer[0]->currentText(), c.first);
        QCOMPARE(w.cboPer[1]->currentText(), c.last);
        QCOMPARE(w.cboPer[0]->isEnabled(), c.editable);
        QCOMPARE(w.cboYear->isEnabled(), c.yearEnabled);
        QCOMPARE(w.cboYear->currentText(), QStringLiteral("2025"));
        // The range label is "(first - last)" of the whole list, for example "(6 - 24)" in Futuro,
        // whatever the two combos select.
        QCOMPARE(w.lblRangoPer[1]->text(), QLatin1Char('(') + c.list.first() + QStringLiteral(" - ") + c.list.last() + QLatin1Char(')'));
        // No concept listed yet.
        QVERIFY(!w.cmdDoReport->isEnabled());
    }
    // Another exercise lists all its periods; another type starts on its own exercise.
    QVERIFY(h.select("cboTipPer", QStringLiteral("Semanal")));
    QCOMPARE(w.cboYear->currentText(), QStringLiteral("2025"));
    // Semanal's Histórico in 2025 is 1 to 11, the periods before its working period 12, which
    // incidencesModes shows in Vigente.
    QCOMPARE(items(w.cboPer[0]), numbers(1, 11));
    QVERIFY(h.select("cboYear", QStringLiteral("2024")));
    QCOMPARE(w.cboPer[0]->itemText(0), QStringLiteral("1"));
    // In another exercise the list starts at 1 and holds every period, at least 52 items here.
    QVERIFY(w.cboPer[0]->count() >= 52);
    // To selects the last item, so the default range covers the whole exercise.
    QCOMPARE(w.cboPer[1]->currentIndex(), w.cboPer[1]->count() - 1);
    // Changing the mode goes back to the type's exercise.
    QVERIFY(h.click("optHisVigFut", 2));
    QCOMPARE(w.cboYear->currentText(), QStringLiteral("2025"));
    // Futuro starts after working period 12. The upper end is read from the combo itself, so the
    // check does not fix how many periods the exercise has.
    QCOMPARE(items(w.cboPer[0]), numbers(13, w.cboPer[0]->itemText(w.cboPer[0]->count() - 1).toInt()));
}

// The incidences window: Vigente first, Histórico lists every period of the
// exercise and offers the last closed one as the last.
void TestPeriodCascade::incidencesModes()
{
    PeriodFixture f;
    f.open();
    frmRep_202 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // Here option 0 is Vigente, while in frmRep_201 option 0 is Histórico.
    QVERIFY(w.optVigHis[0]->isChecked());
    QCOMPARE(items(w.cboPer[0]), QStringList{QStringLiteral("5")});
    QVERIFY(!w.cboPer[0]->isEnabled());
    QVERIFY(!w.cboYear->isEnabled());
    QCOMPARE(w.cboYear->currentText(), QStringLiteral("2025"));
    // The report button is already enabled when the window opens in Vigente.
    QVERIFY(w.cmdDoReport->isEnabled());
    QCOMPARE(w.lblRangoPer[1]->text(), QStringLiteral("(5 - 5)"));

    QVERIFY(h.click("optVigHis", 1));
    // Histórico here lists the whole exercise, 1 to 24 including working period 5 and later. To
    // still selects 4, the last closed period, and the label shows the whole list as "(1 - 24)".
    QCOMPARE(items(w.cboPer[0]), numbers(1, 24));
    QCOMPARE(w.cboPer[0]->currentText(), QStringLiteral("1"));
    QCOMPARE(w.cboPer[1]->currentText(), QStringLiteral("4"));
    QCOMPARE(w.lblRangoPer[1]->text(), QStringLiteral("(1 - 24)"));
    QVERIFY(w.cboYear->isEnabled());
    // Another exercise: the last period of its list.
    QVERIFY(h.select("cboYear", QStringLiteral("2024")));
    // Quincenal has nothing listed in 2024, so only the "0" placeholder appears, disabled, and the
    // report cannot run.
    QCOMPARE(items(w.cboPer[0]), QStringList{QStringLiteral("0")});
    QVERIFY(!w.cmdDoReport->isEnabled());
    QVERIFY(!w.cboPer[0]->isEnabled());
    QVERIFY(h.select("cboTipPer", QStringLiteral("Semanal")));
    // Changing the type to Semanal selects the last item of To and enables the report again.
    QCOMPARE(w.cboPer[1]->currentIndex(), w.cboPer[1]->count() - 1);
    QVERIFY(w.cmdDoReport->isEnabled());
    // Back to Vigente: the type's own exercise and working period.
    QVERIFY(h.click("optVigHis", 0));
    QCOMPARE(w.cboYear->currentText(), QStringLiteral("2025"));
    QCOMPARE(items(w.cboPer[0]), QStringList{QStringLiteral("12")});
}

// Working period 0 counts only when period 0 exists; a first period 0 is real.
void TestPeriodCascade::periodZeroAndEmptyExercise()
{
    PeriodFixture f;
    // Mensual has working period 0 and exercise 2025. Its Futuro list below shows periods 1 to 12
    // with no period 0.
    f.co.addPeriodType({.id = 3, .nombre = QStringLiteral("Periodo Mensual"), .dias = 30, .ejercicio = 2025,
                        .periodoTrabajo = 0, .exercises = {2025}});
    // Extraordinario lists no exercises but gets one explicit period numbered 0 in 2025.
    f.co.addPeriodType({.id = 4, .nombre = QStringLiteral("Periodo Extraordinario"), .dias = 30, .ejercicio = 2025,
                        .periodoTrabajo = 0, .exercises = {}});
    f.co.addPeriod({.idTipoPeriodo = 4, .ejercicio = 2025, .numero = 0, .inicio = QDate(2025, 12, 1),
                    .fin = QDate(2025, 12, 20)});
    f.co.addPeriodType({.id = 5, .nombre = QStringLiteral("Periodo Especial"), .dias = 30, .ejercicio = 2025,
                        .periodoTrabajo = 2, .exercises = {}});
    // Especial gets periods 0 to 3. Period n spans day 1 to day 28 of month 1 + n, so n = 3 falls
    // in April.
    for (int n = 0; n <= 3; ++n)
        f.co.addPeriod({.idTipoPeriodo = 5, .ejercicio = 2025, .numero = n, .inicio = QDate(2025, 1 + n, 1),
                        .fin = QDate(2025, 1 + n, 28)});
    f.open();
    frmRep_201 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // Listing concepts first is needed: with no concept listed the report button stays off in
    // every mode, which would hide the period checks.
    QVERIFY(h.click("optPDO", 0));
    QVERIFY(h.click("cmdUpdateConcep"));
    // Vigente with working period 0: only a real period 0 lets the report run.
    QVERIFY(h.click("optHisVigFut", 1));
    // Both types show "0" in Vigente, but only Extraordinario has a real period 0, so only it lets
    // the report run.
    const struct { const char *type; bool runs; } cases[] = {{"Mensual", false}, {"Extraordinario", true}};
    for (const auto &c : cases) {
        QVERIFY(h.select("cboTipPer", QString::fromLatin1(c.type)));
        QCOMPARE(items(w.cboPer[0]), QStringList{QStringLiteral("0")});
        QVERIFY2(w.cmdDoReport->isEnabled() == c.runs, c.type);
    }
    // Histórico starting at a real period 0.
    QVERIFY(h.click("optHisVigFut", 0));
    QVERIFY(h.select("cboTipPer", QStringLiteral("Especial")));
    // Especial's working period is 2, so Histórico holds the closed periods 0 and 1. A real period
    // 0 leads the list and is selectable.
    QCOMPARE(items(w.cboPer[0]), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    QVERIFY(w.cboPer[0]->isEnabled());
    QVERIFY(w.cmdDoReport->isEnabled());
    // Futuro when the working period is the last: the placeholder, nothing to run.
    QVERIFY(h.select("cboTipPer", QStringLiteral("Especial")));
    QVERIFY(h.click("optHisVigFut", 2));
    // Working period 2 leaves only period 3 for Futuro.
    QCOMPARE(items(w.cboPer[0]), QStringList{QStringLiteral("3")});
    QVERIFY(h.select("cboTipPer", QStringLiteral("Mensual")));
    // Mensual's working period 0 is not a real period, so Futuro lists every period from 1.
    QCOMPARE(items(w.cboPer[0]), numbers(1, 12));
    QVERIFY(h.select("cboTipPer", QStringLiteral("Extraordinario")));
    // Extraordinario's working period 0 is its only period, so Futuro has nothing after it and
    // shows the locked placeholder.
    QCOMPARE(items(w.cboPer[0]), QStringList{QStringLiteral("0")});
    QVERIFY(!w.cboPer[0]->isEnabled());
    QVERIFY(!w.cmdDoReport->isEnabled());
}

void TestPeriodCascade::typedPeriod()
{
    PeriodFixture f;
    f.open();
    frmRep_201 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // Captures the message boxes the window raises; boxes() reads them and reset() clears them
    // between cases.
    UiHookScope hooks;
    // Focus, type and leave with Tab, because the check runs when the combo loses focus. The pumps
    // let the focus change happen before the text is set and after the Tab.
    auto typeAndLeave = [&](int index, const QString &text) {
        w.cboPer[index]->setFocus();
        WindowHarness::pump();
        w.cboPer[index]->setEditText(text);
        h.key(Qt::Key_Tab);
        WindowHarness::pump();
    };
    // The range (1 - 4) is Histórico's default list; the message keeps two blanks on each side of
    // the typed text.
    const QString message = QStringLiteral("Periodo  %1  es Inválido.  Debe estar en el Rango: (1 - 4)");
    // Refused: 99 above the range, an empty text, a 20-digit number shown exactly as typed, and 5,
    // the working period, which is outside Histórico's list.
    const struct { int index; const char *typed; const char *shown; } refused[] = {
        {0, "99", "99"}, {0, "", ""}, {1, "12345678901234567890", "12345678901234567890"}, {1, "5", "5"}};
    for (const auto &c : refused) {
        hooks.reset();
        typeAndLeave(c.index, QString::fromLatin1(c.typed));
        QCOMPARE(hooks.boxes().size(), 1);
        QCOMPARE(hooks.boxes()[0].title, QStringLiteral("Periodo Incorrecto"));
        QCOMPARE(hooks.boxes()[0].text, message.arg(QLatin1String(c.shown)));
        // After a refusal the focus stays on the combo that was typed in.
        QCOMPARE(h.focusKey(), QStringLiteral("cboPer(%1)").arg(c.index));
        // Puts back a valid end, item 0 ("1") for From or item 3 ("4") for To, and leaves the
        // combo, so each case starts from the full 1 to 4 range.
        w.cboPer[c.index]->setEditText(w.cboPer[c.index]->itemText(c.index == 0 ? 0 : 3));
        h.key(Qt::Key_Tab);
        WindowHarness::pump();
    }
    // Accepted numbers keep the pair in order.
    const struct { int index; const char *typed; const char *first; const char *last; } accepted[] = {
        {0, "003", "3", "4"}, {1, "2", "2", "2"}, {1, "4", "2", "4"}, {0, "4", "4", "4"}, {1, "1", "1", "1"}};
    for (const auto &c : accepted) {
        hooks.reset();
        typeAndLeave(c.index, QString::fromLatin1(c.typed));
        QCOMPARE(hooks.boxes().size(), 0);
        QCOMPARE(w.cboPer[0]->currentText(), QString::fromLatin1(c.first));
        QCOMPARE(w.cboPer[1]->currentText(), QString::fromLatin1(c.last));
    }
    // Letters never reach the combo.
    w.cboPer[0]->setFocus();
    WindowHarness::pump();
    w.cboPer[0]->lineEdit()->selectAll();
    // Typed letters are dropped, so "a2b" over the selected text leaves only "2".
    QTest::keyClicks(w.cboPer[0], QStringLiteral("a2b"));
    QCOMPARE(w.cboPer[0]->currentText(), QStringLiteral("2"));
}

void TestPeriodCascade::typedDepartment()
{
    PeriodFixture f;
    f.open();
    frmRep_202 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // The departments run from 10 to 20, and the pair starts on the two ends.
    QCOMPARE(w.lblRangoDep[1]->text(), QStringLiteral("(10 - 20)"));
    QCOMPARE(w.cboDep[0]->currentText(), QStringLiteral("10"));
    QCOMPARE(w.cboDep[1]->currentText(), QStringLiteral("20"));
    UiHookScope hooks;
    w.cboDep[0]->setFocus();
    WindowHarness::pump();
    w.cboDep[0]->setEditText(QStringLiteral("40"));
    h.key(Qt::Key_Tab);
    WindowHarness::pump();
    QCOMPARE(hooks.boxes().size(), 1);
    QCOMPARE(hooks.boxes()[0].title, QStringLiteral("Depto Incorrecto"));
    // This message differs from the period one: a single blank before "Rango" and no "Debe estar
    // en el".
    QCOMPARE(hooks.boxes()[0].text, QStringLiteral("Depto  40  es Inválido. Rango: (10 - 20)"));
    QCOMPARE(h.focusKey(), QStringLiteral("cboDep(0)"));
    hooks.reset();
    // 20 equals the To end, so it is accepted and To stays unchanged.
    w.cboDep[0]->setEditText(QStringLiteral("20"));
    h.key(Qt::Key_Tab);
    WindowHarness::pump();
    QCOMPARE(hooks.boxes().size(), 0);
    QCOMPARE(w.cboDep[0]->currentText(), QStringLiteral("20"));
    QCOMPARE(w.cboDep[1]->currentText(), QStringLiteral("20"));
}

// No departments at all: the pair is empty, takes any text, and lets the focus go.
void TestPeriodCascade::companyWithoutDepartments()
{
    // This test builds its own company with one period type and no departments, then points the
    // global connection and gCompanyDb at it.
    QTemporaryDir dir;
    demo::Fixture fixture(dir.path());
    demo::Company co = fixture.addCompany(QStringLiteral("ctSinDeptos"));
    co.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Semanal"), .periodoTrabajo = 3});
    fixture.finish();
    gCnn.Open(fixture.dataSource());
    gCnn.SetDefaultDatabase(QStringLiteral("ctSinDeptos"));
    gCompanyDb = QStringLiteral("ctSinDeptos");
    {
        frmRep_202 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QCOMPARE(w.cboDep[0]->count(), 0);
        QCOMPARE(w.lblRangoDep[1]->text(), QString());
        UiHookScope hooks;
        w.cboDep[0]->setFocus();
        WindowHarness::pump();
        // Leaving the empty combo raises no box and does not hold the focus.
        h.key(Qt::Key_Tab);
        WindowHarness::pump();
        QCOMPARE(hooks.boxes().size(), 0);
        QVERIFY(h.focusKey() != QStringLiteral("cboDep(0)"));
        // The department check accepts the empty pair for index 0.
        QVERIFY(w.departmentCheck()->validate(0));
    }
    gCnn.Close();
}

VIRELDO_TEST_MAIN(TestPeriodCascade)
#include "tst_periodcascade.moc"
