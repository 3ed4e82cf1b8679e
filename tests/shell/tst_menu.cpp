/*
 * Tests the shell's main window (frmMenu) and its settings window (frmParametros) by driving them
 * as a clerk would, through WindowHarness clicks and typing. Before each test, init points
 * gAppPath at a new temporary folder and reads the settings from there, so a test starts with no
 * settings file unless it writes one with WriteSettingsFile. UiHookScope records message boxes and
 * modal windows instead of letting them wait for a user, and driveNextModal scripts what happens
 * inside the next modal window. Toolbar buttons are addressed by index: 1 opens the settings, 3
 * the company step, 5 the report picker, 7 the about box and 9 exits.
 */
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include "FormBehaviour.h"
#include "Globals.h"
#include "ReportRegistry.h"
#include "Settings.h"
#include "ShellServices.h"
#include "Twips.h"
#include "WindowHarness.h"
#include "WindowPlacement.h"
#include "WriteFailures.h"
#include "XlHandOver.h"
#include "XlModel.h"
#include "frmMenu.h"
#include "frmParametros.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Built from gAppPath on each call, so it follows tests that move the program folder, such as the
// missing-folder and small-disk cases.
QString settingsPath()
{
    return AppFile(QString::fromLatin1(kSettingsFileName));
}

// Lets the test deliver the window system's close request itself.
struct MenuProbe : frmMenu
{
    using frmMenu::closeEvent;
};

// Returns the enabled toolbar buttons among 1, 3, 5, 7 and 9, in ascending order. A result of {1,
// 3, 7, 9} therefore means every button except the reports button 5.
QList<int> enabledButtons(const frmMenu &menu)
{
    QList<int> enabled;
    for (int i : {1, 3, 5, 7, 9})
        if (FindControl(&menu, QStringLiteral("Toolbar1"), i)->isEnabled())
            enabled << i;
    return enabled;
}

} // namespace

class TestShellMenu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test, so every test gets its own empty program folder.
    void init();
    void cleanup();

    void startWithoutSettings();
    void incompleteSettingsNameTheFirstMissing_data();
    void incompleteSettingsNameTheFirstMissing();
    void companyEnablesReportsAndSettingsDisableThem();
    void reportsOpensThePicker();
    void childBringsMainWindowToItsPlace();
    void closeBoxDoesNothingSalirCloses();
    void companyCaption_data();
    void companyCaption();

    void settingsShowSavedValues();
    void saveCleansAndReadsBack();
    void saveRefusesEmptyField_data();
    void saveRefusesEmptyField();
    void standInSourceKeepsCaseAndNeedsNoLogin_data();
    void standInSourceKeepsCaseAndNeedsNoLogin();
    void saveFailureIsReported_data();
    void saveFailureIsReported();
    void saveThatCannotBeWrittenKeepsTheEarlierSettings_data();
    void saveThatCannotBeWrittenKeepsTheEarlierSettings();
    void connectFrameFollowsTheFields();
    void providerOptionIsSaved_data();
    void providerOptionIsSaved();
    void readOnlyProgramFolderIsSaidAtStart_data();
    void readOnlyProgramFolderIsSaidAtStart();

private:
    // Held by pointer so that init can make a new folder for each test and cleanup can delete it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestShellMenu::init()
{
    // A new folder each time means no settings file, remembered values or log from an earlier test
    // is found.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    gAppPath = m_dir->path();
    ClearReportWindows();
    // Loads the globals from the new empty folder, so no values read from a previous test's file
    // remain in effect.
    ReadSettingsFile();
}

void TestShellMenu::cleanup()
{
    // Deleting the folder here removes every file the test wrote before the next init runs.
    m_dir.reset();
}

void TestShellMenu::startWithoutSettings()
{
    UiHookScope hooks;
    frmMenu menu;
    WindowHarness w(&menu);
    QVERIFY(w.open());
    QCOMPARE(menu.windowTitle(), StandardCaption());
    // The caption has two spaces on each side of the version, and the version matches
    // gVersionLabel below.
    QVERIFY(menu.windowTitle().startsWith(QStringLiteral("Vireldo  5.2  (")));
    QCOMPARE(w.text(QStringLiteral("lblCopyRight")), QStringLiteral("* Seleccione Empresa *"));
    QCOMPARE(w.text(QStringLiteral("lblCopyRight2")), QString());
    // No company is chosen yet, so only the reports button 5 is off.
    QCOMPARE(enabledButtons(menu), (QList<int>{1, 3, 7, 9}));
    QCOMPARE(gSettingLabels[1], QStringLiteral("SQL Instance"));
    QCOMPARE(gSettingLabels[2], QStringLiteral("SQL UserName"));
    QCOMPARE(gSettingLabels[3], QStringLiteral("SQL Password"));
    QCOMPARE(gPickerMask, BuildPickerMask());
    QCOMPARE(gVersionLabel, QStringLiteral("5.2"));
    QCOMPARE(gRefDate, QDate(1899, 12, 30));

    // "Empresa" names the missing instance and opens nothing else.
    QVERIFY(w.click(QStringLiteral("Toolbar1"), 3));
    QCOMPARE(hooks.windows().size(), 1);
    const auto &log = hooks.windows().first();
    QCOMPARE(log.name, QStringLiteral("frmBitaco"));
    QCOMPARE(log.title, QStringLiteral("Parámetros Incompletos"));
    QCOMPARE(log.controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\nRevise:\n\n") + QString(10, QLatin1Char(' ')) + QStringLiteral("SQL Instance"));
    // A refused company step leaves the toolbar exactly as it was.
    QCOMPARE(enabledButtons(menu), (QList<int>{1, 3, 7, 9}));

    // "Configurar" opens the settings window without any check.
    hooks.driveNextModal([](WindowHarness &s) { QVERIFY(s.click(QStringLiteral("cmdExitPars"))); });
    QVERIFY(w.click(QStringLiteral("Toolbar1"), 1));
    QCOMPARE(hooks.windows().size(), 2);
    QCOMPARE(hooks.windows().at(1).name, QStringLiteral("frmParametros"));
    // driven means the script ran inside the window, and leftOpen being false means cmdExitPars
    // closed it.
    QVERIFY(hooks.windows().at(1).driven);
    QVERIFY(!hooks.windows().at(1).leftOpen);
}

void TestShellMenu::incompleteSettingsNameTheFirstMissing_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("named");
    // Each row leaves a different field empty. The window names only the first missing one, in the
    // order instance, user, password, so the "no user" row names the user even though its password
    // is also empty.
    QTest::newRow("no password") << QStringLiteral("srv01\\sqlexpress") << QStringLiteral("reportes") << QString()
                                 << QStringLiteral("SQL Password");
    QTest::newRow("no user") << QStringLiteral("srv01") << QString() << QString() << QStringLiteral("SQL UserName");
    QTest::newRow("no instance") << QString() << QStringLiteral("reportes") << QStringLiteral("x")
                                 << QStringLiteral("SQL Instance");
}

void TestShellMenu::incompleteSettingsNameTheFirstMissing()
{
    QFETCH(QString, instance);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, named);
    // Provider 1 is given only so that the file can be written; it plays no part in which field is
    // named.
    QVERIFY(WriteSettingsFile(instance, user, password, 1));
    UiHookScope hooks;
    frmMenu menu;
    WindowHarness w(&menu);
    QVERIFY(w.open());
    gCompanyDb = QStringLiteral("ctEmpresa1");
    // Setting a company and refreshing the toolbar enables button 5, so that both the company
    // button and the reports button can be clicked.
    menu.RefreshToolbarState();
    for (int button : {3, 5}) {
        // Clears the hook record between the two clicks, so that each size check counts only the
        // window opened by its own click.
        UiTestHooks::reset();
        QVERIFY(w.click(QStringLiteral("Toolbar1"), button));
        QCOMPARE(hooks.windows().size(), 1);
        QCOMPARE(hooks.windows().first().name, QStringLiteral("frmBitaco"));
        QVERIFY(hooks.windows().first().controls.value(QStringLiteral("txtBitaco")).endsWith(QString(10, QLatin1Char(' ')) + named));
    }
    // gCompanyDb is a global, so it is cleared to keep it out of the tests that follow.
    gCompanyDb.clear();
}

void TestShellMenu::companyEnablesReportsAndSettingsDisableThem()
{
    UiHookScope hooks;
    frmMenu menu;
    WindowHarness w(&menu);
    QVERIFY(w.open());
    // As the company chooser leaves things once a company is opened.
    gCompanyDb = QStringLiteral("ctEmpresa1");
    gCompanyName = QStringLiteral("Empresa Uno");
    ShowCompanyCaption();
    // With a company set, enabling the toolbar turns on all five buttons, including reports.
    menu.EnableToolbar(true);
    QCOMPARE(enabledButtons(menu), (QList<int>{1, 3, 5, 7, 9}));
    QCOMPARE(w.text(QStringLiteral("lblCopyRight")), QStringLiteral("Empresa Uno"));
    // Visiting the settings, even without saving, forgets the company.
    QList<int> enabledMeanwhile;
    hooks.driveNextModal([&](WindowHarness &s) {
        // Captured while the settings window is still open. An empty list means the main window's
        // whole toolbar is off for as long as the settings window is open.
        enabledMeanwhile = enabledButtons(menu);
        QVERIFY(s.click(QStringLiteral("cmdExitPars")));
    });
    QVERIFY(w.click(QStringLiteral("Toolbar1"), 1));
    QVERIFY(enabledMeanwhile.isEmpty());
    // Leaving through cmdExitPars without saving still clears both the database and the company
    // name.
    QVERIFY(gCompanyDb.isEmpty());
    QVERIFY(gCompanyName.isEmpty());
    QCOMPARE(enabledButtons(menu), (QList<int>{1, 3, 7, 9}));
    QCOMPARE(w.text(QStringLiteral("lblCopyRight")), QStringLiteral("* Seleccione Empresa *"));
}

void TestShellMenu::reportsOpensThePicker()
{
    QVERIFY(WriteSettingsFile(QStringLiteral("srv01"), QStringLiteral("reportes"), QStringLiteral("clave"), 1));
    UiHookScope hooks;
    frmMenu menu;
    WindowHarness w(&menu);
    QVERIFY(w.open());
    gCompanyDb = QStringLiteral("ctEmpresa1");
    gCompanyName = QStringLiteral("Empresa Uno");
    menu.EnableToolbar(true);
    QString companyShown;
    // The picker shows the same company caption as the main window.
    hooks.driveNextModal([&](WindowHarness &p) {
        companyShown = p.text(QStringLiteral("lblCopyRight"));
        QVERIFY(p.click(QStringLiteral("cmdExitReportes")));
    });
    QVERIFY(w.click(QStringLiteral("Toolbar1"), 5));
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows().first().name, QStringLiteral("frmReportes"));
    QCOMPARE(companyShown, QStringLiteral("Empresa Uno"));
    // The picker leaves the company chosen.
    QCOMPARE(enabledButtons(menu), (QList<int>{1, 3, 5, 7, 9}));
    // Global state is reset by hand, since init does not touch the company globals.
    gCompanyDb.clear();
    gCompanyName.clear();
}

void TestShellMenu::childBringsMainWindowToItsPlace()
{
    UiHookScope hooks;
    frmMenu menu;
    WindowHarness w(&menu);
    QVERIFY(w.open());
    // Positions are in twips. The child window is expected to open exactly where the main window
    // stood.
    MoveWindowTwips(&menu, 900, 600);
    TwipsRect childAt;
    bool menuOutOfSight = false;
    hooks.driveNextModal([&](WindowHarness &a) {
        childAt = WindowRectTwips(a.window());
        // While the child is open, the main window is either hidden or pushed below the bottom of
        // the screen.
        menuOutOfSight = !menu.isVisible() || WindowRectTwips(&menu).top >= ScreenHeightTwips();
        // Moving the child before it closes checks that the main window reappears wherever the
        // child was left, not where it was before.
        MoveWindowTwips(a.window(), 1500, 2100); // the main window fits on the screen there
        QVERIFY(a.click(QStringLiteral("cmdExitAbout")));
    });
    QVERIFY(w.click(QStringLiteral("Toolbar1"), 7));
    QCOMPARE(hooks.windows().first().name, QStringLiteral("frmAbout"));
    QCOMPARE(childAt.left, qint64(900));
    QCOMPARE(childAt.top, qint64(600));
    QVERIFY(menuOutOfSight);
    QVERIFY(menu.isVisible());
    QCOMPARE(WindowRectTwips(&menu).left, qint64(1500));
    QCOMPARE(WindowRectTwips(&menu).top, qint64(2100));
    // The about box leaves the toolbar as it was, with reports still off because no company is
    // chosen.
    QCOMPARE(enabledButtons(menu), (QList<int>{1, 3, 7, 9}));
}

void TestShellMenu::closeBoxDoesNothingSalirCloses()
{
    MenuProbe menu;
    WindowHarness w(&menu);
    QVERIFY(w.open());
    QCloseEvent close;
    // Marks the event as spontaneous, so it reaches closeEvent as a close request from the window
    // system rather than one from the program.
    QSpontaneKeyEvent::setSpontaneous(&close);
    menu.closeEvent(&close);
    // The close box is ignored and the window stays shown. Only button 9 hides it.
    QVERIFY(!close.isAccepted());
    QVERIFY(menu.isVisible());
    QVERIFY(w.click(QStringLiteral("Toolbar1"), 9));
    QVERIFY(!menu.isVisible());
}

void TestShellMenu::companyCaption_data()
{
    QTest::addColumn<QString>("db");
    QTest::addColumn<bool>("docDb");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("caption2");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("none") << QString() << false << QStringLiteral("* Seleccione Empresa *") << QString()
                          << QColor(0x80, 0x80, 0xFF);
    QTest::newRow("company") << QStringLiteral("ctEmpresa1") << false << QStringLiteral("Empresa Uno")
                             << QStringLiteral("ctEmpresa1") << QColor(0x00, 0x00, 0x80);
    QTest::newRow("with document store") << QStringLiteral("ctEmpresa1") << true << QStringLiteral("Empresa Uno")
                                         << QStringLiteral("\u25A0  ctEmpresa1") << QColor(0x00, 0x00, 0x80);
}

void TestShellMenu::companyCaption()
{
    QFETCH(QString, db);
    QFETCH(bool, docDb);
    QFETCH(QString, caption);
    QFETCH(QString, caption2);
    QFETCH(QColor, colour);
    // Without a main window nothing happens.
    ShowCompanyCaption();
    // The menu is never opened, so this checks that ShowCompanyCaption reaches a main window that
    // exists but is not yet shown.
    frmMenu menu;
    gCompanyDb = db;
    gCompanyName = QStringLiteral("Empresa Uno");
    gHasDocDb = docDb;
    ShowCompanyCaption();
    QCOMPARE(menu.lblCopyRight->text(), caption);
    QCOMPARE(menu.lblCopyRight2->text(), caption2);
    QCOMPARE(menu.lblCopyRight->palette().color(QPalette::WindowText), colour);
    gCompanyDb.clear();
    gCompanyName.clear();
    // Resets all three globals this test set, since later tests read them.
    gHasDocDb = false;
}

void TestShellMenu::settingsShowSavedValues()
{
    QVERIFY(WriteSettingsFile(QStringLiteral("srv01\\sqlexpress"), QStringLiteral("reportes"), QStringLiteral("s3cr3t"), 2));
    gCompanyDb = QStringLiteral("ctEmpresa1");
    gCompanyName = QStringLiteral("Empresa Uno");
    gHasDocDb = true;
    // The company globals were set above just so that constructing the window can be seen to clear
    // them, before the window is even opened.
    frmParametros settings;
    // Loading the window forgets the company.
    QVERIFY(gCompanyDb.isEmpty());
    QVERIFY(gCompanyName.isEmpty());
    QVERIFY(!gHasDocDb);
    WindowHarness w(&settings);
    QVERIFY(w.open());
    QCOMPARE(w.text(QStringLiteral("txtSQL"), 0), QStringLiteral("srv01\\sqlexpress"));
    QCOMPARE(w.text(QStringLiteral("txtSQL"), 1), QStringLiteral("reportes"));
    QCOMPARE(settings.txtSQL[2]->echoMode(), QLineEdit::Password);
    QCOMPARE(w.text(QStringLiteral("lblParsConnValue"), 0), QStringLiteral("srv01\\sqlexpress"));
    // The saved password is shown as one asterisk per character: "s3cr3t" has six characters, so
    // six asterisks.
    QCOMPARE(w.text(QStringLiteral("lblParsConnValue"), 2), QStringLiteral("******"));
    QVERIFY(settings.optSQLServer[2]->isChecked());
    QCOMPARE(w.focusKey(), QStringLiteral("txtSQL(0)"));
    QCOMPARE(settings.windowTitle(), StandardCaption());
    // No control of the window shows the password.
    for (QWidget *c : settings.findChildren<QWidget *>())
        if (c != settings.txtSQL[2])
            QVERIFY2(!ControlText(c).contains(QStringLiteral("s3cr3t")), qPrintable(ControlKey(c)));
    QVERIFY(w.click(QStringLiteral("cmdExitPars")));
}

void TestShellMenu::saveCleansAndReadsBack()
{
    UiHookScope hooks;
    frmParametros settings;
    WindowHarness w(&settings);
    QVERIFY(w.open());
    // The surrounding spaces must be trimmed on save. The instance is also lowercased, while the
    // user and the password keep their case.
    settings.txtSQL[0]->setText(QStringLiteral("  SRV01\\SQLExpress "));
    settings.txtSQL[1]->setText(QStringLiteral(" Reportes"));
    settings.txtSQL[2]->setText(QStringLiteral(" Cl4ve Larga "));
    // Option 0 is saved as provider 1, as checked after the file is read back.
    QVERIFY(w.click(QStringLiteral("optSQLServer"), 0));
    QVERIFY(w.click(QStringLiteral("cmdSavePars")));
    QVERIFY(hooks.boxes().isEmpty());
    QCOMPARE(w.text(QStringLiteral("txtSQL"), 0), QStringLiteral("srv01\\sqlexpress"));
    QCOMPARE(w.text(QStringLiteral("txtSQL"), 1), QStringLiteral("Reportes"));
    QCOMPARE(settings.txtSQL[2]->text(), QStringLiteral("Cl4ve Larga"));
    // After a successful save, focus moves to the exit button.
    QCOMPARE(w.focusKey(), QStringLiteral("cmdExitPars"));
    // "Cl4ve Larga" has eleven characters, inner space included, so eleven asterisks are shown.
    QCOMPARE(w.text(QStringLiteral("lblParsConnValue"), 2), QStringLiteral("***********"));
    // What the file holds comes back the same.
    QVERIFY(QFile::exists(settingsPath()));
    // Empties the lines first, so that the values compared below can only have come from the file.
    gSettingLines = {};
    ReadSettingsFile();
    QCOMPARE(gSqlInstance, QStringLiteral("srv01\\sqlexpress"));
    QCOMPARE(gSqlUser, QStringLiteral("Reportes"));
    QCOMPARE(gSqlPassword, QStringLiteral("Cl4ve Larga"));
    QCOMPARE(gSqlProvider, quint8(1));
    QCOMPARE(gSettingLines[1], QStringLiteral("srv01\\sqlexpress"));
    // The password is not kept in the clear.
    QFile f(settingsPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The raw bytes of the file must not hold the password as typed.
    QVERIFY(!f.readAll().contains("Cl4ve Larga"));
    QVERIFY(w.click(QStringLiteral("cmdExitPars")));
}

void TestShellMenu::saveRefusesEmptyField_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("named");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("instanceAfter");
    QTest::newRow("no user") << QStringLiteral("SRV01") << QString() << QStringLiteral("x")
                             << QStringLiteral("SQL UserName") << 1 << QStringLiteral("srv01");
    QTest::newRow("blank password") << QStringLiteral("srv01") << QStringLiteral("u") << QStringLiteral("   ")
                                    << QStringLiteral("SQL Password") << 2 << QStringLiteral("srv01");
    // An instance of only spaces trims to empty and is refused first, so the field shows an empty
    // string afterwards.
    QTest::newRow("no instance") << QStringLiteral("  ") << QString() << QString() << QStringLiteral("SQL Instance") << 0
                                 << QString();
}

void TestShellMenu::saveRefusesEmptyField()
{
    QFETCH(QString, instance);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, named);
    QFETCH(int, field);
    QFETCH(QString, instanceAfter);
    UiHookScope hooks;
    frmParametros settings;
    WindowHarness w(&settings);
    QVERIFY(w.open());
    settings.txtSQL[0]->setText(instance);
    settings.txtSQL[1]->setText(user);
    settings.txtSQL[2]->setText(password);
    QVERIFY(w.click(QStringLiteral("cmdSavePars")));
    QCOMPARE(hooks.boxes().size(), 1);
    QCOMPARE(hooks.boxes().first().text, QStringLiteral("Indique  '") + named + QStringLiteral("'"));
    QCOMPARE(hooks.boxes().first().style & 0x70, 16);
    // Focus moves to the field that was named, e.g. txtSQL(2) for the blank password.
    QCOMPARE(w.focusKey(), QStringLiteral("txtSQL(%1)").arg(field));
    QCOMPARE(w.text(QStringLiteral("txtSQL"), 0), instanceAfter);
    // A refused save writes no file at all.
    QVERIFY(!QFile::exists(settingsPath()));
    QVERIFY(w.click(QStringLiteral("cmdExitPars")));
}

void TestShellMenu::standInSourceKeepsCaseAndNeedsNoLogin_data()
{
    // A stand-in folder is a path: on Linux "BigDemo" and "bigdemo" are two folders.
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("saved");
    // The leading and trailing spaces are trimmed, but the folder's capitals stay, and an empty
    // user and password are accepted.
    QTest::newRow("no login") << QStringLiteral(" sqlite:/Datos/BigDemo ") << QString() << QString()
                              << QStringLiteral("sqlite:/Datos/BigDemo");
    QTest::newRow("prefix in capitals, login kept") << QStringLiteral("SQLite:Demo/Copia") << QStringLiteral("Reportes")
                                                    << QStringLiteral("Clave") << QStringLiteral("SQLite:Demo/Copia");
}

void TestShellMenu::standInSourceKeepsCaseAndNeedsNoLogin()
{
    QFETCH(QString, instance);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, saved);
    UiHookScope hooks;
    {
        frmParametros settings;
        WindowHarness w(&settings);
        QVERIFY(w.open());
        settings.txtSQL[0]->setText(instance);
        settings.txtSQL[1]->setText(user);
        settings.txtSQL[2]->setText(password);
        // The connection test is offered as soon as the folder is named.
        QVERIFY(settings.fraParsConnect->isVisible());
        QVERIFY(w.click(QStringLiteral("cmdSavePars")));
        QVERIFY(hooks.boxes().isEmpty());
        // The mixed-case "SQLite:" prefix is kept as typed, unlike a server instance, which is
        // lowercased.
        QCOMPARE(w.text(QStringLiteral("txtSQL"), 0), saved);
        QVERIFY(w.click(QStringLiteral("cmdExitPars")));
    }
    gSettingLines = {};
    ReadSettingsFile();
    QCOMPARE(gSqlInstance, saved);
    QCOMPARE(gSqlUser, user);
    QCOMPARE(gSqlPassword, password);
    // The main window lets the company chooser open with these settings.
    frmMenu menu;
    WindowHarness m(&menu);
    QVERIFY(m.open());
    // Clears what the settings window recorded, so that windows() counts only what the
    // completeness check opens.
    UiTestHooks::reset();
    // The check passes and opens no log window, even with an empty user and password.
    QVERIFY(menu.CheckSettingsComplete());
    QVERIFY(hooks.windows().isEmpty());
}

void TestShellMenu::saveFailureIsReported_data()
{
    QTest::addColumn<bool>("unwritableFolder");
    QTest::addColumn<QString>("password");
    QTest::newRow("folder missing") << true << QStringLiteral("clave");
    // A password holding a euro sign and a CJK character cannot be written, so the save fails
    // without any folder problem.
    QTest::newRow("character outside the code page") << false << QStringLiteral("clave\u20AC\u4E2D");
}

void TestShellMenu::saveFailureIsReported()
{
    QFETCH(bool, unwritableFolder);
    QFETCH(QString, password);
    if (unwritableFolder)
        gAppPath = QDir(m_dir->path()).filePath(QStringLiteral("no-existe"));
    UiHookScope hooks;
    frmParametros settings;
    WindowHarness w(&settings);
    QVERIFY(w.open());
    settings.txtSQL[0]->setText(QStringLiteral("srv01"));
    settings.txtSQL[1]->setText(QStringLiteral("u"));
    settings.txtSQL[2]->setText(password);
    QVERIFY(w.click(QStringLiteral("cmdSavePars")));
    QCOMPARE(hooks.boxes().size(), 1);
    QCOMPARE(hooks.boxes().first().style & 0x70, 16);
    // The error box never repeats the password that was typed.
    QVERIFY(!hooks.boxes().first().text.contains(password));
    QVERIFY(!QFile::exists(settingsPath()));
    // Nothing was saved, so nothing new is shown as saved.
    QCOMPARE(w.text(QStringLiteral("lblParsConnValue"), 0), QString());
    QVERIFY(w.click(QStringLiteral("cmdExitPars")));
}

void TestShellMenu::saveThatCannotBeWrittenKeepsTheEarlierSettings_data()
{
    QTest::addColumn<bool>("realDisk");
    QTest::addColumn<QString>("reason");
    QTest::newRow("file size limit") << false << QStringLiteral("el archivo excede el tamaño que el sistema permite");
    QTest::newRow("full disk") << true << QStringLiteral("no hay espacio suficiente en el disco");
}

// A save that cannot be written says which file, why, and that nothing was saved:
// the settings saved before stay, in the file and in what the program goes by.
void TestShellMenu::saveThatCannotBeWrittenKeepsTheEarlierSettings()
{
    QFETCH(bool, realDisk);
    QFETCH(QString, reason);
    std::unique_ptr<SmallDisk> disk;
    if (realDisk) {
        // The disk is made only for the full-disk row. Without root it cannot be mounted and the
        // row is skipped.
        disk = std::make_unique<SmallDisk>(64);
        if (!disk->mounted())
            QSKIP("mounting a small disk needs root");
        gAppPath = disk->path();
    }
    // The earlier settings are written before the disk is filled, so that they exist to be kept.
    QVERIFY(WriteSettingsFile(QStringLiteral("srv01\\anterior"), QStringLiteral("reportes"), QStringLiteral("clave1"), 1));
    if (disk)
        disk->fill();
    UiHookScope hooks;
    {
        frmParametros settings;
        WindowHarness w(&settings);
        QVERIFY(w.open());
        const QStringList typed = {QStringLiteral("srv02\\nueva"), QStringLiteral("otro"), QStringLiteral("clave2")};
        for (int i = 0; i < 3; ++i) {
            // Each field is typed and checked, so that the failure below cannot be blamed on lost
            // input.
            QVERIFY(w.type(QStringLiteral("txtSQL"), typed[i], i));
            QCOMPARE(settings.txtSQL[i]->text(), typed[i]);
        }
        {
            // The limit lives only inside this block, so it covers the save and is released before
            // the assertions that follow.
            std::optional<FileSizeLimit> limit;
            if (!disk)
                limit.emplace(16);
            QVERIFY(w.click(QStringLiteral("cmdSavePars")));
        }
        QCOMPARE(hooks.boxes().size(), 1);
        const QString said = hooks.boxes().first().text;
        QCOMPARE(hooks.boxes().first().style & 0x70, 16);
        for (const QString &part : {QStringLiteral("No se guardaron los parámetros"), QDir::toNativeSeparators(settingsPath()),
                                    reason, QStringLiteral("Se conservan los parámetros guardados antes")})
            QVERIFY2(said.contains(part), qPrintable(said));
        // Neither the old password nor the new one appears, since both begin with "clave".
        QVERIFY(!said.contains(QStringLiteral("clave")));
        // What was typed stays for another try; the saved values shown are the earlier ones.
        QCOMPARE(w.text(QStringLiteral("txtSQL"), 0), typed[0]);
        // The label keeps the earlier saved instance, not the one that was just typed.
        QCOMPARE(w.text(QStringLiteral("lblParsConnValue"), 0), QStringLiteral("srv01\\anterior"));
        QVERIFY(w.click(QStringLiteral("cmdExitPars")));
    }
    // The window opened again shows the earlier settings, and the file holds them.
    frmParametros again;
    // A new window loads from the file, which proves the file was left intact.
    QCOMPARE(again.txtSQL[0]->text(), QStringLiteral("srv01\\anterior"));
    QCOMPARE(again.txtSQL[1]->text(), QStringLiteral("reportes"));
    gSettingLines = {};
    ReadSettingsFile();
    QCOMPARE(gSqlInstance, QStringLiteral("srv01\\anterior"));
    QCOMPARE(gSqlPassword, QStringLiteral("clave1"));
}

void TestShellMenu::connectFrameFollowsTheFields()
{
    // With all three fields filled, the connection frame starts visible.
    QVERIFY(WriteSettingsFile(QStringLiteral("srv01"), QStringLiteral("reportes"), QStringLiteral("clave"), 1));
    frmParametros settings;
    WindowHarness w(&settings);
    QVERIFY(w.open());
    QVERIFY(settings.fraParsConnect->isVisible());
    for (int i = 0; i < 3; ++i) {
        const QString kept = settings.txtSQL[i]->text();
        // A field of only spaces counts as empty: blanking any single field hides the frame, and
        // typing its value back shows it again.
        settings.txtSQL[i]->setText(QStringLiteral("   "));
        QVERIFY(!settings.fraParsConnect->isVisible());
        QVERIFY(w.type(QStringLiteral("txtSQL"), kept, i));
        QVERIFY(settings.fraParsConnect->isVisible());
    }
    QVERIFY(w.click(QStringLiteral("cmdExitPars")));
}

void TestShellMenu::providerOptionIsSaved_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("provider");
    // Option index i is saved as provider i + 1.
    QTest::newRow("2005") << 0 << 1;
    QTest::newRow("2008") << 1 << 2;
    QTest::newRow("2012") << 2 << 3;
}

void TestShellMenu::providerOptionIsSaved()
{
    QFETCH(int, option);
    QFETCH(int, provider);
    {
        frmParametros settings;
        WindowHarness w(&settings);
        QVERIFY(w.open());
        settings.txtSQL[0]->setText(QStringLiteral("srv01"));
        settings.txtSQL[1]->setText(QStringLiteral("u"));
        settings.txtSQL[2]->setText(QStringLiteral("p"));
        QVERIFY(w.click(QStringLiteral("optSQLServer"), option));
        QVERIFY(w.click(QStringLiteral("cmdSavePars")));
        QVERIFY(w.click(QStringLiteral("cmdExitPars")));
    }
    // The value is read back from the file after the window is gone.
    ReadSettingsFile();
    QCOMPARE(int(gSqlProvider), provider);
    frmParametros again;
    // A new window checks the option that matches the saved provider.
    QVERIFY(again.optSQLServer[option]->isChecked());
}


// A program folder that takes no files (a read-only share) is told once, as the main window
// first shows, with the system's reason: later the settings, the windows' remembered values and
// the log would fail without one. The reports go into its folder Reportes: the box says whether
// they are saved, and a report then saves or fails as it said. A folder that takes files is told
// nothing.
void TestShellMenu::readOnlyProgramFolderIsSaidAtStart_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("reportsFolder");   // a Reportes that takes files
    QTest::newRow("writable") << false << false;
    QTest::newRow("read-only, no Reportes") << true << false;
    QTest::newRow("read-only, Reportes writable") << true << true;
}

void TestShellMenu::readOnlyProgramFolderIsSaidAtStart()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, reportsFolder);
    // The Reportes path is worked out before the folder is locked, and is created only for the
    // rows that want it.
    const QString reports = QDir(gAppPath).filePath(QStringLiteral("Reportes"));
    if (reportsFolder)
        QVERIFY(QDir().mkpath(reports));
    // These are declared outside the if, so the lock and the mount last until the test ends.
    // writable is declared before bound, so the mount is released before its folder is deleted.
    std::optional<ReadOnlyFolder> locked;
    QString systemText;
    QTemporaryDir writable;
    std::optional<BoundFolder> bound;
    if (readOnly) {
        locked.emplace(gAppPath);
        // Some machines, for example when running as root without a mount, cannot make the folder
        // refuse files.
        if (!locked->readOnly())
            QSKIP("this machine lets no folder be made read-only");
        // Root's read-only mount covers the folders inside: Reportes is then a writable folder
        // of elsewhere mounted there, as a share's writable folder is.
        if (reportsFolder && geteuid() == 0) {
            bound.emplace(writable.path(), reports);
            QVERIFY(bound->mounted());
        }
        // What the system says, in English, to anyone who tries to make a file there.
        const QByteArray probe = QFile::encodeName(QDir(gAppPath).filePath(QStringLiteral("prueba.txt")));
        // O_EXCL on a name that does not exist yet makes the open a true attempt to create a file,
        // and in a read-only folder it fails.
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd < 0);
        // The system's own message is kept only to check that the box does not show it.
        systemText = qt_error_string(errno);
    }
    UiHookScope hooks;
    frmMenu menu;
    WindowHarness w(&menu);
    QVERIFY(w.open());
    if (!readOnly) {
        QVERIFY(hooks.boxes().isEmpty());
        // Trying the folder leaves nothing in it.
        QCOMPARE(QDir(gAppPath).entryList(QDir::Files | QDir::Hidden), QStringList());
        return;
    }
    QCOMPARE(hooks.boxes().size(), 1);
    const QString said = hooks.boxes().first().text;
    // The reason in the clerk's language, never the system's English.
    for (const QString &part : {QStringLiteral("No se puede escribir en la carpeta del programa"),
                                QDir::toNativeSeparators(gAppPath), QStringLiteral("sin permiso de escritura"),
                                QStringLiteral("los parámetros"), QStringLiteral("el registro de errores")})
        QVERIFY2(said.contains(part), qPrintable(said));
    // The system's message is checked without regard to case.
    QVERIFY2(!said.contains(systemText, Qt::CaseInsensitive), qPrintable(said));
    if (reportsFolder) {
        QVERIFY2(said.contains(QStringLiteral("Los reportes sí se guardan, en la carpeta:\r\n\r\n") + QDir::toNativeSeparators(reports)),
                 qPrintable(said));
        // When the reports can be saved, the box must not list them among the things that fail.
        QVERIFY2(!said.contains(QStringLiteral("los reportes ni")), qPrintable(said));
    } else {
        QVERIFY2(said.contains(QStringLiteral("los reportes ni el registro de errores")), qPrintable(said));
    }
    // The window is usable after it: the toolbar is on.
    QCOMPARE(enabledButtons(menu), (QList<int>{1, 3, 7, 9}));
    // A report's workbook is saved, or not, as the box said.
    XlHandOver::setProgramFolder(gAppPath);
    QStringList opened;
    // The opener is replaced so that the path is recorded and no workbook is actually opened.
    XlHandOver::setOpener([&opened](const QString &path, XlWorkbook &) { opened << path; });
    XlApplication app;
    XlWorkbook *wb = app.addWorkbook();
    wb->worksheet(1)->range("A1").setValue(QStringLiteral("x"));
    QString failure;
    // handOver signals a failed save by throwing an XlException, whose message is kept here.
    try {
        XlHandOver::handOver(*wb, QStringLiteral("Catálogo de Empleados"));
    } catch (const XlException &e) {
        failure = e.message();
    }
    // Both hooks are reset before any check, so that a failing check cannot leave them set for
    // other tests.
    XlHandOver::setOpener({});
    XlHandOver::setProgramFolder(QString());
    if (reportsFolder) {
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(opened.size(), 1);
        // The workbook's path names a file that really exists on disk.
        QVERIFY(QFileInfo(opened[0]).isFile());
    } else {
        QVERIFY(!failure.isEmpty());
        QVERIFY(opened.isEmpty());
    }
}

VIRELDO_TEST_MAIN(TestShellMenu)
#include "tst_menu.moc"
