// The run of the institution payroll window: the chain of temporary tables
// that sums each employee's concepts over the period ranges, the column set of
// the chosen kind, and the sheet with its row-4 keys and rates, employee rows,
// group subtotals and the "Global" line.

#include "frmRep_510.h"

#include "Catalogs.h"
#include "CellValues.h"
#include "CheckList.h"
#include "Database.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FormBehaviour.h"
#include "GroupTotals.h"
#include "Globals.h"
#include "PeriodRangeList.h"
#include "RangeEditor.h"
#include "ClientRunTables.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "Schema.h"
#include "SqlText.h"
#include "WorkbookFormats.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <array>

namespace {

// Prefix of the note shown while an employee's movements are read under "Solo Totales"; the
// employee's code is appended to it.
const QString kWaitNote = QStringLiteral("Revisando Info Emp_");
// Open top of the CEN value range. A zero upper bound becomes this value, and the header shows the
// range only when the bounds differ from 0 and this.
constexpr int kHighestValue = 999999;

// Builds a six-character concept key: the type letter, the number padded to four digits, then a
// backslash. For example, ("P", 12) gives "P0012\". Because the width is fixed, key lists can be
// plain concatenations searched by position, which LoadEmployeeConcepts relies on.
QString key(const QString &type, int number) { return type + QStringLiteral("%1\\").arg(number, 4, 10, QLatin1Char('0')); }

// An entry of a column from a concept item ("12   Despensa", id in its data).
ConceptEntry entryOf(const QString &text, const QVariant &id, const QString &type)
{
    // Characters 0-3 of the item text hold the number and the description starts at character 5,
    // so "12   Despensa" gives number "12" and description "Despensa". The id comes from the
    // item's data, not from its text.
    return {QString::number(id.toLongLong()), type, text.left(4).trimmed(), text.mid(5).trimmed()};
}

// Search form of an entry, "P0012\" for P 12, which matches keys built from recordset rows.
QString entryKey(const ConceptEntry &e) { return key(e.type, e.number.toInt()); }
// Form written in row 4 above a concept column, e.g. "P_12"; the number keeps the text as it was
// written.
QString rowKey(const ConceptEntry &e) { return e.type + QLatin1Char('_') + e.number; }

double leadingValue(const QString &text) { return text.trimmed().toDouble(); }

QString at510(int row, int col) { return CellAddress(row, col); }
// Sum of one row's cells from column first to column last, used inside the per-row formulas.
QString sumOf(int row, int first, int last) { return QStringLiteral("SUM(") + at510(row, first) + QLatin1Char(':') + at510(row, last) + QLatin1Char(')'); }

// Per-employee fields read once from #Temp_Emps and looked up by id while the movements are
// walked.
struct EmpData
{
    qint64 dept = 0, position = 0, cen = 0;
    QString code, name, deptNumber, deptName, positionNumber, positionName;
    // The five extra numeric fields CEN1-CEN5 and their classification descriptions. A blank
    // description makes the cell show the number instead, and a zero number shows nothing.
    std::array<qint64, 5> values{};
    std::array<QString, 5> descriptions;
};

} // namespace

// Settings and accumulators of one run. runReport and BuildColumns fill it from the window, and it
// is passed to every step so the writers do not read the controls again.
struct frmRep_510::Run
{
    // 1, 2 or 3 for the three report kinds; it indexes keys[kind - 1] and optRep[kind - 1].
    int kind = 1;
    // 1 by code, 2 by department, 3 by position, 4 by the chosen extra numeric field (CEN).
    int order = 1;
    // Which of ccampoextranumerico1-5 is the CEN field, from 1 to 5.
    int cenField = 1;
    qint64 cenLow = 0, cenHigh = kHighestValue;
    // Whether the classification table exists; it decides whether BuildTempTables joins
    // descriptions and is passed to GetCENDescription.
    bool classTable = false;
    // True reads the movements from dbo.nom10007 and false from dbo.nom10008, as chosen by
    // optVigHis.
    bool closed = true;
    bool soloTots = false;
    bool summary = false;
    QString codeFrom, codeTo;
    // Leading text columns 1-9: 1 code, 2 name, 3 department, 4 position, 5-9 the five extra
    // fields. Element 0 is not used.
    std::array<bool, 10> flags{};
    // Number of leading text columns written; the amount columns start at lead + 1.
    int lead = 2;
    // Key lists, elements counted from 1.
    std::array<QStringList, 3> keys;
    // Column concepts per group. Kind 1 uses subsidy, salary and the three DPD lists, kind 2 uses
    // isn, and kind 3 uses aports, which gains a leading synthetic S entry.
    ColumnConceptTable subsidy, salary, dedSalary, netPerc, netDed, isn, aports;
    // Kind 1 column counts: index 2 holds the salary concepts and 3-5 the three DPD lists; indexes
    // 0 and 1 are fixed.
    std::array<int, 6> counts{};
    // Amount vectors parallel to the concept tables, sized in BuildColumns.
    ColumnAmounts aSubsidy, aSalary, aDedSalary, aNetPerc, aNetDed, aIsn, aAports;
    // Comma list of the checked salary concept ids, which kind 3 uses to pick salary movements.
    QString salaryIds;
    // Last written column, the right edge of subtotal formulas, shading and borders.
    int lastColumn = 0;
};

void frmRep_510::runReport(ReportRun &run)
{
    // Unsaved option changes are stored before the run, so the defaults file matches what the
    // report used.
    if (m_changed)
        SaveDefaults();
    Run st;
    st.kind = m_kind;
    // Order 4 is the fallback when none of the first three order buttons is checked.
    st.order = 4;
    for (int i = 0; i < 3; ++i)
        if (optOrden[i]->isChecked()) {
            st.order = i + 1;
            break;
        }
    // Combobox index 0 maps to field 1; an index of -1 (nothing chosen) is raised to 1.
    st.cenField = qBound(1, cboCENNum->currentIndex() + 1, 5);
    st.cenLow = cmdCENInFi[0]->text().trimmed().toLongLong();
    st.cenHigh = cmdCENInFi[1]->text().trimmed().toLongLong();
    // A blank or zero upper CEN bound means no upper limit.
    if (st.cenHigh == 0)
        st.cenHigh = kHighestValue;
    st.classTable = TableExists(QStringLiteral("qzt"), QStringLiteral("ClasifCEN"));
    st.closed = optVigHis[1]->isChecked();
    st.soloTots = chkSoloTots->isChecked();
    st.summary = chkResumenP_Sueldo->isChecked();
    st.codeFrom = cmdCodInFi[0]->text();
    // An empty upper code means no upper limit, held as OpenUpperBound() so the header can tell it
    // apart from a typed code.
    st.codeTo = cmdCodInFi[1]->text().isEmpty() ? OpenUpperBound() : cmdCodInFi[1]->text();
    // Code and name are always written. Department and position are dropped when they are the
    // grouping or when only totals are shown.
    st.flags[1] = st.flags[2] = true;
    st.flags[3] = st.order != 2 && !st.soloTots;
    st.flags[4] = st.order != 3 && !st.soloTots;
    // An extra field is written only when it is checked, when employees are listed, and when it is
    // not the CEN field the rows are grouped by, since that value already heads each group.
    for (int k = 0; k < 5 && k < lstCampOps->count(); ++k)
        st.flags[5 + k] = lstCampOps->item(k)->checkState() == Qt::Checked && !st.soloTots
                          && !(st.order == 4 && st.cenField == k + 1);
    // Example: order 2, employees listed, one extra field checked. Flags 1, 2, 4 and 5 are set, so
    // lead is 4 and amounts start in column 5.
    st.lead = 0;
    for (int i = 1; i <= 9; ++i)
        st.lead += st.flags[i] ? 1 : 0;

    // The count is the number of rows in #Temp_MovsConce2; zero or less ends the run before a
    // workbook is started.
    const qint64 count = BuildRunTables(run, NothingFoundText(), [&] { return BuildTempTables(run, st); });
    if (count <= 0)
        return;

    // Every employee of the report read once (the table holds one row per employee).
    const QHash<qint64, EmpData> emps = ReadRunEmployees<EmpData>([](const sql::Recordset &rs, EmpData &e) {
        e.dept = rs.Fields(QStringLiteral("iddepartamento")).toInt();
        e.position = rs.Fields(QStringLiteral("idpuesto")).toInt();
        e.cen = rs.Fields(QStringLiteral("ValCEN")).toInt();
        e.code = rs.Fields(QStringLiteral("codigoempleado")).text();
        e.name = rs.Fields(QStringLiteral("nombrelargo")).text();
        e.deptNumber = QString::number(rs.Fields(QStringLiteral("numerodepartamento")).toInt());
        e.deptName = rs.Fields(QStringLiteral("DscDepto")).text();
        e.positionNumber = QString::number(rs.Fields(QStringLiteral("numeropuesto")).toInt());
        e.positionName = rs.Fields(QStringLiteral("DscPuesto")).text();
        for (int k = 0; k < 5; ++k) {
            e.values[k] = rs.Fields(QStringLiteral("CEN%1").arg(k + 1)).toInt();
            e.descriptions[k] = rs.Fields(QStringLiteral("DscCEN%1").arg(k + 1)).text();
        }
        // The returned id is the hash key.
        return qint64(rs.Fields(QStringLiteral("idempleado")).toInt());
    });

    // BuildColumns must run before WriteSheetHeader, which reads the column tables, counts and
    // lastColumn that BuildColumns fills.
    StartWorkbook(run);
    BuildColumns(st);
    WriteSheetHeader(st);

    // The groups break on the id: departments (positions) sharing a number are sorted apart.
    static const char *const orderFields[4] = {"codigoempleado", "numerodepartamento,IdDepto,codigoempleado",
                                               "numeropuesto,IdPue,codigoempleado", "ValCEN,codigoempleado"};
    // The trailing idempleado, type and number keys keep each employee's rows together even when
    // two employees share a code. LoadEmployeeConcepts reads one employee's rows as a single
    // contiguous block.
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT idempleado,tipoconcepto,numeroconcepto,Tot FROM #Temp_MovsConce2 ORDER BY ")
                                           + QLatin1String(orderFields[st.order - 1])
                                           + QStringLiteral(",idempleado,tipoconcepto,numeroconcepto"));
    // Level 1 holds a group's running totals under Solo Totales; it starts empty and is reset at
    // each group break.
    for (ColumnAmounts *a : {&st.aSubsidy, &st.aSalary, &st.aDedSalary, &st.aNetPerc, &st.aNetDed, &st.aIsn, &st.aAports})
        a->level[1].fill(Currency());
    // The progress bar counts movement rows, capped to int.
    run.setProgressMax(int(std::min<qint64>(count, INT_MAX)));
    // Rows 1-5 hold titles, keys and column titles, and the cursor advances before each write.
    // Grouped listings start one row later so that a blank row comes before the first group
    // caption.
    int row = st.order == 1 || st.soloTots ? 5 : 6;
    // firstRow and lastRow bound the employee rows of the current group, or of the whole report
    // under order 1, for the subtotal formulas.
    int firstRow = row + 1;
    int lastRow = 0;
    // Row numbers of written group subtotals, each followed by '/', for the Global line's
    // formulas.
    QString subtotalRows;
    int noteRow = 0;
    QString noteText;
    short noteColour = 0;
    if (st.soloTots) {
        // The blank state of a cell below the rows, with which a note is cleared.
        ShowCellWaitNote(row + 4, 2, true, noteText, noteColour, QString());
        ShowCellWaitNote(row + 4, 2, false, noteText, noteColour, QString());
    }
    // Restores the saved blank state to the cell of the last note shown, if there is one.
    auto clearNote = [&] {
        if (noteRow > 0) {
            QString text = noteText;
            short colour = noteColour;
            ShowCellWaitNote(noteRow, 2, false, text, colour, QString());
            noteRow = 0;
        }
    };
    // Group id of the rows being written: department id, position id or CEN value, not the
    // displayed number.
    qint64 previous = -1;
    QString groupCaption;
    bool anyGroup = false;
    bool aborted = false;
    int done = 0;
    while (!rs.Eof()) {
        if (gAbort) {
            aborted = true;
            break;
        }
        const qint64 id = rs.Fields(0).toInt();
        const auto found = emps.constFind(id);
        // An id missing from the employee table yields empty fields; its name cell then shows a
        // placeholder with the id.
        const EmpData e = found != emps.constEnd() ? found.value() : EmpData{};
        if (st.order > 1) {
            const qint64 group = st.order == 2 ? e.dept : st.order == 3 ? e.position : e.cen;
            if (!anyGroup || group != previous) {
                if (anyGroup) {
                    // Under Solo Totales no employee rows are written, so the closed group's
                    // level-1 totals go onto its caption row, which row still points at.
                    if (st.soloTots) {
                        clearNote();
                        WriteEmployeeRow(st, row);
                        for (ColumnAmounts *a : {&st.aSubsidy, &st.aSalary, &st.aDedSalary, &st.aNetPerc, &st.aNetDed,
                                                 &st.aIsn, &st.aAports})
                            a->level[1].fill(Currency());
                    } else {
                        // In listings the subtotal goes below the group's last employee row, and
                        // its row number is kept for the Global line.
                        lastRow = row;
                        WriteSubtotalRow(st, row, groupCaption, firstRow, lastRow, QString(), false);
                        subtotalRows += QString::number(row) + QLatin1Char('/');
                    }
                }
                anyGroup = true;
                previous = group;
                QString number, description;
                if (st.order == 2) {
                    number = e.deptNumber;
                    description = e.deptName;
                } else if (st.order == 3) {
                    number = e.positionNumber;
                    description = e.positionName;
                } else {
                    number = QString::number(e.cen);
                    GetCENDescription(st.cenField, qint32(e.cen), description, st.classTable);
                }
                groupCaption = number + QLatin1Char('_') + description;
                // Solo Totales puts captions on consecutive rows; listings leave a blank row
                // before each caption.
                row += st.soloTots ? 1 : 2;
                PutCell(row, 1, number);
                PutCell(row, 2, description);
                SetFontBold(row, 1, row, 2);
                // Only listings restart the subtotal range, at the row after the caption.
                if (!st.soloTots) {
                    lastRow = 0;
                    firstRow = row + 1;
                }
            }
        }
        // The wait note sits four rows below the current caption row and names the employee being
        // read.
        if (st.soloTots) {
            clearNote();
            noteRow = row + 4;
            QString ignoredText;
            short ignoredColour = 0;
            ShowCellWaitNote(noteRow, 2, true, ignoredText, ignoredColour, kWaitNote + e.code);
        }
        // Consumes every row of this employee, leaving rs on the next employee's first row.
        const int rows = LoadEmployeeConcepts(st, rs);
        if (!st.soloTots) {
            ++row;
            PutCell(row, 1, e.code);
            PutCell(row, 2, found != emps.constEnd() ? e.name
                                                  : QStringLiteral("*** Empleado sin Datos (id %1) ***").arg(id));
            // Text columns follow code and name in flag order, matching the titles written by
            // WriteSheetHeader.
            int col = 2;
            if (st.flags[3])
                PutCell(row, ++col, QLatin1Char(' ') + e.deptName);
            if (st.flags[4])
                PutCell(row, ++col, QLatin1Char(' ') + e.positionName);
            for (int k = 0; k < 5; ++k)
                if (st.flags[5 + k])
                    PutCell(row, ++col, QLatin1Char(' ') + (e.descriptions[k].isEmpty()
                                                             ? (e.values[k] == 0 ? QString() : QString::number(e.values[k]))
                                                             : e.descriptions[k]));
            WriteEmployeeRow(st, row);
        }
        // Progress counts movement rows read, so it reaches count at the end.
        done += rows;
        // A true return from run.step is treated as an abort.
        if (run.step(done)) {
            aborted = true;
            break;
        }
    }
    rs.Close();

    // Totals are written only for a run that was not aborted; the workbook is delivered either
    // way.
    if (!aborted) {
        clearNote();
        lastRow = row;
        if (st.order == 1) {
            if (!st.soloTots) {
                // With no employee rows written, nothing is summed.
                if (row >= firstRow)
                    WriteSubtotalRow(st, row, QStringLiteral("Global"), firstRow, lastRow, QString(), true);
            } else {
                // Order 1 with Solo Totales has no subtotal range: the Global caption row receives
                // the whole report's level-1 totals from WriteEmployeeRow.
                WriteSubtotalRow(st, row, QStringLiteral("Global"), 0, 0, QString(), true);
                WriteEmployeeRow(st, row);
            }
        } else if (st.soloTots) {
            // The last group's totals go on its caption row. The Global line then sums the caption
            // rows from 6, the first caption row, down to the last.
            WriteEmployeeRow(st, row);
            lastRow = row;
            WriteSubtotalRow(st, row, QStringLiteral("Global"), 6, lastRow, QString(), true);
        } else {
            // No later break closes the last group, so its subtotal is written here. After a blank
            // row, the Global line sums only the listed subtotal rows.
            WriteSubtotalRow(st, row, groupCaption, firstRow, lastRow, QString(), false);
            subtotalRows += QString::number(row) + QLatin1Char('/');
            ++row;
            WriteSubtotalRow(st, row, QStringLiteral("Global"), 0, 0, subtotalRows, true);
        }
        // Needs #Temp_ResumenCons, which BuildTempTables creates only when summary is set.
        if (st.summary)
            WriteConceptSummary(st, row);
        SelectCells(row, 1);
    }
    DeliverWorkbook(run, gXlSheet->name(), aborted, row);
}

qint64 frmRep_510::BuildTempTables(ReportRun &run, Run &st)
{
    HourglassScope busy;
    // Without CEN ordering every employee gets ValCEN 0, so the later tables always have the
    // column.
    QString cenPart = QStringLiteral(",0 AS ValCEN");
    QString cenCondition;
    if (st.order == 4) {
        const QString column = QStringLiteral("ccampoextranumerico%1").arg(st.cenField);
        cenPart = QLatin1Char(',') + column + QStringLiteral(" AS ValCEN");
        // Under order 4, employees outside the CEN range are left out of the whole report.
        cenCondition = QStringLiteral(" AND ") + column + QStringLiteral(">=") + sql::number(st.cenLow) + QStringLiteral(" AND ")
                       + column + QStringLiteral("<=") + sql::number(st.cenHigh);
    }
    // #Temp_EmpsRango holds the employees in the code range (and CEN range); every later join is
    // restricted to it.
    run.createTempTable(QStringLiteral("EmpsRango"),
                        QStringLiteral("SELECT idempleado") + cenPart + QStringLiteral(" INTO #Temp_EmpsRango FROM dbo.nom10001 WHERE (1=1)")
                            + CodeRangeCondition(QStringLiteral("codigoempleado"), st.codeFrom, st.codeTo) + cenCondition);
    DoEvents();
    // An abort here ends the build, and the 0 returned makes runReport stop.
    if (gAbort)
        return 0;

    // One condition per period range, all in the chosen exercise, joined with OR. For example,
    // type 1 periods 1-4 and type 2 periods 1-2 give two bracketed conditions.
    QStringList conditions;
    for (const PeriodRangeList::Range &r : m_ranges->ranges())
        conditions << QStringLiteral("(idtipoperiodo=%1 AND ejercicio=%2 AND numeroperiodo>=%3 AND numeroperiodo<=%4)")
                          .arg(r.typeId)
                          .arg(m_ranges->exercise())
                          .arg(r.first)
                          .arg(r.last);
    run.createTempTable(QStringLiteral("Periodos"), QStringLiteral("SELECT idperiodo INTO #Temp_Periodos FROM dbo.nom10002 WHERE ")
                                                       + conditions.join(QStringLiteral(" OR ")));

    // The key lists and the concepts to sum.
    st.keys[0] = QStringList(6);
    // Element 0 of each list is unused; each list has one slot per key group of its kind plus that
    // empty first slot.
    st.keys[1] = QStringList(10);
    st.keys[2] = QStringList(6);
    QStringList ids;
    auto idOf = [](const QVariant &v) { return QString::number(v.toLongLong()); };
    auto keyOf = [](const QString &type, const QString &text) { return key(type, text.left(4).trimmed().toInt()); };
    // Checked salary concepts go into the salary slot of every kind's list, and their ids go into
    // the concept filter.
    for (int i = 0; i < lstP_Sueldo->count(); ++i) {
        const QListWidgetItem *item = lstP_Sueldo->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        ids << idOf(item->data(Qt::UserRole));
        // keyOf reads the concept number from the first four characters of the item text.
        const QString k = keyOf(QStringLiteral("P"), FullItemText(item));
        st.keys[0][2] += k;
        st.keys[1][1] += k;
        st.keys[2][1] += k;
    }
    // Taken before the kind's own ids are added, so it holds salary concepts only.
    st.salaryIds = ids.join(QLatin1Char(','));
    // Kind 1 puts the subsidy deduction in slot 1 and the three DPD lists in slots 3-5; the middle
    // list holds perceptions (P) and the others deductions (D).
    if (st.kind == 1) {
        ids << idOf(cboSubsEmpleo->currentData());
        st.keys[0][1] = keyOf(QStringLiteral("D"), cboSubsEmpleo->currentText());
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < lstDPD[k]->count(); ++i) {
                ids << idOf(lstDPD[k]->item(i)->data(Qt::UserRole));
                st.keys[0][k + 3] += keyOf(k == 1 ? QStringLiteral("P") : QStringLiteral("D"), lstDPD[k]->item(i)->text());
            }
    } else if (st.kind == 2) {
        // Kind 2 puts the seven ISN concepts, all perceptions, in slots 2-8; slot 9 holds the
        // synthetic E 0 key that the excess rows carry.
        for (int k = 0; k < 7; ++k) {
            ids << idOf(cboISN[k]->currentData());
            st.keys[1][k + 2] = keyOf(QStringLiteral("P"), cboISN[k]->currentText());
        }
        st.keys[1][9] = QStringLiteral("E0000\\");
    } else {
        // Kind 3 puts the synthetic S 0 key of the salary rows in slot 2, then the three
        // contribution concepts in slots 3-5: one perception followed by two deductions.
        st.keys[2][2] = QStringLiteral("S0000\\");
        for (int k = 0; k < 3; ++k) {
            ids << idOf(cboAports[k]->currentData());
            st.keys[2][k + 3] = keyOf(k == 0 ? QStringLiteral("P") : QStringLiteral("D"), cboAports[k]->currentText());
        }
    }
    // #Temp_Conceptos lists the chosen concepts with their type and number; joining it turns a
    // movement's concept id into the parts of its key.
    run.createTempTable(QStringLiteral("Conceptos"),
                        QStringLiteral("SELECT idconcepto AS idcc,numeroconcepto,tipoconcepto INTO #Temp_Conceptos FROM dbo.nom10004"
                                       " WHERE idconcepto IN (")
                            + ids.join(QLatin1Char(',')) + QLatin1Char(')'));
    // One pass over the chosen periods' movements through the payroll's (period, employee)
    // key, keeping only the chosen concepts by their ids: no copy of every movement of the
    // periods. The plain sums are taken in that pass, by the movement's own ids (concept
    // first, so that the employee key does not lead the planner through every year), and
    // only those sums joined to the range and the concepts; the other kinds look at each
    // movement first.
    const QString table = QStringLiteral(" FROM ") + (st.closed ? QStringLiteral("dbo.nom10007") : QStringLiteral("dbo.nom10008"))
                          + QStringLiteral(" AS M");
    // Zero movements are dropped; only movements of the chosen periods and concept ids pass.
    const QString chosen = QStringLiteral(" WHERE M.idperiodo IN (SELECT idperiodo FROM #Temp_Periodos) AND M.importetotal<>0"
                                          " AND M.idconcepto IN (")
                           + ids.join(QLatin1Char(',')) + QLatin1Char(')');
    // Kind 1 needs only plain sums per employee and concept, so it sums straight into
    // #Temp_MovsConce.
    if (st.kind == 1)
        run.createTempTable(QStringLiteral("MovsConce"),
                            QStringLiteral("SELECT S.idempleado,C.tipoconcepto,C.numeroconcepto,SUM(S.Tot) AS Tot INTO #Temp_MovsConce"
                                           " FROM (SELECT M.idempleado,M.idconcepto,SUM(M.importetotal) AS Tot")
                                + table + chosen
                                + QStringLiteral(" GROUP BY M.idconcepto,M.idempleado) AS S INNER JOIN #Temp_EmpsRango AS E"
                                                 " ON S.idempleado=E.idempleado INNER JOIN #Temp_Conceptos AS C ON S.idconcepto=C.idcc"
                                                 " GROUP BY S.idempleado,C.tipoconcepto,C.numeroconcepto"));
    else
        run.createTempTable(QStringLiteral("MovsPers"),
                            QStringLiteral("SELECT M.idperiodo,M.idempleado,M.idconcepto AS idcm,M.importetotal,C.idcc,"
                                           "C.numeroconcepto,C.tipoconcepto INTO #Temp_MovsPers")
                                + table
                                + QStringLiteral(" INNER JOIN #Temp_EmpsRango AS E ON M.idempleado=E.idempleado INNER JOIN #Temp_Conceptos AS C"
                                                 " ON M.idconcepto=C.idcc")
                                + chosen);
    DoEvents();
    if (gAbort)
        return 0;

    if (st.kind == 3) {
        // Salary movements become S 0 rows. They are kept only in the (employee, period) pairs
        // where the second contribution concept also has a movement (Sueldo01, Sueldo02), then
        // summed per employee (Sueldo03).
        run.createTempTable(QStringLiteral("Sueldo00"),
                            QStringLiteral("SELECT idempleado,idperiodo,'S' AS tipoconcepto,0 AS numeroconcepto,importetotal"
                                           " INTO #Temp_Sueldo00 FROM #Temp_MovsPers WHERE idcc IN (")
                                + st.salaryIds + QLatin1Char(')'));
        run.createTempTable(QStringLiteral("Sueldo01"),
                            QStringLiteral("SELECT DISTINCT idempleado,idperiodo INTO #Temp_Sueldo01 FROM #Temp_MovsPers WHERE idcc=")
                                + idOf(cboAports[1]->currentData()));
        run.createTempTable(QStringLiteral("Sueldo02"),
                            QStringLiteral("SELECT S1.* INTO #Temp_Sueldo02 FROM #Temp_Sueldo00 AS S1 INNER JOIN #Temp_Sueldo01 AS S2"
                                           " ON S1.idempleado=S2.idempleado AND S1.idperiodo=S2.idperiodo"));
        run.createTempTable(QStringLiteral("Sueldo03"),
                            QStringLiteral("SELECT idempleado,tipoconcepto,numeroconcepto,SUM(importetotal) AS Tot"
                                           " INTO #Temp_Sueldo03 FROM #Temp_Sueldo02 GROUP BY idempleado,tipoconcepto,numeroconcepto"));
    } else if (st.kind == 2) {
        // The grocery-voucher cap, rounded to cents; the voucher concept is the one in the second
        // ISN combobox.
        const Currency cap = Currency::fromDouble(leadingValue(txtTopeDespensa->text())).rounded(2);
        const QString number = QString::number(cboISN[1]->currentText().left(4).trimmed().toInt());
        // Each voucher movement above the cap gives an E 0 row holding the excess. With cap
        // 1000.00, a movement of 1250.00 gives 250.00 and one of 900.00 gives no row. The test is
        // made per movement, not on the employee's total.
        run.createTempTable(QStringLiteral("RegsExced00"),
                            QStringLiteral("SELECT idempleado,'E' AS tipoconcepto,0 AS numeroconcepto,(importetotal-")
                                + sql::number(cap, 2)
                                + QStringLiteral(") AS importetotal INTO #Temp_RegsExced00 FROM #Temp_MovsPers"
                                                 " WHERE tipoconcepto='P' AND numeroconcepto=")
                                + number + QStringLiteral(" AND importetotal>") + sql::number(cap, 2));
        run.createTempTable(QStringLiteral("RegsExced01"),
                            QStringLiteral("SELECT idempleado,tipoconcepto,numeroconcepto,SUM(importetotal) AS Tot"
                                           " INTO #Temp_RegsExced01 FROM #Temp_RegsExced00 GROUP BY idempleado,tipoconcepto,numeroconcepto"));
    }
    // Kinds 2 and 3 sum their movements per employee and concept and then append the synthetic
    // rows, so #Temp_MovsConce has the same shape for every kind.
    if (st.kind != 1) {
        run.createTempTable(QStringLiteral("MovsConceBck"),
                            QStringLiteral("SELECT idempleado,tipoconcepto,numeroconcepto,SUM(importetotal) AS Tot INTO"
                                           " #Temp_MovsConceBck FROM #Temp_MovsPers GROUP BY idempleado,tipoconcepto,numeroconcepto"));
        run.createTempTable(QStringLiteral("MovsConce"),
                            QStringLiteral("SELECT * INTO #Temp_MovsConce FROM #Temp_MovsConceBck UNION ALL SELECT * FROM #Temp_")
                                + (st.kind == 2 ? QStringLiteral("RegsExced01") : QStringLiteral("Sueldo03")));
    }

    // The LEFT OUTER JOIN keeps every range employee, even one without a matching row in
    // dbo.nom10001.
    run.createTempTable(QStringLiteral("EmpsBck0"),
                        QStringLiteral("SELECT R.idempleado,R.ValCEN,E.iddepartamento,E.idpuesto,E.codigoempleado,E.nombrelargo,"
                                       "E.ccampoextranumerico1 AS CEN1,E.ccampoextranumerico2 AS CEN2,E.ccampoextranumerico3 AS CEN3,"
                                       "E.ccampoextranumerico4 AS CEN4,E.ccampoextranumerico5 AS CEN5"
                                       " INTO #Temp_EmpsBck0 FROM #Temp_EmpsRango AS R LEFT OUTER JOIN dbo.nom10001 AS E"
                                       " ON R.idempleado=E.idempleado"));
    // With the classification table, five chained copies each add one field's description, from
    // EmpsBck1 built on EmpsBck0 through EmpsBck5.
    if (st.classTable) {
        // One description per value: a value classified twice must not repeat the employee.
        for (int k = 1; k <= 5; ++k)
            run.createTempTable(QStringLiteral("EmpsBck%1").arg(k),
                                QStringLiteral("SELECT E.*,C.DscCampExtN AS DscCEN%1 INTO #Temp_EmpsBck%1 FROM #Temp_EmpsBck%2 AS E"
                                               " LEFT OUTER JOIN %3 AS C ON E.CEN%1=C.ValCampExtN")
                                    .arg(k)
                                    .arg(k - 1)
                                    .arg(ClassificationValues(k)));
        run.createTempTable(QStringLiteral("Emps0"), QStringLiteral("SELECT * INTO #Temp_Emps0 FROM #Temp_EmpsBck5"));
    } else {
        // Without the table the descriptions are empty strings, so later SELECTs find the same
        // columns.
        run.createTempTable(QStringLiteral("Emps0"),
                            QStringLiteral("SELECT *,'' AS DscCEN1,'' AS DscCEN2,'' AS DscCEN3,'' AS DscCEN4,'' AS DscCEN5"
                                           " INTO #Temp_Emps0 FROM #Temp_EmpsBck0"));
    }
    // Department and position numbers and names are joined in two steps; missing ones stay null
    // until MovsConce2.
    run.createTempTable(QStringLiteral("Emps1"),
                        QStringLiteral("SELECT E.*,D.numerodepartamento,D.descripcion AS DscDepto INTO #Temp_Emps1"
                                       " FROM #Temp_Emps0 AS E LEFT OUTER JOIN dbo.nom10003 AS D ON E.iddepartamento=D.iddepartamento"));
    run.createTempTable(QStringLiteral("Emps"),
                        QStringLiteral("SELECT E.*,P.numeropuesto,P.descripcion AS DscPuesto INTO #Temp_Emps"
                                       " FROM #Temp_Emps1 AS E LEFT OUTER JOIN dbo.nom10006 AS P ON E.idpuesto=P.idpuesto"));
    // Adds the fields runReport orders and groups by. The inner join drops rows of employees not
    // in #Temp_Emps, and ISNULL turns a missing department or position into 0, so such employees
    // share one group.
    run.createTempTable(QStringLiteral("MovsConce2"),
                        QStringLiteral("SELECT M.*,E.codigoempleado,ISNULL(E.numerodepartamento,0) AS numerodepartamento,"
                                       "ISNULL(E.numeropuesto,0) AS numeropuesto,E.ValCEN,ISNULL(E.iddepartamento,0) AS IdDepto,"
                                       "ISNULL(E.idpuesto,0) AS IdPue INTO #Temp_MovsConce2 FROM #Temp_MovsConce AS M INNER JOIN #Temp_Emps AS E"
                                       " ON M.idempleado=E.idempleado"));
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM #Temp_MovsConce2"));
    // An empty result reads as zero.
    const qint64 count = rs.Eof() ? 0 : rs.Fields(0).toInt();
    rs.Close();
    // The summary sums each concept over all employees, for WriteConceptSummary.
    if (st.summary)
        run.createTempTable(QStringLiteral("ResumenCons"),
                            QStringLiteral("SELECT tipoconcepto,numeroconcepto,SUM(Tot) AS TotCon INTO #Temp_ResumenCons"
                                           " FROM #Temp_MovsConce2 GROUP BY tipoconcepto,numeroconcepto"));
    return count;
}

void frmRep_510::BuildColumns(Run &st)
{
    // Cleared so a repeated call does not append to earlier columns.
    for (ColumnConceptTable *t : {&st.subsidy, &st.salary, &st.dedSalary, &st.netPerc, &st.netDed, &st.isn, &st.aports})
        t->clear();
    // Every kind has one salary column holding all checked salary concepts, hence aSalary size 1.
    // The list itself serves the header keys and the summary.
    for (int i = 0; i < lstP_Sueldo->count(); ++i)
        if (lstP_Sueldo->item(i)->checkState() == Qt::Checked)
            st.salary << entryOf(FullItemText(lstP_Sueldo->item(i)), lstP_Sueldo->item(i)->data(Qt::UserRole), QStringLiteral("P"));
    st.aSalary.size(1);
    if (st.kind == 1) {
        st.subsidy << entryOf(cboSubsEmpleo->currentText(), cboSubsEmpleo->currentData(), QStringLiteral("D"));
        ColumnConceptTable *groups[3] = {&st.dedSalary, &st.netPerc, &st.netDed};
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < lstDPD[k]->count(); ++i)
                *groups[k] << entryOf(lstDPD[k]->item(i)->text(), lstDPD[k]->item(i)->data(Qt::UserRole),
                                      k == 1 ? QStringLiteral("P") : QStringLiteral("D"));
        // counts[2] holds the salary concept count and counts[3..5] the three DPD list sizes.
        st.counts = {0, 1, int(st.salary.size()), int(st.dedSalary.size()), int(st.netPerc.size()), int(st.netDed.size())};
        st.aSubsidy.size(1);
        st.aDedSalary.size(st.counts[3]);
        st.aNetPerc.size(st.counts[4]);
        st.aNetDed.size(st.counts[5]);
        // Kind 1 adds five fixed columns to its lists: subsidy, salary subtotal, Total Sueldo,
        // NETO and Total Deducciones. For example, lead 2 with lists of 2, 1 and 3 gives 13.
        st.lastColumn = st.lead + 5 + st.counts[3] + st.counts[4] + st.counts[5];
    } else if (st.kind == 2) {
        for (int k = 0; k < 7; ++k)
            st.isn << entryOf(cboISN[k]->currentText(), cboISN[k]->currentData(), QStringLiteral("P"));
        // Seven ISN concepts, plus index 7 for the excess.
        st.aIsn.size(8);
        // Eleven amount columns: salary, the seven concepts, the excess, SUB TOTAL and I.S.N.
        st.lastColumn = st.lead + 11;
    } else {
        for (int k = 0; k < 3; ++k)
            st.aports << entryOf(cboAports[k]->currentText(), cboAports[k]->currentData(),
                                 k == 0 ? QStringLiteral("P") : QStringLiteral("D"));
        // A synthetic S 0 entry goes first for the conditional salary total. Its title uses the
        // number of the second combobox's concept (aports[1] before the prepend), whose movements
        // Sueldo01 checks. The comboboxes' entries then sit at 1-3.
        st.aports.prepend({QStringLiteral("0"), QStringLiteral("S"), QStringLiteral("0"),
                           QStringLiteral("Total Sueldo (D%1<>0)").arg(st.aports[1].number.toInt(), 4, 10, QLatin1Char('0'))});
        st.aAports.size(4);
        // Thirteen amount columns: salary, the four aports entries, the seven fixed titles and the
        // pensions column.
        st.lastColumn = st.lead + 13;
    }
}

void frmRep_510::WriteSheetHeader(Run &st)
{
    UseFirstSheetOnly(8, 12.75);
    // Excel limits sheet names to 31 characters.
    const QString sheetName = (optRep[st.kind - 1]->text() + QStringLiteral(" MIRELTA")).left(31);
    gXlSheet->setName(sheetName);
    QString title = sheetName;
    // The order is left out of the title only for Solo Totales by code, where the sheet has a
    // single total row.
    const bool plainTotals = st.soloTots && st.order == 1;
    if (!plainTotals) {
        QString orderText = optOrden[st.order - 1]->text();
        if (st.order == 4) {
            // Order 4 names the CEN field from m_numNames, blank when the index is out of range,
            // and appends the bounds when they narrow the range.
            orderText = (st.cenField < m_numNames.size() ? m_numNames[st.cenField] : QString()).trimmed();
            if (st.cenLow > 0 || st.cenHigh < kHighestValue)
                orderText += QStringLiteral(": %1-%2").arg(st.cenLow).arg(st.cenHigh);
        }
        title += QStringLiteral("  [Ord: ") + orderText + QLatin1Char(']');
    }
    if (st.soloTots)
        title += QStringLiteral("  (*Solo Totales*)");
    if (!st.codeFrom.isEmpty() || st.codeTo != OpenUpperBound())
        title += QStringLiteral("  [Emps: ") + st.codeFrom + QStringLiteral(" - ")
                 + (st.codeTo == OpenUpperBound() ? QString() : st.codeTo) + QLatin1Char(']');
    QStringList periods;
    // The last eight characters of each period list item are dropped before the periods go into
    // the subtitle.
    for (int i = 0; i < lstPers->count(); ++i)
        periods << lstPers->item(i)->text().chopped(std::min<qsizetype>(8, lstPers->item(i)->text().size()));

    // Row-4 texts and row-5 titles, one per written column.
    QStringList keys, titles;
    QList<bool> textColumns;
    QList<double> widths;
    // Under Solo Totales column 2 holds the group captions, so it is titled after the grouping.
    QString second = QStringLiteral("Empleado");
    if (st.soloTots && st.order == 2)
        second = QStringLiteral("Departamento");
    else if (st.soloTots && st.order == 3)
        second = QStringLiteral("Puesto");
    else if (st.soloTots && st.order == 4)
        second = lblCENDsc->text();
    const QStringList leadTitles = {QString(), QStringLiteral("Cod"), second, QStringLiteral("Departamento"), QStringLiteral("Puesto")};
    const double leadWidths[] = {0, 7, 35, 22, 20, 18, 18, 18, 18, 18};
    // Titles for the set text columns only, in flag order, so they line up with the cells
    // runReport writes.
    for (int i = 1; i <= 9; ++i) {
        if (!st.flags[i])
            continue;
        titles << (i <= 4 ? leadTitles[i] : (i - 5 < lstCampOps->count() ? lstCampOps->item(i - 5)->text() : QString()));
        keys << QString();
        widths << leadWidths[i];
        textColumns << true;
    }
    // Each amount column gets a title, an optional row-4 key, width 12 and the money format.
    auto amount = [&](const QString &t, const QString &k) {
        titles << t;
        keys << k;
        widths << 12;
        textColumns << false;
    };
    // The cap in brackets, written as row-4 text above the excess column, e.g. "[ 1000.00 ]".
    const QString capText = QStringLiteral("[ ") + QString::number(leadingValue(txtTopeDespensa->text()), 'f', 2) + QStringLiteral(" ]");
    if (st.kind == 1) {
        // This column order must match WriteEmployeeRow: subsidy, salary subtotal, deductions on
        // salary, Total Sueldo, perceptions, NETO, deductions, Total Deducciones.
        amount(st.subsidy[0].description, rowKey(st.subsidy[0]));
        amount(QStringLiteral("Sub-Total Sueldo"), QStringLiteral("P*"));
        for (const ConceptEntry &e : st.dedSalary)
            amount(e.description, rowKey(e));
        amount(QStringLiteral("Total Sueldo"), QString());
        for (const ConceptEntry &e : st.netPerc)
            amount(e.description, rowKey(e));
        amount(QStringLiteral("*NETO*"), QString());
        for (const ConceptEntry &e : st.netDed)
            amount(e.description, rowKey(e));
        amount(QStringLiteral("Total Deducciones"), QString());
    } else if (st.kind == 2) {
        amount(QStringLiteral("TOTAL SUELDO"), QStringLiteral("P*"));
        amount(st.isn[0].description, rowKey(st.isn[0]));
        amount(st.isn[1].description, rowKey(st.isn[1]));
        amount(QStringLiteral("Excedente ") + st.isn[1].description, capText);
        for (int k = 2; k < 7; ++k)
            amount(st.isn[k].description, rowKey(st.isn[k]));
        amount(QStringLiteral("SUB TOTAL"), QString());
        amount(QStringLiteral("I.S.N."), QString());
    } else {
        amount(QStringLiteral("TOTAL SUELDO"), QStringLiteral("P*"));
        amount(st.aports[0].description, QString());
        amount(st.aports[1].description, rowKey(st.aports[1]));
        amount(st.aports[2].description, rowKey(st.aports[2]));
        for (const char *t : {"Fondo de Ahorro", "Fondo de Vivienda", "Fondo Prest. Hipotecarias", "Sobre Sueldo",
                              "Sobre Despensa", "Prestaciones Económicas", "SAR"})
            amount(QString::fromUtf8(t), QString());
        amount(st.aports[3].description, rowKey(st.aports[3]));
        amount(QStringLiteral("Sueldos a Jubilados (Pensiones)"), QString());
    }
    // Number of written columns; it equals lastColumn, since both count the same columns.
    const int last = int(titles.size());
    for (int c = 1; c <= last; ++c) {
        // Text columns get no number format and amount columns get the spaced money format; row 5
        // receives the title.
        FormatColumn(c, widths[c - 1], textColumns[c - 1], textColumns[c - 1] ? QString() : sheetformat::SpacedMoneyBlankZero(), false, false, 0,
                     false, titles[c - 1], 5);
        if (!keys[c - 1].isEmpty())
            PutCell(4, c, keys[c - 1]);
    }
    int row = 3;
    WriteReportTitles(6, 7, 3, 12, title, 10, periods.join(QStringLiteral(" ; ")), 10, last, true, row, true, 1);
    FormatTitleRow(4, last, true, true);
    SetFontColor(4, 1, 2, 4, last);

    // Row-4 shading marks the column groups. For kinds 2 and 3 the adjustable rates are also
    // written there as fractions, which the row formulas multiply by.
    const int L = st.lead;
    if (st.kind == 1) {
        const int c3 = st.counts[3], c4 = st.counts[4], c5 = st.counts[5];
        SetCellShading(4, L + 1, 5);
        SetCellShading(4, L + 2, 1);
        SetCellShading(4, L + 3, 5, 4, L + 2 + c3);
        // T is the Total Sueldo column; the perceptions follow it, then N, the NETO column, then
        // the deductions.
        const int T = L + 3 + c3;
        SetCellShading(4, T + 1, 1, 4, T + c4);
        const int N = T + c4 + 1;
        SetCellShading(4, N + 1, 5, 4, N + c5);
    } else if (st.kind == 2) {
        SetCellShading(4, L + 1, 1, 4, L + 3);
        SetCellShading(4, L + 5, 1, 4, L + 9);
        SetFontColor(4, L + 4, 5);
        SetFontColor(4, L + 11, 5);
        // The ISN rate goes in row 4 above the I.S.N. column as a fraction: "3" becomes 0.03,
        // shown as 3.00%.
        SetNumberFormat(4, L + 11, QStringLiteral("0.00%"));
        gXlSheet->cells(4, L + 11).setValue(XlValue(leadingValue(txtPctgeISN->text()) / 100));
    } else {
        SetCellShading(4, L + 1, 1, 4, L + 3);
        SetCellShading(4, L + 4, 5);
        SetCellShading(4, L + 12, 5);
        SetFontColor(4, L + 5, 5, 4, L + 11);
        SetNumberFormat(4, L + 5, QStringLiteral("0.00%"), 4, L + 11);
        // Six rates, one per rate-driven column. Columns 5-8 and 11 base theirs on the conditional
        // salary total and column 9 on the concept in L + 3; column 10 has no rate because it adds
        // 8 and 9.
        const int rateColumns[] = {5, 6, 7, 8, 9, 11};
        for (int k = 0; k < 6; ++k)
            gXlSheet->cells(4, L + rateColumns[k]).setValue(XlValue(leadingValue(txtPctgeAports[k]->text()) / 100));
    }
    SelectCells(1, 1);
}

int frmRep_510::LoadEmployeeConcepts(Run &st, sql::Recordset &rs)
{
    // Level 0 is cleared for each employee; level 1 is only added to under Solo Totales.
    for (ColumnAmounts *a : {&st.aSubsidy, &st.aSalary, &st.aDedSalary, &st.aNetPerc, &st.aNetDed, &st.aIsn, &st.aAports})
        a->level[0].fill(Currency());
    // Returns 0 at the end of the recordset.
    if (rs.Eof())
        return 0;
    const qint64 id = rs.Fields(0).toInt();
    int read = 0;
    const QStringList &keys = st.keys[st.kind - 1];
    // Columns outside the group's size are ignored.
    auto add = [&](ColumnAmounts &a, int column, Currency amount) {
        if (column < 0 || column >= a.level[0].size())
            return;
        a.level[0][column] += amount;
        if (st.soloTots)
            a.level[1][column] += amount;
    };
    // Reads rows while the employee id stays the same; the caller's ordering keeps them
    // contiguous.
    for (; !rs.Eof() && rs.Fields(0).toInt() == id; rs.MoveNext()) {
        ++read;
        const QString k = key(rs.Fields(1).text().trimmed(), int(rs.Fields(2).toInt()));
        const Currency amount = rs.Fields(3).toCurrency().rounded(2);
        // Every key list of the kind is searched. A concept in more than one list adds to each,
        // e.g. a salary concept also chosen as an ISN concept counts in both columns.
        for (int e = 1; e < keys.size(); ++e) {
            const int p = int(keys[e].indexOf(k));
            // Only a match at a multiple of 6 starts a whole key. In "D0005\D0012\" the key
            // "D0012\" is found at 6, giving column 1.
            if (p < 0 || p % 6 != 0)
                continue;
            const int column = p / 6;
            if (st.kind == 1) {
                // In kind 1 the subsidy and all salary concepts each collapse into one column,
                // while the DPD lists use the matched position's column.
                if (e == 1)
                    add(st.aSubsidy, 0, amount);
                else if (e == 2)
                    add(st.aSalary, 0, amount);
                else
                    add(e == 3 ? st.aDedSalary : e == 4 ? st.aNetPerc : st.aNetDed, column, amount);
            } else if (e == 1) {
                // In the other kinds slot 1 is salary, and slots from 2 on map to amount index e -
                // 2. That gives ISN 0-6 and excess 7 for kind 2, and the S total 0 and combos 1-3
                // for kind 3.
                add(st.aSalary, 0, amount);
            } else if (st.kind == 2) {
                add(st.aIsn, e - 2, amount);
            } else {
                add(st.aAports, e - 2, amount);
            }
        }
    }
    return read;
}

void frmRep_510::WriteEmployeeRow(Run &st, int row)
{
    // Listings write the employee's own amounts; Solo Totales writes the group's.
    const int lv = st.soloTots ? 1 : 0;
    const int L = st.lead;
    auto value = [&](int col, const ColumnAmounts &a, int k) { PutCell(row, col, a.level[lv].value(k)); };
    if (st.kind == 1) {
        const int c3 = st.counts[3], c4 = st.counts[4], c5 = st.counts[5];
        // T is Total Sueldo, N is NETO and D is Total Deducciones; with L 2 and lists of 2, 1 and
        // 3 they are 7, 9 and 13.
        const int T = L + 3 + c3, N = T + c4 + 1, D = N + c5 + 1;
        value(L + 1, st.aSubsidy, 0);
        value(L + 2, st.aSalary, 0);
        for (int k = 0; k < c3; ++k)
            value(L + 3 + k, st.aDedSalary, k);
        // Total Sueldo is the salary subtotal minus the deductions on salary.
        PutFormula(row, T, QLatin1Char('=') + at510(row, L + 2) + QLatin1Char('-') + sumOf(row, L + 3, T - 1));
        for (int k = 0; k < c4; ++k)
            value(T + 1 + k, st.aNetPerc, k);
        // NETO is Total Sueldo plus the perceptions, minus the subsidy and Total Deducciones.
        PutFormula(row, N, QLatin1Char('=') + sumOf(row, T, N - 1) + QLatin1Char('-') + at510(row, L + 1) + QLatin1Char('-') + at510(row, D));
        for (int k = 0; k < c5; ++k)
            value(N + 1 + k, st.aNetDed, k);
        PutFormula(row, D, QLatin1Char('=') + sumOf(row, N + 1, D - 1));
    } else if (st.kind == 2) {
        value(L + 1, st.aSalary, 0);
        value(L + 2, st.aIsn, 0);
        value(L + 3, st.aIsn, 1);
        // The excess (index 7) sits next to the voucher column, ahead of the remaining ISN
        // concepts.
        value(L + 4, st.aIsn, 7);
        for (int k = 2; k < 7; ++k)
            value(L + 3 + k, st.aIsn, k);
        // SUB TOTAL adds salary, the first ISN concept, the excess and the last four ISN concepts;
        // the voucher column and the third concept are not in it.
        PutFormula(row, L + 10, QLatin1Char('=') + at510(row, L + 1) + QLatin1Char('+') + at510(row, L + 2) + QLatin1Char('+')
                                 + at510(row, L + 4) + QLatin1Char('+') + sumOf(row, L + 6, L + 9));
        // I.S.N. is SUB TOTAL times the row-4 rate, so changing that cell recomputes every row.
        PutFormula(row, L + 11, QLatin1Char('=') + at510(row, L + 10) + QLatin1Char('*') + at510(4, L + 11));
    } else {
        value(L + 1, st.aSalary, 0);
        for (int k = 0; k < 3; ++k)
            value(L + 2 + k, st.aAports, k);
        // Five columns apply their own row-4 rate to the conditional salary total in L + 2.
        for (int c : {5, 6, 7, 8, 11})
            PutFormula(row, L + c, QLatin1Char('=') + at510(row, L + 2) + QLatin1Char('*') + at510(4, L + c));
        // Column 9 applies its rate to the first contribution concept in L + 3, and column 10 adds
        // columns 8 and 9.
        PutFormula(row, L + 9, QLatin1Char('=') + at510(row, L + 3) + QLatin1Char('*') + at510(4, L + 9));
        PutFormula(row, L + 10, QLatin1Char('=') + at510(row, L + 8) + QLatin1Char('+') + at510(row, L + 9));
        // Column L + 13 receives no value.
        value(L + 12, st.aAports, 3);
    }
}

void frmRep_510::WriteSubtotalRow(Run &st, int &row, const QString &caption, int firstRow, int lastRow,
                                  const QString &rowList, bool grey)
{
    // Advances past the last written row; the caller's row ends on the subtotal line.
    ++row;
    SelectCells(row, 1);
    const int first = st.lead + 1;
    // Formulas need either a row range with both bounds nonzero or a '/'-separated list of rows.
    // With neither, only the caption and formatting are written, as for the Global line under Solo
    // Totales by code.
    if ((firstRow != 0 && lastRow != 0) || !rowList.isEmpty())
        WriteTotalsFormulas(row, {.firstSumColumn = first, .lastSumColumn = st.lastColumn, .skipColumns = {}, .countFunction = QString()},
                            QString(), firstRow, lastRow, rowList);
    // The caption is indented ten spaces in column 2.
    PutCell(row, 2, QString(10, QLatin1Char(' ')) + QStringLiteral("Total ") + caption);
    SetFontBold(row, 2, row, st.lastColumn);
    // Only Global lines are shaded.
    if (grey)
        SetCellShading(row, 2, 15, row, st.lastColumn);
    SetTopBorder(row, first, row, st.lastColumn);
}

void frmRep_510::WriteConceptSummary(Run &st, int &row)
{
    // Leaves one blank row after the last written row.
    row += 2;
    const int H = row;
    const int L = st.lead;
    // The header is "P*", the row-4 key of the salary column.
    PutCell(H, 1, QStringLiteral("P*"));
    SetFontBold(H, 1, H, 1);
    SetFontSize(H, 1, 10);
    CenterAcrossCells(H, 1, L + 1);
    SetBottomBorder(H, 1, H, L + 1);
    QStringList keys;
    // One row per checked salary concept with its key and description, in list order. keys holds
    // the search form so the sums can be placed by position.
    for (int j = 0; j < st.salary.size(); ++j) {
        PutCell(H + j + 1, 1, rowKey(st.salary[j]));
        PutCell(H + j + 1, 2, st.salary[j].description);
        keys << entryKey(st.salary[j]);
    }
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT tipoconcepto,numeroconcepto,TotCon FROM #Temp_ResumenCons WHERE tipoconcepto='P' ORDER BY numeroconcepto"));
    for (; !rs.Eof(); rs.MoveNext()) {
        // Sums of perceptions that are not among the salary concepts find no row and are skipped.
        const int p = int(keys.indexOf(key(rs.Fields(0).text().trimmed(), int(rs.Fields(1).toInt()))));
        if (p >= 0)
            PutCell(H + p + 1, L + 1, rs.Fields(2).toCurrency().rounded(2));
    }
    rs.Close();
    const int n = int(st.salary.size());
    SetTopBorder(H + n + 1, L + 1);
    SetFontBold(H + n + 1, L + 1);
    // Total of the n sums below the header; e.g. H 40 with three concepts puts the formula in row
    // 44 over rows 41-43.
    PutFormula(H + n + 1, L + 1, QStringLiteral("=SUM(") + at510(H + 1, L + 1) + QLatin1Char(':') + at510(H + n, L + 1) + QLatin1Char(')'));
}
