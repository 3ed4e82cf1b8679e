// The card registration window driven by control name on a small company:
// its entries and defaults file, the selection, the file's bytes, the checking
// workbook read back, and what a run does with bad input.

#include "BankFiles.h"
#include "CardHires.h"
#include "CardRecord.h"
#include "CoreFixture.h"
#include "DateText.h"
#include "FolderChooser.h"
#include "FuseFolder.h"
#include "HeldFiles.h"
#include "MsgBox.h"
#include "ReportRegistry.h"
#include "SavingCopy.h"
#include "TextFile.h"
#include "WindowHarness.h"
#include "WriteFailures.h"
#include "XlHandOver.h"
#include "XlModel.h"
#include "XlWriter.h"
#include "LinkPlanter.h"
#include "frmRep_509.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kCompany = QStringLiteral("Empresa Prueba, S.A.");

// Employees (code, status, date that counts, data):
//   001 A 2025-03-03  fits; MUÑOZ; state key "gua" in lower case; department 10
//   002 R re-hired 2025-03-31 (hired 2010); no phone, no card, no department
//   003 A 2025-04-01  the day after the range
//   004 R hired 2025-03-10 but re-hired 2025-05-02
//   005 B hired 2025-03-05, left
//   006 A 2025-03-15  an account of 18 digits: refused
//   007 A 2025-03-01  fits; a state key without catalogue entry
//   008 A 2025-03-20  a street number of eleven digits: refused
struct Fixture : CoreFixture
{
    QTemporaryDir out;
    QStringList handedOver;

    Fixture() : CoreFixture({.nombre = kCompany})
    {
        company.addPeriodType({.id = 1});
        company.addDepartment({.id = 1, .numero = 10});
        auto add = [this](const QString &code, char status, QDate alta, QDate reingreso, const demo::CardHolder &h,
                          int department) {
            company.addEmployee({.codigo = code,
                                 .status = status,
                                 .fechaAlta = alta,
                                 .fechaBaja = status == 'A' ? QDate() : alta.addYears(1),
                                 .fechaReingreso = reingreso,
                                 .nombre = h.nombre,
                                 .apellidoPaterno = h.paterno,
                                 .apellidoMaterno = h.materno,
                                 .fechaNacimiento = h.nacimiento,
                                 .sexo = h.sexo,
                                 .idDepartamento = department,
                                 .tipoEmpleado = h.tipoEmpleado,
                                 .estado = h.estado,
                                 .extra = demo::cardHolderColumns(h)});
        };
        demo::CardHolder h{.nombre = "María", .paterno = "Muñoz", .materno = "Hernández", .sexo = 'F',
                           .nacimiento = QDate(1996, 2, 29), .direccion = "Av. Reforma No. 123, Col. Centro",
                           .estado = "gua", .cp = "06600", .telefono = "5512345678", .cuenta = "4189143012345678"};
        add("001", 'A', QDate(2025, 3, 3), {}, h, 1);
        demo::CardHolder plain{.nombre = "José", .paterno = "Ramírez", .materno = "Ortega",
                               .direccion = "5 de Mayo 120 Colonia Norte", .telefono = "", .cuenta = ""};
        add("002", 'R', QDate(2010, 1, 4), QDate(2025, 3, 31), plain, 0);
        add("003", 'A', QDate(2025, 4, 1), {}, plain, 0);
        add("004", 'R', QDate(2025, 3, 10), QDate(2025, 5, 2), plain, 0);
        add("005", 'B', QDate(2025, 3, 5), {}, plain, 0);
        demo::CardHolder clabe = plain;
        clabe.cuenta = "072225012345678901";
        add("006", 'A', QDate(2025, 3, 15), {}, clabe, 0);
        demo::CardHolder nowhere = plain;
        nowhere.estado = "XYZ";
        nowhere.cuenta = "123";
        add("007", 'A', QDate(2025, 3, 1), {}, nowhere, 0);
        demo::CardHolder phoneInAddress = plain;
        phoneInAddress.direccion = "Calle Guerrero 47712345678, Col. Centro";
        add("008", 'A', QDate(2025, 3, 20), {}, phoneInAddress, 0);
        open();
        gCompanyDb = QStringLiteral("ctPrueba");
        gCompanyName = kCompany;
        XlHandOver::setProgramFolder(out.path());
        XlHandOver::setOpener([this](const QString &path, XlWorkbook &) { handedOver << path; });
    }
    ~Fixture()
    {
        XlHandOver::setOpener({});
        XlHandOver::setProgramFolder(QString());
    }
    QString defaultsFile() const { return dir.filePath(QStringLiteral("Defs_509.Key")); }
};

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opens the window with entries for a run over March 2025 into folder.
bool openForRun(WindowHarness &h, frmRep_509 &w, const QString &folder)
{
    if (!h.open())
        return false;
    w.dtpFecha[1]->setDate(QDate(2025, 3, 31));
    w.dtpFecha[0]->setDate(QDate(2025, 3, 1));
    const QStringList defaults = {"05", "CA", "01", "015", "09", "001", "004", "3312345678", "0000008500"};
    for (int i = 0; i < 9; ++i)
        w.txtDefaults[i]->setText(defaults[i]);
    w.txtDatos[0]->setText(QStringLiteral("00000042"));
    w.txtDatos[1]->setText(QStringLiteral("00123"));
    w.lblPathValor->setText(folder);
    return true;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QString logText(const UiHookScope &hooks)
{
    return hooks.windows().isEmpty() ? QString() : hooks.windows().last().controls.value(QStringLiteral("txtBitaco"));
}

// A click in date box i and the text typed over its whole date, as a clerk enters a date.
void typeDate(frmRep_509 &w, int i, const QString &typed)
{
    QTest::mouseClick(w.dtpFecha[i]->findChild<QLineEdit *>(), Qt::LeftButton);
    WindowHarness::pump();
    QTest::keyClicks(QApplication::focusWidget(), typed);
}

// The codes of the detail records of a registration file.
QStringList registeredCodes(const QString &path)
{
    QStringList codes;
    for (const QByteArray &line : readBytes(path).split('\n'))
        if (line.startsWith('D'))
            codes << QString::fromLatin1(line.mid(8, 3));
    return codes;
}

// Presses "Generar Archivo" and calls `act` once, as soon as the window shows that the records
// are written and the file and the workbook are being saved: the bar has moved, and from then
// on it runs by itself. `acted` says whether that moment came; the result, whether the click
// could be made.
bool runActingWhileSaving(WindowHarness &h, frmRep_509 &w, const std::function<void()> &act, bool &acted)
{
    acted = false;
    bool moved = false;
    const QMetaObject::Connection bar =
        QObject::connect(w.prgDoingReport, &QProgressBar::valueChanged, [&moved](int value) { moved = moved || value > 0; });
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (moved && !acted && w.prgDoingReport->maximum() == 0) {
            acted = true;
            act();
        }
    });
    watch.start();
    const bool clicked = h.click("cmdDoReport");
    watch.stop();
    QObject::disconnect(bar);
    return clicked;
}

// A run stopped by an abort said so and handed nothing over; nothing of it is in the way of the
// next run, which saves the file and the workbook.
void abortToldAndTheNextRunSaves(WindowHarness &h, UiHookScope &hooks, const Fixture &f)
{
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
    QVERIFY2(logText(hooks).contains(QStringLiteral("Proceso:   A B O R T A D O")), qPrintable(logText(hooks)));
    QVERIFY(f.handedOver.isEmpty());
    QVERIFY(Fixture::tableGone(QStringLiteral("#Temp_AltaEmps")));

    hooks.reset();
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    QCOMPARE(f.handedOver.size(), 1);
    QCOMPARE(readBytes(QDir(f.out.path()).filePath(QStringLiteral("NI0012301.ALT"))).size(), 4 * 349);
}

} // namespace

class TestFrmRep509 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pickerOpensIt();
    void opensWithDefaults();
    void entries();
    void folderChooserKeepsTheCase();
    void runWritesFileAndWorkbook();
    void typedPeriodInEitherOrder_data();
    void typedPeriodInEitherOrder();
    void refusedTypedDateStopsTheRun();
    void nothingToRegister_data();
    void nothingToRegister();
    void existingFileIsReplacedOnlyWhenAllowed();
    void codeRangeBoundsAreQuoted();
    void fullDiskIsNoSuccess();
    void fullDiskTellsWhyAndWhatStayed();
    void defaultsNotSavedAfterTheFileWasWritten_data();
    void defaultsNotSavedAfterTheFileWasWritten();
    void fileSwappedWhileTheWorkbookSavesIsNotTaken_data();
    void fileSwappedWhileTheWorkbookSavesIsNotTaken();
    void workbookSwappedForALinkIsRefused();
    void damagedDefaultsAreRefused_data();
    void damagedDefaultsAreRefused();
    void openingWritesNothing_data();
    void openingWritesNothing();
    void failureEndsInTheLogAndTheWindowRunsAgain();
    void abortKeepsTheSheetAndWritesNoFile_data();
    void abortKeepsTheSheetAndWritesNoFile();
    void abortWhileSavingLeavesNothing();
    void abortWhileAFolderIsHeldLeavesNothing_data();
    void abortWhileAFolderIsHeldLeavesNothing();
    void abortOnAFuseFolderRemovesOnlyTheRunsWorkbook_data();
    void abortOnAFuseFolderRemovesOnlyTheRunsWorkbook();
    void workbookNotSavedKeepsTheOldFile();
    void earlierFileToldAsTheFolderHoldsIt_data();
    void earlierFileToldAsTheFolderHoldsIt();
    void leftTemporariesOfAKilledSaveGo();
};

void TestFrmRep509::pickerOpensIt()
{
    RegisterBankFileWindows();
    const PickerEntry *entry = FindPickerEntry(72);
    QVERIFY(entry);
    QCOMPARE(entry->caption, QStringLiteral("Alta Emps Banorte"));
    QVERIFY(IsReportWindowRegistered(entry->formName));
    std::unique_ptr<QDialog> w(CreateReportWindow(entry->formName, nullptr));
    QCOMPARE(w->objectName(), QStringLiteral("frmRep_509"));
    ClearReportWindows();
}

void TestFrmRep509::opensWithDefaults()
{
    Fixture f;
    {
        frmRep_509 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QCOMPARE(w.fraRep_509->title(), QStringLiteral(" Alta de Empleados para Banorte"));
        QCOMPARE(h.text("cmdDoReport"), QStringLiteral("Generar Archivo"));
        QCOMPARE(h.text("txtDefaults", 0), QStringLiteral("0"));
        QCOMPARE(h.text("txtDefaults", 1), QString());
        QCOMPARE(h.text("txtDatos", 2), QStringLiteral("01"));
        QCOMPARE(h.text("lblFileNameValor"), QStringLiteral("NI0000001.ALT"));
        QCOMPARE(h.text("lblPathValor"), gAppPath);
        QCOMPARE(w.dtpFecha[0]->date(), QDate::currentDate());
        QCOMPARE(h.text("lblFechaDsc", 1), FormatDateText(QDate::currentDate(), false, false, false));
        QVERIFY(!w.cmdCodInFi[0]->isVisible());
        QVERIFY(h.click("cmdExitRep_509"));
    }
    // A stored line fills the boxes, zero-filled; the consecutive is never stored.
    QVERIFY(files::writeLines(f.defaultsFile(), {QStringLiteral("5 CA1 15 9 1  4  3312345678850       42      123  ")
                                                 + QStringLiteral("/datos/Banorte")}));
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(h.text("txtDefaults", 0), QStringLiteral("05"));
    QCOMPARE(h.text("txtDefaults", 1), QStringLiteral("CA"));
    QCOMPARE(h.text("txtDefaults", 3), QStringLiteral("015"));
    QCOMPARE(h.text("txtDefaults", 8), QStringLiteral("0000000850"));
    QCOMPARE(h.text("txtDatos", 0), QStringLiteral("00000042"));
    QCOMPARE(h.text("txtDatos", 2), QStringLiteral("01"));
    QCOMPARE(h.text("lblFileNameValor"), QStringLiteral("NI0012301.ALT"));
    QCOMPARE(h.text("lblPathValor"), QStringLiteral("/datos/Banorte"));
}

void TestFrmRep509::entries()
{
    Fixture f;
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    w.txtDefaults[1]->clear();
    QVERIFY(h.type("txtDefaults", QStringLiteral("a1b"), 1));
    QCOMPARE(h.text("txtDefaults", 1), QStringLiteral("ab"));
    QVERIFY(h.focus("txtDefaults", 2));
    QCOMPARE(h.text("txtDefaults", 1), QStringLiteral("AB"));
    w.txtDefaults[2]->clear();
    QVERIFY(h.type("txtDefaults", QStringLiteral("x7"), 2));
    QCOMPARE(h.text("txtDefaults", 2), QStringLiteral("7"));
    w.txtDatos[0]->clear();
    QVERIFY(h.type("txtDatos", QStringLiteral("42"), 0));
    QVERIFY(h.focus("txtDatos", 1));
    QCOMPARE(h.text("txtDatos", 0), QStringLiteral("00000042"));
    QCOMPARE(h.text("txtDefaults", 2), QStringLiteral("07"));
    w.txtDatos[1]->clear();
    QVERIFY(h.type("txtDatos", QStringLiteral("123"), 1));
    QCOMPARE(h.text("lblFileNameValor"), QStringLiteral("NI0012301.ALT"));

    // The two dates never cross: each follows the other.
    w.dtpFecha[1]->setDate(QDate(2025, 3, 31));
    w.dtpFecha[0]->setDate(QDate(2025, 4, 10));
    QCOMPARE(w.dtpFecha[1]->date(), QDate(2025, 4, 10));
    QCOMPARE(h.text("lblFechaDsc", 1), FormatDateText(QDate(2025, 4, 10), false, false, false));
    w.dtpFecha[1]->setDate(QDate(2025, 2, 1));
    QCOMPARE(w.dtpFecha[0]->date(), QDate(2025, 2, 1));
    QVERIFY(h.click("chkRangoEmps"));
    QVERIFY(w.cmdCodInFi[0]->isVisible());
}

void TestFrmRep509::folderChooserKeepsTheCase()
{
    Fixture f;
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    const QString chosen = QDir(f.out.path()).filePath(QStringLiteral("Bancos/Archivos NÓMINA"));
    QVERIFY(QDir().mkpath(chosen));
    UiHookScope hooks;
    chooseFolderInNextTree(hooks, chosen);
    QVERIFY(h.click("cmdTree"));
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("lblTreePath")), QStringLiteral("Ruta Archivo"));
    QCOMPARE(h.text("lblPathValor"), QDir::toNativeSeparators(chosen));

    // Cancelled: the folder stays.
    hooks.reset();
    hooks.driveNextModal([](WindowHarness &tree) { QVERIFY(tree.click(QStringLiteral("cmdExitTree"))); });
    QVERIFY(h.click("cmdTree"));
    QCOMPARE(h.text("lblPathValor"), QDir::toNativeSeparators(chosen));
}

void TestFrmRep509::runWritesFileAndWorkbook()
{
    Fixture f;
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f.out.path()));
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoReport"));

    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    const QString text = logText(hooks);
    QVERIFY2(text.contains(QStringLiteral(" Alta de 3 Emps:")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("NI0012301.ALT")));
    QVERIFY(text.contains(QStringLiteral("006  JOSE RAMIREZ:  cuenta de 18 dígitos (CLABE), no tarjeta de 16 (072225012345678901)")));
    QVERIFY(text.contains(QStringLiteral("008  JOSE RAMIREZ:  número exterior de 11 dígitos, el archivo admite 7 (47712345678)")));
    QVERIFY(Fixture::tableGone(QStringLiteral("#Temp_AltaEmps")));
    QVERIFY(Fixture::tableGone(QStringLiteral("#Temp_AltaEmps01")));

    // The file: Windows-1252 lines of 347 characters ended by CR LF, the header first.
    const QByteArray bytes = readBytes(QDir(f.out.path()).filePath(QStringLiteral("NI0012301.ALT")));
    QVERIFY(bytes.endsWith("\r\n"));
    QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.takeLast(), QByteArray());
    QCOMPARE(lines.size(), 4);
    for (QByteArray &l : lines) {
        QVERIFY(l.endsWith('\r'));
        l.chop(1);
        QCOMPARE(l.size(), 347);
    }
    QCOMPARE(lines[0], QByteArray("HNE00000042") + "00123" + QByteArray("Empresa Prueba, S.A.").leftJustified(40, ' ')
                           + "01" + "000003" + QByteArray(283, ' '));
    // Detail records in code order: 001, 002 (re-hired on the last day), 007 (hired on the first day).
    QCOMPARE(lines[1].mid(0, 11), QByteArray("D0000000001"));
    QCOMPARE(lines[2].mid(0, 11), QByteArray("D0000000002"));
    QCOMPARE(lines[3].mid(0, 11), QByteArray("D0000000007"));
    QCOMPARE(lines[1].mid(11, 60), QByteArray("MARIA").leftJustified(20, ' ') + QByteArray("MUNOZ").leftJustified(20, ' ')
                                       + QByteArray("HERNANDEZ").leftJustified(20, ' '));
    QCOMPARE(lines[1].mid(71, 5), QByteArray("00010"));
    QCOMPARE(lines[1].mid(99, 31), QByteArray("REFORMA").leftJustified(24, ' ') + "123    ");
    QCOMPARE(lines[1].mid(140, 6), QByteArray("CENTRO"));
    QCOMPARE(lines[1].mid(185, 18), QByteArray("06600D05512345678F"));
    QCOMPARE(lines[1].mid(203, 8), QByteArray("19960229"));
    QCOMPARE(lines[1].mid(258, 16), QByteArray("4189143012345678"));
    QCOMPARE(lines[2].mid(71, 5), QByteArray("00000"));
    QCOMPARE(lines[2].mid(99, 31), QByteArray("5 DE MAYO").leftJustified(24, ' ') + "120    ");
    QCOMPARE(lines[2].mid(190, 12), QByteArray("D03312345678"));   // no phone: the default
    QCOMPARE(lines[2].mid(258, 16), QByteArray(16, '0'));
    QCOMPARE(lines[3].mid(258, 16), QByteArray("0000000000000123"));

    // The defaults were stored by the run; the consecutive was not.
    QCOMPARE(files::readLines(f.defaultsFile()).lines,
             QStringList{QStringLiteral("05CA01015090010043312345678000000850000000042") + QStringLiteral("00123")
                         + f.out.path()});

    // The workbook: FINAL evaluated by the formula engine equals each line of the file.
    QCOMPARE(f.handedOver.size(), 1);
    XlApplication app;
    XlWorkbook *book = app.openWorkbook(f.handedOver.first());
    XlWorksheet *summary = book->worksheet(1);
    XlWorksheet *detail = book->worksheet(2);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(detail->computedValue(i == 0 ? 5 : 5 + i, 46).toString(), QString::fromLatin1(lines[i]));
    QCOMPARE(summary->computedValue(5, 1).toString(), QStringLiteral("001"));
    QCOMPARE(summary->computedValue(5, 3).toString(),
             QStringLiteral("AV  REFORMA NO  123  COL  CENTRO, LEON, GUANAJUATO,  CP 06600"));
    QCOMPARE(summary->computedValue(7, 3).toString(), QStringLiteral("5 DE MAYO 120 COLONIA NORTE, LEON, ,  CP 37000"));
    QCOMPARE(summary->computedValue(8, 1).toString(), QString());
    QCOMPARE(detail->computedValue(3, 7).toDouble(), 3.0);
    QVERIFY(w.cmdDoReport->isVisible());
}

void TestFrmRep509::typedPeriodInEitherOrder_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("as the boxes show dates") << "01/03/2025" << "31/03/2025";
    QTest::newRow("year first") << "2025-03-01" << "2025-03-31";
    QTest::newRow("year first with slashes, one-digit month") << "2025/3/1" << "2025/03/31";
    QTest::newRow("eight digits") << "20250301" << "31032025";
}

// The boxes show dd/MM/yyyy; March 2025 typed in either order, then "Generar Archivo": the file
// registers March's three hires, as a run over the dates picked from the calendar does.
void TestFrmRep509::typedPeriodInEitherOrder()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    Fixture f;
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f.out.path()));
    // Picked from the calendar first: a month with nobody hired.
    w.dtpFecha[1]->setDate(QDate(2024, 6, 30));
    w.dtpFecha[0]->setDate(QDate(2024, 6, 1));
    UiHookScope hooks;
    typeDate(w, 0, from);
    typeDate(w, 1, to);
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(hooks.boxes().size(), 0);
    QCOMPARE(w.dtpFecha[0]->date(), QDate(2025, 3, 1));
    QCOMPARE(w.dtpFecha[1]->date(), QDate(2025, 3, 31));
    QCOMPARE(h.text("lblFechaDsc", 1), FormatDateText(QDate(2025, 3, 31), false, false, false));
    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    QVERIFY2(logText(hooks).contains(QStringLiteral(" Alta de 3 Emps:")), qPrintable(logText(hooks)));
    QCOMPARE(registeredCodes(QDir(f.out.path()).filePath(QStringLiteral("NI0012301.ALT"))),
             (QStringList{"001", "002", "007"}));
}

// A date that is none, typed into the last box and left by a click on "Generar Archivo": the
// clerk is told which box and why, nothing runs, and the box keeps the date it had; the next
// click runs over that date.
void TestFrmRep509::refusedTypedDateStopsTheRun()
{
    Fixture f;
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f.out.path()));
    UiHookScope hooks;
    typeDate(w, 1, QStringLiteral("31/02/2025"));
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(hooks.boxes().size(), 1);
    QVERIFY2(hooks.boxes()[0].text.startsWith(QStringLiteral("Periodo, Fecha Final: «31/02/2025» no es una fecha del calendario.")),
             qPrintable(hooks.boxes()[0].text));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(QDir(f.out.path()).entryList(QDir::Files), QStringList());
    QVERIFY(f.handedOver.isEmpty());
    QCOMPARE(w.dtpFecha[1]->date(), QDate(2025, 3, 31));
    QCOMPARE(w.dtpFecha[0]->date(), QDate(2025, 3, 1));
    QVERIFY(w.dtpFecha[1]->hasFocus());

    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(hooks.boxes().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    QCOMPARE(registeredCodes(QDir(f.out.path()).filePath(QStringLiteral("NI0012301.ALT"))),
             (QStringList{"001", "002", "007"}));
}

void TestFrmRep509::nothingToRegister_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("folder");   // "" the fixture's output folder
    QTest::addColumn<QString>("says");
    QTest::newRow("nobody hired") << QDate(2024, 1, 1) << QDate(2024, 1, 31) << "" << " NO Hay Empleados:";
    QTest::newRow("only a refused employee") << QDate(2025, 3, 15) << QDate(2025, 3, 15) << ""
                                             << "006  JOSE RAMIREZ:  cuenta de 18 dígitos";
    QTest::newRow("no such folder") << QDate(2025, 3, 1) << QDate(2025, 3, 31) << "/no/such/folder"
                                    << " Ruta Inválida/Inaccesible:";
}

void TestFrmRep509::nothingToRegister()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, folder);
    QFETCH(QString, says);
    Fixture f;
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, folder.isEmpty() ? f.out.path() : folder));
    w.dtpFecha[1]->setDate(to);
    w.dtpFecha[0]->setDate(from);
    const QByteArray storedDefaults = readBytes(f.defaultsFile());
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("Archivo NO Generado"));
    QVERIFY2(logText(hooks).contains(says), qPrintable(logText(hooks)));
    QVERIFY(f.handedOver.isEmpty());
    QCOMPARE(QDir(f.out.path()).entryList(QDir::Files), QStringList());
    QCOMPARE(readBytes(f.defaultsFile()), storedDefaults);
    QVERIFY(Fixture::tableGone(QStringLiteral("#Temp_AltaEmps")));
}

void TestFrmRep509::existingFileIsReplacedOnlyWhenAllowed()
{
    Fixture f;
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f.out.path()));
    const QString path = QDir(f.out.path()).filePath(QStringLiteral("NI0012301.ALT"));
    QVERIFY(files::writeLines(path, {QStringLiteral("earlier file")}));
    UiHookScope hooks;
    hooks.answerNextBox(vbNo);
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(hooks.boxes().size(), 1);
    QVERIFY(hooks.boxes()[0].text.contains(QStringLiteral("NI0012301.ALT")));
    QCOMPARE(gBitacoTitle, QStringLiteral("Archivo NO Generado"));
    QCOMPARE(readBytes(path), QByteArray("earlier file\r\n"));
    QVERIFY(f.handedOver.isEmpty());

    hooks.reset();
    hooks.answerNextBox(vbYes);
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    QCOMPARE(readBytes(path).size(), 4 * 349);
    QCOMPARE(f.handedOver.size(), 1);
}

// The folder's disk is full: the registration file is not replaced by an empty
// one, and the log says why instead of "Proceso Terminado".
void TestFrmRep509::fullDiskIsNoSuccess()
{
    Fixture f;
    SmallDisk disk(64);
    if (!disk.mounted())
        QSKIP("mounting a tmpfs needs root");
    const QString path = disk.filePath(QStringLiteral("NI0012301.ALT"));
    QVERIFY(files::writeLines(path, {QStringLiteral("registro anterior bueno")}));
    disk.fill();
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, disk.path()));
    UiHookScope hooks;
    hooks.answerNextBox(vbYes);
    QVERIFY(h.click("cmdDoReport"));
    QVERIFY(gBitacoTitle != QStringLiteral("Proceso Terminado"));
    QVERIFY2(logText(hooks).contains(QStringLiteral("no hay espacio suficiente en el disco")), qPrintable(logText(hooks)));
    QCOMPARE(readBytes(path), QByteArray("registro anterior bueno\r\n"));
    QVERIFY(f.handedOver.isEmpty());
}

// A full disk met by the registration file: the message names the file, gives the reason and
// says that the one already there stayed as it was; and so it did.
void TestFrmRep509::fullDiskTellsWhyAndWhatStayed()
{
    Fixture f;
    SmallDisk disk(64);
    if (!disk.mounted())
        QSKIP("mounting a tmpfs needs root");
    const QString bank = disk.filePath(QStringLiteral("NI0012301.ALT"));
    QVERIFY(files::writeLines(bank, {QStringLiteral("registro anterior bueno")}));
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, disk.path()));
    disk.fill();
    UiHookScope hooks;
    hooks.answerNextBox(vbYes);
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(gBitacoTitle, QStringLiteral("E R R O R"));
    const QString said = QStringLiteral("No se pudo escribir el archivo ") + bank
                         + QStringLiteral(": no hay espacio suficiente en el disco; el que ya estaba en la carpeta quedó como estaba.");
    QVERIFY2(logText(hooks).contains(said), qPrintable(logText(hooks)));
    QCOMPARE(readBytes(bank), QByteArray("registro anterior bueno\r\n"));
    QVERIFY(f.handedOver.isEmpty());
}

// The window's values cannot be kept in the program folder: a read-only one (a share, with
// its folder Reportes writable) or a full disk. The run writes the registration file and the
// workbook all the same, then says, before the refused employees, that the values were not kept
// and why; a defaults file already there stays as it was. Where the program folder takes no
// file, "Ruta Archivo" starts on Reportes; a folder stored earlier stays until the clerk
// chooses another.
void TestFrmRep509::defaultsNotSavedAfterTheFileWasWritten_data()
{
    QTest::addColumn<bool>("readOnly");   // else a full disk
    QTest::addColumn<bool>("stored");     // a defaults file naming the program folder
    QTest::addColumn<QString>("chosen");  // "Reportes", "otra" or "" (the folder it opens on)
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only, the folder it opens on") << true << false << "" << "sin permiso de escritura.";
    QTest::newRow("read-only, Reportes chosen")
        << true << true << "Reportes" << "sin permiso de escritura; el que ya estaba en la carpeta quedó como estaba.";
    QTest::newRow("full disk, another folder chosen")
        << false << true << "otra"
        << "no hay espacio suficiente en el disco; el que ya estaba en la carpeta quedó como estaba.";
}

void TestFrmRep509::defaultsNotSavedAfterTheFileWasWritten()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, stored);
    QFETCH(QString, chosen);
    QFETCH(QString, reason);
    Fixture f;
    SmallDisk disk(64);
    if (!readOnly) {
        if (!disk.mounted())
            QSKIP("mounting a tmpfs needs root");
        gAppPath = disk.path();
    }
    const auto back = qScopeGuard([&f] { gAppPath = f.dir.path(); });
    const QString defaults = QDir(gAppPath).filePath(QStringLiteral("Defs_509.Key"));
    if (stored)
        QVERIFY(files::writeLines(defaults, {QStringLiteral("5 CA1 15 9 1  4  3312345678850       42      123  ") + gAppPath}));
    const QByteArray defaultsBefore = readBytes(defaults);
    const QString reports = QDir(gAppPath).filePath(QStringLiteral("Reportes"));
    std::optional<ReadOnlyProgramFolder> locked;
    if (readOnly) {
        locked.emplace(gAppPath);
        if (!locked->readOnly())
            QSKIP("this machine lets no folder be made read-only");
        QVERIFY(locked->reportsTakeFiles());
        // The workbook goes where the program's go: into Reportes.
        XlHandOver::setProgramFolder(gAppPath);
    } else {
        disk.fill();
    }

    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(h.text("lblPathValor"), stored ? gAppPath : reports);
    typeDate(w, 0, QStringLiteral("01/03/2025"));
    typeDate(w, 1, QStringLiteral("31/03/2025"));
    QString folder = reports;
    if (!chosen.isEmpty()) {
        folder = chosen == QLatin1String("Reportes") ? reports : QDir(f.out.path()).filePath(chosen);
        QVERIFY(QDir().mkpath(folder));
        UiHookScope tree;
        chooseFolderInNextTree(tree, folder);
        QVERIFY(h.click("cmdTree"));
        QCOMPARE(h.text("lblPathValor"), QDir::toNativeSeparators(folder));
    }
    const QString fileName = h.text("lblFileNameValor");
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoReport"));

    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    const QString text = logText(hooks);
    const qsizetype unsaved = text.indexOf(QStringLiteral(" Los valores de la ventana NO se guardaron:\n     No se pudo escribir "
                                                          "Defs_509.Key: ") + reason);
    QVERIFY2(text.contains(QStringLiteral(" Alta de 3 Emps:")) && unsaved > 0, qPrintable(text));
    QVERIFY2(unsaved < text.indexOf(QStringLiteral(" Empleados NO Incluidos")), qPrintable(text));
    // The registration file, a header and three records; the workbook.
    QCOMPARE(registeredCodes(QDir(folder).filePath(fileName)),
             (QStringList{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("007")}));
    QCOMPARE(f.handedOver.size(), 1);
    QVERIFY(QFileInfo(f.handedOver[0]).isFile());
    if (readOnly)
        QCOMPARE(QFileInfo(f.handedOver[0]).absolutePath(), reports);
    QCOMPARE(readBytes(defaults), defaultsBefore);
    XlHandOver::setProgramFolder(f.out.path());
}

// Another program puts a link to a file of its own under the registration file's temporary
// name while the run writes it and saves the workbook: the run never opens that name again, so
// the link never becomes the registration file. Put there once the file was written and
// closed, it finds no closed file to take; put there as soon as the file is made, the run sees
// that the name no longer names what it wrote and says so, keeping the file that was there.
void TestFrmRep509::fileSwappedWhileTheWorkbookSavesIsNotTaken_data()
{
    QTest::addColumn<quint32>("when");
    QTest::addColumn<bool>("written");
    QTest::newRow("once it is written and closed") << quint32(IN_CLOSE_WRITE) << true;
    QTest::newRow("as soon as it is made") << quint32(IN_CREATE) << false;
}

void TestFrmRep509::fileSwappedWhileTheWorkbookSavesIsNotTaken()
{
    QFETCH(quint32, when);
    QFETCH(bool, written);
    Fixture f;
    QTemporaryDir theirs;
    const QString target = QDir(theirs.path()).filePath(QStringLiteral("suyo.ALT"));
    const QByteArray targetBytes("HNE99999999 cuentas de otro\r\n");
    {
        QFile t(target);
        QVERIFY(t.open(QIODevice::WriteOnly));
        QCOMPARE(t.write(targetBytes), targetBytes.size());
    }
    const QString path = QDir(f.out.path()).filePath(QStringLiteral("NI0012301.ALT"));
    QVERIFY(files::writeLines(path, {QStringLiteral("registro anterior bueno")}));
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f.out.path()));
    UiHookScope hooks;
    hooks.answerNextBox(vbYes);
    bool swapped = false;
    {
        LinkPlanter other(f.out.path(), target, when);
        QVERIFY(other.watching());
        QVERIFY(h.click("cmdDoReport"));
        swapped = other.planted();
    }
    QFileInfo result(path);
    QVERIFY2(!result.isSymLink(), qPrintable(result.symLinkTarget()));
    QCOMPARE(readBytes(target), targetBytes);
    if (written) {
        QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
        QCOMPARE(registeredCodes(path), (QStringList{"001", "002", "007"}));
    } else {
        QVERIFY(swapped);
        QCOMPARE(gBitacoTitle, QStringLiteral("E R R O R"));
        QVERIFY2(logText(hooks).contains(QStringLiteral("No se pudo escribir el archivo ") + path
                                         + QStringLiteral(": otro programa puso otro archivo en lugar del que se escribía;"
                                                          " ese archivo quedó como \"(otro programa) NI0012301.ALT.ajeno\";"
                                                          " el que ya estaba en la carpeta quedó como estaba.")),
                 qPrintable(logText(hooks)));
        QCOMPARE(readBytes(path), QByteArray("registro anterior bueno\r\n"));
    }
    // The link the other program put under the temporary name is its own: where it was put, or
    // under the name of its own the message gave it.
    QStringList left = filesIn(f.out.path());
    QVERIFY(left.removeOne(QStringLiteral("NI0012301.ALT")));
    QCOMPARE(left.size(), swapped ? 1 : 0);
    if (swapped)
        QCOMPARE(QFileInfo(QDir(f.out.path()).filePath(left.first())).symLinkTarget(), target);
    if (!written)
        QCOMPARE(left, QStringList{QStringLiteral("(otro programa) NI0012301.ALT.ajeno")});
}

// Another program swaps the review workbook's temporary file in Reportes for a link to a file
// of its own as soon as it is made: nothing lands in that file, the workbook is not said to be
// saved, and the bank file is not written either; the one that was there stays, and so does their link.
void TestFrmRep509::workbookSwappedForALinkIsRefused()
{
    Fixture f;
    QTemporaryDir theirs;
    const QString target = QDir(theirs.path()).filePath(QStringLiteral("suyo.xlsx"));
    const QByteArray targetBytes("PK el libro de otro");
    {
        QFile t(target);
        QVERIFY(t.open(QIODevice::WriteOnly));
        QCOMPARE(t.write(targetBytes), targetBytes.size());
    }
    const QString path = QDir(f.out.path()).filePath(QStringLiteral("NI0012301.ALT"));
    QVERIFY(files::writeLines(path, {QStringLiteral("registro anterior bueno")}));
    const QString reports = QDir(f.out.path()).filePath(QStringLiteral("Reportes"));
    QVERIFY(QDir().mkpath(reports));
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f.out.path()));
    UiHookScope hooks;
    hooks.answerNextBox(vbYes);
    bool swapped = false;
    {
        LinkPlanter other(reports, target, IN_CREATE);
        QVERIFY(other.watching());
        QVERIFY(h.click("cmdDoReport"));
        swapped = other.planted();
    }
    QVERIFY(swapped);
    QCOMPARE(readBytes(target), targetBytes);
    QVERIFY(f.handedOver.isEmpty());
    QCOMPARE(gBitacoTitle, QStringLiteral("E R R O R"));
    const QString text = logText(hooks);
    QVERIFY2(text.contains(QStringLiteral("otro programa puso otro archivo en lugar del que se escribía")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Tampoco se escribió el archivo NI0012301.ALT")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("sí se guardó")), qPrintable(text));
    QCOMPARE(readBytes(path), QByteArray("registro anterior bueno\r\n"));
    QCOMPARE(filesIn(f.out.path()), QStringList{QStringLiteral("NI0012301.ALT")});
    // The other program's link stays its own, under the name it took.
    const QStringList left = QDir(reports).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QCOMPARE(left.size(), 1);
    QCOMPARE(QFileInfo(QDir(reports).filePath(left.first())).symLinkTarget(), target);
}

// A damaged options file is refused by name and the window opens with its usual
// options: a line of megabytes once became a folder that took minutes to draw.
void TestFrmRep509::damagedDefaultsAreRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("why");
    QTest::newRow("a line of 3 MB") << QByteArray("5 CA1 15 9 1  4  3312345678850       42      123  /datos/")
                                           + QByteArray(3 * 1024 * 1024, 'x') + "\r\n"
                                    << "demasiado largo";
    QTest::newRow("a NUL in the folder") << QByteArray("5 CA1 15 9 1  4  3312345678850       42      123  /datos\0/x\r\n", 61)
                                         << "carácter nulo";
}

void TestFrmRep509::damagedDefaultsAreRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    Fixture f;
    {
        QFile damaged(f.defaultsFile());
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(content);
    }
    UiHookScope hooks;
    hooks.answerNextBox(vbOK);
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(hooks.boxes().size(), 1);
    const QString said = hooks.boxes()[0].text;
    QVERIFY2(said.contains(QStringLiteral("Defs_509.Key")) && said.contains(why), qPrintable(said));
    QCOMPARE(h.text("lblPathValor"), gAppPath);
    QCOMPARE(h.text("txtDefaults", 0), QStringLiteral("0"));
    // Left for the next run to write anew.
    QCOMPARE(readBytes(f.defaultsFile()), content);
}

// Opening the window and leaving it without a run reads the defaults file and leaves it as it
// was, whatever was typed meanwhile: only a run that found employees writes it. A line in the
// spacing an earlier version wrote ("0   0 ...", each value left-aligned in its width) reads
// as the same values.
void TestFrmRep509::openingWritesNothing_data()
{
    QTest::addColumn<QByteArray>("content");   // none: no file
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QStringList>("shown");     // txtDefaults 0, 1, 3, 8, txtDatos 0, 1, lblPathValor
    const QByteArray zeros = "0   0 0  0 0  0  0         0         0       0    /datos/Banorte\r\n";
    const QStringList zerosShown = {"00", "", "000", "0000000000", "00000000", "00000", "/datos/Banorte"};
    QTest::newRow("starting values in the old spacing") << zeros << false << zerosShown;
    QTest::newRow("the same, read-only") << zeros << true << zerosShown;
    QTest::newRow("values in the old spacing")
        << QByteArray("5 CA1 15 9 1  4  3312345678850       42      123  /datos/Banorte\r\n") << false
        << QStringList{"05", "CA", "015", "0000000850", "00000042", "00123", "/datos/Banorte"};
    QTest::newRow("no file") << QByteArray() << false
                             << QStringList{"0", "", "0", "0", "0", "0", QString()};   // the folder: the program's
}

void TestFrmRep509::openingWritesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, readOnly);
    QFETCH(QStringList, shown);
    Fixture f;
    const QString path = f.defaultsFile();
    QDateTime written;
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush());
        // An hour back, so that a rewrite within the same second shows too.
        written = QDateTime::currentDateTime().addSecs(-3600);
        QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
        file.close();
        if (readOnly)
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        written = QFileInfo(path).lastModified();
    }
    {
        UiHookScope hooks;
        frmRep_509 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY2(hooks.boxes().isEmpty(), qPrintable(hooks.boxes().value(0).text));
        const QString folder = shown[6].isEmpty() ? gAppPath : shown[6];
        QCOMPARE(QStringList({h.text("txtDefaults", 0), h.text("txtDefaults", 1), h.text("txtDefaults", 3),
                              h.text("txtDefaults", 8), h.text("txtDatos", 0), h.text("txtDatos", 1), h.text("lblPathValor")}),
                 shown.mid(0, 6) << folder);
        // A value typed and left is no run: leaving keeps nothing of it.
        w.txtDefaults[0]->clear();
        QVERIFY(h.type("txtDefaults", QStringLiteral("7"), 0));
        QVERIFY(h.focus("txtDefaults", 2));
        QCOMPARE(h.text("txtDefaults", 0), QStringLiteral("07"));
        QVERIFY(h.click("cmdExitRep_509"));
    }
    if (content.isEmpty()) {
        QVERIFY(!QFileInfo::exists(path));
        return;
    }
    QCOMPARE(readBytes(path), content);
    QCOMPARE(QFileInfo(path).lastModified(), written);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestFrmRep509::codeRangeBoundsAreQuoted()
{
    Fixture f;
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f.out.path()));
    QVERIFY(h.click("chkRangoEmps"));
    // A bound takes what a code can hold; Escape drops this one.
    QVERIFY(h.click("cmdCodInFi", 0));
    QVERIFY(h.type("txtCodIniFin", QStringLiteral("0-1/2. 3")));
    QCOMPARE(w.txtCodIniFin->text(), QStringLiteral("0-1/2. 3"));
    QVERIFY(h.key(Qt::Key_Escape));
    QCOMPARE(w.cmdCodInFi[0]->text(), QString());
    for (const auto &[bound, typed] : {std::pair{0, "002"}, std::pair{1, "007'"}}) {
        QVERIFY(h.click("cmdCodInFi", bound));
        QVERIFY(h.type("txtCodIniFin", QString::fromLatin1(typed)));
        QVERIFY(h.key(Qt::Key_Return));
    }
    QCOMPARE(w.cmdCodInFi[1]->text(), QStringLiteral("007'"));
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    QVERIFY2(logText(hooks).contains(QStringLiteral(" Alta de 2 Emps:")), qPrintable(logText(hooks)));
    XlApplication app;
    XlWorksheet *summary = app.openWorkbook(f.handedOver.first())->worksheet(1);
    QCOMPARE(summary->computedValue(2, 1).toString(),
             QStringLiteral("Altas Empleados (Banorte)  2025/03/01 a 2025/03/31   [Emp: 002 - 007']"));
    QCOMPARE(summary->computedValue(5, 1).toString(), QStringLiteral("002"));
    QCOMPARE(summary->computedValue(6, 1).toString(), QStringLiteral("007"));
}

void TestFrmRep509::failureEndsInTheLogAndTheWindowRunsAgain()
{
    Fixture f;
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f.out.path()));
    // A folder where the file should go: the file cannot be written.
    const QString path = QDir(f.out.path()).filePath(QStringLiteral("NI0012301.ALT"));
    QVERIFY(QDir().mkpath(path));
    UiHookScope hooks;
    hooks.answerNextBox(vbYes);
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(gBitacoTitle, QStringLiteral("E R R O R"));
    QVERIFY2(logText(hooks).contains(QStringLiteral("No se pudo escribir el archivo ") + path
                                     + QStringLiteral(": es una carpeta, no un archivo")),
             qPrintable(logText(hooks)));
    QVERIFY(f.handedOver.isEmpty());
    QVERIFY(Fixture::tableGone(QStringLiteral("#Temp_AltaEmps")));
    QVERIFY(Fixture::tableGone(QStringLiteral("#Temp_AltaEmps01")));
    QVERIFY(w.cmdDoReport->isVisible() && w.fraRep_509->isEnabled());

    QVERIFY(QDir(path).removeRecursively());
    hooks.reset();
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    QCOMPARE(readBytes(path).size(), 4 * 349);
}

// An abort after the first rows saves the workbook marked as aborted, writes no registration
// file and shows no closing message; the window's values are kept all the same, and where the
// program folder takes no file the clerk is told they were not, as after a whole run.
void TestFrmRep509::abortKeepsTheSheetAndWritesNoFile_data()
{
    QTest::addColumn<bool>("readOnly");   // the program folder takes no file
    QTest::newRow("program folder takes files") << false;
    QTest::newRow("read-only program folder") << true;
}

void TestFrmRep509::abortKeepsTheSheetAndWritesNoFile()
{
    QFETCH(bool, readOnly);
    Fixture f;
    std::optional<ReadOnlyProgramFolder> locked;
    if (readOnly) {
        locked.emplace(gAppPath);
        if (!locked->readOnly())
            QSKIP("this machine lets no folder be made read-only");
        QVERIFY(locked->reportsTakeFiles());
        // The workbook goes where the program's go: into Reportes.
        XlHandOver::setProgramFolder(gAppPath);
    }
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f.out.path()));
    UiHookScope hooks;
    bool clicked = false;
    connect(w.prgDoingReport, &QProgressBar::valueChanged, this, [&](int value) {
        if (value == 1 && !clicked) {
            clicked = true;
            hooks.answerNextBox(vbYes);
            QVERIFY(h.click("cmdAbortar"));
        }
    });
    QVERIFY(h.click("cmdDoReport"));
    QVERIFY(clicked);
    if (readOnly) {
        QCOMPARE(hooks.windows().size(), 1);
        QCOMPARE(gBitacoTitle, QStringLiteral("Reporte ABORTADO"));
        QVERIFY2(logText(hooks).contains(QStringLiteral(" Los valores de la ventana NO se guardaron:\n     No se pudo escribir "
                                                        "Defs_509.Key: sin permiso de escritura.")),
                 qPrintable(logText(hooks)));
        QVERIFY(!QFileInfo::exists(f.defaultsFile()));
    } else {
        QCOMPARE(hooks.windows().size(), 0);
        QVERIFY(QFileInfo(f.defaultsFile()).isFile());
    }
    QCOMPARE(QDir(f.out.path()).entryList(QDir::Files), QStringList());
    QCOMPARE(f.handedOver.size(), 1);
    XlApplication app;
    XlWorksheet *summary = app.openWorkbook(f.handedOver.first())->worksheet(1);
    QCOMPARE(summary->computedValue(5, 1).toString(), QStringLiteral("001"));
    QCOMPARE(summary->computedValue(6, 1).toString(), QString());
    QCOMPARE(summary->computedValue(7, 2).toString(), QStringLiteral("....Reporte ABORTADO...."));
    QVERIFY(Fixture::tableGone(QStringLiteral("#Temp_AltaEmps")));
}

void TestFrmRep509::abortWhileSavingLeavesNothing()
{
    Fixture f;
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f.out.path()));
    UiHookScope hooks;
    // Abortar is clicked as soon as the window shows that the file and the workbook are saved.
    bool clicked = false;
    QVERIFY(runActingWhileSaving(h, w, [&] {
        hooks.answerNextBox(vbYes);
        QVERIFY(h.click("cmdAbortar"));
    }, clicked));
    QVERIFY2(clicked, "the window did not answer while the run saved");

    QCOMPARE(QDir(f.out.path()).entryList(QDir::Files), QStringList());
    QCOMPARE(QDir(QDir(f.out.path()).filePath(QStringLiteral("Reportes"))).entryList(QDir::Files), QStringList());
    abortToldAndTheNextRunSaves(h, hooks, f);
}

// Another copy of the program holds the turn of a folder the run saves into (the registration
// file's, or the workbook's "Reportes"), stopped in the middle of its own save. While the run's
// save waits for that turn the window answers: Abortar pressed then asks, and "Sí" stops the run
// with nothing saved, not even the workbook saved before the file, and nothing said saved. Once
// the copy is done, the same run saves both.
void TestFrmRep509::abortWhileAFolderIsHeldLeavesNothing_data()
{
    QTest::addColumn<QString>("held");   // under the run's folder; empty: that folder itself
    QTest::newRow("the file's folder") << QString();
    QTest::newRow("the workbook's folder") << QStringLiteral("Reportes");
}

void TestFrmRep509::abortWhileAFolderIsHeldLeavesNothing()
{
    QFETCH(QString, held);
    Fixture f;
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f.out.path()));
    const QString reportes = QDir(f.out.path()).filePath(QStringLiteral("Reportes"));
    QVERIFY(QDir().mkpath(reportes));
    const QString folder = QDir(f.out.path()).filePath(held);
    Copy copy = startCopy(QDir(folder).filePath(QStringLiteral("otro.txt")), "de otra copia", true);
    QVERIFY2(stoppedInItsTurn(copy), "the copy ended before its exchange");

    UiHookScope hooks;
    // Abortar is clicked as soon as the run, answering, holds the folder open to wait for its turn.
    bool clicked = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!clicked && holdsOpen(folder)) {
            clicked = true;
            hooks.answerNextBox(vbYes);
            QVERIFY(h.click("cmdAbortar"));
        }
    });
    watch.start();
    QVERIFY(h.click("cmdDoReport"));
    watch.stop();
    QVERIFY(goOn(copy));
    QCOMPARE(endOf(copy), QStringLiteral("guardado"));
    QVERIFY2(clicked, "the window took no input while the save waited for the folder");

    QStringList asked;
    for (const UiTestHooks::ShownBox &box : hooks.boxes())
        asked << box.text;
    QCOMPARE(asked, QStringList{QStringLiteral("¿ Desea Abortar el Proceso ?")});
    const QStringList theCopys = {QStringLiteral("otro.txt")};
    QCOMPARE(filesIn(f.out.path()), held.isEmpty() ? theCopys : QStringList());
    QCOMPARE(filesIn(reportes), held.isEmpty() ? QStringList() : theCopys);
    abortToldAndTheNextRunSaves(h, hooks, f);
}

// The workbook's folder is seen through FUSE (a bindfs mount), where a mark held on a file does
// not keep its number. The run saved the workbook and waits for the turn of the registration
// file's folder (another copy holds it); meanwhile another program removes the workbook and puts
// a file of its own under its name, one the disk gave the freed number. Abortar, "Sí": that file
// is not the run's and stays, whole. Where nobody touched the workbook, it goes as on any abort.
void TestFrmRep509::abortOnAFuseFolderRemovesOnlyTheRunsWorkbook_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::newRow("the run's workbook") << false;
    QTest::newRow("another program's file with its number") << true;
}

void TestFrmRep509::abortOnAFuseFolderRemovesOnlyTheRunsWorkbook()
{
    QFETCH(bool, replaced);
    Fixture f;
    FuseFolder fuse(1, FuseFolder::OnDisk);
    if (!fuse.mounted())
        QSKIP(qPrintable(fuse.why()));
    XlHandOver::setProgramFolder(fuse.path());
    const QString reportes = fuse.filePath(QStringLiteral("Reportes"));
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f.out.path()));
    Copy copy = startCopy(QDir(f.out.path()).filePath(QStringLiteral("otro.txt")), "de otra copia", true);
    QVERIFY2(stoppedInItsTurn(copy), "the copy ended before its exchange");

    const auto numberOf = [](const QString &path) {
        struct stat st{};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : quint64(0);
    };
    // Removes the workbook and puts another file in its place with its number, as another
    // program may; the name, or empty where the disk gave the number to none of many new files.
    const auto replaceKeepingTheNumber = [&]() -> QString {
        const QStringList books = QDir(reportes).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
        if (books.size() != 1)
            return {};
        const QString book = QDir(reportes).filePath(books.first());
        const quint64 number = numberOf(book);
        if (!QFile::remove(book))
            return {};
        QString passedOn;
        for (int i = 0; i < 1000 && passedOn.isEmpty(); ++i) {
            const QString made = QDir(reportes).filePath(QStringLiteral("otro-%1.dat").arg(i));
            QFile other(made);
            if (!other.open(QIODevice::WriteOnly) || other.write("PK de otro programa") != 19)
                return {};
            other.close();
            if (numberOf(made) == number)
                passedOn = made;
        }
        for (const QString &name : QDir(reportes).entryList({QStringLiteral("otro-*.dat")}, QDir::Files))
            if (QDir(reportes).filePath(name) != passedOn)
                QFile::remove(QDir(reportes).filePath(name));
        return !passedOn.isEmpty() && QFile::rename(passedOn, book) ? book : QString();
    };

    UiHookScope hooks;
    // Abortar is clicked as soon as the run, its workbook saved, waits for the file's folder.
    bool clicked = false;
    QString theirs;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!clicked && holdsOpen(f.out.path())) {
            clicked = true;
            if (replaced)
                theirs = replaceKeepingTheNumber();
            hooks.answerNextBox(vbYes);
            QVERIFY(h.click("cmdAbortar"));
        }
    });
    watch.start();
    QVERIFY(h.click("cmdDoReport"));
    watch.stop();
    QVERIFY(goOn(copy));
    QCOMPARE(endOf(copy), QStringLiteral("guardado"));
    QVERIFY2(clicked, "the window took no input while the save waited for the folder");
    if (replaced && theirs.isEmpty())
        QSKIP("the disk below the mount gave the workbook's number to none of 1000 new files");

    QCOMPARE(filesIn(f.out.path()), QStringList{QStringLiteral("otro.txt")});
    QCOMPARE(filesIn(reportes), replaced ? QStringList{QFileInfo(theirs).fileName()} : QStringList());
    if (replaced)
        QCOMPARE(readBytes(theirs), QByteArray("PK de otro programa"));
    QVERIFY(QFile::remove(QDir(f.out.path()).filePath(QStringLiteral("otro.txt"))));
    abortToldAndTheNextRunSaves(h, hooks, f);
}

// The run writes two files, the registration file and its checking workbook. When the
// workbook cannot be saved (a write failure injected once the run saves, where a real one
// needs a full disk), the registration file that was in the folder stays byte for byte and
// the message says that neither was written.
void TestFrmRep509::workbookNotSavedKeepsTheOldFile()
{
    Fixture f;
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f.out.path()));
    const QString path = QDir(f.out.path()).filePath(QStringLiteral("NI0012301.ALT"));
    const QByteArray good("HNE00000042 registro anterior bueno\r\n");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write(good), good.size());
    }
    UiHookScope hooks;
    hooks.answerNextBox(vbYes);
    // Once the run saves, no file of this process may grow past 2 KB. The registration file
    // (1,396 bytes) fits; the workbook does not.
    std::optional<FileSizeLimit> limit;
    bool limited = false;
    QVERIFY(runActingWhileSaving(h, w, [&limit] { limit.emplace(2048); }, limited));
    limit.reset();
    QVERIFY2(limited, "the window did not answer while the run saved");

    QCOMPARE(readBytes(path), good);
    QCOMPARE(gBitacoTitle, QStringLiteral("E R R O R"));
    const QString text = logText(hooks);
    QVERIFY2(text.contains(QStringLiteral("No se pudo guardar \"") + QDir(f.out.path()).filePath(QStringLiteral("Reportes/"))),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Tampoco se escribió el archivo NI0012301.ALT; el que ya estaba en la carpeta"
                                          " quedó como estaba.")),
             qPrintable(text));
    QVERIFY(f.handedOver.isEmpty());
    // Nothing half-made is left: neither the file's nor the workbook's temporary file.
    QCOMPARE(filesIn(f.out.path()), QStringList{QStringLiteral("NI0012301.ALT")});
    QCOMPARE(filesIn(QDir(f.out.path()).filePath(QStringLiteral("Reportes"))), QStringList());

    // With room again the same run replaces the file and hands the workbook over.
    hooks.reset();
    hooks.answerNextBox(vbYes);
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    QCOMPARE(readBytes(path).size(), 4 * 349);
    QCOMPARE(f.handedOver.size(), 1);
}

// The workbook cannot be saved (writes past 2 KB fail once the run saves) while another
// program does something to the registration file that was in the folder: the message says
// what the folder holds after the run, not what it held before.
void TestFrmRep509::earlierFileToldAsTheFolderHoldsIt_data()
{
    QTest::addColumn<QString>("meanwhile");   // "", "removed" or "replaced"
    QTest::addColumn<QString>("note");
    QTest::newRow("left alone") << "" << "; el que ya estaba en la carpeta quedó como estaba.";
    QTest::newRow("removed by another program") << "removed" << "; el que ya estaba en la carpeta ya no está.";
    QTest::newRow("replaced by another program")
        << "replaced" << "; el que ya estaba en la carpeta fue reemplazado por otro archivo, no por el que se escribía.";
}

void TestFrmRep509::earlierFileToldAsTheFolderHoldsIt()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, note);
    Fixture f;
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f.out.path()));
    const QString path = QDir(f.out.path()).filePath(QStringLiteral("NI0012301.ALT"));
    const QByteArray good("HNE00000042 registro anterior bueno\r\n"), theirs("HNE00000099 de otro programa\r\n");
    QVERIFY(files::writeLines(path, {QString::fromLatin1(good.chopped(2))}));
    UiHookScope hooks;
    hooks.answerNextBox(vbYes);
    // Once the registration file is written and the workbook is compressed.
    std::optional<FileSizeLimit> limit;
    bool acted = false, actedWell = true;
    xlSetBeforeCompress([&] {
        acted = true;
        limit.emplace(2048);
        if (meanwhile == QLatin1String("removed"))
            actedWell = QFile::remove(path);
        else if (meanwhile == QLatin1String("replaced"))
            actedWell = files::writeLines(path, {QString::fromLatin1(theirs.chopped(2))});
    });
    const bool clicked = h.click("cmdDoReport");
    xlSetBeforeCompress({});
    limit.reset();
    QVERIFY(clicked);
    QVERIFY(acted && actedWell);
    QCOMPARE(gBitacoTitle, QStringLiteral("E R R O R"));
    const QString text = logText(hooks);
    QVERIFY2(text.contains(QStringLiteral("Tampoco se escribió el archivo NI0012301.ALT") + note), qPrintable(text));
    if (meanwhile.isEmpty())
        QCOMPARE(readBytes(path), good);
    else if (meanwhile == QLatin1String("removed"))
        QVERIFY(!QFileInfo::exists(path));
    else
        QCOMPARE(readBytes(path), theirs);
    QCOMPARE(filesIn(f.out.path()), meanwhile == QLatin1String("removed") ? QStringList() : QStringList{QStringLiteral("NI0012301.ALT")});
}

// A save killed half-way leaves a hidden temporary file in the bank folder or in
// "Reportes", under a name that bears the file's own number. The next run's saves there
// remove the ones left for a day; a young one may be another instance's save under way on a
// shared folder and stays, and so does a file under such a name that is not the file of that
// number (another program's).
void TestFrmRep509::leftTemporariesOfAKilledSaveGo()
{
    Fixture f;
    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f.out.path()));
    const QString reports = QDir(f.out.path()).filePath(QStringLiteral("Reportes"));
    QVERIFY(QDir().mkpath(reports));
    // Each its own tail: the number alone may meet another's (a freed number passes on).
    int tail = 0;
    const auto leave = [&tail](const QString &folder, qint64 hours, bool ownNumber) {
        const QString made = QDir(folder).filePath(QStringLiteral("hecho"));
        QFile left(made);
        if (!left.open(QIODevice::WriteOnly) || left.write(QByteArray(64 * 1024, 'P')) <= 0)
            return QString();
        left.close();
        struct stat st{};
        if (::lstat(QFile::encodeName(made).constData(), &st) != 0)
            return QString();
        const quint64 number = ownNumber ? quint64(st.st_ino) : quint64(st.st_ino) + 1;
        const QString name = QStringLiteral(".~vireldo-%1-1f2e3d%2.tmp").arg(number, 0, 16).arg(++tail, 2, 16, QLatin1Char('0'));
        const QString path = QDir(folder).filePath(name);
        if (!QFile::rename(made, path) || !ageFile(path, hours * 3600))
            return QString();
        return name;
    };
    const QString staleBank = leave(f.out.path(), 30, true);
    const QString youngBank = leave(f.out.path(), 2, true);
    const QString foreignBank = leave(f.out.path(), 200, false);
    const QString staleBook = leave(reports, 200, true);
    for (const QString &name : {staleBank, youngBank, foreignBank, staleBook})
        QVERIFY(!name.isEmpty());
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    QStringList kept{youngBank, foreignBank, QStringLiteral("NI0012301.ALT")};
    kept.sort();
    QCOMPARE(filesIn(f.out.path()), kept);
    QCOMPARE(f.handedOver.size(), 1);
    QCOMPARE(filesIn(reports), QStringList{QFileInfo(f.handedOver.first()).fileName()});
}

VIRELDO_TEST_MAIN(TestFrmRep509)
#include "tst_frmrep509.moc"
