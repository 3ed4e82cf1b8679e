// The run both monthly recalculations share: employees, department groups, totals.

#include "MonthRecalcWindow.h"

#include "Catalogs.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FieldDate.h"
#include "Globals.h"
#include "MonthlyTax.h"
#include "RecalcSheet.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SheetTotals.h"
#include "WorkbookFormats.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

using namespace monthlyrecalc;

using namespace recalcsheet;

namespace {

// This is the first column the total rows sum, the days column, running through lastSumColumn().
constexpr int kFirstSum = 6;

// A null field reads as an empty string.
QString FieldText(const sql::Recordset &rs, const QString &name)
{
    const sql::Field f = rs.Fields(name);
    return f.isNull() ? QString() : f.text();
}

} // namespace

// Reads the choices into st and sel, builds the temporary tables, then walks #Temp_EmpsMovs once.
// For each employee it folds that employee's group rows into st.amounts before writing one sheet
// row. In department order, a subtotal row closes each department and the final Total adds the
// rows listed in st.subtotalRows; in code order, one Total sums all employee rows.
void MonthRecalcWindow::runReport(ReportRun &run)
{
    Run st;
    // Order 1 sorts by code; order 2 sorts by department, with department headers and subtotals.
    st.order = optOrden[0]->isChecked() ? 1 : 2;
    st.codeFrom = cmdCodInFi[0]->text();
    // An empty upper code bound becomes the open bound, so a blank box means up to the last code.
    st.codeTo = cmdCodInFi[1]->text().isEmpty() ? OpenUpperBound() : cmdCodInFi[1]->text();
    for (int i = 0; i < cboTablaCalc.count(); ++i) {
        st.tables[i] = qint32(cboTablaCalc[i]->currentData().toLongLong());
        st.tableNames[i] = cboTablaCalc[i]->currentText();
    }
    prepareRun(st);
    RecalcSelection sel;
    sel.typeId = typeId();
    sel.exercise = m_exercise;
    sel.firstPeriod = cboPer[0]->currentText().trimmed().toInt();
    sel.lastPeriod = cboPer[1]->currentText().trimmed().toInt();
    sel.codeFrom = st.codeFrom;
    sel.codeTo = st.codeTo;

    // Set before the build so that any early return leaves the nothing-found text; an abort
    // replaces it.
    run.nothingProduced(NothingFoundText());
    const int rows = BuildRecalcTempTables(run, sel);
    if (rows <= 0) {
        if (gAbort)
            run.nothingProduced(AbortedBeforeOutputText());
        return;
    }
    StartWorkbook(run);
    WriteSheetHeader(st);

    // The sort must end with idempleado so that one employee's rows are adjacent, which the inner
    // loop relies on.
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_EmpsMovs ORDER BY ")
                                           + (st.order == 1 ? QStringLiteral("codigoempleado")
                                                            : QStringLiteral("numerodepartamento,iddepartamento,codigoempleado"))
                                           // An employee's rows (one per column of amounts) together and in one order.
                                           + QStringLiteral(",idempleado,numcol"));
    const int total = int(rs.RecordCount());
    for (int i = 0; i < cboTablaCalc.count(); ++i)
        st.tariffs[i] = LoadTariffTable(st.tables[i], monthlytax::TableOptions());
    run.setProgressMax(total);
    int read = 0;
    bool stopped = false;
    while (!rs.Eof()) {
        if (gAbort)
            break;
        const qint64 id = rs.Fields(QStringLiteral("idempleado")).toInt();
        // A null department counts as 0, so employees without one form a single group in
        // department order.
        const qint64 dept = rs.Fields(QStringLiteral("iddepartamento")).isNull() ? 0 : rs.Fields(QStringLiteral("iddepartamento")).toInt();
        const QString deptNumber = FieldText(rs, QStringLiteral("numerodepartamento"));
        const QString deptName = FieldText(rs, QStringLiteral("DscDepto"));
        st.code = FieldText(rs, QStringLiteral("codigoempleado"));
        st.name = FieldText(rs, QStringLiteral("nombrelargo"));
        st.status = FieldText(rs, QStringLiteral("estadoempleado")).trimmed();
        st.rfc = FieldText(rs, QStringLiteral("rfc"));
        st.homoclave = FieldText(rs, QStringLiteral("homoclave"));
        st.curpi = FieldText(rs, QStringLiteral("curpi"));
        st.curpf = FieldText(rs, QStringLiteral("curpf"));
        st.typeName = FieldText(rs, QStringLiteral("nombretipoperiodo"));
        st.hired = DateOrRef(rs.Fields(QStringLiteral("fechaalta")));
        st.left = DateOrRef(rs.Fields(QStringLiteral("fechabaja")));
        st.reentered = DateOrRef(rs.Fields(QStringLiteral("fechareingreso")));
        st.born = DateOrRef(rs.Fields(QStringLiteral("fechanacimiento")));
        // Cleared for each employee so that a group with no row shows zero instead of the previous
        // employee's figure.
        for (Currency &a : st.amounts)
            a = Currency();
        // Consumes every row of this employee, with numcol choosing which amounts the row fills.
        while (!rs.Eof() && rs.Fields(QStringLiteral("idempleado")).toInt() == id) {
            const auto amount = [&rs](const char *column) {
                const sql::Field f = rs.Fields(QString::fromLatin1(column));
                return f.isNull() ? Currency() : f.toCurrency();
            };
            switch (rs.Fields(QStringLiteral("numcol")).toInt()) {
            case 1:
                st.amounts[1] = amount("Tot").rounded(2);
                st.amounts[2] = amount("TImp1").rounded(2);
                st.amounts[3] = amount("TImp2").rounded(2);
                break;
            case 2:
                st.amounts[4] = amount("Tot").rounded(2);
                break;
            case 3:
                st.amounts[5] = amount("Tot").rounded(2);
                break;
            case 4:
                // Days round to whole numbers, so the later division of tenThousandths by 10000
                // loses nothing.
                st.amounts[6] = amount("Tot").rounded(0);
                st.amounts[7] = amount("TImp1").rounded(0);
                break;
            default:
                break;
            }
            rs.MoveNext();
            // run.step reports progress for each row read. When it asks to stop and gAbort is set,
            // the employee being read is not written.
            if (run.step(++read)) {
                stopped = true;
                break;
            }
        }
        if (stopped && gAbort)
            break;
        // On a department change, the previous department is closed with a subtotal, skipped while
        // prevDept is still -1, and its row is recorded. Then a blank row is left, the bold header
        // is written, and summing starts on the row after it.
        if (st.order == 2 && dept != st.prevDept) {
            if (st.prevDept != -1) {
                WriteSheetTotals(st.row, st.deptNumber + QLatin1Char('_') + st.deptName, kFirstSum, lastSumColumn(), st.firstRow,
                                 st.row, QString(), 0, false);
                st.subtotalRows += QString::number(st.row) + QLatin1Char('/');
            }
            st.deptNumber = deptNumber;
            st.deptName = deptName;
            st.row += 2;
            PutText(st.row, 1, deptNumber);
            PutText(st.row, 2, deptName);
            SetFontBold(st.row, 1, st.row, 2);
            st.prevDept = dept;
            st.firstRow = st.row + 1;
        }
        st.row += 1;
        WriteEmployeeRow(st);
    }
    rs.Close();
    const bool aborted = gAbort;
    if (!aborted) {
        if (st.order == 1) {
            // If no employee row was written after firstRow, no Total is drawn.
            if (st.row >= st.firstRow)
                WriteSheetTotals(st.row, QStringLiteral("Total"), kFirstSum, lastSumColumn(), st.firstRow, st.row, QString(), 0, true);
        } else {
            if (st.prevDept != -1) {
                WriteSheetTotals(st.row, st.deptNumber + QLatin1Char('_') + st.deptName, kFirstSum, lastSumColumn(), st.firstRow,
                                 st.row, QString(), 0, false);
                st.subtotalRows += QString::number(st.row) + QLatin1Char('/');
            }
            st.row += 1;
            // The grand total passes 0, 0 as its row range and sums the subtotal rows listed in
            // st.subtotalRows, e.g. "12/30/".
            WriteSheetTotals(st.row, QStringLiteral("Total"), kFirstSum, lastSumColumn(), 0, 0, st.subtotalRows, 0, true);
        }
        SelectCells(st.row, 1);
    }
    // The workbook is delivered even after an abort, with the aborted flag and the last row
    // written.
    DeliverWorkbook(run, fraRep->title().trimmed(), aborted, st.row);
}



// Builds the period type caption with the first period and its start date. Only when the last
// period is later does it add " al " with the last period and its end date; for example, periods 1
// to 4 give Caption(1, yyyy/MM/dd al 4, yyyy/MM/dd). The code range and the chosen order's caption
// follow.
QString MonthRecalcWindow::SheetSubtitle(const Run &st) const
{
    const int first = cboPer[0]->currentText().trimmed().toInt();
    const int last = cboPer[1]->currentText().trimmed().toInt();
    QDate start, end;
    GetPeriodDates(typeId(), first, last, start, end, m_exercise);
    QString subtitle = cboTipPer->currentText() + QLatin1Char('(') + QString::number(first) + QStringLiteral(", ")
                       + start.toString(QStringLiteral("yyyy/MM/dd"));
    if (last > first)
        subtitle += QStringLiteral(" al ") + QString::number(last) + QStringLiteral(", ") + end.toString(QStringLiteral("yyyy/MM/dd"));
    subtitle += QLatin1Char(')');
    subtitle += CodeRangeTitle(QStringLiteral("Emps"), st.codeFrom, st.codeTo);
    const QString orderCaption = optOrden[st.order - 1]->text();
    if (!orderCaption.isEmpty())
        subtitle += QStringLiteral("  [Orden: ") + orderCaption + QLatin1Char(']');
    return subtitle;
}

void MonthRecalcWindow::WriteRecalcSheetHeader(const Run &st, const QString &rates, const QString &captions) const
{
    UseFirstSheetOnly(8, 15);
    // The year is zero-padded to four digits, so exercise 987 gives 0987.
    const QString year = QStringLiteral("%1").arg(exercise(), 4, 10, QLatin1Char('0'));
    gXlSheet->setName(QStringLiteral("Re-Cálculo Anual ") + year);
    QStringList tables;
    for (int i = 0; i < cboTablaCalc.count(); ++i)
        tables << st.tableNames[i];
    const QString title = QStringLiteral("Re-Cálculo ISPT, Retenido contra Calculado") + rates + QStringLiteral(" (")
                          + tables.join(QStringLiteral(", ")) + QStringLiteral("), Ejercicio ") + year;
    // Captions are backslash-separated, one per column starting at column 1. Empty parts are
    // dropped, which shifts later captions left, and columns past the end of the list get an empty
    // caption.
    const QStringList caption = captions.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    // Identity, amounts, then RFC, CURP and period type.
    static const double identityWidths[] = {5, 30, 10, 10, 3, 6};
    static const double textWidths[] = {14, 17, 12};
    const int firstTextCol = lastSumColumn() + 1;
    const int lastCol = firstTextCol + 2;
    // Columns 1-5 and the three after lastSumColumn() are text. Columns 6 and 7 show whole
    // numbers, and the later amount columns show whole numbers with zero left blank.
    for (int c = 1; c <= lastCol; ++c) {
        const bool text = c <= 5 || c >= firstTextCol;
        const double width = c <= 6 ? identityWidths[c - 1] : c >= firstTextCol ? textWidths[c - firstTextCol] : 10;
        const QString format = text ? QString() : c <= 7 ? sheetformat::Whole() : sheetformat::WholeBlankZero();
        FormatColumn(c, width, text, format, false, c == 5, 0, false, caption.value(c - 1), 4);
    }
    int row = 3;
    WriteReportTitles(4, 5, 3, 14, title, 12, SheetSubtitle(st), 12, lastCol, false, row, true, 0);
    SelectCells(1, 1);
}

// amounts[1..5] go to columns 7-11. The function returns the paid days less absences.
int MonthRecalcWindow::WriteEmployeeAmounts(const Run &st) const
{
    WriteEmployeeIdentity(st);
    for (int c = 7; c <= 11; ++c)
        PutCell(st.row, c, st.amounts[c - 6]);
    return EmployeeDays(st);
}

// A positive balance goes to column 12 and a negative one to column 13, with the other cell
// getting 0. The formulas in columns 14-17 are built from those two columns.
void MonthRecalcWindow::WriteBalance(const Run &st, Currency balance)
{
    const int r = st.row;
    PutCell(r, 12, balance > Currency() ? balance : Currency());
    PutCell(r, 13, balance < Currency() ? balance : Currency());
    gXlSheet->cells(r, 14).setFormula(DifferenceFormula(r, 12, 13, 10, true));
    gXlSheet->cells(r, 15).setFormula(DifferenceFormula(r, 12, 13, 11, false));
    gXlSheet->cells(r, 16).setFormula(SignFormula(r, 14, true));
    gXlSheet->cells(r, 17).setFormula(SignFormula(r, 14, false));
}

void MonthRecalcWindow::WriteEmployeeIdentity(const Run &st) const
{
    const int r = st.row;
    const int firstTextCol = lastSumColumn() + 1;
    PutText(r, 1, st.code);
    PutText(r, 2, st.name);
    // The entry date is the later of reentry and hire. gRefDate marks a missing date, so nothing
    // is written in that case.
    const QDate in = st.reentered > st.hired ? st.reentered : st.hired;
    if (in != gRefDate)
        PutText(r, 3, in.toString(QStringLiteral("yyyy-MM-dd")));
    // The leaving date is shown only for status B, in either case.
    if (st.status.toUpper() == QLatin1String("B") && st.left != gRefDate)
        PutText(r, 4, st.left.toString(QStringLiteral("yyyy-MM-dd")));
    PutText(r, 5, st.status);
    // Both day amounts are whole after rounding in runReport; for example, 30 and 2 write the
    // formula =30-2.
    const qint64 periodDays = st.amounts[6].tenThousandths() / 10000;
    const qint64 absenceDays = st.amounts[7].tenThousandths() / 10000;
    gXlSheet->cells(r, 6).setFormula(QLatin1Char('=') + QString::number(periodDays) + QLatin1Char('-') + QString::number(absenceDays));

    const bool noBirth = st.born == gRefDate;
    // A missing birth date leaves RFC and CURP empty, which then fail the length checks and get
    // shaded.
    const QString rfc = noBirth ? QString()
                                : (st.rfc + QLatin1Char('-') + st.born.toString(QStringLiteral("yyMMdd")) + QLatin1Char('-')
                                   + st.homoclave).trimmed();
    PutText(r, firstTextCol, rfc);
    const QString third = st.homoclave.mid(2, 1).toUpper();
    // The cell is shaded unless the assembled RFC is 15 characters (e.g. a 4-letter rfc and a
    // 3-character homoclave: 4+1+6+1+3) and the homoclave's third character exists and is neither
    // O nor L.
    if (rfc.size() != 15 || third.isEmpty() || third == QLatin1String("O") || third == QLatin1String("L"))
        SetCellShading(r, firstTextCol, 45);
    const QString curp = noBirth ? QString()
                                 : (st.curpi + QLatin1Char('-') + st.born.toString(QStringLiteral("yyMMdd")) + QLatin1Char('-')
                                    + st.curpf).trimmed();
    PutText(r, firstTextCol + 1, curp);
    // Likewise, the CURP must assemble to 20 characters, e.g. 4+1+6+1+8.
    if (curp.size() != 20)
        SetCellShading(r, firstTextCol + 1, 45);
    PutText(r, firstTextCol + 2, QLatin1Char(' ') + st.typeName);
}

int MonthRecalcWindow::EmployeeDays(const Run &st)
{
    // Paid days less absence days, truncated to whole days and clamped into 16-bit range; for
    // example, 30 and 2 give 28.
    const qint64 days = (st.amounts[6] - st.amounts[7]).tenThousandths() / 10000;
    return int(std::clamp<qint64>(days, -32768, 32767));
}

void MonthRecalcWindow::MarkWithoutDays(const Run &st, int days, const QString &what)
{
    // Without paid days nothing could be recalculated, and the difference
    // formulas show 0 even where tax was withheld: say so on the row.
    if (days > 0)
        return;
    // Column 6 is the days column written by WriteEmployeeIdentity, and `what` names what was not
    // recalculated.
    SetCellShading(st.row, 6, 6);
    SetCellComment(st.row, 6, QStringLiteral("Sin Días Pagados en los Periodos:\n") + what + QStringLiteral(" NO Recalculados"));
}
