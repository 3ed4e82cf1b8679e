// Renders every shell window offscreen into PNG files for review:
//   shell_screenshots OUTPUT_FOLDER
// The company chooser and the classification dialog read a small stand-in
// database built in a temporary folder.

#include "Database.h"
#include "Fixture.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "ReportRegistry.h"
#include "Settings.h"
#include "ShellServices.h"
#include "WindowHarness.h"
#include "frmAbout.h"
#include "frmBitaco.h"
#include "frmChooseCia.h"
#include "frmClsfCEN.h"
#include "frmHelp.h"
#include "frmIngresoUsuario.h"
#include "frmMenu.h"
#include "frmParametros.h"
#include "frmReportes.h"
#include "frmTree.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

QString gOut;
int gFailures = 0;

void save(QWidget *window, const QString &name)
{
    WindowHarness::pump();
    const QString file = QDir(gOut).filePath(name + QStringLiteral(".png"));
    if (!window->grab().save(file)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
        ++gFailures;
        return;
    }
    std::printf("%s\n", qPrintable(file));
}

// Shows a window as the program would, lets its first activation run, and saves it.
void shoot(QWidget *window, const QString &name)
{
    WindowHarness harness(window);
    if (!harness.open()) {
        std::fprintf(stderr, "%s did not open\n", qPrintable(name));
        ++gFailures;
        return;
    }
    save(window, name);
}

QString helpPicture(const QString &folder)
{
    // A workbook layout, as the vacation loader explains its input.
    QImage image(420, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const QStringList heads = {QStringLiteral("Código"), QStringLiteral("Fecha Inicio"), QStringLiteral("Días"),
                               QStringLiteral("Prima")};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 5; ++r) {
            const QRect cell(10 + c * 100, 10 + r * 28, 100, 28);
            p.fillRect(cell, r == 0 ? QColor(0xD9, 0xE1, 0xF2) : Qt::white);
            p.drawRect(cell);
            if (r == 0)
                p.drawText(cell, Qt::AlignCenter, heads[c]);
        }
    p.end();
    const QString file = QDir(folder).filePath(QStringLiteral("formato.png"));
    image.save(file);
    return file;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    gOut = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(gOut);
    QTemporaryDir appDir, dataDir;
    gAppPath = appDir.path();

    demo::Fixture fixture(dataDir.path());
    demo::Company company = fixture.addCompany(
        QStringLiteral("ctDemostracion"),
        {.nombre = QStringLiteral("Servicios Demostración S.A. de C.V."), .guid = QStringLiteral("ab12-cd34")});
    fixture.addCompany(QStringLiteral("ctComercial"), {.nombre = QStringLiteral("Comercializadora del Bajío")});
    fixture.addCompany(QStringLiteral("ctIndustrial"), {.nombre = QStringLiteral("Industrias Norte")});
    fixture.addDocumentStore(QStringLiteral("AB12-CD34"));
    fixture.finish();
    WriteSettingsFile(fixture.dataSource(), QStringLiteral("reportes"), QStringLiteral("clave"), 1);

    frmMenu menu;
    shoot(&menu, QStringLiteral("frmMenu"));

    {
        frmParametros settings;
        shoot(&settings, QStringLiteral("frmParametros"));
    }
    ReadSettingsFile();
    {
        frmChooseCia chooser;
        shoot(&chooser, QStringLiteral("frmChooseCia"));
        chooser.lstEmpresas->setCurrentRow(2);
        chooser.lstEmpresas_DblClick();
    }
    menu.EnableToolbar(true);
    save(&menu, QStringLiteral("frmMenu_company"));

    {
        // Two report windows stand registered, as report areas will register theirs.
        RegisterReportWindow(QStringLiteral("frmRep_101"), [](QWidget *) { return nullptr; });
        RegisterReportWindow(QStringLiteral("frmRep_102"), [](QWidget *) { return nullptr; });
        frmReportes picker;
        shoot(&picker, QStringLiteral("frmReportes"));
        for (int t = 1; t < 5; ++t) {
            picker.sstReportes->setCurrentIndex(t);
            save(&picker, QStringLiteral("frmReportes_tab%1").arg(t + 1));
        }
    }
    {
        gBitacoTitle = QStringLiteral("Reporte NO Generado");
        gBitacoText = QStringLiteral("\r\n NO Hay Empleados:\r\n\r\n     En Criterio Seleccionado");
        frmBitaco log;
        shoot(&log, QStringLiteral("frmBitaco_error"));
    }
    {
        gBitacoInfo = true;
        gBitacoTitle = QStringLiteral("Archivo Generado");
        gBitacoText = QStringLiteral("\r\n Se generó el archivo:\r\n\r\n   T_Transfers.Txt\r\n\r\n Registros:     125");
        frmBitaco log;
        shoot(&log, QStringLiteral("frmBitaco_info"));
    }
    {
        gTreeTitle = QStringLiteral("Carpeta de los Archivos XML");
        gTreePath = QDir::homePath();
        frmTree tree;
        shoot(&tree, QStringLiteral("frmTree"));
    }
    {
        gHelpTitle = QStringLiteral("Formato del Libro de Vacaciones");
        gHelpPicture = helpPicture(appDir.path());
        frmHelp help;
        shoot(&help, QStringLiteral("frmHelp"));
    }
    {
        frmAbout about;
        shoot(&about, QStringLiteral("frmAbout"));
    }
    {
        gCnn.SetDefaultDatabase(gCompanyDb);
        frmClsfCEN::EnsureClasifCENTable();
        for (const char *row : {"(2,0,'RUTA DE TRANSPORTE')", "(2,3,'RUTA NORTE')", "(2,7,'RUTA CENTRO')",
                                "(2,12,'RUTA SUR')", "(11,0,'SINDICATO')"})
            gCnn.Execute(QStringLiteral("INSERT INTO qzt.ClasifCEN (NumCampExtN,ValCampExtN,DscCampExtN) VALUES")
                         + QLatin1String(row));
        gRepMode = QStringLiteral("1");
        frmClsfCEN dialog;
        shoot(&dialog, QStringLiteral("frmClsfCEN"));
    }
    {
        frmIngresoUsuario login;
        shoot(&login, QStringLiteral("frmIngresoUsuario"));
    }
    Q_UNUSED(company);
    return gFailures == 0 ? 0 : 1;
}
