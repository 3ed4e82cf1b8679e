// The run of the concept movements report and the sheet it writes.

#include "frmRep_201.h"

#include "Catalogs.h"
#include "ExcelCellHelpers.h"
#include "FieldDate.h"
#include "ExcelSheetHelpers.h"
#include "Globals.h"
#include "PeriodReports.h"
#include "GroupTotals.h"
#include "LeadingNumber.h"
#include "PeriodCascade.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "Schema.h"
#include "WorkbookFormats.h"
#include "XlGlobals.h"
#include "WorkbookRun.h"
#include "XlNumberFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

using namespace rep201;

namespace {


// An empty text leaves the cell untouched, so blank values write nothing.
void putText(int row, int col, const QString &text)
{
    if (!text.isEmpty())
        gXlSheet->cells(row, col).setValue(XlValue(text));
}

// Fills the cell with a solid pattern in the given palette colour index.
void shade(int row, int col, int colour)
{
    XlInterior in = gXlSheet->cells(row, col).interior();
    in.setColorIndex(colour);
    in.setPattern(Xl::Solid);
}

// One sheet row's worth of amounts: per concept its sum and whether a
// perception of it has negative parts; in single-net mode the receipt.
struct RowAmounts
{
    // One entry per chosen concept, in list order, parallel to negative. A row with any false is
    // not written.
    QList<Currency> amounts;
    QList<bool> negative;
    QStringList receipt;   // the seven receipt fields, [0]..[6]
    bool any = false;
};

} // namespace

// The run's state. Options are copied from the window at the start, the amounts are loaded once
// from the temporary tables, and the fields under "Writing" are the cursor for the sheet rows and
// groups.
struct frmRep_201::Run
{
    // Options
    qint32 typeId = 0;
    QString typeName;
    int first = 0, last = 0, exercise = 0;
    bool current = false;
    int order = 1;
    int cenField = 1;
    qint64 cenFrom = 0, cenTo = 0;
    qint64 benefit = 0;
    OptionalFlags optional{};
    bool signature = false;
    bool classification = false;
    QList<qint64> conceptIds;
    QString signs;
    QStringList items;
    bool netOnly = false;
    bool singleNet = false;
    ColumnMap map{};
    int amountColumns = 0;

    // Loaded once
    QHash<qint64, QHash<qint64, QPair<Currency, bool>>> amounts;   // employee -> concept -> (sum, negative)
    // One receipt of an employee in single-net mode. receipts is the employee's receipt count in
    // the period. fields holds, in order, state, type, UUID, issue time text, DSL guid, voucher
    // version and complement version.
    struct Doc
    {
        qint64 id = 0;
        int receipts = 0;
        QStringList fields;
        Currency total, net;
        bool negative = false;
    };
    QHash<qint64, QList<Doc>> docs;
    // Negative parts keyed by (employee, concept), one entry per movement, ordered by period
    // number.
    QHash<QPair<qint64, qint64>, QList<NegativeParts>> negatives;

    // Writing
    GroupedRows rows;
    // Last data row written; the global total of code order spans row 6 to here.
    int lastWritten = 0;
    SheetWaitNote wait;
    // -1 and "**" mark that no group has been opened yet, so the first group break closes nothing.
    qint64 prevKey = -1;
    QString prevBank = QStringLiteral("**");
    QString groupLabel;
    bool anyRow = false;
};

void frmRep_201::runReport(ReportRun &run)
{
    Run st;
    st.typeId = m_cascade->periodTypeId();
    st.typeName = m_cascade->periodTypeName();
    st.first = m_cascade->firstPeriod();
    st.last = m_cascade->lastPeriod();
    st.exercise = m_cascade->exercise();
    st.current = m_cascade->mode() != PeriodCascade::Mode::Historico;
    st.order = chosenOrder();
    // The combo index becomes field 1 to 5, and no selection (-1) gives 1.
    st.cenField = qBound(1, cboCENNum->currentIndex() + 1, 5);
    st.cenFrom = cmdCENInFi[0]->text().trimmed().toLongLong();
    st.cenTo = cmdCENInFi[1]->text().trimmed().toLongLong();
    // The benefit number is read from the front of the combo text. Only values above 0 filter, so
    // "all" reads as 0.
    st.benefit = LeadingNumberText(cboTipPrest->currentText(), false).toLongLong();
    for (int i = 1; i <= kOptionalFields && i <= lstOptFlds->count(); ++i)
        st.optional[i] = lstOptFlds->item(i - 1)->checkState() == Qt::Checked;
    st.signature = CheckValue(chkFirma) == 1;
    st.classification = TableExists(QStringLiteral("qzt"), QStringLiteral("ClasifCEN"));
    st.items = conceptItems();
    // The sign of each concept is the second character of its item text; it is used later in the
    // row's total formula.
    for (int i = 0; i < lstConceps->count(); ++i) {
        st.conceptIds << lstConceps->item(i)->data(Qt::UserRole).toLongLong();
        st.signs += st.items[i].mid(1, 1);
    }
    st.netOnly = IsNetOnly(st.items);
    // Single-net means net-only concepts over one period: one row per receipt with its state. The
    // flag is also kept on the window.
    st.singleNet = m_singleNet = st.netOnly && st.first == st.last;
    const int n = int(st.conceptIds.size());
    // A total column is added only for two or more concepts: 3 concepts give 4 amount columns, 1
    // gives 1.
    st.amountColumns = n > 1 ? n + 1 : n;
    st.map = BuildColumnMap(n, st.netOnly, st.signature, st.optional, st.singleNet);

    // The nothing-found text is set before the early returns below, each of which ends the run
    // without a workbook.
    run.nothingProduced(NothingFoundText(QStringLiteral("Información")));

    // Movements of the chosen concepts and periods.
    QStringList ids;
    for (qint64 id : st.conceptIds)
        ids << QString::number(id);
    const QString num = QString::number(st.typeId);
    // Period ids of the chosen type and exercise whose numbers fall between first and last, both
    // ends included.
    run.createTempTable(QStringLiteral("Periodos"),
                        QStringLiteral("SELECT idperiodo AS IdPer INTO #Temp_Periodos FROM dbo.nom10002 WHERE (idtipoperiodo=")
                            + num + QStringLiteral(") AND (ejercicio=") + QString::number(st.exercise)
                            + QStringLiteral(") AND (numeroperiodo>=") + QString::number(st.first)
                            + QStringLiteral(") AND (numeroperiodo<=") + QString::number(st.last) + QLatin1Char(')'));
    // Current and future modes read the movements from nom10008 and the historic mode reads them
    // from nom10007, restricted to the chosen concept ids.
    run.createTempTable(
        QStringLiteral("MovsConce00"),
        QStringLiteral("SELECT ISNULL(T1.idempleado,0) AS IdEmp,ISNULL(T1.idperiodo,0) AS IdPer,ISNULL(T1.idconcepto,0) AS IdCon,"
                       "ISNULL(T1.importetotal,0) AS ImpteT,ISNULL(T1.importe1,0) AS Impte1,ISNULL(T1.importe2,0) AS Impte2,"
                       "ISNULL(T1.importe3,0) AS Impte3,ISNULL(T1.importe4,0) AS Impte4 INTO #Temp_MovsConce00 FROM dbo.nom1000")
            + (st.current ? QLatin1Char('8') : QLatin1Char('7'))
            + QStringLiteral(" AS T1 INNER JOIN #Temp_Periodos AS T2 ON (T1.idperiodo=T2.IdPer) WHERE T1.idconcepto IN (")
            + ids.join(QLatin1Char(',')) + QLatin1Char(')'));
    run.createTempTable(QStringLiteral("MovsConce01"),
                        QStringLiteral("SELECT T1.*,ISNULL(RTRIM(T2.tipoconcepto),'') AS TipCon INTO #Temp_MovsConce01 FROM #Temp_MovsConce00 AS T1"
                                       " INNER JOIN dbo.nom10004 AS T2 ON (T1.IdCon=T2.idconcepto)"));
    // Movements with any negative part, with their period number, feed the negative-amount notes.
    run.createTempTable(QStringLiteral("DetaMovsNeg"),
                        QStringLiteral("SELECT T1.*,ISNULL(T2.numeroperiodo,0) AS NumPer INTO #Temp_DetaMovsNeg FROM #Temp_MovsConce01 AS T1"
                                       " INNER JOIN dbo.nom10002 AS T2 ON (T1.IdPer=T2.idperiodo) WHERE (T1.Impte1<0) OR (T1.Impte2<0)"
                                       " OR (T1.Impte3<0) OR (T1.Impte4<0)"));
    // Only perception ('P') movements with a negative part are counted, per employee and concept.
    // The left join below gives 0 where none exist.
    run.createTempTable(QStringLiteral("MovsNeg"),
                        QStringLiteral("SELECT IdEmp,IdCon,COUNT(*) AS TotRgsImpNeg INTO #Temp_MovsNeg FROM #Temp_MovsConce01"
                                       " WHERE (TipCon='P') AND ((Impte1<0) OR (Impte2<0) OR (Impte3<0) OR (Impte4<0)) GROUP BY IdEmp,IdCon"));
    run.createTempTable(QStringLiteral("MovsConce02"),
                        QStringLiteral("SELECT T1.*,ISNULL(T2.TotRgsImpNeg,0) AS TotRgsImpNeg INTO #Temp_MovsConce02 FROM #Temp_MovsConce01 AS T1"
                                       " LEFT OUTER JOIN #Temp_MovsNeg AS T2 ON (T1.IdEmp=T2.IdEmp) AND (T1.IdCon=T2.IdCon)"));
    // Payroll versions without the stamped receipts have no receipt to show.
    const bool receipts = st.singleNet && TableExists(QStringLiteral("dbo"), QStringLiteral("nom10043"));
    if (receipts) {
        // The net concept is the one numbered 0 with type 'N'. The period is the first row of
        // #Temp_Periodos, which holds one period in single-net mode.
        qint64 netId = 0, periodId = 0;
        {
            sql::Recordset rs = gCnn.OpenRecordset(
                QStringLiteral("SELECT idconcepto FROM dbo.nom10004 WHERE (numeroconcepto=0) AND (tipoconcepto='N')"));
            if (!rs.Eof())
                netId = rs.Fields(0).toInt();
        }
        {
            sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT IdPer FROM #Temp_Periodos"));
            if (!rs.Eof())
                periodId = rs.Fields(0).toInt();
        }
        const QString per = QString::number(periodId);
        run.createTempTable(QStringLiteral("Recs43"),
                            QStringLiteral("SELECT IdEmpleado AS IdEmp,COUNT(*) AS Recs43 INTO #Temp_Recs43 FROM dbo.Nom10043 WHERE (IdPeriodo=")
                                + per + QStringLiteral(") GROUP BY IdEmpleado"));
        run.createTempTable(QStringLiteral("MovsConce03"),
                            QStringLiteral("SELECT T1.*,ISNULL(T2.Recs43,0) AS Recs43 INTO #Temp_MovsConce03 FROM #Temp_MovsConce02 AS T1"
                                           " LEFT OUTER JOIN #Temp_Recs43 AS T2 ON (T1.IdEmp=T2.IdEmp)"));
        run.createTempTable(
            QStringLiteral("EmpRecs43"),
            QStringLiteral("SELECT IdDocumento AS IdDoc,IdEmpleado AS IdEmp,ISNULL(TipoDocumento,8) AS TipDoc,ISNULL(Estado,0) AS EdoDoc,"
                           "ISNULL(UUID,'') AS UUID,FechaEmision AS FecEmi,ISNULL(GUIDDocumentoDSL,'') AS UUIDDSL,"
                           "ISNULL(vComprobante,'') AS VerCompro,ISNULL(vComplemento,'') AS VerComple,"
                           "ROW_NUMBER() OVER(PARTITION BY IdEmpleado ORDER BY IdDocumento) AS RowNum INTO #Temp_EmpRecs43"
                           " FROM dbo.nom10043 WHERE IdPeriodo=")
                + per);
        // The join is on the employee only, so each movement row pairs with each receipt the
        // employee has in the period, and with none (id 0, type 8) when the employee has no
        // receipt.
        run.createTempTable(
            QStringLiteral("MovsConce04"),
            QStringLiteral("SELECT T1.*,ISNULL(T2.IdDoc,0) AS IdDoc,ISNULL(T2.TipDoc,8) AS TipDoc,ISNULL(T2.EdoDoc,0) AS EdoDoc,"
                           "ISNULL(T2.UUID,'') AS UUID,T2.FecEmi,ISNULL(T2.UUIDDSL,'') AS UUIDDSL,ISNULL(T2.VerCompro,'') As VerCompro,"
                           "ISNULL(T2.VerComple,'') AS VerComple INTO #Temp_MovsConce04 FROM #Temp_MovsConce03 AS T1"
                           " LEFT OUTER JOIN #Temp_EmpRecs43 AS T2 ON (T1.IdEmp=T2.IdEmp)"));
        // The net amount of each receipt comes from nom10044 for the net concept. Without that
        // table it is 0.
        if (TableExists(QStringLiteral("dbo"), QStringLiteral("nom10044")))
            run.createTempTable(QStringLiteral("MovsConce"),
                                QStringLiteral("SELECT T1.*,ISNULL(T2.importetotal,0) AS ImpteNeto INTO #Temp_MovsConce FROM #Temp_MovsConce04 AS T1"
                                               " LEFT OUTER JOIN dbo.nom10044 AS T2 ON (T1.IdDoc=T2.IdDocumento) AND (T2.idconcepto=")
                                    + QString::number(netId) + QLatin1Char(')'));
        else
            run.createTempTable(QStringLiteral("MovsConce"),
                                QStringLiteral("SELECT T1.*,0 AS ImpteNeto INTO #Temp_MovsConce FROM #Temp_MovsConce04 AS T1"));
    } else {
        run.createTempTable(QStringLiteral("MovsConce"), QStringLiteral("SELECT * INTO #Temp_MovsConce FROM #Temp_MovsConce02"));
    }
    gCnn.Execute(QStringLiteral("CREATE INDEX Index_Tmp_IdEmp ON #Temp_MovsConce(IdEmp)"));
    // No movements at all ends the run with the nothing-found text.
    if (CountTableRows(QStringLiteral("#Temp_MovsConce")) == 0)
        return;

    if (st.singleNet) {
        // Both forms give the same 13 columns in the same positions. Without receipts they carry
        // placeholders: document 0, count 0, state 0, type 8, empty texts and a null date.
        const QString sql = receipts
            ? QStringLiteral("SELECT IdEmp,IdDoc,MAX(Recs43),MAX(EdoDoc),MAX(TipDoc),MAX(UUID),MAX(FecEmi),MAX(UUIDDSL),"
                             "MAX(VerCompro),MAX(VerComple),ISNULL(SUM(ImpteT),0),ISNULL(SUM(ImpteNeto),0),"
                             "ISNULL(SUM(TotRgsImpNeg),0) FROM #Temp_MovsConce GROUP BY IdEmp,IdDoc ORDER BY IdEmp,IdDoc")
            : QStringLiteral("SELECT IdEmp,0,0,0,8,'',NULL,'','','',ISNULL(SUM(ImpteT),0),0,ISNULL(SUM(TotRgsImpNeg),0)"
                             " FROM #Temp_MovsConce GROUP BY IdEmp");
        sql::Recordset rs = gCnn.OpenRecordset(sql);
        for (; !rs.Eof(); rs.MoveNext()) {
            Run::Doc d;
            d.id = rs.Fields(1).toInt();
            d.receipts = int(rs.Fields(2).toInt());
            const QDateTime issued = rs.Fields(6).isNull() ? QDateTime() : rs.Fields(6).toDateTime();
            d.fields = {QString::number(rs.Fields(3).toInt()), QString::number(rs.Fields(4).toInt()),
                        rs.Fields(5).text().trimmed(),
                        issued.isValid() ? issued.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) : QString(),
                        rs.Fields(7).text().trimmed(), rs.Fields(8).text().trimmed(), rs.Fields(9).text().trimmed()};
            d.total = rs.Fields(10).toCurrency();
            d.net = rs.Fields(11).toCurrency();
            d.negative = rs.Fields(12).toInt() > 0;
            // Receipts are grouped per employee in IdDoc order; writeEmployee reads the count from
            // the first one.
            st.docs[rs.Fields(0).toInt()].append(d);
        }
    } else {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
            "SELECT IdEmp,IdCon,ISNULL(SUM(ImpteT),0),ISNULL(SUM(TotRgsImpNeg),0) FROM #Temp_MovsConce GROUP BY IdEmp,IdCon"));
        // Otherwise the sum is kept per employee and concept. The negative flag is set when any
        // counted perception movement had a negative part.
        for (; !rs.Eof(); rs.MoveNext())
            st.amounts[rs.Fields(0).toInt()][rs.Fields(1).toInt()] = {rs.Fields(2).toCurrency(), rs.Fields(3).toInt() > 0};
    }
    {
        // Parts 1 to 4 come from result columns 3 to 6.
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
            "SELECT IdEmp,IdCon,NumPer,Impte1,Impte2,Impte3,Impte4 FROM #Temp_DetaMovsNeg ORDER BY IdEmp,IdCon,NumPer"));
        for (; !rs.Eof(); rs.MoveNext()) {
            NegativeParts p;
            p.period = int(rs.Fields(2).toInt());
            for (int i = 1; i <= 4; ++i)
                p.parts[i] = rs.Fields(2 + i).toCurrency();
            st.negatives[{rs.Fields(0).toInt(), rs.Fields(1).toInt()}].append(p);
        }
    }

    StartWorkbook(run);
    QDate start, end;
    GetPeriodDates(st.typeId, st.first, st.last, start, end, st.exercise);
    QString subtitle = QStringLiteral("Periodo ") + st.typeName + QStringLiteral(" (") + QString::number(st.first)
                       + QStringLiteral(", ") + start.toString(QStringLiteral("yyyy/MM/dd"));
    if (st.first < st.last)
        subtitle += QStringLiteral("  al  ") + QString::number(st.last) + QStringLiteral(", ")
                    + end.toString(QStringLiteral("yyyy/MM/dd"));
    subtitle += QStringLiteral(") en Importe");
    if (st.netOnly)
        subtitle += QStringLiteral(" Todos");
    WriteSheetHeader(st, subtitle);
    // The titles end at row 5. The first data row is 6, which is also where the global total of
    // code order starts.
    st.rows.row = 5;
    st.rows.groupFirstRow = 6;

    st.wait.showHeader(9);
    QString cenSelect = QStringLiteral(",0 AS ValCEN");
    QString where;
    // Order 6 reads the chosen numeric extra field and keeps employees whose value lies in the
    // range. A "to" of 0 means no upper limit short of 999999, so 10 to 0 keeps 10 through 999999.
    if (st.order == 6) {
        const QString field = QStringLiteral("T1.ccampoextranumerico") + QString::number(st.cenField);
        cenSelect = QStringLiteral(",ISNULL(") + field + QStringLiteral(",0) AS ValCEN");
        where = QLatin1Char('(') + field + QStringLiteral(">=") + QString::number(st.cenFrom) + QStringLiteral(") AND (")
                + field + QStringLiteral("<=") + QString::number(st.cenTo == 0 ? 999999 : st.cenTo) + QLatin1Char(')');
    }
    // The benefit filter is ANDed onto any extra-field filter.
    if (st.benefit > 0)
        where += (where.isEmpty() ? QString() : QStringLiteral(" AND ")) + QStringLiteral("(T1.tipoprestacion=")
                 + QString::number(st.benefit) + QLatin1Char(')');
    if (!where.isEmpty())
        where = QStringLiteral(" WHERE ") + where;
    // Payroll versions without the interbank account column show none.
    const QString clabe = ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10001"), QStringLiteral("ClabeInterbancaria"))
                              ? QStringLiteral("ISNULL(T1.ClabeInterbancaria,'') AS CLABE,")
                              : QStringLiteral("'' AS CLABE,");
    run.createTempTable(
        QStringLiteral("EmpsBck0"),
        QStringLiteral("SELECT T1.idempleado AS IdEmp,ISNULL(T1.codigoempleado,'') AS CodEmp,ISNULL(T1.iddepartamento,0) AS IdDep,"
                       "ISNULL(T1.idpuesto,0) AS IdPue,ISNULL(T1.nombrelargo,'') AS NomLarg,ISNULL(T1.cuentapagoelectronico,'') AS CtaPagElec,"
                       "ISNULL(T1.bancopagoelectronico,'') AS BcoPagElec,ISNULL(T1.formapago,'') AS FormPag,"
                       "ISNULL(RTRIM(T1.estadoempleado),'') AS EdoEmp,T1.fechaalta AS FecA,T1.fechabaja AS FecB,T1.fechareingreso as FecR,"
                       "ISNULL(T1.campoextra1,'') AS CET1,ISNULL(T1.campoextra2,'') AS CET2,ISNULL(T1.campoextra3,'') AS CET3,"
                       "ISNULL(T1.ccampoextranumerico1,0) AS CEN1,ISNULL(T1.ccampoextranumerico2,0) AS CEN2,"
                       "ISNULL(T1.ccampoextranumerico3,0) AS CEN3,ISNULL(T1.ccampoextranumerico4,0) AS CEN4,"
                       "ISNULL(T1.ccampoextranumerico5,0) AS CEN5,")
            + clabe
            + QStringLiteral("ISNULL(T1.numerosegurosocial,'') AS NumAfilIMSS,ISNULL(T1.RFC,'') AS RFC,T1.fechanacimiento AS FecN,"
                             "ISNULL(T1.Homoclave,'') AS HomCve,ISNULL(T1.curpi,'') AS CURPi,ISNULL(T1.curpf,'') AS CURPf,"
                             "ISNULL(T1.nombre,'') AS Nombre,ISNULL(T1.apellidopaterno,'') AS ApePat,"
                             "ISNULL(T1.apellidomaterno,'') AS ApeMat,ISNULL(T1.tipoprestacion,0) AS TipPrest,"
                             "ISNULL(T2.Nombre,'') AS NomTipPrest")
            + cenSelect
            + QStringLiteral(" INTO #Temp_EmpsBck0 FROM dbo.nom10001 AS T1 LEFT OUTER JOIN dbo.nom10050 AS T2 ON (T1.tipoprestacion=T2.IDTabla)")
            + where);
    // Each step adds column DscCENk by joining field k's classification values, chaining EmpsBck0
    // through EmpsBck5. Without classification the five columns are added empty so writeEmployee
    // finds them either way.
    if (st.classification) {
        for (int i = 1; i <= 5; ++i) {
            const QString k = QString::number(i);
            run.createTempTable(QStringLiteral("EmpsBck") + k,
                                QStringLiteral("SELECT T1.*,ISNULL(T2.DscCampExtN,'') AS DscCEN") + k + QStringLiteral(" INTO #Temp_EmpsBck")
                                    + k + QStringLiteral(" FROM #Temp_EmpsBck") + QString::number(i - 1)
                                    + QStringLiteral(" AS T1 LEFT OUTER JOIN ") + ClassificationValues(i) + QStringLiteral(" AS T2 ON (T1.CEN") + k
                                    + QStringLiteral("=T2.ValCampExtN)"));
        }
        run.createTempTable(QStringLiteral("Emps00"), QStringLiteral("SELECT * INTO #Temp_Emps00 FROM #Temp_EmpsBck5"));
    } else {
        run.createTempTable(QStringLiteral("Emps00"),
                            QStringLiteral("SELECT *,'' AS DscCEN1,'' AS DscCEN2,'' AS DscCEN3,'' AS DscCEN4,'' AS DscCEN5"
                                           " INTO #Temp_Emps00 FROM #Temp_EmpsBck0"));
    }
    // Department and position orders need the catalog number for sorting; the other orders add no
    // column.
    QString emps01 = QStringLiteral("SELECT T1.*");
    if (st.order == 2)
        emps01 += QStringLiteral(",ISNULL(T2.numerodepartamento,0) AS NumDep INTO #Temp_Emps01 FROM #Temp_Emps00 AS T1"
                                 " LEFT OUTER JOIN dbo.nom10003 AS T2 ON (T1.IdDep=T2.iddepartamento)");
    else if (st.order == 3)
        emps01 += QStringLiteral(",ISNULL(T2.numeropuesto,0) AS NumPue INTO #Temp_Emps01 FROM #Temp_Emps00 AS T1"
                                 " LEFT OUTER JOIN dbo.nom10006 AS T2 ON (T1.IdPue=T2.idpuesto)");
    else
        emps01 += QStringLiteral(" INTO #Temp_Emps01 FROM #Temp_Emps00 AS T1");
    run.createTempTable(QStringLiteral("Emps01"), emps01);
    // Bank and payment-form descriptions are matched on their keys without regard to case or
    // accents.
    run.createTempTable(QStringLiteral("Emps02"),
                        QStringLiteral("SELECT T1.*,ISNULL(T2.Descripcion,'') AS DscBcoPagElec INTO #Temp_Emps02 FROM #Temp_Emps01 AS T1"
                                       " LEFT OUTER JOIN nomGenerales.dbo.SATCatBancos AS T2 ON (T1.BcoPagElec COLLATE"
                                       " SQL_Latin1_General_CP1_CI_AI=T2.ClaveBanco COLLATE SQL_Latin1_General_CP1_CI_AI)"));
    run.createTempTable(QStringLiteral("Emps03"),
                        QStringLiteral("SELECT T1.*,ISNULL(T2.Descripcion,'') AS DscFormPag INTO #Temp_Emps03 FROM #Temp_Emps02 AS T1"
                                       " LEFT OUTER JOIN nomGenerales.dbo.SATCatFormasPago AS T2 ON (T1.FormPag COLLATE"
                                       " SQL_Latin1_General_CP1_CI_AI=T2.ClaveFormaPago COLLATE SQL_Latin1_General_CP1_CI_AI)"));
    const qint64 employees = CountTableRows(QStringLiteral("#Temp_Emps03"));
    st.wait.hideHeader(9);
    // Nobody left after the filters, or nobody with amounts: the nothing-found
    // message rather than a workbook without rows.
    if (employees == 0)
        return;

    // The groups break on the id: departments (positions) sharing a number are sorted apart.
    static const char *const sortKeys[6] = {"CodEmp", "NumDep,IdDep,CodEmp", "NumPue,IdPue,CodEmp", "TipPrest,CodEmp",
                                            "BcoPagElec,CodEmp", "ValCEN,CodEmp"};
    // Progress counts employees after all filters, written or not.
    run.setProgressMax(int(employees));
    st.wait.showBelow(st.rows.row);
    // sortKeys is indexed by order - 1. Department and position orders sort by number and then by
    // id, so employees of two departments sharing a number stay apart, because groupBreak breaks
    // on the id.
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps03 ORDER BY ")
                                           + QLatin1String(sortKeys[st.order - 1]));
    int processed = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        // gAbort is checked before each employee. A true result from run.step also ends the loop
        // but leaves aborted false, so the totals are still written.
        if (gAbort)
            break;
        writeEmployee(rs, st);
        ++processed;
        if (run.step(processed))
            break;
    }
    rs.Close();
    const bool aborted = gAbort;
    if (!aborted) {
        st.wait.hide();
        if (st.anyRow) {
            // Code order has no groups: one global total over rows 6 to the last written. The
            // other orders close the last open group, leave a blank row and total the subtotal
            // rows that noteSubtotal recorded.
            if (st.order == 1) {
                WriteSubtotalRow(st, QStringLiteral("Global"), 6, st.lastWritten, QString());
            } else {
                closeGroup(st);
                st.rows.row += 1;
                WriteSubtotalRow(st, QStringLiteral("Global"), 0, 0, st.rows.subtotalRows);
            }
        }
        gXlSheet->cells(st.rows.row, 1).select();
    }
    // A run that wrote no row ends with the nothing-found text; an aborted run still delivers what
    // it wrote.
    if (!st.anyRow && !aborted)
        return;
    DeliverWorkbook(run, ReportTitle().trimmed(), aborted, st.rows.row);
}

void frmRep_201::writeEmployee(const sql::Recordset &rs, Run &st)
{
    auto text = [&rs](const char *name) { return rs.Fields(QLatin1String(name)).text(); };
    const qint64 id = rs.Fields(QStringLiteral("IdEmp")).toInt();

    // The rows of this employee: one, or one per receipt when the net concept of one
    // period has two receipts or more.
    QList<RowAmounts> rows;
    if (st.singleNet) {
        const QList<Run::Doc> docs = st.docs.value(id);
        // The receipt count is the same on every receipt of the employee, so the first one
        // decides. Two or more receipts give one row each with that receipt's net amount.
        // Otherwise the totals of all receipts are summed into one row that takes the first
        // receipt's fields, or placeholders when there is none.
        const bool several = !docs.isEmpty() && docs.first().receipts >= 2;
        if (several) {
            for (const Run::Doc &d : docs) {
                RowAmounts r;
                r.amounts = {d.net};
                r.negative = {d.negative};
                r.receipt = d.fields;
                r.any = d.net != Currency();
                rows << r;
            }
        } else {
            RowAmounts r;
            Currency total;
            bool negative = false;
            for (const Run::Doc &d : docs) {
                total += d.total;
                negative = negative || d.negative;
            }
            r.amounts = {total};
            r.negative = {negative};
            // The placeholders match the no-receipt query: state "0", type "8" and five empty
            // fields.
            r.receipt = docs.isEmpty() ? QStringList{QStringLiteral("0"), QStringLiteral("8"), {}, {}, {}, {}, {}}
                                       : docs.first().fields;
            r.any = total != Currency();
            rows << r;
        }
    } else {
        const auto sums = st.amounts.value(id);
        RowAmounts r;
        // A concept with no movements for the employee counts as 0. The row is written only if at
        // least one amount is nonzero.
        for (qint64 con : st.conceptIds) {
            const auto it = sums.constFind(con);
            r.amounts << (it == sums.cend() ? Currency() : it->first);
            r.negative << (it != sums.cend() && it->second);
            r.any = r.any || r.amounts.last() != Currency();
        }
        rows << r;
    }

    for (const RowAmounts &r : rows) {
        // An all-zero row is skipped and the wait note stays below the current row.
        if (!r.any) {
            st.wait.keepShowing(st.rows.row);
            continue;
        }
        st.wait.hide();
        // The group break runs before the row advances, so a new group's title lands above this
        // employee.
        groupBreak(rs, st);
        st.rows.row += 1;
        const int row = st.rows.row;
        st.lastWritten = row;
        st.anyRow = true;
        putText(row, 1, text("CodEmp"));
        putText(row, 2, text("NomLarg"));
        const int n = int(st.conceptIds.size());
        for (int i = 0; i < n; ++i) {
            gXlSheet->cells(row, 3 + i).setValue(XlValue(r.amounts[i].toDouble()));
            if (r.negative[i])
                WriteNegativeAmountsComment(st, row, 3 + i, id, st.conceptIds[i]);
        }
        // The total is "=" followed by each concept's sign and cell address. With signs "+-" on
        // row 7 it adds the first concept's cell and subtracts the second's.
        if (n > 1) {
            QString f = QStringLiteral("=");
            for (int i = 0; i < n; ++i)
                f += st.signs.mid(i, 1) + CellAddress(row, 3 + i);
            gXlSheet->cells(row, 3 + n).setFormula(f);
        }
        // In net-only mode the first amount is copied again into the payment column picked from
        // the employee's form of payment.
        if (st.netOnly)
            gXlSheet->cells(row, st.map[1 + PaymentColumn(text("FormPag"))]).setValue(XlValue(r.amounts[0].toDouble()));
        putText(row, st.map[4], text("CtaPagElec"));
        const QString status = text("EdoEmp");
        putText(row, st.map[5], status);
        // The status letter's place in "ABR" gives 1, 2 or 3, and an empty or other status gives
        // 1. It picks the date shown: FecA for 1, FecB for 2, FecR for 3. Status 2 also shades the
        // code cell.
        int position = status.isEmpty() ? 0 : int(QStringLiteral("ABR").indexOf(status.left(1))) + 1;
        if (position < 1)
            position = 1;
        if (position == 2)
            shade(row, 1, 46);
        WriteDateCell(row, st.map[6], DateOrRef(rs.Fields(position == 1 ? QStringLiteral("FecA")
                                                   : position == 2 ? QStringLiteral("FecB") : QStringLiteral("FecR"))));
        if (st.map[7])
            putText(row, st.map[7], (text("BcoPagElec") + QLatin1Char(' ') + text("DscBcoPagElec")).trimmed());
        if (st.map[8])
            gXlSheet->cells(row, st.map[8]).borders(Xl::EdgeBottom).setLine(Xl::Continuous, Xl::Thin, Xl::Automatic);
        // Map entries 9 to 11 hold the text extra fields and 12 to 16 the numeric ones. A numeric
        // field shows its classification text when there is one, else its value, and nothing for
        // 0.
        for (int k = 1; k <= 3; ++k)
            if (st.map[8 + k])
                putText(row, st.map[8 + k], QLatin1Char(' ') + text(QStringLiteral("CET%1").arg(k).toLatin1().constData()));
        for (int k = 1; k <= 5; ++k) {
            if (!st.map[11 + k])
                continue;
            const QString d = rs.Fields(QStringLiteral("DscCEN") + QString::number(k)).text();
            const qint64 v = std::llround(rs.Fields(QStringLiteral("CEN") + QString::number(k)).toDouble());
            putText(row, st.map[11 + k], QLatin1Char(' ') + (!d.isEmpty() ? d : v == 0 ? QString() : QString::number(v)));
        }
        if (st.map[17])
            putText(row, st.map[17], text("FormPag"));
        if (st.map[18])
            putText(row, st.map[18], text("CLABE"));
        if (st.map[19])
            putText(row, st.map[19], text("NumAfilIMSS"));
        // The birth date is read only when the RFC or CURP column is present, and both are
        // composed with it.
        const QDate born = st.map[20] || st.map[21] ? DateOrRef(rs.Fields(QStringLiteral("FecN"))) : QDate();
        if (st.map[20]) {
            const QString rfc = ComposeRfc(text("RFC"), born, text("HomCve").trimmed());
            putText(row, st.map[20], rfc);
            if (RfcNeedsMark(rfc))
                shade(row, st.map[20], 45);
        }
        if (st.map[21])
            putText(row, st.map[21], ComposeCurp(text("CURPi").trimmed(), born, text("CURPf").trimmed()));
        if (st.map[22])
            putText(row, st.map[22], text("Nombre"));
        if (st.map[23])
            putText(row, st.map[23], QLatin1Char(' ') + text("ApePat"));
        if (st.map[24])
            putText(row, st.map[24], QLatin1Char(' ') + text("ApeMat"));
        if (st.singleNet)
            writeReceipt(st, row, r.receipt);
    }
}

void frmRep_201::writeReceipt(Run &st, int row, const QStringList &fields)
{
    // State 4 zeroes every nonzero amount in columns 3 to 6. Each such cell is shaded and given a
    // note with the former amount.
    const int state = ReceiptState(fields.value(0).toLongLong());
    const int colour = ReceiptStateColour(state);
    if (state == 4) {
        // A cancelled receipt pays nothing: its amounts go to 0, the old one into a note.
        for (int c = 3; c <= 6; ++c) {
            XlRange cell = gXlSheet->cells(row, c);
            const Currency old = Currency::fromDouble(cell.value().toDouble());
            if (old == Currency())
                continue;
            cell.setValue(XlValue(0.0));
            shade(row, c, colour);
            SetCellComment(row, c, QStringLiteral("Cancelado\r\n") + xlFormatValue(XlValue(old.toDouble()), QStringLiteral("#,##0.00")));
        }
    }
    // The state name is shaded in its colour. Its font is turned to index 2 for every colour but
    // 36.
    const int c = st.map[25];
    gXlSheet->cells(row, c).setValue(XlValue(ReceiptStateName(state)));
    shade(row, c, colour);
    if (colour != 36)
        gXlSheet->cells(row, c).font().setColorIndex(2);
    // Types 1 to 7 get shade 15 and font 30; other types are written plainly.
    const int type = ReceiptType(fields.value(1).toLongLong());
    putText(row, st.map[26], ReceiptTypeName(type));
    if (type >= 1 && type <= 7) {
        shade(row, st.map[26], 15);
        gXlSheet->cells(row, st.map[26]).font().setColorIndex(30);
    }
    // Columns 27 to 30 take receipt fields 2, 3, 5 and 6.
    putText(row, st.map[27], fields.value(2));
    putText(row, st.map[28], fields.value(3));
    putText(row, st.map[29], fields.value(5));
    putText(row, st.map[30], fields.value(6));
}

void frmRep_201::groupBreak(const sql::Recordset &rs, Run &st)
{
    // Code order has no groups.
    if (st.order == 1)
        return;
    QString keyText, description;
    if (st.order == 5) {
        const QString bank = rs.Fields(QStringLiteral("BcoPagElec")).text();
        // Bank order breaks on the bank text and the other orders on a numeric key. The first
        // group opens without closing anything; each later one closes the previous group first.
        if (bank == st.prevBank)
            return;
        if (st.prevBank != QLatin1String("**"))
            closeGroup(st);
        st.prevBank = bank;
        keyText = bank;
        description = rs.Fields(QStringLiteral("DscBcoPagElec")).text();
    } else {
        // Indexed by order. Entries 0, 1 and 5 are not used here.
        static const char *const keys[7] = {"", "", "IdDep", "IdPue", "TipPrest", "", "ValCEN"};
        const qint64 key = rs.Fields(QLatin1String(keys[st.order])).toInt();
        if (key == st.prevKey)
            return;
        if (st.prevKey != -1)
            closeGroup(st);
        st.prevKey = key;
        qint32 number = 0;
        switch (st.order) {
        case 2:
            // The shown key is the department's number, looked up from its id; position order does
            // the same.
            GetDeptoById(qint32(key), number, description);
            keyText = QString::number(number);
            break;
        case 3:
            GetPuestoById(qint32(key), number, description);
            keyText = QString::number(number);
            break;
        case 4:
            keyText = QString::number(key);
            description = rs.Fields(QStringLiteral("NomTipPrest")).text().trimmed();
            break;
        default:
            keyText = QString::number(key);
            GetCENDescription(st.cenField, qint32(key), description, st.classification);
            break;
        }
    }
    st.groupLabel = keyText + QLatin1Char('_') + description;
    // The group title goes two rows below the last one, in bold, and the group's first data row is
    // the next one.
    st.rows.row += 2;
    putText(st.rows.row, 1, keyText);
    putText(st.rows.row, 2, description);
    gXlSheet->cells(st.rows.row, 1).font().setBold(true);
    gXlSheet->cells(st.rows.row, 2).font().setBold(true);
    st.rows.groupFirstRow = st.rows.row + 1;
}

void frmRep_201::closeGroup(Run &st)
{
    // The subtotal spans the group's rows. noteSubtotal records its row for the global total.
    WriteSubtotalRow(st, st.groupLabel, st.rows.groupFirstRow, st.rows.row, QString());
    st.rows.noteSubtotal();
}

void frmRep_201::WriteSubtotalRow(Run &st, const QString &label, int firstRow, int lastRow, const QString &subtotalRows)
{
    // The sums run from column 3 over the amount columns, plus three payment columns when
    // net-only: one net concept gives columns 3 to 6.
    st.rows.row += 1;
    const int row = st.rows.row;
    const int lastColumn = 2 + st.amountColumns + (st.netOnly ? 3 : 0);
    TotalsRow totals;
    totals.firstSumColumn = 3;
    totals.lastSumColumn = lastColumn;
    totals.countFunction = QStringLiteral("COUNT");
    WriteTotalsFormulas(row, totals, label, firstRow, lastRow, subtotalRows);
    SetFontBold(row, 3, row, lastColumn);
    SetTopBorder(row, 3, row, lastColumn, false);
    // Only the global row, which gets the subtotal rows, has the bottom border.
    if (!subtotalRows.isEmpty())
        SetBottomBorder(row, 3, row, lastColumn, false, true);
    SetFontBold(row, 1, row, 2);
}

void frmRep_201::WriteNegativeAmountsComment(Run &st, int row, int column, qint64 employee, qint64 conceptId)
{
    shade(row, column, 45);
    SetCellComment(row, column, NegativePartsNote(st.negatives.value({employee, conceptId})));
}

void frmRep_201::WriteSheetHeader(Run &st, const QString &subtitle)
{
    UseFirstSheetOnly(10, 15);
    // The last checked mode option names the sheet, and option 0 is used when none is checked.
    int mode = 0;
    for (int i = 0; i < 3; ++i)
        if (optHisVigFut[i]->isChecked())
            mode = i;
    const QString name = QStringLiteral("Movs N Conceptos (") + optHisVigFut[mode]->text() + QLatin1Char(')');
    // Sheet names are cut to 31 characters, the longest a workbook sheet name can be.
    gXlSheet->setName(name.left(31));
    const QString title = name + QStringLiteral("  [Ord: ") + optOrden[st.order - 1]->text() + QStringLiteral("]  Prest_(")
                          + cboTipPrest->currentText() + QLatin1Char(')');

    const int n = int(st.conceptIds.size());
    FormatColumn(1, 8, true, QString(), false, false, 0, false, QStringLiteral("Cod"), 4);
    FormatColumn(2, 32, true, QString(), false, false, 0, false, QStringLiteral("Empleado"), 4);
    for (int i = 0; i < n; ++i)
        FormatColumn(3 + i, 14, false, sheetformat::SpacedMoneyBlankZero(), false, false, 0, false, ConceptColumnTitle(st.items[i]), 4);
    if (n > 1)
        FormatColumn(3 + n, 14, false, sheetformat::SpacedMoneyBlankZero(), false, false, 0, false, QStringLiteral("Total"), 4);
    int lastColumn = 2 + st.amountColumns;
    // Optional columns are formatted in kind order, only where the map gives a column. Kinds 9 to
    // 16 take their titles from the list items, so renamed extra fields show their current names.
    // lastColumn ends at the last present column and sets the title width.
    for (int kind = 1; kind <= kColumnKinds; ++kind) {
        if (!st.map[kind])
            continue;
        const ColumnKind &k = ColumnKindAt(kind);
        QString title = QString::fromUtf8(k.title);
        if (kind >= 9 && kind <= 16)
            title = lstOptFlds->item(kind - 9)->text();
        const QString &format = k.format;
        // Fec_Edo is a text column first, then takes its date format.
        const bool isText = format.isEmpty() || kind == 6;
        FormatColumn(st.map[kind], k.width, isText, format, false, k.centre, 0, false, title, 4);
        lastColumn = st.map[kind];
    }
    int row = 3;
    WriteReportTitles(5, 6, 3, 12, title, 10, subtitle, 10, lastColumn, true, row, true, 0);
    gXlSheet->cells(1, 1).select();
}
