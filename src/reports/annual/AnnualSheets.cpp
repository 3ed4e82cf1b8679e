// The annual sheets: "Cálculo Anual" (or "Pre-Calc") with one row per employee,
// the differences as formulas, and "Dif" with the employees whose evaluated
// difference is not zero.

#include "AnnualSheets.h"

#include "AnnualFormulas.h"
#include "AnnualTaxRule.h"
#include "Database.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FieldDate.h"
#include "Globals.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SheetTotals.h"
#include "SqlText.h"
#include "TariffTable.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <climits>

namespace {

const QString kAmount = QStringLiteral("#,##0_);[RED](#,##0);\\ ");
const QString kDaily = QStringLiteral("#,##0.00 ;[RED](#,##0.00);#,##0.00 ");
const QString kInteger = QStringLiteral("#,##0_);[RED](#,##0);#,##0_)");
const QString kSheet1Columns =
    QStringLiteral("05Cod|30Empleado|10Ingreso|10Baja|03Edo|06Días|10Perc Total|10Gravado|10Exento|10ISPT Ret|10Sub Empleo Ent|"
                   "10ISPT Cal|10Sub Empleo Cal|10Dif ISPT|10Dif Sub Empleo|10ISR Contra|10ISR Favor|10Imp A/Sub|"
                   "10Sub Empleo Acr Mens|10Sueldo Diario|16RFC|20CURP|12Reg Patronal|12Periodo|");
// The rows left without calculation (LISR art. 97) and the other marks.
const QString kLegend = QStringLiteral("37") + annualtax::LeftLegend() + QStringLiteral("\\06No se realizó cálculo por ingreso "
                                                                                   "después del 1 Ene\\41")
                        + annualtax::AboveLegend()
                        + QStringLiteral("\\03Emps con Afore=2 forzado a no hacer cálculo anual\\45Emps con RFC ó CURP "
                                         "Incompleto\\");
const QString kAboveNote = QStringLiteral("Sin cálculo anual: ingresos del ejercicio, exentos incluidos, mayores a 400,000 "
                                          "(LISR art. 97)");

void put(int row, int col, const QString &text)
{
    if (!text.isEmpty())
        gXlSheet->cells(row, col).setValue(XlValue(text));
}
void put(int row, int col, Currency amount) { gXlSheet->cells(row, col).setValue(XlValue(amount.toDouble())); }

// A cell's content into another cell of the row: its formula, or its value.
void copyCell(int row, int from, int to)
{
    const XlRange source = gXlSheet->cells(row, from);
    if (source.hasFormula())
        gXlSheet->cells(row, to).setFormula(source.formula());
    else
        gXlSheet->cells(row, to).setValue(source.value());
}

QString fieldText(const sql::Recordset &rs, const char *name)
{
    const sql::Field f = rs.Fields(QString::fromLatin1(name));
    return f.isNull() ? QString() : f.text();
}

Currency fieldAmount(const sql::Recordset &rs, const char *name)
{
    const sql::Field f = rs.Fields(QString::fromLatin1(name));
    return f.isNull() ? Currency() : f.toCurrency().rounded(2);
}

QDate lookupHistory(qint64 id, const QString &kind, int exercise, QDate current)
{
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT TOP 1 fecha FROM dbo.nom10020 WHERE idempleado=") + QString::number(id)
        + QStringLiteral(" And clavebajareingreso=") + sql::quoteText(kind) + QStringLiteral(" And fecha<=")
        + sql::dateLiteral(QDate(exercise, 12, 31)) + QStringLiteral(" ORDER BY fecha DESC,idbajareingreso DESC"));
    const QDate found = rs.RecordCount() == 1 ? DateOrRef(rs.Fields(0)) : current;
    rs.Close();
    return found;
}

// One sheet: fonts, name, title block and its columns, listed as "05Cod|30Empleado|...":
// two digits of width, then the title.
void FormatSheet(XlWorksheet *sheet, double fontSize, double rowHeight, const QString &name, const QString &title,
                 const QString &subtitle, const QString &columns, const QString &textColumns, const QString &centred,
                 const std::function<QString(int)> &format)
{
    gXlSheet = sheet;
    gXlSheet->select();
    gXlSheet->cells().select();
    gXlApp->selection().font().setSize(fontSize);
    gXlApp->selection().setRowHeight(rowHeight);
    SelectCells(1, 1);
    gXlSheet->setName(name);
    const QStringList items = columns.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (int c = 1; c <= items.size(); ++c) {
        const QString key = QStringLiteral("%1|").arg(c, 2, 10, QLatin1Char('0'));
        FormatColumn(c, items[c - 1].left(2).toInt(), textColumns.contains(key), format(c), false, centred.contains(key), 0,
                     false, items[c - 1].mid(2), 4);
    }
    int row = 3;
    WriteReportTitles(4, 5, 3, 14, title, 12, subtitle, 12, int(items.size()), true, row, true, 0);
    SelectCells(1, 1);
}

AnnualEmployee readEmployee(const sql::Recordset &rs, bool salaryColumns)
{
    AnnualEmployee e;
    e.id = rs.Fields(QStringLiteral("idempleado")).toInt();
    e.deptId = rs.Fields(QStringLiteral("iddepartamento")).isNull() ? 0 : rs.Fields(QStringLiteral("iddepartamento")).toInt();
    e.typeId = rs.Fields(QStringLiteral("idtipoperiodo")).isNull() ? 0 : qint32(rs.Fields(QStringLiteral("idtipoperiodo")).toInt());
    e.deptNumber = fieldText(rs, "numerodepartamento");
    e.deptName = fieldText(rs, "DscDepto");
    e.code = fieldText(rs, "codigoempleado");
    e.name = fieldText(rs, "nombrelargo");
    e.status = fieldText(rs, "estadoempleado").trimmed();
    e.afore = fieldText(rs, "NumAfore").trimmed();
    e.rfc = fieldText(rs, "RFC");
    e.homoclave = fieldText(rs, "HomoCve");
    e.curpi = fieldText(rs, "curpi");
    e.curpf = fieldText(rs, "curpf");
    e.registration = fieldText(rs, "RegIMSS");
    e.typeName = fieldText(rs, "nombretipoperiodo");
    e.hired = DateOrRef(rs.Fields(QStringLiteral("fechaalta")));
    e.left = DateOrRef(rs.Fields(QStringLiteral("fechabaja")));
    e.reentered = DateOrRef(rs.Fields(QStringLiteral("fechareingreso")));
    e.born = DateOrRef(rs.Fields(QStringLiteral("fechanacimiento")));
    if (salaryColumns) {
        e.daily = fieldAmount(rs, "sueldodiario");
        e.employeeType = fieldText(rs, "tipoempleado").trimmed();
        e.zone = fieldText(rs, "zonasalario").trimmed();
    } else {
        e.daily = fieldAmount(rs, "SueldoD");
    }
    return e;
}

} // namespace

std::optional<AnnualDataSet> StartAnnualRun(ReportRun &run, const AnnualSelection &selection, QComboBox *linkedChoice)
{
    run.nothingProduced(NothingFoundText());
    AnnualDataSet data = BuildAnnualDataSet(run, selection, linkedChoice);
    if (gAbort) {
        run.nothingProduced(AbortedBeforeOutputText());
        return std::nullopt;
    }
    if (data.rows <= 0)
        return std::nullopt;
    StartWorkbook(run);
    return data;
}

Currency EvaluatedCell(int row, int col, int decimals)
{
    const XlValue v = gXlSheet->cells(row, col).value();
    return v.isNumber() ? HeldAmount(v.number()).rounded(decimals) : Currency();
}

AnnualDates WriteEmployeeDates(int &row, int exercise, qint64 id, const QString &code, const QString &name, QDate hired,
                               QDate reentered, QDate left, QString status, bool shade, bool history)
{
    AnnualDates d;
    row += 1;
    d.start = QDate(exercise, 1, 1);
    d.end = QDate(exercise, 12, 31);
    put(row, 1, code);
    put(row, 2, name);
    bool lookedUp = false;
    if (history && reentered != gRefDate && reentered.year() > exercise) {
        lookedUp = true;
        reentered = lookupHistory(id, QStringLiteral("R"), exercise, gRefDate);
    }
    d.effective = reentered > hired ? reentered : hired;
    if (d.effective != gRefDate)
        put(row, 3, d.effective.toString(QStringLiteral("yyyy-MM-dd")));
    if (annualtax::EnteredAfterJanuary(d.effective, exercise)) {
        d.start = d.effective;
        d.calculate = false;
        if (shade)
            SetCellShading(row, 4, 6);
    }
    if (history && left != gRefDate && left.year() > exercise) {
        lookedUp = true;
        left = lookupHistory(id, QStringLiteral("B"), exercise, gRefDate);
    }
    if (lookedUp)
        status = left > reentered ? QStringLiteral("B") : reentered > hired ? QStringLiteral("R") : QStringLiteral("A");
    put(row, 5, status);
    if (status != QLatin1String("B"))
        return d;
    if (left != gRefDate)
        put(row, 4, left.toString(QStringLiteral("yyyy-MM-dd")));
    if (left < d.end) {
        d.end = left;
        d.noProjection = true;
        if (annualtax::LeftBeforeDecember(left, exercise)) {
            d.calculate = false;
            if (shade)
                SetCellShading(row, 4, 37);
        }
    }
    return d;
}

void WriteAnnualSheetHeader(const AnnualSheetTitles &t, const QStringList &differenceTitles)
{
    UseFirstSheetOnly(8, 15);
    XlWorksheet *first = gXlBook->worksheet(1);
    XlWorksheet *second = gXlBook->addWorksheet(nullptr, first);
    FormatSheet(first, 8, 15, t.sheet1, t.title1, t.subtitle, kSheet1Columns, QStringLiteral("01|02|03|04|05|21|22|23|24|"),
                QStringLiteral("03|04|05|"), [](int c) { return c >= 6 && c <= 19 ? kAmount : c == 20 ? kDaily : QString(); });
    FormatSheet(second, 12, 16, t.sheet2, t.title2, QString(),
                QStringLiteral("06Cod|36Empleado|14Ingreso|15") + differenceTitles.value(1) + QStringLiteral("|15")
                    + differenceTitles.value(2) + QStringLiteral("|15Total|16Reg Patronal|15Periodo|"),
                QStringLiteral("01|02|03|07|08|"), QStringLiteral("03|"),
                [](int c) { return c >= 4 && c <= 6 ? kInteger : QString(); });
    gXlSheet = first;
    gXlSheet->select();
}

AnnualSheetsEnd WriteAnnualSheets(ReportRun &run, const AnnualSheetRun &spec, const AnnualDataSet &data,
                                  const TariffTable &tariff)
{
    XlWorksheet *sheet1 = gXlBook->worksheet(1);
    XlWorksheet *sheet2 = gXlBook->worksheet(2);
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_EmpsMovs ORDER BY ")
                                           + (spec.order == 1 ? QStringLiteral("codigoempleado")
                                                              : QStringLiteral("numerodepartamento,iddepartamento,codigoempleado"))
                                           + QStringLiteral(",idempleado,numcol"));
    run.setProgressMax(int(std::min<qint64>(rs.RecordCount(), INT_MAX)));
    int row = 4, row2 = 4, read = 0, firstRow = 5;
    qint64 prevDept = -1;
    QString prevDeptLabel, subtotalRows;
    bool aborted = false, anyEmployee = false;
    while (!rs.Eof()) {
        if (gAbort) {
            aborted = true;
            break;
        }
        AnnualEmployee e = readEmployee(rs, spec.salaryColumns);
        for (; !rs.Eof() && rs.Fields(QStringLiteral("idempleado")).toInt() == e.id; rs.MoveNext()) {
            switch (rs.Fields(QStringLiteral("numcol")).toInt()) {
            case 1:
                e.total = fieldAmount(rs, "Tot");
                e.taxed = fieldAmount(rs, "TImp1");
                e.exempt = fieldAmount(rs, "TImp2");
                break;
            case 2: e.withheld = fieldAmount(rs, "Tot"); break;
            case 3: e.paid = fieldAmount(rs, "Tot"); break;
            case 4: e.credited = fieldAmount(rs, "Tot"); break;
            case 5: e.absences = fieldAmount(rs, "Tot"); break;
            default: break;
            }
            // An abort asked here ends the run before the next employee: this one is written whole.
            run.step(++read);
        }

        if (spec.order == 2 && e.deptId != prevDept) {
            if (prevDept != -1) {
                WriteSheetTotals(row, prevDeptLabel, 6, 19, firstRow, row, QString(), 0, false);
                subtotalRows += QString::number(row) + QLatin1Char('/');
            }
            row += 2;
            put(row, 1, e.deptNumber);
            put(row, 2, e.deptName);
            SetFontBold(row, 1, row, 2);
            prevDept = e.deptId;
            prevDeptLabel = e.deptNumber + QLatin1Char('_') + e.deptName;
            firstRow = row + 1;
        }

        AnnualDates d = WriteEmployeeDates(row, spec.exercise, e.id, e.code, e.name, e.hired, e.reentered, e.left,
                                           e.status, true, spec.history);
        anyEmployee = true;
        const int r = row;
        const qint64 days = d.start.daysTo(d.end) + 1;
        if (days > 0)
            gXlSheet->cells(r, 6).setFormula(QLatin1Char('=') + QString::number(days) + QLatin1Char('-')
                                             + FormulaNumber(e.absences.rounded(1)));
        if (e.afore == QLatin1String("2")) {
            SetCellShading(r, 4, 3);
            d.calculate = false;
        }
        if (spec.writeAmounts) {
            spec.writeAmounts(r, e, d);
        } else {
            put(r, 7, e.total);
            put(r, 8, e.taxed);
            put(r, 9, e.exempt);
            put(r, 10, e.withheld);
            put(r, 11, e.paid);
            put(r, 19, e.credited);
            put(r, 20, e.daily);
        }
        // The incomes as the sheet has them (a projection included): the limit looks at
        // the whole, the tax at the taxable part.
        const Currency taxable = EvaluatedCell(r, 8);
        if (annualtax::IncomeAboveLimit(EvaluatedCell(r, 7))) {
            SetCellShading(r, 7, 41);
            SetCellComment(r, 7, kAboveNote);
            d.calculate = false;
        }
        // The differences as plain subtractions: a calculated tax of exactly 0 with
        // tax withheld is a refund, which a condition on columns L and M would hide.
        // Rows without calculation copy J and K into L and M, so they still give 0.
        const QString J = CellAddress(r, 10), K = CellAddress(r, 11), L = CellAddress(r, 12), M = CellAddress(r, 13),
                      N = CellAddress(r, 14);
        gXlSheet->cells(r, 14).setFormula(QLatin1Char('=') + L + QLatin1Char('-') + J);
        gXlSheet->cells(r, 15).setFormula(QLatin1Char('=') + M + QLatin1Char('-') + K);
        gXlSheet->cells(r, 16).setFormula(QStringLiteral("=IF(") + N + QStringLiteral(">0,") + N + QStringLiteral(",0)"));
        gXlSheet->cells(r, 17).setFormula(QStringLiteral("=IF(") + N + QStringLiteral("<0,") + N + QStringLiteral(",0)"));
        const bool noBirth = e.born == gRefDate;
        const QString born = noBirth ? QString() : e.born.toString(QStringLiteral("yyMMdd"));
        const QString rfc = noBirth ? QString() : (e.rfc + QLatin1Char('-') + born + QLatin1Char('-') + e.homoclave).trimmed();
        put(r, 21, rfc);
        const QString third = e.homoclave.mid(2, 1).toUpper();
        if (rfc.size() != 15 || third.isEmpty() || third == QLatin1String("O") || third == QLatin1String("L"))
            SetCellShading(r, 21, 45);
        const QString curp = noBirth ? QString() : (e.curpi + QLatin1Char('-') + born + QLatin1Char('-') + e.curpf).trimmed();
        put(r, 22, curp);
        if (curp.size() != 20)
            SetCellShading(r, 22, 45);
        put(r, 23, e.registration);
        put(r, 24, e.typeName);

        if (d.calculate) {
            const Currency tax = TariffTax(tariff, taxable, 2);
            put(r, 18, tax);
            // The run continues from what the sheet evaluates to.
            const Currency x = tax + EvaluatedCell(r, 19);
            put(r, 12, x > Currency() ? x : Currency());
            put(r, 13, x < Currency() ? x : Currency());
            const Currency against = EvaluatedCell(r, 16), favour = EvaluatedCell(r, 17);
            const bool favourCounts = spec.wholeFavour ? favour.rounded(0) != Currency() : favour != Currency();
            if (against != Currency() || favourCounts) {
                gXlSheet = sheet2;
                ++row2;
                put(row2, 1, e.code);
                put(row2, 2, e.name);
                put(row2, 3, sheet1->cells(r, 3).value().isEmpty() ? QString() : sheet1->cells(r, 3).value().toString());
                put(row2, 4, against);
                put(row2, 5, favour);
                gXlSheet->cells(row2, 6).setFormula(QLatin1Char('=') + CellAddress(row2, 4) + QLatin1Char('+')
                                                    + CellAddress(row2, 5));
                put(row2, 7, e.registration);
                put(row2, 8, e.typeName);
                gXlSheet = sheet1;
            }
        } else {
            put(r, 18, Currency());
            copyCell(r, 10, 12);
            copyCell(r, 11, 13);
        }

        const auto linked = data.linkedTo.constFind(e.id);
        if (linked != data.linkedTo.constEnd() && !linked->isEmpty()) {
            for (qint64 other : *linked) {
                sql::Recordset o = gCnn.OpenRecordset(
                    QStringLiteral("SELECT codigoempleado,nombrelargo,estadoempleado,fechaalta,fechabaja,fechareingreso FROM"
                                   " dbo.nom10001 WHERE idempleado=")
                    + QString::number(other));
                if (o.Eof())
                    continue;
                WriteEmployeeDates(row, spec.exercise, other, o.Fields(0).text(), o.Fields(1).text(), DateOrRef(o.Fields(3)),
                                   DateOrRef(o.Fields(5)), DateOrRef(o.Fields(4)), o.Fields(2).text().trimmed(), false,
                                   spec.history);
            }
            if (row > r) {
                SetCellShading(r, 1, 40, r, 3);
                SetCellShading(r + 1, 2, 40, row, 2);
            }
        }
    }
    rs.Close();

    if (!aborted && anyEmployee) {
        if (row2 > 4) {
            gXlSheet = sheet2;
            gXlSheet->select();
            WriteSheetTotals(row2, QStringLiteral("Total"), 4, 6, 5, row2, QString(), 0, true);
            SelectCells(row2, 1);
            gXlSheet = sheet1;
            gXlSheet->select();
        }
        if (spec.order == 1) {
            WriteSheetTotals(row, QStringLiteral("Total"), 6, 19, 5, row, QString(), 0, true);
        } else {
            WriteSheetTotals(row, prevDeptLabel, 6, 19, firstRow, row, QString(), 0, false);
            subtotalRows += QString::number(row) + QLatin1Char('/');
            row += 1;
            WriteSheetTotals(row, QStringLiteral("Total"), 6, 19, 0, 0, subtotalRows, 0, true);
        }
        SetCellComment(row, 10, data.conceptTexts[2]);
        SetCellComment(row, 11, data.conceptTexts[3]);
        SetCellComment(row, 19, data.conceptTexts[4]);
        SetCellComment(row, 6, data.conceptTexts[5]);
        const Currency balance = EvaluatedCell(row, 15);
        for (int k = 1; k <= 2; ++k) {
            SetNumberFormat(row + k, 14, QStringLiteral("@"));
            SetHorizontalAlign(row + k, 14, Xl::Right);
            put(row + k, 14, QStringLiteral("Sub Empleo ent de ") + (k == 1 ? QStringLiteral("más") : QStringLiteral("menos")));
        }
        put(balance > Currency() ? row + 1 : row + 2, 15, balance);
        int legendRow = row + 2;
        for (const QString &entry : kLegend.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
            ++legendRow;
            SetCellShading(legendRow, 1, entry.left(2).toInt());
            put(legendRow, 2, entry.mid(2));
        }
        row = legendRow;
    }
    for (XlWorksheet *s : {sheet2, sheet1}) {
        gXlSheet = s;
        gXlSheet->select();
        SelectCells(5, 1);
        SelectCells(5, 3);
    }
    return {row, aborted};
}
