// The anniversary window driven as a user would, its runs caught at the hand-over.

#include "AnniversaryFixture.h"
#include "WindowHarness.h"
#include "XlHandOver.h"
#include "XlModel.h"
#include "frmRep_103.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Adds the hand-over capture to the anniversary fixture: each run's workbook path is recorded and
// nothing is opened. The destructor restores both globals so that the next test starts clean.
struct WindowFixture : AnniversaryFixture
{
    QTemporaryDir out;
    QStringList handedOver;

    // withUma false builds the company without its UMA table, which noUmaTableInTheLog relies on.
    explicit WindowFixture(bool withUma = true) : AnniversaryFixture(withUma)
    {
        XlHandOver::setProgramFolder(out.path());
        XlHandOver::setOpener([this](const QString &path, XlWorkbook &) { handedOver << path; });
    }
    ~WindowFixture()
    {
        XlHandOver::setOpener({});
        XlHandOver::setProgramFolder(QString());
    }
};

} // namespace

// Drives the anniversary report window through its controls and catches each run at the workbook
// hand-over.
class TestFrmRep103 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensWithDefaults();
    void options();
    void runHandsOverTheSheet();
    void noUmaTableInTheLog();
    void missingMinimumWageYearInTheLog();
    void escapeLeaves_data();
    void escapeLeaves();
};

void TestFrmRep103::opensWithDefaults()
{
    WindowFixture f;
    frmRep_103 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    const int year = QDate::currentDate().year();
    // Ten years are offered starting six before the current year, so the current year sits at
    // index 6 and the list ends three years after it.
    QCOMPARE(window.cboYear->count(), 10);
    QCOMPARE(window.cboYear->itemText(0), QString::number(year - 6));
    QCOMPARE(window.cboYear->currentText(), QString::number(year));
    QCOMPARE(window.cboMonth->currentIndex(), QDate::currentDate().month() - 1);
    QVERIFY(window.optOrden[1]->isChecked());
    QVERIFY(window.optTodosAniv[0]->isChecked());
    QCOMPARE(w.text(QStringLiteral("lblFec_AlMes")), QStringLiteral("F e c h a"));
    // The anniversary fixture has two period types, the second named "Quincenal".
    QCOMPARE(window.lstTipPer->count(), 2);
    QCOMPARE(window.lstTipPer->item(1)->text(), QStringLiteral("Quincenal"));
    QVERIFY(window.cmdDoReport->isEnabled());
    QVERIFY(w.click(QStringLiteral("cmdExitRep_103")));
}

void TestFrmRep103::escapeLeaves_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("date box") << QStringLiteral("dtpFecha");
    QTest::newRow("department combo") << QStringLiteral("cboDepto");
    QTest::newRow("period-type list") << QStringLiteral("lstTipPer");
}

// Escape presses "Salir", as in the other report windows, wherever the clerk left the focus.
void TestFrmRep103::escapeLeaves()
{
    QFETCH(QString, focus);
    WindowFixture f;
    frmRep_103 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    QVERIFY(w.focus(focus));
    QVERIFY(w.key(Qt::Key_Escape));
    WindowHarness::pump();
    QVERIFY2(!window.isVisible(), qPrintable(w.focusKey()));
}

void TestFrmRep103::options()
{
    WindowFixture f;
    frmRep_103 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    // Unticking both period types disables the run button, and ticking either one enables it
    // again.
    QVERIFY(w.checkItem(QStringLiteral("lstTipPer"), 0, false));
    QVERIFY(w.checkItem(QStringLiteral("lstTipPer"), 1, false));
    QVERIFY(!window.cmdDoReport->isEnabled());
    QVERIFY(w.checkItem(QStringLiteral("lstTipPer"), 1, true));
    QVERIFY(window.cmdDoReport->isEnabled());

    // As in the other report window, a benefit table moves order 7 back to order 1 and disables 7.
    // Unlike there, re-enabling 7 leaves it unticked, which is checked explicitly.
    window.optOrden[7]->setChecked(true);
    QVERIFY(w.selectIndex(QStringLiteral("cboTipPrest"), 1));
    QVERIFY(window.optOrden[1]->isChecked());
    QVERIFY(!window.optOrden[7]->isEnabled());
    QVERIFY(w.selectIndex(QStringLiteral("cboTipPrest"), 0));
    QVERIFY(window.optOrden[7]->isEnabled());
    QVERIFY(!window.optOrden[7]->isChecked());

    // The month mode swaps the date box for the month combo and spells out the chosen month and
    // year in the label; returning to the date mode restores "F e c h a".
    window.optTodosAniv[1]->setChecked(true);
    QVERIFY(window.cboMonth->isVisible());
    QVERIFY(!window.dtpFecha->isVisible());
    QCOMPARE(w.text(QStringLiteral("lblFec_AlMes")),
             QStringLiteral("Al Mes:  ") + window.cboMonth->currentText() + QStringLiteral(", ") + window.cboYear->currentText());
    window.optTodosAniv[0]->setChecked(true);
    QCOMPARE(w.text(QStringLiteral("lblFec_AlMes")), QStringLiteral("F e c h a"));
    QVERIFY(w.click(QStringLiteral("cmdExitRep_103")));
}

void TestFrmRep103::runHandsOverTheSheet()
{
    WindowFixture f;
    frmRep_103 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    window.optTodosAniv[1]->setChecked(true);
    // The year list moves with today's date, so 2024 is picked only when it is offered; otherwise
    // the test skips.
    window.cboYear->setCurrentIndex(window.cboYear->findText(QStringLiteral("2024")) >= 0
                                        ? window.cboYear->findText(QStringLiteral("2024"))
                                        : 0);
    if (window.cboYear->currentText() != QLatin1String("2024"))
        QSKIP("2024 is not among the years offered today");
    // Index 2 is March, and only employee 001 has an anniversary then in the fixture.
    window.cboMonth->setCurrentIndex(2); // March: only 001
    // Order index 0 puts every employee directly under the heading, so 001 lands on row 5 and the
    // company count on row 6.
    window.optOrden[0]->setChecked(true);
    QVERIFY(w.click(QStringLiteral("cmdDoReport")));
    QCOMPARE(f.handedOver.size(), 1);
    XlApplication app;
    XlWorksheet *sheet = app.openWorkbook(f.handedOver.first())->worksheet(1);
    QCOMPARE(sheet->name(), QStringLiteral("Aniversario Empleados"));
    // computedValue reads the model's own evaluation; openpyxl checks the same cells from the file
    // below.
    QCOMPARE(sheet->computedValue(5, 1).toString(), QStringLiteral("001"));
    QCOMPARE(sheet->computedValue(5, 14).toString(), QStringLiteral("4a 17d"));
    QCOMPARE(sheet->computedValue(5, 19).toDouble(), 20.0);
    QCOMPARE(sheet->computedValue(6, 2).toString(), QStringLiteral("Empresa"));
    QCOMPARE(sheet->computedValue(6, 1).toDouble(), 1.0);
    QVERIFY(window.cmdDoReport->isVisible());
    QVERIFY(w.click(QStringLiteral("cmdExitRep_103")));

    // A reader we did not write sees the formulas with their values, the frozen panes
    // and the print titles.
    QProcess python;
    // The first printed line gives the title, frozen panes, print-title rows, P5's formula, P5's
    // cached value and A6's value. The second line gives the default row height, row 5's height
    // and whether row 3 is taller than 12 points.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, openpyxl\n"
                                 "wb = openpyxl.load_workbook(sys.argv[1]); wv = openpyxl.load_workbook(sys.argv[1], data_only=True)\n"
                                 "ws = wb.active; v = wv.active\n"
                                 "print(ws.title, ws.freeze_panes, ws.print_title_rows, ws['P5'].value, v['P5'].value, v['A6'].value, sep='|')\n"
                                 "print(ws.sheet_format.defaultRowHeight, ws.row_dimensions[5].height or ws.sheet_format.defaultRowHeight,\n"
                                 "      ws.row_dimensions[3].height > 12, sep='|')\n"),
                  f.handedOver.first()});
    // A 60-second limit keeps a stuck interpreter from hanging the suite.
    QVERIFY(python.waitForFinished(60000));
    const QString seen = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    // Rows are 12 points high; the wrapped column titles of row 3 get the height they need.
    QCOMPARE(seen, QStringLiteral("Aniversario Empleados|C5|$1:$4|=IF(2714.25<(I5*O5),2714.25,I5*O5)|527.4|1\n12.0|12.0|True"));
}

void TestFrmRep103::noUmaTableInTheLog()
{
    // Without a UMA table, the run stops and reports 'UMA' in the log, and nothing is handed over.
    WindowFixture f(false);
    UiHookScope hooks;
    frmRep_103 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    QString shown;
    // The log is modal, so the lambda reads its text and presses OK for the run's click to return.
    hooks.driveNextModal([&shown](WindowHarness &log) {
        shown = log.text(QStringLiteral("txtBitaco"));
        QVERIFY(log.click(QStringLiteral("cmdOK")));
    });
    QVERIFY(w.click(QStringLiteral("cmdDoReport")));
    QVERIFY2(shown.contains(QStringLiteral("'UMA'")), qPrintable(shown));
    QVERIFY(f.handedOver.isEmpty());
    QVERIFY(w.click(QStringLiteral("cmdExitRep_103")));
}

// The default cut-off is today; a company whose minimum wages stop before this year is
// told which year is missing instead of a sheet headed "A 0.00 | 0.00" with no marks.
void TestFrmRep103::missingMinimumWageYearInTheLog()
{
    WindowFixture f;
    UiHookScope hooks;
    frmRep_103 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    // Typed as a clerk would: a year after the table's last row.
    const QDate cutOff(QDate::currentDate().year() + 1, 3, 1);
    QVERIFY(w.focus(QStringLiteral("dtpFecha")));
    // The date is typed into the focused widget and Tab commits it; the comparison confirms the
    // box took the typed date.
    QTest::keyClicks(QApplication::focusWidget(), cutOff.toString(QStringLiteral("yyyy-MM-dd")));
    QVERIFY(w.key(Qt::Key_Tab));
    QCOMPARE(window.dtpFecha->date(), cutOff);
    QString shown;
    hooks.driveNextModal([&shown](WindowHarness &log) {
        shown = log.text(QStringLiteral("txtBitaco"));
        QVERIFY(log.click(QStringLiteral("cmdOK")));
    });
    QVERIFY(w.click(QStringLiteral("cmdDoReport")));
    QVERIFY2(shown.contains(QStringLiteral("Falta el salario mínimo de %1").arg(cutOff.year())), qPrintable(shown));
    QVERIFY(f.handedOver.isEmpty());
    // The run button must be enabled again after the log, so the clerk can correct the date and
    // retry.
    QVERIFY(window.cmdDoReport->isEnabled());
    QVERIFY(w.click(QStringLiteral("cmdExitRep_103")));
}

VIRELDO_TEST_MAIN(TestFrmRep103)
#include "tst_frmrep103.moc"
