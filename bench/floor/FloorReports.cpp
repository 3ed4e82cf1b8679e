#include "FloorReports.h"

#include "DemoGenerator.h"
#include "Globals.h"
#include "XlHandOver.h"
#include "frmRep_101.h"
#include "frmRep_102.h"
#include "frmRep_103.h"
#include "frmRep_201.h"
#include "frmRep_202.h"
#include "frmRep_205.h"
#include "frmRep_303.h"
#include "frmRep_308.h"
#include "frmRep_507.h"
#include "frmRep_304.h"
#include "frmRep_301.h"
#include "frmRep_302.h"
#include "frmRep_305.h"
#include "frmRep_306.h"
#include "frmRep_401.h"
#include "frmRep_402.h"
#include "frmRep_403.h"
#include "frmRep_404.h"
#include "frmRep_502.h"
#include "frmRep_406.h"
#include "frmRep_503.h"
#include "PensionPlan.h"
#include "frmRep_207.h"
#include "frmRep_203.h"
#include "PeriodRangeList.h"
#include "frmRep_509.h"
#include "frmRep_208.h"
#include "frmRep_511.h"
#include "XlModel.h"
#include "frmRep_206.h"
#include "frmRep_209.h"
#include "PeriodSpanRanges.h"
#include "Settlements.h"
#include "frmRep_504.h"
#include "frmRep_501.h"
#include "frmRep_506.h"
#include "frmRep_510.h"
#include "frmRep_514.h"
#include "frmRep_516.h"
#include "AttendanceModel.h"
#include "frmRep_508.h"
#include "ContractModel.h"
#include "InstitutionPayroll.h"
#include "frmRep_309.h"
#include "Tabular309.h"
#include "frmRep_405.h"
#include "DimAnnual.h"
#include "frmRep_505.h"
#include "VoucherReceipts.h"
#include "Receipts11.h"
#include "platform/word/HandOver.h"
#include "frmRep_513.h"
#include "frmRep_515.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QLineEdit>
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

// Runs what opens a window and presses its button, and gives the Word document the report
// handed over: the .docx is the output, its floor the same parts written again.
QString handedOverDocument(const std::function<void()> &run)
{
    QString document;
    word::setDocumentOpener([&document](const QString &path) { document = path; });
    run();
    word::setDocumentOpener({});
    return document;
}

// Every salary change of the León registration (second in the list) over both
// exercises, into the sheet.
QString runRep304(const Press &press)
{
    frmRep_304 w;
    waitOpen(w);
    w.cboRegPat->setCurrentIndex(1);
    w.txtNumGuia->setText(QStringLiteral("00417"));
    w.optTipSal[1]->setChecked(true);
    w.dtpFecha[1]->setDate(QDate(2025, 12, 31));
    w.dtpFecha[0]->setDate(QDate(2024, 1, 1));
    w.optFormato[2]->setChecked(true);
    press([&w] { w.cmdDoReport_Click(); });
    return QString();
}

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
        {QStringLiteral("rep103"), QStringLiteral("antigüedad, Todos, al día de los periodos de trabajo del demo"),
         [](const Press &press) {
             frmRep_103 w;
             waitOpen(w);
             w.optTodosAniv[0]->setChecked(true);
             // A cut-off the demo covers, whatever the day: the minimum wage of its year is in the demo.
             w.dtpFecha->setDate(demo::demoinfo::workingDay());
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
        {QStringLiteral("rep205"), QStringLiteral("vales de despensa, cuatro semanas cerradas, con revisión"),
         [](const Press &press) {
             frmRep_205 w;
             waitOpen(w);
             w.cboPer[0]->setCurrentIndex(qMax(0, w.cboPer[1]->currentIndex() - 3));
             w.cmdUpdatePer_Click();
             for (int i = 0; i < w.lstConcepto->count(); ++i)
                 if (w.lstConcepto->item(i)->text().endsWith(QStringLiteral("Despensa en vales")))
                     w.lstConcepto->item(i)->setCheckState(Qt::Checked);
             w.chkInfoExtra->setChecked(true);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep303"), QStringLiteral("provisión de aguinaldo, enero, por periodo y departamento"),
         [](const Press &press) {
             frmRep_303 w;
             waitOpen(w);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep308"), QStringLiteral("recálculo ISR y subsidio desde 2008, enero, por departamento"),
         [](const Press &press) {
             frmRep_308 w;
             waitOpen(w);
             w.optOrden[1]->setChecked(true);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep507"), QStringLiteral("recálculo ISPT, subsidio y CAS 2007, enero, por departamento"),
         [](const Press &press) {
             frmRep_507 w;
             waitOpen(w);
             w.optOrden[1]->setChecked(true);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep304"), QStringLiteral("modificaciones de salario 2024-2025, todas las bases, hoja"),
         [](const Press &press) { return runRep304(press); }},
        {QStringLiteral("rep301"), QStringLiteral("percepciones variables IMSS, bimestre 1 propuesto, días trabajados"),
         [](const Press &press) {
             frmRep_301 w;
             waitOpen(w);
             w.spans()->addRange();
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep302"), QStringLiteral("ISN de enero propuesto, por registro patronal"),
         [](const Press &press) {
             frmRep_302 w;
             waitOpen(w);
             w.spans()->addRange();
             w.optOrden[2]->setChecked(true);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep305"), QStringLiteral("horas extras de los periodos cerrados, por departamento"),
         [](const Press &press) {
             frmRep_305 w;
             waitOpen(w);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep306"), QStringLiteral("incidencias mensuales FAL VAC HE2 HE3 INC, periodos cerrados de dos tipos"),
         [](const Press &press) {
             frmRep_306 w;
             waitOpen(w);
             for (int i = 0; i < w.lstIncids->count(); ++i)
                 if (QStringList{"FAL", "VAC", "HE2", "HE3", "INC"}.contains(w.lstIncids->item(i)->text().left(4).trimmed()))
                     w.lstIncids->item(i)->setCheckState(Qt::Checked);
             w.ranges()->addRange();
             w.cboTipPer->setCurrentIndex(1);
             w.ranges()->addRange();
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep406"), QStringLiteral("base PTU 2024, todos, con las empresas de los tres años previos"),
         [](const Press &press) {
             frmRep_406 w;
             waitOpen(w);
             const QString history = QStringLiteral("ctMetalurgicaBajio2023");
             w.cboCiaPTU[0]->setCurrentIndex(w.cboCiaPTU[0]->findText(QString::fromLatin1(demo::demoinfo::kMainCompany)));
             w.cboCiaPTU[1]->setCurrentIndex(w.cboCiaPTU[1]->findText(history));
             w.cboCiaPTU[2]->setCurrentIndex(w.cboCiaPTU[2]->findText(history));
             w.txtTotPTU->setText(QStringLiteral("25000000"));
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep503"), QStringLiteral("plan de pensiones, obligaciones 60 y 61 y deducción 60, periodos cerrados del ejercicio"),
         [](const Press &press) {
             demo::writePensionPlanDefaults(gAppPath);
             frmRep_503 w;
             waitOpen(w);
             w.optVigHis[1]->setChecked(true);
             w.cboPer[0]->setCurrentIndex(0);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep207"), QStringLiteral("lista de raya del periodo cerrado anterior, por departamento, con el reporte guardado 0001"),
         [](const Press &press) {
             frmRep_207 w;
             waitOpen(w);
             w.SelectLayout(0);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep207n"), QStringLiteral("la misma lista de raya en orden alfabético"),
         [](const Press &press) {
             frmRep_207 w;
             waitOpen(w);
             w.SelectLayout(0);
             w.optOrden[1]->setChecked(true);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep203"), QStringLiteral("transferencias Banorte del neto, periodo vigente, emisora 123"),
         [](const Press &press) {
             const QString out = QDir(gAppPath).filePath(QStringLiteral("rep203"));
             QDir(out).removeRecursively();
             QDir().mkpath(out);
             frmRep_203 w;
             waitOpen(w);
             w.cmdUpdateConcep_Click();   // the first concept offered: the net amount
             // The company's issuer number at Banorte, which the bank gives and the window asks for.
             w.txtNumEmisora->setText(QStringLiteral("123"));
             w.lblPathValor->setText(out);
             press([&w] { w.cmdDoTransfers_Click(); });
             return QDir(out).filePath(w.lblFileNameBanco->text());
         }},
        {QStringLiteral("rep510"), QStringLiteral("nómina MIRELTA por conceptos, periodos cerrados del tipo propuesto, con resumen"),
         [](const Press &press) {
             demo::writeInstitutionPayrollDefaults(gAppPath);
             frmRep_510 w;
             waitOpen(w);
             w.cmdUpdatePer->click();
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep508"), QStringLiteral("contratos POLQUA de la planta 1, las primeras 50 altas activas, modelo del demo"),
         [](const Press &press) {
             const QString model = demo::writeContractModel(gAppPath);
             const QString out = QDir(gAppPath).filePath(QStringLiteral("Contratos/Empleados"));
             QDir(out).removeRecursively();
             QDir().mkpath(out);
             sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
                 "SELECT fechaalta FROM dbo.nom10001 WHERE ccampoextranumerico4=1 AND estadoempleado='A' ORDER BY fechaalta"));
             const QDate from = rs.Eof() ? QDate() : rs.Fields(0).toDate();
             QDate to = from;
             for (int i = 0; i < 50 && !rs.Eof(); ++i, rs.MoveNext())
                 to = rs.Fields(0).toDate();
             rs.Close();
             frmRep_508 w;
             waitOpen(w);
             w.txtPathDocsWord[0]->setText(QFileInfo(model).absolutePath());
             w.txtPathDocsWord[1]->setText(out);
             w.cboDocWordModelo->setCurrentIndex(0);
             w.cboPlanta->setCurrentIndex(w.cboPlanta->findText(QStringLiteral("1_"), Qt::MatchStartsWith));
             w.dtpFecha[1]->setDate(to);
             w.dtpFecha[0]->setDate(from);
             press([&w] { w.cmdDoReport_Click(); });
             // Every contract is output: the floor writes each of them again.
             return QDir(out).entryList({QStringLiteral("*.docx")}, QDir::Files).isEmpty() ? QString() : out;
         }},
        {QStringLiteral("rep514"), QStringLiteral("transferencias POLQUA del neto, periodo cerrado anterior al de trabajo, por nombre"),
         [](const Press &press) {
             frmRep_514 w;
             waitOpen(w);
             w.optPDO[0]->setChecked(true);   // perceptions and the net amount: the net is listed first
             w.optOrden[1]->setChecked(true);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep516"), QStringLiteral("lista de asistencia DAVRIK en el modelo del demo, semanal, por depto y código, un libro"),
         [](const Press &press) {
             const QString model = demo::writeAttendanceModel(gAppPath);
             frmRep_516 w;
             waitOpen(w);
             // The weekly payroll holds most of the staff.
             w.cboTipPer->setCurrentIndex(w.cboTipPer->findText(QStringLiteral("Semanal"), Qt::MatchContains));
             w.optOrden[2]->setChecked(true);
             w.txtModelSheet->setText(model);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep402"), QStringLiteral("acumulados ISR de los periodos cerrados, empleados vinculados por el tercer campo de texto"),
         [](const Press &press) {
             gRepMode = QStringLiteral("0");
             frmRep_402 w;
             waitOpen(w);
             w.ranges()->addRange();
             w.cboEmpsVincu->setCurrentIndex(3);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep403"), QStringLiteral("cálculo anual 2024, semanal y quincenal, empleados vinculados por el tercer campo de texto"),
         [](const Press &press) {
             frmRep_403 w;
             waitOpen(w);
             w.cboYear->setCurrentIndex(w.cboYear->findText(QStringLiteral("2024")));
             w.ranges()->addRange();
             w.cboTipPer->setCurrentIndex(0);
             w.ranges()->addRange();
             w.cboEmpsVincu->setCurrentIndex(3);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep404"), QStringLiteral("pre-cálculo anual del ejercicio actual, quincenas cerradas y los días por venir, aguinaldo libre"),
         [](const Press &press) {
             frmRep_404 w;
             waitOpen(w);
             w.ranges()->addRange();
             w.chkAguiLibre->setChecked(true);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep309"), QStringLiteral("acumulados tabular de los periodos cerrados, conceptos y campos de la demo, por departamento"),
         [](const Press &press) {
             demo::writeTabularDefaults(gAppPath);
             gRepMode = QStringLiteral("0");
             frmRep_309 w;
             waitOpen(w);
             w.ranges()->addRange();
             w.optOrden[1]->setChecked(true);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep401"), QStringLiteral("estado de cuenta del sueldo, periodos cerrados, por departamento"),
         [](const Press &press) {
             gRepMode = QStringLiteral("0");
             frmRep_401 w;
             waitOpen(w);
             w.optOrden[1]->setChecked(true);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep502"), QStringLiteral("fondo de ahorro, ejercicio completo de los tres tipos, por tipo de periodo"),
         [](const Press &press) {
             frmRep_502 w;
             waitOpen(w);
             w.cboMonth->setCurrentIndex(12);
             for (int t = 0; t < 3; ++t) {
                 w.cboTipPer->setCurrentIndex(t);
                 w.cmdUpdatePer->click();
             }
             w.optOrden[1]->setChecked(true);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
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
        {QStringLiteral("rep511"), QStringLiteral("borrado de movimientos en cero del periodo propuesto: revisión y borrado"),
         [](const Press &press) {
             gRepMode = QStringLiteral("0");
             frmRep_511 w;
             waitOpen(w);
             press([&w] {
                 w.cmdDoProcess_Click(0);
                 w.cmdDoProcess_Click(1);
             });
             return QString();
         },
         true},
        {QStringLiteral("rep208"), QStringLiteral("vacaciones del periodo vigente, un renglón por empleado del primer tipo"),
         [](const Press &press) {
             frmRep_208 w;
             waitOpen(w);
             // One to three days from the first day of the working period for every
             // active employee of the type the window opens on.
             const vacload::LoaderState s = w.loaderState();
             sql::Recordset rs = gCnn.OpenRecordset(
                 QStringLiteral("SELECT codigoempleado FROM dbo.nom10001 E WHERE estadoempleado IN ('A','R') AND idtipoperiodo=%1"
                                " AND NOT EXISTS (SELECT 1 FROM dbo.nom10010 I WHERE I.idperiodo=%2 AND I.idempleado=E.idempleado)"
                                " ORDER BY idempleado")
                     .arg(s.idTipPer)
                     .arg(s.idPer));
             XlApplication app;
             XlWorkbook *book = app.addWorkbook();
             XlWorksheet *sheet = book->worksheet(1);
             for (int row = 1; !rs.Eof(); rs.MoveNext(), ++row) {
                 sheet->setCellValue(row, 1, XlValue(rs.Fields(0).text()));
                 sheet->setCellValue(row, 2, XlValue(s.perIni.addDays(row % 5)));
                 sheet->setCellValue(row, 3, XlValue(1 + row % 3));
             }
             const QString input = QDir(gAppPath).filePath(QStringLiteral("rep208_vacaciones.xlsx"));
             QFile::remove(vacload::AnnotatedCopyPath(input));
             book->saveAs(input);
             w.txtFileToLoad->setText(input);
             press([&w] { w.cmdDoReport_Click(); });
             return vacload::AnnotatedCopyPath(input);
         }},
        {QStringLiteral("rep405"), QStringLiteral("DIM de los periodos cerrados del tipo por omisión, asignación de conceptos de la demo"),
         [](const Press &press) {
             demo::writeDimDefaults(gAppPath);
             frmRep_405 w;
             waitOpen(w);
             w.ranges()->addRange();
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep405c"), QStringLiteral("constancias de retención del ejercicio, todos los empleados"),
         [](const Press &press) {
             demo::writeDimDefaults(gAppPath);
             return handedOverDocument([&press] {
                 frmRep_405 w;
                 waitOpen(w);
                 w.cmdUpdatePer->click();
                 press([&w] { w.cmdDoConstansR_Click(); });
             });
         }},
        {QStringLiteral("rep504c"), QStringLiteral("tarjetas de reloj checador del tipo semanal, periodo anterior al vigente"),
         [](const Press &press) {
             return handedOverDocument([&press] {
                 frmRep_504 w;
                 waitOpen(w);
                 w.cboTipPer->setCurrentIndex(w.cboTipPer->findText(QStringLiteral("Semanal")));
                 press([&w] { w.cmdDoReport_Click(); });
             });
         }},
        {QStringLiteral("rep504f"), QStringLiteral("carta finiquito del empleado dado de baja, periodo vigente"),
         [](const Press &press) {
             gRepMode = QStringLiteral("1");
             frmRep_504 w;
             waitOpen(w);
             w.txtCodEmp->setText(QString::fromLatin1(demo::kSettlementCode));
             press([&w] { w.cmdDoReport_Click(); });
             gRepMode = QStringLiteral("0");
             return QString();
         }},
        {QStringLiteral("rep206"), QStringLiteral("sobres XML 1.1 de la empresa de recibos CFDI 3.2 / nómina 1.1, semana 19 de 2016, opciones por omisión"),
         [](const Press &press) {
             // Its receipts lie as XML files in the server's folder tree, none in a document store.
             gCompanyGuid = gCnn.OpenRecordset(QStringLiteral("SELECT ISNULL(GUIDDSL,'') FROM dbo.nom10000")).Fields(0).text();
             gHasDocDb = false;
             frmRep_206 w;
             waitOpen(w);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         },
         false,
         QLatin1String(demo::kReceipts11Company)},
        {QStringLiteral("rep505"), QStringLiteral("recibos de vales del periodo extraordinario propuesto, rango propuesto del primer tipo"),
         [](const Press &press) {
             demo::writeVoucherReceiptDefaults(gAppPath);
             return handedOverDocument([&press] {
                 frmRep_505 w;
                 waitOpen(w);
                 w.cmdUpdatePer->click();
                 press([&w] { w.cmdDoReport_Click(); });
             });
         }},
        {QStringLiteral("rep209"), QStringLiteral("sobres XML 1.2 del último periodo cerrado, opciones por omisión"),
         [](const Press &press) {
             gCompanyGuid = gCnn.OpenRecordset(QStringLiteral("SELECT ISNULL(GUIDDSL,'') FROM dbo.nom10000")).Fields(0).text();
             gHasDocDb = !gCompanyGuid.isEmpty();
             frmRep_209 w;
             waitOpen(w);
             w.cboPer[0]->setCurrentIndex(w.cboPer[1]->currentIndex());
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep501"), QStringLiteral("póliza SOLOMON del último periodo cerrado del primer tipo"),
         [](const Press &press) {
             frmRep_501 w;
             waitOpen(w);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep506"), QStringLiteral("póliza DYNAMICS del último periodo cerrado del primer tipo"),
         [](const Press &press) {
             frmRep_506 w;
             waitOpen(w);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep513"), QStringLiteral("póliza DAVRIK del último periodo cerrado del tipo por omisión"),
         [](const Press &press) {
             frmRep_513 w;
             waitOpen(w);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
        {QStringLiteral("rep515"), QStringLiteral("póliza SAP del periodo anterior al de trabajo del tipo por omisión"),
         [](const Press &press) {
             frmRep_515 w;
             waitOpen(w);
             press([&w] { w.cmdDoReport_Click(); });
             return QString();
         }},
    };
    return reports;
}

namespace {
// The 1.2 envelopes of exercise 2025, periods 1 to lastPeriod of the proposed type.
QString envelopes12Through(const Press &press, const QString &lastPeriod)
{
    gCompanyGuid = gCnn.OpenRecordset(QStringLiteral("SELECT ISNULL(GUIDDSL,'') FROM dbo.nom10000")).Fields(0).text();
    gHasDocDb = !gCompanyGuid.isEmpty();
    frmRep_209 w;
    waitOpen(w);
    w.optVigHis[1]->setChecked(true);
    w.cboYear->setCurrentIndex(w.cboYear->findText(QStringLiteral("2025")));
    w.cboPer[1]->setCurrentIndex(w.cboPer[1]->findText(lastPeriod));
    w.cboPer[0]->setCurrentIndex(w.cboPer[0]->findText(QStringLiteral("1")));
    press([&w] { w.cmdDoReport_Click(); });
    return QString();
}
} // namespace

const QVector<FloorReport> &abortOnlyReports()
{
    static const QVector<FloorReport> reports = {
        {QStringLiteral("rep209r"), QStringLiteral("sobres XML 1.2 del ejercicio 2025, periodos 1 a 46 del tipo propuesto"),
         [](const Press &press) { return envelopes12Through(press, QStringLiteral("46")); },
         false,
         {},
         {3000, 8000}},
        // A workbook of about 54 MB: "Abortar" while it is compressed.
        {QStringLiteral("rep209s"), QStringLiteral("sobres XML 1.2 del ejercicio 2025, periodos 1 a 8, abortado al comprimir el libro"),
         [](const Press &press) { return envelopes12Through(press, QStringLiteral("8")); },
         false,
         {},
         {500, 3000, 8000},
         FloorReport::SaveStep::Compress},
        // The same workbook, "Abortar" as its compressed file is put on the disk.
        {QStringLiteral("rep209d"), QStringLiteral("sobres XML 1.2 del ejercicio 2025, periodos 1 a 8, abortado al ponerse el libro en el disco"),
         [](const Press &press) { return envelopes12Through(press, QStringLiteral("8")); },
         false,
         {},
         {0},
         FloorReport::SaveStep::Sync},
    };
    return reports;
}

// The press itself, a function of its own so a profile (callgrind's inclusive cost) names it.
[[gnu::noinline]] void pressRunButton(const std::function<void()> &click) { click(); }

ReportOutcome runReport(const FloorReport &report, const QString &folder, const QString &work,
                        const std::function<void(bool)> &recording)
{
    const QString company = report.company.isEmpty() ? QString::fromLatin1(demo::demoinfo::kMainCompany) : report.company;
    gAppPath = work;
    // The server the program connects to: the envelopes find the receipts' folder tree under it.
    gSqlInstance = QStringLiteral("sqlite:") + folder;
    gCnn.Open(gSqlInstance);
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
        pressRunButton(click);
        out.time = clock.elapsed();
        recording(false);
    });
    XlHandOver::setOpener({});
    // A workbook saved without a hand-over (the vacation loader's annotated copy).
    if (out.workbook.isEmpty() && out.file.endsWith(QLatin1String(".xlsx"))) {
        out.workbook = out.file;
        out.file.clear();
    }
    gCnn.Close();
    gConnected = false;
    return out;
}

} // namespace floorbench
