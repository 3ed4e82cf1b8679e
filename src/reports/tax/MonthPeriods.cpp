/*
 * Works out which payroll periods of one period type and exercise make up each calendar month, and
 * builds the chain of server-side temporary tables that the monthly recalculation reads.
 * LoadMonthPeriods reads the period catalogue in period-number order and hands the rows to
 * BuildMonthPeriods. BuildMonthPeriods walks the rows once, opening a month at each start flag and
 * closing it at the next end flag. It then clears any month none of whose rows names it. rangeDays
 * sums days over a period-number window inside one built month, while BuildRecalcTempTables does
 * not use these spans and must create its tables in a fixed order, since each SELECT reads tables
 * made before it.
 */
#include "MonthPeriods.h"

#include "Database.h"
#include "EmployeeCodes.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodEmployeeData.h"
#include "ReportRun.h"
#include "SqlText.h"

#include <cmath>

namespace monthlyrecalc {

// Only rows inside the month's span count, and of those only the ones numbered from..to inclusive.
// For example, a month on rows 3..5, numbered 3, 4 and 5 with 7 days each, gives 14 for from=4,
// to=9. A month outside 1..12, or one cleared by BuildMonthPeriods (firstRow 0), yields 0.
int MonthPeriods::rangeDays(int month, int from, int to) const
{
    if (month < 1 || month > 12)
        return 0;
    const MonthSpan &m = months[month];
    int days = 0;
    // The loop also stops at the end of the list, so a span built from another list cannot index
    // past periods.
    for (int r = m.firstRow; r >= 1 && r <= m.lastRow && r <= periods.size(); ++r) {
        const PeriodRow &p = periods[r - 1];
        if (p.number >= from && p.number <= to)
            days += p.days;
    }
    return days;
}

// Rows must be in period order. A row with both flags opens and closes its month at once, because
// the start test runs before the end test. For example, rows 1 (start), 2 (end) and 3 (start, end)
// give month 1 rows 1..2 and month 2 row 3. Start flags after the twelfth month are ignored.
MonthPeriods BuildMonthPeriods(const QList<PeriodRow> &rows)
{
    MonthPeriods out;
    out.periods = rows;
    int month = 0;
    bool open = false;
    for (int r = 1; r <= rows.size(); ++r) {
        const PeriodRow &p = rows[r - 1];
        if (month < 12 && p.start) {
            ++month;
            out.months[month].firstPeriod = p.number;
            out.months[month].firstRow = r;
            open = true;
        }
        // A start met while a month is still open moves on to the next month and leaves the
        // earlier one without a lastRow, so the check below clears it.
        if (open && p.end) {
            out.months[month].lastPeriod = p.number;
            out.months[month].lastRow = r;
            open = false;
        }
    }
    // An empty list leaves every span zero and checkPassed true.
    if (rows.isEmpty())
        return out;
    for (int m = 1; m <= 12; ++m) {
        MonthSpan &span = out.months[m];
        bool accepted = false;
        // A span is accepted if any of its rows carries the month in mes. A span whose lastRow is
        // 0, or lies before firstRow, runs no iteration and is rejected.
        for (int r = span.firstRow; r >= 1 && r <= span.lastRow; ++r)
            if (rows[r - 1].month == m) {
                accepted = true;
                break;
            }
        // A rejected month is reset to the no-usable-periods state, and the whole result is marked
        // as failing the check.
        if (!accepted) {
            span = MonthSpan();
            out.checkPassed = false;
        }
    }
    return out;
}

MonthPeriods LoadMonthPeriods(qint32 typeId, int exercise)
{
    HourglassScope busy;
    QList<PeriodRow> rows;
    // The rows are ordered by period number because BuildMonthPeriods reads the flags in that
    // order. The type and exercise are formatted as numbers, so the query text holds only digits
    // there.
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT numeroperiodo,mes,iniciomes,finmes,diasdepago,septimos FROM dbo.nom10002 WHERE idtipoperiodo=")
        + QString::number(typeId) + QStringLiteral(" And ejercicio=") + QString::number(exercise)
        + QStringLiteral(" ORDER BY numeroperiodo"));
    for (; !rs.Eof(); rs.MoveNext()) {
        PeriodRow p;
        p.number = int(rs.Fields(0).toInt());
        // A null month stays 0, which matches no month 1..12 and so can never accept a span.
        p.month = rs.Fields(1).isNull() ? 0 : int(rs.Fields(1).toInt());
        p.start = !rs.Fields(2).isNull() && rs.Fields(2).toInt() != 0;
        p.end = !rs.Fields(3).isNull() && rs.Fields(3).toInt() != 0;
        // Each day field is truncated toward zero on its own before adding, so 7.5 and 1.5 give 8,
        // not 9. A null field counts 0.
        const auto whole = [](const sql::Field &f) { return f.isNull() ? 0 : int(std::trunc(f.toDouble())); };
        p.days = whole(rs.Fields(4)) + whole(rs.Fields(5));
        rows.append(p);
    }
    rs.Close();
    return BuildMonthPeriods(rows);
}

QString CatalogueWarning(int exercise)
{
    return QStringLiteral("Revise Catálogo Periodos del ") + QString::number(exercise) + QStringLiteral(" en el sistema de nómina");
}

// Each step creates one temporary table through run, and later SELECTs read the tables made
// earlier, so the order is fixed. Between stages, poll lets the UI process events and returns
// gAbort. A set abort ends the build with 0, the same value as an empty result.
int BuildRecalcTempTables(ReportRun &run, const RecalcSelection &s)
{
    HourglassScope busy;
    // The bounds are the user's typing: quoted, compared as text by the server.
    const auto codes = [&s](const QString &alias) {
        return EmployeeCodeBetween(alias + QStringLiteral("codigoempleado"), s.codeFrom, s.codeTo);
    };
    const auto poll = [] {
        DoEvents();
        return gAbort;
    };
    // These are the employees in the code range, which MovsPers and the non-current DiasPag branch
    // join against.
    run.createTempTable(QStringLiteral("EmpsRango"),
                        QStringLiteral("SELECT idempleado INTO #Temp_EmpsRango FROM dbo.nom10001 WHERE ") + codes(QString()));
    if (poll())
        return 0;
    // Holds only the chosen period numbers of this type and exercise, with each period's days as
    // diasdepago+septimos summed by the server.
    run.createTempTable(QStringLiteral("Periodos"),
                        QStringLiteral("SELECT idperiodo,(diasdepago+septimos) as DiasPer INTO #Temp_Periodos FROM dbo.nom10002"
                                       " WHERE idtipoperiodo=")
                            + QString::number(s.typeId) + QStringLiteral(" And ejercicio=") + QString::number(s.exercise)
                            + QStringLiteral(" And numeroperiodo>=") + QString::number(s.firstPeriod)
                            + QStringLiteral(" And numeroperiodo<=") + QString::number(s.lastPeriod));
    // The chosen periods' movements through the payroll's (period, employee) key: joined by
    // the employee alone, every movement of every employee's history was read and thrown away.
    run.createTempTable(QStringLiteral("MovsPers"),
                        QStringLiteral("SELECT M.idperiodo,M.idempleado,M.idconcepto,M.importetotal,M.importe1,M.importe2"
                                       " INTO #Temp_MovsPers FROM dbo.nom10007 as M INNER JOIN #Temp_EmpsRango as E"
                                       " ON M.idempleado=E.idempleado WHERE M.idperiodo IN (SELECT idperiodo FROM #Temp_Periodos)"));
    if (s.typeId == kCurrentDataPeriodType) {
        // The payroll keeps no per-period data for this type: reading it would
        // leave every employee without days and nothing recalculated. An employee
        // paid a cash perception in a period counts that period's days, less his
        // incidences of days without right to salary (absences, incapacities;
        // not vacations), as the annual adjustment counts them.
        run.createTempTable(QStringLiteral("DiasPag"),
                            QStringLiteral("SELECT SQ.*,P.DiasPer INTO #Temp_DiasPag FROM (SELECT D.cidperiodo,D.idempleado,"
                                           "ISNULL(A.Dias,0) as DiasAusente FROM (SELECT DISTINCT M.idperiodo as cidperiodo,"
                                           "M.idempleado FROM #Temp_MovsPers as M INNER JOIN dbo.nom10004 as C"
                                           " ON M.idconcepto=C.idconcepto WHERE C.tipoconcepto='P' And C.especie=0) as D"
                                           " LEFT OUTER JOIN (SELECT I.idperiodo,I.idempleado,SUM(I.valor) as Dias"
                                           " FROM dbo.nom10009 as I"
                                           " INNER JOIN dbo.nom10022 as T ON I.idtipoincidencia=T.idtipoincidencia"
                                           " INNER JOIN #Temp_Periodos as P2 ON I.idperiodo=P2.idperiodo"
                                           " WHERE T.derechosueldo=0 And T.tipoincidencia='D' And T.mnemonico<>'VAC'"
                                           " GROUP BY I.idperiodo,I.idempleado) as A"
                                           " ON A.idperiodo=D.cidperiodo And A.idempleado=D.idempleado)"
                                           " as SQ INNER JOIN #Temp_Periodos as P ON SQ.cidperiodo=P.idperiodo"));
    } else {
        // Uses per-period data already kept by the payroll. It takes each range employee's periods
        // with paid days above zero, limited to the chosen periods by the join with
        // #Temp_Periodos, and puts absence plus incapacity days in DiasAusente.
        run.createTempTable(QStringLiteral("DiasPag"),
                            QStringLiteral("SELECT SQ.*,P.DiasPer INTO #Temp_DiasPag FROM (SELECT M.cidperiodo,M.idempleado,"
                                           "(M.cdiasausencia+M.cdiasincapacidades) as DiasAusente FROM dbo.nom10034 as M"
                                           " INNER JOIN #Temp_EmpsRango as E ON M.idempleado=E.idempleado WHERE M.cdiaspagados>0)"
                                           " as SQ INNER JOIN #Temp_Periodos as P ON SQ.cidperiodo=P.idperiodo"));
    }
    if (poll())
        return 0;
    // The ids of one group's concepts: #Temp_Conceptos<group>.
    const auto concepts = [&run](const QString &group, const QString &where) {
        run.createTempTable(QStringLiteral("Conceptos") + group, QStringLiteral("SELECT idconcepto INTO #Temp_Conceptos") + group
                                                                     + QStringLiteral(" FROM dbo.nom10004") + where);
    };
    // Group P uses the same concept test (tipoconcepto P, especie 0) as the current-data DiasPag
    // branch.
    concepts(QStringLiteral("P"), QStringLiteral(" WHERE (tipoconcepto='P' And especie=0)"));
    // D1 and D2 are picked by concept number, plus one number that is taken only when its
    // description matches exactly.
    concepts(QStringLiteral("D1"), QStringLiteral(" WHERE tipoconcepto='D' And ((numeroconcepto>=42 And numeroconcepto<=51) Or"
                                                  " numeroconcepto=101 Or (numeroconcepto=150 And descripcion='ISPT OTROS PATRONES'))"));
    concepts(QStringLiteral("D2"), QStringLiteral(" WHERE tipoconcepto='D' And ((numeroconcepto>=33 And numeroconcepto<=40) Or"
                                                  " numeroconcepto=85 Or (numeroconcepto=152 And"
                                                  " descripcion='SUBS AL EMPLEO OTROS PATRONES'))"));
    if (poll())
        return 0;
    // Column group 1 holds, per employee, the sums of importetotal, importe1 and importe2 over the
    // P concepts in the chosen periods.
    run.createTempTable(QStringLiteral("MovsConceP"),
                        QStringLiteral("SELECT SQ.idempleado,1 as numcol,SUM(SQ.importetotal) as Tot,SUM(SQ.importe1) as TImp1,"
                                       "SUM(SQ.importe2) as TImp2 INTO #Temp_MovsConceP FROM (SELECT M.* FROM #Temp_MovsPers as M"
                                       " INNER JOIN #Temp_ConceptosP as C ON M.idconcepto=C.idconcepto) as SQ GROUP BY idempleado"));
    // D1 becomes group 2 and D2 group 3. Both carry only Tot, with zeros in TImp1 and TImp2, so
    // every group shares one column layout for the UNION ALL.
    for (const char *group : {"D1", "D2"}) {
        const QString g = QString::fromLatin1(group);
        run.createTempTable(QStringLiteral("MovsConce") + g,
                            QStringLiteral("SELECT SQ.idempleado,") + (g == QLatin1String("D1") ? QLatin1Char('2') : QLatin1Char('3'))
                                + QStringLiteral(" as numcol,SUM(SQ.importetotal) as Tot,0 as TImp1,0 as TImp2 INTO #Temp_MovsConce")
                                + g + QStringLiteral(" FROM (SELECT M.* FROM #Temp_MovsPers as M INNER JOIN #Temp_Conceptos") + g
                                + QStringLiteral(" as C ON M.idconcepto=C.idconcepto) as SQ GROUP BY idempleado"));
    }
    if (poll())
        return 0;
    // UNION ALL keeps every group's rows for an employee. Columns line up by position, so each
    // group SELECT must keep the order idempleado, numcol, Tot, TImp1, TImp2.
    run.createTempTable(QStringLiteral("MovsConce0"),
                        QStringLiteral("SELECT * INTO #Temp_MovsConce0 FROM #Temp_MovsConceP UNION ALL SELECT * FROM #Temp_MovsConceD1"
                                       " UNION ALL SELECT * FROM #Temp_MovsConceD2"));
    // Group 4 holds, per employee, the paid days (the sum of DiasPer) in Tot and the absence days
    // in TImp1.
    run.createTempTable(QStringLiteral("MovsDiasPag0"),
                        QStringLiteral("SELECT idempleado,4 as numcol,sum(DiasPer) as Tot,sum(DiasAusente) as TImp1,0 as TImp2"
                                       " INTO #Temp_MovsDiasPag0 FROM #Temp_DiasPag GROUP BY idempleado"));
    // Day rows are kept only for employees with at least one amount row, so an employee with days
    // but no P, D1 or D2 movement drops out.
    run.createTempTable(QStringLiteral("MovsDiasPag"),
                        QStringLiteral("SELECT * INTO #Temp_MovsDiasPag FROM #Temp_MovsDiasPag0"
                                       " WHERE idempleado IN (SELECT idempleado FROM #Temp_MovsConce0)"));
    if (poll())
        return 0;
    run.createTempTable(QStringLiteral("MovsConce"),
                        QStringLiteral("SELECT * INTO #Temp_MovsConce FROM #Temp_MovsConce0 UNION ALL SELECT * FROM #Temp_MovsDiasPag"));
    // Adds department number and name and the period type's name to each range employee. The LEFT
    // joins keep employees without a matching department or type, with nulls in those columns.
    run.createTempTable(
        QStringLiteral("Emps"),
        QStringLiteral("SELECT SQ.*,P.nombretipoperiodo INTO #Temp_Emps FROM (SELECT E.idempleado,E.codigoempleado,E.iddepartamento,"
                       "E.idtipoperiodo,E.nombrelargo,E.estadoempleado,E.fechaalta,E.fechabaja,E.fechareingreso,E.fechanacimiento,"
                       "E.rfc,E.homoclave,E.curpi,E.curpf,D.numerodepartamento,D.descripcion as DscDepto FROM dbo.nom10001 as E"
                       " LEFT OUTER JOIN dbo.nom10003 as D ON E.iddepartamento=D.iddepartamento WHERE ")
            + codes(QStringLiteral("E.")) + QStringLiteral(") as SQ LEFT OUTER JOIN dbo.nom10023 as P ON SQ.idtipoperiodo=P.idtipoperiodo"));
    // The inner join keeps only employees that have rows in #Temp_MovsConce, giving one output row
    // per group they have, at most four each.
    run.createTempTable(QStringLiteral("EmpsMovs"),
                        QStringLiteral("SELECT E.*,M.numcol,M.Tot,M.TImp1,M.TImp2 INTO #Temp_EmpsMovs FROM #Temp_Emps as E"
                                       " INNER JOIN #Temp_MovsConce as M ON E.idempleado=M.idempleado"));
    // This count is the function's result; a read that returns no row counts as 0.
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT count(*) from #Temp_EmpsMovs"));
    const int rows = rs.Eof() ? 0 : int(rs.Fields(0).toInt());
    rs.Close();
    return rows;
}

} // namespace monthlyrecalc
