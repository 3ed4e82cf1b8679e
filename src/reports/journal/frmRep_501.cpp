/*
 * Builds the payroll journal-entry workbook for one period. BuildTempTables first turns the
 * period's movements into SQL temp tables grouped by how each concept is booked, and counts the
 * lines and the movements that reach no line. runReport then reads the account-digit tables and
 * opens two sheets with the same header, one for the entry and one for lines whose account could
 * not be completed. It writes seven sections of debits and credits through WriteJournalLine, then
 * adds the totals. Entry501 carries the state all these steps share: both sheets with their last
 * written rows, the digit tables, and the obligations' contra totals in the order they were first
 * seen.
 */
#include "frmRep_501.h"

#include "AccountDigits.h"
#include "Catalogs.h"
#include "RunOutcome.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "Globals.h"
#include "JournalChecks.h"
#include "ReportRun.h"
#include "SqlText.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QDate>
#include <QHash>

using namespace journal;

// Named, not anonymous: the other entries of this folder have helpers of the same names.
namespace solomon {

const QString kNotGenerated = QStringLiteral("Póliza NO Generada");   // the missing-table refusal
// This is the amount format for columns F and G of both sheets, applied by WriteSheetHeader
// through FormatImportSheet.
const QString kAmountFormat501 = QStringLiteral("#,##0.00_);[RED](#,##0.00);#,##0.00_)");

struct ContraTotal
{
    QString account;
    Currency amount;
    QString description;
};

struct Entry501 : JournalWindow::EntryState
{
    // These are filled in runReport in the order P, O, N, D. Only D may be left not found without
    // refusing the run.
    AccountDigitsTable tables[4];   // P, O, N, D
    XlWorksheet *journalSheet = nullptr;
    XlWorksheet *missingSheet = nullptr;
    // journalRow and missingRow hold the last row written on each sheet. Row 1 is the header, and
    // WriteJournalLine increments the row before writing, so the first line lands on row 2.
    int journalRow = 1;
    int missingRow = 1;
    // contraOrder keeps the first-seen order of obligation concepts, and contraTotals holds the
    // running sum for each one, so section 6 writes them in the order section 1 met them.
    QList<qint32> contraOrder;
    QHash<qint32, ContraTotal> contraTotals;

    QString conceptText() const
    {
        // Example: typeName "Semanal" and period 3 give "Semanal 3" followed by the end date's
        // year, padded to four digits.
        return typeName + QLatin1Char(' ') + QString::number(choice.period) + QLatin1Char(' ')
               + QString::number(endDate.year()).rightJustified(4, QLatin1Char('0'));
    }
    QString departmentText(const QString &department) const
    {
        // Only the first three letters of the type are used, followed by the department's
        // description. For example: "Sem 3", then the year, then the department.
        return typeName.left(3) + QLatin1Char(' ') + QString::number(choice.period) + QLatin1Char(' ')
               + QString::number(endDate.year()).rightJustified(4, QLatin1Char('0')) + QLatin1Char(' ') + department;
    }
};

// #Temp_MovsPer<name>: the period's movements of the concepts in #Temp_<concepts> (joined on their
// idColumn), with the employee and the movement's id when asked and only the non-zero ones when asked.
void createPeriodMovements(ReportRun &run, const QString &movs, const QString &name, const QString &concepts,
                           const QString &idColumn, bool employee, bool nonZero)
{
    // The concept table's columns come in through C.*, so the result keeps each concept's number,
    // description and accounts next to the movement's amount and its idcM.
    run.createTempTable(QStringLiteral("MovsPer") + name,
                        QStringLiteral("SELECT SQ1.*,C.* into #Temp_MovsPer") + name + QStringLiteral(" FROM (SELECT M.idconcepto as idcM,")
                            + (employee ? QStringLiteral("M.idempleado,M.idmovtopdo as IdMov,") : QString()) + QStringLiteral("M.importetotal FROM ") + movs
                            + QStringLiteral(" as M INNER JOIN #Temp_Periodo as P ON M.idperiodo=P.idperiodo) as SQ1 INNER JOIN #Temp_")
                            + concepts + QStringLiteral(" as C ON SQ1.idcM=C.") + idColumn
                            + (nonZero ? QStringLiteral(" WHERE SQ1.importetotal<>0") : QString()));
}

qint64 BuildTempTables(ReportRun &run, Entry501 &st)
{
    // The movement table depends on the mode: closed periods for "Histórico", the working period
    // for "Vigente".
    const QString movs = st.choice.movements();
    run.createTempTable(QStringLiteral("EmpsDepto"),
                        QStringLiteral("SELECT E.idempleado,D.iddepartamento as IdDepto,D.numerodepartamento as NumDepto,D.descripcion as DscDepto,D.cuentacw INTO #Temp_EmpsDepto"
                                       " FROM dbo.nom10001 as E INNER JOIN dbo.nom10003 as D ON E.iddepartamento=D.iddepartamento"));
    // Each call to step(0) lets a stop end the build early. Returning 0 lines then makes
    // entryFound log the abort.
    if (run.step(0))
        return 0;
    // #Temp_Periodo holds the id of the chosen period, and every movement table below is joined on
    // it.
    run.createTempTable(QStringLiteral("Periodo"),
                        QStringLiteral("SELECT idperiodo into #Temp_Periodo FROM dbo.nom10002 WHERE idtipoperiodo=")
                            + sql::number(qint64(st.choice.typeId)) + QStringLiteral(" And ejercicio=") + sql::number(qint64(st.choice.exercise))
                            + QStringLiteral(" And numeroperiodo=") + sql::number(qint64(st.choice.period)));
    // The net concept carries the net-pay line's account: its contra account, or,
    // where the payroll keeps it in the concept's own account, that one.
    CreateConceptTable(run, QStringLiteral("ConcepN"),
                       QStringLiteral("idconcepto as idcN,numeroconcepto as NumConcep,descripcion as DscConcep,"
                                      "CASE WHEN ISNULL(contracuentacw,'')='' THEN ISNULL(cuentacw,'') ELSE contracuentacw END as CCtaConcep"),
                       QStringLiteral("tipoconcepto='N' And numeroconcepto=0"));
    // No zero filter and no employee columns here, because only the net concept's total is needed.
    createPeriodMovements(run, movs, QStringLiteral("N"), QStringLiteral("ConcepN"), QStringLiteral("idcN"), false, false);
    CreateMovementSums(run, QStringLiteral("N"), QStringLiteral("MovsPerN"), QStringLiteral("NumConcep,DscConcep,CCtaConcep"));
    // Perception 38 booked by department is debited with the department lines: a
    // second debit to its own account would count it twice. Perception 32 keeps its
    // credit whatever its mode: it is the counterpart of its debit.
    CreateConceptTable(run, QStringLiteral("Conceps32y38"),
                       QStringLiteral("idconcepto as idcP,numeroconcepto as NumConcep,descripcion as DscConcep,cuentacw,contracuentacw"),
                       QStringLiteral("tipoconcepto='P' And (numeroconcepto=32 Or (numeroconcepto=38 And ISNULL(RTRIM(contabcuentacw),'')<>'D'))"));
    // This table also has no zero filter. Its zero movements are left out of the line count below
    // instead.
    createPeriodMovements(run, movs, QStringLiteral("32y38"), QStringLiteral("Conceps32y38"), QStringLiteral("idcP"), false, false);
    CreateMovementSums(run, QStringLiteral("32y38"), QStringLiteral("MovsPer32y38"), QStringLiteral("NumConcep,DscConcep,cuentacw,contracuentacw"));
    if (run.step(0))
        return 0;
    const QString deductionColumns = QStringLiteral("idconcepto as idcD,numeroconcepto as NumConcep,descripcion as DscConcep,cuentacw");
    // The global deductions (DG) and the per-employee deductions (DE) share these columns. Both
    // are limited to especie=0, so deductions in kind never reach the entry.
    CreateConceptTable(run, QStringLiteral("ConcepsDG"), deductionColumns, QStringLiteral("tipoconcepto='D' And contabcuentacw='G' And especie=0"));
    createPeriodMovements(run, movs, QStringLiteral("DG"), QStringLiteral("ConcepsDG"), QStringLiteral("idcD"), false, true);
    CreateMovementSums(run, QStringLiteral("DG"), QStringLiteral("MovsPerDG"), QStringLiteral("NumConcep,DscConcep,cuentacw"));
    CreateConceptTable(run, QStringLiteral("ConcepsDE"), deductionColumns, QStringLiteral("tipoconcepto='D' And contabcuentacw='E' And especie=0"));
    createPeriodMovements(run, movs, QStringLiteral("DE"), QStringLiteral("ConcepsDE"), QStringLiteral("idcD"), true, true);
    // Movements whose employee has no row in dbo.nom10001 drop out here. The omitted count below
    // counts them as the difference between #Temp_MovsPerDE and #Temp_MovsDE.
    run.createTempTable(QStringLiteral("MovsDE"),
                        QStringLiteral("SELECT M.*,E.codigoempleado into #Temp_MovsDE FROM #Temp_MovsPerDE as M INNER JOIN"
                                       " dbo.nom10001 as E ON M.idempleado=E.idempleado"));
    if (run.step(0))
        return 0;
    CreateConceptTable(run, QStringLiteral("ConcepsPOD"),
                       QStringLiteral("idconcepto as idcPOD,tipoconcepto,numeroconcepto as NumConcep,descripcion as DscConcep,"
                                      "contracuentacw as CCtaConcep"),
                       QStringLiteral("tipoconcepto IN ('P','O','D') And contabcuentacw='D'"));
    createPeriodMovements(run, movs, QStringLiteral("POD"), QStringLiteral("ConcepsPOD"), QStringLiteral("idcPOD"), true, true);
    // Movements of employees without a department drop out in this join, and they are counted the
    // same way as the DE losses.
    run.createTempTable(QStringLiteral("MovsPODuno"),
                        QStringLiteral("SELECT M.*,D.IdDepto,D.NumDepto,D.DscDepto,D.cuentacw into #Temp_MovsPODuno FROM #Temp_MovsPerPOD as M INNER JOIN"
                                       " #Temp_EmpsDepto as D ON M.idempleado=D.idempleado"));
    CreateMovementSums(run, QStringLiteral("POD"), QStringLiteral("MovsPODuno"),
                       QStringLiteral("IdDepto,NumDepto,DscDepto,cuentacw,tipoconcepto,idcPOD,NumConcep,DscConcep,CCtaConcep"));
    // Lines of every kind count: a period with only global or per-employee deductions
    // is a journal entry too. Movements that reach no line are counted for the message;
    // the period by its id, so that the movement table is read through its index.
    // Global and per-employee deductions in kind are not among them: they are outside
    // the net pay, and the entry leaves them out on purpose.
    qint64 periodId = 0;
    {
        sql::Recordset p = gCnn.OpenRecordset(QStringLiteral("SELECT idperiodo FROM #Temp_Periodo"));
        // An empty #Temp_Periodo leaves the id at 0.
        periodId = p.Eof() ? 0 : p.Fields(0).toInt();
    }
    st.periodId = periodId;
    // The first column counts the lines: the grouped rows of POD and DG, the per-employee DE
    // movements, and the non-zero 32/38 and net movements. The second column counts the movements
    // that reach no line: the losses in the two joins plus the non-zero movements whose concept
    // none of the selections above cover.
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM #Temp_MovsPOD)+(SELECT COUNT(*) FROM #Temp_MovsDG)+(SELECT COUNT(*) FROM #Temp_MovsDE)"
                       "+(SELECT COUNT(*) FROM #Temp_MovsPer32y38 WHERE importetotal<>0)+(SELECT COUNT(*) FROM #Temp_MovsPerN WHERE importetotal<>0),"
                       "(SELECT COUNT(*) FROM #Temp_MovsPerPOD)-(SELECT COUNT(*) FROM #Temp_MovsPODuno)"
                       "+(SELECT COUNT(*) FROM #Temp_MovsPerDE)-(SELECT COUNT(*) FROM #Temp_MovsDE)"
                       "+(SELECT COUNT(*) FROM ")
        + movs
        + QStringLiteral(" as M INNER JOIN dbo.nom10004 as C ON M.idconcepto=C.idconcepto WHERE M.idperiodo=") + sql::number(periodId)
        + QStringLiteral(" AND M.importetotal<>0 AND C.tipoconcepto IN ('P','O','D','N')"
                         " AND NOT ((C.tipoconcepto='N' AND C.numeroconcepto=0) OR (C.tipoconcepto='P' AND C.numeroconcepto IN (32,38))"
                         " OR (C.tipoconcepto='D' AND C.contabcuentacw IN ('G','E'))"
                         " OR (C.tipoconcepto IN ('P','O','D') AND C.contabcuentacw='D')))"));
    st.balance.omittedMovements = rs.Fields(1).toInt();
    return rs.Fields(0).toInt();
}

void WriteSheetHeader(XlWorksheet *sheet, const Entry501 &st)
{
    using Kind = EntryColumn::Kind;
    // The header row is row 1: the LEVEL0 marker, GJ and N codes, H over the debit column, and the
    // amount format on F and G. The panes freeze at row 2, column A.
    FormatImportSheet(sheet, 8, 12,
                      {{"LEVEL0", 12, Kind::General}, {"", 12}, {"GJ", 15}, {"N", 15}, {"", 15}, {"H", 15, Kind::Amount},
                       {"", 15, Kind::Amount}, {"", 20}, {"", 20}},
                      kAmountFormat501, 1);
    // E1 gets the period's end date as a year followed by a two-digit month, stored as text.
    sheet->cells(1, 5).setValue(XlValue(st.endDate.toString(QStringLiteral("yyyyMM"))));
    SetFontBold(1, 1, 1, 9);
    SetBottomBorder(1, 1, 1, 9, false, true);
    sheet->cells(1, 1).select();
}

void WriteJournalLine(Entry501 &st, bool journal, const QString &account, qint32 dept, Currency amount, const QString &text,
                      const QString &conceptName, bool credit, const QString &kind, qint64 number)
{
    XlWorksheet *sheet = journal ? st.journalSheet : st.missingSheet;
    // A reference is used so that the increment below advances the chosen sheet's own counter.
    int &row = journal ? st.journalRow : st.missingRow;
    ++row;
    sheet->cells(row, 1).setValue(XlValue(QStringLiteral("LEVEL1")));
    sheet->cells(row, 2).setValue(XlValue(account));
    // A department number of 0 or less leaves column C empty, as the non-department sections do by
    // passing 0.
    sheet->cells(row, 3).setValue(XlValue(dept > 0 ? QString::number(dept) : QString()));
    sheet->cells(row, 4).setValue(XlValue(st.typeName.left(3) + QLatin1Char(' ') + QString::number(st.choice.period)));
    sheet->cells(row, 5).setValue(XlValue(st.endDate.toString(QStringLiteral("dd/MM/yyyy"))));
    // Debits go to column F and credits to column G, and the SUM totals at the end add these two
    // columns.
    sheet->cells(row, credit ? 7 : 6).setValue(XlValue(amount.toDouble()));
    sheet->cells(row, 8).setValue(XlValue(text));
    sheet->cells(row, 9).setValue(XlValue(conceptName));
    // Only lines on the entry sheet go into the balance. Lines on the missing-account sheet are
    // only counted.
    st.book(journal, amount, credit, kind, number);
}

} // namespace solomon

// This sets the number, the caption and newExerciseResetsType = true. extraHeight stays 0, so the
// window uses the shortest layout, and secondTypeFirst stays false, so it opens on the first type.
frmRep_501::frmRep_501(QWidget *parent) : JournalWindow({QStringLiteral("501"), ReportTitle(), true}, parent) {}

QString frmRep_501::ReportTitle() { return QStringLiteral(" Póliza para SOLOMON "); }

void frmRep_501::runReport(ReportRun &run)
{
    using namespace solomon;
    Entry501 st;
    // The -1 is passed to startEntry as the net concept id that the balance reads the movements
    // against.
    const qint64 kEveryNetConcept = -1;
    if (!startEntry(run, st, [&] { return BuildTempTables(run, st); }, kEveryNetConcept))
        return;
    static const char *const kTables[4] = {"P", "O", "N", "D"};
    for (int t = 0; t < 4; ++t) {
        st.tables[t] = ReadAccountDigitsTable(QString::fromLatin1(kTables[t]), st.typeName);
        // A missing P, O or N table refuses the run before the workbook is opened, so nothing is
        // produced.
        if (t < 3 && !st.tables[t].found()) {
            run.nothingProduced(QStringLiteral("\r\n Tabla '") + QLatin1String(kTables[t]) + QStringLiteral("' NO Encontrada:\r\n\r\n")
                                    + QString(5, QLatin1Char(' ')) + QStringLiteral("' Con Digs Cta para Depto_Concep, Periodo '")
                                    + st.typeName + QLatin1Char('\''),
                                kNotGenerated);
            return;
        }
    }
    const AccountDigitsTable &tableP = st.tables[0], &tableO = st.tables[1], &tableN = st.tables[2], &tableD = st.tables[3];

    StartWorkbook(run);
    st.journalSheet = gXlBook->worksheet(1);
    // The missing-account sheet is named and headed first. Both sheets then share the same header
    // layout.
    st.missingSheet = gXlBook->addWorksheet(nullptr, st.journalSheet);
    const QString sheetName = st.typeName + QLatin1Char(' ') + QString::number(st.choice.period) + QLatin1Char(' ')
                              + QString::number(st.choice.exercise).rightJustified(4, QLatin1Char('0'));
    // Both names are cut to 31 characters, the length Excel allows for a sheet name.
    st.missingSheet->setName((QStringLiteral("SIN Cta (") + sheetName + QLatin1Char(')')).left(31));
    WriteSheetHeader(st.missingSheet, st);
    st.journalSheet->setName(sheetName.left(31));
    WriteSheetHeader(st.journalSheet, st);
    // WriteSheetHeader left gXlSheet on the last sheet it formatted, so it is pointed back at the
    // entry sheet.
    gXlSheet = st.journalSheet;

    // Every early exit goes through finish, so an aborted run still delivers the workbook up to
    // its last written row.
    auto finish = [&] {
        gXlSheet = st.journalSheet;
        deliverEntry(run, st.journalRow, st.balance.warningText());
    };
    const QString conceptText = st.conceptText();

    // 1: perceptions and obligations by department, debits.
    {
        // Sorting tipoconcepto DESC puts the perceptions (P) before the obligations (O) within
        // each department.
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT * FROM #Temp_MovsPOD WHERE tipoconcepto IN ('P','O')"
                           " ORDER BY NumDepto,IdDepto,tipoconcepto DESC,NumConcep,idcPOD"));
        run.setProgressMax(100);
        const int total = rs.RecordCount();
        int done = 0;
        sql::FieldReader f(rs);
        for (; !rs.Eof(); rs.MoveNext()) {
            if (gAbort)
                break;
            const bool perception = f("tipoconcepto").text() == QLatin1String("P");
            const qint32 conceptNo = qint32(f("NumConcep").toInt());
            QString account = f("cuentacw").text();
            // LookupAccountDigits completes account from the P or O table. When it fails, the line
            // goes to the missing-account sheet.
            const bool found = LookupAccountDigits(conceptNo, account, perception ? tableP : tableO);
            const Currency amount = f("Tot").toCurrency();
            WriteJournalLine(st, found, account, qint32(f("NumDepto").toInt()), amount, st.departmentText(f("DscDepto").text()),
                             f("DscConcep").text(), false, perception ? QStringLiteral("P") : QStringLiteral("O"), conceptNo);
            // Only obligations found in table O build up a contra credit. For example, 100.25 and
            // 50.10 for one concept in two departments give a single credit of 150.35 in section
            // 6.
            if (found && !perception) {
                auto it = st.contraTotals.find(conceptNo);
                if (it == st.contraTotals.end()) {
                    st.contraOrder << conceptNo;
                    it = st.contraTotals.insert(conceptNo, {f("CCtaConcep").text(), Currency(), f("DscConcep").text()});
                }
                // The total is rounded to two places after each addition, so the credit matches
                // the sum of the rounded lines.
                it->amount = (it->amount + amount).rounded(2);
            }
            // The qint64 keeps done*100 from overflowing. For example, 37 of 200 rows gives a
            // progress of 18.
            if (run.step(int(qint64(++done) * 100 / total)))
                break;
        }
    }
    if (gAbort)
        return finish();

    // The lines of one of the run's tables; false when the run is aborted.
    auto eachRow = [&](const QString &select, const std::function<void(sql::FieldReader &)> &line) {
        sql::Recordset rs = gCnn.OpenRecordset(select);
        sql::FieldReader f(rs);
        for (; !rs.Eof(); rs.MoveNext()) {
            // The check runs before each row, so a stop writes nothing more and the caller goes to
            // finish.
            if (run.step(0))
                return false;
            line(f);
        }
        return true;
    };

    // 2: perceptions 38 (debit, its account) and 32 (credit, its contra account).
    if (!eachRow(QStringLiteral("SELECT * FROM #Temp_Movs32y38 ORDER BY NumConcep DESC"), [&](sql::FieldReader &f) {
            const bool is38 = f("NumConcep").toInt() == 38;
            WriteJournalLine(st, true, is38 ? f("cuentacw").text() : f("contracuentacw").text(), 0, f("Tot").toCurrency(),
                             conceptText, f("DscConcep").text(), !is38, QStringLiteral("P"), f("NumConcep").toInt());
        }))
        return finish();
    // On the missing-account sheet, a row is skipped between sections so that each section's lines
    // stand apart. Section 2 writes only to the entry sheet.
    ++st.missingRow;

    // 3: global deductions, credits.
    if (!eachRow(QStringLiteral("SELECT * FROM #Temp_MovsDG ORDER BY NumConcep"), [&](sql::FieldReader &f) {
            const QString account = f("cuentacw").text();
            // A global deduction without an account goes to the missing-account sheet. No digit
            // table is consulted.
            WriteJournalLine(st, !account.isEmpty(), account, 0, f("Tot").toCurrency(), conceptText, f("DscConcep").text(), true,
                             QStringLiteral("D"), f("NumConcep").toInt());
        }))
        return finish();
    ++st.missingRow;

    // 4: deductions by department, credits.
    if (!eachRow(QStringLiteral("SELECT * FROM #Temp_MovsPOD WHERE tipoconcepto IN ('D') ORDER BY NumDepto,IdDepto,NumConcep,idcPOD"),
                 [&](sql::FieldReader &f) {
                     QString account = f("cuentacw").text();
                     // Department deductions are completed from table D. When that table was not
                     // found, the lookup's result decides where each line goes.
                     const bool found = LookupAccountDigits(qint32(f("NumConcep").toInt()), account, tableD);
                     WriteJournalLine(st, found, account, qint32(f("NumDepto").toInt()), f("Tot").toCurrency(),
                                      st.departmentText(f("DscDepto").text()), f("DscConcep").text(), true, QStringLiteral("D"),
                                      f("NumConcep").toInt());
                 }))
        return finish();
    ++st.missingRow;

    // 5: deductions per employee, one credit per movement: two loans of one concept are two
    // movements of the employee, put in the order of their ids.
    if (!eachRow(QStringLiteral("SELECT * FROM #Temp_MovsDE ORDER BY NumConcep,codigoempleado,IdMov"), [&](sql::FieldReader &f) {
            const QString account = f("cuentacw").text();
            const QString code = f("codigoempleado").text();
            // The account is the concept account's first four characters followed by the employee
            // code. For example, "2105" and code "E17" give "2105E17". The amount comes from the
            // movement itself, not from a sum.
            WriteJournalLine(st, !account.isEmpty(), account.left(4) + code, 0, f("importetotal").toCurrency(),
                             QLatin1Char('[') + code + QStringLiteral("] ") + conceptText, f("DscConcep").text(), true,
                             QStringLiteral("D"), f("NumConcep").toInt());
        }))
        return finish();
    if (gAbort)
        return finish();

    // 6: the obligations' contra accounts, credits.
    for (qint32 conceptNo : std::as_const(st.contraOrder)) {
        const ContraTotal &c = st.contraTotals[conceptNo];
        WriteJournalLine(st, true, c.account, 0, c.amount, conceptText, c.description, true, QStringLiteral("O"), conceptNo);
    }

    // 7: net pay, credit to the net concept's contra account completed with table N.
    {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_MovsN ORDER BY NumConcep,DscConcep"));
        sql::FieldReader f(rs);
        for (; !rs.Eof(); rs.MoveNext()) {
            QString account = f("CCtaConcep").text();
            // An empty contra account skips the lookup, so the line goes to the missing-account
            // sheet without consulting table N.
            const bool found = !account.isEmpty() && LookupAccountDigits(qint32(f("NumConcep").toInt()), account, tableN);
            WriteJournalLine(st, found, account, 0, f("Tot").toCurrency(), conceptText, f("DscConcep").text(), true,
                             QStringLiteral("N"), f("NumConcep").toInt());
        }
    }

    // Totals, and the batch row's control total: the credit sum.
    gXlSheet = st.journalSheet;
    const int n = st.journalRow;
    SelectCells(n, 1);
    // One blank row separates the totals from the lines. For example, 40 lines end at row 41 and
    // the totals go on row 43.
    const int t = n + 2;
    st.journalSheet->cells(t, 5).setValue(XlValue(QStringLiteral("TOTALES")));
    SetFontBold(t, 4, t, 7);
    SetTopBorder(t, 4, t, 7, true);
    // Column F adds the debits and column G the credits, from row 2 down to the last line.
    st.journalSheet->cells(t, 6).setFormula(QStringLiteral("=SUM(") + CellAddress(2, 6) + QLatin1Char(':') + CellAddress(n, 6)
                                            + QLatin1Char(')'));
    st.journalSheet->cells(t, 7).setFormula(QStringLiteral("=SUM(") + CellAddress(2, 7) + QLatin1Char(':') + CellAddress(n, 7)
                                            + QLatin1Char(')'));
    SetNumberFormat(1, 7, QStringLiteral("#,##0.00_);[RED](#,##0.00);#,##0.00_)"));
    // G1 repeats the credit total, so the header row carries the control total that the amount
    // format above shows.
    st.journalSheet->cells(1, 7).setFormula(QLatin1Char('=') + CellAddress(t, 7));
    SelectCells(t, 1);
    finish();
}
