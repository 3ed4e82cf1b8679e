// The employee catalogue window: start state, the status grid, the date
// ranges, the orders and the extra-field filter, abort, exit and the
// classification hand-over.

#include <QTest>

#include "CatalogFixture.h"
#include "EmployeePicker.h"
#include "EmployeeReports.h"
#include "ReportRegistry.h"
#include "frmReportes.h"
#include "Controls.h"
#include "MsgBox.h"
#include "Twips.h"
#include "WindowHarness.h"
#include "frmRep_101.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

// Drives the frmRep_101 window through a WindowHarness to check its interactive rules: how the
// status and range boxes enable each other and the run button, how the date buttons hand editing
// to the shared dtpFecIniFin picker and take the date back as yyyy-MM-dd, how the orders show the
// extra-field filter, and how Escape, exit, abort and the classification dialog behave. Each test
// opens a CatalogFixture first, because lists and labels come from that catalogue. Modal windows
// and message boxes are caught by a UiHookScope created before the action that raises them;
// driveNextModal runs its callback while the modal is open. Window positions pass through
// gPosPicker and gPosClsfCEN in twips, where index 1 is left and 2 is top.
class TestFrmRep101Window : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pickerFirstButtonOpensTheWindow();
    void startState();
    void uncheckingActivoFreesReingreso();
    void checkingActivoGreysReingresoAgain();
    void runNeedsAPeriodTypeAndAStatus();
    void rangeBoxShowsAndClearsTheDates();
    void datesKeepTheirOrder_data();
    void datesKeepTheirOrder();
    void deleteInThePickerEmptiesTheDate();
    void datesTypedInTheDisplayFormat_data();
    void datesTypedInTheDisplayFormat();
    void refusedTypedDateKeepsTheCaption();
    void pickerStaysOpenWhileAnotherWindowIsActive();
    void orderByExtraFieldShowsItsFilter();
    void benefitTypeTakesItsOrderAway();
    void extraFieldBoundsTakeDigitsOnly();
    void salirHandsBackThePosition();
    void escapeLeaves_data();
    void escapeLeaves();
    void escapeInABoundEditEndsOnlyTheEdit();
    void abortAsksAndSetsTheFlag_data();
    void abortAsksAndSetsTheFlag();
    void classificationHandOver_data();
    void classificationHandOver();
};

// The picker's first button opens the report window modally; the callback reads the frame title
// and then exits, so press(0) can return.
void TestFrmRep101Window::pickerFirstButtonOpensTheWindow()
{
    CatalogFixture f;
    f.open();
    EmployeePicker p;
    QVERIFY(p.open());
    QVERIFY(p.picker.cmdPickReport[0]->isEnabled());
    UiHookScope hooks;
    QString frame;
    // The callback is registered before press(0), so it runs while the report window is still
    // open.
    hooks.driveNextModal([&](WindowHarness &report) {
        frame = report.get<QGroupBox>(QStringLiteral("fraRep_101"))->title();
        QVERIFY(report.click(QStringLiteral("cmdExitRep_101")));
    });
    QVERIFY(p.press(0));
    // Exactly one modal window is opened, and it is frmRep_101.
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].name, QStringLiteral("frmRep_101"));
    QCOMPARE(frame, QStringLiteral(" Catálogo Empleados "));
}

void TestFrmRep101Window::startState()
{
    CatalogFixture f;
    f.open();
    // The window takes its start position from gPosPicker, which is why it is set before
    // construction: left 1500 and top 1200 come back from WindowRectTwips.
    gPosPicker = {0, 1500, 1200, 9000, 12000};
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());

    QCOMPARE(w.fraRep_101->title(), QStringLiteral(" Catálogo Empleados "));
    QCOMPARE(w.lblCompany->text(), QStringLiteral("Empresa Catálogo SA"));
    const TwipsRect r = WindowRectTwips(&w);
    QCOMPARE(r.left, 1500);
    QCOMPARE(r.top, 1200);
    QVERIFY(w.windowTitle().startsWith(QStringLiteral("Vireldo")));

    QCOMPARE(w.lstTipPer->count(), 2);
    QCOMPARE(w.lstTipPer->item(0)->text(), QStringLiteral("Semanal"));
    QCOMPARE(w.lstTipPer->item(1)->text(), QStringLiteral("Quincenal"));
    QCOMPARE(w.lstTipPer->item(0)->checkState(), Qt::Checked);
    QCOMPARE(w.lstTipPer->item(1)->checkState(), Qt::Checked);
    for (QComboBox *c : {w.cboTipPrest, w.cboDepto, w.cboTurno, w.cboPuesto})
        QCOMPARE(c->currentText(), QStringLiteral("*  TODOS"));
    QCOMPARE(w.cboDepto->itemText(1), QStringLiteral("10  Administración"));
    QCOMPARE(w.cboTipPrest->itemText(2), QStringLiteral("2  Sindicalizados"));

    // Statuses start as A checked, B unchecked and R grey (value 2) and disabled.
    QCOMPARE(CheckValue(w.chkABR[0]), 1);
    QCOMPARE(CheckValue(w.chkABR[1]), 0);
    QCOMPARE(CheckValue(w.chkABR[2]), 2);
    QVERIFY(!w.chkABR[2]->isEnabled());
    // A range box is enabled only while its status is checked or grey, so B's range box starts
    // disabled.
    QVERIFY(w.chkRango[0]->isEnabled());
    QVERIFY(!w.chkRango[1]->isEnabled());
    QVERIFY(w.chkRango[2]->isEnabled());
    // The six date buttons come in pairs per range (0/1 for A, 2/3 for B, 4/5 for R) and stay
    // hidden until that range is checked.
    for (int i = 0; i < 6; ++i)
        QVERIFY(w.cmdFecInFi[i]->isHidden());
    // The default order is optOrden[1]; fraCEN is shown only for optOrden[9].
    QVERIFY(w.optOrden[1]->isChecked());
    QVERIFY(w.fraCEN->isHidden());
    QCOMPARE(w.cboCENNum->currentIndex(), 0);
    QCOMPARE(w.lblCENDsc->text(), QStringLiteral("Ruta"));
    QCOMPARE(CheckValue(w.chkInfoSen), 0);
    QCOMPARE(CheckValue(w.chkBajasReingresos), 0);
    QVERIFY(w.cmdDoReport->isEnabled());
    QVERIFY(w.cmdAbortar->isHidden());
    QVERIFY(w.prgDoingReport->isHidden());
    QVERIFY(w.lblDoingReport->isHidden());
}

void TestFrmRep101Window::uncheckingActivoFreesReingreso()
{
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // The ranges for A and R are checked first, so the next step can show that unchecking A clears
    // both of them.
    QVERIFY(h.click("chkRango", 0));
    QVERIFY(h.click("chkRango", 2));
    QVERIFY(w.cmdFecInFi[0]->isVisible());
    QVERIFY(w.cmdFecInFi[5]->isVisible());

    // Unchecking A also clears the grey R and enables it, unchecks and disables both range boxes,
    // and hides their dates; with no status left, the run button is disabled.
    QVERIFY(h.click("chkABR", 0));
    QCOMPARE(CheckValue(w.chkABR[0]), 0);
    QCOMPARE(CheckValue(w.chkABR[2]), 0);
    QVERIFY(w.chkABR[2]->isEnabled());
    QCOMPARE(CheckValue(w.chkRango[0]), 0);
    QCOMPARE(CheckValue(w.chkRango[2]), 0);
    QVERIFY(!w.chkRango[0]->isEnabled());
    QVERIFY(!w.chkRango[2]->isEnabled());
    for (int i : {0, 1, 4, 5})
        QVERIFY(w.cmdFecInFi[i]->isHidden());
    QVERIFY(!w.cmdDoReport->isEnabled());

    // Reingreso is now a status of its own: a click checks it (no grey step).
    QVERIFY(h.click("chkABR", 2));
    QCOMPARE(CheckValue(w.chkABR[2]), 1);
    // R's range box is enabled again as soon as R itself is checked.
    QVERIFY(w.chkRango[2]->isEnabled());
    QVERIFY(w.cmdDoReport->isEnabled());
}

void TestFrmRep101Window::checkingActivoGreysReingresoAgain()
{
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkABR", 0));
    QVERIFY(h.click("chkABR", 2));
    QCOMPARE(CheckValue(w.chkABR[2]), 1);
    // Checking A puts R back to grey and disabled even though R was checked, while R's range box
    // stays enabled.
    QVERIFY(h.click("chkABR", 0));
    QCOMPARE(CheckValue(w.chkABR[2]), 2);
    QVERIFY(!w.chkABR[2]->isEnabled());
    QVERIFY(w.chkRango[2]->isEnabled());
    // B is independent of A: checking it enables its own range box.
    QVERIFY(h.click("chkABR", 1));
    QCOMPARE(CheckValue(w.chkABR[1]), 1);
    QVERIFY(w.chkRango[1]->isEnabled());
}

void TestFrmRep101Window::runNeedsAPeriodTypeAndAStatus()
{
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // The run needs at least one period type, so unchecking only one of the two keeps it enabled.
    QVERIFY(h.checkItem("lstTipPer", 0, false));
    QVERIFY(w.cmdDoReport->isEnabled());
    QVERIFY(h.checkItem("lstTipPer", 1, false));
    QVERIFY(!w.cmdDoReport->isEnabled());
    QVERIFY(h.checkItem("lstTipPer", 1, true));
    QVERIFY(w.cmdDoReport->isEnabled());
    // Unchecking A clears R as well, which leaves no status; checking B is enough to allow the run
    // again.
    QVERIFY(h.click("chkABR", 0));
    QVERIFY(!w.cmdDoReport->isEnabled());
    QVERIFY(h.click("chkABR", 1));
    QVERIFY(w.cmdDoReport->isEnabled());
}

void TestFrmRep101Window::rangeBoxShowsAndClearsTheDates()
{
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkRango", 0));
    // The clicked button is hidden and the picker takes its place, starting at today's date
    // because the button is empty.
    QVERIFY(h.click("cmdFecInFi", 0));
    QVERIFY(w.dtpFecIniFin->isVisible());
    QVERIFY(w.cmdFecInFi[0]->isHidden());
    QCOMPARE(w.dtpFecIniFin->date(), QDate::currentDate());
    w.dtpFecIniFin->setDate(QDate(2020, 1, 31));
    // Return commits the date: the picker hides, and the button shows again with the date as
    // yyyy-MM-dd.
    QVERIFY(h.key(Qt::Key_Return));
    QVERIFY(w.dtpFecIniFin->isHidden());
    QCOMPARE(w.cmdFecInFi[0]->text(), QStringLiteral("2020-01-31"));
    QVERIFY(w.cmdFecInFi[0]->isVisible());
    // Unchecking the range box empties its captions and hides the buttons again.
    QVERIFY(h.click("chkRango", 0));
    QCOMPARE(w.cmdFecInFi[0]->text(), QString());
    QVERIFY(w.cmdFecInFi[0]->isHidden());
}

void TestFrmRep101Window::datesKeepTheirOrder_data()
{
    // first and second are button indices within range A (0 is from, 1 is to), edited in that
    // order.
    QTest::addColumn<int>("first");
    QTest::addColumn<QDate>("firstDate");
    QTest::addColumn<int>("second");
    QTest::addColumn<QDate>("secondDate");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // To is set to Jan 31 and then from to Feb 15; the later edit wins and empties the bound it
    // contradicts.
    QTest::newRow("from after to empties to") << 1 << QDate(2020, 1, 31) << 0 << QDate(2020, 2, 15)
                                              << QStringLiteral("2020-02-15") << QString();
    QTest::newRow("to before from empties from") << 0 << QDate(2020, 1, 1) << 1 << QDate(2019, 12, 31)
                                                 << QString() << QStringLiteral("2019-12-31");
    // Equal bounds are not treated as out of order, so both stay.
    QTest::newRow("ordered bounds stay") << 0 << QDate(2020, 1, 1) << 1 << QDate(2020, 1, 1)
                                         << QStringLiteral("2020-01-01") << QStringLiteral("2020-01-01");
}

void TestFrmRep101Window::datesKeepTheirOrder()
{
    QFETCH(int, first);
    QFETCH(QDate, firstDate);
    QFETCH(int, second);
    QFETCH(QDate, secondDate);
    QFETCH(QString, from);
    QFETCH(QString, to);
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkRango", 0));
    // The same picker edits both bounds one after the other.
    QVERIFY(h.click("cmdFecInFi", first));
    w.dtpFecIniFin->setDate(firstDate);
    QVERIFY(h.key(Qt::Key_Return));
    QVERIFY(h.click("cmdFecInFi", second));
    w.dtpFecIniFin->setDate(secondDate);
    QVERIFY(h.key(Qt::Key_Return));
    QCOMPARE(w.cmdFecInFi[0]->text(), from);
    QCOMPARE(w.cmdFecInFi[1]->text(), to);
}

void TestFrmRep101Window::deleteInThePickerEmptiesTheDate()
{
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkRango", 0));
    QVERIFY(h.click("cmdFecInFi", 1));
    w.dtpFecIniFin->setDate(QDate(2021, 5, 5));
    QVERIFY(h.key(Qt::Key_Return));
    QCOMPARE(w.cmdFecInFi[1]->text(), QStringLiteral("2021-05-05"));
    QVERIFY(h.click("cmdFecInFi", 1));
    // Reopening a filled button starts the picker on that button's date instead of today.
    QCOMPARE(w.dtpFecIniFin->date(), QDate(2021, 5, 5));
    // Delete empties the caption but keeps the button visible, unlike unchecking the range box.
    QVERIFY(h.key(Qt::Key_Delete));
    QCOMPARE(w.cmdFecInFi[1]->text(), QString());
    QVERIFY(w.cmdFecInFi[1]->isVisible());
}

void TestFrmRep101Window::datesTypedInTheDisplayFormat_data()
{
    // Typed as the box shows dates (yyyy-MM-dd), separators included.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::newRow("every digit") << "2025-01-01" << QDate(2025, 1, 1);
    QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29);
    QTest::newRow("end of year") << "1999-12-31" << QDate(1999, 12, 31);
    // Single-digit months and days are accepted without padding.
    QTest::newRow("one-digit month and day") << "2025-3-7" << QDate(2025, 3, 7);
    // Eight digits with no separators are read as yyyyMMdd.
    QTest::newRow("without separators") << "20250101" << QDate(2025, 1, 1);
    // The other order is the date meant.
    QTest::newRow("day first") << "30/11/2025" << QDate(2025, 11, 30);
    // As yyyyMMdd, 30112025 would give month 20; the expected date is the ddMMyyyy reading.
    QTest::newRow("day first, eight digits") << "30112025" << QDate(2025, 11, 30);
}

void TestFrmRep101Window::datesTypedInTheDisplayFormat()
{
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkRango", 0));
    QVERIFY(h.click("cmdFecInFi", 0));
    // Clicking the button moves focus into the picker, so the key clicks below reach it.
    QVERIFY(w.dtpFecIniFin->hasFocus());
    QTest::keyClicks(w.dtpFecIniFin, typed);
    // Enter takes the typed date into the range's button.
    QVERIFY(h.key(Qt::Key_Return));
    // Whatever form was typed, the caption always shows yyyy-MM-dd.
    QCOMPARE(w.cmdFecInFi[0]->text(), date.toString(QStringLiteral("yyyy-MM-dd")));
}

// A text that is no date, ended with Enter: the picker names the date it edits and stays open
// on it; the button keeps its caption; Delete then empties it as usual.
void TestFrmRep101Window::refusedTypedDateKeepsTheCaption()
{
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkRango", 0));
    QVERIFY(h.click("cmdFecInFi", 1));
    // A valid date is committed first, so the test can show that the refused entry leaves it
    // untouched.
    QVERIFY(h.type("dtpFecIniFin", "2021-05-05"));
    QVERIFY(h.key(Qt::Key_Return));
    QCOMPARE(w.cmdFecInFi[1]->text(), QStringLiteral("2021-05-05"));
    // The hooks are armed before the bad entry so that they capture its message box.
    UiHookScope hooks;
    QVERIFY(h.click("cmdFecInFi", 1));
    // 2021-02-30 is well formed, but February has no 30th.
    QTest::keyClicks(w.dtpFecIniFin, "2021-02-30");
    QVERIFY(h.key(Qt::Key_Return));
    QCOMPARE(hooks.boxes().size(), 1);
    // The message names the status and the bound, "Activo, Fecha Final", for button 1 of range A,
    // followed by the text as typed.
    QVERIFY2(hooks.boxes()[0].text.startsWith(QStringLiteral("Activo, Fecha Final: «2021-02-30» no es una fecha del calendario")),
             qPrintable(hooks.boxes()[0].text));
    QVERIFY(w.dtpFecIniFin->isVisible() && w.dtpFecIniFin->hasFocus());
    // The picker falls back to the last accepted date, not to today.
    QCOMPARE(w.dtpFecIniFin->date(), QDate(2021, 5, 5));
    QCOMPARE(w.cmdFecInFi[1]->text(), QStringLiteral("2021-05-05"));
    QVERIFY(h.key(Qt::Key_Delete));
    QCOMPARE(w.cmdFecInFi[1]->text(), QString());
    QVERIFY(w.cmdFecInFi[1]->isVisible());
}

// Another window taking the activation (a message box, another program) is no leaving of the
// picker: it stays open on what was typed, and the caption changes only when the clerk ends it.
void TestFrmRep101Window::pickerStaysOpenWhileAnotherWindowIsActive()
{
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkRango", 0));
    QVERIFY(h.click("cmdFecInFi", 0));
    // The text is only typed here and not committed with Return.
    QTest::keyClicks(w.dtpFecIniFin, "30/11/2025");
    QWidget other;
    other.show();
    // Activating another top-level window does not commit the picker's text.
    QApplication::setActiveWindow(&other);
    WindowHarness::pump();
    QVERIFY(!w.isActiveWindow());
    QVERIFY(w.dtpFecIniFin->isVisible());
    QCOMPARE(w.cmdFecInFi[0]->text(), QString());
    QApplication::setActiveWindow(&w);
    WindowHarness::pump();
    // When the report window becomes active again, focus goes back to the picker with its typed
    // text.
    QVERIFY(w.dtpFecIniFin->hasFocus());
    QVERIFY(h.key(Qt::Key_Return));
    // The day-first text is committed only now, as 2025-11-30.
    QCOMPARE(w.cmdFecInFi[0]->text(), QStringLiteral("2025-11-30"));
}

void TestFrmRep101Window::orderByExtraFieldShowsItsFilter()
{
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // Index 9 is the extra-field order, which shows fraCEN.
    QVERIFY(h.click("optOrden", 9));
    QVERIFY(w.fraCEN->isVisible());
    QVERIFY(h.selectIndex("cboCENNum", 1));
    // The label follows the chosen extra field.
    QCOMPARE(w.lblCENDsc->text(), QStringLiteral("Extra Num2"));
    QVERIFY(h.click("optOrden", 0));
    QVERIFY(w.fraCEN->isHidden());
}

void TestFrmRep101Window::benefitTypeTakesItsOrderAway()
{
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // Choosing a specific benefit type disables optOrden[8] and moves the checked order to
    // optOrden[1].
    QVERIFY(h.click("optOrden", 8));
    QVERIFY(h.selectIndex("cboTipPrest", 1));
    QVERIFY(w.optOrden[1]->isChecked());
    QVERIFY(!w.optOrden[8]->isEnabled());
    // Going back to all benefit types enables optOrden[8] again, but the order stays on
    // optOrden[1].
    QVERIFY(h.selectIndex("cboTipPrest", 0));
    QVERIFY(w.optOrden[8]->isEnabled());
    QVERIFY(w.optOrden[1]->isChecked());
}

void TestFrmRep101Window::extraFieldBoundsTakeDigitsOnly()
{
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optOrden", 9));
    QVERIFY(h.click("chkRangoCEN"));
    QVERIFY(h.click("cmdCENInFi", 0));
    // Only the digits of "-1a2" are kept: the minus sign and the letter are dropped, leaving "12".
    QVERIFY(h.type("txtCENInFi", "-1a2"));
    QVERIFY(h.key(Qt::Key_Return));
    QCOMPARE(w.cmdCENInFi[0]->text(), QStringLiteral("12"));
}

void TestFrmRep101Window::salirHandsBackThePosition()
{
    CatalogFixture f;
    f.open();
    gPosPicker = {0, 300, 450, 9000, 12000};
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // The window is moved after it opens; exit writes its current left and top into gPosPicker,
    // replacing the 300/450 it opened with.
    MoveWindowTwips(&w, 2400, 1800);
    QVERIFY(h.click("cmdExitRep_101"));
    QVERIFY(!w.isVisible());
    QCOMPARE(gPosPicker[1], 2400);
    QCOMPARE(gPosPicker[2], 1800);
}

void TestFrmRep101Window::escapeLeaves_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("department combo") << QStringLiteral("cboDepto");
    QTest::newRow("period-type list") << QStringLiteral("lstTipPer");
    QTest::newRow("check box") << QStringLiteral("chkInfoSen");
}

// Escape presses "Salir", as in the other report windows, wherever the clerk left the focus:
// the window closes and hands its position back.
void TestFrmRep101Window::escapeLeaves()
{
    QFETCH(QString, focus);
    CatalogFixture f;
    f.open();
    gPosPicker = {0, 300, 450, 9000, 12000};
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    MoveWindowTwips(&w, 2400, 1800);
    QVERIFY(h.focus(focus));
    QVERIFY(h.key(Qt::Key_Escape));
    // The close is handled through the event loop, so pending events are pumped before visibility
    // is checked.
    WindowHarness::pump();
    // On failure, the message names the widget that held the focus.
    QVERIFY2(!w.isVisible(), qPrintable(h.focusKey()));
    QCOMPARE(gPosPicker[1], 2400);
}

// While an extra-field bound is typed, Escape only ends the edit and keeps the bound; the next
// Escape leaves the window.
void TestFrmRep101Window::escapeInABoundEditEndsOnlyTheEdit()
{
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optOrden", 9));
    QVERIFY(h.click("chkRangoCEN"));
    QVERIFY(h.click("cmdCENInFi", 1));
    QVERIFY(h.type("txtCENInFi", "25"));
    QVERIFY(h.key(Qt::Key_Return));
    QCOMPARE(w.cmdCENInFi[1]->text(), QStringLiteral("25"));
    QVERIFY(h.click("cmdCENInFi", 1));
    // The second edit types "99", which Escape must discard.
    QVERIFY(h.type("txtCENInFi", "99"));
    QVERIFY(h.key(Qt::Key_Escape));
    WindowHarness::pump();
    QVERIFY(w.isVisible());
    QVERIFY(w.txtCENInFi->isHidden());
    // The bound committed earlier survives the Escape.
    QCOMPARE(w.cmdCENInFi[1]->text(), QStringLiteral("25"));
    QVERIFY(h.key(Qt::Key_Escape));
    WindowHarness::pump();
    QVERIFY(!w.isVisible());
}

void TestFrmRep101Window::abortAsksAndSetsTheFlag_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("aborted");
    QTest::newRow("yes") << vbYes << true;
    QTest::newRow("no") << vbNo << false;
}

void TestFrmRep101Window::abortAsksAndSetsTheFlag()
{
    QFETCH(int, answer);
    QFETCH(bool, aborted);
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    UiHookScope hooks;
    hooks.answerNextBox(answer);
    // gAbort is preset to the opposite of the expected value, so the comparison proves the click
    // wrote it; the "no" answer actively writes false.
    gAbort = !aborted;
    // The handler is called directly, because cmdAbortar is hidden outside a run.
    w.cmdAbortar_Click();
    QCOMPARE(gAbort, aborted);
    QCOMPARE(hooks.boxes().size(), 1);
    QCOMPARE(hooks.boxes()[0].text, QStringLiteral("¿ Desea Abortar el Proceso ?"));
    QCOMPARE(hooks.boxes()[0].title, QStringLiteral(" Catálogo Empleados "));
    QCOMPARE(hooks.boxes()[0].style, vbYesNo | vbQuestion);
    // Reset so that later tests do not start with an abort pending.
    gAbort = false;
}

void TestFrmRep101Window::classificationHandOver_data()
{
    // answer is what the dialog leaves in gRepMode: "*" makes the window refill the extra-field
    // list, so the label picks up the name inserted in the callback, while "1" keeps the old
    // label.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("label");
    QTest::newRow("name changed: list refilled") << QStringLiteral("*") << QStringLiteral("Sucursal");
    QTest::newRow("nothing changed") << QStringLiteral("1") << QStringLiteral("Extra Num2");
}

void TestFrmRep101Window::classificationHandOver()
{
    QFETCH(QString, answer);
    QFETCH(QString, label);
    CatalogFixture f;
    f.open();
    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optOrden", 9));
    QVERIFY(h.selectIndex("cboCENNum", 1));
    MoveWindowTwips(&w, 1200, 900);
    UiHookScope hooks;
    QString modeSeen;
    bool movedAway = false;
    hooks.driveNextModal([&](WindowHarness &dialog) {
        // gRepMode is already "1" while the dialog is open.
        modeSeen = gRepMode;
        // While the dialog is open, the report window sits below the bottom of the screen.
        movedAway = WindowRectTwips(&w).top > ScreenHeightTwips();
        // A classification row for field 2 is inserted while the dialog is open, so a refill has
        // something new to show.
        gCnn.Execute(QStringLiteral("INSERT INTO qzt.ClasifCEN (NumCampExtN,ValCampExtN,DscCampExtN) VALUES (2,0,'Sucursal')"));
        // The dialog is moved before it exits; its left position is saved into gPosClsfCEN[1].
        MoveWindowTwips(dialog.window(), 1500, 600);
        gRepMode = answer;
        QVERIFY(dialog.click("cmdExitClsfCEN"));
    });
    QVERIFY(h.click("cmdCNEClasif"));
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].name, QStringLiteral("frmClsfCEN"));
    QCOMPARE(modeSeen, QStringLiteral("1"));
    QVERIFY(movedAway);
    QCOMPARE(gPosClsfCEN[1], 1500);
    const TwipsRect r = WindowRectTwips(&w);
    // The report window reappears at the dialog's position, 1500/600, not at the 1200/900 it had
    // before.
    QCOMPARE(r.left, 1500);
    QCOMPARE(r.top, 600);
    // In both cases the second extra field stays selected.
    QCOMPARE(w.cboCENNum->currentIndex(), 1);
    QCOMPARE(w.lblCENDsc->text(), label);
}

VIRELDO_TEST_MAIN(TestFrmRep101Window)
#include "tst_frmrep101_window.moc"
