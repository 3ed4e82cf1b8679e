// The payroll register's run and the sheet it writes: two rows per employee in the
// chosen layout's columns, SUMIF subtotals and totals over the hidden row markers.

#include "frmRep_207.h"

#include "Currency.h"
#include "EmployeeCodes.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FieldDate.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "PeriodEmployeeData.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SelectionFrames.h"
#include "SqlText.h"
#include "WorkbookFormats.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"
#include "XlPageModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace {


// One movement read from #Temp_Movs. The type is the first character of tipoconcepto, or a space
// when that is empty. The key is the concept number padded to four digits with a trailing
// backslash; WriteEmployeeBlock looks for it inside a slot's key list.
struct Movement
{
    char type;       // 'N', 'P' or 'D'
    QString key;     // "0001\"
    Currency amount;
};

} // namespace

// The #Temp_Emps fields of one employee that WriteEmployeeBlock puts into the employee's two rows.
struct RegisterEmployee
{
    qint64 id = 0;
    QString code, name, rfc, homoclave, nss;
    QDate birth;
    // days is worked days plus proportional seventh days. absences is written only when it is
    // nonzero.
    double days = 0, absences = 0;
    Currency salary;
};

// Holds everything one run needs. runReport fills it from the form, and BuildTempTables,
// WriteSheetHeader, AdvanceEmployeeRow, WriteEmployeeBlock and WriteSheetTotals all share it.
struct frmRep_207::Run
{
    // order 1..5 picks the ORDER BY from orderKeys. Orders 3 and 4 group by department, and order
    // 5 also limits and sorts by the chosen extra numeric field.
    int order = 3;
    bool historic = true;
    QString codeFrom, codeTo;
    qint32 typeId = 0;
    int exercise = 0;
    qint32 period = 0;
    qint64 deptFrom = 0, deptTo = 0;
    bool departments = true;
    // cenField 1..5 picks ccampoextranumerico1..5. A cenTo of 999999 is treated as no upper limit,
    // and the title leaves out a range of 0-999999.
    int cenField = 1;
    qint64 cenFrom = 0, cenTo = 999999;
    int layout = 0;
    QString layoutLabel;

    // LayoutGrid: per slot 1..m the titles and key lists of both types.
    int m = 0;
    // Index 0 holds perceptions and index 1 deductions. After padding, both have m entries, and
    // entry j-1 belongs to slot j.
    QStringList titles[2], keys[2];
    // Keyed by employee id and filled once from #Temp_Movs before any employee block is written.
    QHash<qint64, QList<Movement>> movements;
    // Created at the end of WriteSheetHeader, so the header must be written before
    // AdvanceEmployeeRow is first called.
    std::unique_ptr<XlPageWalker> pages;
};

// Reads the form into a Run and builds the temp tables. It returns when no movement is found;
// otherwise it writes the header, one two-row block per employee, the department subtotals and the
// global total, then the signers' line, and delivers the workbook.
void frmRep_207::runReport(ReportRun &run)
{
    Run st;
    st.order = chosenOrder();
    st.historic = optVigHis[1]->isChecked();
    st.codeFrom = cmdCodInFi[0]->text();
    // An empty upper code becomes OpenUpperBound(). WriteSheetHeader compares against the same
    // value to leave the employee range out of the title.
    st.codeTo = cmdCodInFi[1]->text().isEmpty() ? OpenUpperBound() : cmdCodInFi[1]->text();
    st.typeId = m_cascade->periodTypeId();
    st.exercise = m_cascade->exercise();
    // The chosen items, not what is typed over them: a refused text leaves the choice as it was.
    st.period = cboPer->itemText(cboPer->currentIndex()).toInt();
    // The range left whole (or a company without departments) lists every employee.
    st.departments = DepartmentRangeNarrowed(cboDep);
    st.deptFrom = cboDep[0]->itemText(cboDep[0]->currentIndex()).toLongLong();
    st.deptTo = cboDep[1]->itemText(cboDep[1]->currentIndex()).toLongLong();
    // The clamp turns a missing selection (index -1) into field 1.
    st.cenField = std::clamp(cboCENNum->currentIndex() + 1, 1, 5);
    st.cenFrom = cmdCENInFi[0]->text().trimmed().toLongLong();
    st.cenTo = cmdCENInFi[1]->text().trimmed().toLongLong();
    // A blank or zero upper bound means the range is limited by its lower bound alone.
    if (st.cenTo == 0)
        st.cenTo = 999999;
    st.layout = chosenLayout();
    st.layoutLabel = lblRepLRSel->text();

    // This is called before anything is built, so it already applies when the count below is zero
    // and the method returns.
    run.nothingProduced(NothingFoundText());
    qint64 count = 0;
    {
        HourglassScope busy;
        BuildTempTables(run, st);
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT count(*) from #Temp_Movs"));
        // This counts movements, not employees; #Temp_Emps keeps only employees that have at least
        // one movement.
        count = rs.Eof() ? 0 : rs.Fields(0).toInt();
    }
    if (count == 0)
        return;

    // The workbook is started only once there is something to write.
    StartWorkbook(run);
    // The layout grid: perception column j and deduction column j share slot j.
    for (const reglayout::Column &c : reglayout::ReadColumns(st.layout)) {
        const int t = c.type == QLatin1Char('P') ? 0 : 1;
        st.titles[t] << c.title;
        st.keys[t] << c.concepts;
    }
    // For example, 3 perception and 5 deduction columns give m = 5. Perception slots 4 and 5 are
    // then padded with an empty title and an empty key list, which no key is found in, so those
    // movements fall to "Otras".
    st.m = int(std::max(st.titles[0].size(), st.titles[1].size()));
    for (int t = 0; t < 2; ++t)
        while (st.titles[t].size() < st.m) {
            st.titles[t] << QString();
            st.keys[t] << QString();
        }
    WriteSheetHeader(st);

    // Every employee's movements, read once.
    {
        // Amounts are rounded to two decimals as they are read, and each employee's list keeps the
        // order of the recordset.
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT idempleado,tipoconcepto,numeroconcepto,ImpteT FROM #Temp_Movs"));
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString type = rs.Fields(1).text().trimmed();
            st.movements[rs.Fields(0).toInt()].append(
                {type.isEmpty() ? ' ' : char(type.at(0).toLatin1()),
                 QStringLiteral("%1\\").arg(rs.Fields(2).toInt(), 4, 10, QLatin1Char('0')), rs.Fields(3).toCurrency().rounded(2)});
        }
    }

    // The groups break on the department's id: departments sharing a number are sorted apart.
    static const char *const orderKeys[5] = {"CodEmp", "ApePat,ApeMat,Nombre,CodEmp", "NumDepto,IdDepto,CodEmp",
                                             "NumDepto,IdDepto,ApePat,ApeMat,Nombre,CodEmp", "ValCEN,CodEmp"};
    // order must be 1..5, since it indexes orderKeys directly.
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps ORDER BY ") + QLatin1String(orderKeys[st.order - 1]));
    const bool grouped = st.order == 3 || st.order == 4;
    // row is the last row used; the header ends at row 5. The first block starts at 7 (or 8 at a
    // page break), and 7 is also where the global total starts summing.
    int row = 6, groupFirst = 7, groups = 0, written = 0;
    qint64 currentDept = -1;
    QString groupLabel;
    // total is used only for the progress percentage; std::max(1, total) keeps the division away
    // from zero.
    const int total = rs.RecordCount();
    run.setProgressMax(100);
    const int fId = rs.FieldIndex(QStringLiteral("idempleado")), fCode = rs.FieldIndex(QStringLiteral("CodEmp")),
              fName = rs.FieldIndex(QStringLiteral("NomLarg")), fRfc = rs.FieldIndex(QStringLiteral("rfc")),
              fHomo = rs.FieldIndex(QStringLiteral("homoclave")), fBirth = rs.FieldIndex(QStringLiteral("FecNac")),
              fNss = rs.FieldIndex(QStringLiteral("NumSegSoc")), fDscDepto = rs.FieldIndex(QStringLiteral("DscDepto")),
              fNumDepto = rs.FieldIndex(QStringLiteral("NumDepto")), fIdDepto = rs.FieldIndex(QStringLiteral("IdDepto")),
              fTrab = rs.FieldIndex(QStringLiteral("DiasTrab")),
              fSept = rs.FieldIndex(QStringLiteral("DiasSept")), fFaltas = rs.FieldIndex(QStringLiteral("Faltas")),
              fSueldo = rs.FieldIndex(QStringLiteral("SueldoDia"));
    // The loop ends at the last record, when gAbort is set, or when run.step asks to stop.
    for (; !rs.Eof() && !gAbort; rs.MoveNext()) {
        RegisterEmployee e;
        e.id = rs.Fields(fId).toInt();
        e.code = rs.Fields(fCode).text();
        e.name = rs.Fields(fName).text();
        e.rfc = rs.Fields(fRfc).text();
        e.homoclave = rs.Fields(fHomo).text();
        e.birth = DateOrRef(rs.Fields(fBirth));
        e.nss = rs.Fields(fNss).text();
        e.days = float(rs.Fields(fTrab).toDouble() + rs.Fields(fSept).toDouble());
        e.absences = float(rs.Fields(fFaltas).toDouble());
        e.salary = rs.Fields(fSueldo).toCurrency().rounded(2);
        const qint64 deptId = rs.Fields(fIdDepto).toInt();
        const qint64 dept = rs.Fields(fNumDepto).toInt();
        // A group starts whenever the department id changes. The first change closes nothing,
        // because currentDept starts at -1.
        if (grouped && deptId != currentDept) {
            if (currentDept != -1)
                WriteSheetTotals(st, row, groupLabel, groupFirst, row - 1, false, false);
            // The department heading goes one row below the last row used, and the group's
            // employees start under it.
            row += 1;
            groupLabel = QString::number(dept) + QLatin1Char('_') + rs.Fields(fDscDepto).text();
            gXlSheet->cells(row, 1).setValue(XlValue(QString::number(dept)));
            gXlSheet->cells(row, 2).setValue(XlValue(rs.Fields(fDscDepto).text()));
            SetFontBold(row, 1, row, 2);
            groupFirst = row + 1;
            currentDept = deptId;
            ++groups;
        }
        // AdvanceEmployeeRow moves r to the block's first row: row + 1, or row + 2 when a page
        // break would fall at the separator or inside the block.
        int r = row;
        AdvanceEmployeeRow(st, r);
        WriteEmployeeBlock(st, r, e);
        // row now points at the empty separator row after the block, so row - 1 is the block's
        // last row.
        row = r + 2;
        ++written;
        // For example, 37 of 200 employees written gives a progress of 18.
        if (run.step(int(qint64(written) * 100 / std::max(1, total))))
            break;
    }
    rs.Close();
    // This is read after the loop, so the workbook is still delivered, marked as aborted, with
    // whatever rows were written.
    const bool aborted = gAbort;
    if (written > 0) {
        if (grouped && currentDept != -1)
            WriteSheetTotals(st, row, groupLabel, groupFirst, row - 1, false, false);
        // With exactly one group, the global total would only repeat that group's subtotal, so it
        // is left out. When groups exist, the global SUMIF matches the "p." and "d." subtotal rows
        // instead of the employee rows.
        if (!grouped || groups > 1)
            WriteSheetTotals(st, row, QStringLiteral("Global"), 7, row - 1, true, groups > 0);
    }
    QString signers;
    for (int k = 0; k < 3; ++k)
        signers += txtERA[k]->text();
    // The signers' line is written only when at least one of the three names is not blank.
    if (!signers.trimmed().isEmpty()) {
        row += 2;
        // The line is five spaces, then label: NAME for each signer in upper case, with twelve
        // spaces between signers.
        QString line = QString(5, QLatin1Char(' '));
        for (int k = 0; k < 3; ++k) {
            line += lblERA[k]->text() + QStringLiteral(": ") + txtERA[k]->text().trimmed().toUpper();
            if (k < 2)
                line += QString(12, QLatin1Char(' '));
        }
        gXlSheet->cells(row, 1).setValue(XlValue(line));
        SetFontBold(row, 1);
    }
    gXlSheet->cells(1, 1).select();
    DeliverWorkbook(run, ReportTitle().trimmed(), aborted, row);
}

// Builds a chain of temp tables: employees in the code range (and extra-field range), their period
// data, their department, the department-range filter, the N/P/D concepts with especie 0, the
// period's nonzero movements and their concepts, and finally only the employees left with
// movements.
void frmRep_207::BuildTempTables(ReportRun &run, Run &st)
{
    qint32 periodId = 0;
    {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT idperiodo FROM dbo.nom10002 WHERE idtipoperiodo=")
                                               + QString::number(st.typeId) + QStringLiteral(" And ejercicio=")
                                               + QString::number(st.exercise) + QStringLiteral(" And numeroperiodo=")
                                               + QString::number(st.period));
        // When the period is not found, periodId stays 0, and the movement query filters on
        // idperiodo=0.
        periodId = rs.Eof() ? 0 : qint32(rs.Fields(0).toInt());
    }
    // ValCEN is always selected, as 0 when not ordering by it, so every table built from
    // #Temp_EmpsRango has the column.
    QString cenColumn = QStringLiteral(",0 as ValCEN"), cenCondition;
    // The extra-field range applies only when ordering by that field.
    if (st.order == 5) {
        const QString field = QStringLiteral("ccampoextranumerico") + QString::number(st.cenField);
        cenColumn = QLatin1Char(',') + field + QStringLiteral(" as ValCEN");
        cenCondition = QStringLiteral(" And ") + field + QStringLiteral(">=") + QString::number(st.cenFrom) + QStringLiteral(" And ")
                       + field + QStringLiteral("<=") + QString::number(st.cenTo);
    }
    run.createTempTable(QStringLiteral("EmpsRango"),
                        QStringLiteral("SELECT idempleado") + cenColumn
                            + QStringLiteral(",ISNULL(codigoempleado,'') as CodEmp,ISNULL(nombrelargo,'') as NomLarg,"
                                             "ISNULL(apellidopaterno,'') as ApePat,ISNULL(apellidomaterno,'') as ApeMat,ISNULL(nombre,'') as Nombre,"
                                             "ISNULL(numerosegurosocial,'') as NumSegSoc,fechanacimiento as FecNac,ISNULL(rfc,'') as rfc,"
                                             "ISNULL(homoclave,'') as homoclave INTO #Temp_EmpsRango FROM dbo.nom10001 WHERE ")
                            + EmployeeCodeBetween(QStringLiteral("codigoempleado"), st.codeFrom, st.codeTo)
                            + cenCondition);
    // The joins look employees up by id: without an index the stand-in scans the table for every row.
    gCnn.Execute(QStringLiteral("CREATE INDEX Index_Tmp_IdEmp ON #Temp_EmpsRango(idempleado)"));
    // The period's data for the employees in #Temp_EmpsRango, with the department id, day counts
    // and daily salary columns that runReport reads.
    run.createTempTable(QStringLiteral("Emps00"),
                        PeriodEmployeeDataSelect(st.typeId, periodId, QStringLiteral("#Temp_EmpsRango"), QStringLiteral("#Temp_Emps00"),
                                                 {{QStringLiteral("iddepartamento"), QStringLiteral("IdDepto"), QStringLiteral("0")},
                                                  {QStringLiteral("cdiaspropseptimos"), QStringLiteral("DiasSept"), QStringLiteral("0"), true},
                                                  {QStringLiteral("cdiastrabajados"), QStringLiteral("DiasTrab"), QStringLiteral("0"), true},
                                                  {QStringLiteral("cdiasausencia"), QStringLiteral("Faltas"), QStringLiteral("0"), true},
                                                  {QStringLiteral("sueldodiario"), QStringLiteral("SueldoDia"), QStringLiteral("0")}}));
    // The LEFT OUTER JOIN keeps employees without a department, giving them NumDepto 0 and an
    // empty description.
    run.createTempTable(QStringLiteral("Emps01"),
                        QStringLiteral("SELECT E.*,ISNULL(D.numerodepartamento,0) as NumDepto,ISNULL(D.descripcion,'') as DscDepto"
                                       " INTO #Temp_Emps01 FROM #Temp_Emps00 as E LEFT OUTER JOIN dbo.nom10003 as D ON E.IdDepto=D.iddepartamento"));
    // The department range compares department numbers, not ids, and applies only when the range
    // was narrowed.
    run.createTempTable(QStringLiteral("Emps02"),
                        QStringLiteral("SELECT * INTO #Temp_Emps02 FROM #Temp_Emps01")
                            + (st.departments ? QStringLiteral(" WHERE NumDepto>=") + QString::number(st.deptFrom)
                                                    + QStringLiteral(" And NumDepto<=") + QString::number(st.deptTo)
                                              : QString()));
    run.createTempTable(QStringLiteral("Conceptos"),
                        QStringLiteral("SELECT idconcepto as idcc,numeroconcepto,tipoconcepto,descripcion as DscConcepto"
                                       " INTO #Temp_Conceptos FROM dbo.nom10004 WHERE tipoconcepto IN ('N','P','D') And especie=0"));
    // The historic option reads dbo.nom10007, and the current one reads dbo.nom10008. Zero amounts
    // are left out here.
    run.createTempTable(QStringLiteral("Movs00"),
                        QStringLiteral("SELECT M.idempleado,M.idconcepto as idcm,ISNULL(M.importetotal,0) as ImpteT INTO #Temp_Movs00 FROM ")
                            + (st.historic ? QStringLiteral("dbo.nom10007") : QStringLiteral("dbo.nom10008"))
                            + QStringLiteral(" as M WHERE M.importetotal<>0 And M.idperiodo=") + QString::number(periodId)
                            + QStringLiteral(" And M.idempleado IN (SELECT idempleado FROM #Temp_Emps02)"));
    // The INNER JOIN drops movements whose concept is not N, P or D with especie 0.
    run.createTempTable(QStringLiteral("Movs"), QStringLiteral("SELECT M.*,C.* INTO #Temp_Movs FROM #Temp_Movs00 as M"
                                                               " INNER JOIN #Temp_Conceptos as C ON M.idcm=C.idcc"));
    // Employees with no movement left get no block in the sheet.
    run.createTempTable(QStringLiteral("Emps"), QStringLiteral("SELECT * INTO #Temp_Emps FROM #Temp_Emps02"
                                                               " WHERE idempleado IN (SELECT DISTINCT idempleado FROM #Temp_Movs)"));
}

void frmRep_207::WriteSheetHeader(Run &st)
{
    const int m = st.m;
    UseFirstSheetOnly(8, 12.75);
    gXlSheet->setName(reglayout::SheetName(st.layoutLabel));

    // mid(1) drops the first character of the frame's title.
    QString title = fraRep_207->title().mid(1) + QLatin1Char('(') + st.layoutLabel + QStringLiteral(")  [Ord: ");
    if (st.order == 5) {
        title += lblCENDsc->text().trimmed();
        if (st.cenFrom > 0 || st.cenTo < 999999)
            title += QStringLiteral(": ") + QString::number(st.cenFrom) + QLatin1Char('-') + QString::number(st.cenTo);
    } else {
        title += optOrden[st.order - 1]->text();
    }
    title += QLatin1Char(']');
    if (st.departments)
        title += QStringLiteral(" (Dptos: ") + QString::number(st.deptFrom) + QStringLiteral(" al ") + QString::number(st.deptTo)
                 + QLatin1Char(')');
    if (!st.codeFrom.isEmpty() || st.codeTo != OpenUpperBound())
        title += QStringLiteral("  [Emps: ") + st.codeFrom + QStringLiteral(" - ") + (st.codeTo == OpenUpperBound() ? QString() : st.codeTo)
                 + QLatin1Char(']');

    // Columns: Cod, Nombre, the hidden marker, DT, SD, the slots, Otras, Total, NETO, Firma.
    const int last = m + 9;
    for (int k = 1; k <= last; ++k) {
        // The code, name, marker and Firma columns are text; the others are numeric.
        const bool text = k <= 3 || k == last;
        const double width = k == 1 ? 6 : k == 2 ? 30 : k == 3 ? 1 : k == 4 ? 5 : k == last ? 24 : 10;
        const QString format = text ? QString() : k == 4 ? QStringLiteral("General") : sheetformat::SpacedMoneyBlankZero();
        FormatColumn(k, width, text, format, false, false, 0, false, QString(), 5);
    }
    int row = 3;
    WriteReportTitles(6, 7, 3, 12, title, 10, lblInfoPer->text(), 10, last, true, row, true, 1);
    FormatTitleRow(4, last, true, true, 1);
    // Row 4 holds the perception titles and row 5 the deduction titles, so slot j's column shows
    // both.
    QStringList top = {QStringLiteral("Cod"), QStringLiteral("Nombre"), QString(), QStringLiteral("DT"), QStringLiteral("SD")};
    QStringList second = {QString(), QStringLiteral("R.F.C.") + QString(10, QLatin1Char(' ')) + QStringLiteral("I.M.S.S."), QString(),
                          QStringLiteral("Faltas"), QString()};
    top << st.titles[0] << QStringLiteral("Otras Per") << QStringLiteral("Total Per") << QString() << QString();
    second << st.titles[1] << QStringLiteral("Otras Ded") << QStringLiteral("Total Ded") << QStringLiteral("NETO")
           << QStringLiteral("Firma");
    for (int k = 1; k <= last; ++k) {
        if (!top[k - 1].isEmpty())
            gXlSheet->cells(4, k).setValue(XlValue(top[k - 1]));
        if (!second[k - 1].isEmpty())
            gXlSheet->cells(5, k).setValue(XlValue(second[k - 1]));
    }
    // Each slot's header cell (row 4 for perceptions, row 5 for deductions, column 5 + j) gets a
    // comment listing its concept keys, unless the list text is empty.
    for (int j = 1; j <= m; ++j)
        for (int t = 0; t < 2; ++t) {
            const QString concepts = reglayout::ConceptKeyListText(st.keys[t][j - 1]);
            if (!concepts.isEmpty())
                SetCellComment(4 + t, 5 + j, QStringLiteral("Conceps: ") + concepts);
        }
    const QString logo = txtLogoJPG->text().trimmed();
    // The logo is placed only when the path names an existing file, and it is sized to cover
    // A1:C2.
    if (!logo.isEmpty() && QFileInfo(logo).isFile()) {
        XlPicture &picture = gXlSheet->addPicture(logo, 1, 1);
        picture.setSize(gXlSheet->range(QStringLiteral("A1:C2")).width(), gXlSheet->range(QStringLiteral("A1:C2")).height());
    }
    // Column 3 holds the p/d markers that the SUMIF totals read, and it is hidden from view.
    gXlSheet->columns(3).setHidden(true);
    gXlSheet->cells(1, 1).select();
    st.pages = std::make_unique<XlPageWalker>(*gXlSheet);
}

// A two-row block starts after the given row, one row lower when a page would
// start inside it or on its separating row.
void frmRep_207::AdvanceEmployeeRow(Run &st, int &row)
{
    // For example, with row 20 and a page break before row 22, the block starts at 22 instead of
    // 21, so its two rows stay on one page.
    const bool breakOnSeparator = st.pages->breakBefore(row + 1);
    const bool breakInside = st.pages->breakBefore(row + 2);
    row += breakOnSeparator || breakInside ? 2 : 1;
}

void frmRep_207::WriteEmployeeBlock(Run &st, int r, const RegisterEmployee &e)
{
    const int m = st.m;
    XlWorksheet &ws = *gXlSheet;
    ws.cells(r, 1).setValue(XlValue(e.code));
    ws.cells(r, 2).setValue(XlValue(e.name));
    // The RFC line is the trimmed RFC, the birth date as yyMMdd, the homoclave, ten spaces, then
    // the social security number.
    ws.cells(r + 1, 2).setValue(XlValue(e.rfc.trimmed() + e.birth.toString(QStringLiteral("yyMMdd")) + e.homoclave
                                        + QString(10, QLatin1Char(' ')) + e.nss));
    // These markers tell the SUMIF totals which rows are perceptions and which are deductions.
    ws.cells(r, 3).setValue(XlValue(QStringLiteral("p")));
    ws.cells(r + 1, 3).setValue(XlValue(QStringLiteral("d")));
    ws.cells(r, 4).setValue(XlValue(e.days));
    if (e.absences != 0)
        ws.cells(r + 1, 4).setValue(XlValue(e.absences));
    ws.cells(r, 5).setValue(XlValue(e.salary.toDouble()));

    // The slot amounts: the first slot whose key list holds the concept, else "Otras".
    std::vector<Currency> amounts[2] = {std::vector<Currency>(size_t(m) + 2), std::vector<Currency>(size_t(m) + 2)};
    Currency paid;
    for (const Movement &mv : st.movements.value(e.id)) {
        // An 'N' movement is the net actually paid, compared below with the sheet's net. When
        // there are several, the last one wins.
        if (mv.type == 'N') {
            paid = mv.amount;
            continue;
        }
        const int t = mv.type == 'P' ? 0 : 1;
        int slot = m + 1;
        // The first slot whose key list holds the key wins. For example, "0012\" listed in slots 2
        // and 4 goes to slot 2.
        for (int j = 1; j <= m; ++j)
            if (st.keys[t][j - 1].contains(mv.key)) {
                slot = j;
                break;
            }
        // Several concepts that map to one slot are added together.
        amounts[t][size_t(slot)] += mv.amount;
    }
    for (int j = 1; j <= m + 1; ++j) {
        ws.cells(r, 5 + j).setValue(XlValue(amounts[0][size_t(j)].toDouble()));
        ws.cells(r + 1, 5 + j).setValue(XlValue(amounts[1][size_t(j)].toDouble()));
    }
    // For example, with m = 4, column 11 sums columns 6 through 10: the slots and Otras.
    const QString rowSum = QStringLiteral("=SUM(RC[-%1]:RC[-1])").arg(m + 1);
    ws.cells(r, m + 7).setFormulaR1C1(rowSum);
    ws.cells(r + 1, m + 7).setFormulaR1C1(rowSum);
    // NETO, on the block's second row, is the perception total minus the deduction total.
    ws.cells(r + 1, m + 8).setFormulaR1C1(QStringLiteral("=R[-1]C[-1]-RC[-1]"));
    // The value is read back from the sheet after the formula is set, so the check uses the net
    // the sheet computed.
    const Currency computed = Currency::fromDouble(ws.cells(r + 1, m + 8).value().number()).rounded(2);
    const Currency difference = computed - paid;
    // A difference of more than 0.10 either way is flagged. For example, a calculated 1500.25
    // against a paid 1500.00 is flagged, but 1500.05 is not.
    if (difference > Currency::fromTenThousandths(1000) || difference < Currency::fromTenThousandths(-1000)) {
        SetCellComment(r + 1, m + 8,
                       QStringLiteral("Netos Diferentes\r\n\r\nCalc: ") + QLocale(QLocale::English).toString(computed.toDouble(), 'f', 2)
                           + QStringLiteral("\r\n\r\nPag: ") + QLocale(QLocale::English).toString(paid.toDouble(), 'f', 2));
        ws.cells(r + 1, m + 8).interior().setColorIndex(40);
    }
    // The line under the Firma cell marks the end of the employee's block.
    SetBottomBorder(r + 1, m + 9, r + 1, m + 9, false, true);
}

// Writes two total rows (perceptions, then deductions) after row, at a page-aware position, and
// leaves row at the separator after them.
void frmRep_207::WriteSheetTotals(Run &st, int &row, const QString &label, int firstRow, int lastRow, bool shaded,
                                  bool overSubtotals)
{
    // s counts the amount columns, 6 through s + 5 (the slots plus Otras). s + 6 is the total and
    // s + 7 is NETO.
    const int s = st.m + 1;
    int t = row;
    AdvanceEmployeeRow(st, t);
    XlWorksheet &ws = *gXlSheet;
    ws.cells(t, 2).setValue(XlValue(QString(10, QLatin1Char(' ')) + QStringLiteral("Total ") + label));
    // The hidden marker column from firstRow to lastRow, which SUMIF tests against its criterion.
    const QString markers = CellAddress(firstRow, 3) + QLatin1Char(':') + CellAddress(lastRow, 3);
    for (int i = 0; i < 2; ++i) {
        const int rr = t + i;
        const QString marker = i == 0 ? QStringLiteral("p") : QStringLiteral("d");
        // "p." and "d." do not match the criteria "p" and "d", so a later total over employee rows
        // skips these rows. A global total that uses these cells as its criterion counts only the
        // subtotal rows.
        ws.cells(rr, 3).setValue(XlValue(marker + QLatin1Char('.')));
        const QString criterion = overSubtotals ? CellAddress(rr, 3) : QLatin1Char('"') + marker + QLatin1Char('"');
        for (int c = 6; c <= s + 5; ++c)
            ws.cells(rr, c).setFormula(QStringLiteral("=SUMIF(") + markers + QLatin1Char(',') + criterion + QLatin1Char(',')
                                       + CellAddress(firstRow, c) + QLatin1Char(':') + CellAddress(lastRow, c) + QLatin1Char(')'));
        // The row's total is the sum of its own SUMIF columns.
        ws.cells(rr, s + 6).setFormula(QStringLiteral("=SUM(") + CellAddress(rr, 6) + QLatin1Char(':') + CellAddress(rr, s + 5)
                                       + QLatin1Char(')'));
    }
    // The net goes on the deduction row: the perception total minus the deduction total.
    ws.cells(t + 1, s + 7).setFormula(QLatin1Char('=') + CellAddress(t, s + 6) + QLatin1Char('-') + CellAddress(t + 1, s + 6));
    SetTopBorder(t, 6, t, s + 7, false);
    SetFontBold(t, 2, t + 1, s + 7);
    if (shaded)
        SetCellShading(t, 2, 15, t + 1, s + 7);
    // row is left on the empty row after the totals, like an employee block.
    row = t + 2;
}
