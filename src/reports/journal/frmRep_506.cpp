/*
 * Builds one period's payroll journal entry as a two-sheet import workbook. Department lines whose
 * department has no account go on the "SIN Cta" sheet; every other line goes on the main sheet.
 * BuildTempTables fills #Temp_ tables for each booking mode: department perceptions and
 * obligations, global perceptions and deductions, the net pay, obligation contras and in-kind
 * counterparts. It returns their row count for progress. runReport then reads those tables in a
 * fixed order and sends each row through WriteJournalLine, which fills one sheet row and books the
 * same rounded amount into the entry's balance. Entry506 carries what all these steps share: the
 * period choice, the net concept found, both sheets and their row cursors.
 */
#include "frmRep_506.h"

#include "AccountStructure.h"
#include "Catalogs.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "Globals.h"
#include "JournalChecks.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SqlText.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QDate>

using namespace journal;

// Named, not anonymous: the other entries of this folder have helpers of the same names.
namespace dynamics {
// Positives are padded by the width of a closing parenthesis so they line up with negatives, which
// show red in parentheses. Zero shows 0.00 with the same padding. FormatImportSheet applies it to
// the amount columns only.
const QString kAmountFormat506 = QStringLiteral("#,##0.00_);[RED](#,##0.00);#,##0.00_)");

// One journal line before it is written. kind and number name the concept in the reference and in
// the balance. credit picks the CRDTAMNT column (9) over DEBITAMT (8).
struct Line
{
    QString kind;          // "P", "D", "O" or empty (net pay)
    // Zero leaves the number out of the reference. The net pay line passes 0 and is booked under
    // netNumber instead.
    qint64 number = 0;
    QString name;
    QString department;
    QString account;
    bool credit = false;
    Currency amount;
};

// Per-run state on top of JournalWindow's entry state, whose choice, typeName, periodId, endDate
// and balance are used below. Row cursors start at 1, the header row, and each write advances them
// first, so the first line lands on row 2.
struct Entry506 : JournalWindow::EntryState
{
    // Stays 0 when no net concept exists; startEntry is handed this value once the tables are
    // built.
    qint64 netConceptId = 0;
    qint64 netNumber = 0;
    QString netContra;    // perception 1's contra account: the net pay's account
    // Counted so finish can warn when more than one of either kind was found.
    int netConcepts = 0, salaryConcepts = 0;
    XlWorksheet *mainSheet = nullptr;
    XlWorksheet *missingSheet = nullptr;
    int mainRow = 1, missingRow = 1;

    // Example: typeName "Semanal", period 7, exercise 24 and a line of kind P, number 12, name
    // "Sueldo Base", department "Ventas" give "Nom Sema # 7 0024 P 12 Sueldo Bas Ventas".
    // rightJustified pads to four digits but never cuts a longer year.
    QString reference(const Line &l) const
    {
        QString t = QStringLiteral("Nom ") + typeName.left(4) + QStringLiteral(" # ") + QString::number(choice.period)
                    + QLatin1Char(' ') + QString::number(choice.exercise).rightJustified(4, QLatin1Char('0')) + QLatin1Char(' ');
        // Both parts are optional. The net line has empty kind and number 0, so it reads "Nom Sema
        // # 7 0024 NETO " with a trailing space left by its empty department.
        if (!l.kind.isEmpty())
            t += l.kind + QLatin1Char(' ');
        if (l.number != 0)
            t += QString::number(l.number) + QLatin1Char(' ');
        return t + l.name.left(10) + QLatin1Char(' ') + l.department;
    }
};

// #Temp_MovsPer<name>: the period's non-zero movements of the concepts in #Temp_Conceps<name>
// (joined on their idColumn), with the employee when asked.
void createPeriodMovements(ReportRun &run, const QString &movs, const QString &period, const QString &name,
                           const QString &idColumn, bool employee)
{
    // C.* carries every concept column forward so CreateMovementSums can group on them. Zero
    // amounts are dropped here so they never become lines.
    run.createTempTable(QStringLiteral("MovsPer") + name,
                        QStringLiteral("SELECT C.*,") + (employee ? QStringLiteral("M.idempleado,") : QString())
                            + QStringLiteral("M.importetotal into #Temp_MovsPer") + name + QStringLiteral(" FROM ") + movs
                            + QStringLiteral(" as M INNER JOIN #Temp_Conceps") + name + QStringLiteral(" as C ON M.idconcepto=C.")
                            + idColumn + QStringLiteral(" WHERE M.idperiodo=") + period + QStringLiteral(" And M.importetotal<>0"));
}

// Returns the total rows of the five line tables, which runReport uses as the progress
// denominator. Returns 0 as soon as run.step(0) returns true between stages.
qint64 BuildTempTables(ReportRun &run, Entry506 &st)
{
    const QString movs = st.choice.movements();
    // An inner join, so employees without a department row are absent. The PO lines rely on that,
    // and the first omitted-movements query looks for exactly those employees.
    run.createTempTable(QStringLiteral("EmpsDepto"),
                        QStringLiteral("SELECT E.idempleado,D.iddepartamento as IdDepto,D.numerodepartamento as NumDepto,D.descripcion as DscDepto,D.cuentacw as ctacwDepto,"
                                       "D.csegmentonegocio as SegmencontDepto INTO #Temp_EmpsDepto FROM dbo.nom10001 as E"
                                       " INNER JOIN dbo.nom10003 as D ON E.iddepartamento=D.iddepartamento"));
    if (run.step(0))
        return 0;
    {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT idperiodo FROM dbo.nom10002 WHERE idtipoperiodo=")
                                               + sql::number(qint64(st.choice.typeId)) + QStringLiteral(" And ejercicio=")
                                               + sql::number(qint64(st.choice.exercise)) + QStringLiteral(" And numeroperiodo=")
                                               + sql::number(qint64(st.choice.period)));
        // No matching period leaves periodId at 0, so every movement query below filters on
        // idperiodo=0.
        st.periodId = rs.Eof() ? 0 : rs.Fields(0).toInt();
    }
    const QString period = sql::number(st.periodId);
    // Builds, for P and for D, the concepts booked globally with an account, their movements and
    // one summed row per concept.
    for (const char *kind : {"P", "D"}) {
        const QString k = QLatin1String(kind);
        // Deductions in kind stay out, as the net pay leaves them out: credited here
        // they would stand without a counterpart.
        CreateConceptTable(run, QStringLiteral("Conceps") + k + QLatin1Char('G'),
                           QStringLiteral("idconcepto as idc,numeroconcepto as NumConcep,descripcion as DscConcep,cuentacw as ctacwConcep,"
                                          "tipomovtocw as tipmovcwConcep"),
                           QStringLiteral("tipoconcepto='") + k + QStringLiteral("' And contabcuentacw='G' And cuentacw<>''")
                               + (k == QLatin1String("D") ? QStringLiteral(" And ISNULL(especie,0)=0") : QString()));
        // No employee column: a global line sums the concept over all employees.
        createPeriodMovements(run, movs, period, k + QLatin1Char('G'), QStringLiteral("idc"), false);
        CreateMovementSums(run, k + QLatin1Char('G'), QStringLiteral("MovsPer") + k + QLatin1Char('G'),
                           QStringLiteral("NumConcep,DscConcep,ctacwConcep,tipmovcwConcep"));
    }
    if (run.step(0))
        return 0;
    // tipoconcepto is kept so runReport can sort each department's perceptions ('P') before its
    // obligations ('O') with a descending order.
    CreateConceptTable(run, QStringLiteral("ConcepsPO"),
                       QStringLiteral("idconcepto as idcPO,tipoconcepto,numeroconcepto as NumConcep,descripcion as DscConcep,cuentacw as ctacwConcep,"
                                      "tipomovtocw as tipmovcwConcep"),
                       QStringLiteral("tipoconcepto IN ('P','O') And contabcuentacw='D' And cuentacw<>''"));
    createPeriodMovements(run, movs, period, QStringLiteral("PO"), QStringLiteral("idcPO"), true);
    // This inner join drops movements of employees without a department; the first readOmitted
    // call below reports them.
    run.createTempTable(QStringLiteral("MovsPOuno"),
                        QStringLiteral("SELECT M.*,D.IdDepto,D.NumDepto,D.DscDepto,D.ctacwDepto,D.SegmencontDepto into #Temp_MovsPOuno FROM #Temp_MovsPerPO"
                                       " as M INNER JOIN #Temp_EmpsDepto as D ON M.idempleado=D.idempleado"));
    // One row per department and concept. idcPO keeps apart two concepts that share a number.
    CreateMovementSums(run, QStringLiteral("PO"), QStringLiteral("MovsPOuno"),
                       QStringLiteral("IdDepto,NumDepto,DscDepto,ctacwDepto,tipmovcwConcep,SegmencontDepto,tipoconcepto,idcPO,NumConcep,DscConcep,ctacwConcep"));
    if (run.step(0))
        return 0;
    // The net concept and perception 1 in a fixed order: the last of each kind serves,
    // and more than one of either is reported.
    {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT idconcepto,tipoconcepto,ISNULL(contracuentacw,''),numeroconcepto FROM dbo.nom10004"
                                                              " WHERE tipoconcepto='N' Or (tipoconcepto='P' And numeroconcepto=1)"
                                                              " ORDER BY idconcepto"));
        // Rows come in idconcepto order, so the highest id of each kind overwrites the earlier
        // ones and is the one used.
        for (; !rs.Eof(); rs.MoveNext()) {
            if (rs.Fields(1).text() == QLatin1String("N")) {
                st.netConceptId = rs.Fields(0).toInt();
                st.netNumber = rs.Fields(3).toInt();
                ++st.netConcepts;
            } else {
                st.netContra = rs.Fields(2).text().trimmed();
                ++st.salaryConcepts;
            }
        }
    }
    // The account stays out of the SQL text: it is carried to the line here.
    run.createTempTable(QStringLiteral("MovsNETO"),
                        QStringLiteral("SELECT sum(importetotal) as Tot,count(*) as Movs into #Temp_MovsNETO FROM ") + movs
                            + QStringLiteral(" WHERE idperiodo=") + period + QStringLiteral(" And importetotal<>0 And idconcepto=")
                            + sql::number(st.netConceptId));
    const QString contraColumns = QStringLiteral("numeroconcepto as NumConcep,descripcion as DscConcep,contracuentacw as ContraCta");
    CreateConceptTable(run, QStringLiteral("ConcepsOT"), QStringLiteral("idconcepto as idcO,") + contraColumns,
                       QStringLiteral("tipoconcepto='O' And contabcuentacw='D' And cuentacw<>''"));
    createPeriodMovements(run, movs, period, QStringLiteral("OT"), QStringLiteral("idcO"), false);
    CreateMovementSums(run, QStringLiteral("OT"), QStringLiteral("MovsPerOT"), QStringLiteral("NumConcep,DscConcep,ContraCta"));
    // The in-kind perceptions booked above are not in the net pay: their counterpart,
    // owed to whoever supplies them, is credited to their contra account, as the
    // obligations' is.
    CreateConceptTable(run, QStringLiteral("ConcepsPE"), QStringLiteral("idconcepto as idcE,") + contraColumns,
                       QStringLiteral("tipoconcepto='P' And ISNULL(especie,0)<>0 And contabcuentacw IN ('G','D') And cuentacw<>''"));
    createPeriodMovements(run, movs, period, QStringLiteral("PE"), QStringLiteral("idcE"), false);
    CreateMovementSums(run, QStringLiteral("PE"), QStringLiteral("MovsPerPE"), QStringLiteral("NumConcep,DscConcep,ContraCta"));
    // Movements that reach no line: concepts without account or in a mode this entry
    // does not book, and department-mode movements of employees without a department.
    // Deductions in kind are not among them: the entry leaves them out on purpose.
    st.balance.readOmitted(
        QStringLiteral("SELECT M.tipoconcepto,M.NumConcep,M.DscConcep,COUNT(*),SUM(M.importetotal) FROM #Temp_MovsPerPO AS M"
                       " LEFT OUTER JOIN #Temp_EmpsDepto AS D ON M.idempleado=D.idempleado WHERE D.idempleado IS NULL"
                       " GROUP BY M.tipoconcepto,M.NumConcep,M.DscConcep ORDER BY M.tipoconcepto,M.NumConcep"));
    // The NOT list mirrors the concept filters used above. If either side changes without the
    // other, movements are reported as omitted although booked, or drop from the warning although
    // unbooked.
    st.balance.readOmitted(
        QStringLiteral("SELECT C.tipoconcepto,C.numeroconcepto,C.descripcion,COUNT(*),SUM(M.importetotal) FROM ") + movs
        + QStringLiteral(" as M INNER JOIN dbo.nom10004 as C ON M.idconcepto=C.idconcepto WHERE M.idperiodo=") + period
        + QStringLiteral(" AND M.importetotal<>0 AND C.tipoconcepto IN ('P','O','D','N') AND NOT (C.idconcepto=") + sql::number(st.netConceptId)
        + QStringLiteral(" OR (C.tipoconcepto='D' AND ISNULL(C.especie,0)<>0)"
                         " OR (C.tipoconcepto IN ('P','D') AND C.contabcuentacw='G' AND C.cuentacw<>'')"
                         " OR (C.tipoconcepto IN ('P','O') AND C.contabcuentacw='D' AND C.cuentacw<>''))"
                         " GROUP BY C.tipoconcepto,C.numeroconcepto,C.descripcion ORDER BY C.tipoconcepto,C.numeroconcepto"));
    // The net table is not counted, and runReport does not advance progress for the net line.
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT (SELECT count(*) from #Temp_MovsPO)+(SELECT count(*) from #Temp_MovsPG)+(SELECT count(*) from #Temp_MovsDG)"
                       "+(SELECT count(*) from #Temp_MovsOT)+(SELECT count(*) from #Temp_MovsPE)"));
    return rs.Fields(0).toInt();
}

// Both sheets get the same 22 columns and layout. The name is cut to 31 characters, Excel's limit
// for a sheet name, so a long "SIN Cta (...)" name loses its tail.
void WriteSheetHeader(const Entry506 &st)
{
    const QString name = st.typeName + QLatin1Char(' ') + QString::number(st.choice.period) + QLatin1Char(' ')
                         + QString::number(st.choice.exercise).rightJustified(4, QLatin1Char('0'));
    const auto amount = EntryColumn::Kind::Amount;
    // 22 columns, matching the blanks WriteJournalLine writes up to column 22. Only DEBITAMT,
    // CRDTAMNT and MONTO 1 get the amount format.
    const QList<EntryColumn> columns = {
        {"INTERID", 10}, {"SEQ", 8}, {"FECHA", 12}, {"DOCORIGEN", 12}, {"REFERENCIA", 15}, {"CURNCYID", 12}, {"ACTNUMST", 15},
        {"DEBITAMT", 15, amount}, {"CRDTAMNT", 15, amount}, {"REFDISTRIB", 15}, {"TIPOMONTO", 12}, {"DIMENSION", 12},
        {"CODIGO 1", 10}, {"MONTO 1", 15, amount}, {"REFERENCIA 1", 15}, {"CODIGO 2", 15}, {"MONTO 2", 15},
        {"REFERENCIA 2", 15}, {"CODIGO 3", 15}, {"MONTO 3", 15}, {"REFERENCIA 3", 15}, {"REFERENCIA 3", 15}};
    for (XlWorksheet *sheet : {st.mainSheet, st.missingSheet}) {
        sheet->setName((sheet == st.mainSheet ? name : QStringLiteral("SIN Cta (") + name + QLatin1Char(')')).left(31));
        FormatImportSheet(sheet, 10, 12.75, columns, kAmountFormat506, 2);
        sheet->cells(1, 1).select();
    }
}

// Advances the chosen sheet's row before writing, so the header on row 1 stays. The amount is
// rounded to cents once, and that same value goes to the cell and to book, so the sheet and the
// balance agree.
void WriteJournalLine(Entry506 &st, bool main, const Line &l)
{
    XlWorksheet *sheet = main ? st.mainSheet : st.missingSheet;
    int &row = main ? st.mainRow : st.missingRow;
    ++row;
    const QString reference = st.reference(l);
    const Currency amount = l.amount.rounded(2);
    sheet->cells(row, 1).setValue(XlValue(QStringLiteral("TRAVO")));
    // Period plus 1000, so period 7 writes "1007".
    sheet->cells(row, 2).setValue(XlValue(QString::number(st.choice.period + 1000)));
    sheet->cells(row, 3).setValue(XlValue(st.endDate.toString(QStringLiteral("dd/MM/yyyy"))));
    sheet->cells(row, 4).setValue(XlValue(QStringLiteral("DG")));
    sheet->cells(row, 5).setValue(XlValue(reference));
    sheet->cells(row, 6).setValue(XlValue(QStringLiteral("MEX")));
    sheet->cells(row, 7).setValue(XlValue(l.account));
    sheet->cells(row, l.credit ? 9 : 8).setValue(XlValue(amount.toDouble()));
    sheet->cells(row, 10).setValue(XlValue(reference));
    // Columns 11 to 22 are blanked for every line. Department lines then overwrite 11 to 15 right
    // after this call.
    for (int c = 11; c <= 22; ++c)
        sheet->cells(row, c).setValue(XlValue(QString()));
    // The net line has no kind, so it is booked as kind "N" under the net concept's number.
    st.book(main, amount, l.credit, l.kind.isEmpty() ? QStringLiteral("N") : l.kind, l.kind.isEmpty() ? st.netNumber : l.number);
}

} // namespace dynamics

frmRep_506::frmRep_506(QWidget *parent) : JournalWindow({QStringLiteral("506"), ReportTitle(), false}, parent) {}

QString frmRep_506::ReportTitle() { return QStringLiteral(" Póliza para DYNAMICS "); }

// startEntry runs BuildTempTables through the lambda, which also captures count for progress, and
// a false result stops the run before any workbook exists. After that, lines are written in this
// order: department lines, global P then D, net pay, obligation contras, in-kind counterparts.
void frmRep_506::runReport(ReportRun &run)
{
    using namespace dynamics;
    Entry506 st;
    qint64 count = 0;
    if (!startEntry(run, st, [&] { return count = BuildTempTables(run, st); }, st.netConceptId))
        return;

    StartWorkbook(run);
    st.mainSheet = gXlBook->worksheet(1);
    st.missingSheet = gXlBook->addWorksheet(nullptr, st.mainSheet);
    WriteSheetHeader(st);
    gXlSheet = st.mainSheet;
    st.mainSheet->select();
    // deptPos is the 1-based start of the department segment inside an account and deptLen its
    // length.
    const AccountStructure structure = ReadAccountStructure();
    const int pos = structure.deptPos, len = structure.deptLen;

    // Every exit goes through here. The multi-concept warnings are added only when the run was not
    // aborted, under a heading of their own when the balance gave no warning text.
    auto finish = [&] {
        gXlSheet = st.mainSheet;
        QString warning = st.balance.warningText();
        const QString indent(5, QLatin1Char(' '));
        if (!gAbort && (st.netConcepts > 1 || st.salaryConcepts > 1)) {
            if (warning.isEmpty())
                warning = QStringLiteral("\r\n Póliza Generada, Revise:\r\n");
            if (st.netConcepts > 1)
                warning += QStringLiteral("\r\n") + indent + QString::number(st.netConcepts)
                           + QStringLiteral(" Conceptos de Neto: Usado el Último");
            if (st.salaryConcepts > 1)
                warning += QStringLiteral("\r\n") + indent + QString::number(st.salaryConcepts)
                           + QStringLiteral(" Percepciones 1: ContraCta del Último");
        }
        deliverEntry(run, st.mainRow, warning);
    };

    run.setProgressMax(100);
    qint64 written = 0;
    // Percent of counted rows written: with count 200, the 50th line reports 25.
    auto progressed = [&] { return run.step(int(++written * 100 / count)); };

    // Department lines.
    {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_MovsPO ORDER BY NumDepto,IdDepto,tipoconcepto DESC,NumConcep,idcPO"));
        sql::FieldReader f(rs);
        for (; !rs.Eof() && !gAbort; rs.MoveNext()) {
            Line l{f("tipoconcepto").text(), f("NumConcep").toInt(), f("DscConcep").text().trimmed(), f("DscDepto").text().trimmed(),
                   {}, f("tipmovcwConcep").text() == QLatin1String("T"), f("Tot").toCurrency()};
            const QString conceptAccount = f("ctacwConcep").text().trimmed();
            const QString dept = f("ctacwDepto").text().trimmed();
            // The department segment replaces the same span of the concept account. Example: pos
            // 4, len 2, concept "510000100", department "000230000" give "510" + "23" + "0100" =
            // "510230100". Without a segment in the account structure, the department account is
            // used whole.
            l.account = pos > 0 && len > 0 ? conceptAccount.left(pos - 1) + dept.mid(pos - 1, len) + conceptAccount.mid(pos - 1 + len) : dept;
            // The sheet depends only on whether the department has an account, not on the spliced
            // result.
            const bool main = !dept.isEmpty();
            WriteJournalLine(st, main, l);
            XlWorksheet *sheet = main ? st.mainSheet : st.missingSheet;
            const int row = main ? st.mainRow : st.missingRow;
            sheet->cells(row, 11).setValue(XlValue(QStringLiteral("M")));
            // Accounts starting with '5' get dimension CCP; all others get CCGO.
            sheet->cells(row, 12).setValue(XlValue(l.account.startsWith(QLatin1Char('5')) ? QStringLiteral("CCP") : QStringLiteral("CCGO")));
            sheet->cells(row, 13).setValue(XlValue(f("SegmencontDepto").text()));
            sheet->cells(row, 14).setValue(XlValue(l.amount.rounded(2).toDouble()));
            // REFERENCIA 1 copies the REFDISTRIB text already written in column 10.
            sheet->cells(row, 15).setValue(XlValue(sheet->cells(row, 10).value()));
            if (progressed())
                break;
        }
    }
    // Returns finish's result, which is void, so the entry is delivered even after an abort.
    if (gAbort)
        return finish();
    // Global perceptions, then global deductions.
    for (const char *kind : {"P", "D"}) {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Movs") + QLatin1String(kind)
                                               + QStringLiteral("G ORDER BY NumConcep"));
        sql::FieldReader f(rs);
        for (; !rs.Eof() && !gAbort; rs.MoveNext()) {
            // Global lines always go on the main sheet, with the concept's own account.
            WriteJournalLine(st, true,
                             {QLatin1String(kind), f("NumConcep").toInt(), f("DscConcep").text().trimmed(), QString(),
                              f("ctacwConcep").text().trimmed(), f("tipmovcwConcep").text() == QLatin1String("T"), f("Tot").toCurrency()});
            if (progressed())
                break;
        }
    }
    if (gAbort)
        return finish();
    // Net pay, credited to perception 1's contra account.
    {
        // Writes the net line only when the period has net movements. It is credited and does not
        // step the progress bar.
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_MovsNETO WHERE Movs>0"));
        if (!rs.Eof())
            WriteJournalLine(st, true, {QString(), 0, QStringLiteral("NETO"), QString(), st.netContra, true, rs.Fields(0).toCurrency()});
    }
    // The obligations' contra lines, then the in-kind perceptions' counterparts.
    for (const auto &[table, kind] : {std::pair{"OT", "O"}, std::pair{"PE", "P"}}) {
        if (gAbort)
            break;
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Movs") + QLatin1String(table)
                                               + QStringLiteral(" ORDER BY NumConcep"));
        sql::FieldReader f(rs);
        for (; !rs.Eof() && !gAbort; rs.MoveNext()) {
            WriteJournalLine(st, true, {QLatin1String(kind), f("NumConcep").toInt(), f("DscConcep").text().trimmed(), QString(),
                                        f("ContraCta").text().trimmed(), true, f("Tot").toCurrency()});
            if (progressed())
                break;
        }
    }
    // Leaves the main sheet active with the cursor on its last written row before delivery.
    gXlSheet = st.mainSheet;
    SelectCells(st.mainRow, 1);
    finish();
}
