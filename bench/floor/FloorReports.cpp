#include "FloorReports.h"

#include "DemoGenerator.h"
#include "Globals.h"
#include "XlHandOver.h"
#include "frmRep_101.h"
#include "frmRep_102.h"
#include "frmRep_103.h"
#include "frmRep_201.h"
#include "frmRep_202.h"
#include "frmRep_203.h"
#include "frmRep_509.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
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
             return QString();
         }},
        {QStringLiteral("rep102"), QStringLiteral("Recursos Humanos, orden por omisión"),
         [](const Press &press) {
             gRepMode = QStringLiteral("0");
             frmRep_102 w;
             waitOpen(w);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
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
             return QString();
         }},
        {QStringLiteral("rep103"), QStringLiteral("antigüedad, Todos"),
         [](const Press &press) {
             frmRep_103 w;
             waitOpen(w);
             w.optTodosAniv[0]->setChecked(true);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep201"), QStringLiteral("movimientos del neto, periodos cerrados, por departamento"),
         [](const Press &press) {
             frmRep_201 w;
             waitOpen(w);
             w.cmdUpdateConcep_Click();   // the first concept offered: the net amount
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep202"), QStringLiteral("incidencias del periodo vigente, por departamento"),
         [](const Press &press) {
             frmRep_202 w;
             waitOpen(w);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep203"), QStringLiteral("transferencias Banorte del neto, periodo vigente"),
         [](const Press &press) {
             const QString out = QDir(gAppPath).filePath(QStringLiteral("rep203"));
             QDir(out).removeRecursively();
             QDir().mkpath(out);
             frmRep_203 w;
             waitOpen(w);
             w.cmdUpdateConcep_Click();   // the first concept offered: the net amount
             w.lblPathValor->setText(out);
             press([&w] { w.cmdDoTransfers_Click(); });
             return QDir(out).filePath(w.lblFileNameBanco->text());
         }},
        {QStringLiteral("rep509"), QStringLiteral("alta de tarjetas, activos y reingresos desde 1900"),
         [](const Press &press) {
             const QString out = QDir(gAppPath).filePath(QStringLiteral("rep509"));
             QDir(out).removeRecursively();
             QDir().mkpath(out);
             frmRep_509 w;
             waitOpen(w);
             w.dtpFecha[0]->setDate(QDate(1900, 1, 1));
             w.lblPathValor->setText(out);
             press([&w] { w.cmdDoReport_Click(); });
             return QDir(out).filePath(w.lblFileNameValor->text());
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
    out.file = report.run([&](const std::function<void()> &click) {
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
