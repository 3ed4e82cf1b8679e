#include <QtTest>

#include "Controls.h"
#include "DateBox.h"
#include "Form.h"
#include "WindowHarness.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// A clerk types a whole date into a date box, however the box was entered,
// and the window hears of the date once, when the typing is done.
class TestDateBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typedDateIsTakenWhole_data();
    void typedDateIsTakenWhole();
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
        cmdOk = new QPushButton("Aceptar", this);
        cmdOk->setObjectName("cmdOk");
        layout->addWidget(cmdOk);
    }
    ControlArray<DateBox> dtpFecha{"dtpFecha"};
    QPushButton *cmdOk;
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
}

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
    QTest::keyClicks(QApplication::focusWidget(), typed);
    WindowHarness::pump();
    // Nothing half-typed reached the window.
    QVERIFY2(heard.isEmpty(), qPrintable(QDebug::toString(heard)));
    QVERIFY(h.key(Qt::Key_Tab));
    QCOMPARE(box->date(), date);
    QCOMPARE(heard, QList<QDate>{date});
    QCOMPARE(w.dtpFecha[1]->date(), QDate(2026, 12, 15));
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
