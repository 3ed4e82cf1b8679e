// The attendance list window driven by control name on a small company: the
// period and its day grid, the order options and the defaults file, the input
// checks, one workbook made from the model, one protected workbook per
// department or per extra-field value saved into a folder and read back with
// openpyxl, and runs that are aborted or fail half-way.

#include <QTest>

#include "OldOfficeFiles.h"
#include "ClientFixture.h"
#include "ClippedControls.h"
#include "CoreFixture.h"
#include "DemoCompany.h"
#include "MsgBox.h"
#include "ProgramLog.h"
#include "TextFile.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmBitaco.h"
#include "frmRep_516.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The user's model: header cells, a template employee row 9 with a number in
// each of G to Q and a text in C, and a closing line under it.
QString writeModel(const QString &folder)
{
    XlApplication app;
    XlWorkbook *book = app.addWorkbook();
    XlWorksheet *ws = book->worksheet(1);
    ws->cells(1, 1).setValue(XlValue(QStringLiteral("LISTA DE ASISTENCIA")));
    ws->cells(7, 1).setValue(XlValue(QStringLiteral("Código")));
    ws->cells(9, 3).setValue(XlValue(QStringLiteral("firma")));
    for (int c = 7; c <= 17; ++c)
        ws->cells(9, c).setValue(XlValue(1.0));
    ws->cells(10, 2).setValue(XlValue(QStringLiteral("Elaboró")));
    return book->saveAs(QDir(folder).filePath(QStringLiteral("Modelo Asistencia.xlsx")));
}

// The text the log window showed last, with its line ends as one character.
QString logText(const UiHookScope &hooks)
{
    QString t = hooks.windows().isEmpty() ? QString() : hooks.windows().last().controls.value(QStringLiteral("txtBitaco"));
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
QString lines(QString t) { return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// Legacy sheet-protection hash of the file format (ECMA-376 Part 1, 18.3.1.85
// "password"): the characters from the last, each rotated left within 15 bits,
// XORed, then XOR the length and 0xCE4B; four upper-case hex digits.
const char *kReadBack = R"PY(
import json, sys, openpyxl
def legacy_hash(pw):
    h = 0
    for ch in reversed(pw):
        h = ((h >> 14) & 1) | ((h << 1) & 0x7fff)
        h ^= ord(ch)
    h = ((h >> 14) & 1) | ((h << 1) & 0x7fff)
    h ^= len(pw) ^ 0xCE4B
    return '%04X' % h
out = {}
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
p = ws.protection
out['sheet'] = bool(p.sheet)
out['hashOk'] = (p.password or '').upper() == legacy_hash(sys.argv[2])
for k in ('objects', 'scenarios', 'formatCells', 'formatColumns', 'insertRows', 'deleteRows', 'formatRows', 'insertColumns'):
    out[k] = bool(getattr(p, k))
cells = ['A5', 'E2', 'E3', 'G8', 'L8', 'M8', 'B9', 'B10', 'C9', 'C10', 'E9', 'B11', 'C11', 'G11', 'A12', 'G12', 'Q12', 'B12']
out['v'] = {c: ws[c].value for c in cells}
out['locked'] = {c: bool(ws[c].protection.locked) for c in ('A9', 'F10', 'C10', 'G9', 'C11', 'B12')}
print(json.dumps(out))
)PY";

// Every workbook of a folder, by name: the group line E3, the names from row 9
// on, the count formula two rows below the last name, and the protection.
const char *kGroupBooks = R"PY(
import json, sys, os, openpyxl
out = {}
for name in sorted(os.listdir(sys.argv[1])):
    ws = openpyxl.load_workbook(os.path.join(sys.argv[1], name)).worksheets[0]
    names, r = [], 9
    while ws.cell(r, 2).value:
        names.append(ws.cell(r, 2).value)
        r += 1
    out[name] = {"E3": ws["E3"].value, "names": names, "count": ws.cell(r + 1, 1).value, "protected": bool(ws.protection.sheet)}
print(json.dumps(out))
)PY";

void chooseHojaX(WindowHarness &h, frmRep_516 &w, const QString &folder, int order = 2)
{
    QVERIFY(h.click("optOrden", order));
    if (!w.chkSheetX->isChecked())
        QVERIFY(h.click("chkSheetX"));
    w.txtPathSheet->setText(folder);
}

// "Hoja X" into folder in the given order, week 2, the model at model.
void readyHojaX(WindowHarness &h, frmRep_516 &w, const QString &folder, const QString &model, int order = 2)
{
    chooseHojaX(h, w, folder, order);
    QVERIFY(h.click("optWeek", 1));
    w.txtModelSheet->setText(model);
}

} // namespace

class TestFrmRep516 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void periodGridAndOrders();
    void defaultsKeepThePathsAsTyped();
    void pathsUnderTheProgramStayRelative();
    void refusedPathsKeepTheLastGoodOnes_data();
    void refusedPathsKeepTheLastGoodOnes();
    void failureNamesTheLogFile();
    void checksBeforeTheRun();
    void oneWorkbookFromTheModel_data();
    void oneWorkbookFromTheModel();
    void oneProtectedWorkbookPerDepartment();
    void oneWorkbookPerExtraFieldValue();
    void abortedRuns();
    void failureHalfWay();
    void abortedAfterAGroupWasSaved();
    void namesFromTheDatabaseStayInTheFolder();
    void namesakesInCodeOrder();
};

void TestFrmRep516::periodGridAndOrders()
{
    ClientFixture f;
    f.open();
    frmRep_516 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY_NOTHING_CLIPPED(&w);
    QCOMPARE(w.fraRep_516->title(), QStringLiteral(" Lista Asistencia DAVRIK "));
    // The last type, "Futuro": its first period after the working one.
    QVERIFY(w.optHisVigFut[2]->isChecked());
    QCOMPARE(w.cboTipPer->currentIndex(), 1);
    QCOMPARE(w.cboPer->currentText(), QStringLiteral("6"));
    // This window's label has two blanks at each joint.
    QCOMPARE(w.lblEjerPerTrabajo->text(), QStringLiteral("Vigente:  Per_5  Ejer_2025"));
    QCOMPARE(w.lblInfoPer->text(), QStringLiteral("Qui 6  2025/03/16  a  2025/03/31"));
    // 16 March 2025 is a Sunday: the grid starts in the last cell of the first row
    // and the 16 days reach the third row; the fourth row is empty.
    for (int cell : {0, 5})
        QCOMPARE(Tag(w.lblDay[cell]), QString());
    QCOMPARE(Tag(w.lblDay[6]), QStringLiteral("16-Mar-25"));
    QCOMPARE(w.lblDay[6]->text(), QStringLiteral("16"));
    QCOMPARE(Tag(w.lblDay[21]), QStringLiteral("31-Mar-25"));
    QCOMPARE(Tag(w.lblDay[22]), QString());
    QVERIFY(!w.optWeek[0]->isHidden() && !w.optWeek[1]->isHidden() && !w.optWeek[2]->isHidden());
    QVERIFY(!w.optWeek[3]->isHidden());   // pos 23 > 22: the row after the last day counts
    QVERIFY(w.optWeek[0]->isChecked());

    // Orders: "Código" hides the group option, departments show it, the extra field shows its frame.
    QVERIFY(h.click("optOrden", 0));
    QVERIFY(w.fraSheetX->isHidden());
    QVERIFY(h.click("optOrden", 3));
    QVERIFY(!w.fraSheetX->isHidden());
    QCOMPARE(w.chkSheetX->text(), QStringLiteral("Hoja X  Depto"));
    QVERIFY(w.fraCEN->isHidden());
    if (!w.chkSheetX->isChecked())
        QVERIFY(h.click("chkSheetX"));
    QVERIFY(!w.txtPathSheet->isHidden());
    QVERIFY(h.click("optOrden", 4));
    QVERIFY(!w.fraCEN->isHidden());
    QCOMPARE(w.chkSheetX->text(), QStringLiteral("Hoja X  Plaza"));
    QVERIFY(w.chkSheetX->isChecked());
    QVERIFY(h.click("optOrden", 1));
    QVERIFY(!w.chkSheetX->isChecked());
    QVERIFY(h.click("cmdExitRep_516"));
}

void TestFrmRep516::defaultsKeepThePathsAsTyped()
{
    ClientFixture f;
    f.open();
    const QString file = QDir(f.dir.path()).filePath(frmRep_516::DefaultsFileName());
    // A model and a folder outside the program folder, with capitals in their names.
    QTemporaryDir elsewhere;
    const QDir datos(elsewhere.path());
    QVERIFY(datos.mkpath(QStringLiteral("Datos/Modelos")) && datos.mkpath(QStringLiteral("Datos/Hojas/Semana")));
    const QString model = datos.filePath(QStringLiteral("Datos/Modelos/Asistencia DAVRIK.xlsx"));
    QVERIFY(QFile::copy(writeModel(elsewhere.path()), model));
    const QString folder = datos.filePath(QStringLiteral("Datos/Hojas/Semana"));
    {
        frmRep_516 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        // A missing file is made with four empty lines and the defaults apply.
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(w.optOrden[0]->isChecked());
        QVERIFY(h.click("optOrden", 3));
        if (!w.chkSheetX->isChecked())
            QVERIFY(h.click("chkSheetX"));
        w.txtModelSheet->setText(model);
        w.txtPathSheet->setText(folder);
        QVERIFY(h.click("cmdExitRep_516"));
    }
    frmRep_516 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(w.optOrden[3]->isChecked());
    QVERIFY(w.chkSheetX->isChecked());
    // Where file names are case-sensitive, a lower-cased path would name another file.
    QCOMPARE(w.txtModelSheet->text(), QDir::toNativeSeparators(model));
    QCOMPARE(w.txtPathSheet->text(), QDir::toNativeSeparators(folder));
}

// The demo names its model and folder relative to the program folder; closing the window
// after a change keeps them so, and a path elsewhere stays whole.
void TestFrmRep516::pathsUnderTheProgramStayRelative()
{
    ClientFixture f;
    f.open();
    const QString file = QDir(gAppPath).filePath(frmRep_516::DefaultsFileName());
    const QString model = QDir::toNativeSeparators(QStringLiteral("Modelos/Asistencia.xlsx"));
    const QString folder = QDir::toNativeSeparators(QStringLiteral("Hojas/Semana"));
    const QDir program(gAppPath);
    QVERIFY(program.mkpath(QStringLiteral("Modelos")) && program.mkpath(QStringLiteral("Hojas/Semana")));
    QVERIFY(QFile::rename(writeModel(program.filePath(QStringLiteral("Modelos"))),
                          program.filePath(QStringLiteral("Modelos/Asistencia.xlsx"))));
    QVERIFY(files::writeLines(file, {QStringLiteral("4"), model, folder, QStringLiteral("1")}));
    {
        frmRep_516 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QCOMPARE(w.txtModelSheet->text(), QDir::toNativeSeparators(QDir(gAppPath).filePath(QStringLiteral("Modelos/Asistencia.xlsx"))));
        QVERIFY(h.click("optOrden", 4));
        QVERIFY(h.click("cmdExitRep_516"));
    }
    QCOMPARE(files::readLines(file).lines.mid(0, 4), QStringList({QStringLiteral("5"), model, folder, QStringLiteral("1")}));
    QTemporaryDir elsewhere;
    const QString other = QDir(elsewhere.path()).filePath(QStringLiteral("Modelo.xlsx"));
    QVERIFY(QFile::rename(writeModel(elsewhere.path()), other));
    {
        frmRep_516 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(h.focus(QStringLiteral("txtModelSheet")) && h.key(Qt::Key_A, Qt::ControlModifier));
        QVERIFY(h.type(QStringLiteral("txtModelSheet"), other));
        QVERIFY(h.click("cmdExitRep_516"));
    }
    QCOMPARE(files::readLines(file).lines.value(1), QDir::toNativeSeparators(other));
}

// Generar refuses a model or a folder that is not there, and the run refuses a model that is
// no workbook; leaving the window then keeps the last good one in the defaults file (the one a
// run last took, or the one it opened with), and the next opening shows it.
void TestFrmRep516::refusedPathsKeepTheLastGoodOnes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("refused");   // file name under the test folder; a folder when it ends in '/'
    QTest::addColumn<QByteArray>("content"); // what the refused file holds; none when it is not there
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("said");
    QTest::newRow("a model that is not there") << "txtModelSheet" << "Perdido.xlsx" << QByteArray() << "Hoja Modelo (Excel)"
                                               << "Inexistente o inaccesible";
    QTest::newRow("a folder that is not there") << "txtPathSheet" << "Perdida/" << QByteArray() << "Ruta Hojas Excel"
                                                << "Inexistente o inaccesible";
    QTest::newRow("a model that is no workbook") << "txtModelSheet" << "Notas.xlsx" << QByteArray("Lista de asistencia\r\n")
                                                 << "E R R O R" << "no es un libro de Excel (.xlsx) válido";
}

void TestFrmRep516::refusedPathsKeepTheLastGoodOnes()
{
    QFETCH(QString, box);
    QFETCH(QString, refused);
    QFETCH(QByteArray, content);
    QFETCH(QString, title);
    QFETCH(QString, said);
    const bool folderBox = box == QLatin1String("txtPathSheet");
    ClientFixture f;
    f.open();
    QTemporaryDir elsewhere;
    const QDir other(elsewhere.path());
    QVERIFY(other.mkpath(QStringLiteral("Antes")) && other.mkpath(QStringLiteral("Ahora")));
    const QString first[2] = {writeModel(other.filePath(QStringLiteral("Antes"))), other.filePath(QStringLiteral("Antes"))};
    const QString taken[2] = {writeModel(other.filePath(QStringLiteral("Ahora"))), other.filePath(QStringLiteral("Ahora"))};
    const QString bad = QDir::cleanPath(other.filePath(refused));
    if (!content.isEmpty()) {
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    }
    const QString file = QDir(gAppPath).filePath(frmRep_516::DefaultsFileName());
    // By department, one workbook per department into the folder.
    QVERIFY(files::writeLines(file, {QStringLiteral("3"), first[0], first[1], QStringLiteral("1")}));
    const auto retype = [&box](WindowHarness &h, const QString &text) {
        return h.focus(box) && h.key(Qt::Key_A, Qt::ControlModifier) && h.type(box, text);
    };
    {
        frmRep_516 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(w.chkSheetX->isChecked());
        QCOMPARE(w.txtModelSheet->text(), first[0]);
        QCOMPARE(w.txtPathSheet->text(), first[1]);
        UiHookScope hooks;
        // Another good one, taken by a run.
        QVERIFY(retype(h, taken[folderBox ? 1 : 0]));
        QVERIFY(h.click("cmdDoReport"));
        QCOMPARE(gBitacoTitle, QStringLiteral("Hojas Excel"));
        w.activateWindow();   // back from the log window
        WindowHarness::pump();
        // Then one the window or the run refuses.
        hooks.reset();
        QVERIFY(retype(h, bad));
        QVERIFY(h.click("cmdDoReport"));
        QCOMPARE(gBitacoTitle, title);
        QVERIFY2(logText(hooks).contains(said), qPrintable(logText(hooks)));
        w.activateWindow();
        WindowHarness::pump();
        QVERIFY(h.click("cmdExitRep_516"));
    }
    const QStringList stored = files::readLines(file).lines;
    QCOMPARE(stored.value(1), QDir::toNativeSeparators(folderBox ? first[0] : taken[0]));
    QCOMPARE(stored.value(2), QDir::toNativeSeparators(folderBox ? taken[1] : first[1]));
    frmRep_516 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.txtModelSheet->text(), QDir::toNativeSeparators(folderBox ? first[0] : taken[0]));
    QCOMPARE(w.txtPathSheet->text(), QDir::toNativeSeparators(folderBox ? taken[1] : first[1]));
}

// A run's failure ends with where its details are: the log file in the program folder,
// which holds the failure.
void TestFrmRep516::failureNamesTheLogFile()
{
    ClientFixture f;
    f.open();
    const programlog::Scope log(gAppPath);
    QTemporaryDir elsewhere;
    const QString notes = QDir(elsewhere.path()).filePath(QStringLiteral("Notas.xlsx"));
    {
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("Lista de asistencia\r\n") > 0);
    }
    frmRep_516 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    UiHookScope hooks;
    QVERIFY(h.focus(QStringLiteral("txtModelSheet")) && h.key(Qt::Key_A, Qt::ControlModifier));
    QVERIFY(h.type(QStringLiteral("txtModelSheet"), notes));
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(gBitacoTitle, QStringLiteral("E R R O R"));
    const QString file = QDir(gAppPath).filePath(QStringLiteral("Vireldo.log"));
    const QString shown = logText(hooks);
    QVERIFY2(shown.contains(QStringLiteral("no es un libro de Excel (.xlsx) válido")), qPrintable(shown));
    QVERIFY2(shown.trimmed().endsWith(QStringLiteral("Los detalles quedan en el archivo: ") + QDir::toNativeSeparators(file)),
             qPrintable(shown));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString kept = QString::fromUtf8(written.readAll());
    QVERIFY2(kept.contains(notes + QStringLiteral("\" no es un libro de Excel (.xlsx) válido")), qPrintable(kept));
    w.activateWindow();
    WindowHarness::pump();
    QVERIFY(h.click("cmdExitRep_516"));
}

void TestFrmRep516::checksBeforeTheRun()
{
    ClientFixture f;
    f.open();
    const QString model = writeModel(f.dir.path());
    frmRep_516 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    struct Case
    {
        const char *what;
        QString model;
        bool perGroup;
        QString folder;
        QString title;
        QString text;
    };
    const QString missingFolder = QDir(f.dir.path()).filePath(QStringLiteral("no-such-folder"));
    const QList<Case> cases = {
        {"empty model", QString(), false, QString(), QStringLiteral("Hoja Modelo (Excel)"), QStringLiteral("\r\n  \r\n  Omitido")},
        {"missing model", model + QStringLiteral("x"), false, QString(), QStringLiteral("Hoja Modelo (Excel)"),
         QStringLiteral("\r\n  ") + model + QStringLiteral("x\r\n\r\n  Inexistente o inaccesible")},
        {"empty folder", model, true, QString(), QStringLiteral("Ruta Hojas Excel"), QStringLiteral("\r\n  \r\n  Omitida")},
        {"missing folder", model, true, missingFolder, QStringLiteral("Ruta Hojas Excel"),
         QStringLiteral("\r\n  ") + missingFolder + QStringLiteral("\r\n\r\n  Inexistente o inaccesible")},
    };
    for (const Case &c : cases) {
        if (c.perGroup)
            chooseHojaX(h, w, c.folder);
        else
            QVERIFY(h.click("optOrden", 0));
        w.txtModelSheet->setText(c.model);
        UiHookScope hooks;
        QVERIFY2(h.click("cmdDoReport"), c.what);
        QCOMPARE(gBitacoTitle, c.title);
        QCOMPARE(logText(hooks), lines(c.text));
    }
    // A model open in another program: the message names the model under the model's label,
    // also in the per-group mode.
    QFile lock(QDir(f.dir.path()).filePath(QStringLiteral(".~lock.Modelo Asistencia.xlsx#")));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.close();
    chooseHojaX(h, w, f.dir.path());
    w.txtModelSheet->setText(model);
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Hoja Modelo (Excel)"));
    QVERIFY(logText(hooks).contains(QStringLiteral(" ESTÁ ABIERTO. CIERRELO")));
}

// The model as the current Excel keeps it, and as Excel 97-2003 did (.xls): the same
// list, in a current workbook.
void TestFrmRep516::oneWorkbookFromTheModel_data()
{
    QTest::addColumn<bool>("old");
    QTest::newRow(".xlsx") << false;
    QTest::newRow(".xls") << true;
}

void TestFrmRep516::oneWorkbookFromTheModel()
{
    QFETCH(bool, old);
    if (old)
        SKIP_WITHOUT_LIBREOFFICE();
    ClientFixture f;
    f.open();
    QString model = writeModel(f.dir.path());
    if (old) {
        const QString made = model;
        model = SaveInOldOfficeFormat(made, QStringLiteral("xls"));
        QVERIFY(IsCompoundFile(model));
        QVERIFY(QFile::remove(made));
    }
    const QByteArray modelBytes = [&] {
        QFile m(model);
        return m.open(QIODevice::ReadOnly) ? m.readAll() : QByteArray();
    }();
    frmRep_516 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optOrden", 1));   // by name
    QVERIFY(h.click("optWeek", 1));
    w.txtModelSheet->setText(model);
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(w.optHisVigFut[2]->isChecked());
    QVERIFY(!w.cboYear->isEnabled());
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    QVERIFY(p.handedOver[0].endsWith(QStringLiteral(".xlsx")));
    QCOMPARE(hooks.boxes().size(), 0);
    // "Futuro" has no exercise to choose, before the run or after it.
    QVERIFY(!w.cboYear->isEnabled());
    QCOMPARE(p.text(1, 1), QStringLiteral("LISTA DE ASISTENCIA"));
    QCOMPARE(p.text(5, 1), QStringLiteral("TIEMPO EXTRA - NÓMINA QUINCENAL"));
    // Week 2 of a period over three grid rows: the suffix, Monday to Saturday in G to L, Sunday closing the line.
    QCOMPARE(p.text(2, 5), QStringLiteral("QUINCENAL 6 DEL 2025-2 DEL 17-MAR-25 AL 23-MAR-25"));
    QCOMPARE(p.text(8, 7), QStringLiteral("17-Mar-25"));
    QCOMPARE(p.text(8, 12), QStringLiteral("22-Mar-25"));
    QCOMPARE(p.text(8, 13), QString());
    // Four employees by name, each a copy of the template row, then an unfilled copy and the count.
    const QStringList names = {QStringLiteral("ANA PEREZ"), QStringLiteral("BETO RUIZ"), QStringLiteral("CARLA DIAZ"),
                               QStringLiteral("DORA LUNA")};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(p.text(9 + i, 2), names[i]);
        QCOMPARE(p.text(9 + i, 3), QStringLiteral("firma"));
        QCOMPARE(p.text(9 + i, 17), QStringLiteral("1"));
    }
    QCOMPARE(p.text(9, 5), QStringLiteral("Administración"));
    QCOMPARE(p.text(10, 5), QStringLiteral("Docentes"));
    // The code stays the payroll's text, leading zeros included.
    QVERIFY(p.sheet->cells(9, 1).value().isText());
    QCOMPARE(p.sheet->cells(9, 1).value().text(), QStringLiteral("001"));
    QCOMPARE(p.text(13, 2), QString());
    QCOMPARE(p.text(13, 3), QStringLiteral("firma"));
    QCOMPARE(p.sheet->cells(13, 1).formula(), QStringLiteral("=COUNTA(A9:A12)"));
    QCOMPARE(p.text(14, 2), QStringLiteral("Elaboró"));
    QVERIFY(!p.sheet->protectContents());
    // The model itself is only read.
    QFile m(model);
    QVERIFY(m.open(QIODevice::ReadOnly));
    QCOMPARE(m.readAll(), modelBytes);
    if (!old)
        return;
    // Where LibreOffice cannot be found, the run says to save the model as .xlsx.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", f.dir.path().toLocal8Bit());
    hooks.reset();
    const bool ran = p.run(h);
    qputenv("PATH", path);
    QVERIFY(ran);
    QCOMPARE(p.handedOver.size(), 0);
    const QString shown = logText(hooks);
    QVERIFY2(shown.contains(QStringLiteral("guárdelo como Libro de Excel (.xlsx)")), qPrintable(shown));
    QVERIFY(shown.contains(model));
}

void TestFrmRep516::oneProtectedWorkbookPerDepartment()
{
    ClientFixture f;
    f.open();
    const QString model = writeModel(f.dir.path());
    QTemporaryDir out;
    frmRep_516 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    readyHojaX(h, w, out.path(), model);
    UiHookScope hooks;
    bool informational = false;
    hooks.driveNextModal([&](WindowHarness &log) {
        informational = qobject_cast<frmBitaco *>(log.window())->isInformational();
        QVERIFY(log.click(QStringLiteral("cmdOK")));
    });
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Hojas Excel"));
    QVERIFY(informational);   // a complete run: the list in the informational style
    const QString admin = QStringLiteral("Qui_6_2025-2_10_Administración.xlsx");
    const QString teachers = QStringLiteral("Qui_6_2025-2_20_Docentes.xlsx");
    QCOMPARE(logText(hooks), lines(QStringLiteral("\r\n\r\nEn Ruta:\r\n     ") + out.path()
                              + QStringLiteral("     \r\n\r\n     Archivos Generados\r\n") + admin + QStringLiteral("\r\n")
                              + teachers + QStringLiteral("\r\n")));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 2);

    const QJsonObject r = RunPythonJson(kReadBack, {QDir(out.path()).filePath(admin), frmRep_516::SheetLockWord()});
    QVERIFY(r.value(QStringLiteral("sheet")).toBool());
    QVERIFY(r.value(QStringLiteral("hashOk")).toBool());
    // Drawing objects and scenarios protected; formatting cells and columns, inserting and
    // deleting rows allowed; rows formatting and column insertion stay protected.
    const QJsonObject want{{"objects", true},      {"scenarios", true},   {"formatCells", false}, {"formatColumns", false},
                           {"insertRows", false},  {"deleteRows", false}, {"formatRows", true},   {"insertColumns", true}};
    for (auto it = want.begin(); it != want.end(); ++it)
        QVERIFY2(r.value(it.key()) == it.value(), qPrintable(it.key()));
    const QJsonObject v = r.value(QStringLiteral("v")).toObject();
    QCOMPARE(v.value(QStringLiteral("A5")).toString(), QStringLiteral("TIEMPO EXTRA - NÓMINA QUINCENAL"));
    QCOMPARE(v.value(QStringLiteral("E3")).toString(), QStringLiteral("10 Administración"));
    QCOMPARE(v.value(QStringLiteral("G8")).toString(), QStringLiteral("17-Mar-25"));
    QCOMPARE(v.value(QStringLiteral("B9")).toString(), QStringLiteral("ANA PEREZ"));
    QCOMPARE(v.value(QStringLiteral("B10")).toString(), QStringLiteral("DORA LUNA"));
    QCOMPARE(v.value(QStringLiteral("C10")).toString(), QStringLiteral("firma"));
    QVERIFY(v.value(QStringLiteral("B11")).isNull());
    QCOMPARE(v.value(QStringLiteral("C11")).toString(), QStringLiteral("firma"));
    QCOMPARE(v.value(QStringLiteral("A12")).toString(), QStringLiteral("=COUNTA(A9:A11)"));
    QCOMPARE(v.value(QStringLiteral("G12")).toString(), QStringLiteral("=SUM(G9:G11)"));
    QCOMPARE(v.value(QStringLiteral("Q12")).toString(), QStringLiteral("=SUM(Q9:Q11)"));
    QCOMPARE(v.value(QStringLiteral("B12")).toString(), QStringLiteral("Elaboró"));
    const QJsonObject locked = r.value(QStringLiteral("locked")).toObject();
    QVERIFY(locked.value(QStringLiteral("A9")).toBool());
    QVERIFY(locked.value(QStringLiteral("F10")).toBool());
    QVERIFY(!locked.value(QStringLiteral("G9")).toBool());
    QVERIFY(locked.value(QStringLiteral("C10")).toBool());
    QVERIFY(!locked.value(QStringLiteral("C11")).toBool());
    QVERIFY(!locked.value(QStringLiteral("B12")).toBool());

    // A second run asks before replacing; "No" leaves the files and lists them as not written.
    const QDateTime before = QFileInfo(QDir(out.path()).filePath(admin)).lastModified();
    hooks.reset();
    hooks.answerNextBox(vbNo);
    hooks.answerNextBox(vbNo);
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(hooks.boxes().size(), 2);
    QVERIFY(hooks.boxes()[0].text.contains(QStringLiteral("¿ Desea Reemplazarlo ?")));
    QVERIFY(logText(hooks).contains(QStringLiteral("Archivos NO Generados\n") + admin));
    QVERIFY(!logText(hooks).contains(QStringLiteral("Archivos Generados")));
    QCOMPARE(QFileInfo(QDir(out.path()).filePath(admin)).lastModified(), before);
}

// Orders 5 and 6 in "Hoja X": a workbook per value of the chosen numeric field,
// values without a classification (0 included) named "*Sin Clasificar*", the
// rows of a group by code or by name, and the value range choosing the groups.
void TestFrmRep516::oneWorkbookPerExtraFieldValue()
{
    ClientFixture f;
    // Code 000 sorts first by code and last by name within "Base".
    f.co.addEmployee({.codigo = QStringLiteral("000"), .idTipoPeriodo = 2, .idDepartamento = 1, .idPuesto = 1,
                      .extra = {{"nombrelargo", QStringLiteral("ZOE ARCE")}, {"ccampoextranumerico1", 7}}});
    f.open();
    const QString model = writeModel(f.dir.path());
    const QString prefix = QStringLiteral("Qui_6_2025-2_");
    const QString unclassified0 = prefix + QStringLiteral("0_Sin_Clasificar.xlsx");
    const QString base = prefix + QStringLiteral("7_Base.xlsx");
    const QString unclassified8 = prefix + QStringLiteral("8_Sin_Clasificar.xlsx");
    struct Case
    {
        const char *what;
        int order;       // optOrden index
        QString from, to; // the value range; none when both are empty
        QStringList files; // in the order of the groups
        QStringList baseNames;
    };
    const QList<Case> cases = {
        {"by value and code", 4, {}, {}, {unclassified0, base, unclassified8},
         {"ZOE ARCE", "ANA PEREZ", "CARLA DIAZ"}},
        {"by value and name", 5, {}, {}, {unclassified0, base, unclassified8},
         {"ANA PEREZ", "CARLA DIAZ", "ZOE ARCE"}},
        {"values 7 to 8", 4, QStringLiteral("7"), QStringLiteral("8"), {base, unclassified8},
         {"ZOE ARCE", "ANA PEREZ", "CARLA DIAZ"}},
    };
    for (const Case &c : cases) {
        QTemporaryDir out;
        frmRep_516 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        readyHojaX(h, w, out.path(), model, c.order);
        QCOMPARE(w.cboCENNum->currentIndex(), 0);   // field 1, "Plaza"
        if (!c.from.isEmpty()) {
            w.chkRangoCEN->setChecked(true);
            w.cmdCENInFi[0]->setText(c.from);
            w.cmdCENInFi[1]->setText(c.to);
        }
        UiHookScope hooks;
        QVERIFY2(h.click("cmdDoReport"), c.what);
        QCOMPARE(gBitacoTitle, QStringLiteral("Hojas Excel"));
        QVERIFY2(logText(hooks).endsWith(QStringLiteral("Archivos Generados\n") + c.files.join(QLatin1Char('\n'))
                                         + QLatin1Char('\n')),
                 c.what);
        const QJsonObject books = RunPythonJson(kGroupBooks, {out.path()});
        QStringList sorted = c.files;
        sorted.sort();
        QCOMPARE(books.keys(), sorted);
        const QJsonObject b = books.value(base).toObject();
        QCOMPARE(b.value(QStringLiteral("E3")).toString(), QStringLiteral("7 Base"));
        QStringList names;
        for (const QJsonValue &v : b.value(QStringLiteral("names")).toArray())
            names << v.toString();
        QCOMPARE(names, c.baseNames);
        QCOMPARE(b.value(QStringLiteral("count")).toString(), QStringLiteral("=COUNTA(A9:A12)"));
        QVERIFY(b.value(QStringLiteral("protected")).toBool());
        const QJsonObject eight = books.value(unclassified8).toObject();
        QCOMPARE(eight.value(QStringLiteral("E3")).toString(), QStringLiteral("8 *Sin Clasificar*"));
        QCOMPARE(eight.value(QStringLiteral("names")).toArray().size(), 1);
        QCOMPARE(eight.value(QStringLiteral("names")).toArray().first().toString(), QStringLiteral("BETO RUIZ"));
        if (c.files.contains(unclassified0))
            QCOMPARE(books.value(unclassified0).toObject().value(QStringLiteral("E3")).toString(),
                     QStringLiteral("0 *Sin Clasificar*"));
    }
    // A range of values nobody has: no workbook, and the window says there is no information.
    QTemporaryDir out;
    frmRep_516 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    readyHojaX(h, w, out.path(), model, 4);
    QVERIFY(h.click("chkRangoCEN"));
    for (const auto &[bound, typed] : {std::pair{0, "50"}, std::pair{1, "60"}}) {
        QVERIFY(h.click("cmdCENInFi", bound));
        QVERIFY(h.type("txtCENInFi", QString::fromLatin1(typed)));
        QVERIFY(h.key(Qt::Key_Return));
    }
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
    QCOMPARE(logText(hooks), lines(QStringLiteral("\r\n NO Hay Info:\r\n\r\n          En Criterio Seleccionado")));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList());
}

namespace {

// Asks for the abort (and answers its question Yes) once the first employee is written.
void abortAtFirstEmployee(QObject *context, frmRep_516 &w, WindowHarness &h, UiHookScope &hooks, bool &asked)
{
    QObject::connect(w.prgDoingReport, &QProgressBar::valueChanged, context, [&w, &h, &hooks, &asked](int value) {
        if (value == 1 && !asked) {
            asked = true;
            hooks.answerNextBox(vbYes);
            QVERIFY(h.click("cmdAbortar"));
        }
    });
}

// The run is over: its tables dropped and the window ready for another run.
bool windowUsableAgain(const frmRep_516 &w)
{
    return CoreFixture::tableGone(QStringLiteral("#Temp_Emps")) && CoreFixture::tableGone(QStringLiteral("#Temp_Emps00"))
           && w.cmdDoReport->isVisible() && w.cmdDoReport->isEnabled() && w.fraOrder->isEnabled()
           && w.cmdAbortar->isHidden();
}

} // namespace

// An abort seen after the first employee: in one workbook the sheet is handed over marked
// "Reporte ABORTADO" without a message; per group the unfinished group is not saved, and with
// no group saved yet there is no message either.
void TestFrmRep516::abortedRuns()
{
    ClientFixture f;
    f.open();
    const QString model = writeModel(f.dir.path());
    for (const bool perGroup : {false, true}) {
        QTemporaryDir out;
        frmRep_516 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        if (perGroup)
            chooseHojaX(h, w, out.path());
        else
            QVERIFY(h.click("optOrden", 0));
        w.txtModelSheet->setText(model);
        UiHookScope hooks;
        bool asked = false;
        abortAtFirstEmployee(this, w, h, hooks, asked);
        WorkbookProbe p;
        QVERIFY(p.run(h));
        gAbort = false;
        QVERIFY(asked);
        QVERIFY(hooks.windows().isEmpty());
        QCOMPARE(p.handedOver.size(), 1);
        // Code order and department order both start with ANA (001, department 10).
        QCOMPARE(p.text(9, 2), QStringLiteral("ANA PEREZ"));
        QCOMPARE(p.text(10, 2), QString());
        QCOMPARE(p.text(11, 2), QStringLiteral("....Reporte ABORTADO...."));
        // One copy of the template row under the employee, then the model's closing line (under the banner).
        QCOMPARE(p.text(10, 3), QStringLiteral("firma"));
        QCOMPARE(p.text(11, 3), QString());
        QCOMPARE(p.text(12, 3), QString());
        QCOMPARE(p.sheet->cells(10, 1).formula(), QString());
        QVERIFY(!p.sheet->protectContents());
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList());
        QVERIFY(windowUsableAgain(w));
    }
}

// The model goes away while the run works: the group finished before is saved whole, the
// next one cannot be made; the run ends in the log window naming the model and the saved
// workbook, nothing half-made is saved or handed over, and the next run works.
void TestFrmRep516::failureHalfWay()
{
    ClientFixture f;
    f.open();
    const QString model = writeModel(f.dir.path());
    const QString away = model + QStringLiteral(".aparte");
    QTemporaryDir out;
    frmRep_516 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    readyHojaX(h, w, out.path(), model);
    auto moveModel = connect(w.prgDoingReport, &QProgressBar::valueChanged, this, [&](int value) {
        if (value == 1)
            QFile::rename(model, away);
    });
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    disconnect(moveModel);
    QVERIFY(p.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("E R R O R"));
    const QString admin = QStringLiteral("Qui_6_2025-2_10_Administración.xlsx");
    QVERIFY2(logText(hooks).contains(QFileInfo(model).fileName()), qPrintable(logText(hooks)));
    QVERIFY2(logText(hooks).contains(QStringLiteral("Archivos Generados\n") + admin), qPrintable(logText(hooks)));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{admin});
    const QJsonObject books = RunPythonJson(kGroupBooks, {out.path()});
    const QJsonObject a = books.value(admin).toObject();
    QCOMPARE(a.value(QStringLiteral("names")).toArray().size(), 2);
    QCOMPARE(a.value(QStringLiteral("count")).toString(), QStringLiteral("=COUNTA(A9:A11)"));
    QVERIFY(a.value(QStringLiteral("protected")).toBool());
    QVERIFY(windowUsableAgain(w));

    // With the model back, the next run makes both workbooks (replacing the first).
    QVERIFY(QFile::rename(away, model));
    hooks.reset();
    hooks.answerNextBox(vbYes);
    QVERIFY(p.run(h));
    QCOMPARE(gBitacoTitle, QStringLiteral("Hojas Excel"));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 2);
}

// An abort asked while the first department's workbook is being saved (its replace
// question is answered Yes meanwhile): that workbook is saved whole, the next one is handed
// over unsaved with the abort banner, and the closing list says "Proceso ABORTADO" in the
// error style. The boxes are real here, answered as a user would by a timer.
void TestFrmRep516::abortedAfterAGroupWasSaved()
{
    ClientFixture f;
    f.open();
    const QString model = writeModel(f.dir.path());
    QTemporaryDir out;
    const QString admin = QStringLiteral("Qui_6_2025-2_10_Administración.xlsx");
    QFile old(QDir(out.path()).filePath(admin));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    frmRep_516 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    readyHojaX(h, w, out.path(), model);
    QString closing;
    bool informational = true, replaceAsked = false;
    QTimer user;
    user.setInterval(5);
    connect(&user, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            replaceAsked = box->text().contains(QStringLiteral("¿ Desea Reemplazarlo ?"));
            gAbort = true;   // the abort button, pressed while the question was up
            for (QAbstractButton *b : box->buttons())
                if (b->text() == QStringLiteral("Sí"))
                    b->click();
        } else if (auto *log = qobject_cast<frmBitaco *>(modal)) {
            closing = log->findChild<QPlainTextEdit *>(QStringLiteral("txtBitaco"))->toPlainText();
            informational = log->isInformational();
            log->accept();
        }
    });
    user.start();
    WorkbookProbe p;
    QVERIFY(p.run(h));
    user.stop();
    gAbort = false;
    QVERIFY(replaceAsked);
    QCOMPARE(closing, lines(QStringLiteral("\r\n     Proceso ABORTADO\r\nEn Ruta:\r\n     ") + out.path()
                            + QStringLiteral("     \r\n\r\n     Archivos Generados\r\n") + admin + QStringLiteral("\r\n")));
    QVERIFY(!informational);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{admin});
    const QJsonObject a = RunPythonJson(kGroupBooks, {out.path()}).value(admin).toObject();
    QCOMPARE(a.value(QStringLiteral("names")).toArray().size(), 2);
    QVERIFY(a.value(QStringLiteral("protected")).toBool());
    // The second department, BETO first, handed over with the banner and not saved.
    QCOMPARE(p.handedOver.size(), 1);
    QCOMPARE(p.text(9, 2), QStringLiteral("BETO RUIZ"));
    QCOMPARE(p.text(10, 3), QStringLiteral("firma"));
    QCOMPARE(p.text(11, 2), QStringLiteral("....Reporte ABORTADO...."));
    QVERIFY(!p.sheet->protectContents());
    QVERIFY(windowUsableAgain(w));
}

// The workbooks' names are made of database text (period type, period, group):
// whatever it holds, every workbook lands in the chosen folder under a name that
// Windows can hold.
void TestFrmRep516::namesFromTheDatabaseStayInTheFolder()
{
    ClientFixture f;
    f.co.file().exec(QStringLiteral("UPDATE nom10023 SET nombretipoperiodo='../Periodo Quincenal' WHERE idtipoperiodo=2"));
    f.co.file().exec(QStringLiteral("UPDATE nom10003 SET descripcion='Docentes: 1/2 <B>' WHERE iddepartamento=2"));
    f.open();
    const QString model = writeModel(f.dir.path());
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("Hojas"));
    QVERIFY(QDir().mkpath(folder));
    frmRep_516 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select("cboTipPer", w.cboTipPer->itemText(w.cboTipPer->findText(QStringLiteral("Quincenal"), Qt::MatchContains))));
    QVERIFY(w.cboTipPer->currentText().startsWith(QStringLiteral("..")));
    readyHojaX(h, w, folder, model);
    UiHookScope hooks;
    hooks.driveNextModal([](WindowHarness &log) { QVERIFY(log.click(QStringLiteral("cmdOK"))); });
    QVERIFY(h.click("cmdDoReport"));
    const QStringList outside = QDir(parent.path()).entryList(QDir::Files);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u',')));
    const QStringList written = QDir(folder).entryList(QDir::Files);
    QCOMPARE(written.size(), 2);
    for (const QString &name : written)
        QVERIFY2(files::fileNameProblem(name).isEmpty(), qPrintable(name));
}

// Two JUAN PEREZ of department 10, 006 given the lower id: by name, and by department and name,
// they come in code order (005, then 006), whatever order the server reads them in.
void TestFrmRep516::namesakesInCodeOrder()
{
    ClientFixture f;
    for (const char *code : {"006", "005"})
        f.co.addEmployee({.codigo = QString::fromLatin1(code), .idTipoPeriodo = 2, .idDepartamento = 1, .idPuesto = 1,
                          .extra = {{"nombrelargo", "JUAN PEREZ"}}});
    f.open();
    const QString model = writeModel(f.dir.path());
    frmRep_516 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optWeek", 1));
    w.txtModelSheet->setText(model);
    for (int order : {1, 3}) {
        QVERIFY(h.click("optOrden", order));
        WorkbookProbe p;
        QVERIFY(p.run(h));
        QCOMPARE(p.handedOver.size(), 1);
        QStringList codes;
        for (int r = 9; r <= p.lastRow(); ++r)
            if (p.text(r, 2) == QLatin1String("JUAN PEREZ"))
                codes << p.text(r, 1);
        QCOMPARE(codes, (QStringList{QStringLiteral("005"), QStringLiteral("006")}));
    }
}

VIRELDO_TEST_MAIN(TestFrmRep516)
#include "tst_frmrep516.moc"
