#include "FloorReports.h"

#include "DemoGenerator.h"
#include "Globals.h"
#include "XlHandOver.h"
#include "frmRep_101.h"
#include "frmRep_102.h"
#include "frmRep_103.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QRadioButton>

namespace floorbench {

namespace {

template<class W>
void waitOpen(W &w)
{
    w.show();
    while (!w.firstActivationDone())
        QCoreApplication::processEvents();
}

using Press = std::function<void(const std::function<void()> &)>;

} // namespace

const QVector<FloorReport> &floorReports()
{
    static const QVector<FloorReport> reports = {
        {QStringLiteral("rep101"), QStringLiteral("catálogo, orden Depto -- Código, datos sensibles e historial"),
         [](const Press &press) {
             frmRep_101 w;
             waitOpen(w);
             w.optOrden[1]->setChecked(true);
             w.chkInfoSen->setChecked(true);
             w.chkBajasReingresos->setChecked(true);
             press([&w] { w.cmdDoReport_Click(); });
         }},
        {QStringLiteral("rep102"), QStringLiteral("Recursos Humanos, orden por omisión"),
         [](const Press &press) {
             gRepMode = QStringLiteral("0");
             frmRep_102 w;
             waitOpen(w);
             press([&w] { w.cmdDoReport_Click(); });
         }},
        {QStringLiteral("rep102q"), QStringLiteral("Datos Emps con Quorvex y la relación de conceptos"),
         [](const Press &press) {
             gRepMode = QStringLiteral("1");
             frmRep_102 w;
             waitOpen(w);
             w.chkQuorvex->setChecked(true);
             w.chkRelConsPD->setChecked(true);
             press([&w] { w.cmdDoReport_Click(); });
             gRepMode = QStringLiteral("0");
         }},
        {QStringLiteral("rep103"), QStringLiteral("antigüedad, Todos"),
         [](const Press &press) {
             frmRep_103 w;
             waitOpen(w);
             w.optTodosAniv[0]->setChecked(true);
             press([&w] { w.cmdDoReport_Click(); });
         }},
    };
    return reports;
}

ReportOutcome runReport(const FloorReport &report, const QString &folder, const QString &work,
                        const std::function<void(bool)> &recording)
{
    const QString company = QString::fromLatin1(demo::demoinfo::kMainCompany);
    gAppPath = work;
    gCnn.Open(QStringLiteral("sqlite:") + folder);
    gCompanyDb = company;
    gCompanyName = company;
    gCnn.SetDefaultDatabase(company);
    gConnected = true;
    ReportOutcome out;
    XlHandOver::setProgramFolder(work);
    XlHandOver::setOpener([&out](const QString &path, XlWorkbook &) { out.workbook = path; });
    report.run([&](const std::function<void()> &click) {
        Stopwatch clock;
        recording(true);
        clock.start();
        click();
        out.time = clock.elapsed();
        recording(false);
    });
    XlHandOver::setOpener({});
    gCnn.Close();
    gConnected = false;
    return out;
}

} // namespace floorbench
