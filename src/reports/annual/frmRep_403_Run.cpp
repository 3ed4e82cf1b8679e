// The run of the annual adjustment and its two sheets: "Cálculo Anual" with one
// row per employee (the differences as formulas) and "Dif" with the employees
// whose evaluated difference is not zero.

#include "frmRep_403_Run.h"

#include "AnnualFormulas.h"
#include "Database.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FieldDate.h"
#include "Globals.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "Schema.h"
#include "SheetTotals.h"
#include "TariffTable.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

const QString kAmount = QStringLiteral("#,##0_);[RED](#,##0);\\ ");
const QString kDaily = QStringLiteral("#,##0.00 ;[RED](#,##0.00);#,##0.00 ");
const QString kInteger = QStringLiteral("#,##0_);[RED](#,##0);#,##0_)");
const QString kSheet1Columns =
    QStringLiteral("05Cod|30Empleado|10Ingreso|10Baja|03Edo|06Días|10Perc Total|10Gravado|10Exento|10ISPT Ret|10Sub Empleo Ent|"
                   "10ISPT Cal|10Sub Empleo Cal|10Dif ISPT|10Dif Sub Empleo|10ISR Contra|10ISR Favor|10Imp A/Sub|"
                   "10Sub Empleo Acr Mens|10Sueldo Diario|16RFC|20CURP|12Reg Patronal|12Periodo|");
const QString kLegend = QStringLiteral("37No se realizó cálculo por Baja anterior al 31 Dic\\06No se realizó cálculo por ingreso "
                                       "después del 1 Ene\\41Emps con ingresos mayores a 400,000\\03Emps con Afore=2 forzado a "
                                       "no hacer cálculo anual\\45Emps con RFC ó CURP Incompleto\\");
const Currency kMarkAbove = Currency::fromTenThousandths(400000LL * 10000);

void put(int row, int col, const QString &text)
{
    if (!text.isEmpty())
        gXlSheet->cells(row, col).setValue(XlValue(text));
}
void put(int row, int col, Currency amount) { gXlSheet->cells(row, col).setValue(XlValue(amount.toDouble())); }

// The evaluated value of a cell, rounded half to even to cents.
Currency evaluated(int row, int col)
{
    const XlValue v = gXlSheet->cells(row, col).value();
    return v.isNumber() ? HeldAmount(v.number()).rounded(2) : Currency();
}

struct Employee
{
    qint64 id = 0;
    qint64 deptId = -1;
    QString deptNumber, deptName;
    QString code, name, status, afore, rfc, homoclave, curpi, curpf, registration, typeName;
    QDate hired, left, reentered, born;
    Currency daily;
    Currency total, taxed, exempt, withheld, paid, credited, absences;
};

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

// The employee's dates within the exercise, and whether the annual calculation applies.
struct Dates
{
    QDate start, end;
    bool calculate = true;
};

QDate lookupHistory(qint64 id, const QString &kind, int exercise, QDate current)
{
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT TOP 1 fecha FROM dbo.nom10020 WHERE idempleado=") + QString::number(id)
        + QStringLiteral(" And clavebajareingreso='") + kind + QStringLiteral("' And fecha<={d'")
        + QStringLiteral("%1").arg(exercise, 4, 10, QLatin1Char('0')) + QStringLiteral("-12-31'} ORDER BY fecha DESC,idbajareingreso DESC"));
    const QDate found = rs.RecordCount() == 1 ? DateOrRef(rs.Fields(0)) : current;
    rs.Close();
    return found;
}

Dates WriteEmployeeDates(int &row, int exercise, qint64 id, const QString &code, const QString &name, QDate hired,
                         QDate reentered, QDate left, QString status, bool shade)
{
    Dates d;
    row += 1;
    d.start = QDate(exercise, 1, 1);
    d.end = QDate(exercise, 12, 31);
    put(row, 1, code);
    put(row, 2, name);
    bool lookedUp = false;
    if (reentered != gRefDate && reentered.year() > exercise) {
        lookedUp = true;
        reentered = lookupHistory(id, QStringLiteral("R"), exercise, gRefDate);
    }
    const QDate effective = reentered > hired ? reentered : hired;
    if (effective != gRefDate)
        put(row, 3, effective.toString(QStringLiteral("yyyy-MM-dd")));
    if (effective > d.start) {
        d.start = effective;
        d.calculate = false;
        if (shade)
            SetCellShading(row, 4, 6);
    }
    if (left != gRefDate && left.year() > exercise) {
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
        d.calculate = false;
        if (shade)
            SetCellShading(row, 4, 37);
    }
    return d;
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

} // namespace

void frmRep_403::WriteSheetHeader(const Run &st, const QStringList &differenceTitles)
{
    UseFirstSheetOnly(8, 15);
    XlWorksheet *first = gXlBook->worksheet(1);
    XlWorksheet *second = gXlBook->addWorksheet(nullptr, first);
    const QString year = QStringLiteral("%1").arg(st.exercise, 4, 10, QLatin1Char('0'));
    const QString tail = QStringLiteral(" (") + st.tableText + QStringLiteral("), Ejercicio ") + year;
    QString subtitle = st.rangeTexts.join(QStringLiteral(" ; ")) + CodeRangeTitle(QStringLiteral("Emps"), st.codeFrom, st.codeTo);
    if (!st.orderCaption.isEmpty())
        subtitle += QStringLiteral("  [Orden: ") + st.orderCaption + QLatin1Char(']');
    FormatSheet(first, 8, 15, QStringLiteral("Cálculo Anual ") + year, QStringLiteral("Cálculo Anual & ISPT Retenido") + tail,
                subtitle, kSheet1Columns, QStringLiteral("01|02|03|04|05|21|22|23|24|"), QStringLiteral("03|04|05|"),
                [](int c) { return c >= 6 && c <= 19 ? kAmount : c == 20 ? kDaily : QString(); });
    FormatSheet(second, 12, 16, QStringLiteral("Dif ") + year, QStringLiteral("Diferencias ISR") + tail, QString(),
                QStringLiteral("06Cod|36Empleado|14Ingreso|15") + differenceTitles.value(1) + QStringLiteral("|15")
                    + differenceTitles.value(2) + QStringLiteral("|15Total|16Reg Patronal|15Periodo|"),
                QStringLiteral("01|02|03|07|08|"), QStringLiteral("03|"),
                [](int c) { return c >= 4 && c <= 6 ? kInteger : QString(); });
    gXlSheet = first;
    gXlSheet->select();
}

void frmRep_403::runReport(ReportRun &run)
{
    Run st;
    st.order = optOrden[0]->isChecked() ? 1 : 2;
    st.orderCaption = optOrden[st.order - 1]->text();
    st.codeFrom = cmdCodInFi[0]->text();
    st.codeTo = cmdCodInFi[1]->text().isEmpty() ? OpenUpperBound() : cmdCodInFi[1]->text();
    st.tableNumber = qint32(cboTablaISPT->currentData().toLongLong());
    st.tableText = cboTablaISPT->currentText();
    st.exercise = m_ranges->exercise();
    st.ranges = m_ranges->ranges();
    st.concept44 = chkConcep44->isChecked();
    for (int i = 0; i < lstPers->count(); ++i)
        st.rangeTexts << lstPers->item(i)->text().chopped(std::min<qsizetype>(8, lstPers->item(i)->text().size()));

    run.nothingProduced(NothingFoundText());
    const DataSet data = BuildAnnualDataSet(run, st, cboEmpsVincu);
    if (gAbort) {
        run.nothingProduced(AbortedBeforeOutputText());
        return;
    }
    if (data.rows <= 0)
        return;

    StartWorkbook(run);
    WriteSheetHeader(st, {QString(), data.titles[1], data.titles[2]});
    XlWorksheet *sheet1 = gXlBook->worksheet(1);
    XlWorksheet *sheet2 = gXlBook->worksheet(2);
    SetCellComment(4, 7, GetEspecieConcepts());

    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_EmpsMovs ORDER BY ")
                                           + (st.order == 1 ? QStringLiteral("codigoempleado")
                                                            : QStringLiteral("numerodepartamento,codigoempleado"))
                                           + QStringLiteral(",idempleado,numcol"));
    const TariffTable tariff = LoadTariffTable(st.tableNumber, {.decimals = 2});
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
        Employee e;
        e.id = rs.Fields(QStringLiteral("idempleado")).toInt();
        e.deptId = rs.Fields(QStringLiteral("iddepartamento")).isNull() ? 0 : rs.Fields(QStringLiteral("iddepartamento")).toInt();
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
        e.daily = fieldAmount(rs, "SueldoD");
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

        if (st.order == 2 && e.deptId != prevDept) {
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

        Dates d = WriteEmployeeDates(row, st.exercise, e.id, e.code, e.name, e.hired, e.reentered, e.left, e.status, true);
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
        if (e.taxed > kMarkAbove)
            SetCellShading(r, 8, 41);
        put(r, 7, e.total);
        put(r, 8, e.taxed);
        put(r, 9, e.exempt);
        put(r, 10, e.withheld);
        put(r, 11, e.paid);
        // The differences as plain subtractions: a calculated tax of exactly 0 with
        // tax withheld is a refund, which a condition on columns L and M would hide.
        // Rows without calculation copy J and K into L and M, so they still give 0.
        const QString J = CellAddress(r, 10), K = CellAddress(r, 11), L = CellAddress(r, 12), M = CellAddress(r, 13),
                      N = CellAddress(r, 14);
        gXlSheet->cells(r, 14).setFormula(QLatin1Char('=') + L + QLatin1Char('-') + J);
        gXlSheet->cells(r, 15).setFormula(QLatin1Char('=') + M + QLatin1Char('-') + K);
        gXlSheet->cells(r, 16).setFormula(QStringLiteral("=IF(") + N + QStringLiteral(">0,") + N + QStringLiteral(",0)"));
        gXlSheet->cells(r, 17).setFormula(QStringLiteral("=IF(") + N + QStringLiteral("<0,") + N + QStringLiteral(",0)"));
        put(r, 19, e.credited);
        put(r, 20, e.daily);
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
            const Currency tax = TariffTax(tariff, e.taxed, 2);
            put(r, 18, tax);
            const Currency x = tax + e.credited;
            put(r, 12, x > Currency() ? x : Currency());
            put(r, 13, x < Currency() ? x : Currency());
            // The run continues from what the sheet evaluates to.
            const Currency against = evaluated(r, 16), favour = evaluated(r, 17);
            if (against != Currency() || favour != Currency()) {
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
            put(r, 12, e.withheld);
            put(r, 13, e.paid);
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
                WriteEmployeeDates(row, st.exercise, other, o.Fields(0).text(), o.Fields(1).text(),
                                   DateOrRef(o.Fields(3)), DateOrRef(o.Fields(5)), DateOrRef(o.Fields(4)),
                                   o.Fields(2).text().trimmed(), false);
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
        if (st.order == 1) {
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
        const Currency balance = evaluated(row, 15);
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
    DeliverWorkbook(run, fraRep_403->title().trimmed(), aborted, row);
}
