// The vacation loader driven by control name as a user would: the period
// type and its rest-day calendar, the file choice, and a run from "Procesar"
// to the log window and the annotated copy of the workbook.

#include "VacationWindow.h"

#include "ClippedControls.h"
#include "OldOfficeFiles.h"
#include "SentStatements.h"
#include "Controls.h"
#include "Twips.h"
#include "WindowHarness.h"
#include "frmRep_208.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <tuple>

class TestFrmRep208 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensOnTheFirstOrdinaryType();
    void restDaysAndRunButton();
    void registersFromTheWindow_data();
    void registersFromTheWindow();
    void orangeRowsBlockTheRegistration();
    void refusedWithoutVacIncidenceType();
    void unreadableWorkbook_data();
    void unreadableWorkbook();
    void historicTab();
    void registrationReadsLocked_data();
    void registrationReadsLocked();
    void stopHalfWayTellsWhatStayed();
    void datesWrittenAsTheWorkbookSays();
    void historicFindsWhatIsThereAndWritesItsDates();
};

void TestFrmRep208::opensOnTheFirstOrdinaryType()
{
    VacationFixture f;
    f.open();
    UiHookScope hooks;
    frmRep_208 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    QCOMPARE(window.fraRep_208->title(), QStringLiteral(" Registrar Vacaciones "));
    QCOMPARE(window.sstVacaciones->tabText(0), QStringLiteral("Periodo VIGENTE"));
    QCOMPARE(window.sstVacaciones->tabText(1), QStringLiteral("HISTORIA"));
    // The extraordinary type is not offered.
    QCOMPARE(window.cboTipPer->count(), 2);
    QCOMPARE(window.cboTipPer->currentIndex(), 0);
    QCOMPARE(w.text(QStringLiteral("lblEjerPerTrabajo")), QStringLiteral("Vigente:  Per_1  Ejer_2024"));
    QCOMPARE(w.text(QStringLiteral("lblRangoDiasPer")), QStringLiteral("(1 de Ene, 2024   -   14 de Ene, 2024)"));
    QVERIFY(window.chkPrimaVaca->isChecked());
    QVERIFY(!window.cmdDoReport->isEnabled());
    // 14 days from a Monday: Sunday 7 opens the second row, Sunday 14 the third.
    QCOMPARE(window.lblDia.size(), 14);
    QCOMPARE(window.lblDia[0]->text(), QStringLiteral("1"));
    // One row lower: the label's height and 100 twips (a pixel of rounding either way).
    QVERIFY(qAbs(window.lblDia[6]->y() - window.lblDia[5]->y() - TwipsToPixels(345 + 100)) <= 1);
    // Sunday's column: (465 + 245) x 1 - 320 twips from the left.
    QVERIFY(qAbs(window.lblDia[6]->x() - TwipsToPixels(390)) <= 1);
    QVERIFY(window.lblDia[0]->x() > window.lblDia[6]->x());
    QVERIFY(window.lblDia[13]->y() > window.lblDia[12]->y());
    // A 7-day type hides the labels it does not use.
    QVERIFY(w.selectIndex(QStringLiteral("cboTipPer"), 1));
    QCOMPARE(window.lblDia.size(), 14);
    QVERIFY(window.lblDia[6]->isVisible());
    QVERIFY(!window.lblDia[7]->isVisible());
    QCOMPARE(w.text(QStringLiteral("lblRangoDiasPer")), QStringLiteral("(1 de Ene, 2024   -   7 de Ene, 2024)"));
    QVERIFY_NOTHING_CLIPPED(&window);
    // "Salir" is the Cancel button: Escape leaves.
    QVERIFY(window.isVisible());
    QVERIFY(w.key(Qt::Key_Escape));
    QVERIFY(!window.isVisible());
}

void TestFrmRep208::restDaysAndRunButton()
{
    VacationFixture f;
    f.open();
    const QString path = SaveWorkbook(f.dir.filePath(QStringLiteral("vacaciones.xlsx")), {{"002", XlValue(QDate(2024, 1, 3)), 1}});
    UiHookScope hooks;
    frmRep_208 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    window.txtFileToLoad->setText(f.dir.filePath(QStringLiteral("no-existe.xlsx")));
    QVERIFY(!window.cmdDoReport->isEnabled());
    window.txtFileToLoad->setText(path);
    QVERIFY(window.cmdDoReport->isEnabled());
    // Marking and unmarking a day.
    QVERIFY(w.click(QStringLiteral("lblDia"), 5));
    QCOMPARE(Tag(window.lblDia[5]), QStringLiteral("X"));
    QCOMPARE(w.text(QStringLiteral("lblTotDiasDescanso")), QStringLiteral("1"));
    QVERIFY(w.click(QStringLiteral("lblDia"), 5));
    QCOMPARE(Tag(window.lblDia[5]), QString());
    QCOMPARE(w.text(QStringLiteral("lblTotDiasDescanso")), QStringLiteral("0"));
    // Every day a rest day: nothing to register.
    for (int i = 0; i < 14; ++i)
        QVERIFY(w.click(QStringLiteral("lblDia"), i));
    QCOMPARE(w.text(QStringLiteral("lblTotDiasDescanso")), QStringLiteral("14"));
    QVERIFY(!window.cmdDoReport->isEnabled());
    QVERIFY(w.click(QStringLiteral("lblDia"), 0));
    QVERIFY(window.cmdDoReport->isEnabled());
    // Another tab empties the file box.
    window.sstVacaciones->setCurrentIndex(1);
    QVERIFY(window.txtFileToLoad->text().isEmpty());
    QVERIFY(!window.cmdDoReport->isEnabled());
    QCOMPARE(window.fraFileVaca->parentWidget(), window.fraSSTVacaciones[1]);
    QVERIFY(w.click(QStringLiteral("cmdExitRep_208")));
}

// The workbook as the current Excel keeps it, and as Excel 97-2003 did (.xls): the
// marked copy is a current workbook either way.
void TestFrmRep208::registersFromTheWindow_data()
{
    QTest::addColumn<bool>("old");
    QTest::newRow(".xlsx") << false;
    QTest::newRow(".xls") << true;
}

void TestFrmRep208::registersFromTheWindow()
{
    QFETCH(bool, old);
    if (old)
        SKIP_WITHOUT_LIBREOFFICE();
    VacationFixture f;
    f.open();
    QString path = SaveWorkbook(f.dir.filePath(QStringLiteral("vacaciones.xlsx")),
                                {{"002", XlValue(QDate(2024, 1, 3)), 5}, {}, {"003", XlValue(QDate(2024, 1, 12)), 1}});
    if (old) {
        const QString made = path;
        path = SaveInOldOfficeFormat(made, QStringLiteral("xls"));
        QVERIFY(IsCompoundFile(path));
        QVERIFY(QFile::remove(made));
    }
    const QByteArray before = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    UiHookScope hooks;
    frmRep_208 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    for (int i : {5, 6, 12, 13})
        QVERIFY(w.click(QStringLiteral("lblDia"), i));
    window.txtFileToLoad->setText(path);
    QString title;
    const QString shown = RunLoader(w, hooks, &title);
    QVERIFY2(shown.contains(QStringLiteral("Se Procesaron  (2) Empleados para Vacaciones")), qPrintable(shown));
    QVERIFY(shown.contains(QStringLiteral("Periodo VIGENTE")));
    QVERIFY(shown.contains(QStringLiteral("  2  Registrados (Renglones Verde)")));
    QVERIFY(!shown.contains(QStringLiteral("No Aceptados")));
    const QString copy = f.dir.filePath(QStringLiteral("vacaciones_Revisado.xlsx"));
    QVERIFY2(shown.contains(copy), qPrintable(shown));
    QVERIFY(!title.contains(QStringLiteral("E R R O R")));
    // 5 days over the weekend of the 6th and 7th, and Friday the 12th alone.
    QCOMPARE(VacationFixture::controlRows().size(), 2);
    QCOMPARE(VacationFixture::incidenceRows().size(), 6);
    // The marks are in the copy; the user's workbook is left as it was.
    XlApplication app;
    XlWorksheet &marked = *app.openWorkbook(copy)->worksheet(1);
    QCOMPARE(CellText(marked, 1, vacload::kColStatus), QStringLiteral("  OK  (29% PV)"));
    QCOMPARE(CellText(marked, 3, vacload::kColStatus), QStringLiteral("  OK  (25% PV)"));
    QCOMPARE(CellText(marked, 1, vacload::kColIdEmp), QString::number(f.ana));
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
    // The window is usable again and the temporary table gone.
    QVERIFY(window.cmdDoReport->isVisible());
    QVERIFY(window.fraRep_208->isEnabled());
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_IDs")));
    // Run again: the copy is there, the user agrees to replace it, and the review blocks.
    hooks.answerNextBox(6);   // vbYes
    const QString again = RunLoader(w, hooks, &title);
    QVERIFY2(again.contains(QStringLiteral("Revise '(2) Renglones Naranja' en la Hoja y Corrija")), qPrintable(again));
    QVERIFY(title.contains(QStringLiteral("E R R O R")));
    QCOMPARE(VacationFixture::controlRows().size(), 2);
    QVERIFY(w.click(QStringLiteral("cmdExitRep_208")));
}

void TestFrmRep208::orangeRowsBlockTheRegistration()
{
    VacationFixture f;
    f.open();
    const QString path = SaveWorkbook(f.dir.filePath(QStringLiteral("vacaciones.xlsx")),
                                      {{"002", XlValue(QDate(2024, 1, 3)), 1}, {"999", XlValue(QDate(2024, 1, 3)), 1}});
    UiHookScope hooks;
    frmRep_208 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    window.txtFileToLoad->setText(path);
    const QString shown = RunLoader(w, hooks);
    QVERIFY2(shown.contains(QStringLiteral("Revise '(1) Renglones Naranja' en la Hoja y Corrija")), qPrintable(shown));
    QVERIFY(VacationFixture::controlRows().isEmpty());
    XlApplication app;
    XlWorksheet &marked = *app.openWorkbook(f.dir.filePath(QStringLiteral("vacaciones_Revisado.xlsx")))->worksheet(1);
    QCOMPARE(CellText(marked, 2, vacload::kColMessages), QStringLiteral("Col_A_CodEmp, NO Encontrado"));
    QVERIFY(CellText(marked, 1, vacload::kColMessages).isEmpty());
    QVERIFY(w.click(QStringLiteral("cmdExitRep_208")));
}

// Incidences of type 0 would be corrupt: the current-period load is refused.
void TestFrmRep208::refusedWithoutVacIncidenceType()
{
    VacationFixture f(false);
    f.open();
    const QString path = SaveWorkbook(f.dir.filePath(QStringLiteral("vacaciones.xlsx")), {{"002", XlValue(QDate(2024, 1, 3)), 1}});
    UiHookScope hooks;
    frmRep_208 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    window.txtFileToLoad->setText(path);
    const QString shown = RunLoader(w, hooks);
    QVERIFY2(shown.contains(QStringLiteral("'VAC'")), qPrintable(shown));
    QVERIFY(VacationFixture::controlRows().isEmpty());
    QVERIFY(VacationFixture::incidenceRows().isEmpty());
    QVERIFY(!QFileInfo::exists(f.dir.filePath(QStringLiteral("vacaciones_Revisado.xlsx"))));
    QVERIFY(w.click(QStringLiteral("cmdExitRep_208")));
}

// A file that only looks like a workbook: a clear message, nothing written,
// the window ready for the next file. An old one nothing can read is to be saved
// as a current workbook.
void TestFrmRep208::unreadableWorkbook_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("titled");
    QTest::newRow(".xlsx") << QStringLiteral("vacaciones.xlsx") << QByteArray("002,2024-01-03,5\n")
                           << QStringLiteral("No se pudo leer el Libro ") << QStringLiteral("E R R O R");
    QTest::newRow(".xls") << QStringLiteral("vacaciones.xls") << QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, 'x')
                          << QStringLiteral("guárdelo como Libro de Excel (.xlsx)") << QStringLiteral("NO Generado");
}

void TestFrmRep208::unreadableWorkbook()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);
    QFETCH(QString, titled);
    VacationFixture f;
    f.open();
    const QString path = f.dir.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    UiHookScope hooks;
    frmRep_208 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    window.txtFileToLoad->setText(path);
    QString title;
    const QString shown = RunLoader(w, hooks, &title);
    QVERIFY2(shown.contains(said) && shown.contains(path), qPrintable(shown));
    QVERIFY2(title.contains(titled), qPrintable(title));
    QVERIFY(VacationFixture::controlRows().isEmpty());
    QVERIFY(!QFileInfo::exists(f.dir.filePath(QStringLiteral("vacaciones_Revisado.xlsx"))));
    QVERIFY(window.cmdDoReport->isVisible());
    QVERIFY(window.fraRep_208->isEnabled());
    QVERIFY(w.click(QStringLiteral("cmdExitRep_208")));
}

void TestFrmRep208::historicTab()
{
    VacationFixture f(false);
    f.open();
    const QString path = SaveWorkbook(f.dir.filePath(QStringLiteral("historia.xlsx")), {{"010", 100, 2.5}});
    UiHookScope hooks;
    frmRep_208 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    window.sstVacaciones->setCurrentIndex(1);
    window.txtFileToLoad->setText(path);
    QVERIFY(window.cmdDoReport->isEnabled());
    const QString shown = RunLoader(w, hooks);
    QVERIFY2(shown.contains(QStringLiteral("Se Procesaron  (1) Empleados para Vacaciones")), qPrintable(shown));
    QVERIFY(shown.contains(QStringLiteral("HISTORIA")));
    // 90 + 10 days from the hire date.
    QCOMPARE(VacationFixture::controlRows().size(), 2);
    QVERIFY(w.click(QStringLiteral("cmdExitRep_208")));
}

void TestFrmRep208::registrationReadsLocked_data()
{
    QTest::addColumn<bool>("historia");
    QTest::addColumn<QString>("table");
    QTest::newRow("current period: the incidences on the days") << false << "dbo.nom10010";
    QTest::newRow("history: the earlier vacations") << true << "dbo.nom10014";
}

// Each row is checked again inside the transaction that writes it, and that check reads locked
// (UPDLOCK, HOLDLOCK), first thing in the transaction: a second clerk loading the same sheet at
// the same time waits, then finds the first one's rows, instead of registering them again.
void TestFrmRep208::registrationReadsLocked()
{
    QFETCH(bool, historia);
    QFETCH(QString, table);
    VacationFixture f(!historia);
    f.open();
    const QString path = historia ? SaveWorkbook(f.dir.filePath(QStringLiteral("historia.xlsx")), {{"010", 100, 2.5}})
                                  : SaveWorkbook(f.dir.filePath(QStringLiteral("vacaciones.xlsx")),
                                                 {{"002", XlValue(QDate(2024, 1, 3)), 5}});
    UiHookScope hooks;
    frmRep_208 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    if (historia)
        window.sstVacaciones->setCurrentIndex(1);
    window.txtFileToLoad->setText(path);
    SentStatements sent;
    const QString shown = RunLoader(w, hooks);
    QVERIFY2(shown.contains(QStringLiteral("Se Procesaron  (1) Empleados para Vacaciones")), qPrintable(shown));
    const QString unlocked = sent.unlockedReads(table);
    QVERIFY2(unlocked.isEmpty(), qPrintable(unlocked));
    const QList<QStringList> transactions = sent.transactions();
    QCOMPARE(transactions.size(), 1);
    QVERIFY2(transactions[0].value(0).contains(table + QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)"), Qt::CaseInsensitive)
                 || transactions[0].value(0).contains(table + QStringLiteral(" as I WITH (UPDLOCK, HOLDLOCK)")),
             qPrintable(transactions[0].value(0)));
    QVERIFY(w.click(QStringLiteral("cmdExitRep_208")));
}

// The registration writes row by row: when the database refuses a row the run
// stops there, the rows before it stay registered (each whole), and the closing
// message says how many, and that a new run will show them orange.
void TestFrmRep208::stopHalfWayTellsWhatStayed()
{
    VacationFixture f;
    // The second employee's control row cannot be written.
    f.refuseControlRowsOf(f.beto);
    f.open();
    const QString path = SaveWorkbook(f.dir.filePath(QStringLiteral("vacaciones.xlsx")),
                                      {{"002", XlValue(QDate(2024, 1, 3)), 2},
                                       {"003", XlValue(QDate(2024, 1, 12)), 1},
                                       {"006", XlValue(QDate(2024, 1, 9)), 1}});
    UiHookScope hooks;
    frmRep_208 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    for (int i : {5, 6, 12, 13})
        QVERIFY(w.click(QStringLiteral("lblDia"), i));
    window.txtFileToLoad->setText(path);
    QString title;
    const QString shown = RunLoader(w, hooks, &title);
    QVERIFY(title.contains(QStringLiteral("E R R O R")));
    QVERIFY2(shown.contains(QStringLiteral("El Renglón 2 NO se pudo Registrar.")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("Quedaron Registrados 1 renglones anteriores")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("'Empleado tiene Incidencias'")), qPrintable(shown));
    // Ana's row whole (its control row and its two days), nothing of Beto's or Elsa's.
    const QStringList control = VacationFixture::controlRows();
    QCOMPARE(control.size(), 1);
    QVERIFY(control[0].contains(QStringLiteral("|%1|").arg(f.ana)));
    QCOMPARE(VacationFixture::incidenceRows().size(), 2);
    // As told: a new run shows Ana's row orange for her incidences.
    hooks.answerNextBox(6);   // vbYes: the marked copy is replaced
    const QString again = RunLoader(w, hooks, &title);
    QVERIFY2(again.contains(QStringLiteral("Renglones Naranja")), qPrintable(again));
    XlApplication app;
    XlWorksheet &marked = *app.openWorkbook(f.dir.filePath(QStringLiteral("vacaciones_Revisado.xlsx")))->worksheet(1);
    QVERIFY2(CellText(marked, 1, vacload::kColMessages).startsWith(QStringLiteral("Empleado tiene Incidencias")),
             qPrintable(CellText(marked, 1, vacload::kColMessages)));
    QVERIFY(w.click(QStringLiteral("cmdExitRep_208")));
}

// The days of the workbook are the days written, and read back by the next run. Ana's three
// days from Monday 8 January 2024 (no rest day marked) make one control row, from the 8th to
// the 10th, paid on the period's last day, the 14th, and a 'VAC' incidence on each day; the
// same row again meets those incidences. (A login that reads dates year-day-month, as a
// Spanish one reads '2024-01-08', would take 1 August, and the 10th as 1 October.)
void TestFrmRep208::datesWrittenAsTheWorkbookSays()
{
    VacationFixture f;
    f.open();
    const QString path = SaveWorkbook(f.dir.filePath(QStringLiteral("vacaciones.xlsx")), {{"002", XlValue(QDate(2024, 1, 8)), 3}});
    UiHookScope hooks;
    frmRep_208 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    window.txtFileToLoad->setText(path);
    const QString shown = RunLoader(w, hooks);
    QVERIFY2(shown.contains(QStringLiteral("  1  Registrados (Renglones Verde)")), qPrintable(shown));
    const auto day = [](const char *column) {
        return QStringLiteral("CONVERT(varchar(10),%1,120)").arg(QLatin1String(column));
    };
    QCOMPARE(VacationFixture::rows(QStringLiteral("SELECT idempleado,diasvacaciones,%1,%2,%3 FROM dbo.nom10014")
                                       .arg(day("fechainicio"), day("fechafin"), day("fechapago"))),
             QStringList{QStringLiteral("%1|3|2024-01-08|2024-01-10|2024-01-14").arg(f.ana)});
    QCOMPARE(VacationFixture::rows(QStringLiteral("SELECT idempleado,idtipoincidencia,%1 FROM dbo.nom10010 ORDER BY fecha").arg(day("fecha"))),
             (QStringList{QStringLiteral("%1|%2|2024-01-08").arg(f.ana).arg(f.vac), QStringLiteral("%1|%2|2024-01-09").arg(f.ana).arg(f.vac),
                          QStringLiteral("%1|%2|2024-01-10").arg(f.ana).arg(f.vac)}));
    const QStringList control = VacationFixture::controlRows();
    hooks.answerNextBox(6);   // vbYes: the marked copy is replaced
    const QString again = RunLoader(w, hooks);
    QVERIFY2(again.contains(QStringLiteral("Revise '(1) Renglones Naranja' en la Hoja y Corrija")), qPrintable(again));
    XlApplication app;
    XlWorksheet &marked = *app.openWorkbook(f.dir.filePath(QStringLiteral("vacaciones_Revisado.xlsx")))->worksheet(1);
    QCOMPARE(CellText(marked, 1, vacload::kColMessages),
             QStringLiteral("Empleado tiene Incidencias: (VAC_2024-01-08,VAC_2024-01-09,VAC_2024-01-10)"));
    QCOMPARE(VacationFixture::controlRows(), control);
    QVERIFY(w.click(QStringLiteral("cmdExitRep_208")));
}

// The history tab against what the payroll already holds: Felipe (hired 2010-01-01) has his
// 100 days of 2010 as the pieces a historic load writes (90 and 10 days, each paid on its
// first day), so a sheet giving them again is refused, naming them. Gustavo's 6 days are new:
// one piece from his hire date, 2014-12-01, of the year it begins in.
void TestFrmRep208::historicFindsWhatIsThereAndWritesItsDates()
{
    VacationFixture f(false);
    f.addFelipesHistory();
    f.open();
    const QStringList before = VacationFixture::controlRows();
    QCOMPARE(before.size(), 2);
    UiHookScope hooks;
    frmRep_208 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    window.sstVacaciones->setCurrentIndex(1);
    window.txtFileToLoad->setText(SaveWorkbook(f.dir.filePath(QStringLiteral("historia.xlsx")), {{"010", 100, 2.5}}));
    const QString shown = RunLoader(w, hooks);
    QVERIFY2(shown.contains(QStringLiteral("Revise '(1) Renglones Naranja' en la Hoja y Corrija")), qPrintable(shown));
    {
        XlApplication app;
        XlWorksheet &marked = *app.openWorkbook(f.dir.filePath(QStringLiteral("historia_Revisado.xlsx")))->worksheet(1);
        QCOMPARE(CellText(marked, 1, vacload::kColMessages),
                 QStringLiteral("Vacaciones YA Registradas (2010-01-01 a 2010-04-10, 100 Días)"));
    }
    QCOMPARE(VacationFixture::controlRows(), before);

    window.txtFileToLoad->setText(SaveWorkbook(f.dir.filePath(QStringLiteral("otra.xlsx")), {{"011", 6, 1.5}}));
    const QString second = RunLoader(w, hooks);
    QVERIFY2(second.contains(QStringLiteral("  1  Registrados (Renglones Verde)")), qPrintable(second));
    QCOMPARE(VacationFixture::rows(QStringLiteral("SELECT ejercicio,diasvacaciones,diasprimavacacional,CONVERT(varchar(10),fechainicio,120),"
                                                  "CONVERT(varchar(10),fechafin,120),CONVERT(varchar(10),fechapago,120) FROM dbo.nom10014"
                                                  " WHERE idempleado=%1").arg(f.tarde)),
             QStringList{QStringLiteral("2014|6|1.5|2014-12-01|2014-12-06|2014-12-01")});
    QVERIFY(w.click(QStringLiteral("cmdExitRep_208")));
}

VIRELDO_TEST_MAIN(TestFrmRep208)
#include "tst_frmrep208.moc"
