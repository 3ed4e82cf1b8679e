// The run of the voucher-card load and the sheet it writes.

#include "frmRep_205.h"

#include "EmployeeCodes.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FixedWidth.h"
#include "Globals.h"
#include "Rep205Load.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SqlText.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QListWidget>
#include <QPushButton>
#include <QCheckBox>

#include <vector>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const char *const kOrders[4] = {"codigoempleado", "idtipoperiodo,codigoempleado", "nombrelargo,codigoempleado",
                                "idtipoperiodo,nombrelargo,codigoempleado"};

struct Range
{
    qint32 typeId = 0;
    int first = 0;
    int last = 0;
    bool vigente = false;
};

struct LoadRow
{
    qint32 typeId = 0;
    QString code;
    QString name;
    QString card;
    qint64 cents = 0;
};

} // namespace

struct frmRep_205::Run
{
    QString codeFrom, codeTo;
    std::vector<Range> ranges;
    int exercise = 0;
    QStringList conceptIds;
    QStringList conceptTexts;
    int order = 1;
    int cardField = 1;
    bool edenRed = false;
    bool review = false;
};

void frmRep_205::BuildTempTables(const Run &st, ReportRun &run)
{
    HourglassScope busy;
    // Null codes, names or card fields read as empty text.
    run.createTempTable(QStringLiteral("EmpsRango"),
                        QStringLiteral("SELECT idempleado,ISNULL(codigoempleado,'') AS codigoempleado,"
                                       "ISNULL(nombrelargo,'') AS nombrelargo,ISNULL(campoextra1,'') AS ExtTxt1,"
                                       "ISNULL(campoextra3,'') AS ExtTxt3 INTO #Temp_EmpsRango FROM dbo.nom10001"
                                       " WHERE (")
                            + EmployeeCodeBetween(QStringLiteral("codigoempleado"), st.codeFrom, st.codeTo) + QLatin1Char(')'));
    const QString kinds[2] = {QStringLiteral("Vig"), QStringLiteral("His")};
    for (int k = 0; k < 2; ++k) {
        QString sql = QStringLiteral("SELECT idtipoperiodo,idperiodo INTO #Temp_IdPers") + kinds[k]
                      + QStringLiteral(" FROM dbo.nom10002 WHERE (idperiodo=-999)");
        for (const Range &r : st.ranges)
            if (r.vigente == (k == 0))
                sql += QStringLiteral(" OR (idtipoperiodo=") + QString::number(r.typeId) + QStringLiteral(" AND ejercicio=")
                       + QString::number(st.exercise) + QStringLiteral(" AND numeroperiodo>=") + QString::number(r.first)
                       + QStringLiteral(" AND numeroperiodo<=") + QString::number(r.last) + QLatin1Char(')');
        run.createTempTable(QStringLiteral("IdPers") + kinds[k], sql);
    }
    const QString concepts = st.conceptIds.join(QLatin1Char(','));
    for (int k = 0; k < 2; ++k)
        run.createTempTable(QStringLiteral("MovsEmps0") + kinds[k],
                            QStringLiteral("SELECT E.*,M.idperiodo,M.importetotal,M.idconcepto INTO #Temp_MovsEmps0") + kinds[k]
                                + QStringLiteral(" FROM #Temp_EmpsRango AS E INNER JOIN ")
                                + (k == 0 ? QStringLiteral("dbo.nom10008") : QStringLiteral("dbo.nom10007"))
                                + QStringLiteral(" AS M ON E.idempleado=M.idempleado WHERE M.idconcepto IN (") + concepts
                                + QStringLiteral(") AND M.idperiodo IN (SELECT idperiodo FROM #Temp_IdPers") + kinds[k]
                                + QLatin1Char(')'));
    for (int k = 0; k < 2; ++k)
        run.createTempTable(QStringLiteral("MovsEmps1") + kinds[k],
                            QStringLiteral("SELECT M.*,I.idtipoperiodo INTO #Temp_MovsEmps1") + kinds[k]
                                + QStringLiteral(" FROM #Temp_MovsEmps0") + kinds[k] + QStringLiteral(" AS M INNER JOIN #Temp_IdPers")
                                + kinds[k] + QStringLiteral(" AS I ON M.idperiodo=I.idperiodo"));
    run.createTempTable(QStringLiteral("MovsEmps1"),
                        QStringLiteral("SELECT * INTO #Temp_MovsEmps1 FROM #Temp_MovsEmps1Vig UNION ALL SELECT * FROM #Temp_MovsEmps1His"));
    run.createTempTable(QStringLiteral("MovsEmps"),
                        QStringLiteral("SELECT idtipoperiodo,idempleado,codigoempleado,nombrelargo,ExtTxt1,ExtTxt3,"
                                       "sum(importetotal) AS ImpTot INTO #Temp_MovsEmps FROM #Temp_MovsEmps1"
                                       " GROUP BY idtipoperiodo,idempleado,codigoempleado,nombrelargo,ExtTxt1,ExtTxt3"));
}

void frmRep_205::runReport(ReportRun &run)
{
    Run st;
    st.codeFrom = cmdCodInFi[0]->text();
    st.codeTo = cmdCodInFi[1]->text().isEmpty() ? OpenUpperBound() : cmdCodInFi[1]->text();
    for (int i = 0; i < lstPers->count(); ++i) {
        const rep205::RangeItem item = rep205::ParseRangeItem(lstPers->item(i)->text());
        const qint64 data = lstPers->item(i)->data(Qt::UserRole).toLongLong();
        st.ranges.push_back({qint32(data - (item.vigente ? 1000 : 0)), item.first, item.last, item.vigente});
    }
    st.exercise = m_listEjercicio;
    for (int i = 0; i < lstConcepto->count(); ++i)
        if (lstConcepto->item(i)->checkState() == Qt::Checked) {
            st.conceptIds << QString::number(lstConcepto->item(i)->data(Qt::UserRole).toLongLong());
            st.conceptTexts << lstConcepto->item(i)->text().trimmed();
        }
    st.order = chosenOrder();
    st.cardField = m_cardField;
    st.edenRed = m_edenRed;
    st.review = CheckValue(chkInfoExtra) == 1;

    run.nothingProduced(NothingFoundText());
    if (st.ranges.empty() || st.conceptIds.isEmpty())
        return;
    BuildTempTables(st, run);

    // Every record is made before anything is written: a load that cannot hold
    // an employee's card or amount is refused whole, naming the employees.
    std::vector<LoadRow> rows;
    {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_MovsEmps WHERE ImpTot>0 ORDER BY ")
                                               + QLatin1String(kOrders[st.order - 1]));
        rows.reserve(size_t(rs.RecordCount()));
        const QString cardColumn = st.cardField == 1 ? QStringLiteral("ExtTxt1") : QStringLiteral("ExtTxt3");
        for (; !rs.Eof(); rs.MoveNext())
            rows.push_back({qint32(rs.Fields(QStringLiteral("idtipoperiodo")).toInt()),
                            rs.Fields(QStringLiteral("codigoempleado")).text(),
                            rs.Fields(QStringLiteral("nombrelargo")).text(), rs.Fields(cardColumn).text().trimmed(),
                            rs.Fields(QStringLiteral("ImpTot")).toCurrency().rounded(2).tenThousandths() / 100});
    }
    // Every sum zero or negative is nothing to load.
    if (rows.empty())
        return;

    QStringList refused;
    qint64 total = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const LoadRow &r = rows[i];
        QString why = rep205::CardRefusal(r.card, !st.edenRed);
        if (why.isEmpty() && !st.edenRed && !rep205::DetailRecord(int(i + 1), r.card, r.cents))
            why = QStringLiteral("importe que no cabe en el registro (") + QString::number(double(r.cents) / 100, 'f', 2)
                  + QLatin1Char(')');
        if (!why.isEmpty())
            refused << QStringLiteral("   ") + r.code + QStringLiteral("  ") + r.name + QStringLiteral(":  ") + why;
        total += r.cents;
    }
    if (refused.isEmpty() && !st.edenRed && !rep205::SummaryRecord(m_numCliente, int(rows.size()), total))
        refused << QStringLiteral("   Total de ") + QString::number(double(total) / 100, 'f', 2)
                       + QStringLiteral(" que no cabe en el registro 05");
    if (!refused.isEmpty()) {
        run.nothingProduced(kCrLf + QStringLiteral(" Datos que NO caben en la Carga:") + kCrLf + refused.join(kCrLf));
        return;
    }

    StartWorkbook(run);
    WriteSheetHeader(st);
    const int base = st.edenRed ? 1 : 2;
    const int reviewColumn = st.edenRed ? 11 : 3;
    run.setProgressMax(int(rows.size()));
    int written = 0;
    qint64 writtenTotal = 0;
    for (const LoadRow &r : rows) {
        if (gAbort)
            break;
        ++written;
        writtenTotal += r.cents;
        const int row = base + written;
        if (st.edenRed) {
            gXlSheet->cells(row, 1).setValue(XlValue(r.code));
            gXlSheet->cells(row, 2).setValue(XlValue(r.card));
            gXlSheet->cells(row, 3).setValue(XlValue(fixedwidth::CentsText(r.cents)));
        } else {
            gXlSheet->cells(row, 1).setValue(XlValue(*rep205::DetailRecord(written, r.card, r.cents)));
        }
        if (st.review)
            gXlSheet->cells(row, reviewColumn)
                .setValue(XlValue(r.code + QStringLiteral(" / ") + r.name + QStringLiteral(" / ")
                                  + LookupPeriodRangeLabel(r.typeId)));
        if (run.step(written))
            break;
    }
    const bool aborted = gAbort;
    if (st.review)
        gXlSheet->cells(1, reviewColumn).setValue(XlValue(st.conceptTexts.join(QStringLiteral(" //   "))));
    if (st.edenRed) {
        const QStringList header = rep205::EdenRedHeaderCells(
            {m_sucEdenRed, m_gruEdenRed, m_cliEdenRed, m_nomCiaEdenRed, m_fecDisp}, written, writtenTotal);
        for (int c = 0; c < header.size(); ++c)
            gXlSheet->cells(1, c + 1).setValue(XlValue(header[c]));
    } else {
        gXlSheet->cells(1, 1).setValue(XlValue(rep205::MarkerLine()));
        gXlSheet->cells(2, 1).setValue(XlValue(*rep205::SummaryRecord(m_numCliente, written, writtenTotal)));
    }
    SelectCells(1, 1);
    DeliverWorkbook(run, ReportTitle().trimmed(), aborted, written);
}

void frmRep_205::WriteSheetHeader(const Run &st)
{
    UseFirstSheetOnly(10, 12);
    gXlSheet->setName(st.edenRed ? QStringLiteral("Para Carga de Saldos (EDENRED)") : QStringLiteral("Para Carga de Saldos"));
    if (st.edenRed) {
        for (int c = 1; c <= 9; ++c)
            FormatColumn(c, c == 6 ? 30 : 10, true, QString(), false, false, 0, false, QString(), 0);
    } else {
        FormatColumn(1, 70, true, QString(), false, false, 0, false, QString(), 0);
    }
    if (st.review)
        FormatColumn(st.edenRed ? 11 : 3, 40, true, QString(), false, false, 0, false, QString(), 0);
    SelectCells(1, 1);
}
