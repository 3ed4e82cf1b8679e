// The run of the variable-perceptions working paper and the sheet it writes.

#include "frmRep_301.h"

#include "Catalogs.h"
#include "ExcelCellHelpers.h"
#include "FieldDate.h"
#include "Globals.h"
#include "GroupTotals.h"
#include "PeriodSpanRanges.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SpanWindow.h"
#include "SqlText.h"
#include "WorkbookFormats.h"
#include "OptionArrays.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QRadioButton>

#include <array>

using namespace varperceptions;

namespace {

const QString kTotalFormat = QStringLiteral("#,##0.00;[RED](#,##0.00);#,##0.00");
constexpr int kLastColumn = 21;   // U

struct EmployeeMovs
{
    int count = 0;
    bool anyNonZero = false;
    std::array<Currency, kGroups + 1> sums{};   // 1 to 10
};

struct EmployeeDays
{
    qint64 cotiPlusIncap = 0;
    qint64 incap = 0;
};

} // namespace

struct frmRep_301::Run
{
    int order = 2;
    Bimester bimester;
    bool trabajados = true;
    int exercise = 0;
    QList<PeriodSpanRanges::Range> ranges;
    int benefitKey = 0;
    Currency uma;
    QString cap;   // 25 UMA, as the mixed SDI's formula writes it

    QHash<qint64, EmployeeMovs> movs;
    QHash<qint64, EmployeeDays> days;
    QHash<qint64, DatedSalary> cuts, changes;
    QHash<qint64, QList<StatusRow>> history;

    int row = 5;
    int waitRow = -1;
    QString waitText;
    short waitColour = 0;
};

void frmRep_301::runReport(ReportRun &run)
{
    Run st;
    st.order = CheckedOption(optOrden, 2);
    st.bimester = GetBimesterBounds();
    st.trabajados = optDiaTraBim[0]->isChecked();
    st.exercise = m_spans->exercise();
    st.ranges = m_spans->ranges();
    st.benefitKey = BenefitKey(cboTipPrest);
    st.uma = m_uma;
    st.cap = (m_uma * 25).toString(2);
    run.nothingProduced(NothingFoundText());
    if (st.ranges.isEmpty())
        return;

    qint64 count = 0;
    {
        HourglassScope busy;
        QStringList types;
        for (const PeriodSpanRanges::Range &r : st.ranges)
            types << QString::number(r.typeId);
        CreateRangePeriods(run, st.ranges, st.exercise);
        // Up to the first day of the next bimester: a change dated then is already the fixed salary.
        run.createTempTable(QStringLiteral("EmpsSDI"),
                            QStringLiteral("SELECT idempleado,cidperiodo,fechasueldointegrado,ISNULL(sueldointegrado,0) AS SueldInteg"
                                           " INTO #Temp_EmpsSDI FROM dbo.nom10034 WHERE idtipoperiodo IN (")
                                + types.join(QLatin1Char(',')) + QStringLiteral(") AND fechasueldointegrado>=")
                                + sql::dateLiteral(st.bimester.first) + QStringLiteral(" AND fechasueldointegrado<=")
                                + sql::dateLiteral(st.bimester.last.addDays(1)));
        run.createTempTable(QStringLiteral("EmpsPers"),
                            QStringLiteral("SELECT E.idempleado,E.cidperiodo,ISNULL(E.cdiascotizados,0) AS DiasCoti,ISNULL(E.cdiasincapacidades,0) AS DiasIncap,"
                                           "E.cfechacorte,ISNULL(E.sueldointegrado,0) AS SueldInteg INTO #Temp_EmpsPers"
                                           " FROM dbo.nom10034 AS E INNER JOIN #Temp_Periodos AS P ON (E.cidperiodo=P.idperiodo)"));
        run.createTempTable(QStringLiteral("MovsPers"),
                            QStringLiteral("SELECT M.idperiodo,M.idempleado,M.idconcepto,M.importe3 INTO #Temp_MovsPers FROM dbo.nom10007 AS M"
                                           " INNER JOIN #Temp_Periodos AS P ON (M.idperiodo=P.idperiodo)"));
        run.createTempTable(QStringLiteral("Conceptos"),
                            QStringLiteral("SELECT C.idconcepto,C.numeroconcepto,C.descripcion AS DscConcepto INTO #Temp_Conceptos"
                                           " FROM dbo.nom10004 AS C INNER JOIN dbo.nom10012 AS AC ON (C.idconcepto=AC.idconcepto)"
                                           " WHERE (C.tipoconcepto='P') AND (AC.tipo='3') AND (AC.idtipoacumulado=22)"));
        run.createTempTable(QStringLiteral("MovsConce"),
                            QStringLiteral("SELECT M.*,C.numeroconcepto,C.DscConcepto INTO #Temp_MovsConce FROM #Temp_MovsPers AS M"
                                           " INNER JOIN #Temp_Conceptos AS C ON (M.idconcepto=C.idconcepto)"));
        for (const char *name : {"Periodos", "MovsPers", "Conceptos"})
            run.tables().drop(QString::fromLatin1(name));

        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM #Temp_MovsConce"));
        if (!rs.Eof() && rs.Fields(0).toInt() > 0) {
            rs = gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM dbo.nom10001")
                                    + (st.benefitKey >= 1 ? QStringLiteral(" WHERE tipoprestacion=") + QString::number(st.benefitKey)
                                                          : QString()));
            count = rs.Eof() ? 0 : rs.Fields(0).toInt();
        }
    }
    if (count == 0)
        return;

    // Each table read once, per employee into a hash, instead of one query per employee.
    {
        HourglassScope busy;
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT idempleado,numeroconcepto,importe3 FROM #Temp_MovsConce"));
        for (; !rs.Eof(); rs.MoveNext()) {
            EmployeeMovs &m = st.movs[rs.Fields(0).toInt()];
            const Currency amount = rs.Fields(2).toCurrency().rounded(2);
            ++m.count;
            m.anyNonZero = m.anyNonZero || amount != Currency();
            m.sums[ConceptGroup(rs.Fields(1).toInt())] += amount;
        }
        rs = gCnn.OpenRecordset(QStringLiteral("SELECT idempleado,SUM(DiasCoti) AS TotDiasCoti,SUM(DiasIncap) AS TotDiasIncap"
                                               " FROM #Temp_EmpsPers GROUP BY idempleado"));
        for (; !rs.Eof(); rs.MoveNext()) {
            const qint64 coti = qRound64(rs.Fields(1).toDouble());
            const qint64 incap = qRound64(rs.Fields(2).toDouble());
            st.days.insert(rs.Fields(0).toInt(), {coti + incap, incap});
        }
        // The last row of an employee wins: of two periods with the same cut, or the same change
        // date, the one recorded later.
        rs = gCnn.OpenRecordset(QStringLiteral("SELECT idempleado,cfechacorte,SueldInteg FROM #Temp_EmpsPers WHERE SueldInteg>0"
                                               " AND cfechacorte>=")
                                + sql::dateLiteral(st.bimester.first) + QStringLiteral(" AND cfechacorte<=")
                                + sql::dateLiteral(st.bimester.last) + QStringLiteral(" ORDER BY idempleado,cfechacorte,cidperiodo"));
        for (; !rs.Eof(); rs.MoveNext())
            st.cuts.insert(rs.Fields(0).toInt(), {rs.Fields(1).toDate(), rs.Fields(2).toCurrency().rounded(2)});
        rs = gCnn.OpenRecordset(QStringLiteral("SELECT idempleado,fechasueldointegrado,SueldInteg FROM #Temp_EmpsSDI"
                                               " WHERE SueldInteg>0 ORDER BY idempleado,fechasueldointegrado,cidperiodo"));
        for (; !rs.Eof(); rs.MoveNext())
            st.changes.insert(rs.Fields(0).toInt(), {rs.Fields(1).toDate(), rs.Fields(2).toCurrency().rounded(2)});
        rs = gCnn.OpenRecordset(QStringLiteral("SELECT idempleado,clavebajareingreso,fecha FROM dbo.nom10020 WHERE fecha<=")
                                + sql::dateLiteral(st.bimester.last) + QStringLiteral(" ORDER BY idempleado,") + HistoryOrder(false));
        for (; !rs.Eof(); rs.MoveNext())
            st.history[rs.Fields(0).toInt()].append({rs.Fields(1).text(), rs.Fields(2).toDate()});
    }

    StartWorkbook(run);
    gXlSheet->setName(QStringLiteral("Percep Vble IMSS"));
    WriteSheetHeader(st);
    run.setProgressMax(int(count));

    ShowCellWaitNote(9, 2, true, st.waitText, st.waitColour, QStringLiteral("Revisando Info Empleados"));
    run.createTempTable(
        QStringLiteral("Emps"),
        QStringLiteral("SELECT T1.idempleado,T1.codigoempleado AS CodEmp,T1.nombrelargo,T1.estadoempleado,T1.fechaalta,T1.fechabaja,"
                       "T1.fechareingreso,ISNULL(T1.tipoprestacion,0) AS TipPrest,ISNULL(T2.nombretipoperiodo,'') AS NomTipPer,"
                       "ISNULL(T3.Nombre,'') AS NomTipPrest,ISNULL(T4.cregistroimss,'') AS RegPat"
                       " INTO #Temp_Emps FROM dbo.nom10001 AS T1"
                       " LEFT OUTER JOIN dbo.nom10023 AS T2 ON (T1.idtipoperiodo=T2.idtipoperiodo)"
                       " LEFT OUTER JOIN dbo.nom10050 AS T3 ON (T1.tipoprestacion=T3.IDTabla)"
                       " LEFT OUTER JOIN dbo.nom10035 AS T4 ON (T1.cidregistropatronal=T4.cidregistropatronal)")
            + (st.benefitKey > 0 ? QStringLiteral(" WHERE T1.tipoprestacion=") + QString::number(st.benefitKey) : QString()));
    static const char *const orderKeys[4] = {"CodEmp", "NomTipPer,CodEmp", "RegPat,CodEmp", "TipPrest,CodEmp"};
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps ORDER BY ")
                                           + QLatin1String(orderKeys[st.order - 1]));
    ShowCellWaitNote(9, 2, false, st.waitText, st.waitColour, QString());
    const int firstRow = 6;
    if (!rs.Eof()) {
        st.waitRow = st.row;
        ShowCellWaitNote(st.waitRow + 2, 2, true, st.waitText, st.waitColour, QStringLiteral("Revisando Info"));
    }
    sql::FieldReader field(rs);
    int processed = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (gAbort)
            break;
        const qint64 id = field("idempleado").toInt();
        const auto found = st.movs.constFind(id);
        if (found == st.movs.cend()) {
            if (st.waitRow < 0) {
                st.waitRow = st.row;
                ShowCellWaitNote(st.waitRow + 2, 2, true, st.waitText, st.waitColour, QStringLiteral("Revisando Info"));
            }
        } else if (found->anyNonZero) {
            if (st.waitRow == st.row) {
                ShowCellWaitNote(st.waitRow + 2, 2, false, st.waitText, st.waitColour, QString());
                st.waitRow = -1;
            }
            const int r = ++st.row;
            gXlSheet->cells(r, 1).setValue(XlValue(field("CodEmp").text()));
            gXlSheet->cells(r, 2).setValue(XlValue(field("nombrelargo").text()));
            for (int g = 1; g <= kGroups; ++g)
                gXlSheet->cells(r, 2 + g).setValue(XlValue(found->sums[g].toDouble()));
            gXlSheet->cells(r, 13).setFormula(QStringLiteral("=SUM(") + CellAddress(r, 3) + QLatin1Char(':') + CellAddress(r, 12)
                                              + QLatin1Char(')'));
            const StatusDays status = EstadoDiasBim(st.history.value(id), st.bimester, st.trabajados);
            const EmployeeDays d = st.days.value(id);
            const qint64 days = st.trabajados ? d.cotiPlusIncap : status.days;
            gXlSheet->cells(r, 14).setFormula(QLatin1Char('=') + QString::number(days) + QLatin1Char('-') + QString::number(d.incap));
            // No days (or as many incapacities as days) is no variable salary, not a division error.
            gXlSheet->cells(r, 15).setFormula(QStringLiteral("=IF(") + CellAddress(r, 14) + QStringLiteral("=0,0,") + CellAddress(r, 13)
                                              + QLatin1Char('/') + CellAddress(r, 14) + QLatin1Char(')'));
            gXlSheet->cells(r, 16).setValue(XlValue(SdiFijo(st.cuts.value(id), st.changes.value(id)).toDouble()));
            gXlSheet->cells(r, 17).setFormula(QStringLiteral("=MIN(") + CellAddress(r, 15) + QLatin1Char('+') + CellAddress(r, 16)
                                              + QLatin1Char(',') + st.cap + QLatin1Char(')'));
            gXlSheet->cells(r, 18).setValue(XlValue(status.status));
            gXlSheet->cells(r, 19).setValue(XlValue(field("NomTipPer").text()));
            gXlSheet->cells(r, 20).setValue(XlValue(field("RegPat").text()));
            gXlSheet->cells(r, 21).setValue(XlValue(field("NomTipPrest").text()));
        }
        if (run.step(++processed))
            break;
    }
    rs.Close();
    const bool aborted = gAbort;
    if (!aborted) {
        if (st.waitRow >= 0)
            ShowCellWaitNote(st.waitRow + 2, 2, false, st.waitText, st.waitColour, QString());
        // Without an employee row a totals row would add up its own cells.
        if (st.row >= firstRow)
            WriteSheetTotals(st.row, firstRow, st.row);
        gXlSheet->cells(st.row, 1).select();
    }
    DeliverWorkbook(run, ReportTitle().trimmed(), aborted, st.row);
}

void frmRep_301::WriteSheetTotals(int &row, int firstRow, int lastRow)
{
    row += 1;
    TotalsRow totals;
    totals.firstSumColumn = 3;
    totals.lastSumColumn = 13;
    totals.countFunction.clear();
    WriteTotalsFormulas(row, totals, QString(), firstRow, lastRow, QString());
    SetNumberFormat(row, 3, kTotalFormat, row, 13);
    SetFontBold(row, 3, row, 13);
    SetTopBorder(row, 3, row, 13, false);
    SetBottomBorder(row, 3, row, 13, true);
}

void frmRep_301::WriteSheetHeader(const Run &st)
{
    gXlSheet->cells().select();
    gXlApp->selection().font().setSize(7);
    gXlApp->selection().setRowHeight(15);
    gXlSheet->cells(1, 1).select();
    const QString basis = optDiaTraBim[st.trabajados ? 0 : 1]->text();
    const QString title = QStringLiteral("Percepción Vble IMSS (Días ") + basis + QStringLiteral("): ") + RangesTitle(st.ranges)
                          + QStringLiteral("   Orden:[") + optOrden[st.order - 1]->text() + QStringLiteral("]  Prest_(")
                          + cboTipPrest->currentText() + QLatin1Char(')');

    struct Column { const char *caption; double width; int kind; };
    // kind: 0 text, 1 amount, 2 days, 3 salary
    static const Column columns[kLastColumn] = {
        {"Cod", 4, 0}, {"Empleado", 27, 0}, {nullptr, 8, 1}, {nullptr, 8, 1}, {nullptr, 8, 1}, {nullptr, 8, 1},
        {nullptr, 8, 1}, {nullptr, 8, 1}, {nullptr, 8, 1}, {nullptr, 8, 1}, {nullptr, 8, 1}, {nullptr, 8, 1},
        {"Perc Vble", 8, 1}, {"Días Bim", 7, 2}, {"Sdo Vble", 7, 3}, {"Sdi Fijo", 7, 3}, {"Sdi Mixto", 8, 3},
        {"Edo", 4, 0}, {"Tipo Per", 10, 0}, {"Reg Patronal", 12, 0}, {"Tipo Prestación", 12, 0}};
    for (int c = 1; c <= kLastColumn; ++c) {
        const Column &def = columns[c - 1];
        XlRange column = gXlSheet->cells(1, c).entireColumn();
        column.setColumnWidth(def.width);
        column.setNumberFormat(def.kind == 0   ? QStringLiteral("@")
                               : def.kind == 1 ? sheetformat::MoneyBlankZero()
                               : def.kind == 2 ? sheetformat::Whole()
                                               : sheetformat::Money());
        if (c == 18)
            column.setHorizontalAlignment(Xl::Center);
        if (c >= 18)
            column.font().setSize(8);
        if (c == 17)
            column.font().setBold(true);
        const QString caption = def.caption ? QString::fromUtf8(def.caption) : GroupCaption(c - 2);
        gXlSheet->cells(4, c).setValue(XlValue(caption));
    }
    // The IMSS contribution base is capped at 25 UMA (LSS art. 28), as the salary notices are.
    gXlSheet->cells(4, 17).addComment(QStringLiteral("Tope: 25 UMA (LSS art. 28) = 25 x ") + st.uma.toString(2) + QStringLiteral(" = ")
                                      + st.cap);
    WriteSheetTitles(title, kLastColumn, 12, 10);

    WriteCaptionBlock(kLastColumn);
    XlRange titles = gXlSheet->range(QStringLiteral("A4:U4"));
    titles.entireRow().autoFit();
    titles.entireRow().setWrapText(true);
    gXlSheet->cells(1, 1).select();
}
