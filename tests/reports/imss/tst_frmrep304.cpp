// The salary-modification window driven by control name on a small company:
// its entries and defaults file, the notices of a bimester and of a date range
// in the three formats, and what a run does when it has nothing to publish.

#include "CoreFixture.h"
#include "FolderChooser.h"
#include "ImssReports.h"
#include "MsgBox.h"
#include "ReportRegistry.h"
#include "SalaryNotices.h"
#include "TextFile.h"
#include "WindowHarness.h"
#include "XlHandOver.h"
#include "XlModel.h"
#include "frmRep_304.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kCompany = QStringLiteral("Empresa Prueba, S.A.");
const QString kReg1 = QStringLiteral("E6212345104");

// Registration 1 (E6212345104; the list shows A0287654102 of registration 2 first).
// UMA: 108.57 from 2024-02-01, 113.14 from 2025-02-01. Salary changes:
//   001 M  current 2025-03-01 3,000.00 (also in the history), history 2025-01-01 500.00
//   002 V  current 2025-03-01 345.60; history 2024-11-01 400.00; MUÑOZ, contract 02
//   003 F  current integrated 2025-03-15 600.00; history I 2025-02-10 550.00
//   004 M  hired 2025-03-01, change the same day: not hired before it
//   005 V  registration 2, change 2025-03-01
//   006 M  a history row of kind V on 2025-03-01: not its base
//   007 V  NSS of 10 digits, change 2025-03-01: refused by the text files
struct Fixture : CoreFixture
{
    QTemporaryDir out;
    QStringList handedOver;
    QList<QString> nss;

    Fixture() : CoreFixture({.nombre = kCompany})
    {
        company.addPeriodType({.id = 1});
        company.addRegistration({.id = 1, .registro = kReg1});
        company.addRegistration({.id = 2, .registro = QStringLiteral("A0287654102")});
        company.addNumericTable(3, QStringLiteral("UMA"),
                                {{QDate(2024, 2, 1), 108.57}, {QDate(2025, 2, 1), 113.14}}, {"FECHA", "VALOR"});
        auto add = [this](const QString &code, char base, QDate alta, int reg, const demo::Values &extra,
                          const QString &paterno = QStringLiteral("GARCIA")) {
            const int id = company.addEmployee({.codigo = code,
                                                .fechaAlta = alta,
                                                .nombre = QStringLiteral("ANA"),
                                                .apellidoPaterno = paterno,
                                                .apellidoMaterno = QStringLiteral("LOPEZ"),
                                                .idRegistroPatronal = reg,
                                                .sueldoIntegrado = 520.0,
                                                .baseCotizacion = base,
                                                .extra = extra});
            return id;
        };
        auto hist = [this](int id, QDate d, double s, const char *kind) {
            company.insert(QStringLiteral("nom10019"), {{"idempleado", id}, {"fecha", d}, {"sueldo", s},
                                                        {"tiposueldo", QString::fromLatin1(kind)}});
        };
        const QDate old(2020, 1, 6), bim(2025, 3, 1);
        int e = add("001", 'M', old, 1, {{"csueldomixto", 3000.0}, {"cfechasueldomixto", bim}, {"tipocontrato", "01"}});
        hist(e, bim, 3000.0, "M");
        hist(e, QDate(2025, 1, 1), 500.0, "M");
        e = add("002", 'V', old, 1, {{"sueldovariable", 345.60}, {"fechasueldovariable", bim}, {"tipocontrato", "02"}},
                QStringLiteral("MUÑOZ"));
        hist(e, QDate(2024, 11, 1), 400.0, "V");
        e = add("003", 'F', old, 1, {{"sueldointegrado", 600.0}, {"fechasueldointegrado", QDate(2025, 3, 15)}});
        hist(e, QDate(2025, 2, 10), 550.0, "I");
        add("004", 'M', bim, 1, {{"csueldomixto", 700.0}, {"cfechasueldomixto", bim}});
        add("005", 'V', old, 2, {{"sueldovariable", 800.0}, {"fechasueldovariable", bim}});
        e = add("006", 'M', old, 1, {});
        hist(e, bim, 900.0, "V");
        add("007", 'V', old, 1,
            {{"sueldovariable", 410.0}, {"fechasueldovariable", bim}, {"numerosegurosocial", "1234567890"}});
        open();
        gCompanyDb = QStringLiteral("ctPrueba");
        gCompanyName = kCompany;
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT numerosegurosocial FROM nom10001 ORDER BY codigoempleado"));
        for (; !rs.Eof(); rs.MoveNext())
            nss << rs.Fields(0).text();
        XlHandOver::setProgramFolder(out.path());
        XlHandOver::setOpener([this](const QString &path, XlWorkbook &) { handedOver << path; });
    }
    ~Fixture()
    {
        XlHandOver::setOpener({});
        XlHandOver::setProgramFolder(QString());
    }
    QString defaultsFile() const { return dir.filePath(QStringLiteral("Defaults_Rep304.Key")); }
    QString outFile(const QString &name) const { return QDir(out.path()).filePath(name); }
};

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString logText(const UiHookScope &hooks)
{
    return hooks.windows().isEmpty() ? QString() : hooks.windows().last().controls.value(QStringLiteral("txtBitaco"));
}

// Opens the window for a run of registration 1 with guide 417 into the fixture's out folder.
// kind 0: bimester 1 of 2025; kind 1: 2025-01-01 to 2025-03-31.
bool openForRun(WindowHarness &h, frmRep_304 &w, const Fixture &f, int kind, int format)
{
    if (!h.open())
        return false;
    w.cboRegPat->setCurrentIndex(w.cboRegPat->findText(kReg1));
    w.txtNumGuia->setText(QStringLiteral("00417"));
    w.optTipSal[kind]->setChecked(true);
    if (kind == 0) {
        // Through another year, so that the UMA shown is the application date's, not today's.
        w.cboYear->setCurrentIndex(w.cboYear->findText(QStringLiteral("2024")));
        w.cboYear->setCurrentIndex(w.cboYear->findText(QStringLiteral("2025")));
        w.optBim[0]->setChecked(true);
    } else {
        w.dtpFecha[1]->setDate(QDate(2025, 3, 31));
        w.dtpFecha[0]->setDate(QDate(2025, 1, 1));
    }
    w.optFormato[format]->setChecked(true);
    if (format < 2) {
        w.lblPathValor->setText(f.out.path());
        w.txtNomArTxt->setText(QStringLiteral("movs"));
    }
    return w.cmdDoReport->isEnabled();
}

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

// The SUA movement 07 of the layout: registration, NSS, "07", ddmmyyyy, 8 blanks, "00", cents in 7 digits.
QByteArray suaLine(const QString &nss, const QString &date, const QString &cents)
{
    return (kReg1 + nss + QStringLiteral("07") + date + blanks(8) + QStringLiteral("00") + cents + QStringLiteral("\r\n"))
        .toLatin1();
}

} // namespace

class TestFrmRep304 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pickerOpensIt();
    void opensWithDefaults();
    void bimesterAndDates();
    void entries();
    void folderChooserKeepsTheCase();
    void suaFileOfABimester();
    void typedUmaOtherThanThePublishedIsLogged_data();
    void typedUmaOtherThanThePublishedIsLogged();
    void idseFileOfARange();
    void sameDayChangesInAFixedOrder();
    void typedRangeInEitherOrder_data();
    void typedRangeInEitherOrder();
    void workbookOfARange();
    void reversedRangeIsRefused();
    void nothingToPublish_data();
    void nothingToPublish();
    void existingFileIsReplacedOnlyWhenAllowed();
    void abortLeavesTheDestinationAlone();
    void failureEndsInTheLogAndTheWindowRunsAgain();
    void fileNameMustNameAFileOfTheFolder_data();
    void fileNameMustNameAFileOfTheFolder();
};

void TestFrmRep304::pickerOpensIt()
{
    RegisterImssReportWindows();
    const PickerEntry *entry = FindPickerEntry(35);
    QVERIFY(entry);
    QCOMPARE(entry->caption, QStringLiteral("Modifs de Salarios"));
    QVERIFY(IsReportWindowRegistered(entry->formName));
    std::unique_ptr<QDialog> w(CreateReportWindow(entry->formName, nullptr));
    QCOMPARE(w->objectName(), QStringLiteral("frmRep_304"));
    ClearReportWindows();
}

void TestFrmRep304::opensWithDefaults()
{
    Fixture f;
    {
        frmRep_304 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QCOMPARE(w.fraRep_304->title(), QStringLiteral(" Modificaciones de Salarios "));
        QCOMPARE(w.cboRegPat->count(), 2);
        QCOMPARE(h.text("cboRegPat"), QStringLiteral("A0287654102"));
        QCOMPARE(h.text("cboYear"), QStringLiteral("2025"));
        QCOMPARE(h.text("lblBim"), QStringLiteral("Bim: Ene-Feb,2025  (Fec Apl: 2025-03-01)"));
        // The UMA that caps the bimester's notices is the one in force on their application
        // date, whatever today is: 2025's (in force from 2025-02-01) on 2025-03-01.
        QCOMPARE(h.text("txtUMA"), QStringLiteral("113.14"));
        QCOMPARE(h.text("lblFaltaUMA"), QString());
        QCOMPARE(h.text("txtNumGuia"), QStringLiteral("00000"));
        QVERIFY(w.optTipSal[0]->isChecked());
        QVERIFY(w.optFormato[2]->isChecked());
        QVERIFY(!w.lblPathValor->isVisible() && !w.cmdTree->isEnabled() && !w.txtNomArTxt->isEnabled());
        // Guide number 0 keeps the run button off until a guide is typed.
        QVERIFY(!w.cmdDoReport->isEnabled());
        QVERIFY(h.type("txtNumGuia", QStringLiteral("7")));
        QVERIFY(w.cmdDoReport->isEnabled());
        w.txtUMA->clear();
        QVERIFY(!w.cmdDoReport->isEnabled());
        // The missing file was written with the starting values.
        const files::ReadResult read = files::readLines(f.defaultsFile());
        QVERIFY(read.ok);
        QCOMPARE(read.lines.size(), 1);
        QVERIFY(read.lines[0].startsWith(QStringLiteral("3/00000/")));
        const salarymods::Defaults d = salarymods::ParseDefaultsLine(read.lines[0], QStringLiteral("/x"));
        QCOMPARE((QStringList{d.folder[1], d.name[1], d.folder[2], d.name[2]}),
                 (QStringList{gAppPath, QStringLiteral("ModSalIDSE"), gAppPath, QStringLiteral("ModSalSUA")}));
        QVERIFY(h.click("cmdExitRep_304"));
    }
    // A stored line with Linux folders opens the IDSE option with its folder and name.
    const QString idse = QDir(f.out.path()).filePath(QStringLiteral("IMSS/Idse")),
                  sua = QDir(f.out.path()).filePath(QStringLiteral("Sua"));
    salarymods::Defaults stored = salarymods::StartingDefaults(gAppPath);
    stored.format = 1;
    stored.guide = QStringLiteral("123");
    stored.folder[1] = idse;
    stored.name[1] = QStringLiteral("MOVSA");
    stored.folder[2] = sua;
    stored.name[2] = QStringLiteral("MOVSB");
    QVERIFY(salarymods::SaveDefaults(stored));
    frmRep_304 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(w.optFormato[0]->isChecked());
    QCOMPARE(h.text("txtNumGuia"), QStringLiteral("00123"));
    QCOMPARE(h.text("lblPathValor"), idse);
    QCOMPARE(h.text("lblPath"), QStringLiteral("Ruta    Archivo .TXT  ( IDSE )"));
    QCOMPARE(h.text("txtNomArTxt"), QStringLiteral("MOVSA"));
    QCOMPARE(h.text("lblFileNameTxt"), QStringLiteral("MOVSA.txt"));
    QVERIFY(w.optFormato[0]->font().bold() && !w.optFormato[1]->font().bold());
    QVERIFY(h.click("optFormato", 1));
    QCOMPARE(h.text("lblPathValor"), sua);
    QCOMPARE(h.text("lblFileNameTxt"), QStringLiteral("MOVSB.txt"));
    QVERIFY(w.optFormato[1]->font().bold() && !w.optFormato[0]->font().bold());
    QVERIFY(!w.optFormato[0]->isChecked() && !w.optFormato[2]->isChecked());
    QVERIFY(h.click("optFormato", 2));
    QVERIFY(!w.lblPathValor->isVisible() && !w.lblFileNameTxt->isVisible());
    QVERIFY(!w.cmdTree->isEnabled() && !w.txtNomArTxt->isEnabled());
}

void TestFrmRep304::bimesterAndDates()
{
    Fixture f;
    frmRep_304 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select("cboYear", QStringLiteral("2024")));
    QVERIFY(h.click("optBim", 5));
    QCOMPARE(h.text("lblBim"), QStringLiteral("Bim: Nov-Dic,2024  (Fec Apl: 2025-01-01)"));
    QCOMPARE(w.ApplicationDate(), QDate(2025, 1, 1));
    QCOMPARE(h.text("txtUMA"), QStringLiteral("108.57"));   // the 2025 UMA starts in February
    QCOMPARE(h.text("lblFaltaUMA"), QString());
    // Bimester 1 of 2026 applies on 2026-03-01: the table has no 2026 value, and says so
    // instead of giving 2025's.
    QVERIFY(h.click("optBim", 0));
    QVERIFY(h.select("cboYear", QStringLiteral("2026")));
    QCOMPARE(h.text("lblBim"), QStringLiteral("Bim: Ene-Feb,2026  (Fec Apl: 2026-03-01)"));
    QCOMPARE(h.text("txtUMA"), QStringLiteral("0.00"));
    QCOMPARE(h.text("lblFaltaUMA"), QStringLiteral("Falta la UMA de 2026"));
    QVERIFY(h.select("cboYear", QStringLiteral("2024")));
    QCOMPARE(h.text("lblFaltaUMA"), QString());
    QVERIFY(h.click("optBim", 2));
    QCOMPARE(h.text("lblBim"), QStringLiteral("Bim: May-Jun,2024  (Fec Apl: 2024-07-01)"));
    // A new year recomputes the selected bimester without a new click.
    QVERIFY(h.click("optBim", 3));
    QVERIFY(h.select("cboYear", QStringLiteral("2025")));
    QCOMPARE(h.text("lblBim"), QStringLiteral("Bim: Jul-Ago,2025  (Fec Apl: 2025-09-01)"));
    QCOMPARE(h.text("txtUMA"), QStringLiteral("113.14"));

    // The date range: the first date sets the UMA; the two dates never cross.
    QVERIFY(h.click("optTipSal", 1));
    QVERIFY(w.dtpFecha[0]->isVisible() && !w.fraBim->isVisible() && !w.cboYear->isVisible());
    w.dtpFecha[1]->setDate(QDate(2024, 3, 31));
    w.dtpFecha[0]->setDate(QDate(2024, 1, 15));
    QCOMPARE(h.text("txtUMA"), QStringLiteral("0.00"));   // the table has no UMA for that day
    QCOMPARE(h.text("lblFaltaUMA"), QStringLiteral("Falta la UMA de 2023"));
    w.dtpFecha[0]->setDate(QDate(2024, 4, 10));
    QCOMPARE(h.text("txtUMA"), QStringLiteral("108.57"));
    QVERIFY(h.focus("dtpFecha", 0));
    QVERIFY(h.focus("dtpFecha", 1));
    QCOMPARE(w.dtpFecha[1]->date(), QDate(2024, 4, 10));
    w.dtpFecha[1]->setDate(QDate(2024, 2, 1));
    QVERIFY(h.focus("dtpFecha", 0));
    QCOMPARE(w.dtpFecha[0]->date(), QDate(2024, 2, 1));
    QCOMPARE(h.text("txtUMA"), QStringLiteral("108.57"));
    // Back to the bimester: its application date's UMA again, not the first date's.
    QVERIFY(h.click("optTipSal", 0));
    QVERIFY(!w.dtpFecha[0]->isVisible() && w.fraBim->isVisible());
    QCOMPARE(h.text("txtUMA"), QStringLiteral("113.14"));
    QVERIFY(h.click("optTipSal", 1));
    QCOMPARE(h.text("txtUMA"), QStringLiteral("108.57"));
    QVERIFY(h.click("optTipSal", 0));
}

void TestFrmRep304::entries()
{
    Fixture f;
    frmRep_304 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    w.txtUMA->clear();
    QVERIFY(h.type("txtUMA", QStringLiteral("1x2.3.4")));
    QCOMPARE(h.text("txtUMA"), QStringLiteral("12.34"));
    w.txtUMA->clear();
    QVERIFY(h.type("txtUMA", QStringLiteral("12")));
    QVERIFY(h.focus("txtNumGuia"));
    QCOMPARE(h.text("txtUMA"), QStringLiteral("12.00"));
    w.txtNumGuia->clear();
    QVERIFY(h.type("txtNumGuia", QStringLiteral("a7")));
    QVERIFY(h.focus("txtUMA"));
    QCOMPARE(h.text("txtNumGuia"), QStringLiteral("00007"));

    // The file name takes letters and digits; emptied, it gets the remembered one back.
    QVERIFY(h.click("optFormato", 0));
    w.txtNomArTxt->clear();
    QVERIFY(h.type("txtNomArTxt", QStringLiteral("mod-sal 1")));
    QCOMPARE(h.text("txtNomArTxt"), QStringLiteral("modsal1"));
    QCOMPARE(h.text("lblFileNameTxt"), QStringLiteral("MODSAL1.txt"));
    w.txtNomArTxt->clear();
    QVERIFY(h.focus("txtNomArTxt"));
    w.txtNumGuia->setFocus();   // leaving the empty box: it keeps the focus
    WindowHarness::pump();
    QCOMPARE(h.text("txtNomArTxt"), QStringLiteral("ModSalIDSE"));
    QCOMPARE(h.focusKey(), QStringLiteral("txtNomArTxt"));
}

void TestFrmRep304::folderChooserKeepsTheCase()
{
    Fixture f;
    frmRep_304 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optFormato", 1));
    const QString chosen = QDir(f.out.path()).filePath(QStringLiteral("IMSS/Movimientos SUA"));
    QVERIFY(QDir().mkpath(chosen));
    UiHookScope hooks;
    chooseFolderInNextTree(hooks, chosen);
    QVERIFY(h.click("cmdTree"));
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("lblTreePath")),
             QStringLiteral("Ruta    Archivo .TXT  ( SUA )"));
    QCOMPARE(h.text("lblPathValor"), QDir::toNativeSeparators(chosen));
    hooks.reset();
    hooks.driveNextModal([](WindowHarness &tree) { QVERIFY(tree.click(QStringLiteral("cmdExitTree"))); });
    QVERIFY(h.click("cmdTree"));
    QCOMPARE(h.text("lblPathValor"), QDir::toNativeSeparators(chosen));
}

void TestFrmRep304::suaFileOfABimester()
{
    Fixture f;
    frmRep_304 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f, 0, 1));
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    const QString text = logText(hooks);
    QVERIFY2(text.contains(QStringLiteral(" 2 Registros:")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Archivo .TXT  ( SUA )")));
    QVERIFY2(!text.contains(QStringLiteral("UMA capturada")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("MOVS.txt")));
    QVERIFY2(text.contains(QStringLiteral("007  GARCIA LOPEZ ANA (01/03/2025):  NSS")), qPrintable(text));
    // Only 2025-03-01 changes of mixed and variable bases of registration 1 hired
    // before that day: 001 capped at 25 x 113.14, 002; one notice for 001's
    // change that is also in the history.
    QCOMPARE(readBytes(f.outFile(QStringLiteral("MOVS.txt"))),
             suaLine(f.nss[0], QStringLiteral("01032025"), QStringLiteral("0282850"))
                 + suaLine(f.nss[1], QStringLiteral("01032025"), QStringLiteral("0034560")));
    for (const char *t : {"#Temp_EmpsM", "#Temp_EmpsV", "#Temp_ModSalHisM", "#Temp_ModSalHisV", "#Temp_ModSal"})
        QVERIFY2(Fixture::tableGone(QLatin1String(t)), t);
    // The run remembered the format, the guide and the SUA folder and name.
    const salarymods::Defaults d =
        salarymods::ParseDefaultsLine(files::readLines(f.defaultsFile()).lines.value(0), QStringLiteral("/x"));
    QCOMPARE(d.format, 2);
    QCOMPARE(d.guide, QStringLiteral("00417"));
    QCOMPARE(d.folder[2], f.out.path());
    QCOMPARE(d.name[2], QStringLiteral("movs"));
}

void TestFrmRep304::typedUmaOtherThanThePublishedIsLogged_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("SUA") << 1;
    QTest::newRow("Excel") << 2;
}

void TestFrmRep304::typedUmaOtherThanThePublishedIsLogged()
{
    QFETCH(int, format);
    Fixture f;
    frmRep_304 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f, 0, format));
    w.txtUMA->clear();
    QVERIFY(h.type("txtUMA", QStringLiteral("120")));
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoReport"));
    QVERIFY(!hooks.windows().isEmpty());
    const QString text = logText(hooks);
    QVERIFY2(text.contains(QStringLiteral("La UMA capturada (120.00) NO es la publicada para el 2025-03-01 (113.14)")),
             qPrintable(text));
}

void TestFrmRep304::idseFileOfARange()
{
    Fixture f;
    frmRep_304 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f, 1, 0));
    QCOMPARE(h.text("txtUMA"), QStringLiteral("108.57"));
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    QVERIFY2(logText(hooks).contains(QStringLiteral(" 5 Registros:")), qPrintable(logText(hooks)));
    const QByteArray bytes = readBytes(f.outFile(QStringLiteral("MOVS.txt")));
    QVERIFY(bytes.endsWith("\r\n"));
    QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.takeLast(), QByteArray());
    QCOMPARE(lines.size(), 5);
    for (QByteArray &l : lines) {
        QVERIFY(l.endsWith('\r'));
        l.chop(1);
        QCOMPARE(l.size(), 168);
        QCOMPARE(l.mid(0, 11), kReg1.toLatin1());
        QCOMPARE(l.mid(131, 2), QByteArray("07"));
        QCOMPARE(l.mid(133, 5), QByteArray("00417"));
        QCOMPARE(l.right(1), QByteArray("9"));
    }
    // (employee, NSS, salary in cents 104-109, worker type 116, salary type 117, date 119-126)
    // ordered by code and date. 001's 3,000.00 of March is capped with the UMA of
    // March (113.14), not with the 108.57 of the first date.
    const struct
    {
        int emp;
        const char *cents;
        char worker, type;
        const char *date;
    } want[5] = {{0, "050000", '1', '2', "01012025"}, {0, "282850", '1', '2', "01032025"},
                 {1, "034560", '3', '1', "01032025"}, {2, "055000", '1', '0', "10022025"},
                 {2, "060000", '1', '0', "15032025"}};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(lines[i].mid(11, 11), f.nss[want[i].emp].toLatin1());
        QCOMPARE(lines[i].mid(103, 6), QByteArray(want[i].cents));
        QCOMPARE(lines[i].at(115), want[i].worker);
        QCOMPARE(lines[i].at(116), want[i].type);
        QCOMPARE(lines[i].mid(118, 8), QByteArray(want[i].date));
        QCOMPARE(lines[i].mid(138, 10), QByteArray("00") + QByteArray::number(want[i].emp + 1) + "       ");
    }
    // MUÑOZ arrives plain.
    QCOMPARE(lines[2].mid(22, 27), QByteArray("MUNOZ").leftJustified(27, ' '));
    QVERIFY(Fixture::tableGone(QStringLiteral("#Temp_EmpsF")));
    QVERIFY(Fixture::tableGone(QStringLiteral("#Temp_ModSalHisF")));
}

// The salary history keeps no key of its own: two changes of 002's variable salary dated
// the same day, entered 420.00 first, come by salary (410.00, then 420.00), before the change
// of a later date, however the server reads them.
void TestFrmRep304::sameDayChangesInAFixedOrder()
{
    Fixture f;
    for (const char *salary : {"420", "410"})
        gCnn.Execute(QStringLiteral("INSERT INTO dbo.nom10019 (idempleado,fecha,sueldo,tiposueldo) SELECT idempleado,'20250215',")
                     + QLatin1String(salary) + QStringLiteral(",'V' FROM dbo.nom10001 WHERE codigoempleado='002'"));
    frmRep_304 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f, 1, 1));
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    QByteArray lines;
    for (const QByteArray &l : readBytes(f.outFile(QStringLiteral("MOVS.txt"))).split('\n'))
        if (l.contains(f.nss[1].toLatin1()))
            lines += l + '\n';
    QCOMPARE(lines, suaLine(f.nss[1], QStringLiteral("15022025"), QStringLiteral("0041000"))
                        + suaLine(f.nss[1], QStringLiteral("15022025"), QStringLiteral("0042000"))
                        + suaLine(f.nss[1], QStringLiteral("01032025"), QStringLiteral("0034560")));
}

void TestFrmRep304::typedRangeInEitherOrder_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("refused");   // the start of the one message, "" none
    QTest::addColumn<QDate>("start");       // as the box takes it
    QTest::addColumn<int>("records");
    QTest::addColumn<QByteArray>("firstDate");
    QTest::addColumn<QByteArray>("lastDate");
    QTest::newRow("as the boxes show dates") << "2025-01-01" << "2025-03-31" << "" << QDate(2025, 1, 1) << 5 << QByteArray("01012025") << QByteArray("15032025");
    QTest::newRow("day first") << "01/01/2025" << "31/03/2025" << "" << QDate(2025, 1, 1) << 5 << QByteArray("01012025") << QByteArray("15032025");
    QTest::newRow("day first with dashes, eight digits")
        << "01-01-2025" << "31032025" << "" << QDate(2025, 1, 1) << 5 << QByteArray("01012025") << QByteArray("15032025");
    // The end kept: February's last day, picked before.
    QTest::newRow("a two-digit year keeps the date") << "01/01/2025" << "31/03/25"
                                                     << "Periodo, Fecha Final: «31/03/25» lleva el año con dos cifras"
                                                     << QDate(2025, 1, 1) << 2 << QByteArray("01012025") << QByteArray("10022025");
    // Both ends are days of notices, and both are in: 001's and 002's of 1 March, 003's of
    // 10 February (not its 15 March, nor 001's 1 January).
    QTest::newRow("a range from one notice's day to another's")
        << "2025-02-10" << "2025-03-01" << "" << QDate(2025, 2, 10) << 3 << QByteArray("01032025") << QByteArray("10022025");
}

// The boxes show yyyy-MM-dd; the first quarter of 2025 typed in either order, then "Generar": the
// IDSE file holds the quarter's five notices. A text the box refuses leaves its date as it was,
// and the run of the next click takes that.
void TestFrmRep304::typedRangeInEitherOrder()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, refused);
    QFETCH(QDate, start);
    QFETCH(int, records);
    QFETCH(QByteArray, firstDate);
    QFETCH(QByteArray, lastDate);
    Fixture f;
    frmRep_304 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f, 1, 0));
    // Picked from the calendar first: February.
    w.dtpFecha[0]->setDate(QDate(2025, 2, 1));
    w.dtpFecha[1]->setDate(QDate(2025, 2, 28));
    UiHookScope hooks;
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(w.dtpFecha[i]->findChild<QLineEdit *>(), Qt::LeftButton);
        WindowHarness::pump();
        QTest::keyClicks(QApplication::focusWidget(), i == 0 ? from : to);
    }
    QVERIFY(h.click("cmdDoReport"));
    if (!refused.isEmpty()) {
        QCOMPARE(hooks.boxes().size(), 1);
        QVERIFY2(hooks.boxes()[0].text.startsWith(refused), qPrintable(hooks.boxes()[0].text));
        QCOMPARE(hooks.windows().size(), 0);
        QVERIFY(!QFile::exists(f.outFile(QStringLiteral("MOVS.txt"))));
        QCOMPARE(w.dtpFecha[1]->date(), QDate(2025, 2, 28));
        QVERIFY(h.click("cmdDoReport"));
    }
    QCOMPARE(hooks.boxes().size(), refused.isEmpty() ? 0 : 1);
    QCOMPARE(w.dtpFecha[0]->date(), start);
    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    QVERIFY2(logText(hooks).contains(QStringLiteral(" %1 Registros:").arg(records)), qPrintable(logText(hooks)));
    const QList<QByteArray> lines = readBytes(f.outFile(QStringLiteral("MOVS.txt"))).split('\n');
    QCOMPARE(lines.size(), records + 1);
    QCOMPARE(lines[0].mid(118, 8), firstDate);
    QCOMPARE(lines[records - 1].mid(118, 8), lastDate);
}

void TestFrmRep304::workbookOfARange()
{
    Fixture f;
    frmRep_304 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f, 1, 2));
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(f.handedOver.size(), 1);
    XlApplication app;
    XlWorksheet *s = app.openWorkbook(f.handedOver.first())->worksheet(1);
    QCOMPARE(s->name(), QStringLiteral("Modifs Salario"));
    QCOMPARE(s->computedValue(1, 1).toString(), kCompany);
    QCOMPARE(s->computedValue(2, 1).toString(),
             QStringLiteral("Comunicacion de Modificacion de Salarios en Dispositivo Magnetico"));
    QCOMPARE(s->computedValue(3, 1).toString(),
             QStringLiteral("Registro Patronal: E621234510-4     Número de Guía: 00417"));
    QCOMPARE(s->computedValue(4, 2).toString(), QStringLiteral("Número de Seguridad Social"));
    QCOMPARE(s->computedValue(4, 11).toString(), QStringLiteral("Clave del Trabajador"));
    // Six notices: 007 is in the sheet too (no field to overflow there).
    const double salaries[6] = {500.0, 2828.50, 345.60, 550.0, 600.0, 410.0};
    const int emps[6] = {0, 0, 1, 2, 2, 6};
    for (int i = 0; i < 6; ++i) {
        const int r = 5 + i;
        QCOMPARE(s->computedValue(r, 1).toDouble(), double(i + 1));
        QCOMPARE(s->computedValue(r, 2).toString(), f.nss[emps[i]].left(10));
        QCOMPARE(s->computedValue(r, 3).toString(), f.nss[emps[i]].mid(10, 1));
        QCOMPARE(s->computedValue(r, 6).toDouble(), salaries[i]);
        QCOMPARE(s->computedValue(r, 7).toString(), QStringLiteral("1"));
        QCOMPARE(s->computedValue(r, 9).toString(), QStringLiteral("0"));
    }
    QCOMPARE(s->computedValue(7, 8).toString(), QStringLiteral("1"));
    QCOMPARE(s->computedValue(8, 10).toString(), QStringLiteral("10022025"));
    QCOMPARE(s->computedValue(11, 2).toString(), QStringLiteral("Total"));
    QCOMPARE(s->computedValue(11, 4).toDouble(), 6.0);
}

// Dates put in reverse and the run started from the date box itself, before the box
// could put them in order: the range is named as reversed, nothing runs.
void TestFrmRep304::reversedRangeIsRefused()
{
    Fixture f;
    frmRep_304 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f, 1, 2));
    w.dtpFecha[1]->setDate(QDate(2024, 12, 31));
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(f.handedOver.size(), 0);
    QCOMPARE(hooks.boxes().size(), 1);
    QCOMPARE(hooks.boxes()[0].text, QStringLiteral("Fecha Final  2024-12-31  es Menor a la Inicial  2025-01-01"));
    QCOMPARE(hooks.boxes()[0].title, QStringLiteral("Periodo Incorrecto"));
    QVERIFY(w.cmdDoReport->isEnabled());
}

void TestFrmRep304::nothingToPublish_data()
{
    QTest::addColumn<int>("registration");   // combo index
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    // No change dated on the application date at all.
    QTest::newRow("no movement") << 1 << 2026 << QStringLiteral(" NO Hay Movimientos:")
                                 << QStringLiteral("Reporte NO Generado");
    // A change of registration 2 on the date, but its notice cannot be written.
    QTest::newRow("no notice of the registration") << 0 << 2025 << QStringLiteral(" NO Hay Avisos:")
                                                   << QStringLiteral("Reporte NO Generado");
}

void TestFrmRep304::nothingToPublish()
{
    QFETCH(int, registration);
    QFETCH(int, year);
    QFETCH(QString, message);
    QFETCH(QString, title);
    Fixture f;
    // Registration 2's only employee gets an NSS that the file cannot take.
    gCnn.Execute(QStringLiteral("UPDATE nom10001 SET numerosegurosocial='1' WHERE codigoempleado='005'"));
    const QByteArray before("a good file of an earlier run\r\n");
    {
        QFile old(f.outFile(QStringLiteral("MOVS.txt")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
    }
    frmRep_304 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f, 0, 1));
    w.cboRegPat->setCurrentIndex(registration);
    QVERIFY(h.select("cboYear", QString::number(year)));
    w.txtUMA->setText(QStringLiteral("113.14"));   // the table has none for 2026
    const QByteArray defaultsBefore = readBytes(f.defaultsFile());
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(hooks.boxes().size(), 0);
    QCOMPARE(gBitacoTitle, title);
    QVERIFY2(logText(hooks).contains(message), qPrintable(logText(hooks)));
    QCOMPARE(readBytes(f.outFile(QStringLiteral("MOVS.txt"))), before);
    QCOMPARE(QDir(f.out.path()).entryList(QDir::Files), QStringList{QStringLiteral("MOVS.txt")});
    if (year == 2026)   // nothing found: the defaults are not rewritten
        QCOMPARE(readBytes(f.defaultsFile()), defaultsBefore);
    else
        QVERIFY(logText(hooks).contains(QStringLiteral("NO se escribió")));
}

void TestFrmRep304::existingFileIsReplacedOnlyWhenAllowed()
{
    Fixture f;
    const QByteArray before("a good file of an earlier run\r\n");
    {
        QFile old(f.outFile(QStringLiteral("MOVS.txt")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
    }
    frmRep_304 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f, 0, 1));
    UiHookScope hooks;
    hooks.answerNextBox(vbNo);
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(hooks.boxes().size(), 1);
    QVERIFY(hooks.boxes()[0].text.contains(QStringLiteral("¿ Desea Reemplazarlo ?")));
    QCOMPARE(gBitacoTitle, QStringLiteral("Archivo NO Generado"));
    QCOMPARE(readBytes(f.outFile(QStringLiteral("MOVS.txt"))), before);

    hooks.reset();
    hooks.answerNextBox(vbYes);
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    QCOMPARE(readBytes(f.outFile(QStringLiteral("MOVS.txt"))).size(), 2 * 51);
}

void TestFrmRep304::abortLeavesTheDestinationAlone()
{
    Fixture f;
    const QByteArray before("a good file of an earlier run\r\n");
    {
        QFile old(f.outFile(QStringLiteral("MOVS.txt")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
    }
    for (int format : {1, 2}) {
        frmRep_304 w;
        WindowHarness h(&w);
        QVERIFY(openForRun(h, w, f, 1, format));
        UiHookScope hooks;
        bool clicked = false;
        connect(w.prgDoingReport, &QProgressBar::valueChanged, this, [&](int value) {
            if (value > 0 && !clicked) {
                clicked = true;
                hooks.answerNextBox(vbYes);
                QVERIFY(h.click("cmdAbortar"));
            }
        });
        QVERIFY(h.click("cmdDoReport"));
        QVERIFY(clicked);
        QCOMPARE(readBytes(f.outFile(QStringLiteral("MOVS.txt"))), before);
        QCOMPARE(QDir(f.out.path()).entryList(QDir::Files), QStringList{QStringLiteral("MOVS.txt")});
        if (format == 1) {
            QCOMPARE(gBitacoTitle, QStringLiteral("Proceso  ...ABORTADO..."));
            QVERIFY(logText(hooks).contains(QStringLiteral("MOVS.txt **ABORTADO**")));
            QVERIFY(logText(hooks).contains(QStringLiteral("NO se escribió")));
        } else {
            QCOMPARE(hooks.windows().size(), 0);
            QCOMPARE(f.handedOver.size(), 1);
            XlApplication app;
            XlWorksheet *s = app.openWorkbook(f.handedOver.first())->worksheet(1);
            QCOMPARE(s->computedValue(5, 1).toDouble(), 1.0);
            QCOMPARE(s->computedValue(6, 1).toString(), QString());
            QCOMPARE(s->computedValue(7, 2).toString(), QStringLiteral("....Reporte ABORTADO...."));
        }
        QVERIFY(Fixture::tableGone(QStringLiteral("#Temp_ModSal")));
    }
}

void TestFrmRep304::failureEndsInTheLogAndTheWindowRunsAgain()
{
    Fixture f;
    frmRep_304 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f, 0, 0));
    // A folder where the file should go: the file cannot be written.
    const QString path = f.outFile(QStringLiteral("MOVS.txt"));
    QVERIFY(QDir().mkpath(path));
    UiHookScope hooks;
    hooks.answerNextBox(vbYes);
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(gBitacoTitle, QStringLiteral("E R R O R"));
    QVERIFY2(logText(hooks).contains(QStringLiteral("No se pudo escribir el archivo ") + path
                                     + QStringLiteral(": es una carpeta, no un archivo")),
             qPrintable(logText(hooks)));
    QVERIFY(Fixture::tableGone(QStringLiteral("#Temp_ModSal")));
    QVERIFY(w.cmdDoReport->isVisible() && w.cmdDoReport->isEnabled() && w.fraRep_304->isEnabled());

    QVERIFY(QDir(path).removeRecursively());
    hooks.reset();
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    QCOMPARE(readBytes(path).size(), 2 * 170);
}

void TestFrmRep304::fileNameMustNameAFileOfTheFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("parent folder") << "../fuera" << "no puede llevar";
    QTest::newRow("backslash") << "..\\fuera" << "no puede llevar";
}

// Ctrl+V passes the box's key filter: a pasted path is refused by the run, nothing written or remembered.
void TestFrmRep304::fileNameMustNameAFileOfTheFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    Fixture f;
    frmRep_304 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f, 0, 0));
    QVERIFY(h.focus("txtNomArTxt"));
    QVERIFY(h.key(Qt::Key_A, Qt::ControlModifier));
    QGuiApplication::clipboard()->setText(name);
    QVERIFY(h.key(Qt::Key_V, Qt::ControlModifier));
    QCOMPARE(w.txtNomArTxt->text(), name);
    const QByteArray defaultsBefore = readBytes(f.defaultsFile());
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Nombre de Archivo Inválido"));
    QVERIFY2(logText(hooks).contains(reason), qPrintable(logText(hooks)));
    QCOMPARE(QDir(f.out.path()).entryList(QDir::Files), QStringList());
    QVERIFY(!QFileInfo::exists(f.out.filePath(QStringLiteral("../FUERA.txt"))));
    QCOMPARE(readBytes(f.defaultsFile()), defaultsBefore);
    QVERIFY(w.cmdDoReport->isVisible());
}

VIRELDO_TEST_MAIN(TestFrmRep304)
#include "tst_frmrep304.moc"
