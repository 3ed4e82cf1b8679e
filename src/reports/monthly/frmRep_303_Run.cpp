// The run of the bonus-provision report and the sheet it writes.

#include "frmRep_303.h"

#include "Catalogs.h"
#include "DateText.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FieldDate.h"
#include "Globals.h"
#include "GroupTotals.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "Schema.h"
#include "SeniorityTables.h"
#include "SqlText.h"
#include "WorkbookFormats.h"
#include "WorkbookRun.h"
#include "XlFormula.h"
#include "XlGlobals.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>

using namespace bonus;

namespace {


// Column positions of orders 1 and 2; order 3 leaves out "Periodo".
enum Pos {
    cCodigo = 1, cEmpleado, cEdo, cFechaEdo, cFechaAlta, cPeriodo, cSueldo, cAntiguedad, cTipoPrest, cDiasAg,
    cDiasMes, cProvision, cDiasTrab, cFinjCast, cIncEnfg, cDerAg, cAguinaldo
};

void putText(int row, int col, const QString &text)
{
    if (!text.isEmpty())
        gXlSheet->cells(row, col).setValue(XlValue(text));
}

} // namespace

struct frmRep_303::Run
{
    int order = 3;
    int salaryBasis = 1;
    QString salaryCaption;
    QDate firstDay, lastDay;

    QHash<qint64, QList<HistoryRow>> history;
    QHash<qint64, QList<BenefitYear>> benefits;
    QHash<qint64, IncidenceDays> incidences;

    GroupedRows rows{4, 5, {}, {}};
    qint64 prevType = -1, prevDept = -1;
    QString typeName, deptName;
    QString daysRef = QStringLiteral("$J$4");
    bool sheet = false;

    // The three formulas of a data row, parsed once for templateRow and moved
    // down for each row; parsed again when the days-of-year cell changes.
    int templateRow = 0;
    std::unique_ptr<XlFormula> provision, earned, amount;

    int col(int pos) const { return order == 3 && pos > cPeriodo ? pos - 1 : pos; }
    int lastCol() const { return col(cAguinaldo); }
    QString at(int row, int pos) const { return CellAddress(row, col(pos)); }
};

void frmRep_303::BuildTempTables(ReportRun &run)
{
    HourglassScope busy;
    run.createTempTable(QStringLiteral("TipIncid"),
                        QStringLiteral("SELECT idtipoincidencia,mnemonico INTO #Temp_TipIncid FROM dbo.nom10022"
                                       " WHERE mnemonico IN ('FINJ','CAST','INC','ENFG')"));
    run.createTempTable(QStringLiteral("Periodos"),
                        QStringLiteral("SELECT idperiodo INTO #Temp_Periodos FROM dbo.nom10002 WHERE (ejercicio=")
                            + QString::number(m_exercise) + QStringLiteral(") AND (mes<=") + QString::number(m_month)
                            + QLatin1Char(')'));
    run.createTempTable(QStringLiteral("Movs_Incid_Prv"),
                        QStringLiteral("SELECT M.idtipoincidencia,M.idempleado,ISNULL(M.valor,0) AS valor INTO #Temp_Movs_Incid_Prv"
                                       " FROM dbo.nom10009 AS M INNER JOIN #Temp_Periodos AS P ON (M.idperiodo=P.idperiodo)"));
    run.createTempTable(QStringLiteral("Movs_Incid"),
                        QStringLiteral("SELECT M.*,TI.mnemonico INTO #Temp_Movs_Incid FROM #Temp_Movs_Incid_Prv AS M"
                                       " INNER JOIN #Temp_TipIncid AS TI ON (M.idtipoincidencia=TI.idtipoincidencia)"));
    for (const char *name : {"TipIncid", "Periodos", "Movs_Incid_Prv"})
        run.tables().drop(QString::fromLatin1(name));
}

// Each employee's history, the benefit tables and the absence days, read once
// for the whole run rather than once per employee.
void frmRep_303::LoadLookups(Run &st)
{
    {
        // Only what had happened by the month's end: a later re-entry neither
        // makes an employee active in the month nor restarts the seniority.
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT idempleado,clavebajareingreso,fecha FROM dbo.nom10020 WHERE fecha<=")
            + sql::dateLiteral(st.lastDay) + QStringLiteral(" ORDER BY idempleado,") + HistoryOrder(true));
        for (; !rs.Eof(); rs.MoveNext()) {
            const sql::Field key = rs.Fields(1);
            st.history[rs.Fields(0).toInt()].append(
                {key.isNull() ? QStringLiteral("*") : key.text().trimmed().toUpper(), DateOrRef(rs.Fields(2))});
        }
    }
    {
        // A payroll that dates its benefit rows keeps two sets of every table, the 1970 rule's
        // and the 2023 rule's: the month reads the one in force at its end, as the anniversary
        // report does. Without the dates every row is one set.
        const bool dated = ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10051"), QStringLiteral("FechaInicioVigencia"));
        seniority::BenefitSet set;
        seniority::LoadBenefitTables(set, dated && st.lastDay.year() >= 2023, dated);
        for (std::size_t i = 1; i < set.rows.size(); ++i) {
            const seniority::BenefitRow &row = set.rows[i];
            st.benefits[row.id].append({int(row.antiguedad.tenThousandths() / 10000), row.aguinaldo});
        }
    }
    {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT idempleado,mnemonico,valor FROM #Temp_Movs_Incid"));
        for (; !rs.Eof(); rs.MoveNext())
            AddIncidence(st.incidences[rs.Fields(0).toInt()], rs.Fields(1).text(), rs.Fields(2).toCurrency());
    }
}

void frmRep_303::runReport(ReportRun &run)
{
    Run st;
    st.order = optOrden[0]->isChecked() ? 1 : optOrden[1]->isChecked() ? 2 : 3;
    st.salaryBasis = optSueldo[0]->isChecked() ? 1 : optSueldo[1]->isChecked() ? 2 : 3;
    st.salaryCaption = optSueldo[st.salaryBasis - 1]->text();
    GetMonthBounds(m_exercise, m_month, st.firstDay, st.lastDay);
    if (!st.firstDay.isValid())
        throw std::runtime_error("Mes inválido: " + std::to_string(m_month));

    run.nothingProduced(NothingFoundText(QStringLiteral("Información")));
    BuildTempTables(run);
    run.createTempTable(
        QStringLiteral("Emps"),
        QStringLiteral("SELECT T1.idempleado AS IdEmp,ISNULL(T1.iddepartamento,0) AS IdDepto,ISNULL(T1.idtipoperiodo,0) AS IdTipPer,"
                       "ISNULL(T1.codigoempleado,'') AS CodEmp,ISNULL(T1.nombrelargo,'') AS NomLargEmp,"
                       "ISNULL(RTRIM(T1.estadoempleado),'') AS EdoEmp,T1.fechaalta AS FecA,T1.fechabaja AS FecB,"
                       "T1.fechareingreso AS FecR,ISNULL(T1.sueldodiario,0) AS SDia,ISNULL(T1.sueldointegrado,0) AS SDI,"
                       "ISNULL(T1.sueldovariable,0) AS SVble,ISNULL(T1.tipoprestacion,0) AS TipPrest,"
                       "ISNULL(T2.numerodepartamento,0) AS NumDepto,ISNULL(T2.descripcion,'') AS DscDepto,"
                       "ISNULL(T3.nombretipoperiodo,'?\?\?') AS DscTipPer,ISNULL(T4.Nombre,'*NO Asignado*') AS NomTipPrest"
                       " INTO #Temp_Emps FROM dbo.nom10001 AS T1"
                       " LEFT OUTER JOIN dbo.nom10003 AS T2 ON (T1.iddepartamento=T2.iddepartamento)"
                       " LEFT OUTER JOIN dbo.nom10023 AS T3 ON (T1.idtipoperiodo=T3.idtipoperiodo)"
                       " LEFT OUTER JOIN dbo.nom10050 AS T4 ON (T1.tipoprestacion=T4.IDTabla)"));
    // The groups break on the id: departments sharing a number are sorted apart.
    static const char *const orders[3] = {"CodEmp", "NumDepto,IdDepto,CodEmp", "IdTipPer,NumDepto,IdDepto,CodEmp"};
    sql::Recordset rs =
        gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps ORDER BY ") + QLatin1String(orders[st.order - 1]));
    if (rs.Eof())
        return;
    LoadLookups(st);

    run.setProgressMax(int(rs.RecordCount()));
    int read = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (gAbort)
            break;
        const qint64 id = rs.Fields(QStringLiteral("IdEmp")).toInt();
        const QString status = rs.Fields(QStringLiteral("EdoEmp")).text().trimmed().toUpper();
        if (IsActiveInMonth(st.history.value(id), st.firstDay, st.lastDay, status,
                            DateOrRef(rs.Fields(QStringLiteral("FecB"))))) {
            if (!st.sheet) {
                StartWorkbook(run);
                st.sheet = true;
                gXlSheet->setName(QStringLiteral("Provisión_Aguinaldo"));
                WriteSheetHeader(st);
            }
            WriteGroupHeadings(rs, st);
            st.rows.row += 1;
            SelectCells(st.rows.row, 1);
            WriteEmployeeRow(rs, st);
        }
        if (run.step(++read))
            break;
    }
    rs.Close();
    if (!st.sheet) {
        if (gAbort)
            run.nothingProduced(QStringLiteral("\r\n\r\n\r\n") + QString(10, QLatin1Char(' ')) + ProcessAbortedText());
        return;
    }
    const bool aborted = gAbort;
    if (!aborted) {
        WriteClosingTotals(st);
        SelectCells(st.rows.row, 1);
    }
    DeliverWorkbook(run, ReportTitle().trimmed(), aborted, st.rows.row);
}

void frmRep_303::WriteGroupHeadings(const sql::Recordset &rs, Run &st)
{
    const auto write = [this, &st](int &row, int level, int first, int last, const QString &listed) {
        if (level == 0)
            WriteSubtotalRow(row, st.deptName, st.order, first, last, listed, false);
        else
            WriteSubtotalRow(row, QStringLiteral("Total ") + st.typeName, st.order, first, last, listed, true);
    };
    if (st.order == 3) {
        const qint64 type = rs.Fields(QStringLiteral("IdTipPer")).toInt();
        if (type != st.prevType) {
            if (st.prevType != -1)
                CloseGroups(st.rows, 1, write);
            st.typeName = rs.Fields(QStringLiteral("DscTipPer")).text();
            st.rows.row += 2;
            const int r = st.rows.row;
            putText(r, 2, st.typeName);
            SetFontBold(r, 1, r, 2);
            st.daysRef = QStringLiteral("$I$") + QString::number(r);
            st.provision.reset();
            gXlSheet->cells(r, st.col(cDiasAg)).setValue(XlValue(double(DaysOfYear(st.lastDay.year()))));
            st.rows.row -= 1;
            st.prevType = type;
            st.prevDept = -1;
        }
    }
    if (st.order >= 2) {
        const qint64 dept = rs.Fields(QStringLiteral("IdDepto")).toInt();
        if (dept != st.prevDept) {
            if (st.prevDept != -1)
                CloseGroups(st.rows, 0, write);
            st.deptName = rs.Fields(QStringLiteral("DscDepto")).text();
            st.rows.row += 2;
            const int r = st.rows.row;
            putText(r, 1, QString::number(rs.Fields(QStringLiteral("NumDepto")).toInt()));
            putText(r, 2, st.deptName);
            SetFontBold(r, 1, r, 2);
            st.rows.groupFirstRow = r + 1;
            st.prevDept = dept;
        }
    }
}

void frmRep_303::WriteEmployeeRow(const sql::Recordset &rs, Run &st)
{
    const int r = st.rows.row;
    const qint64 id = rs.Fields(QStringLiteral("IdEmp")).toInt();
    const QString status = rs.Fields(QStringLiteral("EdoEmp")).text().trimmed().toUpper();
    const QDate hired = DateOrRef(rs.Fields(QStringLiteral("FecA")));
    putText(r, cCodigo, rs.Fields(QStringLiteral("CodEmp")).text());
    putText(r, cEmpleado, rs.Fields(QStringLiteral("NomLargEmp")).text());
    putText(r, cEdo, status);
    const QDate statusDate = status == QLatin1String("B")   ? DateOrRef(rs.Fields(QStringLiteral("FecB")))
                             : status == QLatin1String("R") ? DateOrRef(rs.Fields(QStringLiteral("FecR")))
                                                            : hired;
    WriteDateCell(r, cFechaEdo, statusDate);
    if (status == QLatin1String("B") || status == QLatin1String("R"))
        WriteDateCell(r, cFechaAlta, hired);
    if (st.order != 3)
        putText(r, cPeriodo, rs.Fields(QStringLiteral("DscTipPer")).text());

    Currency salary = rs.Fields(st.salaryBasis == 1 ? QStringLiteral("SDia") : QStringLiteral("SDI")).toCurrency();
    if (st.salaryBasis == 3)
        salary += rs.Fields(QStringLiteral("SVble")).toCurrency();
    gXlSheet->cells(r, st.col(cSueldo)).setValue(XlValue(salary.toDouble()));

    const Seniority s = GetAntiguedad(st.history.value(id), hired, st.lastDay);
    putText(r, st.col(cAntiguedad), SeniorityText(s));
    putText(r, st.col(cTipoPrest), rs.Fields(QStringLiteral("NomTipPrest")).text());
    const int bonusDays = GetDiasAguinaldo(st.benefits.value(rs.Fields(QStringLiteral("TipPrest")).toInt()), s);
    gXlSheet->cells(r, st.col(cDiasAg)).setValue(XlValue(double(bonusDays)));
    gXlSheet->cells(r, st.col(cDiasMes)).setValue(XlValue(double(DaysOfMonth(status, statusDate, st.firstDay, st.lastDay))));
    gXlSheet->cells(r, st.col(cDiasTrab)).setValue(XlValue(double(s.yearDays)));
    const IncidenceDays absences = st.incidences.value(id);
    gXlSheet->cells(r, st.col(cFinjCast)).setValue(XlValue(double(absences.finjCast)));
    gXlSheet->cells(r, st.col(cIncEnfg)).setValue(XlValue(double(absences.incEnfg)));
    if (!st.provision) {
        st.templateRow = r;
        st.provision = XlFormula::parseA1(QStringLiteral("=(") + st.at(r, cDerAg) + QLatin1Char('/') + st.at(r, cDiasTrab)
                                          + QStringLiteral(")*") + st.at(r, cDiasMes) + QLatin1Char('*') + st.at(r, cSueldo));
        st.earned = XlFormula::parseA1(QStringLiteral("=(") + st.at(r, cDiasAg) + QLatin1Char('/') + st.daysRef
                                       + QStringLiteral(")*(") + st.at(r, cDiasTrab) + QLatin1Char('-') + st.at(r, cFinjCast)
                                       + QLatin1Char('-') + st.at(r, cIncEnfg) + QLatin1Char(')'));
        st.amount = XlFormula::parseA1(QStringLiteral("=(") + st.at(r, cDerAg) + QLatin1Char('*') + st.at(r, cSueldo)
                                       + QLatin1Char(')'));
    }
    const int down = r - st.templateRow;
    gXlSheet->setCellFormula(r, st.col(cProvision), st.provision->clone(down, 0));
    gXlSheet->setCellFormula(r, st.col(cDerAg), st.earned->clone(down, 0));
    gXlSheet->setCellFormula(r, st.col(cAguinaldo), st.amount->clone(down, 0));
}

// One subtotal row below row: Provisión, FINJ + CAST, INC + ENFG and Aguinaldo
// summed, the employees counted in column A.
void frmRep_303::WriteSubtotalRow(int &row, const QString &caption, int order, int firstRow, int lastRow,
                                  const QString &listedRows, bool shaded)
{
    row += 1;
    SelectCells(row, 1);
    const int shift = order == 3 ? -1 : 0;
    TotalsRow totals;
    totals.firstSumColumn = cProvision + shift;
    totals.lastSumColumn = cAguinaldo + shift;
    totals.skipColumns = {cDiasTrab + shift, cDerAg + shift};
    totals.countFunction = QStringLiteral("COUNTA");
    totals.countedColumn = 1;
    WriteTotalsFormulas(row, totals, caption, firstRow, lastRow, listedRows);
    gXlSheet->cells(row, 1).setNumberFormat(sheetformat::Whole());
    SetFontBold(row, 1, row, cAguinaldo + shift);
    if (shaded)
        SetCellShading(row, 1, 15, row, cAguinaldo + shift);
}

void frmRep_303::WriteClosingTotals(Run &st)
{
    if (st.order == 1) {
        if (st.rows.row >= st.rows.groupFirstRow)
            WriteSubtotalRow(st.rows.row, QStringLiteral("Total Empresa"), 1, st.rows.groupFirstRow, st.rows.row,
                             QString(), false);
        return;
    }
    const int outer = st.order == 3 ? 1 : 0;
    CloseGroups(st.rows, outer, [this, &st](int &row, int level, int first, int last, const QString &listed) {
        WriteSubtotalRow(row, level == 0 ? st.deptName : QStringLiteral("Total ") + st.typeName, st.order, first, last,
                         listed, level > 0);
    });
    st.rows.row += 1;
    WriteSubtotalRow(st.rows.row, QStringLiteral("Total Empresa"), st.order, 0, 0, st.rows.rowsAddedAt(outer + 1), false);
}

void frmRep_303::WriteSheetHeader(const Run &st)
{
    UseFirstSheetOnly(8, 15);
    const QString title = QStringLiteral("Provisión Aguinaldo del ") + st.firstDay.toString(QStringLiteral("dd/MM/yyyy"))
                          + QStringLiteral(" al ") + st.lastDay.toString(QStringLiteral("dd/MM/yyyy"))
                          + QStringLiteral(" en base a ") + st.salaryCaption;
    enum Kind { Text, Centred, Date, Money, Days };
    const struct { const char *caption; double width; Kind kind; } columns[] = {
        {"Código", 8, Text},        {"Empleado", 32, Text},    {"Edo", 4, Centred},          {"Fecha Edo", 10, Date},
        {"Fecha Alta", 10, Date},   {"Periodo", 10, Text},     {nullptr, 12, Money},         {"Antigüedad", 10, Text},
        {"Tipo Prestación", 11, Text}, {"Días Ag", 5, Days},   {"Días Mes", 5, Days},        {"Provisión", 12, Money},
        {"Días Trab Año", 8, Days}, {"FINJ + CAST", 8, Days},  {"INC + ENFG", 8, Days},      {"Días Der Ag", 8, Money},
        {"Aguinaldo", 12, Money}};
    for (int pos = 1; pos <= cAguinaldo; ++pos) {
        if (st.order == 3 && pos == cPeriodo)
            continue;
        const auto &c = columns[pos - 1];
        const QString caption = c.caption ? QString::fromUtf8(c.caption) : st.salaryCaption;
        const QString format = c.kind == Date    ? sheetformat::Date()
                               : c.kind == Money ? sheetformat::Money()
                               : c.kind == Days  ? sheetformat::WholeBlankZero()
                                                 : QString();
        FormatColumn(st.col(pos), c.width, c.kind == Text || c.kind == Centred, format, false, c.kind == Centred, 0, false,
                     caption, 3);
        if (c.kind == Date)
            gXlApp->selection().setHorizontalAlignment(Xl::Left);
    }
    int row = 3;
    WriteReportTitles(4, 5, 3, 14, title, 12, QString(), 0, st.lastCol(), true, row, true, 0);
    // The caption row closes with one thick line, not the double one of other reports.
    gXlSheet->range(CellAddress(3, 1) + QLatin1Char(':') + CellAddress(3, st.lastCol()))
        .borders(Xl::EdgeBottom)
        .setLine(Xl::Continuous, Xl::Thick, 5);
    SelectCells(1, 1);
    if (st.order != 3)
        gXlSheet->cells(4, cDiasAg).setValue(XlValue(double(DaysOfYear(st.lastDay.year()))));
}
