// The run of the state payroll tax paper and the sheet it writes.

#include "frmRep_302.h"

#include "ExcelCellHelpers.h"
#include "FieldDate.h"
#include "Globals.h"
#include "GroupTotals.h"
#include "PeriodSpanRanges.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SpanWindow.h"
#include "SqlText.h"
#include "StateTax.h"
#include "WorkbookFormats.h"
#include "OptionArrays.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace {

const QString kRateFormat = QStringLiteral("#,##0.00%;[RED](#,##0.00)%;#,##0.00%");

struct ColumnDef
{
    const char *caption;
    double width;
    int kind;      // 0 text, 1 date, 2 money, 3 whole
    int align;     // 0 none, Xl alignment otherwise
    int fontSize;
    int leftOutWithOrder;
};

const ColumnDef kColumns[18] = {
    {"Cod", 4, 0, 0, 10, 0},
    {"Empleado", 32, 0, 0, 10, 0},
    {"Edo", 4, 0, Xl::Center, 10, 0},
    {"Fec_Edo", 10, 1, Xl::Left, 10, 0},
    {"Fec_Alta", 10, 1, Xl::Left, 10, 0},
    {"Tot Erogaciones", 12, 2, 0, 8, 0},
    {"Base Impuesto", 12, 2, 0, 8, 0},
    {"Exento", 12, 2, 0, 8, 0},
    {"Imp Noms a Cgo", 12, 2, 0, 8, 0},
    {"Imp Noms Provisionando", 12, 2, 0, 8, 0},
    {"Diferencia", 12, 3, 0, 8, 0},
    {"RFC", 14, 0, 0, 8, 0},
    {"CURP", 18, 0, 0, 8, 0},
    {"Periodo", 10, 0, 0, 10, 2},
    {"Zona", 5, 0, Xl::Center, 10, 0},
    {"Reg Patronal", 12, 0, 0, 8, 3},
    {"Depto", 26, 0, 0, 8, 0},
    {"Tipo Prestación", 11, 0, 0, 8, 4},
};

struct Amounts
{
    Currency erogations, base, provision;
    bool baseRows = false;
};

Currency amountOfType(const sql::Recordset &rs, const QString &tipo)
{
    static const QStringList columns = {QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                        QStringLiteral("4")};
    const int k = int(columns.indexOf(tipo.trimmed().toUpper()));
    return k < 0 ? Currency() : rs.Fields(2 + k).toCurrency();
}

} // namespace

struct frmRep_302::Run
{
    int order = 1;
    Currency rate;
    int exercise = 0;
    QList<PeriodSpanRanges::Range> ranges;
    int benefitKey = 0;
    int lastColumn = 18;
    QHash<qint64, Amounts> amounts;

    GroupedRows rows{5, 6, {}, {}};
    qint64 groupKey = -1;
    QString groupName;
    QString rateCell = QStringLiteral("$I$3");
    int waitRow = 5;
    QString waitText;
    short waitColour = 0;
    const sql::Recordset *rs = nullptr;
    Amounts current;
};

void frmRep_302::runReport(ReportRun &run)
{
    Run st;
    st.order = CheckedOption(optOrden, 1);
    st.exercise = m_spans->exercise();
    st.ranges = m_spans->ranges();
    st.benefitKey = BenefitKey(cboTipPrest);
    st.rate = statetax::LeadingAmount(txtPctgeImpEst->text());
    st.lastColumn = st.order == 1 ? 18 : 17;
    run.nothingProduced(NothingFoundText(QStringLiteral("Información")));
    if (st.ranges.isEmpty())
        return;

    qint64 count = 0;
    {
        HourglassScope busy;
        CreateRangePeriods(run, st.ranges, st.exercise);
        run.createTempTable(QStringLiteral("MovsPers"),
                            QStringLiteral("SELECT M.idperiodo,M.idempleado,M.idconcepto,M.importetotal,M.importe1,M.importe2,M.importe3,"
                                           "M.importe4 into #Temp_MovsPers FROM dbo.nom10007 as M INNER JOIN #Temp_Periodos as P"
                                           " ON M.idperiodo=P.idperiodo"));
        // The movements of one set of concepts: #Temp_MovsConce_<set> from #Temp_Conceptos_<set>.
        const auto movsOfConcepts = [&run](const QString &set, const QString &conceptColumns) {
            run.createTempTable(QStringLiteral("MovsConce_") + set,
                                QStringLiteral("SELECT M.*,") + conceptColumns + QStringLiteral(" into #Temp_MovsConce_") + set
                                    + QStringLiteral(" FROM #Temp_MovsPers as M INNER JOIN #Temp_Conceptos_") + set
                                    + QStringLiteral(" as C ON M.idconcepto=C.idconcepto"));
        };
        run.createTempTable(QStringLiteral("Conceptos_Eroga"),
                            QStringLiteral("SELECT C.idconcepto,C.numeroconcepto,C.descripcion as DscConcepto into #Temp_Conceptos_Eroga"
                                           " FROM dbo.nom10004 as C INNER JOIN dbo.nom10012 as AC ON C.idconcepto=AC.idconcepto"
                                           " WHERE C.tipoconcepto='P' And AC.tipo='T' And AC.idtipoacumulado=1"));
        movsOfConcepts(QStringLiteral("Eroga"), QStringLiteral("C.numeroconcepto,C.DscConcepto"));
        run.createTempTable(QStringLiteral("Conceptos_BaseImp"),
                            QStringLiteral("SELECT SQ.tipo,C.idconcepto,C.numeroconcepto,C.descripcion as DscConcepto into #Temp_Conceptos_BaseImp"
                                           " FROM dbo.nom10004 as C INNER JOIN (SELECT AC.idconcepto,AC.tipo FROM dbo.nom10012 as AC"
                                           " INNER JOIN dbo.nom10021 as TA ON AC.idtipoacumulado=TA.idtipoacumulado"
                                           " WHERE TA.nombre LIKE '%impuesto estatal%') as SQ ON C.idconcepto=SQ.idconcepto"
                                           " WHERE C.tipoconcepto='P'"));
        movsOfConcepts(QStringLiteral("BaseImp"), QStringLiteral("C.tipo,C.numeroconcepto,C.DscConcepto"));
        run.createTempTable(QStringLiteral("MovsConce_ImpNoms"),
                            QStringLiteral("SELECT M.idempleado,M.importetotal INTO #Temp_MovsConce_ImpNoms FROM #Temp_MovsPers as M"
                                           " INNER JOIN dbo.nom10004 as C ON M.idconcepto=C.idconcepto WHERE C.tipoconcepto='O'"
                                           " And C.numeroconcepto in (90,91,99) And C.descripcion like '%impuesto estatal%'"));
        for (const char *name : {"Periodos", "MovsPers", "Conceptos_Eroga", "Conceptos_BaseImp"})
            run.tables().drop(QString::fromLatin1(name));
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM #Temp_MovsConce_Eroga"));
        count = rs.Eof() ? 0 : rs.Fields(0).toInt();
    }
    if (count <= 0)
        return;

    // Each movement table read once into a hash by employee.
    {
        HourglassScope busy;
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT idempleado,importetotal FROM #Temp_MovsConce_Eroga"));
        for (; !rs.Eof(); rs.MoveNext())
            st.amounts[rs.Fields(0).toInt()].erogations += rs.Fields(1).toCurrency();
        rs = gCnn.OpenRecordset(QStringLiteral("SELECT idempleado,tipo,importetotal,importe1,importe2,importe3,importe4"
                                               " FROM #Temp_MovsConce_BaseImp"));
        for (; !rs.Eof(); rs.MoveNext()) {
            Amounts &a = st.amounts[rs.Fields(0).toInt()];
            a.base += amountOfType(rs, rs.Fields(1).text());
            a.baseRows = true;
        }
        rs = gCnn.OpenRecordset(QStringLiteral("SELECT idempleado,importetotal FROM #Temp_MovsConce_ImpNoms"));
        for (; !rs.Eof(); rs.MoveNext())
            st.amounts[rs.Fields(0).toInt()].provision += rs.Fields(1).toCurrency();
        for (Amounts &a : st.amounts) {
            a.base = a.base.rounded(2);
            a.provision = a.provision.rounded(2);
        }
    }

    StartWorkbook(run);
    gXlSheet->setName(QStringLiteral("ISN"));
    WriteSheetHeader(st);

    ShowCellWaitNote(9, 2, true, st.waitText, st.waitColour, QStringLiteral("Revisando Info Empleados"));
    run.createTempTable(
        QStringLiteral("Emps"),
        QStringLiteral("SELECT ISNULL(T1.idempleado,0) AS IdEmp,ISNULL(T1.codigoempleado,'') AS CodEmp,ISNULL(T1.nombrelargo,'') AS NomLargEmp,"
                       "ISNULL(RTRIM(T1.estadoempleado),'') AS EdoEmp,T1.fechaalta,T1.fechabaja,T1.fechareingreso,"
                       "ISNULL(T1.cidregistropatronal,0) AS IdRegPat,ISNULL(T1.idtipoperiodo,0) AS IdTipPer,ISNULL(T1.tipoprestacion,0) AS TipPrest,"
                       "T1.fechanacimiento,ISNULL(T1.rfc,'') AS RFC,ISNULL(T1.homoclave,'') AS HomCve,ISNULL(T1.curpi,'') AS CURPI,"
                       "ISNULL(T1.curpf,'') AS CURPF,ISNULL(RTRIM(T1.zonasalario),'') AS ZonSal,ISNULL(T2.nombretipoperiodo,'') AS NomTipPer,"
                       "ISNULL(T3.cregistroimss,'') AS RegIMSS,ISNULL(T4.descripcion,'') AS DscDepto,ISNULL(T5.Nombre,'') AS NomTipPrest"
                       " INTO #Temp_Emps FROM dbo.nom10001 AS T1 LEFT OUTER JOIN dbo.nom10023 AS T2 ON (T1.idtipoperiodo=T2.idtipoperiodo)"
                       " LEFT OUTER JOIN dbo.nom10035 AS T3 ON (T1.cidregistropatronal=T3.cidregistropatronal)"
                       " LEFT OUTER JOIN dbo.nom10003 AS T4 ON (T1.iddepartamento=T4.iddepartamento)"
                       " LEFT OUTER JOIN dbo.nom10050 AS T5 ON (T1.tipoprestacion=T5.IDTabla)")
            + (st.benefitKey > 0 ? QStringLiteral(" WHERE (T1.tipoprestacion=") + QString::number(st.benefitKey) + QLatin1Char(')')
                                 : QString()));
    static const char *const orderKeys[4] = {"CodEmp", "IdTipPer,CodEmp", "IdRegPat,CodEmp", "TipPrest,CodEmp"};
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps ORDER BY ") + QLatin1String(orderKeys[st.order - 1]));
    ShowCellWaitNote(9, 2, false, st.waitText, st.waitColour, QString());
    if (rs.Eof()) {
        DeliverWorkbook(run, ReportTitle().trimmed(), false, st.rows.row);
        return;
    }
    st.rs = &rs;
    run.setProgressMax(rs.RecordCount());
    ShowCellWaitNote(st.waitRow + 2, 2, true, st.waitText, st.waitColour, QStringLiteral("Revisando Info"));
    static const char *const groupFields[5] = {nullptr, nullptr, "IdTipPer", "IdRegPat", "TipPrest"};
    static const char *const groupNames[5] = {nullptr, nullptr, "NomTipPer", "RegIMSS", "NomTipPrest"};
    int processed = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (gAbort)
            break;
        st.current = st.amounts.value(rs.Fields(QStringLiteral("IdEmp")).toInt());
        const Amounts &a = st.current;
        if (a.erogations == Currency() && a.base == Currency() && a.provision == Currency()) {
            if (st.waitRow < 0) {
                st.waitRow = st.rows.row;
                ShowCellWaitNote(st.waitRow + 2, 2, true, st.waitText, st.waitColour, QStringLiteral("Revisando Info"));
            }
        } else {
            if (st.waitRow == st.rows.row) {
                ShowCellWaitNote(st.waitRow + 2, 2, false, st.waitText, st.waitColour, QString());
                st.waitRow = -1;
            }
            if (st.order > 1) {
                const qint64 key = rs.Fields(QString::fromLatin1(groupFields[st.order])).toInt();
                if (key != st.groupKey) {
                    if (st.groupKey != -1) {
                        WriteSubtotalRow(st, st.rows.groupFirstRow, st.rows.row, st.groupName, true);
                        st.rows.noteSubtotal();
                        st.rows.row += 1;
                    }
                    st.groupName = rs.Fields(QString::fromLatin1(groupNames[st.order])).text();
                    st.rows.row += 1;
                    gXlSheet->cells(st.rows.row, 2).setValue(XlValue(st.groupName));
                    SetFontBold(st.rows.row, 2);
                    st.groupKey = key;
                    st.rows.groupFirstRow = st.rows.row + 1;
                    if (st.order == 3) {
                        // Each employer registration its own rate cell, for states that tax it differently.
                        st.rateCell = QStringLiteral("$I$") + QString::number(st.rows.row);
                        XlRange cell = gXlSheet->cells(st.rows.row, 9);
                        cell.setNumberFormat(kRateFormat);
                        cell.setValue(XlValue(st.rate.toDouble() / 100));
                        cell.font().setBold(true);
                        SetCellShading(st.rows.row, 9, 36);
                    }
                }
            }
            st.rows.row += 1;
            WriteEmployeeRow(st);
        }
        if (run.step(++processed))
            break;
    }
    const bool aborted = gAbort;
    if (!aborted) {
        if (st.waitRow >= 0)
            ShowCellWaitNote(st.waitRow + 2, 2, false, st.waitText, st.waitColour, QString());
        if (st.order == 1) {
            if (st.rows.row >= st.rows.groupFirstRow)
                WriteSubtotalRow(st, st.rows.groupFirstRow, st.rows.row, QStringLiteral("Empresa"), false);
        } else if (st.groupKey != -1) {
            WriteSubtotalRow(st, st.rows.groupFirstRow, st.rows.row, st.groupName, true);
            st.rows.noteSubtotal();
            st.rows.row += 1;
            WriteSubtotalRow(st, 0, 0, QStringLiteral("Empresa"), false);
        }
        gXlSheet->cells(st.rows.row, 1).select();
    }
    DeliverWorkbook(run, ReportTitle().trimmed(), aborted, st.rows.row);
}

void frmRep_302::WriteEmployeeRow(Run &st)
{
    const sql::Recordset &rs = *st.rs;
    const int r = st.rows.row;
    gXlSheet->cells(r, 1).setValue(XlValue(rs.Fields(QStringLiteral("CodEmp")).text()));
    gXlSheet->cells(r, 2).setValue(XlValue(rs.Fields(QStringLiteral("NomLargEmp")).text()));
    const QString status = rs.Fields(QStringLiteral("EdoEmp")).text().trimmed().toUpper();
    gXlSheet->cells(r, 3).setValue(XlValue(status));
    const int s = status == QLatin1String("B") ? 2 : status == QLatin1String("R") ? 3 : 1;
    const QDate hired = DateOrRef(rs.Fields(QStringLiteral("fechaalta")));
    WriteDateCell(r, 4, s == 2 ? DateOrRef(rs.Fields(QStringLiteral("fechabaja")))
                        : s == 3 ? DateOrRef(rs.Fields(QStringLiteral("fechareingreso")))
                                 : hired);
    if (s != 1)
        WriteDateCell(r, 5, hired);
    gXlSheet->cells(r, 6).setValue(XlValue(st.current.erogations.toDouble()));
    gXlSheet->cells(r, 7).setValue(XlValue(st.current.base.toDouble()));
    gXlSheet->cells(r, 8).setFormula(QLatin1Char('=') + CellAddress(r, 6) + QStringLiteral(" - ") + CellAddress(r, 7));
    gXlSheet->cells(r, 9).setFormula(QLatin1Char('=') + CellAddress(r, 7) + QLatin1Char('*') + st.rateCell);
    gXlSheet->cells(r, 10).setValue(XlValue(st.current.provision.toDouble()));
    gXlSheet->cells(r, 11).setFormula(QLatin1Char('=') + CellAddress(r, 9) + QLatin1Char('-') + CellAddress(r, 10));
    const QString born = DateOrRef(rs.Fields(QStringLiteral("fechanacimiento"))).toString(QStringLiteral("yyMMdd"));
    gXlSheet->cells(r, 12).setValue(XlValue(rs.Fields(QStringLiteral("RFC")).text() + QLatin1Char('-') + born + QLatin1Char('-')
                                            + rs.Fields(QStringLiteral("HomCve")).text()));
    gXlSheet->cells(r, 13).setValue(XlValue(rs.Fields(QStringLiteral("CURPI")).text() + QLatin1Char('-') + born + QLatin1Char('-')
                                            + rs.Fields(QStringLiteral("CURPF")).text()));
    int c = 13;
    if (st.order != 2)
        gXlSheet->cells(r, ++c).setValue(XlValue(rs.Fields(QStringLiteral("NomTipPer")).text()));
    gXlSheet->cells(r, ++c).setValue(XlValue(rs.Fields(QStringLiteral("ZonSal")).text()));
    if (st.order != 3)
        gXlSheet->cells(r, ++c).setValue(XlValue(rs.Fields(QStringLiteral("RegIMSS")).text()));
    gXlSheet->cells(r, ++c).setValue(XlValue(rs.Fields(QStringLiteral("DscDepto")).text()));
    if (st.order != 4)
        gXlSheet->cells(r, ++c).setValue(XlValue(rs.Fields(QStringLiteral("NomTipPrest")).text()));
}

void frmRep_302::WriteSubtotalRow(Run &st, int firstRow, int lastRow, const QString &caption, bool isGroup)
{
    const int r = ++st.rows.row;
    TotalsRow totals;
    totals.firstSumColumn = 6;
    totals.lastSumColumn = 11;
    totals.countedColumn = 6;
    WriteTotalsFormulas(r, totals, caption, firstRow, lastRow, firstRow == 0 ? st.rows.subtotalRows : QString());
    gXlSheet->cells(r, 1).setNumberFormat(sheetformat::Whole());
    SetFontBold(r, 1, r, 2);
    SetFontBold(r, 6, r, 11);
    SetTopBorder(r, 6, r, 11, false);
    if (!isGroup)
        SetBottomBorder(r, 6, r, 11, true, false);
}

void frmRep_302::WriteSheetHeader(const Run &st)
{
    gXlSheet->cells().select();
    gXlApp->selection().font().setSize(8);
    gXlApp->selection().setRowHeight(15);
    gXlSheet->cells(1, 1).select();
    const QString title = QStringLiteral("Impuesto Estatal: ") + RangesTitle(st.ranges) + QStringLiteral("   Orden:[")
                          + optOrden[st.order - 1]->text() + QStringLiteral("]  Prest_(") + cboTipPrest->currentText()
                          + QLatin1Char(')');
    int c = 0;
    for (int k = 1; k <= 18; ++k) {
        const ColumnDef &def = kColumns[k - 1];
        if (def.leftOutWithOrder == st.order)
            continue;
        ++c;
        XlRange column = gXlSheet->cells(1, c).entireColumn();
        column.setColumnWidth(def.width);
        column.setNumberFormat(def.kind == 0   ? QStringLiteral("@")
                               : def.kind == 1 ? sheetformat::Date()
                               : def.kind == 2 ? sheetformat::Money()
                                               : sheetformat::Whole());
        if (def.align != 0)
            column.setHorizontalAlignment(def.align);
        column.font().setSize(def.fontSize);
        gXlSheet->cells(4, c).setValue(XlValue(QString::fromUtf8(def.caption)));
    }
    WriteSheetTitles(title, st.lastColumn, 13, 11);
    gXlSheet->range(QStringLiteral("A1:A2")).entireRow().autoFit();

    XlRange block = WriteCaptionBlock(st.lastColumn);
    block.setWrapText(true);
    block.entireRow().autoFit();
    if (st.order != 3) {
        XlRange rate = gXlSheet->cells(3, 9);
        rate.setNumberFormat(kRateFormat);
        rate.setValue(XlValue(st.rate.toDouble() / 100));
    }
    gXlSheet->cells(1, 1).select();
}
