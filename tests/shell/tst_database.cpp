#include <QTest>

#include "Database.h"
#include "Fixture.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "Schema.h"
#include "SentStatements.h"
#include "Settings.h"
#include "TextFile.h"
#include "Twips.h"
#include "WindowHarness.h"
#include "WindowPlacement.h"
#include "frmChooseCia.h"
#include "frmClsfCEN.h"
#include "frmIngresoUsuario.h"
#include "frmMenu.h"
#include "frmParametros.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

const QString kPassword = QStringLiteral("s3cr3t-Clave");

qint64 scalar(const QString &statement)
{
    sql::Recordset rs = gCnn.OpenRecordset(statement);
    const qint64 v = rs.Eof() ? -1 : rs.Fields(0).toInt();
    rs.Close();
    return v;
}

QString text(const QString &statement)
{
    sql::Recordset rs = gCnn.OpenRecordset(statement);
    const QString v = rs.Eof() ? QStringLiteral("<none>") : rs.Fields(0).text();
    rs.Close();
    return v;
}

QStringList items(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

bool anyBoxShows(const QList<UiTestHooks::ShownBox> &boxes, const QString &secret)
{
    for (const auto &b : boxes)
        if (b.text.contains(secret) || b.title.contains(secret))
            return true;
    return false;
}

} // namespace

class TestShellDatabase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void companyListQuery_data();
    void companyListQuery();
    void chooseCompany();
    void enterChoosesTheSelectedCompany();
    void companyGuidCases_data();
    void companyGuidCases();
    void userCompaniesRestrictTheList_data();
    void userCompaniesRestrictTheList();
    void doubleClickWithoutSelectionDoesNothing();
    void leavingTheChooserLeavesNoCompany();
    void connectionErrorShownOverTheChooser();
    void loginOfferedOnlyWithoutUser();
    void connectionFailureNeverShowsPassword();
    void settingsTestListsCompanies();
    void settingsTestFailureNeverShowsPassword();
    void settingsTestFailureSaysWhatToCheck_data();
    void settingsTestFailureSaysWhatToCheck();

    void classificationFirstUse();
    void classificationValues();
    void classificationSavedLocked();
    void classificationRename();
    void classificationClearName();
    void classificationTextField();
    void classificationNoFieldChosen();
    void classificationWidensShortColumn();
    void classificationUpdatesDuplicates();

    void loginChecks_data();
    void loginChecks();
    void loginProposesLastCode();

private:
    void buildCompanies();
    void openCompany(const QString &db);
    // A company of its own, open, and the classification dialog to come in that mode.
    void openClassification(const QString &mode);
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<demo::Fixture> m_fixture;
};

void TestShellDatabase::init()
{
    m_data = std::make_unique<QTemporaryDir>();
    m_app = std::make_unique<QTemporaryDir>();
    QVERIFY(m_data->isValid() && m_app->isValid());
    gAppPath = m_app->path();
    m_fixture = std::make_unique<demo::Fixture>(m_data->path());
    gUserCompanies.clear();
    gUserName.clear();
    gCompanyDb.clear();
    gCompanyName.clear();
    gCompanyGuid.clear();
    gHasDocDb = false;
    QVERIFY(WriteSettingsFile(m_fixture->dataSource(), QStringLiteral("reportes"), kPassword, 1));
}

void TestShellDatabase::cleanup()
{
    if (gConnected)
        CloseConnection();
    m_fixture.reset();
    m_data.reset();
    m_app.reset();
}

void TestShellDatabase::buildCompanies()
{
    m_fixture->addCompany(QStringLiteral("ctBeta"),
                          {.nombre = QStringLiteral("Beta Servicios"), .idEmpresa = 2, .guid = QStringLiteral("ab12-cd34")});
    m_fixture->addCompany(QStringLiteral("ctAlfa"), {.nombre = QStringLiteral("Alfa Comercial"), .idEmpresa = 1,
                                                     .omit = {{QStringLiteral("nom10000.GUIDDSL")}}});
    m_fixture->addCompanyEntry(3, QStringLiteral("  "), QStringLiteral("Aaa Sin Base"));
    m_fixture->addCompany(QStringLiteral("ctGamma"), {.nombre = QStringLiteral("Gamma Industrial"), .idEmpresa = 4});
    m_fixture->addDocumentStore(QStringLiteral("AB12-CD34"));
    m_fixture->finish();
}

void TestShellDatabase::openClassification(const QString &mode)
{
    m_fixture->addCompany(QStringLiteral("ctEmpresa1"));
    m_fixture->finish();
    openCompany(QStringLiteral("ctEmpresa1"));
    gRepMode = mode;
}

void TestShellDatabase::openCompany(const QString &db)
{
    OpenConnection(QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("*"), 0);
    QVERIFY(gConnected);
    gCnn.SetDefaultDatabase(db);
    gCompanyDb = db;
    gCompanyName = QStringLiteral("Empresa de Prueba");
}

void TestShellDatabase::companyListQuery_data()
{
    QTest::addColumn<QString>("companies");
    QTest::addColumn<QString>("query");
    const QString base = QStringLiteral("SELECT RutaEmpresa,NombreEmpresa FROM dbo.NOM10000");
    // Two companies may share a name: the database name (unique) settles their order.
    const QString order = QStringLiteral(" ORDER BY NombreEmpresa,RutaEmpresa");
    QTest::newRow("no restriction") << QString() << base + order;
    QTest::newRow("two companies") << QStringLiteral("1,4") << base + QStringLiteral(" WHERE IDEmpresa IN (1,4)") + order;
    QTest::newRow("one company") << QStringLiteral("12") << base + QStringLiteral(" WHERE IDEmpresa IN (12)") + order;
    QTest::newRow("injected") << QStringLiteral("1) OR (1=1") << QString();
    QTest::newRow("blank inside") << QStringLiteral("1, 4") << QString();
    QTest::newRow("trailing comma") << QStringLiteral("1,") << QString();
    QTest::newRow("letters") << QStringLiteral("A") << QString();
}

void TestShellDatabase::companyListQuery()
{
    QFETCH(QString, companies);
    QFETCH(QString, query);
    QCOMPARE(frmChooseCia::CompanyListQuery(companies), query);
}

void TestShellDatabase::chooseCompany()
{
    buildCompanies();
    UiHookScope hooks;
    frmMenu menu;
    WindowHarness m(&menu);
    QVERIFY(m.open());
    gPosMenu = {0, 450, 300, 6000, 8000};
    frmChooseCia chooser;
    WindowHarness w(&chooser);
    QVERIFY(w.open());
    QVERIFY(hooks.boxes().isEmpty());
    QVERIFY(gConnected);
    // The blank database name is left out of both lists, which stay in step.
    QCOMPARE(items(chooser.lstEmpresas),
             (QStringList{QStringLiteral("Alfa Comercial"), QStringLiteral("Beta Servicios"), QStringLiteral("Gamma Industrial")}));
    QCOMPARE(items(chooser.lstEmpresas2), (QStringList{QStringLiteral("ctAlfa"), QStringLiteral("ctBeta"), QStringLiteral("ctGamma")}));
    QVERIFY(chooser.lstEmpresas->isEnabled());
    QVERIFY(!chooser.lblConectar->isVisible());
    QCOMPARE(gCnn.DefaultDatabase().toLower(), QStringLiteral("nomgenerales"));

    const QRect r = chooser.lstEmpresas->visualItemRect(chooser.lstEmpresas->item(1));
    QTest::mouseClick(chooser.lstEmpresas->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(chooser.lstEmpresas->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    WindowHarness::pump();
    QCOMPARE(gCompanyDb, QStringLiteral("ctBeta"));
    QCOMPARE(gCompanyName, QStringLiteral("Beta Servicios"));
    QCOMPARE(gCompanyGuid, QStringLiteral("ab12-cd34"));
    QVERIFY(gHasDocDb);
    QCOMPARE(gCnn.DefaultDatabase(), QStringLiteral("ctBeta"));
    QVERIFY(!chooser.isVisible());
    QCOMPARE(chooser.result(), int(QDialog::Accepted));
    QCOMPARE(m.text(QStringLiteral("lblCopyRight")), QStringLiteral("Beta Servicios"));
    QCOMPARE(m.text(QStringLiteral("lblCopyRight2")), QStringLiteral("\u25A0  ctBeta"));
    QVERIFY(hooks.boxes().isEmpty());
}

void TestShellDatabase::enterChoosesTheSelectedCompany()
{
    buildCompanies();
    UiHookScope hooks;
    frmChooseCia chooser;
    WindowHarness w(&chooser);
    QVERIFY(w.open());
    QVERIFY(chooser.lstEmpresas->isEnabled());
    // Enter before any company is chosen leaves the window as it is.
    QVERIFY(w.focus(QStringLiteral("lstEmpresas")));
    QVERIFY(w.key(Qt::Key_Return));
    QVERIFY(chooser.isVisible());
    QVERIFY(gCompanyDb.isEmpty());
    const QRect r = chooser.lstEmpresas->visualItemRect(chooser.lstEmpresas->item(2));
    QTest::mouseClick(chooser.lstEmpresas->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    WindowHarness::pump();
    QVERIFY(w.key(Qt::Key_Return));
    QCOMPARE(gCompanyDb, QStringLiteral("ctGamma"));
    QCOMPARE(gCompanyName, QStringLiteral("Gamma Industrial"));
    QVERIFY(!chooser.isVisible());
    QCOMPARE(chooser.result(), int(QDialog::Accepted));
    QVERIFY(hooks.boxes().isEmpty());
}

void TestShellDatabase::companyGuidCases_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("guid");
    QTest::addColumn<bool>("docDb");
    QTest::newRow("no GUIDDSL column") << 0 << QStringLiteral("GuidDSL_Sin_Definir") << false;
    QTest::newRow("store named in other case") << 1 << QStringLiteral("ab12-cd34") << true;
    QTest::newRow("NULL GUIDDSL") << 2 << QString() << false;
    QTest::newRow("apostrophe in GUIDDSL") << 4 << QStringLiteral("ab'cd") << false;
}

void TestShellDatabase::companyGuidCases()
{
    QFETCH(int, row);
    QFETCH(QString, guid);
    QFETCH(bool, docDb);
    buildCompanies();
    {
        // Gamma's GUIDDSL is NULL; a store named after the empty GUID must not count.
        m_fixture->addCompany(QStringLiteral("ctDelta"), {.nombre = QStringLiteral("Zz"), .idEmpresa = 9});
        // A value read from the database goes back into SQL as a literal, quotes and all.
        m_fixture->addCompany(QStringLiteral("ctEpsilon"),
                              {.nombre = QStringLiteral("Zz Epsilon"), .idEmpresa = 10, .guid = QStringLiteral("ab'cd")});
    }
    UiHookScope hooks;
    frmChooseCia chooser;
    WindowHarness w(&chooser);
    QVERIFY(w.open());
    OpenConnection(QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("*"), 0);
    gCnn.SetDefaultDatabase(QStringLiteral("ctGamma"));
    gCnn.Execute(QStringLiteral("UPDATE dbo.nom10000 SET GUIDDSL=NULL"));
    gCnn.SetDefaultDatabase(QStringLiteral("nomGenerales"));
    QVERIFY(w.selectIndex(QStringLiteral("lstEmpresas"), row));
    chooser.lstEmpresas_DblClick();
    QCOMPARE(gCompanyGuid, guid);
    QCOMPARE(gHasDocDb, docDb);
    QVERIFY(hooks.boxes().isEmpty());
}

void TestShellDatabase::userCompaniesRestrictTheList_data()
{
    QTest::addColumn<QString>("companies");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("all") << QString()
                         << QStringList{QStringLiteral("Alfa Comercial"), QStringLiteral("Beta Servicios"), QStringLiteral("Gamma Industrial")};
    QTest::newRow("two") << QStringLiteral("4,1") << QStringList{QStringLiteral("Alfa Comercial"), QStringLiteral("Gamma Industrial")};
    QTest::newRow("not a list") << QStringLiteral("1) OR (1=1") << QStringList{};
}

void TestShellDatabase::userCompaniesRestrictTheList()
{
    QFETCH(QString, companies);
    QFETCH(QStringList, listed);
    buildCompanies();
    UiHookScope hooks;
    gUserCompanies = companies;
    frmChooseCia chooser;
    WindowHarness w(&chooser);
    QVERIFY(w.open());
    QCOMPARE(items(chooser.lstEmpresas), listed);
    QCOMPARE(chooser.lstEmpresas2->count(), listed.size());
    QVERIFY(hooks.boxes().isEmpty());
}

void TestShellDatabase::doubleClickWithoutSelectionDoesNothing()
{
    buildCompanies();
    frmChooseCia chooser;
    WindowHarness w(&chooser);
    QVERIFY(w.open());
    QVERIFY(chooser.lstEmpresas->selectedItems().isEmpty());
    // Below the last entry: nothing is under the pointer.
    const QPoint below(10, chooser.lstEmpresas->viewport()->height() - 3);
    QTest::mouseDClick(chooser.lstEmpresas->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    WindowHarness::pump();
    chooser.lstEmpresas_DblClick();
    QVERIFY(gCompanyDb.isEmpty());
    QVERIFY(chooser.isVisible());
    QVERIFY(w.click(QStringLiteral("cmdExitChooseCia")));
}

void TestShellDatabase::leavingTheChooserLeavesNoCompany()
{
    buildCompanies();
    gCompanyDb = QStringLiteral("ctAlfa");
    gCompanyName = QStringLiteral("Alfa Comercial");
    gHasDocDb = true;
    frmChooseCia chooser;
    WindowHarness w(&chooser);
    QVERIFY(w.open());
    MoveWindowTwips(&chooser, 1200, 900);
    QVERIFY(w.click(QStringLiteral("cmdExitChooseCia")));
    QVERIFY(gCompanyDb.isEmpty());
    QVERIFY(gCompanyName.isEmpty());
    QVERIFY(!gHasDocDb);
    QCOMPARE(gPosMenu[1], decltype(gPosMenu)::value_type(1200));
    QCOMPARE(gPosMenu[2], decltype(gPosMenu)::value_type(900));
}

void TestShellDatabase::connectionErrorShownOverTheChooser()
{
    QVERIFY(WriteSettingsFile(QStringLiteral("sqlite:") + m_data->path() + QStringLiteral("/no-existe"),
                              QStringLiteral("reportes"), kPassword, 1));
    UiHookScope hooks;
    // The main window opens the chooser as a user does; it is out of sight
    // (or hidden) by then, and the box belongs over the window the user sees.
    frmMenu menu;
    WindowHarness m(&menu);
    QVERIFY(m.open());
    frmChooseCia chooser(&menu);
    hooks.driveNextModal([](WindowHarness &c) { QVERIFY(c.click(QStringLiteral("cmdExitChooseCia"))); });
    ShowChild(gPosMenu, &menu, &chooser);
    QCOMPARE(hooks.boxes().size(), 1);
    QCOMPARE(hooks.boxes().first().title, QStringLiteral("Error de Conexión"));
    QCOMPARE(hooks.boxes().first().owner, QStringLiteral("frmChooseCia"));
}

void TestShellDatabase::loginOfferedOnlyWithoutUser()
{
    buildCompanies();
    UiHookScope hooks;
    frmChooseCia chooser;
    WindowHarness w(&chooser);
    QVERIFY(w.open());
    MoveWindowTwips(&chooser, 600, 300);
    hooks.driveNextModal([](WindowHarness &l) { QVERIFY(l.click(QStringLiteral("cmdCancelar"))); });
    QVERIFY(!chooser.ShowLogin());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows().first().name, QStringLiteral("frmIngresoUsuario"));
    QCOMPARE(gPosLogin[1], decltype(gPosLogin)::value_type(600));
    QCOMPARE(WindowRectTwips(&chooser).top, qint64(300));
    gUserName = QStringLiteral("Supervisor");
    QVERIFY(chooser.ShowLogin());
    QCOMPARE(hooks.windows().size(), 1);
    QVERIFY(w.click(QStringLiteral("cmdExitChooseCia")));
}

void TestShellDatabase::connectionFailureNeverShowsPassword()
{
    QVERIFY(WriteSettingsFile(QStringLiteral("sqlite:") + m_data->path() + QStringLiteral("/no-existe"),
                              QStringLiteral("reportes"), kPassword, 1));
    UiHookScope hooks;
    frmChooseCia chooser;
    WindowHarness w(&chooser);
    QVERIFY(w.open());
    QCOMPARE(hooks.boxes().size(), 1);
    QCOMPARE(hooks.boxes().first().title, QStringLiteral("Error de Conexión"));
    QVERIFY(hooks.boxes().first().text.contains(QStringLiteral("no-existe")));
    QVERIFY(!anyBoxShows(hooks.boxes(), kPassword));
    QVERIFY(!gConnected);
    QCOMPARE(chooser.lstEmpresas->count(), 0);
    QVERIFY(chooser.lstEmpresas->isEnabled());
    QVERIFY(!chooser.lblConectar->isVisible());
    QVERIFY(w.click(QStringLiteral("cmdExitChooseCia")));
}

void TestShellDatabase::settingsTestListsCompanies()
{
    buildCompanies();
    UiHookScope hooks;
    frmParametros settings;
    WindowHarness w(&settings);
    QVERIFY(w.open());
    settings.txtSQL[0]->setText(m_fixture->dataSource());
    settings.txtSQL[1]->setText(QStringLiteral("otro"));
    settings.txtSQL[2]->setText(QStringLiteral("Otra-Clave"));
    QVERIFY(w.click(QStringLiteral("cmdTestConnect")));
    QVERIFY(hooks.boxes().isEmpty());
    QCOMPARE(items(settings.lstEmpresas),
             (QStringList{QStringLiteral("Alfa Comercial"), QStringLiteral("Beta Servicios"), QStringLiteral("Gamma Industrial")}));
    QVERIFY(!gConnected);
    QCOMPARE(w.text(QStringLiteral("lblParsConnValue"), 1), QStringLiteral("otro"));
    QCOMPARE(w.text(QStringLiteral("lblParsConnValue"), 2), QStringLiteral("**********"));
    QVERIFY(settings.fraParsConnect->isVisible());
    QVERIFY(!settings.lblConectar->isVisible());
    QVERIFY(settings.cmdSavePars->isEnabled());
    // Testing saves nothing: the settings are those of the file.
    QCOMPARE(gSqlUser, QStringLiteral("reportes"));
    QCOMPARE(gSettingLines[2], QStringLiteral("reportes"));
    QVERIFY(w.click(QStringLiteral("cmdExitPars")));
}

void TestShellDatabase::settingsTestFailureNeverShowsPassword()
{
    UiHookScope hooks;
    frmParametros settings;
    WindowHarness w(&settings);
    QVERIFY(w.open());
    settings.txtSQL[0]->setText(QStringLiteral("sqlite:") + m_data->path() + QStringLiteral("/no-existe"));
    settings.txtSQL[1]->setText(QStringLiteral("otro"));
    settings.txtSQL[2]->setText(kPassword);
    QVERIFY(w.click(QStringLiteral("cmdTestConnect")));
    QCOMPARE(hooks.boxes().size(), 1);
    QVERIFY(!anyBoxShows(hooks.boxes(), kPassword));
    QVERIFY(!gConnected);
    QCOMPARE(settings.lstEmpresas->count(), 0);
    for (QWidget *c : settings.findChildren<QWidget *>())
        if (c != settings.txtSQL[2])
            QVERIFY2(!ControlText(c).contains(kPassword), qPrintable(ControlKey(c)));
    QVERIFY(w.click(QStringLiteral("cmdExitPars")));
}

void TestShellDatabase::settingsTestFailureSaysWhatToCheck_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("advice");
    QTest::addColumn<QString>("driverText");
    QTest::newRow("folder missing") << QStringLiteral("sqlite:%1/no-existe")
                                    << QStringLiteral("No se encontró la carpeta") << QStringLiteral("no-existe");
    QTest::newRow("folder without databases") << QStringLiteral("sqlite:%1/vacia")
                                              << QStringLiteral("La carpeta indicada no tiene las bases de datos")
                                              << QStringLiteral("Database 'nomGenerales' does not exist");
    // A name no resolver knows: the failure comes at once, without a network.
    QTest::newRow("unknown server") << QStringLiteral("noexiste.invalid\\NOMINAS")
                                    << QStringLiteral("No se encontró el servidor")
                                    << QStringLiteral("noexiste.invalid");
}

void TestShellDatabase::settingsTestFailureSaysWhatToCheck()
{
    QFETCH(QString, instance);
    QFETCH(QString, advice);
    QFETCH(QString, driverText);
    QVERIFY(QDir(m_data->path()).mkpath(QStringLiteral("vacia")));
    if (instance.contains(u'%'))
        instance = instance.arg(m_data->path());
    UiHookScope hooks;
    frmParametros settings;
    WindowHarness w(&settings);
    QVERIFY(w.open());
    QVERIFY(w.focus(QStringLiteral("txtSQL"), 0));
    QVERIFY(w.key(Qt::Key_A, Qt::ControlModifier));
    QVERIFY(w.key(Qt::Key_Backspace));
    QVERIFY(w.type(QStringLiteral("txtSQL"), instance, 0));
    QCOMPARE(settings.txtSQL[0]->text(), instance);
    QCOMPARE(w.text(QStringLiteral("cmdTestConnect")), QStringLiteral("Probar Conexión"));
    QVERIFY(w.click(QStringLiteral("cmdTestConnect")));
    QCOMPARE(hooks.boxes().size(), 1);
    const QString text = hooks.boxes().first().text;
    QCOMPARE(hooks.boxes().first().title, QStringLiteral("Error de Conexión"));
    QVERIFY2(text.startsWith(advice), qPrintable(text));
    QVERIFY2(text.indexOf(driverText) > text.indexOf(QStringLiteral("\r\n\r\n")), qPrintable(text));
    QVERIFY(!gConnected);
    // The clerk may correct the setting at once.
    QVERIFY(settings.txtSQL[0]->isEnabled());
    QVERIFY(settings.cmdTestConnect->isEnabled());
    QVERIFY(w.click(QStringLiteral("cmdExitPars")));
}

void TestShellDatabase::classificationFirstUse()
{
    m_fixture->addCompany(QStringLiteral("ctEmpresa1"));
    m_fixture->finish();
    openCompany(QStringLiteral("ctEmpresa1"));
    QVERIFY(!SchemaExists(QStringLiteral("qzt")));
    gRepMode = QStringLiteral("1");
    gPosClsfCEN = {0, 750, 600, 6000, 9000};
    UiHookScope hooks;
    frmClsfCEN dialog;
    QVERIFY(TableExists(QStringLiteral("qzt"), QStringLiteral("ClasifCEN")));
    QCOMPARE(GetColumnLength(QStringLiteral("qzt"), QStringLiteral("ClasifCEN"), QStringLiteral("DscCampExtN")), qint16(80));
    WindowHarness w(&dialog);
    QVERIFY(w.open());
    QCOMPARE(WindowRectTwips(&dialog).left, qint64(750));
    QCOMPARE(WindowRectTwips(&dialog).top, qint64(600));
    QCOMPARE(dialog.windowTitle(), StandardCaption());
    QCOMPARE(w.text(QStringLiteral("lblCompany")), QStringLiteral("Empresa de Prueba"));
    QVERIFY(dialog.optNumText[0]->isChecked());
    QCOMPARE(dialog.cboNumCEN->currentIndex(), 1);
    QCOMPARE(dialog.cboNumCEN->count(), 5);
    QCOMPARE(dialog.cboNumCET->count(), 3);
    QCOMPARE(dialog.cboNumCEN->itemText(0), QStringLiteral(" 1"));
    QCOMPARE(w.text(QStringLiteral("txtDscCE")), QStringLiteral("Extra Num2"));
    QCOMPARE(dialog.lstClsfCEN->count(), 0);
    QVERIFY(dialog.fraClsfCEN->isVisible());
    QVERIFY(!dialog.cboNumCET->isVisible());
    QVERIFY(!dialog.cmdUpdateDscVal->isEnabled());
    QVERIFY(!dialog.cmdDelDscVal->isEnabled());
    QCOMPARE(w.focusKey(), QStringLiteral("txtValCEN"));
    // One row per field and value: the table refuses a second one.
    gCnn.Execute(QStringLiteral("INSERT INTO qzt.ClasifCEN (NumCampExtN,ValCampExtN,DscCampExtN) VALUES(2,5,'A')"));
    QVERIFY_THROWS_EXCEPTION(sql::Error, gCnn.Execute(QStringLiteral(
        "INSERT INTO qzt.ClasifCEN (NumCampExtN,ValCampExtN,DscCampExtN) VALUES(2,5,'B')")));
    QVERIFY(w.click(QStringLiteral("cmdExitClsfCEN")));
    QCOMPARE(gRepMode, QStringLiteral("1"));
    QVERIFY(hooks.boxes().isEmpty());
}

void TestShellDatabase::classificationValues()
{
    openClassification(QStringLiteral("0"));
    UiHookScope hooks;
    frmClsfCEN dialog;
    WindowHarness w(&dialog);
    QVERIFY(w.open());
    auto save = [&](const QString &value, const QString &description) {
        QVERIFY(w.type(QStringLiteral("txtValCEN"), value));
        QVERIFY(w.type(QStringLiteral("txtDscValCEN"), description));
        QVERIFY(w.click(QStringLiteral("cmdUpdateDscVal")));
    };
    save(QStringLiteral("12"), QStringLiteral("ruta sur"));
    save(QStringLiteral("3"), QStringLiteral("ruta norte"));
    save(QStringLiteral("10"), QStringLiteral("ruta centro"));
    save(QStringLiteral("7"), QStringLiteral("d'leon"));
    // Typed letters are upper case; the list stays in value order.
    QCOMPARE(items(dialog.lstClsfCEN),
             (QStringList{QStringLiteral("     3  RUTA NORTE"), QStringLiteral("     7  D'LEON"),
                          QStringLiteral("    10  RUTA CENTRO"), QStringLiteral("    12  RUTA SUR")}));
    QCOMPARE(text(QStringLiteral("SELECT DscCampExtN FROM qzt.ClasifCEN WHERE NumCampExtN=1 And ValCampExtN=7")),
             QStringLiteral("D'LEON"));
    // The value box takes digits only.
    QVERIFY(w.type(QStringLiteral("txtValCEN"), QStringLiteral("1x0")));
    QCOMPARE(w.text(QStringLiteral("txtValCEN")), QStringLiteral("10"));
    QVERIFY(!dialog.cmdUpdateDscVal->isEnabled());
    QVERIFY(w.type(QStringLiteral("txtDscValCEN"), QStringLiteral("ruta oriente")));
    QVERIFY(w.click(QStringLiteral("cmdUpdateDscVal")));
    QCOMPARE(dialog.lstClsfCEN->count(), 4);
    QCOMPARE(dialog.lstClsfCEN->item(2)->text(), QStringLiteral("    10  RUTA ORIENTE"));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM qzt.ClasifCEN WHERE NumCampExtN=1 And ValCampExtN=10")), qint64(1));
    QCOMPARE(text(QStringLiteral("SELECT DscCampExtN FROM qzt.ClasifCEN WHERE NumCampExtN=1 And ValCampExtN=10")),
             QStringLiteral("RUTA ORIENTE"));
    // Value 0 is never saved from the boxes.
    QVERIFY(w.type(QStringLiteral("txtValCEN"), QStringLiteral("0")));
    QVERIFY(w.type(QStringLiteral("txtDscValCEN"), QStringLiteral("nada")));
    QVERIFY(!dialog.cmdUpdateDscVal->isEnabled());
    // Picking an item fills the boxes; deleting removes item and row.
    QVERIFY(w.selectIndex(QStringLiteral("lstClsfCEN"), 1));
    QVERIFY(dialog.cmdDelDscVal->isEnabled());
    const QRect r = dialog.lstClsfCEN->visualItemRect(dialog.lstClsfCEN->item(1));
    QTest::mouseClick(dialog.lstClsfCEN->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(dialog.lstClsfCEN->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    WindowHarness::pump();
    QCOMPARE(w.text(QStringLiteral("txtValCEN")), QStringLiteral("7"));
    QCOMPARE(w.text(QStringLiteral("txtDscValCEN")), QStringLiteral("D'LEON"));
    QVERIFY(w.selectIndex(QStringLiteral("lstClsfCEN"), 1));
    QVERIFY(w.click(QStringLiteral("cmdDelDscVal")));
    QCOMPARE(dialog.lstClsfCEN->count(), 3);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM qzt.ClasifCEN WHERE NumCampExtN=1 And ValCampExtN=7")), qint64(0));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM qzt.ClasifCEN")), qint64(3));
    QVERIFY(!dialog.cmdDelDscVal->isEnabled());
    QVERIFY(w.click(QStringLiteral("cmdExitClsfCEN")));
    QCOMPARE(gRepMode, QStringLiteral("0"));
    // A new opening lists what was stored.
    frmClsfCEN again;
    WindowHarness a(&again);
    QVERIFY(a.open());
    QCOMPARE(items(again.lstClsfCEN),
             (QStringList{QStringLiteral("     3  RUTA NORTE"), QStringLiteral("    10  RUTA ORIENTE"),
                          QStringLiteral("    12  RUTA SUR")}));
    QVERIFY(hooks.boxes().isEmpty());
}

// A value is counted and then inserted or updated in one transaction, the count read locked
// (UPDLOCK, HOLDLOCK): two clerks saving the same new value at once would otherwise both find it
// missing and store it twice.
void TestShellDatabase::classificationSavedLocked()
{
    openClassification(QStringLiteral("0"));
    UiHookScope hooks;
    frmClsfCEN dialog;
    WindowHarness w(&dialog);
    QVERIFY(w.open());
    SentStatements sent;
    for (const char *description : {"ruta sur", "ruta norte"}) {
        QVERIFY(w.type(QStringLiteral("txtValCEN"), QStringLiteral("12")));
        QVERIFY(w.type(QStringLiteral("txtDscValCEN"), QString::fromLatin1(description)));
        QVERIFY(w.click(QStringLiteral("cmdUpdateDscVal")));
    }
    const QString count = QStringLiteral("SELECT COUNT(*) FROM qzt.ClasifCEN WITH (UPDLOCK, HOLDLOCK) WHERE NumCampExtN=1 And ValCampExtN=12");
    const QList<QStringList> transactions = sent.transactions();
    QCOMPARE(transactions.size(), 2);
    QCOMPARE(transactions[0],
             (QStringList{count, QStringLiteral("INSERT INTO qzt.ClasifCEN (NumCampExtN,ValCampExtN,DscCampExtN) VALUES(1,12,'RUTA SUR')")}));
    QCOMPARE(transactions[1],
             (QStringList{count, QStringLiteral("UPDATE qzt.ClasifCEN SET DscCampExtN='RUTA NORTE' WHERE NumCampExtN=1 And ValCampExtN=12")}));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM qzt.ClasifCEN WHERE NumCampExtN=1 And ValCampExtN=12")), qint64(1));
    QVERIFY(hooks.boxes().isEmpty());
    QVERIFY(w.click(QStringLiteral("cmdExitClsfCEN")));
}

void TestShellDatabase::classificationRename()
{
    openClassification(QStringLiteral("2"));
    {
        frmClsfCEN dialog;
        WindowHarness w(&dialog);
        QVERIFY(w.open());
        dialog.txtDscCE->clear();
        QVERIFY(w.type(QStringLiteral("txtDscCE"), QStringLiteral(" centro de costo ")));
        QVERIFY(w.focus(QStringLiteral("txtValCEN")));
        QCOMPARE(w.text(QStringLiteral("txtDscCE")), QStringLiteral("CENTRO DE COSTO"));
        QCOMPARE(text(QStringLiteral("SELECT DscCampExtN FROM qzt.ClasifCEN WHERE NumCampExtN=3 And ValCampExtN=0")),
                 QStringLiteral("CENTRO DE COSTO"));
        QVERIFY(w.click(QStringLiteral("cmdExitClsfCEN")));
    }
    QCOMPARE(gRepMode, QStringLiteral("*"));
    QStringList names;
    LoadCENFieldNames(names, false);
    QCOMPARE(names.value(3), QStringLiteral("CENTRO DE COSTO"));
    // The same name again stores nothing and reports no change.
    gRepMode = QStringLiteral("2");
    {
        frmClsfCEN dialog;
        WindowHarness w(&dialog);
        QVERIFY(w.open());
        QCOMPARE(w.text(QStringLiteral("txtDscCE")), QStringLiteral("CENTRO DE COSTO"));
        dialog.txtDscCE->clear();
        QVERIFY(w.type(QStringLiteral("txtDscCE"), QStringLiteral("CENTRO DE COSTO")));
        QVERIFY(w.click(QStringLiteral("cmdExitClsfCEN")));
    }
    QCOMPARE(gRepMode, QStringLiteral("2"));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM qzt.ClasifCEN")), qint64(1));
}

void TestShellDatabase::classificationClearName()
{
    openClassification(QStringLiteral("0"));
    frmClsfCEN::EnsureClasifCENTable();
    gCnn.Execute(QStringLiteral("INSERT INTO qzt.ClasifCEN (NumCampExtN,ValCampExtN,DscCampExtN) VALUES(1,0,'RUTAS')"));
    frmClsfCEN dialog;
    WindowHarness w(&dialog);
    QVERIFY(w.open());
    QCOMPARE(w.text(QStringLiteral("txtDscCE")), QStringLiteral("RUTAS"));
    // Something typed in the value boxes must not become the field's name.
    QVERIFY(w.type(QStringLiteral("txtValCEN"), QStringLiteral("5")));
    QVERIFY(w.type(QStringLiteral("txtDscValCEN"), QStringLiteral("algo")));
    dialog.txtDscCE->clear();
    QVERIFY(w.focus(QStringLiteral("txtDscCE")));
    QVERIFY(w.focus(QStringLiteral("txtDscValCEN")));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM qzt.ClasifCEN WHERE NumCampExtN=1 And ValCampExtN=0")), qint64(0));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM qzt.ClasifCEN WHERE DscCampExtN='ALGO'")), qint64(0));
    QStringList names;
    LoadCENFieldNames(names, false);
    QCOMPARE(names.value(1), QStringLiteral("Extra Num1"));
    QVERIFY(w.click(QStringLiteral("cmdExitClsfCEN")));
    QCOMPARE(gRepMode, QStringLiteral("*"));
}

void TestShellDatabase::classificationTextField()
{
    openClassification(QStringLiteral("0"));
    frmClsfCEN dialog;
    WindowHarness w(&dialog);
    QVERIFY(w.open());
    QVERIFY(w.click(QStringLiteral("optNumText"), 1));
    QVERIFY(!dialog.fraClsfCEN->isVisible());
    QVERIFY(!dialog.cboNumCEN->isVisible());
    QCOMPARE(dialog.cboNumCET->currentIndex(), 0);
    QCOMPARE(w.text(QStringLiteral("txtDscCE")), QStringLiteral("Extra Tex1"));
    QVERIFY(w.selectIndex(QStringLiteral("cboNumCET"), 2));
    QCOMPARE(w.text(QStringLiteral("txtDscCE")), QStringLiteral("Extra Tex3"));
    dialog.txtDscCE->clear();
    QVERIFY(w.type(QStringLiteral("txtDscCE"), QStringLiteral("sindicato")));
    QVERIFY(w.click(QStringLiteral("cmdExitClsfCEN")));
    QCOMPARE(text(QStringLiteral("SELECT DscCampExtN FROM qzt.ClasifCEN WHERE NumCampExtN=13 And ValCampExtN=0")),
             QStringLiteral("SINDICATO"));
    QCOMPARE(gRepMode, QStringLiteral("*"));
}

void TestShellDatabase::classificationNoFieldChosen()
{
    m_fixture->addCompany(QStringLiteral("ctEmpresa1"));
    m_fixture->finish();
    openCompany(QStringLiteral("ctEmpresa1"));
    gRepMode = QStringLiteral("-1");
    frmClsfCEN dialog;
    WindowHarness w(&dialog);
    QVERIFY(w.open());
    QCOMPARE(dialog.cboNumCEN->currentIndex(), -1);
    QVERIFY(!dialog.txtDscCE->isEnabled());
    QVERIFY(!dialog.txtValCEN->isEnabled());
    QVERIFY(!dialog.txtDscValCEN->isEnabled());
    QVERIFY(!dialog.cmdUpdateDscVal->isEnabled());
    QCOMPARE(w.text(QStringLiteral("txtDscCE")), QString());
    QVERIFY(w.selectIndex(QStringLiteral("cboNumCEN"), 4));
    QVERIFY(dialog.txtDscCE->isEnabled());
    QCOMPARE(w.text(QStringLiteral("txtDscCE")), QStringLiteral("Extra Num5"));
    QVERIFY(w.click(QStringLiteral("cmdExitClsfCEN")));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM qzt.ClasifCEN")), qint64(0));
}

void TestShellDatabase::classificationWidensShortColumn()
{
    m_fixture->addCompany(QStringLiteral("ctEmpresa1"));
    m_fixture->finish();
    openCompany(QStringLiteral("ctEmpresa1"));
    gCnn.Execute(QStringLiteral("CREATE SCHEMA qzt"));
    gCnn.Execute(QStringLiteral(
        "CREATE TABLE qzt.ClasifCEN (NumCampExtN TINYINT NOT NULL,ValCampExtN INT NOT NULL,DscCampExtN VARCHAR(40) NOT NULL)"));
    gCnn.Execute(QStringLiteral("INSERT INTO qzt.ClasifCEN (NumCampExtN,ValCampExtN,DscCampExtN) VALUES(1,4,'CUATRO')"));
    QCOMPARE(GetColumnLength(QStringLiteral("qzt"), QStringLiteral("ClasifCEN"), QStringLiteral("DscCampExtN")), qint16(40));
    gRepMode = QStringLiteral("0");
    frmClsfCEN dialog;
    QCOMPARE(GetColumnLength(QStringLiteral("qzt"), QStringLiteral("ClasifCEN"), QStringLiteral("DscCampExtN")), qint16(80));
    WindowHarness w(&dialog);
    QVERIFY(w.open());
    QCOMPARE(items(dialog.lstClsfCEN), (QStringList{QStringLiteral("     4  CUATRO")}));
    QVERIFY(w.click(QStringLiteral("cmdExitClsfCEN")));
}

void TestShellDatabase::classificationUpdatesDuplicates()
{
    // A table written by another program, without the key and with the name twice.
    m_fixture->addCompany(QStringLiteral("ctEmpresa1"));
    m_fixture->finish();
    openCompany(QStringLiteral("ctEmpresa1"));
    gCnn.Execute(QStringLiteral("CREATE SCHEMA qzt"));
    gCnn.Execute(QStringLiteral(
        "CREATE TABLE qzt.ClasifCEN (NumCampExtN TINYINT NOT NULL,ValCampExtN INT NOT NULL,DscCampExtN VARCHAR(80) NOT NULL)"));
    gCnn.Execute(QStringLiteral("INSERT INTO qzt.ClasifCEN (NumCampExtN,ValCampExtN,DscCampExtN) VALUES(1,0,'UNO')"));
    gCnn.Execute(QStringLiteral("INSERT INTO qzt.ClasifCEN (NumCampExtN,ValCampExtN,DscCampExtN) VALUES(1,0,'UNO')"));
    gRepMode = QStringLiteral("0");
    frmClsfCEN dialog;
    WindowHarness w(&dialog);
    QVERIFY(w.open());
    dialog.txtDscCE->clear();
    QVERIFY(w.type(QStringLiteral("txtDscCE"), QStringLiteral("dos")));
    QVERIFY(w.focus(QStringLiteral("txtValCEN")));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM qzt.ClasifCEN WHERE NumCampExtN=1 And ValCampExtN=0")), qint64(2));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM qzt.ClasifCEN WHERE DscCampExtN='DOS'")), qint64(2));
    QVERIFY(w.click(QStringLiteral("cmdExitClsfCEN")));
}

void TestShellDatabase::loginChecks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("companies");
    QTest::newRow("code in lower case, blanks around password")
        << QStringLiteral(" supervisor ") << QStringLiteral("  Clave1 ") << QString() << QStringLiteral("Supervisor General")
        << QStringLiteral("1,4,7");
    QTest::newRow("password in other case") << QStringLiteral("SUPERVISOR") << QStringLiteral("clave1")
                                            << QStringLiteral("La Contraseña es Incorrecta") << QString() << QString();
    QTest::newRow("unknown user") << QStringLiteral("nadie") << QStringLiteral("x") << QStringLiteral("El Usuario NO Existe")
                                  << QString() << QString();
    QTest::newRow("code shared by two users") << QStringLiteral("doble") << QString() << QStringLiteral("El Usuario NO Existe")
                                              << QString() << QString();
    QTest::newRow("quote in code") << QStringLiteral("x' OR '1'='1") << QStringLiteral("x")
                                   << QStringLiteral("El Usuario NO Existe") << QString() << QString();
    QTest::newRow("empty stored password, no companies") << QStringLiteral("ana") << QString() << QString()
                                                         << QStringLiteral("Ana") << QString();
}

void TestShellDatabase::loginChecks()
{
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(QString, error);
    QFETCH(QString, user);
    QFETCH(QString, companies);
    demo::SqliteFile &g = m_fixture->general();
    g.exec(QStringLiteral("INSERT INTO CAC10000 (Clave,Nombre,Password,Nivel) VALUES('Supervisor','Supervisor General','Clave1',1)"));
    g.exec(QStringLiteral("INSERT INTO CAC10000 (Clave,Nombre,Password,Nivel) VALUES('ANA','Ana',NULL,2)"));
    g.exec(QStringLiteral("INSERT INTO CAC10000 (Clave,Nombre,Password,Nivel) VALUES('DOBLE','Uno','',3)"));
    g.exec(QStringLiteral("INSERT INTO CAC10000 (Clave,Nombre,Password,Nivel) VALUES('doble','Dos','',3)"));
    for (const char *id : {"1", "4", "7"})
        g.exec(QStringLiteral("INSERT INTO CAC20000 (Nivel,Proceso,Adicional) VALUES(1,'Empresa ',' %1 ')").arg(QLatin1String(id)));
    g.exec(QStringLiteral("INSERT INTO CAC20000 (Nivel,Proceso,Adicional) VALUES(2,'NOMINA','9')"));
    m_fixture->finish();
    OpenConnection(QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("*"), 0);
    QVERIFY(gConnected);

    UiHookScope hooks;
    gPosLogin = {0, 900, 750, 5000, 6000};
    frmIngresoUsuario login;
    WindowHarness w(&login);
    QVERIFY(w.open());
    QCOMPARE(WindowRectTwips(&login).left, qint64(900));
    login.txtUserCode->clear();
    QVERIFY(!login.cmdAceptar->isEnabled());
    login.txtUserCode->setText(QStringLiteral("   "));
    QVERIFY(!login.cmdAceptar->isEnabled());
    login.txtUserCode->setText(code);
    login.txtUserPassword->setText(password);
    QVERIFY(w.click(QStringLiteral("cmdAceptar")));
    if (error.isEmpty()) {
        QVERIFY(hooks.boxes().isEmpty());
        QVERIFY(!login.isVisible());
        QCOMPARE(gUserName, user);
        QCOMPARE(gUserCompanies, companies);
        const files::ReadResult saved = files::readLines(AppFile(QStringLiteral("Defs_000.Key")));
        QVERIFY(saved.ok);
        QCOMPARE(saved.lines, QStringList{code.trimmed()});
    } else {
        QCOMPARE(hooks.boxes().size(), 1);
        QCOMPARE(hooks.boxes().first().text, error);
        QCOMPARE(hooks.boxes().first().title, QStringLiteral("ERROR"));
        QCOMPARE(hooks.boxes().first().style & 0x70, 16);
        QVERIFY(login.isVisible());
        QCOMPARE(login.txtUserCode->text(), code);
        QVERIFY(gUserName.isEmpty());
        QVERIFY(!QFile::exists(AppFile(QStringLiteral("Defs_000.Key"))));
        QVERIFY(w.click(QStringLiteral("cmdCancelar")));
    }
}

void TestShellDatabase::loginProposesLastCode()
{
    {
        frmIngresoUsuario login;
        WindowHarness w(&login);
        QVERIFY(w.open());
        QCOMPARE(w.text(QStringLiteral("txtUserCode")), QStringLiteral("SUPERVISOR"));
        QCOMPARE(w.focusKey(), QStringLiteral("txtUserPassword"));
        MoveWindowTwips(&login, 1500, 1350);
        QVERIFY(w.click(QStringLiteral("cmdCancelar")));
        QCOMPARE(gPosLogin[1], decltype(gPosLogin)::value_type(1500));
        QVERIFY(gUserName.isEmpty());
    }
    frmIngresoUsuario::SaveLastUserCode(QStringLiteral("nominas"));
    QCOMPARE(frmIngresoUsuario::LoadLastUserCode(), QStringLiteral("NOMINAS"));
    // Upper case only where the file's code page holds it: the code proposed is saved again
    // as typed, and must read the same at the next opening.
    frmIngresoUsuario::SaveLastUserCode(QStringLiteral("nóm µ"));
    QCOMPARE(frmIngresoUsuario::LoadLastUserCode(), QStringLiteral("NÓM µ"));
    frmIngresoUsuario::SaveLastUserCode(frmIngresoUsuario::LoadLastUserCode());
    QCOMPARE(frmIngresoUsuario::LoadLastUserCode(), QStringLiteral("NÓM µ"));
    QFile empty(AppFile(QStringLiteral("Defs_000.Key")));
    QVERIFY(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
    empty.close();
    QCOMPARE(frmIngresoUsuario::LoadLastUserCode(), QStringLiteral("SUPERVISOR"));
}

VIRELDO_TEST_MAIN(TestShellDatabase)
#include "tst_database.moc"
