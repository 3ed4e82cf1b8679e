// The savings-fund run and the sheet it writes.

#include "frmRep_502.h"

#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodSpanRanges.h"
#include "ReportRun.h"
#include "SpanWindow.h"
#include "RunOutcome.h"
#include "StatementRun.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QListWidget>
#include <QRadioButton>

namespace {

// Excel number format: positives get two decimals and a trailing space, negatives show in red
// parentheses, and the third section prints a single space for zero.
const QString kFundAmountFormat = QStringLiteral("#,##0.00_);[RED](#,##0.00);\\ ");
// Employee rows always carry an RFC text; subtotal rows never do.
const QString kEmployeeRowPattern = QStringLiteral("?*");

// A null field becomes an invalid QDate, which later code checks with isValid.
QDate nullableDate(const sql::Field &f) { return f.isNull() ? QDate() : f.toDateTime().date(); }

} // namespace

// row is the last sheet row written, and writers pre-increment it. Starting at 4 puts the first
// employee row at 5, the row that first and the COUNTIF range both start from.
struct frmRep_502::Run
{
    int row = 4;
};

void frmRep_502::runReport(ReportRun &run)
{
    Run st;
    // Order 1 sorts by employee code alone; order 2 groups by period type first, then sorts by
    // code.
    const int order = optOrden[0]->isChecked() ? 1 : 2;
    const QList<PeriodSpanRanges::Range> ranges = m_spans->ranges();
    const int exercise = m_spans->exercise();
    EndWithoutMovements(run);
    // With no range, the run stops here after EndWithoutMovements.
    if (ranges.isEmpty())
        return;

    // Each code to its concept; a code that is missing or not unique takes no movement.
    const QStringList codes = ConceptCodes();
    QList<qint64> ids;
    QStringList unresolved;
    for (const QString &code : codes) {
        // The code splits into a kind letter and a number, so "D067" queries tipoconcepto 'D' and
        // numeroconcepto 67, because toInt drops the leading zero.
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT idconcepto FROM dbo.nom10004 WHERE tipoconcepto='")
                                               + code.left(1) + QStringLiteral("' And numeroconcepto=")
                                               + QString::number(code.mid(1).toInt()));
        qint64 id = 0;
        int count = 0;
        // Rows are counted and the last id is kept; zero rows or several rows both resolve to id
        // 0.
        for (; !rs.Eof(); rs.MoveNext(), ++count)
            id = rs.Fields(0).toInt();
        // ids stays aligned with ConceptCodes, so ids[i-1] feeds column Con i below.
        ids << (count == 1 ? id : 0);
        if (count != 1)
            unresolved << code;
    }
    // Empty when every code resolved; otherwise it is appended to the nothing-found message.
    const QString missing = unresolved.isEmpty()
                                ? QString()
                                : QStringLiteral("\r\n\r\n Conceptos No Encontrados en el Catálogo: ") + unresolved.join(QStringLiteral(", "));
    DoEvents();
    if (gAbort)
        return EndWithoutMovements(run);

    // Collects the periods that fall in the chosen ranges of the exercise.
    run.createTempTable(QStringLiteral("Periodos"), QStringLiteral("SELECT idperiodo into #Temp_Periodos FROM dbo.nom10002 WHERE ")
                                                        + RangesCondition(ranges, exercise));
    // Only the fund's concepts: the periods' other movements would be copied for nothing.
    QStringList idList;
    for (qint64 id : ids)
        idList << QString::number(id);
    run.createTempTable(QStringLiteral("MovsPers"),
                        QStringLiteral("SELECT M.idempleado,M.idconcepto,M.importetotal into #Temp_MovsPers FROM #Temp_Periodos as P"
                                       " INNER JOIN dbo.nom10007 as M ON M.idperiodo=P.idperiodo WHERE M.idconcepto IN (")
                            + idList.join(QLatin1Char(',')) + QLatin1Char(')'));
    DoEvents();
    if (gAbort)
        return EndWithoutMovements(run);
    QStringList union_;
    // Pivots the movements: table i keeps only concept i and puts its amount in column Con i with
    // 0 in the other eight. For i=3 the columns are 0 as Con1, 0 as Con2, importetotal as Con3, 0
    // as Con4 and so on.
    for (int i = 1; i <= 9; ++i) {
        QStringList cols;
        for (int j = 1; j <= 9; ++j)
            cols << (j == i ? QStringLiteral("importetotal") : QStringLiteral("0")) + QStringLiteral(" as Con") + QString::number(j);
        const QString name = QStringLiteral("MovsCon") + QString::number(i);
        run.createTempTable(name, QStringLiteral("SELECT idempleado,") + cols.join(QLatin1Char(',')) + QStringLiteral(" into #Temp_")
                                      + name + QStringLiteral(" FROM #Temp_MovsPers WHERE idconcepto=")
                                      + QString::number(ids[i - 1]));
        // The first piece creates #Temp_MovsConce0 with SELECT INTO, and the rest append with
        // UNION ALL. They are joined with no separator, which is why each later piece starts with
        // a space.
        union_ << (i == 1 ? QStringLiteral("SELECT * INTO #Temp_MovsConce0 FROM #Temp_MovsCon1")
                          : QStringLiteral(" UNION ALL SELECT * FROM #Temp_") + name);
    }
    run.createTempTable(QStringLiteral("MovsConce0"), union_.join(QString()));
    QStringList sums, nonZero;
    for (int i = 1; i <= 9; ++i) {
        sums << QStringLiteral("sum(Con%1) as TotCon%1").arg(i);
        nonZero << QStringLiteral("TotCon%1<>0").arg(i);
    }
    // Grouping gives one row per employee, with TotCon1 to TotCon9 as that employee's total per
    // concept.
    run.createTempTable(QStringLiteral("MovsConce"), QStringLiteral("SELECT idempleado,") + sums.join(QLatin1Char(','))
                                                         + QStringLiteral(" INTO #Temp_MovsConce FROM #Temp_MovsConce0 GROUP BY idempleado"));
    DoEvents();
    if (gAbort)
        return EndWithoutMovements(run);
    run.createTempTable(QStringLiteral("EmpsMovs"),
                        QStringLiteral("SELECT M.*,E.codigoempleado,E.nombrelargo,E.estadoempleado,E.fechaalta,E.fechabaja,E.fechareingreso,"
                                       "E.fechanacimiento,E.rfc,E.homoclave,E.sexo,E.sueldodiario,E.idtipoperiodo INTO #Temp_EmpsMovs"
                                       " FROM #Temp_MovsConce as M INNER JOIN dbo.nom10001 as E ON M.idempleado=E.idempleado"));
    // Keeps employees with at least one nonzero concept total; the same filter drives the count,
    // the empty check and the row query.
    const QString where = QStringLiteral(" WHERE ") + nonZero.join(QStringLiteral(" Or "));
    qint64 total = 0;
    {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT count(*) FROM #Temp_EmpsMovs") + where);
        // This count serves both as the nothing-found test and as the progress maximum.
        total = rs.Eof() ? 0 : rs.Fields(0).toInt();
    }
    // Amounts that cancel out leave nobody to show: the nothing-found message, not an empty sheet.
    if (total <= 0) {
        run.nothingProduced(NothingFoundText() + missing);
        return;
    }

    StartWorkbook(run);
    WriteSheetHeader(order, RangesTitle(ranges));
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_EmpsMovs") + where + QStringLiteral(" ORDER BY ")
                                           + (order == 1 ? QStringLiteral("codigoempleado")
                                                         : QStringLiteral("idtipoperiodo,codigoempleado")));
    run.setProgressMax(int(total));
    // first=5 is the first employee row in order 1; in order 2 each group heading resets it. done
    // counts rows for progress.
    int first = 5, last = 0, done = 0;
    // -1 means no period-type group has started yet.
    qint64 previous = -1;
    QString label;
    QList<int> subtotals;
    bool aborted = false;
    // Every amount written is rounded to two decimals before it goes to the sheet.
    auto money = [&rs](const QString &name) { return rs.Fields(name).toCurrency().rounded(2); };
    for (; !rs.Eof(); rs.MoveNext()) {
        if (gAbort) {
            aborted = true;
            break;
        }
        const qint64 type = rs.Fields(QStringLiteral("idtipoperiodo")).toInt();
        // When the type changes in order 2, the previous group is closed with a subtotal and its
        // row is recorded for the company total. Then one row is skipped and the new type's name
        // is written in bold as a heading, and the next row becomes the group's first.
        if (order == 2 && type != previous) {
            if (previous != -1) {
                // last is the group's final employee row, taken before WriteSubtotalRow advances
                // st.row.
                last = st.row;
                WriteSubtotalRow(st, label, first, last, {}, false);
                subtotals << st.row;
            }
            label = LookupPeriodTypeName(type);
            st.row += 2;
            gXlSheet->cells(st.row, 2).setValue(XlValue(label));
            SetFontBold(st.row, 2);
            previous = type;
            first = st.row + 1;
        }
        const int r = ++st.row;
        SelectCells(r, 1);
        const QString status = rs.Fields(QStringLiteral("estadoempleado")).text().trimmed();
        const QDate hired = nullableDate(rs.Fields(QStringLiteral("fechaalta")));
        const QDate left = nullableDate(rs.Fields(QStringLiteral("fechabaja")));
        const QDate back = nullableDate(rs.Fields(QStringLiteral("fechareingreso")));
        const QDate birth = nullableDate(rs.Fields(QStringLiteral("fechanacimiento")));
        // A re-entry later than the hire (and not the leave itself) is the date that counts.
        const QDate shown = status != QLatin1String("A") && back.isValid() && (!hired.isValid() || back > hired)
                                    && back != left
                                ? back
                                : hired;
        gXlSheet->cells(r, 1).setValue(XlValue(rs.Fields(QStringLiteral("codigoempleado")).text()));
        gXlSheet->cells(r, 2).setValue(XlValue(rs.Fields(QStringLiteral("nombrelargo")).text()));
        // Column 3 is rfc-yyMMdd-homoclave, built from the birth date, so a 1985-07-04 birth gives
        // "…-850704-…". With no birth date, "000000" is used.
        gXlSheet->cells(r, 3).setValue(XlValue(rs.Fields(QStringLiteral("rfc")).text().trimmed() + QLatin1Char('-')
                                               + (birth.isValid() ? birth.toString(QStringLiteral("yyMMdd")) : QStringLiteral("000000"))
                                               + QLatin1Char('-') + rs.Fields(QStringLiteral("homoclave")).text()));
        gXlSheet->cells(r, 4).setValue(XlValue(shown.isValid() ? shown.toString(QStringLiteral("yyyy-MM-dd")) : QString()));
        gXlSheet->cells(r, 5).setValue(XlValue(rs.Fields(QStringLiteral("sexo")).text()));
        gXlSheet->cells(r, 6).setValue(XlValue(money(QStringLiteral("sueldodiario")).toDouble()));
        // The monthly salary is the daily salary in column 6 times 30, written as a relative R1C1
        // formula.
        gXlSheet->cells(r, 7).setFormulaR1C1(QStringLiteral("=RC[-1]*30"));
        // Column 8 adds concepts 1 and 8 and column 9 adds concepts 2 and 9, counting in
        // ConceptCodes order.
        gXlSheet->cells(r, 8).setValue(XlValue((money(QStringLiteral("TotCon1")) + money(QStringLiteral("TotCon8"))).toDouble()));
        gXlSheet->cells(r, 9).setValue(XlValue((money(QStringLiteral("TotCon2")) + money(QStringLiteral("TotCon9"))).toDouble()));
        gXlSheet->cells(r, 10).setFormulaR1C1(QStringLiteral("=RC[-2]+RC[-1]"));
        // Concepts 3 to 7 go to columns 11 to 15.
        for (int i = 3; i <= 7; ++i)
            gXlSheet->cells(r, 8 + i).setValue(XlValue(money(QStringLiteral("TotCon") + QString::number(i)).toDouble()));
        // From column 16, the offsets reach columns 10, 11, 12, 14 and 15, so the balance is total
        // fund minus loan plus payment minus both fund returns; column 13 is not part of it.
        gXlSheet->cells(r, 16).setFormulaR1C1(QStringLiteral("=RC[-6]-RC[-5]+RC[-4]-RC[-2]-RC[-1]"));
        // A true return from step ends the loop like gAbort does; either way, no subtotals and no
        // unresolved-code note are written.
        if (run.step(++done)) {
            aborted = true;
            break;
        }
    }
    rs.Close();
    if (!aborted) {
        last = st.row;
        if (order == 1) {
            // The company total covers rows first to last, and only if at least one employee row
            // was written.
            if (st.row >= first)
                WriteSubtotalRow(st, QStringLiteral("Empresa"), first, last, {}, true);
        } else {
            // The last group is closed here because the loop only closes a group when the type
            // changes. After a blank row, the company total is built from the listed subtotal
            // rows, not from a range.
            if (previous != -1) {
                WriteSubtotalRow(st, label, first, last, {}, false);
                subtotals << st.row;
            }
            st.row += 1;
            WriteSubtotalRow(st, QStringLiteral("Empresa"), 0, 0, subtotals, true);
        }
        SelectCells(st.row, 1);
    }
    // Codes that took no movement are named under the sheet.
    if (!aborted && !unresolved.isEmpty()) {
        // Two rows below the last written row, leaving one blank row between.
        const int r = st.row + 2;
        gXlSheet->cells(r, 2).setValue(
            XlValue(QStringLiteral("Conceptos No Encontrados en el Catálogo: ") + unresolved.join(QStringLiteral(", "))));
        SetFontColor(r, 2, 3);
        SetFontBold(r, 2);
    }
    // The last row written goes along with the abort flag, so the delivered workbook knows where
    // the sheet ends.
    DeliverWorkbook(run, QStringLiteral("Fondo Ahorro"), aborted, st.row);
}

void frmRep_502::WriteSheetHeader(int order, const QString &ranges)
{
    UseFirstSheetOnly(12, 15);
    gXlSheet->setName(QStringLiteral("Fondo Ahorro"));
    const QString title = QStringLiteral("Fondo Ahorro:  ") + ranges + QStringLiteral("  [Orden: ")
                          + optOrden[order - 1]->text() + QLatin1Char(']');
    // Sixteen titles split on backslashes, one for each of columns 1 to 16.
    const QStringList titles = QStringLiteral("Cod\\Nombre\\RFC\\Fec Alta\\Sexo\\Salario Diario\\Salario Mensual\\"
                                              "Aportación de la Empresa\\Aportación del Empleado\\Total Fondo de Ahorro\\"
                                              "Préstamo FA\\Pago Préstamo\\Interés Préstamo\\Dev FA Empresa\\Dev FA Empleado\\Saldo")
                                   .split(QLatin1Char('\\'));
    // Columns 1 to 5 are text with their own widths; columns 6 to 16 are 14 wide and use the fund
    // amount format.
    const double widths[5] = {8, 42, 20, 14, 5};
    for (int c = 1; c <= 16; ++c) {
        if (c <= 5)
            FormatColumn(c, widths[c - 1], true, QString(), false, c == 5, 0, false, titles[c - 1], 3);
        else
            FormatColumn(c, 14, false, kFundAmountFormat, false, false, 0, false, titles[c - 1], 3);
    }
    int row = 3;
    WriteReportTitles(4, 5, 3, 14, title, 12, QString(), 0, 16, false, row, true, 0);
    SelectCells(1, 1);
}

void frmRep_502::WriteSubtotalRow(Run &st, const QString &label, int first, int last, const QList<int> &rows, bool total)
{
    // Writes on the row after st.row and leaves st.row pointing at it. It works in range mode when
    // first and last are both nonzero, and in list mode when rows is given; with neither, only the
    // label is written.
    const int r = ++st.row;
    SelectCells(r, 1);
    gXlSheet->cells(r, 2).setValue(XlValue(label));
    QString count;
    for (int c = 8; c <= 16; ++c) {
        QString f;
        if (first != 0 && last != 0) {
            // For example, first 7, last 12 sums rows 7 to 12 of column c. COUNTA over column 8
            // counts the group's employees.
            f = QStringLiteral("=SUM(") + CellAddress(first, c) + QLatin1Char(':') + CellAddress(last, c) + QLatin1Char(')');
            if (c == 8)
                count = QStringLiteral("=COUNTA(") + CellAddress(first, 8) + QLatin1Char(':') + CellAddress(last, 8) + QLatin1Char(')');
        } else if (!rows.isEmpty()) {
            // Many period types could make the "+" list longer than a cell takes.
            f = ListedRowsFormula(c, rows, 3, kEmployeeRowPattern, 5, rows.last());
            if (c == 8) {
                count = ListedRowsFormula(1, rows, 3, kEmployeeRowPattern, 5, rows.last());
                // When the helper falls back to a SUMIF, the count becomes a COUNTIF over column 3
                // from row 5 to the last subtotal. "?*" matches non-empty text, which only
                // employee rows have. Otherwise the helper's formula, minus its leading "=", is
                // wrapped in parentheses.
                if (count.startsWith(QLatin1String("=SUMIF")))
                    count = QStringLiteral("=COUNTIF(") + CellAddress(5, 3) + QLatin1Char(':') + CellAddress(rows.last(), 3)
                            + QStringLiteral(",\"") + kEmployeeRowPattern + QStringLiteral("\")");
                else
                    count = QStringLiteral("=(") + count.mid(1) + QLatin1Char(')');
            }
        }
        if (!f.isEmpty())
            gXlSheet->cells(r, c).setFormula(f);
    }
    // This format shows positive counts only; the empty negative and zero sections hide other
    // values.
    SetNumberFormat(r, 1, QStringLiteral("####_);;"));
    if (!count.isEmpty())
        gXlSheet->cells(r, 1).setFormula(count);
    SetFontBold(r, 8, r, 16);
    // Shading marks only company totals.
    if (total)
        SetCellShading(r, 8, 15, r, 16);
    SetTopBorder(r, 8, r, 16);
    // A bottom border is added only in list mode, which is the company total of order 2.
    if (!rows.isEmpty())
        SetBottomBorder(r, 8, r, 16, false, true);
    SetFontBold(r, 1, r, 2);
}
