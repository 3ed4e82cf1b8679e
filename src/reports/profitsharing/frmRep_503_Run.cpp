// The run of the pension-plan list and the sheet it writes.

#include "frmRep_503.h"

#include "Catalogs.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QComboBox>
#include <QRadioButton>

namespace {

// One output row of the sheet: the employee code, a movement code from kCodes and its nonzero
// amount.
struct ListRow
{
    QString code;
    int movement = 0;
    Currency amount;
};

} // namespace

// Builds the temp tables in dependency order: the periods in the range, three movement tables with
// one per concept slot, their union, per-employee sums, and those sums joined to employee codes.
// It then reads the result by employee code, splits each employee's sums into movement rows and
// writes them to a three-column sheet.
void frmRep_503::runReport(ReportRun &run)
{
    const bool obligation = optPO[1]->isChecked();
    const bool current = optVigHis[0]->isChecked();
    const qint32 typeId = m_cascade->periodTypeId();
    const int exercise = m_cascade->exercise();
    const int first = m_cascade->firstPeriod();
    const int last = m_cascade->lastPeriod();
    // Maps concept slot 1..3 to a combo index. Obligations use combos 3 and 4 and perceptions use
    // 0 and 1, while slot 3, the deduction, always reads combo 2.
    const std::array<int, 3> lists = obligation ? std::array<int, 3>{3, 4, 2} : std::array<int, 3>{0, 1, 2};

    // Set before anything else, so every early return below ends the run with the not-found
    // message.
    run.nothingProduced(NothingFoundText());
    {
        HourglassScope busy;
        // Both bounds are inclusive, so periods 3 to 5 of the chosen type and exercise give three
        // ids.
        run.createTempTable(QStringLiteral("Periodos"),
                            QStringLiteral("SELECT idperiodo INTO #Temp_Periodos FROM dbo.nom10002 WHERE idtipoperiodo=%1 And ejercicio=%2"
                                           " And numeroperiodo>=%3 And numeroperiodo<=%4")
                                .arg(typeId)
                                .arg(exercise)
                                .arg(first)
                                .arg(last));
        // The first mode option reads dbo.nom10008 and the other reads dbo.nom10007.
        const QString movements = current ? QStringLiteral("dbo.nom10008") : QStringLiteral("dbo.nom10007");
        for (int i = 1; i <= 3; ++i) {
            const qint64 conceptId = cboPPDOO[lists[i - 1]]->currentData().toLongLong();
            QStringList columns;
            // Each slot fills only its own ImpCon column and puts a float zero in the other two.
            // For slot 2 the columns are 0, importetotal, 0, so the three tables line up for UNION
            // ALL.
            for (int c = 1; c <= 3; ++c)
                columns << (c == i ? QStringLiteral("M.importetotal as ImpCon%1").arg(c) : QStringLiteral("Cast(0 as float) as ImpCon%1").arg(c));
            run.createTempTable(QStringLiteral("MovsCon%1").arg(i),
                                QStringLiteral("SELECT M.idempleado,") + columns.join(QLatin1Char(','))
                                    + QStringLiteral(" INTO #Temp_MovsCon%1 FROM ").arg(i) + movements
                                    + QStringLiteral(" as M INNER JOIN #Temp_Periodos as P ON M.idperiodo=P.idperiodo WHERE M.idconcepto=")
                                    + QString::number(conceptId) + QStringLiteral(" And M.importetotal<>0"));
        }
        // UNION ALL keeps every movement, so identical rows from different periods are still
        // counted.
        run.createTempTable(QStringLiteral("MovsAll"),
                            QStringLiteral("SELECT * INTO #Temp_MovsAll FROM #Temp_MovsCon1 UNION ALL SELECT * FROM #Temp_MovsCon2"
                                           " UNION ALL SELECT * FROM #Temp_MovsCon3"));
        // One row per employee with the three concept totals; an employee with movements in only
        // one slot gets zeros in the other two sums.
        run.createTempTable(QStringLiteral("MovsAgrup"),
                            QStringLiteral("SELECT idempleado,sum(ImpCon1) as TImpCon1,sum(ImpCon2) as TImpCon2,sum(ImpCon3) as TImpCon3"
                                           " INTO #Temp_MovsAgrup FROM #Temp_MovsAll GROUP BY idempleado"));
        // The inner join drops sums whose employee id has no row in dbo.nom10001.
        run.createTempTable(QStringLiteral("EmpsMovs"),
                            QStringLiteral("SELECT E.codigoempleado,M.* INTO #Temp_EmpsMovs FROM #Temp_MovsAgrup as M"
                                           " INNER JOIN dbo.nom10001 as E ON M.idempleado=E.idempleado"));
    }
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_EmpsMovs as E ORDER BY E.codigoempleado"));
    const int count = rs.RecordCount();
    // No employee had a nonzero movement, so the run ends with the message set above.
    if (count <= 0)
        return;
    // Worked out once for the whole run. The second factor option takes the complement.
    const Currency factor = EffectiveFactor(m_factor, optFacNoDedExe[1]->isChecked());
    const int fCode = rs.FieldIndex(QStringLiteral("codigoempleado"));
    const int f1 = rs.FieldIndex(QStringLiteral("TImpCon1")), f2 = rs.FieldIndex(QStringLiteral("TImpCon2")),
              f3 = rs.FieldIndex(QStringLiteral("TImpCon3"));
    static constexpr std::array<int, 5> kCodes = {1, 2, 3, 5, 6};
    QList<ListRow> rows;
    // Progress is kept in percent: after 100 of 400 employees, step receives 25.
    run.setProgressMax(100);
    int done = 0;
    bool aborted = false;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (gAbort) {
            aborted = true;
            break;
        }
        const QString code = rs.Fields(fCode).text();
        const auto amounts = SplitAmounts(rs.Fields(f1).toCurrency(), rs.Fields(f2).toCurrency(), rs.Fields(f3).toCurrency(), factor);
        // Zero amounts are skipped, so an employee without the second concept gets no code-2 row.
        for (int k = 0; k < 5; ++k)
            if (amounts[k] != Currency())
                rows.append({code, kCodes[k], amounts[k]});
        ++done;
        // A true result from step is taken as an abort and stops the reading.
        if (run.step(done * 100 / count)) {
            aborted = true;
            break;
        }
    }
    rs.Close();
    // Amounts that cancel out leave nothing to list: say so rather than hand over an empty sheet.
    if (rows.isEmpty()) {
        // Only an abort replaces the message; otherwise the not-found text set at the start stays.
        if (aborted)
            run.nothingProduced(AbortedBeforeOutputText());
        return;
    }

    StartWorkbook(run);
    UseFirstSheetOnly(10, 13);
    QString type = m_cascade->periodTypeName();
    // Drops "PERIODO" and everything before it, matching any letter case and skipping its seven
    // letters. For example, "Periodo Semanal" becomes "Semanal".
    const int at = type.toUpper().indexOf(QLatin1String("PERIODO"));
    if (at >= 0)
        type = type.mid(at + 7).trimmed();
    QDate start, end;
    GetPeriodDates(typeId, first, last, start, end, exercise);
    // The sheet name is the first three letters of the type, the period number and its start date,
    // so "Semanal" and period 3 give "Sem3_" followed by yyyyMMdd. A range adds " a " and the same
    // form for the last period and its end date.
    QString name = type.left(3) + QString::number(first) + QLatin1Char('_') + start.toString(QStringLiteral("yyyyMMdd"));
    if (first < last)
        name += QStringLiteral(" a ") + type.left(3) + QString::number(last) + QLatin1Char('_') + end.toString(QStringLiteral("yyyyMMdd"));
    gXlSheet->setName(SafeSheetName(name));
    FormatColumn(1, 11, true, QString(), true, false, 0, false, QString(), 0);
    // The "####;;" format shows positive codes and leaves the negative and zero sections blank.
    FormatColumn(2, 8, false, QStringLiteral("####;;"), false, false, 0, false, QString(), 0);
    // A negative amount keeps its sign on screen: an unsigned figure would read as a payment.
    FormatColumn(3, 12, false, QStringLiteral("#,##0.00;-#,##0.00;\\ "), false, false, 0, false, QString(), 0);
    // The data starts at row 1, with no header row.
    int r = 0;
    for (const ListRow &row : rows) {
        ++r;
        gXlSheet->cells(r, 1).setValue(XlValue(row.code));
        gXlSheet->cells(r, 2).setValue(XlValue(row.movement));
        gXlSheet->cells(r, 3).setValue(XlValue(row.amount.toDouble()));
    }
    gXlSheet->cells(r, 1).select();
    // The trimmed title is passed with the abort state and the last written row.
    DeliverWorkbook(run, ReportTitle().trimmed(), aborted, r);
}
