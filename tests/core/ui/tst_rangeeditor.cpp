/*
 * Tests the range-editing helpers. These are CompareBounds, which orders two bound texts, the key
 * filters FilterKeyAscii and KeyDigitsOnly, InstallKeyAsciiFilter, and a CodeRangeEditor that
 * drives a check box, two bound buttons, a hidden edit box and the exit button of RangeWindow.
 * WindowHarness opens the window and sends clicks, keys and focus changes by object name,
 * addressing array members as cmdCENInFi(n); tests then read focus with focusKey and the bounds
 * with fromValue and toValue. The flow checked is this: ticking the box shows the empty bounds,
 * and clicking a bound puts the edit box in its place with its text selected. Enter, Delete,
 * Escape or a move of focus ends the edit, stores or discards the value, reorders the other bound
 * and gives the exit button back its Escape role.
 */
#include <QTest>

#include "Controls.h"
#include "Form.h"
#include "FormBehaviour.h"
#include "RangeEditor.h"
#include "WindowHarness.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The extra-field range of a report window: check box, two bound buttons,
// one edit box, the exit button, and a control after the range.
class RangeWindow : public Form
{
public:
    // Employee codes take any key and keep their bounds in the code order.
    explicit RangeWindow(bool codes = false)
    {
        setObjectName("frmRange");
        resize(400, 200);
        chkRangoCEN = new QCheckBox("Rango", this);
        chkRangoCEN->setObjectName("chkRangoCEN");
        chkRangoCEN->setGeometry(10, 10, 100, 25);
        // Index 0 is the from bound and index 1 the to bound; the harness names them cmdCENInFi(0)
        // and cmdCENInFi(1).
        cmdCENInFi.add(new QPushButton(this));
        cmdCENInFi.add(new QPushButton(this));
        cmdCENInFi[0]->setGeometry(120, 10, 80, 25);
        cmdCENInFi[1]->setGeometry(210, 10, 80, 25);
        txtCENInFi = new QLineEdit(this);
        txtCENInFi->setObjectName("txtCENInFi");
        // The edit box starts away from the buttons, so the edit tests can see it move onto the
        // button being edited.
        txtCENInFi->setGeometry(0, 150, 80, 25);
        txtNext = new QLineEdit(this);
        txtNext->setObjectName("txtNext");
        txtNext->setGeometry(10, 50, 100, 25);
        cmdExitRep = new QPushButton("Salir", this);
        // The harness and focusKey use this exact name, suffix included.
        cmdExitRep->setObjectName("cmdExitRep_101");
        cmdExitRep->setGeometry(300, 100, 80, 25);
        // This makes Escape click the exit button, which exitClicks counts; the editor takes the
        // role away during an edit and gives it back afterwards.
        Form::SetCancel(cmdExitRep, true);
        connect(cmdExitRep, &QPushButton::clicked, this, [this] { ++exitClicks; });
        // The tab chain runs check box, from, to, txtNext, exit, edit box, so one Tab from the
        // from button reaches the to button, and one Tab from the to button reaches txtNext.
        setTabOrder(chkRangoCEN, cmdCENInFi[0]);
        setTabOrder(cmdCENInFi[0], cmdCENInFi[1]);
        setTabOrder(cmdCENInFi[1], txtNext);
        setTabOrder(txtNext, cmdExitRep);
        setTabOrder(cmdExitRep, txtCENInFi);
        // The code window passes a handler that changes no key and no comparator, and the codes
        // rows show it ordering numbers before lettered codes. The other window passes an empty
        // handler with CompareBounds, and its box takes digits only.
        if (codes)
            range = new CodeRangeEditor(chkRangoCEN, cmdCENInFi[0], cmdCENInFi[1], cmdExitRep, txtCENInFi, [](int &) {});
        else
            range = new CodeRangeEditor(chkRangoCEN, cmdCENInFi[0], cmdCENInFi[1], cmdExitRep, txtCENInFi, {}, CompareBounds);
    }
    QCheckBox *chkRangoCEN;
    ControlArray<QPushButton> cmdCENInFi{"cmdCENInFi"};
    QLineEdit *txtCENInFi;
    QLineEdit *txtNext;
    QPushButton *cmdExitRep;
    CodeRangeEditor *range;
    int exitClicks = 0;
};

} // namespace

class TestRangeEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void compareBounds_data();
    void compareBounds();
    void filterKeyAscii_data();
    void filterKeyAscii();
    void keyDigitsOnly_data();
    void keyDigitsOnly();
    void enterSendsTabAfterTheHandler();
    void checkBoxShowsAndEmptiesTheButtons();
    void editOrdersTheBounds_data();
    void editOrdersTheBounds();
    void enterStoresAndMovesOn();
    void deleteEmptiesTheBound();
    void escapeKeepsTheOldValueAndTheWindow();
    void anExitWithoutEscapeStaysWithout();
    void clickElsewhereStoresAndKeepsThatFocus();
    void editBoxTakesOnlyDigits();
    void editBoxSelectsItsTextOnFocus();
    void otherModesDoNothing();
};

void TestRangeEditor::compareBounds_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    // CompareBounds returns -1, 0 or 1; when both texts are numbers they compare by value, so 9
    // comes before 10.
    QTest::newRow("numbers as numbers") << "9" << "10" << -1;
    QTest::newRow("leading zeros") << "0010" << "9" << 1;
    QTest::newRow("equal with zeros") << "007" << "7" << 0;
    QTest::newRow("decimals") << "10.5" << "10.25" << 1;
    QTest::newRow("trailing decimal zeros") << "1.50" << "1.5" << 0;
    QTest::newRow("negative") << "-5" << "3" << -1;
    QTest::newRow("both negative") << "-5" << "-30" << 1;
    QTest::newRow("minus zero") << "-0" << "0" << 0;
    // These two 20-digit numbers differ only in the last digit, beyond what a double holds, and
    // they still compare as different.
    QTest::newRow("longer than a double keeps") << "12345678901234567891" << "12345678901234567890" << 1;
    // If either text is not a number, both compare as text: A9 is above A10 because 9 is above 1.
    QTest::newRow("codes as text") << "A9" << "A10" << 1;
    QTest::newRow("number against text") << "9" << "A" << -1;
    // An empty text is not a number, so it compares as text and comes first.
    QTest::newRow("empty against number as text") << "" << "300" << -1;
    // Text compares by character code: a (97) is above B (66).
    QTest::newRow("case by code") << "a" << "B" << 1;
}

void TestRangeEditor::compareBounds()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(CompareBounds(a, b), expected);
    // Every row must also give the opposite sign when the arguments are swapped.
    QCOMPARE(CompareBounds(b, a), -expected);
}

void TestRangeEditor::filterKeyAscii_data()
{
    // The filter writes 0 into key to refuse it; otherwise it leaves the key as is or upper-cases
    // it.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("digits");
    QTest::addColumn<bool>("letters");
    QTest::addColumn<bool>("dot");
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<int>("expected");
    QTest::newRow("letter, digits only") << int('a') << true << false << false << "" << false << 0;
    // Backspace (8) passes even under digits-only.
    QTest::newRow("backspace, digits only") << 8 << true << false << false << "" << false << 8;
    QTest::newRow("digit allowed") << int('5') << true << false << false << "" << false << int('5');
    QTest::newRow("digit not allowed") << int('5') << false << true << false << "" << false << 0;
    QTest::newRow("lower made upper") << int('a') << false << true << false << "" << true << int('A');
    QTest::newRow("lower kept") << int('z') << false << true << false << "" << false << int('z');
    QTest::newRow("upper letter") << int('Q') << false << true << false << "" << true << int('Q');
    QTest::newRow("dot allowed") << int('.') << true << false << true << "" << false << int('.');
    QTest::newRow("dot refused") << int('.') << true << false << false << "" << false << 0;
    // other lists three-digit decimal character codes, each ended by a slash: 045/032/ admits -
    // and the blank.
    QTest::newRow("blank listed") << int(' ') << false << true << false << "045/032/" << false << int(' ');
    QTest::newRow("dash listed") << int('-') << false << true << false << "045/032/" << false << int('-');
    QTest::newRow("blank not listed") << int(' ') << true << true << true << "045/" << false << 0;
    // 32/ has only two digits, so it does not admit the blank even though the blank's code is 32.
    QTest::newRow("three digits needed") << int(' ') << true << true << true << "32/" << false << 0;
    // 0xF1 (241) is ñ in Latin-1; listing it admits it, and upper leaves it unchanged, since only
    // a to z are upper-cased in these rows.
    QTest::newRow("ene with accent") << 0xF1 << false << true << false << "241/" << true << 0xF1;
    // Enter (13) passes unchanged; any Tab the filter queues is flushed at the end of the test.
    QTest::newRow("enter passes") << 13 << false << false << false << "" << false << 13;
}

void TestRangeEditor::filterKeyAscii()
{
    QFETCH(int, key);
    QFETCH(bool, digits);
    QFETCH(bool, letters);
    QFETCH(bool, dot);
    QFETCH(QString, other);
    QFETCH(bool, upper);
    QFETCH(int, expected);
    FilterKeyAscii(key, digits, letters, dot, other, upper);
    QCOMPARE(key, expected);
    QCoreApplication::processEvents(); // a queued Tab with no focus goes nowhere
}

void TestRangeEditor::keyDigitsOnly_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("digit") << int('0') << int('0');
    QTest::newRow("nine") << int('9') << int('9');
    QTest::newRow("backspace") << 8 << 8;
    // Enter stays 13 here too, while Escape (27) is refused like any other non-digit.
    QTest::newRow("enter stays 13") << 13 << 13;
    QTest::newRow("letter") << int('x') << 0;
    QTest::newRow("dot") << int('.') << 0;
    QTest::newRow("minus") << int('-') << 0;
    QTest::newRow("escape") << 27 << 0;
}

void TestRangeEditor::keyDigitsOnly()
{
    QFETCH(int, key);
    QFETCH(int, expected);
    KeyDigitsOnly(key);
    QCOMPARE(key, expected);
    QCoreApplication::processEvents();
}

void TestRangeEditor::enterSendsTabAfterTheHandler()
{
    RangeWindow w;
    // The installed filter runs for each typed key, so the a in 12a3 is dropped.
    InstallKeyAsciiFilter(w.txtNext, [](int &key) { KeyDigitsOnly(key); });
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.type("txtNext", "12a3"));
    QCOMPARE(w.txtNext->text(), QStringLiteral("123"));
    // The handler runs first and then a Tab moves focus from txtNext to the exit button without
    // clicking it.
    QVERIFY(h.key(Qt::Key_Return));
    QCOMPARE(h.focusKey(), QStringLiteral("cmdExitRep_101"));
    QCOMPARE(w.exitClicks, 0);

    // FilterKeyAscii as a window's KeyPress handler: letters upper-cased, blank allowed.
    auto *edit = new QLineEdit(&w);
    edit->setObjectName("txtName");
    edit->show();
    InstallKeyAsciiFilter(edit, [](int &key) { FilterKeyAscii(key, false, true, false, "032/", true); });
    // Digit 1 and the dot are refused, the blank is admitted by 032/, and the letters are
    // upper-cased, which gives AB C.
    QVERIFY(h.type("txtName", "ab 1.c"));
    QCOMPARE(edit->text(), QStringLiteral("AB C"));
}

void TestRangeEditor::checkBoxShowsAndEmptiesTheButtons()
{
    RangeWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // Before the box is ticked, both bound buttons and the edit box are hidden.
    QVERIFY(!w.cmdCENInFi[0]->isVisible());
    QVERIFY(!w.cmdCENInFi[1]->isVisible());
    QVERIFY(!w.txtCENInFi->isVisible());
    QVERIFY(h.click("chkRangoCEN"));
    QVERIFY(w.cmdCENInFi[0]->isVisible());
    QVERIFY(w.cmdCENInFi[1]->isVisible());
    // Ticking shows the bound buttons with empty text.
    QCOMPARE(w.cmdCENInFi[0]->text(), QString());
    w.cmdCENInFi[0]->setText("100");
    w.cmdCENInFi[1]->setText("200");
    // Unticked from code: the handler runs as for a click.
    w.chkRangoCEN->setChecked(false);
    QVERIFY(!w.cmdCENInFi[0]->isVisible());
    QVERIFY(!w.cmdCENInFi[1]->isVisible());
    // Unticking empties both bounds, not just hides them.
    QCOMPARE(w.cmdCENInFi[0]->text(), QString());
    QCOMPARE(w.cmdCENInFi[1]->text(), QString());
    // A partly checked box also counts as in use and keeps the bounds shown.
    w.chkRangoCEN->setCheckState(Qt::PartiallyChecked);
    QVERIFY(w.range->inUse());
    QVERIFY(w.cmdCENInFi[1]->isVisible());
}

void TestRangeEditor::editOrdersTheBounds_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("edited");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("newFrom");
    QTest::addColumn<QString>("newTo");
    QTest::addColumn<bool>("codes");
    // The columns are the bounds before, the edited bound (0 from, 1 to), the typed text and the
    // bounds after. Here a to of 500 below a from of 900 lowers from to 500.
    QTest::newRow("to below from lowers from") << "900" << "" << 1 << "500" << "500" << "500" << false;
    QTest::newRow("from into empty to fills to") << "" << "" << 0 << "300" << "300" << "300" << false;
    // Unlike editing from into an empty to, editing to leaves an empty from empty.
    QTest::newRow("to into empty from leaves from empty") << "" << "" << 1 << "300" << "" << "300" << false;
    QTest::newRow("numbers compared as numbers") << "9" << "" << 1 << "10" << "9" << "10" << false;
    QTest::newRow("from above to raises to") << "100" << "200" << 0 << "250" << "250" << "250" << false;
    QTest::newRow("in order stays") << "100" << "200" << 0 << "150" << "150" << "200" << false;
    // 0009 is below 10 as a number, so from is not touched and keeps its zeros.
    QTest::newRow("leading zeros compare as numbers") << "0009" << "" << 1 << "10" << "0009" << "10" << false;
    // Storing an empty value clears only the edited bound and triggers no reordering.
    QTest::newRow("empty value clears only its bound") << "100" << "200" << 0 << "" << "" << "200" << false;
    // Employee codes: the order their statements use (numbers as numbers, before
    // lettered codes, which order as text).
    QTest::newRow("codes: 9 to 10") << "9" << "" << 1 << "10" << "9" << "10" << true;
    // 00020 and 20 are equal as numbers, so neither bound changes.
    QTest::newRow("codes: 20 is 00020") << "00020" << "" << 1 << "20" << "00020" << "20" << true;
    QTest::newRow("codes: lettered as text") << "A9" << "" << 1 << "A10" << "A10" << "A10" << true;
    // Numbers come before lettered codes, so 5 is below A1 and from drops to 5.
    QTest::newRow("codes: a number before a lettered code") << "A1" << "" << 1 << "5" << "5" << "5" << true;
    // B7 is lettered and so comes after 300; to rises to B7.
    QTest::newRow("codes: a lettered code after a number") << "" << "300" << 0 << "B7" << "B7" << "B7" << true;
    // 1A is not a number, so it sorts after 2 and from drops to 2.
    QTest::newRow("codes: 1A after 2") << "1A" << "" << 1 << "2" << "2" << "2" << true;
}

void TestRangeEditor::editOrdersTheBounds()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, edited);
    QFETCH(QString, typed);
    QFETCH(QString, newFrom);
    QFETCH(QString, newTo);
    QFETCH(bool, codes);
    RangeWindow w(codes);
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkRangoCEN"));
    w.cmdCENInFi[0]->setText(from);
    w.cmdCENInFi[1]->setText(to);
    QVERIFY(h.click("cmdCENInFi", edited));
    QVERIFY(w.txtCENInFi->isVisible());
    QVERIFY(!w.cmdCENInFi[edited]->isVisible());
    // The edit box takes the exact position of the button it covers, and that button hides.
    QCOMPARE(w.txtCENInFi->pos(), w.cmdCENInFi[edited]->pos());
    QCOMPARE(h.focusKey(), QStringLiteral("txtCENInFi"));
    QVERIFY(h.key(Qt::Key_Backspace)); // the whole text is selected
    QCOMPARE(w.txtCENInFi->text(), QString());
    if (!typed.isEmpty())
        QVERIFY(h.type("txtCENInFi", typed));
    QVERIFY(h.key(Qt::Key_Return));
    QVERIFY(!w.txtCENInFi->isVisible());
    QVERIFY(w.cmdCENInFi[edited]->isVisible());
    QCOMPARE(w.range->fromValue(), newFrom);
    QCOMPARE(w.range->toValue(), newTo);
}

void TestRangeEditor::enterStoresAndMovesOn()
{
    RangeWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkRangoCEN"));
    QVERIFY(h.click("cmdCENInFi", 0));
    // During the edit the exit button loses its cancel role, so Escape ends the edit rather than
    // leaving the window.
    QVERIFY(!Form::IsCancel(w.cmdExitRep));
    QVERIFY(h.type("txtCENInFi", "42"));
    // The keypad Enter ends the edit just as Return does.
    QVERIFY(h.key(Qt::Key_Enter));
    QCOMPARE(w.range->fromValue(), QStringLiteral("42"));
    // From the edited button, one Tab on: the to button.
    QCOMPARE(h.focusKey(), QStringLiteral("cmdCENInFi(1)"));
    QVERIFY(Form::IsCancel(w.cmdExitRep));
    QVERIFY(!w.range->isEditing());
    QCOMPARE(w.exitClicks, 0);
}

void TestRangeEditor::deleteEmptiesTheBound()
{
    RangeWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkRangoCEN"));
    w.cmdCENInFi[0]->setText("100");
    w.cmdCENInFi[1]->setText("900");
    QVERIFY(h.click("cmdCENInFi", 1));
    QVERIFY(h.type("txtCENInFi", "5"));
    // Delete throws away the typed 5, empties the to bound and ends the edit, and focus moves one
    // Tab on from the to button to txtNext.
    QVERIFY(h.key(Qt::Key_Delete));
    QCOMPARE(w.range->toValue(), QString());
    QCOMPARE(w.range->fromValue(), QStringLiteral("100"));
    QVERIFY(w.cmdCENInFi[1]->isVisible());
    QCOMPARE(h.focusKey(), QStringLiteral("txtNext"));
}

void TestRangeEditor::escapeKeepsTheOldValueAndTheWindow()
{
    RangeWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkRangoCEN"));
    w.cmdCENInFi[0]->setText("100");
    w.cmdCENInFi[1]->setText("900");
    QVERIFY(h.click("cmdCENInFi", 1));
    QVERIFY(h.type("txtCENInFi", "5"));
    // Escape discards the typed 5, keeps 900 and returns focus to the edited button.
    QVERIFY(h.key(Qt::Key_Escape));
    QCOMPARE(w.range->toValue(), QStringLiteral("900"));
    QCOMPARE(w.range->fromValue(), QStringLiteral("100"));
    QCOMPARE(h.focusKey(), QStringLiteral("cmdCENInFi(1)"));
    QCOMPARE(w.exitClicks, 0); // Escape did not reach the exit button
    QVERIFY(Form::IsCancel(w.cmdExitRep));
    // Closed again, Escape answers the exit button once more.
    QVERIFY(h.key(Qt::Key_Escape));
    QCOMPARE(w.exitClicks, 1);
}

// A window whose exit button does not answer Escape: an edit does not give it the role.
void TestRangeEditor::anExitWithoutEscapeStaysWithout()
{
    RangeWindow w;
    // The role is removed before opening, so the editor must give back the role the button had,
    // not always set it.
    Form::SetCancel(w.cmdExitRep, false);
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkRangoCEN"));
    for (int bound : {0, 1}) {
        QVERIFY(h.click("cmdCENInFi", bound));
        QVERIFY(h.type("txtCENInFi", "5"));
        QVERIFY(h.key(Qt::Key_Return));
    }
    QVERIFY(!Form::IsCancel(w.cmdExitRep));
    // Escape now clicks nothing and the window stays open.
    QVERIFY(h.key(Qt::Key_Escape));
    QCOMPARE(w.exitClicks, 0);
    QVERIFY(w.isVisible());
}

void TestRangeEditor::clickElsewhereStoresAndKeepsThatFocus()
{
    RangeWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkRangoCEN"));
    QVERIFY(h.click("cmdCENInFi", 0));
    QVERIFY(h.type("txtCENInFi", "77"));
    // Moving focus away stores 77 in from, and the empty to is filled with 77 by the same rule as
    // in the from-into-empty-to row.
    QVERIFY(h.focus("txtNext"));
    QVERIFY(!w.txtCENInFi->isVisible());
    QCOMPARE(w.range->fromValue(), QStringLiteral("77"));
    QCOMPARE(w.range->toValue(), QStringLiteral("77"));
    QCOMPARE(h.focusKey(), QStringLiteral("txtNext"));
    QVERIFY(Form::IsCancel(w.cmdExitRep));
    // A later focus change does not run the editor again.
    w.cmdCENInFi[0]->setText("1");
    // If the focus change still ran the editor, it would store the box's old 77 over the 1 set
    // just before.
    QVERIFY(h.focus("cmdExitRep_101"));
    QCOMPARE(w.range->fromValue(), QStringLiteral("1"));
}

void TestRangeEditor::editBoxTakesOnlyDigits()
{
    RangeWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkRangoCEN"));
    QVERIFY(h.click("cmdCENInFi", 0));
    // Letters, the blank, the minus and the dot are refused, which leaves 1234; Backspace then
    // still works.
    QVERIFY(h.type("txtCENInFi", "1a2 -3.4"));
    QCOMPARE(w.txtCENInFi->text(), QStringLiteral("1234"));
    QVERIFY(h.key(Qt::Key_Backspace));
    QCOMPARE(w.txtCENInFi->text(), QStringLiteral("123"));
}

void TestRangeEditor::editBoxSelectsItsTextOnFocus()
{
    RangeWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkRangoCEN"));
    w.cmdCENInFi[1]->setText("450");
    QVERIFY(h.click("cmdCENInFi", 1));
    // The box takes the button's text and selects all of it, so the first key typed replaces 450
    // with 6.
    QCOMPARE(w.txtCENInFi->text(), QStringLiteral("450"));
    QCOMPARE(w.txtCENInFi->selectedText(), QStringLiteral("450"));
    QVERIFY(h.type("txtCENInFi", "6"));
    QCOMPARE(w.txtCENInFi->text(), QStringLiteral("6"));
}

void TestRangeEditor::otherModesDoNothing()
{
    RangeWindow w;
    int which = 0;
    // Every flag starts true and every control keeps its text, so the checks can show that neither
    // call touches them.
    bool k = true, d = true, e = true;
    w.cmdCENInFi[0]->setText("5");
    w.txtCENInFi->setText("7");
    // Mode 4 and mode 0 leave the bound text, the three flags and the exit button's cancel role as
    // they were.
    EditRangeCaption(4, w.chkRangoCEN, w.cmdCENInFi[0], w.cmdCENInFi[1], w.cmdExitRep, w.txtCENInFi, which, k, d,
                     e);
    EditRangeCaption(0, w.chkRangoCEN, w.cmdCENInFi[0], w.cmdCENInFi[1], w.cmdExitRep, w.txtCENInFi, which, k, d,
                     e);
    QCOMPARE(w.cmdCENInFi[0]->text(), QStringLiteral("5"));
    QVERIFY(k && d && e);
    QVERIFY(Form::IsCancel(w.cmdExitRep));
}

VIRELDO_TEST_MAIN(TestRangeEditor)
#include "tst_rangeeditor.moc"
