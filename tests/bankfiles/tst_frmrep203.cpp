// The bank transfer window driven by control name on a small company: what it
// opens with, the concept list, the bank panels and file names, a run's file
// byte for byte, the employees it refuses and names, and the runs that must
// write nothing.

#include "BankFiles.h"
#include "ClippedControls.h"
#include "CoreFixture.h"
#include "DateText.h"
#include "MsgBox.h"
#include "PeriodCascade.h"
#include "ReportRegistry.h"
#include "TextFile.h"
#include "WindowHarness.h"
#include "WriteFailures.h"
#include "frmRep_203.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include <optional>

namespace {

const QString kCompany = QStringLiteral("Empresa Prueba, S.A.");
QString sp(int n) { return QString(n, QLatin1Char(' ')); }
QString left(const QString &s, int width) { return s + sp(width - int(s.size())); }

// Period types: 1 "Periodo Quincenal" whose own exercise (2015) is not among the
// years listed around the company's 2025; 2 "Periodo Semanal", working period 10.
// Employees of the weekly type, movements in its working period (current table):
//   001 form 03, 10-digit account: Sueldo 1,000.00 + Bono 234.5678 - ISR 100.00 = 1,134.56
//   002 form 28, 16-digit account: Sueldo 500.00
//   003 form 01 (cash): never paid
//   004 form 03, account "12AB34": refused and named
//   005 status B: Sueldo 200.00
//   006 form 03, bank key "BBVA": Sueldo 100.00
//   007 form 03: ISR 50.00 only, a net below zero
// In periods 8 and 9 (closed), 001 has Sueldo 10.00 each.
struct Fixture : CoreFixture
{
    QTemporaryDir out;
    int sueldo = 0, bono = 0, isr = 0, vales = 0;

    Fixture() : CoreFixture({.nombre = kCompany})
    {
        company.addPeriodType({.id = 1, .nombre = "Periodo Quincenal", .dias = 15, .ejercicio = 2015,
                               .periodoTrabajo = 3, .exercises = {2015}});
        company.addPeriodType({.id = 2, .nombre = "Periodo Semanal", .dias = 7, .periodoTrabajo = 10});
        sueldo = company.addConcept({.tipo = 'P', .numero = 1, .descripcion = "Sueldo"});
        bono = company.addConcept({.tipo = 'P', .numero = 20, .descripcion = "Bono"});
        isr = company.addConcept({.tipo = 'D', .numero = 45, .descripcion = "ISR"});
        vales = company.addConcept({.tipo = 'P', .numero = 101, .descripcion = "Vales"});
        const int current = company.periodId(2, 2025, 10);
        auto add = [&](const QString &code, char status, const QString &nombre, const QString &paterno,
                       const QString &materno, const QString &form, const QString &bank, const QString &account,
                       const QString &clabe, int idTipo = 2) {
            return company.addEmployee({.codigo = code, .status = status, .nombre = nombre,
                                        .apellidoPaterno = paterno, .apellidoMaterno = materno,
                                        .idTipoPeriodo = idTipo,
                                        .extra = {{"formapago", form}, {"bancopagoelectronico", bank},
                                                  {"cuentapagoelectronico", account}, {"ClabeInterbancaria", clabe},
                                                  {"sucursalpagoelectronico", QStringLiteral("1")}}});
        };
        const int e1 = add("001", 'A', "JUAN", "PÉREZ", "LÓPEZ", "03", "072", "1234567890", "072225012345678901");
        const int e2 = add("002", 'A', "ANA", "MUÑOZ", "", "28", "012", "4189143012345678", "012180000987654322");
        const int e3 = add("003", 'A', "EVA", "LARA", "MEZA", "01", "072", "1111111111", "");
        const int e4 = add("004", 'A', "LEO", "CRUZ", "PAZ", "03", "072", "12AB34", "");
        const int e5 = add("005", 'B', "ROSA", "DÍAZ", "RUIZ", "03", "072", "555", "");
        const int e6 = add("006", 'A', "LUIS", "SOTO", "VEGA", "03", "BBVA", "777", "");
        const int e7 = add("007", 'A', "IVAN", "GIL", "ROA", "03", "072", "888", "");
        const int e8 = add("008", 'A', "OLGA", "REY", "SAN", "3", "072", "999", "", 1);
        auto mov = [&](int emp, int period, int what, double amount) {
            company.addMovement({.idEmpleado = emp, .idPeriodo = period, .idConcepto = what, .importeTotal = amount});
        };
        mov(e1, current, sueldo, 1000.00);
        mov(e1, current, bono, 234.5678);
        mov(e1, current, isr, 100.00);
        mov(e2, current, sueldo, 500.00);
        mov(e3, current, sueldo, 700.00);
        mov(e4, current, sueldo, 300.00);
        mov(e5, current, sueldo, 200.00);
        mov(e6, current, sueldo, 100.00);
        mov(e7, current, isr, 50.00);
        mov(e1, company.periodId(2, 2025, 8), sueldo, 10.00);
        mov(e1, company.periodId(2, 2025, 9), sueldo, 10.00);
        mov(e8, company.periodId(1, 2015, 3), sueldo, 321.00);
        open();
        gCompanyDb = QStringLiteral("ctPrueba");
        gCompanyName = kCompany;
    }
    QString defaultsFile() const { return dir.filePath(QStringLiteral("Defaults_Transfers.Key")); }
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

// Adds a concept of the kind (0 P, 1 D, 2 O) with the sign.
bool addConcept(WindowHarness &h, int kind, const QString &itemText, const QString &sign)
{
    return h.click("optPDO", kind) && h.select("cboConcepto", itemText) && h.select("cboSigno", sign)
           && h.click("cmdUpdateConcep");
}

// Opens the window for a run of the working week into folder (none: the one it opens on):
// Sueldo and Bono "+", ISR "-".
bool openForRun(WindowHarness &h, frmRep_203 &w, const QString &folder)
{
    if (!h.open())
        return false;
    w.dtpFecApl->setDate(QDate(2025, 3, 5));
    if (!folder.isEmpty())
        w.lblPathValor->setText(folder);
    // The company's issuer number at Banorte, as the bank gave it.
    return h.type(QStringLiteral("txtNumEmisora"), QStringLiteral("123"))
           && addConcept(h, 0, QStringLiteral("1   Sueldo"), QStringLiteral("+"))
           && addConcept(h, 0, QStringLiteral("20  Bono"), QStringLiteral("+"))
           && addConcept(h, 1, QStringLiteral("45  ISR"), QStringLiteral("-"));
}

} // namespace

class TestFrmRep203 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pickerOpensIt();
    void opensWithDefaults();
    void conceptList();
    void bankPanelsAndFileNames();
    void runWritesBanorteFile();
    void runsThatWriteNothing_data();
    void runsThatWriteNothing();
    void existingFileIsReplacedOnlyWhenAllowed();
    void destinationThatCannotBeWritten();
    void fullDiskKeepsTheFileThatWasThere();
    void defaultsNotSavedAfterTheFileWasWritten_data();
    void defaultsNotSavedAfterTheFileWasWritten();
    void linkUnderTheFileNameIsReplacedNotFollowed_data();
    void linkUnderTheFileNameIsReplacedNotFollowed();
    void overflowingNetWritesNoFile();
    void damagedDefaultsLineIsRefused();
    void banamexCompanyNameShowsWhole();
    void longestConceptShowsWhole_data();
    void longestConceptShowsWhole();
    void bankFilterNamesKeysThatAreNoNumber();
    void periodsAndExercise();
    void lastBankAndFileNumberRemembered();
};

void TestFrmRep203::pickerOpensIt()
{
    RegisterBankFileWindows();
    const PickerEntry *entry = FindPickerEntry(18);
    QVERIFY(entry);
    QCOMPARE(entry->caption, QStringLiteral("Transfers a Bancos"));
    QVERIFY(IsReportWindowRegistered(entry->formName));
    std::unique_ptr<QDialog> w(CreateReportWindow(entry->formName, nullptr));
    QCOMPARE(w->objectName(), QStringLiteral("frmRep_203"));
    ClearReportWindows();
}

void TestFrmRep203::opensWithDefaults()
{
    Fixture f;
    frmRep_203 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.fraRep_203->title(), QStringLiteral(" Transferencias Bancarias "));
    QCOMPARE(h.text("cmdDoTransfers"), QStringLiteral("Generar Transfers"));
    QVERIFY(!h.control("cmdAbortar"));
    QVERIFY(!w.cmdDoTransfers->isEnabled());   // no what yet
    QCOMPARE(w.cboTipPer->currentText(), QStringLiteral("Semanal"));
    QVERIFY(w.optVigHis[0]->isChecked());
    QCOMPARE(w.cboPer[0]->currentText(), QStringLiteral("10"));
    QCOMPARE(w.lblEjerPerTrabajo->text(), QStringLiteral("Vigente:  Per_10  Ejer_2025"));
    QVERIFY(w.optBanco[0]->isChecked());
    QVERIFY(w.fraBanco[0]->isVisible());
    for (int i = 1; i < 8; ++i)
        QVERIFY(!w.fraBanco[i]->isVisible());
    QCOMPARE(h.text("txtNumArch"), QStringLiteral("2"));
    QCOMPARE(h.text("txtNumEmisora"), QStringLiteral("0"));
    QCOMPARE(h.text("txtConcepto"), QStringLiteral("DEPOSITO ELECTRONICO"));
    QVERIFY(w.chkNombre->isChecked() && w.chkConcepto->isChecked());
    QCOMPARE(w.lblPathValor->text(), f.dir.path());
    QCOMPARE(w.lblPath->text(), QStringLiteral("Ruta Archivo  Banorte"));
    QCOMPARE(w.lblFileNameBanco->text(), QStringLiteral("NI0000002.pag"));
    QCOMPARE(w.dtpFecAplJPM->date(), QDate::currentDate().addDays(1));
    QCOMPARE(w.dtpFecApl->date(), QDate::currentDate());
    QCOMPARE(w.lblFecAplDsc->text(), FormatDateText(QDate::currentDate(), false, false, false));
    QCOMPARE(w.cboConcepSantan->count(), 8);
    QCOMPARE(w.cboConcepSantan->itemText(0), QStringLiteral("01  Nómina"));
    QCOMPARE(w.cboConcepSantan->itemText(7), QStringLiteral("08  Otros Pagos por Transferencia"));
    QCOMPARE(h.text("txtNomEmpBnmx"), kCompany);
    QCOMPARE(files::readLines(f.defaultsFile()).lines.size(), 8);
}

void TestFrmRep203::conceptList()
{
    Fixture f;
    frmRep_203 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(addConcept(h, 0, QStringLiteral("1   Sueldo"), QStringLiteral("+")));
    QCOMPARE(w.lstConceps->count(), 1);
    QCOMPARE(w.lstConceps->item(0)->text(), QStringLiteral(" + P 1   Sueldo"));
    QVERIFY(w.cmdDoTransfers->isEnabled());
    // The same what with the other sign flips it in place; again with that sign nothing changes.
    QVERIFY(addConcept(h, 0, QStringLiteral("1   Sueldo"), QStringLiteral("-")));
    QVERIFY(addConcept(h, 0, QStringLiteral("1   Sueldo"), QStringLiteral("-")));
    QCOMPARE(w.lstConceps->count(), 1);
    QCOMPARE(w.lstConceps->item(0)->text(), QStringLiteral(" - P 1   Sueldo"));
    // A three-digit number fills its three places.
    QVERIFY(addConcept(h, 0, QStringLiteral("101 Vales"), QStringLiteral("+")));
    QCOMPARE(w.lstConceps->item(1)->text(), QStringLiteral(" + P 101 Vales"));
    // Obligations: none in this company; adding does nothing.
    QVERIFY(h.click("optPDO", 2));
    QCOMPARE(w.cboConcepto->count(), 0);
    QVERIFY(h.click("cmdUpdateConcep"));
    QCOMPARE(w.lstConceps->count(), 2);
    QVERIFY(!w.cmdDelConcep->isEnabled());
    QVERIFY(h.selectIndex("lstConceps", 0));
    QVERIFY(w.cmdDelConcep->isEnabled());
    QVERIFY(h.click("cmdDelConcep"));
    QVERIFY(h.selectIndex("lstConceps", 0));
    QVERIFY(h.click("cmdDelConcep"));
    QCOMPARE(w.lstConceps->count(), 0);
    QVERIFY(!w.cmdDoTransfers->isEnabled());
}

void TestFrmRep203::bankPanelsAndFileNames()
{
    Fixture f;
    frmRep_203 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // A bank's label or its logo chooses it, as its option does.
    const struct
    {
        const char *control;
        int index;
        const char *name;
        const char *caption;
    } banks[] = {{"lblBanco", 1, "ARCASHWI.txt", "Bancomer Cash Win"},
                 {"imgBanco", 2, "BBVA.txt", "BBVA Internet"},
                 {"optBanco", 4, "BNMX01Sem10.txt", "Banamex"},
                 {"lblBanco", 5, "SANTANDER.txt", "Santander"},
                 {"imgBanco", 6, "N00000000.txt", "BanRegio"},
                 {"optBanco", 7, "JPMSPEI.csv", "JP Morgan"}};
    for (const auto &b : banks) {
        QVERIFY(h.click(QLatin1String(b.control), b.index));
        QVERIFY2(w.optBanco[b.index]->isChecked(), b.control);
        QVERIFY(w.fraBanco[b.index]->isVisible());
        QCOMPARE(w.lblFileNameBanco->text(), QLatin1String(b.name));
        QCOMPARE(w.lblPath->text(), QStringLiteral("Ruta Archivo  ") + QString::fromUtf8(b.caption));
        QCOMPARE(w.lblFileNameBanco->parentWidget(), w.fraBanco[b.index]);
    }
    // Bajío: "0" cannot be typed as the consecutive; an empty one comes back as 1.
    QVERIFY(h.click("optBanco", 3));
    w.dtpFecGenBajio->setDate(QDate(2024, 11, 5));
    QVERIFY(h.type("txtGpoAfinBajio", QStringLiteral("123456")));
    QVERIFY(h.type("txtCscDiaBajio", QStringLiteral("0")));
    QCOMPARE(h.text("txtCscDiaBajio"), QStringLiteral("1"));
    QVERIFY(h.focus("txtCscDiaBajio"));
    w.txtCscDiaBajio->clear();
    QVERIFY(h.focus("txtCtaEmpBajio"));
    QCOMPARE(h.text("txtCscDiaBajio"), QStringLiteral("1"));
    QCOMPARE(w.lblFileNameBanco->text(), QStringLiteral("D3456011.105"));
    QVERIFY(h.type("txtGpoAfinBajioLetra", QStringLiteral("a")));
    QCOMPARE(h.text("txtGpoAfinBajioLetra"), QStringLiteral("A"));
    // JP Morgan capitals its identifiers; Cash Win keeps small letters.
    QVERIFY(h.click("optBanco", 7));
    QVERIFY(h.type("txtClientIDJPM", QStringLiteral("ab12")));
    QCOMPARE(h.text("txtClientIDJPM"), QStringLiteral("AB12"));
    QVERIFY(h.click("optBanco", 1));
    QVERIFY(h.type("txtNomArCashWin", QStringLiteral("nom1")));
    QCOMPARE(h.text("txtNomArCashWin"), QStringLiteral("nom1"));
    QCOMPARE(w.lblFileNameBanco->text(), QStringLiteral("NOM1.txt"));
    // Banamex follows the period range while it is the chosen bank.
    QVERIFY(h.click("optBanco", 4));
    QVERIFY(h.click("optVigHis", 1));
    QVERIFY(h.select("cboPer", QStringLiteral("5"), 0));
    QVERIFY(h.select("cboPer", QStringLiteral("6"), 1));
    QCOMPARE(w.lblFileNameBanco->text(), QStringLiteral("BNMX01Sem05_06.txt"));
    // The bank key filter: shown with 0, leading zeros dropped on leaving.
    QVERIFY(h.click("chkBancoPagoElect"));
    QVERIFY(w.txtBancoPagoElect->isVisible());
    QCOMPARE(h.text("txtBancoPagoElect"), QStringLiteral("0"));
    QVERIFY(h.type("txtBancoPagoElect", QStringLiteral("072")));
    QVERIFY(h.focus("txtNumIdeCliBnmx"));
    QCOMPARE(h.text("txtBancoPagoElect"), QStringLiteral("72"));
    // A folder chosen but not used by a run gives way to the bank's remembered folder.
    w.lblPathValor->setText(f.out.path());
    QVERIFY(h.click("optBanco", 0));
    QCOMPARE(w.lblPathValor->text(), f.dir.path());
}

void TestFrmRep203::runWritesBanorteFile()
{
    Fixture f;
    frmRep_203 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f.out.path()));
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoTransfers"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    const QString log = logText(hooks);
    QVERIFY2(log.contains(QStringLiteral(" 4 Transfers:")), qPrintable(log));
    QVERIFY2(log.contains(sp(10) + QStringLiteral("Total_$1,934.56")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("NI0012302.pag")), qPrintable(log));
    // 004's account is no number: named, not written.
    QVERIFY2(log.contains(QStringLiteral("004  CRUZ PAZ LEO:  Cuenta con caracteres no numéricos (12AB34)")),
             qPrintable(log));

    // Header: HNE, issuer, date, file number, count, total, 49 zeros, 77 blanks; details
    // by employee code: D, date, code, name, what, amount, 072, 01, account, "0 ", 8 zeros, 18 blanks.
    const QString date = QStringLiteral("20250305");
    const QString what = left(QStringLiteral("DEPOSITO ELECTRONICO"), 40);
    const QString end = QStringLiteral("0 00000000") + sp(18);
    const QStringList lines = {
        QStringLiteral("HNE00123") + date + QStringLiteral("02") + QStringLiteral("000004")
            + QStringLiteral("000000000193456") + QString(49, QLatin1Char('0')) + sp(77),
        QStringLiteral("D") + date + QStringLiteral("0000000001") + left(QStringLiteral("PEREZ LOPEZ JUAN"), 40) + what
            + QStringLiteral("000000000113456") + QStringLiteral("07201") + QStringLiteral("000000001234567890") + end,
        QStringLiteral("D") + date + QStringLiteral("0000000002") + left(QStringLiteral("MUNOZ  ANA"), 40) + what
            + QStringLiteral("000000000050000") + QStringLiteral("07201") + QStringLiteral("004189143012345678") + end,
        QStringLiteral("D") + date + QStringLiteral("0000000005") + left(QStringLiteral("DIAZ RUIZ ROSA"), 40) + what
            + QStringLiteral("000000000020000") + QStringLiteral("07201") + QStringLiteral("000000000000000555") + end,
        QStringLiteral("D") + date + QStringLiteral("0000000006") + left(QStringLiteral("SOTO VEGA LUIS"), 40) + what
            + QStringLiteral("000000000010000") + QStringLiteral("07201") + QStringLiteral("000000000000000777") + end};
    QCOMPARE(QString::fromLatin1(readBytes(QDir(f.out.path()).filePath(QStringLiteral("NI0012302.pag")))),
             lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    const QStringList defaults = files::readLines(f.defaultsFile()).lines;
    QCOMPARE(defaults.size(), 9);
    QCOMPARE(defaults[0], QStringLiteral("0200123") + what + f.out.path());
    QCOMPARE(defaults[8], QStringLiteral("1"));
    // The window is idle again and can run once more.
    QVERIFY(w.cmdDoTransfers->isVisible() && w.cmdDoTransfers->isEnabled());
    QVERIFY(w.cmdExitRep_203->isEnabled());
}

void TestFrmRep203::runsThatWriteNothing_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("no movement of the concepts") << "vales" << "Transferencias NO Generadas" << " NO Hay Movimientos:";
    // Banorte knows the company by its issuer number: none is refused by name, not written as 00000.
    QTest::newRow("Banorte without its issuer number") << "type 0 txtNumEmisora " << "Dato Requerido" << "No. Emisora";
    QTest::newRow("nobody the bank accepts") << "santander-none" << "Transferencias NO Generadas"
                                             << " NO Hay Transferencias:";
    QTest::newRow("a folder that does not exist") << "folder" << "Ruta Inválida/Inaccesible" << "no-such-folder";
    // A file name must name a file of the chosen folder, typed or pasted (Ctrl+V passes the key filters).
    const QString badName = QStringLiteral("Nombre de Archivo Inválido");
    QTest::newRow("BBVA name typed as ../fuera") << "type 2 txtNomArBBVA ../fuera" << badName << "../fuera";
    QTest::newRow("BBVA name left empty") << "type 2 txtNomArBBVA " << badName << "vacío";
    QTest::newRow("Cash Win name pasted") << "paste 1 txtNomArCashWin ../fuera" << badName << "../fuera";
    QTest::newRow("Santander name pasted with a backslash") << "paste 5 txtNomArSantan ..\\fuera" << badName
                                                            << "..\\fuera";
    QTest::newRow("JP Morgan name pasted") << "paste 7 txtFileNameJPM ../FUERA" << badName << "../FUERA";
    QTest::newRow("BanRegio account pasted") << "paste 6 txtCtaEmpBanRegio ../x" << badName << "N0000../x.txt";
    // The clerk carries the file to a bank portal from Windows or a FAT stick.
    QTest::newRow("BBVA name Windows cannot hold") << "type 2 txtNomArBBVA a:b*c?<>|\"" << badName << "< > :";
    QTest::newRow("BBVA name of a device") << "paste 2 txtNomArBBVA con" << badName << "reservado";
    QTest::newRow("Cash Win name with a tab pasted") << "paste 1 txtNomArCashWin a\tb" << badName << "control";
}

void TestFrmRep203::runsThatWriteNothing()
{
    QFETCH(QString, setup);
    QFETCH(QString, title);
    QFETCH(QString, text);
    Fixture f;
    frmRep_203 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    w.lblPathValor->setText(f.out.path());
    if (setup == QLatin1String("vales")) {
        QVERIFY(h.type(QStringLiteral("txtNumEmisora"), QStringLiteral("123")));
        QVERIFY(addConcept(h, 0, QStringLiteral("101 Vales"), QStringLiteral("+")));
    } else if (setup == QLatin1String("santander-none")) {
        // ISR is moved for 001 and 007 (bank 072); the only employee of bank 12 has none.
        QVERIFY(addConcept(h, 1, QStringLiteral("45  ISR"), QStringLiteral("+")));
        QVERIFY(h.click("optBanco", 5));
        w.lblPathValor->setText(f.out.path());
        QVERIFY(h.click("chkBancoPagoElect"));
        QVERIFY(h.type("txtBancoPagoElect", QStringLiteral("12")));
    } else if (setup == QLatin1String("folder")) {
        QVERIFY(addConcept(h, 0, QStringLiteral("1   Sueldo"), QStringLiteral("+")));
        w.lblPathValor->setText(QStringLiteral("  ") + f.out.filePath(QStringLiteral("no-such-folder")) + sp(2));
    } else {
        // "type|paste bank box text"
        const QStringList how = setup.split(QLatin1Char(' '));
        QVERIFY(addConcept(h, 0, QStringLiteral("1   Sueldo"), QStringLiteral("+")));
        QVERIFY(h.click("optBanco", how[1].toInt()));
        w.lblPathValor->setText(f.out.path());
        const QString text = how.value(3);
        if (how[0] == QLatin1String("type") && text.isEmpty()) {
            QVERIFY(h.focus(how[2]));
            QVERIFY(h.key(Qt::Key_A, Qt::ControlModifier));
            QVERIFY(h.key(Qt::Key_Delete));
            QCOMPARE(h.text(how[2]), QString());
        } else if (how[0] == QLatin1String("type")) {
            QVERIFY(h.type(how[2], text));
        } else {
            QVERIFY(h.focus(how[2]));
            QVERIFY(h.key(Qt::Key_A, Qt::ControlModifier));
            QGuiApplication::clipboard()->setText(text);
            QVERIFY(h.key(Qt::Key_V, Qt::ControlModifier));
            QCOMPARE(h.text(how[2]), text);
        }
    }
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoTransfers"));
    QCOMPARE(gBitacoTitle, title);
    QVERIFY2(logText(hooks).contains(text), qPrintable(logText(hooks)));
    QCOMPARE(QDir(f.out.path()).entryList(QDir::Files), QStringList());
    QVERIFY(!QFileInfo::exists(f.out.filePath(QStringLiteral("../FUERA.txt"))));
    QVERIFY(!QFileInfo::exists(f.out.filePath(QStringLiteral("../FUERA.csv"))));
    QCOMPARE(files::readLines(f.defaultsFile()).lines.size(), 8);   // no run stored
    QVERIFY(w.cmdDoTransfers->isVisible());
}

void TestFrmRep203::existingFileIsReplacedOnlyWhenAllowed()
{
    Fixture f;
    frmRep_203 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f.out.path()));
    const QString path = QDir(f.out.path()).filePath(QStringLiteral("NI0012302.pag"));
    QVERIFY(files::writeLines(path, {QStringLiteral("earlier file")}));
    UiHookScope hooks;
    hooks.answerNextBox(vbNo);
    QVERIFY(h.click("cmdDoTransfers"));
    QCOMPARE(hooks.boxes().size(), 1);
    QVERIFY(hooks.boxes()[0].text.contains(QStringLiteral("NI0012302.pag")));
    QCOMPARE(gBitacoTitle, QStringLiteral("Transferencias NO Generadas"));
    QCOMPARE(readBytes(path), QByteArray("earlier file\r\n"));
    hooks.reset();
    hooks.answerNextBox(vbYes);
    QVERIFY(h.click("cmdDoTransfers"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    QCOMPARE(readBytes(path).size(), 5 * 167);
}

// A link planted under the file's name counts as a file: the clerk is asked, and
// "Sí" replaces the link itself; what it points at, here or missing, is never written.
void TestFrmRep203::linkUnderTheFileNameIsReplacedNotFollowed_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("link to a file elsewhere") << true;
    QTest::newRow("dangling link") << false;
}

void TestFrmRep203::linkUnderTheFileNameIsReplacedNotFollowed()
{
    QFETCH(bool, targetExists);
    Fixture f;
    frmRep_203 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f.out.path()));
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("ajeno.txt"));
    if (targetExists)
        QVERIFY(files::writeLines(target, {QStringLiteral("ajeno")}));
    const QString path = QDir(f.out.path()).filePath(QStringLiteral("NI0012302.pag"));
    QVERIFY(QFile::link(target, path));
    UiHookScope hooks;
    hooks.answerNextBox(vbYes);
    QVERIFY(h.click("cmdDoTransfers"));
    QCOMPARE(hooks.boxes().size(), 1);
    QVERIFY(hooks.boxes()[0].text.contains(QStringLiteral("NI0012302.pag")));
    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(readBytes(path).size(), 5 * 167);
    QCOMPARE(QFileInfo::exists(target), targetExists);
    if (targetExists)
        QCOMPARE(readBytes(target), QByteArray("ajeno\r\n"));
}

// Amounts whose net does not fit stop the run: no file, no wrapped amount, and
// no employee silently left out of the payment.
void TestFrmRep203::overflowingNetWritesNoFile()
{
    Fixture f;
    // 002 gets two perceptions near the largest amount the money type holds.
    const int current = f.company.periodId(2, 2025, 10);
    const int e2 = int(CoreFixture::rows(QStringLiteral("SELECT idempleado FROM dbo.nom10001 WHERE codigoempleado='002'"))
                           .value(0)
                           .toInt());
    f.company.addMovement({.idEmpleado = e2, .idPeriodo = current, .idConcepto = f.sueldo, .importeTotal = 900000000000000.0});
    f.company.addMovement({.idEmpleado = e2, .idPeriodo = current, .idConcepto = f.bono, .importeTotal = 900000000000000.0});
    frmRep_203 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f.out.path()));
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoTransfers"));
    QVERIFY2(logText(hooks).contains(QStringLiteral("demasiado grande")), qPrintable(logText(hooks)));
    QVERIFY(gBitacoTitle != QStringLiteral("Proceso Terminado"));
    QCOMPARE(QDir(f.out.path()).entryList(QDir::Files), QStringList());
}

// A damaged options file (one line of megabytes) is refused by name; the window
// opens at once with its usual options.
void TestFrmRep203::damagedDefaultsLineIsRefused()
{
    Fixture f;
    {
        QFile damaged(f.defaultsFile());
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray("02000000DEPOSITO ELECTRONICO") + QByteArray(3 * 1024 * 1024, 'C') + "\r\n");
    }
    UiHookScope hooks;
    hooks.answerNextBox(vbOK);
    frmRep_203 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(hooks.boxes().size(), 1);
    const QString said = hooks.boxes()[0].text;
    QVERIFY2(said.contains(QStringLiteral("Defaults_Transfers.Key")) && said.contains(QStringLiteral("demasiado largo")),
             qPrintable(said));
    QCOMPARE(w.lblPathValor->text(), f.dir.path());
    QCOMPARE(h.text("txtConcepto"), QStringLiteral("DEPOSITO ELECTRONICO"));
    // The damaged line is not kept: the file holds sane lines again.
    QVERIFY(QFileInfo(f.defaultsFile()).size() < 4096);
}

void TestFrmRep203::destinationThatCannotBeWritten()
{
    Fixture f;
    frmRep_203 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f.out.path()));
    // A folder with the file's name: the reason is told in Spanish, nothing is remembered.
    const QString path = QDir(f.out.path()).filePath(QStringLiteral("NI0012302.pag"));
    QVERIFY(QDir().mkpath(path));
    UiHookScope hooks;
    hooks.answerNextBox(vbYes);
    QVERIFY(h.click("cmdDoTransfers"));
    QVERIFY2(logText(hooks).contains(QStringLiteral("No se pudo escribir el archivo ") + path
                                     + QStringLiteral(": es una carpeta, no un archivo")),
             qPrintable(logText(hooks)));
    QCOMPARE(files::readLines(f.defaultsFile()).lines.size(), 8);
    QVERIFY(w.cmdDoTransfers->isVisible() && w.cmdDoTransfers->isEnabled());
}

// A bank file replaced on a full disk: the message gives the reason and says that the file
// already there stayed as it was, and it did.
void TestFrmRep203::fullDiskKeepsTheFileThatWasThere()
{
    Fixture f;
    SmallDisk disk(64);
    if (!disk.mounted())
        QSKIP("mounting a tmpfs needs root");
    const QString path = disk.filePath(QStringLiteral("NI0012302.pag"));
    QVERIFY(files::writeLines(path, {QStringLiteral("HNE00123 archivo anterior")}));
    frmRep_203 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, disk.path()));
    disk.fill();
    UiHookScope hooks;
    hooks.answerNextBox(vbYes);
    QVERIFY(h.click("cmdDoTransfers"));
    QCOMPARE(hooks.boxes().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("E R R O R"));
    QVERIFY2(logText(hooks).contains(QStringLiteral("No se pudo escribir el archivo ") + path
                                     + QStringLiteral(": no hay espacio suficiente en el disco; el que ya estaba en la"
                                                      " carpeta quedó como estaba.")),
             qPrintable(logText(hooks)));
    QCOMPARE(readBytes(path), QByteArray("HNE00123 archivo anterior\r\n"));
    QVERIFY(w.cmdDoTransfers->isVisible() && w.cmdDoTransfers->isEnabled());
}

// The bank file is written whole, then the window's defaults cannot be: the run says that
// the file was written, by name, and that the defaults were not, and names the file number
// that was used but could not be kept, so that the next file does not take it again. A
// program folder that takes no file (a read-only share with its folder Reportes writable)
// opens "Ruta Archivo" on Reportes.
void TestFrmRep203::defaultsNotSavedAfterTheFileWasWritten_data()
{
    QTest::addColumn<QString>("programFolder");   // "folder", "full disk" or "read-only"
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder under the defaults file's name") << "folder" << "es una carpeta, no un archivo";
    QTest::newRow("room for the bank file alone") << "full disk" << "no hay espacio suficiente en el disco";
    QTest::newRow("a read-only program folder, the folder it opens on") << "read-only" << "sin permiso de escritura";
}

void TestFrmRep203::defaultsNotSavedAfterTheFileWasWritten()
{
    QFETCH(QString, programFolder);
    QFETCH(QString, reason);
    const bool fullDisk = programFolder == QLatin1String("full disk"), readOnly = programFolder == QLatin1String("read-only");
    Fixture f;
    SmallDisk disk(64);
    if (fullDisk) {
        if (!disk.mounted())
            QSKIP("mounting a tmpfs needs root");
        gAppPath = disk.path();   // the defaults file and the bank file on one small disk
    }
    const QString reports = QDir(gAppPath).filePath(QStringLiteral("Reportes"));
    std::optional<ReadOnlyProgramFolder> locked;
    if (readOnly) {
        locked.emplace(gAppPath);
        if (!locked->readOnly())
            QSKIP("this machine lets no folder be made read-only");
        QVERIFY(locked->reportsTakeFiles());
    }
    const QString folder = fullDisk ? disk.path() : readOnly ? reports : f.out.path();
    frmRep_203 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, readOnly ? QString() : folder));
    QCOMPARE(w.lblPathValor->text(), folder);
    const QString defaults = QDir(gAppPath).filePath(QStringLiteral("Defaults_Transfers.Key"));
    QCOMPARE(QFileInfo(defaults).isFile(), !readOnly);
    if (fullDisk) {
        disk.fill(4096);
    } else if (!readOnly) {
        QVERIFY(QFile::remove(defaults));
        QVERIFY(QDir().mkpath(defaults));
    }
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoTransfers"));
    const QString log = logText(hooks);
    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    for (const QString &part :
         {QStringLiteral(" 4 Transfers:"), QStringLiteral(" Archivo:\n     NI0012302.pag"),
          QStringLiteral(" Los valores de la ventana NO se guardaron:"),
          QStringLiteral("No se pudo escribir Defaults_Transfers.Key: ") + reason,
          QStringLiteral(" El No. Archivo 2 ya se usó en NI0012302.pag, pero no quedó guardado: al abrir otra vez esta"
                         " ventana escriba 3 en No. Archivo.")})
        QVERIFY2(log.contains(part), qPrintable(log));
    // The file is whole: the header and four transfers of 165 characters.
    const QByteArray bank = readBytes(QDir(folder).filePath(QStringLiteral("NI0012302.pag")));
    QCOMPARE(bank.size(), 5 * 167);
    QVERIFY(bank.startsWith("HNE00123"));
    QVERIFY(w.cmdDoTransfers->isVisible() && w.cmdDoTransfers->isEnabled());
    gAppPath = f.dir.path();
}

// The box holds 36 characters: a company name of that length shows whole, its first letter too.
void TestFrmRep203::banamexCompanyNameShowsWhole()
{
    Fixture f;
    frmRep_203 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optBanco", 4));
    QCOMPARE(w.txtNomEmpBnmx->maxLength(), 36);
    for (const QString &name : {QStringLiteral("Metalúrgica del Bajío, S.A. de C.V."),
                                QStringLiteral("INDUSTRIAS METALURGICAS DEL BAJIO SA"),
                                QStringLiteral("COMERCIALIZADORA MEXICANA DE MAQUINA")}) {
        QVERIFY(name.size() <= 36);
        w.txtNomEmpBnmx->setText(name);
        w.txtNomEmpBnmx->setCursorPosition(name.size());
        // What the box can show: its width less frame and margins.
        QStyleOptionFrame option;
        option.initFrom(w.txtNomEmpBnmx);
        option.lineWidth = w.txtNomEmpBnmx->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, w.txtNomEmpBnmx);
        const QRect inside = w.txtNomEmpBnmx->style()->subElementRect(QStyle::SE_LineEditContents, &option, w.txtNomEmpBnmx);
        const int room = inside.width() - 4;   // the line edit's own margin of 2 a side
        QVERIFY2(w.txtNomEmpBnmx->fontMetrics().horizontalAdvance(name) <= room,
                 qPrintable(QStringLiteral("%1 needs %2 px, the box shows %3").arg(name).arg(
                     w.txtNomEmpBnmx->fontMetrics().horizontalAdvance(name)).arg(room)));
    }
    QVERIFY_NOTHING_CLIPPED(&w);
   
}

void TestFrmRep203::longestConceptShowsWhole_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    // Long names of the payroll system's own concepts.
    QTest::newRow("perception") << 0 << 134 << QStringLiteral("Devolución fondo de ahorro trabajador");
    QTest::newRow("deduction") << 1 << 151 << QStringLiteral("SUBS AL EMPLEO ACREDITADO OTROS PATRONES");
    QTest::newRow("obligation") << 2 << 61 << QStringLiteral("Aportación extraordinaria plan de pensiones");
}

// A long concept, chosen in the concept box, shows whole there, and whole in the list once added.
void TestFrmRep203::longestConceptShowsWhole()
{
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(QString, description);
    Fixture f;
    f.company.addConcept({.tipo = "PDO"[kind], .numero = number, .descripcion = description});
    frmRep_203 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // The number left-aligned in three places, a blank, the description.
    const QString item = QString::number(number).leftJustified(3) + QLatin1Char(' ') + description;
    QVERIFY(addConcept(h, kind, item, QStringLiteral("+")));
    QCOMPARE(w.cboConcepto->currentText(), item);
    const int needs = w.cboConcepto->fontMetrics().horizontalAdvance(item);
    QVERIFY2(needs <= ComboTextRoom(w.cboConcepto),
             qPrintable(QStringLiteral("\"%1\" needs %2 px, the box shows %3").arg(item).arg(needs).arg(ComboTextRoom(w.cboConcepto))));
    QCOMPARE(w.lstConceps->count(), 1);
    QVERIFY(w.lstConceps->item(0)->text().endsWith(item));
    QVERIFY_NOTHING_CLIPPED(&w);
}

void TestFrmRep203::bankFilterNamesKeysThatAreNoNumber()
{
    Fixture f;
    frmRep_203 w;
    WindowHarness h(&w);
    QVERIFY(openForRun(h, w, f.out.path()));
    QVERIFY(h.click("chkBancoPagoElect"));
    QVERIFY(h.type("txtBancoPagoElect", QStringLiteral("72")));
    QVERIFY(h.click("chkExcluirEmpsBaja"));
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoTransfers"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    const QString log = logText(hooks);
    // Bank 072 without the employee on leave: 001 only (004 refused); 006's key "BBVA" is named.
    QVERIFY2(log.contains(QStringLiteral(" 1 Transfers:")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("006  SOTO VEGA LUIS:  clave BBVA")), qPrintable(log));
    const QStringList lines = files::readLines(QDir(f.out.path()).filePath(QStringLiteral("NI0012302.pag"))).lines;
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[1].mid(9, 10), QStringLiteral("0000000001"));
}

void TestFrmRep203::periodsAndExercise()
{
    Fixture f;
    frmRep_203 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    w.lblPathValor->setText(f.out.path());
    QVERIFY(h.click("optBanco", 6));   // BanRegio: one plain line per transfer
    w.lblPathValor->setText(f.out.path());
    QVERIFY(addConcept(h, 0, QStringLiteral("1   Sueldo"), QStringLiteral("+")));
    // Histórico, weeks 8 to 9 of 2025: 001 has 10.00 in each.
    QVERIFY(h.click("optVigHis", 1));
    QVERIFY(h.select("cboPer", QStringLiteral("8"), 0));
    QVERIFY(h.select("cboPer", QStringLiteral("9"), 1));
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoTransfers"));
    QVERIFY2(logText(hooks).contains(QStringLiteral(" 1 Transfers:")), qPrintable(logText(hooks)));
    const QString file = QDir(f.out.path()).filePath(QStringLiteral("N00000000.txt"));
    QCOMPARE(readBytes(file),
             QStringLiteral("\"0000000001\",\"PÉREZ LÓPEZ JUAN\",\"1234567890\",20.00\r\n").toLatin1());
    // Vigente on the fortnight type, whose exercise 2015 the year list does not hold: its own exercise is read.
    QFile::remove(file);
    QVERIFY(h.click("optVigHis", 0));
    QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
    QCOMPARE(w.cboPer[0]->currentText(), QStringLiteral("3"));
    hooks.reset();
    QVERIFY(h.click("cmdDoTransfers"));
    QVERIFY2(logText(hooks).contains(QStringLiteral(" 1 Transfers:")), qPrintable(logText(hooks)));
    QVERIFY(readBytes(file).endsWith("\"999\",321.00\r\n"));
}

void TestFrmRep203::lastBankAndFileNumberRemembered()
{
    Fixture f;
    {
        frmRep_203 w;
        WindowHarness h(&w);
        QVERIFY(openForRun(h, w, f.out.path()));
        QVERIFY(h.click("optBanco", 3));   // Bajío with a company account of 20 digits
        w.lblPathValor->setText(f.out.path());
        QVERIFY(h.type("txtCtaEmpBajio", QStringLiteral("98765432109876543210")));
        UiHookScope hooks;
        QVERIFY(h.click("cmdDoTransfers"));
        QVERIFY2(gBitacoTitle == QStringLiteral("Proceso Terminado"), qPrintable(logText(hooks)));
        QVERIFY(h.click("cmdExitRep_203"));
    }
    for (int opening = 0; opening < 2; ++opening) {   // an opening without a run forgets nothing
        frmRep_203 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(w.optBanco[3]->isChecked());
        QCOMPARE(w.lblPathValor->text(), f.out.path());
        QCOMPARE(h.text("txtCtaEmpBajio"), QStringLiteral("98765432109876543210"));
        QVERIFY(h.click("cmdExitRep_203"));
    }
    // Banorte file 99: the next opening offers 1.
    QStringList lines = files::readLines(f.defaultsFile()).lines;
    lines[0] = QStringLiteral("99") + lines[0].mid(2);
    QVERIFY(files::writeLines(f.defaultsFile(), lines));
    frmRep_203 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(h.text("txtNumArch"), QStringLiteral("1"));
}

VIRELDO_TEST_MAIN(TestFrmRep203)
#include "tst_frmrep203.moc"
