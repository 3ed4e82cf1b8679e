// The run of the recalculation from 2008 and the sheet it writes.

#include "frmRep_308.h"

#include "Catalogs.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FieldDate.h"
#include "Globals.h"
#include "MonthlyTax.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "SheetTotals.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

using namespace monthlyrecalc;

namespace {

const QString kAllCodes = QString(30, QLatin1Char('z'));
const QString kF1 = QStringLiteral("#,##0_);[RED](#,##0);#,##0_)");
const QString kF2 = QStringLiteral("#,##0_);[RED](#,##0);\\ ");
const QString kNothingFound = QStringLiteral("\r\n NO Hay Movimientos:\r\n\r\n") + QString(10, QLatin1Char(' '))
                              + QStringLiteral("En Criterio Seleccionado");
constexpr int kLastCol = 22;
constexpr int kFirstSum = 6;
constexpr int kLastSum = 19;

QString FieldText(const sql::Recordset &rs, const QString &name)
{
    const sql::Field f = rs.Fields(name);
    return f.isNull() ? QString() : f.text();
}

void PutText(int row, int col, const QString &text)
{
    if (!text.isEmpty())
        gXlSheet->cells(row, col).setValue(XlValue(text));
}

void PutAmount(int row, int col, Currency value) { gXlSheet->cells(row, col).setValue(XlValue(value.toDouble())); }

QString Address(int row, int col) { return CellAddress(row, col); }

} // namespace

struct frmRep_308::Run
{
    int order = 1;
    QString codeFrom, codeTo;
    qint32 tables[2] = {0, 0};
    QString tableNames[2];
    TariffTable isr, subsidy;

    int row = 4;
    int firstRow = 5;
    qint64 prevDept = -1;
    QString deptNumber, deptName;
    QString subtotalRows;

    // The employee being written.
    QString code, name, status, rfc, homoclave, curpi, curpf, typeName;
    QDate hired, left, reentered, born;
    Currency amounts[8];
};

void frmRep_308::runReport(ReportRun &run)
{
    Run st;
    st.order = optOrden[0]->isChecked() ? 1 : 2;
    st.codeFrom = cmdCodInFi[0]->text();
    st.codeTo = cmdCodInFi[1]->text().isEmpty() ? kAllCodes : cmdCodInFi[1]->text();
    for (int i = 0; i < 2; ++i) {
        st.tables[i] = qint32(cboTablaCalc[i]->currentData().toLongLong());
        st.tableNames[i] = cboTablaCalc[i]->currentText();
    }
    RecalcSelection sel;
    sel.typeId = typeId();
    sel.exercise = m_exercise;
    sel.firstPeriod = cboPer[0]->currentText().trimmed().toInt();
    sel.lastPeriod = cboPer[1]->currentText().trimmed().toInt();
    sel.codeFrom = st.codeFrom;
    sel.codeTo = st.codeTo;

    run.nothingProduced(kNothingFound);
    const int rows = BuildRecalcTempTables(run, sel);
    if (rows <= 0) {
        if (gAbort)
            run.nothingProduced(QStringLiteral("\r\n\r\n\r\n") + QString(10, QLatin1Char(' ')) + ProcessAbortedText());
        return;
    }
    StartWorkbook(run);
    WriteSheetHeader(st);

    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_EmpsMovs ORDER BY ")
                                           + (st.order == 1 ? QStringLiteral("codigoempleado")
                                                            : QStringLiteral("numerodepartamento,codigoempleado")));
    const int total = int(rs.RecordCount());
    st.isr = LoadTariffTable(st.tables[0], monthlytax::TableOptions());
    st.subsidy = LoadTariffTable(st.tables[1], monthlytax::TableOptions());
    run.setProgressMax(total);
    int read = 0;
    bool stopped = false;
    while (!rs.Eof()) {
        if (gAbort)
            break;
        const qint64 id = rs.Fields(QStringLiteral("idempleado")).toInt();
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
        for (Currency &a : st.amounts)
            a = Currency();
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
                st.amounts[6] = amount("Tot").rounded(0);
                st.amounts[7] = amount("TImp1").rounded(0);
                break;
            default:
                break;
            }
            rs.MoveNext();
            if (run.step(++read)) {
                stopped = true;
                break;
            }
        }
        if (stopped && gAbort)
            break;
        if (st.order == 2 && dept != st.prevDept) {
            if (st.prevDept != -1) {
                WriteSheetTotals(st.row, st.deptNumber + QLatin1Char('_') + st.deptName, kFirstSum, kLastSum, st.firstRow,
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
            if (st.row >= st.firstRow)
                WriteSheetTotals(st.row, QStringLiteral("Total"), kFirstSum, kLastSum, st.firstRow, st.row, QString(), 0, true);
        } else {
            if (st.prevDept != -1) {
                WriteSheetTotals(st.row, st.deptNumber + QLatin1Char('_') + st.deptName, kFirstSum, kLastSum, st.firstRow,
                                 st.row, QString(), 0, false);
                st.subtotalRows += QString::number(st.row) + QLatin1Char('/');
            }
            st.row += 1;
            WriteSheetTotals(st.row, QStringLiteral("Total"), kFirstSum, kLastSum, 0, 0, st.subtotalRows, 0, true);
        }
        SelectCells(st.row, 1);
    }
    DeliverWorkbook(run, ReportTitle().trimmed(), aborted, st.row);
}

void frmRep_308::WriteEmployeeRow(Run &st)
{
    const int r = st.row;
    PutText(r, 1, st.code);
    PutText(r, 2, st.name);
    const QDate in = st.reentered > st.hired ? st.reentered : st.hired;
    if (in != gRefDate)
        PutText(r, 3, in.toString(QStringLiteral("yyyy-MM-dd")));
    if (st.status.toUpper() == QLatin1String("B") && st.left != gRefDate)
        PutText(r, 4, st.left.toString(QStringLiteral("yyyy-MM-dd")));
    PutText(r, 5, st.status);
    const qint64 periodDays = st.amounts[6].tenThousandths() / 10000;
    const qint64 absenceDays = st.amounts[7].tenThousandths() / 10000;
    gXlSheet->cells(r, 6).setFormula(QLatin1Char('=') + QString::number(periodDays) + QLatin1Char('-') + QString::number(absenceDays));
    for (int c = 7; c <= 11; ++c)
        PutAmount(r, c, st.amounts[c - 6]);

    const int days = int(std::clamp<qint64>(periodDays - absenceDays, -32768, 32767));
    const monthlytax::Tax2008 tax = monthlytax::CalcTaxWithSubsidy2008(st.amounts[2], st.isr, st.subsidy, days);
    const Currency net = tax.isr - tax.subsidy;
    PutAmount(r, 12, net > Currency() ? net : Currency());
    PutAmount(r, 13, net < Currency() ? net : Currency());
    const QString L = Address(r, 12), M = Address(r, 13), J = Address(r, 10), K = Address(r, 11), N = Address(r, 14);
    gXlSheet->cells(r, 14).setFormula(QStringLiteral("=IF(OR(") + L + QStringLiteral("<>0,") + M + QStringLiteral("<>0),") + L
                                      + QLatin1Char('-') + J + QStringLiteral(",0)"));
    gXlSheet->cells(r, 15).setFormula(QStringLiteral("=IF(OR(") + L + QStringLiteral("<>0,") + M + QStringLiteral("<>0),") + M
                                      + QLatin1Char('-') + K + QStringLiteral(",0)"));
    gXlSheet->cells(r, 16).setFormula(QStringLiteral("=IF(") + N + QStringLiteral(">0,") + N + QStringLiteral(",0)"));
    gXlSheet->cells(r, 17).setFormula(QStringLiteral("=IF(") + N + QStringLiteral("<0,") + N + QStringLiteral(",0)"));
    PutAmount(r, 18, tax.isr);
    PutAmount(r, 19, -tax.subsidy);
    // Without paid days nothing could be recalculated, and the difference
    // formulas show 0 even where tax was withheld: say so on the row.
    if (days <= 0) {
        SetCellShading(r, 6, 6);
        SetCellComment(r, 6, QStringLiteral("Sin Días Pagados en los Periodos:\nImpuesto y Subsidio NO Recalculados"));
    }

    const bool noBirth = st.born == gRefDate;
    const QString rfc = noBirth ? QString()
                                : (st.rfc + QLatin1Char('-') + st.born.toString(QStringLiteral("yyMMdd")) + QLatin1Char('-')
                                   + st.homoclave).trimmed();
    PutText(r, 20, rfc);
    const QString third = st.homoclave.mid(2, 1).toUpper();
    if (rfc.size() != 15 || third.isEmpty() || third == QLatin1String("O") || third == QLatin1String("L"))
        SetCellShading(r, 20, 45);
    const QString curp = noBirth ? QString()
                                 : (st.curpi + QLatin1Char('-') + st.born.toString(QStringLiteral("yyMMdd")) + QLatin1Char('-')
                                    + st.curpf).trimmed();
    PutText(r, 21, curp);
    if (curp.size() != 20)
        SetCellShading(r, 21, 45);
    PutText(r, 22, QLatin1Char(' ') + st.typeName);
}

void frmRep_308::WriteSheetHeader(const Run &st)
{
    UseFirstSheetOnly(8, 15);
    const QString year = QStringLiteral("%1").arg(m_exercise, 4, 10, QLatin1Char('0'));
    gXlSheet->setName(QStringLiteral("Re-Cálculo Anual ") + year);
    const QString title = QStringLiteral("Re-Cálculo ISPT, Retenido contra Calculado (") + st.tableNames[0] + QStringLiteral(", ")
                          + st.tableNames[1] + QStringLiteral("), Ejercicio ") + year;
    const int first = cboPer[0]->currentText().trimmed().toInt();
    const int last = cboPer[1]->currentText().trimmed().toInt();
    QDate start, end;
    GetPeriodDates(typeId(), first, last, start, end, m_exercise);
    QString subtitle = cboTipPer->currentText() + QLatin1Char('(') + QString::number(first) + QStringLiteral(", ")
                       + start.toString(QStringLiteral("yyyy/MM/dd"));
    if (last > first)
        subtitle += QStringLiteral(" al ") + QString::number(last) + QStringLiteral(", ") + end.toString(QStringLiteral("yyyy/MM/dd"));
    subtitle += QLatin1Char(')');
    if (!st.codeFrom.isEmpty() || st.codeTo != kAllCodes)
        subtitle += QStringLiteral(" [Emps: ") + st.codeFrom + QStringLiteral(" - ") + (st.codeTo == kAllCodes ? QString() : st.codeTo)
                    + QLatin1Char(']');
    const QString orderCaption = optOrden[st.order - 1]->text();
    if (!orderCaption.isEmpty())
        subtitle += QStringLiteral("  [Orden: ") + orderCaption + QLatin1Char(']');

    const QStringList captions =
        (QStringLiteral("Cod\\Empleado\\Ingreso\\Baja\\Edo\\Días\\Perc Total\\Gravado\\Exento\\ISPT Ret\\Sub Empleo Ent\\ISPT Cal\\Sub Empleo Cal\\")
         + QStringLiteral("Dif ISPT\\Dif Sub Empleo\\ISR Contra\\ISR Favor\\Imp A/Sub\\Sub Empleo Acreditado\\RFC\\CURP\\Periodo\\"))
            .split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    static const double widths[kLastCol] = {5, 30, 10, 10, 3, 6, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 14, 17, 12};
    for (int c = 1; c <= kLastCol; ++c) {
        const bool text = c <= 5 || c >= 20;
        const QString format = text ? QString() : c <= 7 ? kF1 : kF2;
        FormatColumn(c, widths[c - 1], text, format, false, c == 5, 0, false, captions.value(c - 1), 4);
    }
    int row = 3;
    WriteReportTitles(4, 5, 3, 14, title, 12, subtitle, 12, kLastCol, false, row, true, 0);
    SelectCells(1, 1);
}
