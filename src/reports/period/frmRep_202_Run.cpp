// The run of the incidences report and the sheet it writes.

#include "frmRep_202.h"

#include "Catalogs.h"
#include "EmployeeCodes.h"
#include "ExcelCellHelpers.h"
#include "FieldDate.h"
#include "Globals.h"
#include "PeriodReports.h"
#include "GroupTotals.h"
#include "PeriodCascade.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SelectionFrames.h"
#include "SqlText.h"
#include "XlGlobals.h"
#include "WorkbookRun.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QPushButton>
#include <QRadioButton>

using namespace incidences;

namespace {

// The empty third section leaves zero days and hours blank in data cells, while the count and
// money formats give zero its own section so totals still show it.
const QString kDayFormat = QStringLiteral("#,##0;[RED](#,##0);");
const QString kHourFormat = QStringLiteral("#,##0.00_);[RED](#,##0.00);");
const QString kCountFormat = QStringLiteral("#,##0;[RED](#,##0);#,##0");
const QString kMoneyFormat = QStringLiteral("#,##0.00_);[RED](#,##0.00);#,##0.00_)");

// Per-employee accumulator: count is the number of incidence rows read, which also drives the
// progress bar; sums holds the values by report column.
struct EmployeeIncidences
{
    int count = 0;
    IncidenceSums sums{};
};

} // namespace

// Holds the selection copied from the controls once at the start of a run, the lookups built from
// the temporary tables, and the sheet cursor with the grouping state.
struct frmRep_202::Run
{
    qint32 typeId = 0;
    int first = 0, last = 0, exercise = 0;
    bool current = true;
    QString codeFrom, codeTo;
    bool departments = false;
    qint64 deptFirst = 0, deptLast = 0;
    // 1 = by code, 2 = grouped by department, 3 = grouped by position, as returned by chosenOrder.
    int order = 2;
    bool all = false;
    QDate rangeStart, rangeEnd;

    // Keyed by idempleado; an employee with no movements in the range has no entry.
    QHash<qint64, EmployeeIncidences> incidences;
    // Filled only when all employees are requested, with each employee's moves up to rangeEnd.
    QHash<qint64, QList<HistoryMove>> history;

    GroupedRows rows{4, 5, {}, {}};
    // -1 means no group has been opened yet, so the first listed employee opens a group without
    // writing totals for a previous one.
    qint64 prevDept = -1, prevPue = -1;
    QString groupLabel;
    SheetWaitNote wait;
};

// Copies the selection, builds a chain of temporary tables down to the movements in range, sums
// them per employee, then walks the employees in the chosen order, writing group headings,
// employee rows and totals before delivering the workbook.
void frmRep_202::runReport(ReportRun &run)
{
    Run st;
    st.typeId = m_cascade->periodTypeId();
    st.first = m_cascade->firstPeriod();
    st.last = m_cascade->lastPeriod();
    st.exercise = m_cascade->exercise();
    st.current = optVigHis[0]->isChecked();
    st.codeFrom = cmdCodInFi[0]->text();
    // An empty upper code stands for an open range, and OpenUpperBound is compared against later
    // to tell whether the code range was narrowed.
    st.codeTo = cmdCodInFi[1]->text().isEmpty() ? OpenUpperBound() : cmdCodInFi[1]->text();
    // A company without departments lists every employee.
    st.departments = DepartmentRangeNarrowed(cboDep);
    // Non-numeric text converts to 0; these bounds are only applied when departments is true.
    st.deptFirst = cboDep[0]->currentText().trimmed().toLongLong();
    st.deptLast = cboDep[1]->currentText().trimmed().toLongLong();
    st.order = chosenOrder();
    st.all = optEmpsIncluir[1]->isChecked();
    // The range dates are needed only to decide whether employees without incidences are listed.
    if (st.all)
        GetPeriodDates(st.typeId, st.first, st.last, st.rangeStart, st.rangeEnd, st.exercise);

    // Registered before the early return below, which happens when the range has no movements.
    run.nothingProduced(NothingFoundText());

    {
        HourglassScope busy;
        // Each table feeds the next, so their order matters: incidence kinds other than TRAB, the
        // periods of the range, employees by code, then by department, movements in the periods,
        // movements of those employees, and finally movements joined with their kind.
        run.createTempTable(QStringLiteral("TipIncid"),
                            QStringLiteral("SELECT idtipoincidencia,mnemonico,tipoincidencia INTO #Temp_TipIncid FROM dbo.nom10022"
                                           " WHERE mnemonico<>'TRAB'"));
        run.createTempTable(QStringLiteral("Periodos"),
                            QStringLiteral("SELECT idperiodo into #Temp_Periodos FROM dbo.nom10002 WHERE (idtipoperiodo=")
                                + QString::number(st.typeId) + QStringLiteral(") AND (ejercicio=") + QString::number(st.exercise)
                                + QStringLiteral(") AND (numeroperiodo>=") + QString::number(st.first)
                                + QStringLiteral(") AND (numeroperiodo<=") + QString::number(st.last) + QLatin1Char(')'));
        // The outer join with ISNULL gives employees without a department NumDepto 0, so they pass
        // the department filter only when the range includes 0.
        run.createTempTable(QStringLiteral("EmpsRango00"),
                            QStringLiteral("SELECT E.idempleado,ISNULL(D.numerodepartamento,0) AS NumDepto INTO #Temp_EmpsRango00"
                                           " FROM dbo.nom10001 AS E LEFT OUTER JOIN dbo.nom10003 AS D ON E.iddepartamento=D.iddepartamento"
                                           " WHERE (")
                                + EmployeeCodeBetween(QStringLiteral("codigoempleado"), st.codeFrom, st.codeTo) + QLatin1Char(')'));
        run.createTempTable(QStringLiteral("EmpsRango"),
                            QStringLiteral("SELECT idempleado INTO #Temp_EmpsRango FROM #Temp_EmpsRango00")
                                + (st.departments ? QStringLiteral(" WHERE (NumDepto>=") + QString::number(st.deptFirst)
                                                        + QStringLiteral(") And (NumDepto<=") + QString::number(st.deptLast)
                                                        + QLatin1Char(')')
                                                  : QString()));
        // The current choice reads nom10010, otherwise nom10009; only movements whose period is in
        // #Temp_Periodos are kept.
        run.createTempTable(QStringLiteral("MovsDyH_Prv00"),
                            QStringLiteral("SELECT M.idtipoincidencia,M.idperiodo,M.idempleado,M.valor INTO #Temp_MovsDyH_Prv00 FROM ")
                                + (st.current ? QStringLiteral("dbo.nom10010") : QStringLiteral("dbo.nom10009"))
                                + QStringLiteral(" AS M INNER JOIN #Temp_Periodos AS P ON M.idperiodo=P.idperiodo"));
        run.createTempTable(QStringLiteral("MovsDyH_Prv"),
                            QStringLiteral("SELECT M.* INTO #Temp_MovsDyH_Prv FROM #Temp_MovsDyH_Prv00 AS M"
                                           " INNER JOIN #Temp_EmpsRango AS E ON M.idempleado=E.idempleado"));
        // The inner join with #Temp_TipIncid drops movements of kind TRAB and of kinds missing
        // from nom10022.
        run.createTempTable(QStringLiteral("MovsDyH"),
                            QStringLiteral("SELECT M.*,TI.mnemonico,TI.tipoincidencia INTO #Temp_MovsDyH FROM #Temp_MovsDyH_Prv AS M "
                                           "INNER JOIN #Temp_TipIncid AS TI ON M.idtipoincidencia=TI.idtipoincidencia"));
        // Indexes the movements by employee.
        gCnn.Execute(QStringLiteral("CREATE INDEX Index_Tmp_idemp ON #Temp_MovsDyH(idempleado)"));
    }
    qint64 count = 0;
    {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM #Temp_MovsDyH"));
        // With no movements the run ends here before any workbook is opened, even when all
        // employees were requested.
        count = rs.Eof() ? 0 : rs.Fields(0).toInt();
    }
    if (count == 0)
        return;

    // Every employee's incidences, summed by column, read once: the sums take the rows in any
    // order (no key of the table tells two days' incidences of one kind apart).
    {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT idempleado,mnemonico,tipoincidencia,valor FROM #Temp_MovsDyH"));
        for (; !rs.Eof(); rs.MoveNext()) {
            // operator[] creates the employee's entry, with zero count and sums, the first time
            // the employee appears.
            EmployeeIncidences &e = st.incidences[rs.Fields(0).toInt()];
            const int column = IncidenceColumn(rs.Fields(1).text(), rs.Fields(2).text());
            e.sums[column] += ColumnValue(column, rs.Fields(3).toCurrency());
            ++e.count;
        }
    }
    // Rows come ordered by employee and then HistoryOrder, so each employee's list is appended in
    // that order.
    if (st.all) {
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT idempleado,clavebajareingreso,fecha FROM dbo.nom10020 WHERE fecha<=")
            + sql::dateLiteral(st.rangeEnd) + QStringLiteral(" ORDER BY idempleado,") + HistoryOrder(true));
        for (; !rs.Eof(); rs.MoveNext())
            st.history[rs.Fields(0).toInt()].append({rs.Fields(1).text(), DateOrRef(rs.Fields(2))});
    }

    StartWorkbook(run);
    gXlSheet->setName(QStringLiteral("Incidencias"));
    WriteSheetHeader(st);

    st.wait.showHeader(8);
    run.createTempTable(QStringLiteral("Emps"),
                        QStringLiteral("SELECT E.idempleado,E.codigoempleado,E.iddepartamento,E.idpuesto,E.nombrelargo,E.sueldodiario,"
                                       "E.estadoempleado,E.fechaalta,E.fechabaja,E.fechareingreso,E.idtipoperiodo INTO #Temp_Emps"
                                       " FROM dbo.nom10001 AS E INNER JOIN #Temp_EmpsRango E2 ON E.idempleado=E2.idempleado"));
    // Indexed by order − 1; the grouped orders sort by the group number, then the group id and
    // then the code, so employees of one department or position arrive together.
    static const char *const orders[3] = {
        " FROM #Temp_Emps AS E ORDER BY E.codigoempleado",
        ",D.numerodepartamento FROM #Temp_Emps AS E LEFT OUTER JOIN dbo.nom10003 AS D ON E.iddepartamento=D.iddepartamento"
        " ORDER BY D.numerodepartamento,E.iddepartamento,E.codigoempleado",
        ",P.numeropuesto FROM #Temp_Emps AS E LEFT OUTER JOIN dbo.nom10006 AS P ON E.idpuesto=P.idpuesto"
        " ORDER BY P.numeropuesto,E.idpuesto,E.codigoempleado"};
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT E.*") + QLatin1String(orders[st.order - 1]));
    st.wait.hideHeader(8);
    run.setProgressMax(100);
    qint64 seen = 0;
    bool any = false;
    // The wait note is shown only when there is at least one employee to walk.
    if (!rs.Eof())
        st.wait.showBelow(st.rows.row);
    for (; !rs.Eof(); rs.MoveNext()) {
        if (gAbort)
            break;
        const qint64 id = rs.Fields(QStringLiteral("idempleado")).toInt();
        // value() gives a default entry with count 0 for employees that have no movements.
        const EmployeeIncidences e = st.incidences.value(id);
        bool listed = e.count > 0;
        if (!listed && st.all && rs.Fields(QStringLiteral("idtipoperiodo")).toInt() == st.typeId) {
            const QString status = rs.Fields(QStringLiteral("estadoempleado")).text().trimmed().toUpper();
            const QString field = status == QLatin1String("B") ? QStringLiteral("fechabaja")
                                  : status == QLatin1String("R") ? QStringLiteral("fechareingreso")
                                                                 : QStringLiteral("fechaalta");
            listed = ListedWithoutIncidences(st.history.value(id), status, DateOrRef(rs.Fields(field)), st.rangeStart);
        }
        if (!listed) {
            st.wait.keepShowing(st.rows.row);
        } else {
            st.wait.hide();
            if (st.order > 1) {
                const qint64 dept = rs.Fields(QStringLiteral("iddepartamento")).toInt();
                const qint64 pue = rs.Fields(QStringLiteral("idpuesto")).toInt();
                // Only the key of the chosen grouping is compared; both previous keys are stored
                // below.
                const bool changed = st.order == 2 ? dept != st.prevDept : pue != st.prevPue;
                if (changed) {
                    // A group break writes the totals of the group just finished, except at the
                    // first group.
                    if ((st.order == 2 ? st.prevDept : st.prevPue) != -1) {
                        WriteSheetTotals(st.rows.row, st.groupLabel, st.rows.groupFirstRow, st.rows.row, QString());
                        st.rows.noteSubtotal();
                    }
                    qint32 number = 0;
                    if (st.order == 2)
                        GetDeptoById(qint32(dept), number, st.groupLabel);
                    else
                        GetPuestoById(qint32(pue), number, st.groupLabel);
                    // Adding 2 leaves one blank row between the previous content and the group
                    // heading.
                    st.rows.row += 2;
                    gXlSheet->cells(st.rows.row, 1).setValue(XlValue(QString::number(number)));
                    gXlSheet->cells(st.rows.row, 2).setValue(XlValue(st.groupLabel));
                    gXlSheet->cells(st.rows.row, 1).font().setBold(true);
                    gXlSheet->cells(st.rows.row, 2).font().setBold(true);
                    st.prevDept = dept;
                    st.prevPue = pue;
                    // The group's sum range starts on the row after its heading.
                    st.rows.groupFirstRow = st.rows.row + 1;
                }
            }
            st.rows.row += 1;
            WriteEmployeeRow(rs, st, e.sums);
            any = true;
        }
        // Progress is measured in incidence rows, not employees: 30 of 120 rows seen gives step
        // 25. Employees without incidences do not advance it, and the walk reaches 100 once every
        // movement's employee has been passed.
        seen += e.count;
        if (run.step(int(seen * 100 / count)))
            break;
    }
    rs.Close();
    // Read once so the totals and the delivery agree on whether the run was stopped.
    const bool aborted = gAbort;
    if (!aborted) {
        st.wait.hide();
        // Grouped orders close the last group and then write a company line built from the
        // recorded subtotal rows; with no employee listed, no totals are written.
        if (st.order > 1 && any) {
            WriteSheetTotals(st.rows.row, st.groupLabel, st.rows.groupFirstRow, st.rows.row, QString());
            st.rows.noteSubtotal();
            st.rows.row += 1;
            WriteSheetTotals(st.rows.row, QStringLiteral("Empresa"), 0, 0, st.rows.subtotalRows);
        } else if (st.order == 1 && st.rows.row >= 5) {
            WriteSheetTotals(st.rows.row, QStringLiteral("Empresa"), 5, st.rows.row, QString());
        }
        gXlSheet->cells(st.rows.row, 1).select();
    }
    DeliverWorkbook(run, ReportTitle().trimmed(), aborted, st.rows.row);
}

// Writes one employee at the current row: code and name in A and B, the summed columns from C on,
// the day total in R, the daily salary in S, the priced days in T, the dates in U and V, and the
// stored status in W.
void frmRep_202::WriteEmployeeRow(const sql::Recordset &rs, Run &st, const IncidenceSums &sums)
{
    const int r = st.rows.row;
    const QString code = rs.Fields(QStringLiteral("codigoempleado")).text();
    if (!code.isEmpty())
        gXlSheet->cells(r, 1).setValue(XlValue(code));
    gXlSheet->cells(r, 2).setValue(XlValue(rs.Fields(QStringLiteral("nombrelargo")).text()));
    for (int k = 1; k <= kIncidenceColumns; ++k)
        gXlSheet->cells(r, 2 + k).setValue(XlValue(sums[k].toDouble()));
    // R adds columns C through L, and T prices that total at the daily salary in S; for example 3
    // days at a salary of 250 gives 750.
    gXlSheet->cells(r, 18).setFormula(QStringLiteral("=SUM(") + CellAddress(r, 3) + QLatin1Char(':') + CellAddress(r, 12)
                                      + QLatin1Char(')'));
    gXlSheet->cells(r, 19).setValue(XlValue(rs.Fields(QStringLiteral("sueldodiario")).toCurrency().toDouble()));
    gXlSheet->cells(r, 20).setFormula(QLatin1Char('=') + CellAddress(r, 18) + QLatin1Char('*') + CellAddress(r, 19));
    const QString stored = rs.Fields(QStringLiteral("estadoempleado")).text();
    const QString status = stored.trimmed().toUpper();
    const QDate hired = DateOrRef(rs.Fields(QStringLiteral("fechaalta")));
    const QDate statusDate = status == QLatin1String("B")   ? DateOrRef(rs.Fields(QStringLiteral("fechabaja")))
                             : status == QLatin1String("R") ? DateOrRef(rs.Fields(QStringLiteral("fechareingreso")))
                                                            : hired;
    // The hire date is written separately only when the status date is a leave or rehire date;
    // otherwise V already holds the hire date.
    if (status == QLatin1String("B") || status == QLatin1String("R"))
        WriteDateCell(r, 21, hired);
    WriteDateCell(r, 22, statusDate);
    // The status is written as stored, untrimmed, and the cell is left empty when nothing is
    // stored.
    if (!stored.isEmpty())
        gXlSheet->cells(r, 23).setValue(XlValue(stored));
}

// Writes a totals line on the row after row and moves row onto it; it either sums firstRow to
// lastRow or, when subtotalRows is given, adds those subtotal rows.
void frmRep_202::WriteSheetTotals(int &row, const QString &label, int firstRow, int lastRow, const QString &subtotalRows)
{
    const int t = row + 1;
    TotalsRow totals;
    totals.firstSumColumn = 3;
    totals.lastSumColumn = 20;
    totals.countFunction = QStringLiteral("COUNTA");
    WriteTotalsFormulas(t, totals, label, firstRow, lastRow, subtotalRows);
    gXlSheet->cells(t, 1).font().setBold(true);
    gXlSheet->cells(t, 2).font().setBold(true);
    for (int c = 1; c <= 14; ++c)
        gXlSheet->cells(t, c).setNumberFormat(kCountFormat);
    // The other overtime hours (P) are totalled like the doubled (O) and other hours (Q).
    for (int c : {15, 16, 17})
        gXlSheet->cells(t, c).setNumberFormat(kMoneyFormat);
    SetTopBorder(t, 3, t, 20, false);
    // Only the company line built from subtotals gets the extra bottom border.
    if (!subtotalRows.isEmpty())
        SetBottomBorder(t, 3, t, 20, false, true);
    row = t;
}

// Sets the sheet font, column widths and formats, the title and column headings, the print titles
// and the frozen panes; the data then starts at row 5.
void frmRep_202::WriteSheetHeader(const Run &st)
{
    gXlSheet->cells().select();
    gXlApp->selection().font().setSize(8);
    gXlSheet->cells(1, 1).select();
    QDate start, end;
    GetPeriodDates(st.typeId, st.first, st.last, start, end, st.exercise);
    QString title = QStringLiteral("Incidencias:  Periodo ") + m_cascade->periodTypeName() + QStringLiteral(" (")
                    + QString::number(st.first) + QStringLiteral(", ") + start.toString(QStringLiteral("yyyy/MM/dd"));
    // A single period shows only its number and start date.
    if (st.first < st.last)
        title += QStringLiteral("  al  ") + QString::number(st.last) + QStringLiteral(", ") + end.toString(QStringLiteral("yyyy/MM/dd"));
    title += QStringLiteral(")  Orden: ") + optOrden[st.order - 1]->text();
    if (st.all)
        title += QStringLiteral(" (Todos)");
    if (st.departments)
        title += QStringLiteral(" (Dptos: ") + QString::number(st.deptFirst) + QStringLiteral(" al ")
                 + QString::number(st.deptLast) + QLatin1Char(')');
    // The code range appears only when it was narrowed; an open upper bound is shown as empty.
    if (!st.codeFrom.isEmpty() || st.codeTo != OpenUpperBound())
        title += QStringLiteral("  [Emps: ") + st.codeFrom + QStringLiteral(" - ")
                 + (st.codeTo == OpenUpperBound() ? QString() : st.codeTo) + QLatin1Char(']');

    // Indexed by column number 1 to 23; entry 0 is unused.
    static const double widths[24] = {0, 5, 25, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 8, 8, 8, 8, 9, 10, 10, 10, 4};
    for (int c = 1; c <= 23; ++c) {
        XlRange column = gXlSheet->cells(1, c).entireColumn();
        column.setColumnWidth(widths[c]);
        // Column bands: A, B and W as text, C–N days, O–Q hours, R count, S–T money, and U–V
        // dates.
        if (c <= 2 || c == 23)
            column.setNumberFormat(QStringLiteral("@"));
        else if (c <= 14)
            column.setNumberFormat(kDayFormat);
        else if (c <= 17)
            column.setNumberFormat(kHourFormat);
        else if (c == 18)
            column.setNumberFormat(kCountFormat);
        else if (c <= 20)
            column.setNumberFormat(kMoneyFormat);
        else {
            column.setNumberFormat(QStringLiteral("yyyy-mm-dd;@"));
            column.setHorizontalAlignment(Xl::Left);
        }
        gXlSheet->cells(3, c).setValue(XlValue(ColumnTitle(c)));
    }
    gXlSheet->pageSetup().printTitleRows = QStringLiteral("$1:$4");
    gXlSheet->pageSetup().printTitleColumns.clear();
    // Freezing at C5 keeps rows 1–4 and columns A–B in view.
    gXlSheet->cells(5, 3).select();
    gXlApp->activeWindow().setFreezePanes(true);
    gXlSheet->cells(1, 1).setValue(XlValue(gCompanyName));
    SetFontSize(1, 1, 12);
    SetFontBold(1, 1);
    CenterAcrossCells(1, 1, 23);
    gXlSheet->cells(2, 1).setValue(XlValue(title));
    SetFontBold(2, 1);
    CenterAcrossCells(2, 1, 23);
    // A3:W3 covers the same 23 columns whose titles were written above.
    XlRange titles = gXlSheet->range(QStringLiteral("A3:W3"));
    titles.setNumberFormat(QStringLiteral("@"));
    titles.font().setBold(true);
    titles.borders(Xl::EdgeTop).setLine(Xl::Continuous, Xl::Thin, 5);
    titles.borders(Xl::EdgeBottom).setLine(Xl::Double, Xl::Thick, 5);
    titles.interior().setColorIndex(36);
    titles.interior().setPattern(Xl::Solid);
}
