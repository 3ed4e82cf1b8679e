// Every shell window shows its contents whole: no control past its frame, no
// cut caption, no list that needs a horizontal scroll bar, with texts as long
// as real ones (the demo companies' names, a stand-in folder as instance).

#include <QTest>

#include "ClippedControls.h"
#include "Globals.h"
#include "ReportRegistry.h"
#include "WindowHarness.h"
#include "frmAbout.h"
#include "frmChooseCia.h"
#include "frmMenu.h"
#include "frmParametros.h"
#include "frmReportes.h"

#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QTabWidget>

namespace {
const QStringList kCompanies = {QStringLiteral("Metalúrgica del Bajío, S.A. de C.V. (2022-2023)"),
                                QStringLiteral("Servicios Administrativos Tapatíos, S.C."),
                                QStringLiteral("Comercializadora Industrial del Noreste, S.A. de C.V.")};
const QString kInstance = QStringLiteral("sqlite:/home/usuario/vireldo/build/bin/demo");
} // namespace

class TestShellGeometry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void mainWindow();
    void pickerEveryTab();
    void settingsWindow();
    void companyChooser();
    void aboutBox();

private:
    QTemporaryDir m_dir;
};

void TestShellGeometry::init()
{
    gAppPath = m_dir.path();
    gCompanyName = kCompanies.last();
    gCompanyDb = QStringLiteral("ctComercializadoraIndustrialNoreste");
    gHasDocDb = true;
    gUserName = QStringLiteral("Supervisor de Nóminas");
    gPickerMask = BuildPickerMask();
}

void TestShellGeometry::mainWindow()
{
    UiHookScope hooks; // no box waits for a user
    frmMenu menu;
    WindowHarness h(&menu);
    QVERIFY(h.open());
    menu.showCompanyCaption();
    QVERIFY_NOTHING_CLIPPED(&menu);
}

void TestShellGeometry::pickerEveryTab()
{
    UiHookScope hooks; // no box waits for a user
    frmReportes picker;
    WindowHarness h(&picker);
    QVERIFY(h.open());
    for (int t = 0; t < picker.sstReportes->count(); ++t) {
        picker.sstReportes->setCurrentIndex(t);
        WindowHarness::pump();
        const QStringList clipped = ClippedControls(&picker);
        QVERIFY2(clipped.isEmpty(), qPrintable(picker.sstReportes->tabText(t) + QLatin1Char('\n') + clipped.join(QLatin1Char('\n'))));
    }
}

void TestShellGeometry::settingsWindow()
{
    UiHookScope hooks; // no box waits for a user
    frmParametros settings;
    WindowHarness h(&settings);
    QVERIFY(h.open());
    settings.txtSQL[0]->setText(kInstance);
    settings.txtSQL[1]->setText(QStringLiteral("reportes"));
    settings.txtSQL[2]->setText(QStringLiteral("secreto"));
    // What "Conexión" shows after a test against the demo.
    settings.lblParsConnValue[0]->setText(kInstance);
    settings.lblParsConnValue[1]->setText(QStringLiteral("reportes"));
    settings.lblParsConnValue[2]->setText(QStringLiteral("**********"));
    settings.lstEmpresas->addItems(kCompanies);
    WindowHarness::pump();
    QVERIFY_NOTHING_CLIPPED(&settings);
}

void TestShellGeometry::companyChooser()
{
    UiHookScope hooks; // no box waits for a user
    frmChooseCia chooser;
    WindowHarness h(&chooser);
    QVERIFY(h.open());
    chooser.lstEmpresas->addItems(kCompanies);
    WindowHarness::pump();
    QVERIFY_NOTHING_CLIPPED(&chooser);
}

void TestShellGeometry::aboutBox()
{
    UiHookScope hooks; // no box waits for a user
    frmAbout about;
    WindowHarness h(&about);
    QVERIFY(h.open());
    QVERIFY_NOTHING_CLIPPED(&about);
}

VIRELDO_TEST_MAIN(TestShellGeometry)
#include "tst_geometry.moc"
