#include <QTest>

#include "Controls.h"
#include "DateBox.h"
#include "Form.h"
#include "WindowHarness.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// A clerk types a whole date into a date box, however the box was entered and
// in either order, and the window hears of the date once, when the typing is
// done; a text that is no date is refused by the box's name and changes nothing.
class TestDateBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typedDateIsTakenWhole_data();
    void typedDateIsTakenWhole();
    void refusedTextKeepsTheDate_data();
    void refusedTextKeepsTheDate();
    void escapeDropsOnlyTheTypedText();
    void doubleClickEditsOnePart();
    void arrowsChangeTheDateAtOnce();
};

namespace {
struct DateWindow : Form
{
    explicit DateWindow(const QString &format)
    {
        setObjectName("frmDates");
        auto *layout = new QVBoxLayout(this);
        for (int i = 0; i < 2; ++i) {
            auto *box = new DateBox(this);
            box->setDisplayFormat(format);
            box->setDate(QDate(2026, 12, 15));
            dtpFecha.add(box);
            layout->addWidget(box);
        }
        dtpFecha[0]->setAccessibleName("Fecha Inicial");
        cmdOk = new QPushButton("Aceptar", this);
        cmdOk->setObjectName("cmdOk");
        layout->addWidget(cmdOk);
        connect(cmdOk, &QPushButton::clicked, this, [this] { ++clicks; });
    }
    ControlArray<DateBox> dtpFecha{"dtpFecha"};
    QPushButton *cmdOk;
    int clicks = 0;
};

// The box's own text field, where the keys land.
QLineEdit *field(DateBox *box)
{
    return box->findChild<QLineEdit *>();
}
} // namespace

void TestDateBox::typedDateIsTakenWhole_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::newRow("click, ISO") << "yyyy-MM-dd" << "click" << "2025-01-01" << QDate(2025, 1, 1);
    QTest::newRow("click on the day, ISO") << "yyyy-MM-dd" << "click day" << "2025-01-01" << QDate(2025, 1, 1);
    QTest::newRow("Ctrl+A, ISO") << "yyyy-MM-dd" << "ctrl+a" << "2025-01-01" << QDate(2025, 1, 1);
    QTest::newRow("Tab, ISO") << "yyyy-MM-dd" << "tab" << "2024-02-29" << QDate(2024, 2, 29);
    QTest::newRow("click, without separators") << "yyyy-MM-dd" << "click" << "20250307" << QDate(2025, 3, 7);
    QTest::newRow("click, day first") << "dd/MM/yyyy" << "click" << "01/02/2025" << QDate(2025, 2, 1);
    QTest::newRow("Ctrl+A, day first") << "dd/MM/yyyy" << "ctrl+a" << "31/01/2025" << QDate(2025, 1, 31);
    // The other order is the date meant, not a date of another century.
    QTest::newRow("Ctrl+A, year first in a day-first box") << "dd/MM/yyyy" << "ctrl+a" << "2025-11-30" << QDate(2025, 11, 30);
    QTest::newRow("Tab, year first with slashes") << "dd/MM/yyyy" << "tab" << "2025/11/30" << QDate(2025, 11, 30);
    QTest::newRow("the window opening on it, year first") << "dd/MM/yyyy" << "opening" << "2025-11-30" << QDate(2025, 11, 30);
    QTest::newRow("click, day first in a year-first box") << "yyyy-MM-dd" << "click" << "30/11/2025" << QDate(2025, 11, 30);
    QTest::newRow("click, day first with dashes") << "yyyy-MM-dd" << "click" << "30-11-2025" << QDate(2025, 11, 30);
    QTest::newRow("eight digits, year first in a day-first box") << "dd/MM/yyyy" << "click" << "20251130" << QDate(2025, 11, 30);
    QTest::newRow("eight digits, day first in a year-first box") << "yyyy-MM-dd" << "click" << "30112025" << QDate(2025, 11, 30);
    QTest::newRow("eight digits, day first") << "dd/MM/yyyy" << "click" << "01022025" << QDate(2025, 2, 1);
    QTest::newRow("one-digit day and month") << "dd/MM/yyyy" << "click" << "1/2/2025" << QDate(2025, 2, 1);
    QTest::newRow("dots") << "dd/MM/yyyy" << "click" << "30.11.2025" << QDate(2025, 11, 30);
    QTest::newRow("a digit erased") << "dd/MM/yyyy" << "click" << "30/11/20266\\b" << QDate(2026, 11, 30);
    QTest::newRow("the first day allowed") << "yyyy-MM-dd" << "click" << "1900-01-01" << QDate(1900, 1, 1);
    QTest::newRow("the last day allowed") << "dd/MM/yyyy" << "click" << "31/12/2999" << QDate(2999, 12, 31);
    QTest::newRow("leap day") << "dd/MM/yyyy" << "click" << "29/02/2024" << QDate(2024, 2, 29);
}

namespace {
// Types as a clerk does; a backslash and "b" stand for Backspace.
void typeInto(QWidget *w, const QString &typed)
{
    const QStringList pieces = typed.split(QStringLiteral("\\b"));
    for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            QTest::keyClick(w, Qt::Key_Backspace);
        QTest::keyClicks(w, pieces[i]);
    }
}
} // namespace

void TestDateBox::typedDateIsTakenWhole()
{
    QFETCH(QString, format);
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    DateWindow w(format);
    QList<QDate> heard;
    connect(w.dtpFecha[0], &QDateEdit::dateChanged, this, [&](const QDate &d) { heard << d; });
    WindowHarness h(&w);
    QVERIFY(h.open());
    DateBox *box = w.dtpFecha[0];
    if (entry == "tab") {
        QVERIFY(h.focus("cmdOk"));
        QVERIFY(h.key(Qt::Key_Tab));   // from the button round to the first box
        QCOMPARE(h.focusKey(), QStringLiteral("dtpFecha(0)"));
    } else if (entry == "opening") {
        // The first box takes the focus as the window opens.
        QCOMPARE(h.focusKey(), QStringLiteral("dtpFecha(0)"));
    } else if (entry == "click day") {
        QLineEdit *edit = field(box);
        // On the last part of the text: the day.
        const int x = edit->fontMetrics().horizontalAdvance(edit->text()) - 2;
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(std::max(x, 1) + edit->textMargins().left() + 2, edit->height() / 2));
        WindowHarness::pump();
    } else {
        QTest::mouseClick(field(box), Qt::LeftButton, {}, field(box)->rect().center());
        WindowHarness::pump();
        if (entry == "ctrl+a") {
            // To the last part first, as a clerk moving about would; then the whole text.
            QVERIFY(h.key(Qt::Key_End));
            QVERIFY(!field(box)->hasSelectedText() || field(box)->selectedText() != field(box)->text());
            QVERIFY(h.key(Qt::Key_A, Qt::ControlModifier));
        }
    }
    QVERIFY(box->hasFocus());
    typeInto(QApplication::focusWidget(), typed);
    WindowHarness::pump();
    // Nothing half-typed reached the window.
    QVERIFY2(heard.isEmpty(), qPrintable(QDebug::toString(heard)));
    QVERIFY(h.key(Qt::Key_Tab));
    QCOMPARE(box->date(), date);
    QCOMPARE(heard, QList<QDate>{date});
    QCOMPARE(w.dtpFecha[1]->date(), QDate(2026, 12, 15));
}

void TestDateBox::refusedTextKeepsTheDate_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("problem");
    const QString calendar = "no es una fecha del calendario";
    const QString twoDigits = "lleva el año con dos cifras";
    const QString outside = "está fuera de las fechas que se pueden dar";
    QTest::newRow("31 February, Tab") << "dd/MM/yyyy" << "31/02/2025" << "tab" << calendar;
    QTest::newRow("31 February, Enter") << "dd/MM/yyyy" << "31/02/2025" << "enter" << calendar;
    QTest::newRow("31 February, a click on a button") << "dd/MM/yyyy" << "31/02/2025" << "click" << calendar;
    QTest::newRow("month 13") << "yyyy-MM-dd" << "2025-13-01" << "tab" << calendar;
    QTest::newRow("month first is not read") << "dd/MM/yyyy" << "11/30/2025" << "click" << calendar;
    QTest::newRow("not a leap year") << "yyyy-MM-dd" << "2025-02-29" << "enter" << calendar;
    QTest::newRow("two-digit year") << "dd/MM/yyyy" << "30/11/25" << "tab" << twoDigits;
    QTest::newRow("six digits") << "yyyy-MM-dd" << "301125" << "click" << twoDigits;
    QTest::newRow("a year far away") << "dd/MM/yyyy" << "30/11/5113" << "click" << outside;
    QTest::newRow("before 1900") << "yyyy-MM-dd" << "1899-12-31" << "tab" << outside;
    QTest::newRow("a part missing") << "dd/MM/yyyy" << "11/2025" << "enter" << "no se lee como una fecha";
    QTest::newRow("a three-digit year") << "yyyy-MM-dd" << "30/11/202" << "tab" << "no se lee como una fecha";
}

// Left by Tab, Enter or a click on a button: one message names the box and what was typed, the box
// keeps its date and the focus, the window hears of nothing and the button is not pressed. What
// the clerk types next is taken.
void TestDateBox::refusedTextKeepsTheDate()
{
    QFETCH(QString, format);
    QFETCH(QString, typed);
    QFETCH(QString, ending);
    QFETCH(QString, problem);
    QList<QDate> heard;
    DateWindow w(format);
    connect(w.dtpFecha[0], &QDateEdit::dateChanged, this, [&](const QDate &d) { heard << d; });
    WindowHarness h(&w);
    QVERIFY(h.open());
    DateBox *box = w.dtpFecha[0];
    UiHookScope hooks;
    QTest::mouseClick(field(box), Qt::LeftButton, {}, field(box)->rect().center());
    WindowHarness::pump();
    QTest::keyClicks(box, typed);
    QCOMPARE(field(box)->text(), typed);   // shown as typed
    if (ending == "tab")
        QVERIFY(h.key(Qt::Key_Tab));
    else if (ending == "enter")
        QVERIFY(h.key(Qt::Key_Return));
    else
        QVERIFY(h.click("cmdOk"));
    WindowHarness::pump();
    QCOMPARE(hooks.boxes().size(), 1);
    const UiTestHooks::ShownBox shown = hooks.boxes()[0];
    QCOMPARE(shown.title, QStringLiteral("Fecha no válida"));
    QVERIFY2(shown.text.startsWith(QStringLiteral("Fecha Inicial: «") + typed + QStringLiteral("» ") + problem),
             qPrintable(shown.text));
    const QString kept = QDate(2026, 12, 15).toString(format);
    QVERIFY2(shown.text.endsWith(QStringLiteral("La fecha sigue siendo ") + kept + QLatin1Char('.')), qPrintable(shown.text));
    QVERIFY2(shown.text.contains(format == "dd/MM/yyyy" ? QStringLiteral("dd/mm/aaaa") : QStringLiteral("aaaa-mm-dd")),
             qPrintable(shown.text));
    QCOMPARE(box->date(), QDate(2026, 12, 15));
    QCOMPARE(field(box)->text(), kept);
    QVERIFY(heard.isEmpty());
    QCOMPARE(w.clicks, 0);
    QCOMPARE(h.focusKey(), QStringLiteral("dtpFecha(0)"));
    // The whole date is selected again: the clerk types it anew.
    QVERIFY(field(box)->selectedText() == field(box)->text());
    QTest::keyClicks(box, QDate(2025, 11, 30).toString(format));
    QVERIFY(h.key(Qt::Key_Tab));
    QCOMPARE(box->date(), QDate(2025, 11, 30));
    QCOMPARE(heard, QList<QDate>{QDate(2025, 11, 30)});
    QCOMPARE(hooks.boxes().size(), 1);
    // The button answers again.
    QVERIFY(h.click("cmdOk"));
    QCOMPARE(w.clicks, 1);
}

// Escape while a date is typed drops it; the window's own Escape (its exit button) waits
// for the next one.
void TestDateBox::escapeDropsOnlyTheTypedText()
{
    DateWindow w("dd/MM/yyyy");
    Form::SetCancel(w.cmdOk, true);
    WindowHarness h(&w);
    QVERIFY(h.open());
    DateBox *box = w.dtpFecha[0];
    QTest::mouseClick(field(box), Qt::LeftButton, {}, field(box)->rect().center());
    WindowHarness::pump();
    QTest::keyClicks(box, "2025-11");
    QVERIFY(h.key(Qt::Key_Escape));
    QCOMPARE(w.clicks, 0);
    QCOMPARE(field(box)->text(), QStringLiteral("15/12/2026"));
    QCOMPARE(box->date(), QDate(2026, 12, 15));
    QVERIFY(h.key(Qt::Key_Escape));
    QCOMPARE(w.clicks, 1);
}

void TestDateBox::doubleClickEditsOnePart()
{
    // A click selects the whole date; a double-click on the year selects it alone.
    DateWindow w("yyyy-MM-dd");
    WindowHarness h(&w);
    QVERIFY(h.open());
    QLineEdit *edit = field(w.dtpFecha[0]);
    QTest::mouseClick(edit, Qt::LeftButton);
    WindowHarness::pump();
    QVERIFY(edit->hasSelectedText() && edit->selectedText() == edit->text());
    const QPoint onYear(edit->textMargins().left() + edit->fontMetrics().horizontalAdvance("20"), edit->height() / 2);
    QTest::mouseDClick(edit, Qt::LeftButton, {}, onYear);
    WindowHarness::pump();
    QCOMPARE(edit->selectedText(), QStringLiteral("2026"));
    QTest::keyClicks(w.dtpFecha[0], "2030");
    QVERIFY(h.key(Qt::Key_Return));
    QCOMPARE(w.dtpFecha[0]->date(), QDate(2030, 12, 15));
}

void TestDateBox::arrowsChangeTheDateAtOnce()
{
    DateWindow w("yyyy-MM-dd");
    QList<QDate> heard;
    connect(w.dtpFecha[0], &QDateEdit::dateChanged, this, [&](const QDate &d) { heard << d; });
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.focus("dtpFecha", 0));
    QVERIFY(h.key(Qt::Key_Up));   // the year, the first part
    QCOMPARE(heard, QList<QDate>{QDate(2027, 12, 15)});
}

VIRELDO_TEST_MAIN(TestDateBox)
#include "tst_datebox.moc"
