// The run of the transfer list: the concept's movements of the period with the
// employees' bank data, one row each with the commission, IVA and total as
// formulas on the rate cells N10 and O10, the totals and the summary block.

#include "frmRep_514.h"

#include "CellValues.h"
#include "Database.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FieldDate.h"
#include "FormBehaviour.h"
#include "GroupTotals.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SqlText.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

const QString kAmount = QStringLiteral("#,##0.00_ ;[RED](#,##0.00)");
constexpr int kFirstRow = 12;
constexpr int kLastColumn = 17;
// The marking of an identifier that cannot be composed (no birth date).
constexpr int kShadeMissing = 45;

QString at514(int row, int col) { return CellAddress(row, col); }

QString padded(const QString &text, int width) { return (text + QString(width, QLatin1Char(' '))).left(width); }

} // namespace

void frmRep_514::runReport(ReportRun &run)
{
    const int order = optOrden[0]->isChecked() ? 1 : optOrden[1]->isChecked() ? 2 : 3;
    const bool closed = optVigHis[1]->isChecked();
    run.nothingProduced(NothingFoundText(), QStringLiteral("Reporte NO Generados"));
    const qint64 count = BuildTempTables(run, closed);
    if (count <= 0)
        return;

    StartWorkbook(run);
    WriteSheetHeader(order);
    const QString commission = CellAddress(10, 14, true);
    const QString iva = CellAddress(10, 15, true);
    static const char *const orders[3] = {"CodEmp", "ApePat,ApeMat,Nombre,CodEmp", "NSS,CodEmp"};
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT CodEmp,ApePat,ApeMat,Nombre,CtaPagElect,CLABE,DscBanco,NSS,RFC,HomCve,FecNac,CURPi,CURPf,Importe"
                       " FROM #Temp_MovsConcep ORDER BY ")
        + QLatin1String(orders[order - 1]));
    run.setProgressMax(int(std::min<qint64>(count, INT_MAX)));
    int row = kFirstRow - 1;
    int done = 0;
    bool aborted = false;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (gAbort) {
            aborted = true;
            break;
        }
        ++row;
        const QString rfc = rs.Fields(8).text().trimmed().toUpper();
        const QString homoclave = rs.Fields(9).text().trimmed().toUpper();
        const QDate born = DateOrRef(rs.Fields(10));
        const QString curpFirst = rs.Fields(11).text().trimmed().toUpper();
        const QString curpLast = rs.Fields(12).text().trimmed().toUpper();
        PutCell(row, 1, QString::number(row - kFirstRow + 1));
        for (int c = 0; c < 4; ++c)   // code, surnames, name
            PutCell(row, c + 2, rs.Fields(c).text());
        PutCell(row, 7, rs.Fields(4).text());
        PutCell(row, 8, rs.Fields(5).text());
        PutCell(row, 6, QStringLiteral("SCU"));
        PutCell(row, 9, QLatin1Char(' ') + rs.Fields(6).text());
        PutCell(row, 10, rs.Fields(7).text());
        if (born != gRefDate) {
            const QString date = born.toString(u"yyMMdd");
            PutCell(row, 11, padded(rfc, 4) + date + homoclave);
            PutCell(row, 12, padded(curpFirst, 4) + date + padded(curpLast, 8));
        } else {
            // No birth date: no identifier is made up; the cells are left empty and marked.
            SetCellShading(row, 11, kShadeMissing, row, 12);
        }
        gXlSheet->cells(row, 13).setValue(XlValue(rs.Fields(13).toCurrency().toDouble()));
        PutFormula(row, 14, QLatin1Char('=') + at514(row, 13) + QLatin1Char('*') + commission);
        PutFormula(row, 15, QLatin1Char('=') + at514(row, 13) + QLatin1Char('*') + iva);
        PutFormula(row, 16, QStringLiteral("=+") + at514(row, 13) + QLatin1Char('+') + at514(row, 14) + QLatin1Char('+') + at514(row, 15));
        PutFormula(row, 17, QStringLiteral("=+") + at514(row, 13));
        if (run.step(++done)) {
            aborted = true;
            break;
        }
    }
    rs.Close();
    if (!aborted && !gAbort) {
        const int lastEmployee = row;
        const int T = ++row;
        SelectCells(T, 1);
        WriteTotalsFormulas(T, {.firstSumColumn = 13, .lastSumColumn = kLastColumn, .skipColumns = {}, .countFunction = QString()},
                            QString(), kFirstRow, lastEmployee, QString());
        SetFontBold(T, 2, T, kLastColumn);
        SetCellShading(T, 2, 15, T, kLastColumn);
        SetTopBorder(T, 13, T, kLastColumn);

        PutCell(T + 2, 13, QStringLiteral("R E S U M E N"));
        MergeCellsAligned(T + 2, 13, kLastColumn, 2);
        SetFontBold(T + 2, 13);
        SetFontColor(T + 2, 13, 2, T + 2, kLastColumn);
        SetCellShading(T + 2, 13, 11, T + 2, kLastColumn);
        const QStringList labels = {QStringLiteral("MONTO A PAGAR"), QStringLiteral("COMISIÓN TOTAL COBRADA AL CLIENTE"),
                                    QStringLiteral("COMISIÓN SINDICATO MÉXICO 1.5%"), QStringLiteral("COMISIÓN REAL AGS."),
                                    QStringLiteral("SUBTOTAL"), QStringLiteral("IVA"), QStringLiteral("TOTAL CIE")};
        const QStringList formulas = {
            QStringLiteral("=+") + at514(T, 17),
            QStringLiteral("=+") + at514(T, 14),
            QLatin1Char('=') + at514(T + 9, 17) + QStringLiteral("*1.5%"),
            QStringLiteral("=+") + at514(T + 4, 17) + QLatin1Char('-') + at514(T + 5, 17),
            QStringLiteral("=+") + at514(T + 3, 17) + QLatin1Char('+') + at514(T + 4, 17),
            QStringLiteral("=+") + at514(T, 15),
            QStringLiteral("=+") + at514(T + 7, 17) + QLatin1Char('+') + at514(T + 8, 17)};
        for (int k = 0; k < 7; ++k) {
            PutCell(T + 3 + k, 16, labels[k]);
            PutFormula(T + 3 + k, 17, formulas[k]);
        }
        SetNumberFormat(T + 3, 17, kAmount, T + 9, 17);
        SetFontSize(T + 2, 13, 10, T + 9, kLastColumn);
        AlignCells(T + 3, 16, T + 9, kLastColumn, 3);
        SetFontColor(T + 9, 16, 2, T + 9, kLastColumn);
        SetCellShading(T + 9, 16, 11, T + 9, kLastColumn);
        SelectCells(kFirstRow, 6);
    }
    // Named after the report, as the others; the sheet keeps the period.
    DeliverWorkbook(run, fraRep_514->title().simplified(), aborted || gAbort, row);
}

qint64 frmRep_514::BuildTempTables(ReportRun &run, bool closed)
{
    HourglassScope busy;
    qint64 periodId = 0;
    {
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT idperiodo FROM dbo.nom10002 WHERE idtipoperiodo=%1 AND ejercicio=%2 AND numeroperiodo=%3")
                .arg(m_cascade->periodTypeId())
                .arg(m_cascade->exercise())
                .arg(m_cascade->firstPeriod()));
        if (!rs.Eof())
            periodId = rs.Fields(0).toInt();
    }
    const qint64 conceptId = cboConcepto->currentData().toLongLong();
    run.createTempTable(QStringLiteral("MovsConcep01"),
                        QStringLiteral("SELECT idempleado AS IdEmp,importetotal AS Importe INTO #Temp_MovsConcep01 FROM dbo.nom1000")
                            + (closed ? QLatin1Char('7') : QLatin1Char('8'))
                            + QStringLiteral(" WHERE (importetotal<>0) AND (idperiodo=%1) AND (idconcepto=%2)")
                                  .arg(sql::number(periodId), sql::number(conceptId)));
    run.createTempTable(
        QStringLiteral("MovsConcep02"),
        QStringLiteral("SELECT T1.*,ISNULL(T2.codigoempleado,'') AS CodEmp,ISNULL(T2.apellidopaterno,'') AS ApePat,"
                       "ISNULL(T2.apellidomaterno,'') AS ApeMat,ISNULL(T2.nombre,'') AS Nombre,"
                       "ISNULL(T2.cuentapagoelectronico,'') AS CtaPagElect,ISNULL(T2.Clabeinterbancaria,'') AS CLABE,"
                       "ISNULL(T2.bancopagoelectronico,'') AS CveBanco,ISNULL(T2.numerosegurosocial,'') AS NSS,"
                       "ISNULL(T2.rfc,'') AS RFC,ISNULL(T2.homoclave,'') AS HomCve,T2.fechanacimiento AS FecNac,"
                       "ISNULL(T2.curpi,'') AS CURPi,ISNULL(T2.curpf,'') AS CURPf INTO #Temp_MovsConcep02"
                       " FROM #Temp_MovsConcep01 AS T1 LEFT OUTER JOIN dbo.nom10001 AS T2 ON T1.IdEmp=T2.idempleado"));
    run.createTempTable(QStringLiteral("MovsConcep"),
                        QStringLiteral("SELECT T1.*,ISNULL(T2.Descripcion,'') AS DscBanco INTO #Temp_MovsConcep FROM #Temp_MovsConcep02 AS T1"
                                       " LEFT OUTER JOIN nomGenerales.dbo.SATCatBancos AS T2"
                                       " ON T1.CveBanco COLLATE SQL_Latin1_General_CP1_CI_AI=T2.ClaveBanco COLLATE SQL_Latin1_General_CP1_CI_AI"));
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM #Temp_MovsConcep"));
    return rs.Eof() ? 0 : rs.Fields(0).toInt();
}

void frmRep_514::WriteSheetHeader(int order)
{
    UseFirstSheetOnly(8, 15);
    gXlSheet->setName((lblInfoPer->text().replace(QLatin1Char('/'), QLatin1Char('-')) + QString(31, QLatin1Char(' ')))
                          .left(31)
                          .trimmed());
    struct Column
    {
        const char *title;
        double width;
        bool text;
        bool amount;
        bool centre;
    };
    static const Column columns[kLastColumn] = {
        {"Csc", 6, false, false, true},          {"Código", 8, true, false, true},
        {"Apellido Paterno", 12, true, false, false}, {"Apellido Materno", 12, true, false, false},
        {"Nombre", 20, true, false, false},      {"Tipo Socio", 6, true, false, true},
        {"Cuenta", 12, true, false, true},       {"CLABE", 18, true, false, true},
        {"Banco", 10, true, false, false},       {"NSS", 12, true, false, true},
        {"RFC", 14, true, false, true},          {"CURP", 18, true, false, true},
        {"Monto a Pagar", 12, false, true, false}, {"Comisión", 10, false, true, false},
        {"IVA", 10, false, true, false},         {"Total a Facturar", 12, false, true, false},
        {"Sindicato Coord Sin Depósito", 12, false, true, false}};
    for (int c = 0; c < kLastColumn; ++c)
        FormatColumn(c + 1, columns[c].width, columns[c].text, columns[c].amount ? kAmount : QString(), false,
                     columns[c].centre, 0, false, QString::fromUtf8(columns[c].title), 11);
    const QString item = cboConcepto->currentText();
    const QString title = QStringLiteral("Transferencias POLQUA   [Ord: ") + optOrden[order - 1]->text() + QLatin1Char(']');
    const QString subtitle = lblInfoPer->text() + QStringLiteral("  Concep: ")
                             + QStringLiteral("PDO").mid(optPDO[0]->isChecked() ? 0 : optPDO[1]->isChecked() ? 1 : 2, 1)
                             + QLatin1Char('_') + item.left(4).trimmed() + QLatin1Char(' ') + item.mid(5).trimmed();
    int row = 3;
    WriteReportTitles(11, 12, 6, 12, title, 10, subtitle, 10, kLastColumn, true, row, true, 7);
    const QStringList labels = {QStringLiteral("Lista Nómina"),       QStringLiteral("Empresa Cliente"),
                                QStringLiteral("Periodo de Pago"),    QStringLiteral("Fecha de Recepción"),
                                QStringLiteral("Fecha de Proceso"),   QStringLiteral("Fecha de Pago"),
                                QStringLiteral("Fecha de Depósito")};
    const QStringList values = {QStringLiteral("Sindicato"), gCompanyName,         lblInfoPer->text(),
                                lblFechaDsc->text(),         lblFechaDsc->text(), lblFechaDsc->text(),
                                lblFechaDsc->text()};
    SetCellShading(4, 2, 15, 10, 6);
    for (int k = 0; k < 7; ++k) {
        PutCell(4 + k, 3, labels[k]);
        PutCell(4 + k, 4, values[k]);
    }
    AlignCells(4, 3, 10, 3, 3);
    SetFontColor(4, 3, 11, 10, 3);
    AlignCells(4, 4, 10, 4, 1);
    for (int c : {14, 15}) {
        gXlSheet->cells(10, c).setValue(XlValue(0.0));
        SetNumberFormat(10, c, QStringLiteral("0.00%"));
        AlignCells(10, c, 10, c, 2);
        SetCellShading(10, c, 15);
    }
    SelectCells(1, 1);
}
