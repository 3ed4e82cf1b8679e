// The account statement's run and the sheet it writes.

#include "frmRep_401.h"

#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "ReportRun.h"
#include "SheetLimits.h"
#include "RunOutcome.h"
#include "StatementRun.h"
#include "WorkbookFormats.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include <algorithm>

using namespace rep401;

namespace {

// Ten spaces and "Total " begin every subtotal and total label. With "*" added, the same text is
// the SUMIF pattern that finds subtotal rows in column 2.
const QString kTotalPrefix = QString(10, QLatin1Char(' ')) + QStringLiteral("Total ");
// These labels go in column 5 of detail rows. Their order follows Cell::detail, and
// WriteSheetTotals matches the same texts in its SUMIF criteria.
const char *const kDetailLabels[5] = {"imp1", "imp2", "imp3", "imp4", "valor"};

struct Employee
{
    QString code, name, status, type, depNumber, depName, posNumber, posName;
    qint64 department = 0, position = 0;
    QDate hired, left, reentered;
};

// A null date field becomes an invalid QDate, which the sheet leaves blank.
QDate dateOf(const sql::Field &f) { return f.isNull() ? QDate() : f.toDateTime().date(); }

} // namespace

// Run state shared by runReport and the write helpers. row is always the last sheet row written,
// and each helper advances it.
struct frmRep_401::Run
{
    // 1 orders by code, 2 by department and 3 by position; values 2 and 3 also open a group at
    // each change.
    int order = 1;
    bool solo = false;
    bool skipChecks = false;
    QString codeFrom, codeTo;
    qint32 typeId = 0;
    QString typeName;
    int days = 0;
    int exercise = 0;
    QList<ConceptChoice> concepts;
    QList<int> periods;
    bool detail[5] = {};
    int detailCount = 0;
    bool conceptColumn = false;
    bool algebraic = false;
    // Is 6 when column 5 holds concept or detail labels, and 5 otherwise.
    int firstPeriodCol = 5;
    // The total column follows the period columns; for example, 6 plus 4 periods gives column 10.
    int totalCol() const { return firstPeriodCol + int(periods.size()); }
    int conceptCount() const { return int(concepts.size()); }

    // Each employee's movements go into employee, except with only totals, where everything goes
    // into group and is written once per group (or once overall by code order).
    Matrix employee, group;
    int row = 0;
    // Each closed group records its last written row here, for the single-concept global total.
    QList<int> subtotalRows;
    // -1 marks that no group is open yet, so the first employee does not close anything.
    qint64 groupId = -1;
    QString groupNumber, groupName;
    int firstRow = 0, lastRow = 0;
    // The row of the wait note shown in only-totals mode. It is cleared before moving on, and 0
    // means no note is shown.
    int waitRow = 0;
    QString waitText;
    short waitColour = 0;
};

QList<ConceptChoice> frmRep_401::chosenConcepts() const
{
    QList<ConceptChoice> list;
    if (m_multi) {
        for (int i = 0; i < lstConceps->count(); ++i) {
            const QString t = lstConceps->item(i)->text();
            // A list item is read by position: the sign at 1, the kind at 3 and the combo text
            // from 5, with the concept id in the user data.
            list << ConceptChoice{t.at(1), t.at(3), lstConceps->item(i)->data(Qt::UserRole).toLongLong(), t.mid(5)};
        }
    } else if (cboConcepto->currentIndex() >= 0) {
        const QChar kind = optPDO[0]->isChecked() ? QLatin1Char('P')
                           : optPDO[1]->isChecked() ? QLatin1Char('D') : QLatin1Char('O');
        list << ConceptChoice{QLatin1Char('+'), kind, cboConcepto->currentData().toLongLong(), cboConcepto->currentText()};
    }
    return list;
}

void frmRep_401::runReport(ReportRun &run)
{
    Run st;
    st.order = optOrden[0]->isChecked() ? 1 : optOrden[1]->isChecked() ? 2 : 3;
    st.solo = CheckValue(chkSoloTots) == 1;
    // An open bound is left out of the filter rather than stood in for by a high code.
    st.codeFrom = cmdCodInFi[0]->text();
    st.codeTo = cmdCodInFi[1]->text();
    // Reads the concept combo in both modes: a leading number of 0 turns off the perception checks
    // of AddMovement.
    st.skipChecks = cboConcepto->currentText().left(4).trimmed().toInt() == 0;
    st.typeId = m_cascade->periodTypeId();
    st.exercise = m_cascade->exercise();
    {
        const TextGrid &types = m_cascade->periodTypes();
        // The period-type grid is 1-based, hence the +1; column 2 holds the type name and column 5
        // the days.
        const int r = cboTipPer->currentIndex() + 1;
        st.typeName = types(2, r);
        st.days = types(5, r).toInt();
    }
    // Collects the texts of the first combo from the first chosen index to the last. If the first
    // index lies after the last, the list stays empty and the run stops.
    for (int i = cboPer[0]->currentIndex(); i >= 0 && i <= cboPer[1]->currentIndex(); ++i)
        st.periods << cboPer[0]->itemText(i).toInt();
    st.concepts = chosenConcepts();
    for (int i = 0; i < 5; ++i) {
        // Detail rows exist only in one-concept mode. As a result, the several-concept blocks
        // always have consecutive concept rows, which the algebraic sum relies on.
        st.detail[i] = CheckValue(chkDetaFlds[i]) == 1 && !m_multi;
        st.detailCount += st.detail[i] ? 1 : 0;
    }
    // Column 5 is needed to tell apart several concepts, or a total from its detail rows.
    st.conceptColumn = st.conceptCount() > 1 || st.detailCount > 0;
    st.algebraic = m_multi && st.conceptCount() > 1 && CheckValue(chkSumAlgeb) == 1;
    st.firstPeriodCol = st.conceptColumn ? 6 : 5;

    EndWithoutMovements(run);
    // A kind without concepts leaves nothing to report.
    if (st.concepts.isEmpty() || st.periods.isEmpty())
        return;

    run.createTempTable(QStringLiteral("EmpsRango"),
                        QStringLiteral("SELECT idempleado INTO #Temp_EmpsRango FROM dbo.nom10001")
                            + CodeRangeCondition(QStringLiteral("codigoempleado"), st.codeFrom, st.codeTo,
                                                 CodeRangeStyle::WhereClause));
    // gAbort is checked after DoEvents between table builds, so an abort ends the run with
    // EndWithoutMovements.
    DoEvents();
    if (gAbort)
        return EndWithoutMovements(run);
    // Only the first and last periods bound the query, and every number in between is taken.
    run.createTempTable(QStringLiteral("Periodos"),
                        QStringLiteral("SELECT idperiodo,ISNULL(numeroperiodo,0) as numeroperiodo INTO #Temp_Periodos FROM dbo.nom10002"
                                       " WHERE idtipoperiodo=")
                            + QString::number(st.typeId) + QStringLiteral(" And ejercicio=") + QString::number(st.exercise)
                            + QStringLiteral(" And numeroperiodo>=") + QString::number(st.periods.first())
                            + QStringLiteral(" And numeroperiodo<=") + QString::number(st.periods.last()));
    QStringList ids;
    for (const ConceptChoice &c : st.concepts)
        ids << QString::number(c.id);
    run.createTempTable(QStringLiteral("Conceptos"),
                        QStringLiteral("SELECT idconcepto as idcc,ISNULL(numeroconcepto,0) as numeroconcepto,tipoconcepto into #Temp_Conceptos"
                                       " FROM dbo.nom10004 WHERE idconcepto IN (")
                            + ids.join(QLatin1Char(',')) + QLatin1Char(')'));
    DoEvents();
    if (gAbort)
        return EndWithoutMovements(run);
    // The periods narrow the movements first: the movement table is indexed by period.
    run.createTempTable(
        QStringLiteral("MovsConce00"),
        QStringLiteral("SELECT M.idempleado,M.idperiodo,M.idmovtopdo,ISNULL(M.importetotal,0) as importetotal,ISNULL(M.importe1,0) as importe1,"
                       "ISNULL(M.importe2,0) as importe2,ISNULL(M.importe3,0) as importe3,ISNULL(M.importe4,0) as importe4,"
                       "ISNULL(M.valor,0) as valor,ISNULL(M.importetotalreportado,0) as importetotalreportado,"
                       "C.tipoconcepto,C.numeroconcepto,P.numeroperiodo INTO #Temp_MovsConce00 FROM #Temp_Periodos as P"
                       " INNER JOIN dbo.nom10007 as M ON M.idperiodo=P.idperiodo INNER JOIN #Temp_Conceptos as C ON M.idconcepto=C.idcc"));
    // The left join keeps each employee in the range even without a row in dbo.nom10001; the
    // ISNULL defaults fill the gaps.
    run.createTempTable(
        QStringLiteral("Emps00"),
        QStringLiteral("SELECT R.idempleado,ISNULL(E.codigoempleado,'') as codigoempleado,ISNULL(E.iddepartamento,0) as iddepartamento,"
                       "ISNULL(E.idpuesto,0) as idpuesto,ISNULL(E.nombrelargo,'') as nombrelargo,ISNULL(RTRIM(E.tipoempleado),'') as tipoempleado,"
                       "ISNULL(RTRIM(E.estadoempleado),'') as estadoempleado,E.fechaalta,E.fechabaja,E.fechareingreso INTO #Temp_Emps00"
                       " FROM #Temp_EmpsRango as R LEFT OUTER JOIN dbo.nom10001 as E ON R.idempleado=E.idempleado"));
    run.createTempTable(QStringLiteral("Emps01"),
                        QStringLiteral("SELECT E.*,ISNULL(D.numerodepartamento,0) as numerodepartamento,ISNULL(D.descripcion,'') as DscDepto"
                                       " INTO #Temp_Emps01 FROM #Temp_Emps00 as E LEFT OUTER JOIN dbo.nom10003 as D ON E.iddepartamento=D.iddepartamento"));
    run.createTempTable(QStringLiteral("Emps"),
                        QStringLiteral("SELECT E.*,ISNULL(P.numeropuesto,0) as numeropuesto,ISNULL(P.descripcion,'') as DscPuesto"
                                       " INTO #Temp_Emps FROM #Temp_Emps01 as E LEFT OUTER JOIN dbo.nom10006 as P ON E.idpuesto=P.idpuesto"));
    // The inner join keeps only movements of employees in the range.
    run.createTempTable(QStringLiteral("MovsConce"),
                        QStringLiteral("SELECT M.*,E.codigoempleado,E.numerodepartamento,E.numeropuesto,E.iddepartamento,E.idpuesto INTO #Temp_MovsConce"
                                       " FROM #Temp_MovsConce00 as M INNER JOIN #Temp_Emps as E ON M.idempleado=E.idempleado"));
    const qint64 movements = CountTableRows(QStringLiteral("#Temp_MovsConce"));
    // No movement: the not-found message set at the start stands.
    if (movements == 0)
        return;

    // The employees of the movements, read once.
    QHash<qint64, Employee> employees;
    {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
            "SELECT * FROM #Temp_Emps WHERE idempleado IN (SELECT idempleado FROM #Temp_MovsConce)"));
        for (; !rs.Eof(); rs.MoveNext()) {
            Employee e;
            e.code = rs.Fields(QStringLiteral("codigoempleado")).text();
            e.name = rs.Fields(QStringLiteral("nombrelargo")).text();
            e.status = rs.Fields(QStringLiteral("estadoempleado")).text().trimmed();
            e.type = rs.Fields(QStringLiteral("tipoempleado")).text();
            e.department = rs.Fields(QStringLiteral("iddepartamento")).toInt();
            e.position = rs.Fields(QStringLiteral("idpuesto")).toInt();
            e.depNumber = rs.Fields(QStringLiteral("numerodepartamento")).text();
            e.depName = rs.Fields(QStringLiteral("DscDepto")).text();
            e.posNumber = rs.Fields(QStringLiteral("numeropuesto")).text();
            e.posName = rs.Fields(QStringLiteral("DscPuesto")).text();
            e.hired = dateOf(rs.Fields(QStringLiteral("fechaalta")));
            e.left = dateOf(rs.Fields(QStringLiteral("fechabaja")));
            e.reentered = dateOf(rs.Fields(QStringLiteral("fechareingreso")));
            // The id is stored as qint64, matching the group and employee lookups below.
            employees.insert(rs.Fields(QStringLiteral("idempleado")).toInt(), e);
        }
    }

    // Before anything is written, the rows the sheet can take at most: the block of every
    // employee (a row per concept and detail, the algebraic sum), and per group its title, its
    // block or subtotal rows and the totals. A few rows over the exact figure at worst.
    {
        // Under code order every employee falls into group 0, so the estimate counts one group.
        QSet<qint64> groups;
        for (const Employee &e : std::as_const(employees))
            groups.insert(st.order == 2 ? e.department : st.order == 3 ? e.position : 0);
        // For example, 3 concepts with the algebraic sum give 3 × 1 + 2 = 5 rows per employee
        // block.
        const qint64 block = qint64(st.conceptCount()) * (1 + st.detailCount) + (st.algebraic ? 2 : 0);
        const qint64 subtotal = std::max<qint64>(st.conceptCount() + (st.algebraic ? 2 : 0), 1 + st.detailCount);
        // With 100 employees, blocks of 5 and subtotals of 5 under code order: 5 + 500 + 2 × (4 +
        // 5 + 5) = 533 rows.
        const qint64 rows = 5 + (st.solo ? 0 : qint64(employees.size()) * block)
                            + qint64(groups.size() + 1) * (4 + block + subtotal);
        // When the sheet would be too small, the run returns before any workbook is started.
        if (RefuseOverSheet(run, rows, st.totalCol(),
                            QStringLiteral("Genere el reporte para menos empleados o menos conceptos, o solo sus totales.")))
            return;
    }

    StartWorkbook(run);
    WriteSheetHeader(st);
    // The groups break on the id: two departments (positions) sharing a number are sorted apart.
    const QString key = st.order == 1 ? QStringLiteral("codigoempleado")
                        : st.order == 2 ? QStringLiteral("numerodepartamento,iddepartamento,codigoempleado")
                                        : QStringLiteral("numeropuesto,idpuesto,codigoempleado");
    // The order keeps each employee's movements together, which the inner read loop needs. Within
    // an employee, the rows follow concept, period and movement, which is the order their notes
    // are added in.
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT idempleado,tipoconcepto,numeroconcepto,numeroperiodo,importetotal,importe1,importe2,importe3,"
                       "importe4,valor,importetotalreportado FROM #Temp_MovsConce ORDER BY ")
        + key + QStringLiteral(",idempleado,tipoconcepto,numeroconcepto,numeroperiodo,idperiodo,idmovtopdo"));
    const MatrixKeys keys(st.concepts, st.periods);
    st.employee = Matrix(st.conceptCount(), int(st.periods.size()));
    st.group = st.employee;
    run.setProgressMax(int(movements));
    // Grouped detail starts one row higher, because opening the first group adds two rows before
    // it.
    st.row = st.order == 1 || st.solo ? 5 : 4;
    st.firstRow = st.row + 1;
    // The first employee row of a grouped sheet, used later for the global sum over every group.
    const int firstDataRow = st.row + 3;
    int done = 0;
    bool aborted = false;
    while (!rs.Eof()) {
        if (gAbort) {
            aborted = true;
            break;
        }
        const qint64 id = rs.Fields(0).toInt();
        // value() returns an empty Employee for an id that was not read, so such an employee is
        // written with blank details.
        const Employee e = employees.value(id);
        if (st.order > 1) {
            const qint64 groupId = st.order == 2 ? e.department : e.position;
            if (groupId != st.groupId) {
                // The open group gets its subtotals before the next group's title row is written.
                if (st.groupId != -1)
                    closeGroup(st);
                st.groupId = groupId;
                st.groupNumber = st.order == 2 ? e.depNumber : e.posNumber;
                st.groupName = st.order == 2 ? e.depName : e.posName;
                // Only-totals sheets put groups on consecutive row pairs; detail sheets leave a
                // blank row before each title.
                st.row += st.solo ? 1 : 2;
                gXlSheet->cells(st.row, 1).setValue(XlValue(st.groupNumber));
                gXlSheet->cells(st.row, 2).setValue(XlValue(st.groupName));
                SetFontBold(st.row, 1, st.row, 2);
                if (!st.solo) {
                    st.lastRow = 0;
                    st.firstRow = st.row + 1;
                }
            }
        }
        // The previous employee's wait note is cleared before the next one is shown, four rows
        // below the current row.
        if (st.solo) {
            if (st.waitRow != 0)
                ShowCellWaitNote(st.waitRow, 2, false, st.waitText, st.waitColour, QString());
            st.waitRow = st.row + 4;
            ShowCellWaitNote(st.waitRow, 2, true, st.waitText, st.waitColour,
                             QStringLiteral("Revisando Info Emp_") + e.code);
        }
        // The employee's movements, into their own matrix or the group's.
        st.employee.clear();
        Matrix &target = st.solo ? st.group : st.employee;
        int read = 0;
        // Reads while the id stays the same, leaving the recordset on the next employee's first
        // movement for the outer loop.
        for (; !rs.Eof() && rs.Fields(0).toInt() == id; rs.MoveNext()) {
            ++read;
            Movement m;
            // A null or empty kind becomes '*', which no key matches, so the movement is dropped.
            const QString kind = rs.Fields(1).isNull() ? QStringLiteral("*") : rs.Fields(1).text();
            m.kind = kind.isEmpty() ? QLatin1Char('*') : kind.at(0);
            m.number = int(rs.Fields(2).toInt());
            m.period = int(rs.Fields(3).toInt());
            m.total = rs.Fields(4).toCurrency();
            for (int i = 0; i < 4; ++i)
                m.parts[i] = rs.Fields(5 + i).toCurrency();
            m.value = rs.Fields(9).toCurrency();
            m.reported = rs.Fields(10).toCurrency();
            const int c = keys.conceptIndex(m.kind, m.number), p = keys.periodIndex(m.period);
            if (c >= 0 && p >= 0)
                AddMovement(target.at(c, p), m, st.skipChecks);
        }
        if (!st.solo) {
            // The employee's details share a row with the first concept row, because
            // WriteEmployeeBlock also starts at row + 1.
            const int r = st.row + 1;
            SelectCells(r, 1);
            gXlSheet->cells(r, 1).setValue(XlValue(e.code));
            gXlSheet->cells(r, 2).setValue(XlValue(e.name));
            gXlSheet->cells(r, 3).setValue(XlValue(e.status));
            // The date shown depends on the status: "B" shows the leaving date, "R" the re-entry
            // date, and any other status the hiring date.
            const QDate shown = e.status == QLatin1String("B") ? e.left
                                : e.status == QLatin1String("R") ? e.reentered : e.hired;
            // A missing date is left out rather than shown as the zero date.
            const QString date = shown.isValid() ? shown.toString(QStringLiteral("yyyy-MM-dd")) : QString();
            gXlSheet->cells(r, 4).setValue(XlValue(date + QStringLiteral("  ") + e.type));
            WriteEmployeeBlock(st, st.employee, false);
        }
        // Progress counts movements, matching the maximum set from the movement count.
        done += read;
        if (run.step(done)) {
            aborted = true;
            break;
        }
    }
    rs.Close();
    // An aborted run still delivers what was written, marked as aborted.
    if (aborted)
        return DeliverWorkbook(run, QStringLiteral("Edo Cta"), true, st.row);

    if (st.waitRow != 0) {
        ShowCellWaitNote(st.waitRow, 2, false, st.waitText, st.waitColour, QString());
        st.waitRow = 0;
    }
    st.lastRow = st.row;
    const bool several = st.conceptCount() > 1;
    if (st.order > 1) {
        // The last group is closed here, because the loop closes a group only when the next one
        // starts.
        closeGroup(st);
        st.lastRow = st.row;
        if (!st.solo)
            st.row += 1;
        if (several) {
            // On a detail sheet the global sum covers every group from the first data row. Its
            // criteria match the dotted group-subtotal labels and not the employee rows.
            if (!st.solo)
                st.firstRow = firstDataRow;
            WriteSubtotalRow(st, QStringLiteral("Global"), st.firstRow, st.lastRow, true, !st.solo);
        } else if (st.solo) {
            WriteSheetTotals(st, QStringLiteral("Global"), true, false, st.firstRow, st.lastRow, {}, true);
        } else if (st.detailCount > 0) {
            WriteSheetTotals(st, QStringLiteral("Global"), true, true, firstDataRow, st.lastRow, {}, true);
        } else {
            // With one concept and no detail, each group's subtotal is one row, so the global
            // total adds the listed subtotal rows.
            WriteSheetTotals(st, QStringLiteral("Global"), true, true, 0, 0, st.subtotalRows, true);
        }
    } else if (st.solo) {
        // The summed block of every employee, under the "Global" label.
        const int blockRow = st.row;
        if (several) {
            WriteEmployeeBlock(st, st.group, true);
            gXlSheet->cells(blockRow + 1, 2).setValue(XlValue(kTotalPrefix + QStringLiteral("Global")));
        } else {
            // The totals row is written first for its label and formatting only, because zero
            // bounds and no listed rows give no formulas. st.row is then rewound so the summed
            // block fills the same rows with values.
            WriteSheetTotals(st, QStringLiteral("Global"), false, false, 0, 0, {}, true);
            st.row = blockRow;
            WriteEmployeeBlock(st, st.group, true);
        }
    } else if (st.row >= st.firstRow) {
        if (several)
            WriteSubtotalRow(st, QStringLiteral("Global"), st.firstRow, st.lastRow, true, false);
        else
            WriteSheetTotals(st, QStringLiteral("Global"), true, false, st.firstRow, st.lastRow, {}, true);
    }
    SelectCells(st.row, 1);
    DeliverWorkbook(run, QStringLiteral("Edo Cta"), false, st.row);
}

// Closing a group with only totals writes the group's summed block and clears it for the next
// group. With detail it writes subtotals over the group's own rows. Either way the last written
// row is recorded in subtotalRows.
void frmRep_401::closeGroup(Run &st)
{
    if (st.solo) {
        if (st.waitRow != 0) {
            ShowCellWaitNote(st.waitRow, 2, false, st.waitText, st.waitColour, QString());
            st.waitRow = 0;
        }
        WriteEmployeeBlock(st, st.group, false);
        st.group.clear();
    } else {
        const QString label = st.groupNumber + QLatin1Char('_') + st.groupName;
        // The group's rows end here, before the subtotal rows are written below them.
        st.lastRow = st.row;
        if (st.conceptCount() > 1)
            WriteSubtotalRow(st, label, st.firstRow, st.lastRow, false, true);
        else
            WriteSheetTotals(st, label, false, true, st.firstRow, st.lastRow, {}, false);
    }
    st.subtotalRows << st.row;
}

void frmRep_401::WriteSheetHeader(Run &st)
{
    UseFirstSheetOnly(8, 15);
    QString title = QStringLiteral("Edo Cta ") + (m_multi ? QStringLiteral("N") : QStringLiteral("Un"))
                    + QStringLiteral(" Concepto") + (m_multi ? QStringLiteral("s") : QString());
    // The sheet is named from the mode alone; the order, only-totals and code range go into the
    // title only.
    gXlSheet->setName(title);
    if (!(st.order == 1 && st.solo))
        title += QStringLiteral("  [Ord: ") + optOrden[st.order - 1]->text() + QLatin1Char(']');
    if (st.solo)
        title += QStringLiteral("  (*Solo Totales*)");
    if (!st.codeFrom.isEmpty() || !st.codeTo.isEmpty())
        title += QStringLiteral("  [Emps: ") + st.codeFrom + QStringLiteral(" - ") + st.codeTo + QLatin1Char(']');

    QDate start, end;
    GetPeriodDates(st.typeId, st.periods.first(), st.periods.last(), start, end, st.exercise);
    // An invalid period date prints as the fixed fallback date rather than as an empty text.
    auto ymd = [](const QDate &d) { return (d.isValid() ? d : QDate(1899, 12, 30)).toString(QStringLiteral("yyyy/MM/dd")); };
    // "Periodo " is put in front only when the type name lacks it.
    QString subtitle = st.typeName.toUpper().contains(QStringLiteral("PERIODO")) ? QString() : QStringLiteral("Periodo ");
    subtitle += st.typeName + QStringLiteral(" (") + QString::number(st.periods.first()) + QStringLiteral(", ") + ymd(start);
    // A single period shows "(3, start__end)"; a range shows "(3, start al 5, end)".
    if (st.periods.first() == st.periods.last())
        subtitle += QStringLiteral("__");
    else
        subtitle += QStringLiteral(" al ") + QString::number(st.periods.last()) + QStringLiteral(", ");
    subtitle += ymd(end) + QLatin1Char(')');
    QString concepts;
    if (st.conceptCount() == 1) {
        const QString l = st.concepts[0].label();
        // From "+P1    Sueldo", mid(1, 6) trimmed gives "P1" and mid(7) gives "Sueldo", so the
        // subtitle shows "P1_Sueldo". This relies on the combo text keeping its name at position
        // 5.
        concepts = l.mid(1, 6).trimmed() + QLatin1Char('_') + l.mid(7);
    } else {
        QStringList codes;
        for (const ConceptChoice &c : st.concepts)
            codes << c.label().mid(1, 5).trimmed();
        concepts = QLatin1Char('(') + codes.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    subtitle += QStringLiteral("  Concep") + (m_multi ? QStringLiteral("s") : QString()) + QStringLiteral(": ") + concepts;

    // Period columns are headed by a word for the type's days, for example "Semana 3". Any other
    // length uses the first four letters of the type name.
    const QString word = st.days == 6 ? QStringLiteral("Semana")
                         : st.days == 10 ? QStringLiteral("Decena")
                         : st.days == 15 ? QStringLiteral("Quincena")
                         : st.days == 30 ? QStringLiteral("Mes") : st.typeName.left(4);
    const QString text = QStringLiteral("@");
    FormatColumn(1, 7, true, QString(), false, false, 0, false, QStringLiteral("Cod"), 4);
    FormatColumn(2, 30, true, QString(), false, false, 0, false, QStringLiteral("Empleado"), 4);
    FormatColumn(3, 3, true, QString(), false, true, 0, false, QStringLiteral("Edo"), 4);
    FormatColumn(4, 12, true, QString(), false, true, 0, false, QStringLiteral("Fecha"), 4);
    if (st.conceptColumn)
        FormatColumn(5, 8, true, QString(), false, true, 0, false, m_multi ? QStringLiteral("Concep") : QStringLiteral("Campo"), 4);
    for (int p = 0; p < st.periods.size(); ++p)
        FormatColumn(st.firstPeriodCol + p, 10, false, sheetformat::SpacedMoneyBlankZero(), false, false, 0, false,
                     word + QLatin1Char(' ') + QString::number(st.periods[p]), 4);
    FormatColumn(st.totalCol(), 12, false, sheetformat::SpacedMoneyBlankZero(), false, false, 0, false, QStringLiteral("Total"), 4);
    int row = 3;
    WriteReportTitles(5, 6, st.firstPeriodCol, 12, title, 10, subtitle, 10, st.totalCol(), true, row, true, 0);
    SelectCells(1, 1);
}

// Writes one row per concept, each followed by its checked detail rows, and each row ends in a SUM
// of its period columns. The cell flags become shading, font and comments. In several-concept mode
// with the algebraic box checked, a signed-sum row follows the block.
void frmRep_401::WriteEmployeeBlock(Run &st, const Matrix &m, bool strong)
{
    const int c1 = st.firstPeriodCol, cT = st.totalCol();
    const int first = st.row + 1;
    const int periods = int(st.periods.size());
    auto totalFormula = [&](int r) {
        gXlSheet->cells(r, cT).setFormula(QStringLiteral("=SUM(") + CellAddress(r, c1) + QLatin1Char(':')
                                          + CellAddress(r, cT - 1) + QLatin1Char(')'));
    };
    for (int i = 0; i < st.conceptCount(); ++i) {
        const int r = ++st.row;
        // Several concepts are labelled by code, without the sign when the algebraic sum is on;
        // one concept is labelled "tot", the label WriteSheetTotals matches.
        if (st.conceptColumn)
            gXlSheet->cells(r, 5).setValue(XlValue(st.conceptCount() > 1
                                                       ? (st.algebraic ? st.concepts[i].code().mid(1) : st.concepts[i].code())
                                                       : QStringLiteral("tot")));
        for (int p = 0; p < periods; ++p) {
            const Cell &cell = m.at(i, p);
            const int col = c1 + p;
            gXlSheet->cells(r, col).setValue(XlValue(cell.amount.toDouble()));
            if (cell.mismatch)
                SetCellShading(r, col, 37);
            if (cell.negative)
                SetCellShading(r, col, 45);
            // A reported amount shows in a coloured bold font, while a mismatch and a negative
            // each add their own shading.
            if (cell.reported) {
                SetFontColor(r, col, 5);
                SetFontBold(r, col);
            }
            if (cell.zero)
                AppendCellComment(r, col, QStringLiteral("Registro con Imptes en Cero"));
            // The cell note holds every note of the cell's movements, in the order they were
            // added.
            if (!cell.note.isEmpty())
                AppendCellComment(r, col, cell.note);
        }
        totalFormula(r);
        for (int f = 0; f < 5; ++f) {
            if (!st.detail[f])
                continue;
            const int d = ++st.row;
            gXlSheet->cells(d, 5).setValue(XlValue(QString::fromLatin1(kDetailLabels[f])));
            for (int p = 0; p < periods; ++p)
                gXlSheet->cells(d, c1 + p).setValue(XlValue(m.at(i, p).detail[f].toDouble()));
            totalFormula(d);
        }
    }
    // With code order and only totals, this block is the global total, so it is shaded and bold as
    // a whole.
    if (st.order == 1 && st.solo && st.conceptCount() > 1) {
        SetCellShading(first, 2, 15, st.row, cT);
        SetFontBold(first, 2, st.row, cT);
    }
    // columnBase c1 - 1 makes the sum row start at the first period column.
    if (st.algebraic)
        WriteAlgebraicSumRow(st, first, c1 - 1, strong);
}

void frmRep_401::WriteAlgebraicSumRow(Run &st, int firstConceptRow, int columnBase, bool strong)
{
    const int r = ++st.row;
    // Covers every period column plus the total column. For example, base 5 with 4 periods runs
    // from column 6 to column 10.
    const int last = columnBase + int(st.periods.size()) + 1;
    for (int c = columnBase + 1; c <= last; ++c) {
        QString f = QStringLiteral("=");
        for (int i = 0; i < st.conceptCount(); ++i)
            f += QString(st.concepts[i].sign) + CellAddress(firstConceptRow + i, c);
        gXlSheet->cells(r, c).setFormula(f);
    }
    if (strong) {
        SetCellShading(r, 2, 15, r, last);
        SetFontBold(r, 2, r, last);
    }
    SetTopBorder(r, columnBase + 1, r, last, strong);
    // A blank row is left after the sum, matching the two rows per sum in the size estimate.
    ++st.row;
}

// Writes one row per concept of SUMIFs over column 5 between first and last. Group rows carry a
// trailing "." on their label and match the undotted code as a literal. The global row, labelled
// without a dot, points at its own label cell, so it adds the dotted group rows and not the
// employee rows again.
void frmRep_401::WriteSubtotalRow(Run &st, const QString &label, int first, int last, bool global, bool dot)
{
    const int firstSub = st.row + 1;
    const int cT = st.totalCol();
    SelectCells(firstSub, 1);
    for (int i = 0; i < st.conceptCount(); ++i) {
        const int r = ++st.row;
        const QString code = st.algebraic ? st.concepts[i].code().mid(1) : st.concepts[i].code();
        gXlSheet->cells(r, 5).setValue(XlValue(code + (dot ? QStringLiteral(".") : QString())));
        const QString criterion = dot && !global ? QLatin1Char('"') + code + QLatin1Char('"') : CellAddress(r, 5);
        // Column 6 is the first period column here, since several concepts always add the concept
        // column.
        for (int c = 6; c < cT; ++c)
            gXlSheet->cells(r, c).setFormula(QStringLiteral("=SUMIF(") + CellAddress(first, 5) + QLatin1Char(':')
                                             + CellAddress(last, 5) + QLatin1Char(',') + criterion + QLatin1Char(',')
                                             + CellAddress(first, c) + QLatin1Char(':') + CellAddress(last, c)
                                             + QLatin1Char(')'));
        gXlSheet->cells(r, cT).setFormula(QStringLiteral("=SUM(") + CellAddress(r, 6) + QLatin1Char(':')
                                          + CellAddress(r, cT - 1) + QLatin1Char(')'));
    }
    // The label goes only on the first subtotal row, and that row gets the top border.
    gXlSheet->cells(firstSub, 2).setValue(XlValue(kTotalPrefix + label));
    SetFontBold(firstSub, 2, st.row, cT);
    SetTopBorder(firstSub, 6, firstSub, cT);
    if (global)
        SetCellShading(firstSub, 2, 15, st.row, cT);
    if (st.algebraic)
        WriteAlgebraicSumRow(st, firstSub, 5, global);
}

// Writes a "tot" row plus one row per checked detail field. Each row sums either the range
// first..last, through SUMIF on column 5 labels when there is detail, or the listed subtotal rows.
// With neither, only labels and formatting are written.
void frmRep_401::WriteSheetTotals(Run &st, const QString &label, bool global, bool dot, int first, int last,
                                  const QList<int> &subtotalRows, bool grey)
{
    const bool detail = st.detailCount > 0;
    // Labels get the trailing dot only when detail rows exist, since only then does a SUMIF have
    // to tell them apart.
    dot = dot && detail;
    const int c1 = st.firstPeriodCol, cT = st.totalCol();
    const int totRow = st.row + 1;
    for (int f = -1; f < 5; ++f) {
        if (f >= 0 && !st.detail[f])
            continue;
        const int r = ++st.row;
        SelectCells(r, 1);
        QString criterion;
        if (detail) {
            const QString l = f < 0 ? QStringLiteral("tot") : QString::fromLatin1(kDetailLabels[f]);
            gXlSheet->cells(r, c1 - 1).setValue(XlValue(l + (dot ? QStringLiteral(".") : QString())));
            // A group total matches the undotted label as a literal. A global total points at its
            // own label cell, so it picks up the dotted group rows.
            criterion = dot && !global ? QLatin1Char('"') + l + QLatin1Char('"') : CellAddress(r, c1 - 1);
        }
        // The total column sums its own range as well, which gives the same figure as adding the
        // row.
        for (int c = c1; c <= cT; ++c) {
            QString formula;
            if (first != 0 && last != 0) {
                const QString range = CellAddress(first, c) + QLatin1Char(':') + CellAddress(last, c);
                formula = detail ? QStringLiteral("=SUMIF(") + CellAddress(first, c1 - 1) + QLatin1Char(':')
                                       + CellAddress(last, c1 - 1) + QLatin1Char(',') + criterion + QLatin1Char(',')
                                       + range + QLatin1Char(')')
                                 : QStringLiteral("=SUM(") + range + QLatin1Char(')');
            } else if (!subtotalRows.isEmpty()) {
                // Past the length a cell takes, the subtotal rows are found by their label.
                formula = ListedRowsFormula(c, subtotalRows, 2, kTotalPrefix + QLatin1Char('*'), subtotalRows.first(),
                                            subtotalRows.last());
            }
            if (!formula.isEmpty())
                gXlSheet->cells(r, c).setFormula(formula);
        }
        if (f < 0)
            gXlSheet->cells(r, 2).setValue(XlValue(kTotalPrefix + label));
        SetFontBold(r, 2, r, cT);
        if (grey)
            SetCellShading(r, 2, 15, r, cT);
    }
    // Only the first totals row gets the top border, which separates the totals from the rows
    // above.
    SetTopBorder(totRow, c1, totRow, cT);
}
