// The vacation loader driven by control name as a user would: the period
// type and its rest-day calendar, the file choice, and a run from "Procesar"
// to the log window and the annotated copy of the workbook.

#include "VacationFixture.h"

#include "ClippedControls.h"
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
#include <QtTest>

namespace {

// A workbook of rows saved where the user keeps it.
QString SaveWorkbook(const QString &path, const QList<QList<XlValue>> &rows)
{
    XlApplication app;
    XlWorkbook *wb = app.addWorkbook();
    FillSheet(*wb->worksheet(1), rows);
    wb->saveAs(path);
    return path;
}

// Clicks "Procesar" and returns the log window's text.
QString Run(WindowHarness &w, UiHookScope &hooks, QString *title = nullptr)
{
    QString shown;
    hooks.driveNextModal([&shown, title](WindowHarness &log) {
        shown = log.text(QStringLiteral("txtBitaco"));
        if (title)
            *title = log.window()->windowTitle();
        QVERIFY(log.click(QStringLiteral("cmdOK")));
    });
    if (!w.click(QStringLiteral("cmdDoReport")))
        return QStringLiteral("<no run>");
    return shown;
}

} // namespace

class TestFrmRep208 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensOnTheFirstOrdinaryType();
    void restDaysAndRunButton();
    void registersFromTheWindow();
    void orangeRowsBlockTheRegistration();
    void refusedWithoutVacIncidenceType();
    void unreadableWorkbook();
    void historicTab();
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

void TestFrmRep208::registersFromTheWindow()
{
    VacationFixture f;
    f.open();
    const QString path = SaveWorkbook(f.dir.filePath(QStringLiteral("vacaciones.xlsx")),
                                      {{"002", XlValue(QDate(2024, 1, 3)), 5}, {}, {"003", XlValue(QDate(2024, 1, 12)), 1}});
    UiHookScope hooks;
    frmRep_208 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    for (int i : {5, 6, 12, 13})
        QVERIFY(w.click(QStringLiteral("lblDia"), i));
    window.txtFileToLoad->setText(path);
    QString title;
    const QString shown = Run(w, hooks, &title);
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
    XlWorksheet &original = *app.openWorkbook(path)->worksheet(1);
    QVERIFY(CellText(original, 1, vacload::kColStatus).isEmpty());
    // The window is usable again and the temporary table gone.
    QVERIFY(window.cmdDoReport->isVisible());
    QVERIFY(window.fraRep_208->isEnabled());
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_IDs")));
    // Run again: the copy is there, the user agrees to replace it, and the review blocks.
    hooks.answerNextBox(6);   // vbYes
    const QString again = Run(w, hooks, &title);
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
    const QString shown = Run(w, hooks);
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
    const QString shown = Run(w, hooks);
    QVERIFY2(shown.contains(QStringLiteral("'VAC'")), qPrintable(shown));
    QVERIFY(VacationFixture::controlRows().isEmpty());
    QVERIFY(VacationFixture::incidenceRows().isEmpty());
    QVERIFY(!QFileInfo::exists(f.dir.filePath(QStringLiteral("vacaciones_Revisado.xlsx"))));
    QVERIFY(w.click(QStringLiteral("cmdExitRep_208")));
}

// A file that only looks like a workbook: a clear message, nothing written,
// the window ready for the next file.
void TestFrmRep208::unreadableWorkbook()
{
    VacationFixture f;
    f.open();
    const QString path = f.dir.filePath(QStringLiteral("vacaciones.xlsx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("002,2024-01-03,5\n");
    file.close();
    UiHookScope hooks;
    frmRep_208 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    window.txtFileToLoad->setText(path);
    QString title;
    const QString shown = Run(w, hooks, &title);
    QVERIFY2(shown.contains(QStringLiteral("No se pudo leer el Libro ") + path), qPrintable(shown));
    QVERIFY(title.contains(QStringLiteral("E R R O R")));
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
    const QString shown = Run(w, hooks);
    QVERIFY2(shown.contains(QStringLiteral("Se Procesaron  (1) Empleados para Vacaciones")), qPrintable(shown));
    QVERIFY(shown.contains(QStringLiteral("HISTORIA")));
    // 90 + 10 days from the hire date.
    QCOMPARE(VacationFixture::controlRows().size(), 2);
    QVERIFY(w.click(QStringLiteral("cmdExitRep_208")));
}

VIRELDO_TEST_MAIN(TestFrmRep208)
#include "tst_frmrep208.moc"
