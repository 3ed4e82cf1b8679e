// The run of the accumulated tabular report: the temporary tables, the sheet
// laid out by slots, one row per employee, subtotals and totals as formulas.

#include "frmRep_309_Run.h"

#include "Catalogs.h"
#include "CellValues.h"
#include "Combinations.h"
#include "Database.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FieldDate.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "LeadingNumber.h"
#include "PeriodRangeList.h"
#include "ClientRunTables.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "Schema.h"
#include "SelectionFrames.h"
#include "SqlText.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include <cmath>

namespace {

// Handed to BuildRunTables together with the table builder; runReport stops at once when that call
// gives zero rows or fewer.
const QString kNothingFound309 = QStringLiteral("\r\n NO Hay Información:\r\n\r\n") + QString(10, QLatin1Char(' '))
                              + QStringLiteral("En Criterio Seleccionado");


// An invalid date and gRefDate both count as no date and give an empty string, so a missing birth
// date adds nothing to the RFC instead of printing the reference date.
QString ymd309Run(const QDate &d, const QString &format) { return d.isValid() && d != gRefDate ? d.toString(format) : QString(); }

// Uses the same test as ymd309Run, so the RFC warning agrees with the empty date part put into the
// RFC.
bool isZero(const QDate &d) { return !d.isValid() || d == gRefDate; }

} // namespace

namespace {

// Builds the lookup key shared by conceptColumns, the kept-columns check and the row loop, e.g.
// type "P" and number 5 give "P:5". The type must already be trimmed, so database text is trimmed
// before it reaches this function.
QString conceptKey(const QString &type, qint64 number) { return type + QLatin1Char(':') + QString::number(number); }

// Reads one row of #Temp_Emps by column alias, so each name here must match an alias in the emps
// query in BuildTempTables.
EmployeeRecord ReadRecord(const sql::Recordset &rs)
{
    EmployeeRecord e;
    auto t = [&rs](const char *name) { return rs.Fields(QString::fromLatin1(name)).text(); };
    // Numbers go through toInt before being widened to qint64.
    auto n = [&rs](const char *name) { return qint64(rs.Fields(QString::fromLatin1(name)).toInt()); };
    auto d = [&rs](const char *name) { return DateOrRef(rs.Fields(QString::fromLatin1(name))); };
    e.id = n("IdEmp");
    e.valCEN = n("ValCEN");
    e.idDepto = n("IdDepto");
    e.idPue = n("IdPue");
    e.idTipPer = n("IdTipPer");
    e.codEmp = t("CodEmp");
    e.nomLarg = t("NomLarg");
    // The state is trimmed so that space padding from the CHAR column does not reach comparisons
    // or the cell.
    e.edoEmp = t("EdoEmp").trimmed();
    e.fecA = d("FecA");
    e.fecB = d("FecB");
    e.fecR = d("FecR");
    e.fecN = d("FecN");
    // Trimmed and upper-cased so the payment form compares the same whatever its case or padding
    // in the table.
    e.formPag = t("FormPag").trimmed().toUpper();
    e.ctaPagElect = t("CtaPagElect");
    e.clabe = t("CLABE");
    e.numIMSS = t("NumIMSS");
    // The RFC from its letters, the birth date and the homoclave; without a
    // birth date the date part stays empty and the cell is marked.
    const QString letters = t("RFC").trimmed().toUpper();
    const QString homoclave = t("HomCve").trimmed().toUpper();
    // Example: letters "ABCD", born 7 March 1985 and homoclave "XY1" give "ABCD850307XY1", 13
    // characters. Without a birth date the same parts give "ABCDXY1", which the length test on the
    // next line flags.
    e.rfc = letters + ymd309Run(e.fecN, QStringLiteral("yyMMdd")) + homoclave;
    // The cell is marked when there is no birth date, when the result is not 13 characters long,
    // or when its last character is O or L.
    e.rfcWarning = isZero(e.fecN) || e.rfc.size() != 13 || QStringLiteral("OL").contains(e.rfc.right(1));
    // The text and numeric extra fields are stored from index 1, so index k matches CETk, CENk and
    // DscCENk.
    for (int k = 1; k <= 3; ++k)
        e.cet[k] = t(QStringLiteral("CET%1").arg(k).toLatin1().constData());
    for (int k = 1; k <= 5; ++k) {
        e.cen[k] = n(QStringLiteral("CEN%1").arg(k).toLatin1().constData());
        e.dscCEN[k] = t(QStringLiteral("DscCEN%1").arg(k).toLatin1().constData());
    }
    e.idRegPat = n("IdRegPat");
    e.tipPrest = n("TipPrest");
    e.regIMSS = t("RegIMSS");
    e.nomTipPrest = t("NomTipPrest");
    e.numPerIni = n("NumPerIni");
    e.numPerFin = n("NumPerFin");
    e.numDepto = n("NumDepto");
    e.dscDepto = t("DscDepto");
    e.numPue = n("NumPue");
    e.dscPue = t("DscPue");
    e.nomTipPer = t("NomTipPer");
    int i = 0;
    // The array order is this list's order (worked days at 0 through vacation days at 6), not the
    // order of the columns in the query.
    for (const char *c : {"DiasTrab", "DiasSept", "DiasPag", "DiasCoti", "DiasAuse", "DiasIncap", "DiasVaca"})
        e.dias[i++] = rs.Fields(QString::fromLatin1(c)).toDouble();
    i = 0;
    for (const char *c : {"SueldoDia", "SueldoVble", "SueldoInteg", "SueldoMix"})
        e.sueldo[i++] = rs.Fields(QString::fromLatin1(c)).toCurrency();
    i = 0;
    for (const char *c : {"FecSueldoDia", "FecSueldoVble", "FecSueldoInteg", "FecSueldoMix"})
        e.fecSueldo[i++] = d(c);
    e.baseCotIMSS = t("BaseCotIMSS");
    e.nomTipPer2 = t("NomTipPer2");
    e.numPer = n("NumPer");
    e.fecIniPer = d("FecIniPer");
    e.fecFinPer = d("FecFinPer");
    return e;
}

} // namespace

// ------------------------------------------------------------------ tables

qint64 frmRep_309::BuildTempTables(ReportRun &run, Run &st)
{
    HourglassScope busy;
    // Employees: code range (bounds quoted, open ends left out), benefit type, extra field.
    QString select = QStringLiteral(",0 AS ValCEN");
    // Every employee starts in the range; each later condition only narrows it.
    QString where = QStringLiteral(" WHERE (1=1)") + CodeRangeCondition(QStringLiteral("codigoempleado"), st.codeFrom, st.codeTo);
    // A ValCEN range applies only when ordering by a numeric extra field (order 6) with a field
    // chosen. cenField is the combo index plus one, so a combo with nothing selected gives 0 and
    // skips this block.
    if (st.order == 6 && st.cenField >= 1) {
        const QString column = QStringLiteral("ccampoextranumerico") + QString::number(st.cenField);
        const qint64 from = cmdCENInFi[0]->text().trimmed().toLongLong();
        qint64 to = cmdCENInFi[1]->text().trimmed().toLongLong();
        // An empty or zero upper bound means no upper limit. Example: from "10" and to "" select
        // values 10 through 999999.
        if (to == 0)
            to = 999999;
        select = QStringLiteral(",ISNULL(") + column + QStringLiteral(",0) AS ValCEN");
        where += QStringLiteral(" AND (ISNULL(") + column + QStringLiteral(",0)>=") + QString::number(from) + QStringLiteral(") AND (ISNULL(")
                 + column + QStringLiteral(",0)<=") + QString::number(to) + QLatin1Char(')');
    }
    // Only the leading number of the combo text counts. A text without one, or zero, adds no
    // benefit-type filter.
    const qint64 benefit = LeadingNumberText(cboTipPrest->currentText(), false).toLongLong();
    if (benefit > 0)
        where += QStringLiteral(" AND (tipoprestacion=") + QString::number(benefit) + QLatin1Char(')');
    // All later tables join to #Temp_EmpsRango, so this table bounds the employees of the whole
    // run.
    run.createTempTable(QStringLiteral("EmpsRango"),
                        QStringLiteral("SELECT idempleado AS IdEmp") + select + QStringLiteral(" INTO #Temp_EmpsRango FROM dbo.nom10001") + where);
    // Returning 0 on abort makes runReport stop as if no data were found.
    DoEvents();
    if (gAbort)
        return 0;

    // Periods of the ranges, each range with its own table (closed or current periods).
    QStringList parts;
    // Two passes: closed ranges (false) and then current ones (true). Each pass writes its Vig
    // flag as a constant, so later joins can match every period to the movement table of its own
    // kind.
    for (const bool current : {false, true}) {
        QStringList conditions;
        for (const PeriodRangeList::Range &r : st.ranges)
            if (r.current == current)
                conditions << QStringLiteral("(T1.idtipoperiodo=") + QString::number(r.typeId) + QStringLiteral(" AND T1.ejercicio=")
                                  + QString::number(st.exercise) + QStringLiteral(" AND T1.numeroperiodo>=") + QString::number(r.first)
                                  + QStringLiteral(" AND T1.numeroperiodo<=") + QString::number(r.last) + QLatin1Char(')');
        // A kind with no ranges adds no SELECT, so a run with only closed or only current ranges
        // reads a single part.
        if (conditions.isEmpty())
            continue;
        // The %INTO% marker stands for the INTO clause, because in a UNION ALL only the first
        // SELECT may carry it.
        parts << QStringLiteral("SELECT T1.idperiodo AS IdPer,T1.idtipoperiodo AS IdTipPer,ISNULL(T2.nombretipoperiodo,'') AS NomTipPer,"
                                "T1.numeroperiodo AS NumPer,T1.fechainicio AS FecIniPer,T1.fechafin AS FecFinPer,")
                     + QString::number(current ? 1 : 0) + QStringLiteral(" AS Vig%INTO% FROM dbo.nom10002 AS T1 LEFT OUTER JOIN dbo.nom10023 AS T2"
                                                                           " ON (T1.idtipoperiodo=T2.idtipoperiodo) WHERE ")
                     + conditions.join(QStringLiteral(" OR "));
    }
    // The first part present gets the INTO. Example: with current ranges only, parts has one
    // entry, and that current SELECT creates #Temp_Periodos.
    for (int i = 0; i < parts.size(); ++i)
        parts[i].replace(QStringLiteral("%INTO%"), i == 0 ? QStringLiteral(" INTO #Temp_Periodos") : QString());
    run.createTempTable(QStringLiteral("Periodos"), parts.join(QStringLiteral(" UNION ALL ")));

    // Chosen concepts by their ids; none chosen gives an id no concept has.
    QStringList ids;
    // "PDO".mid(i, 1) gives the type letters P, D and O for the three lists. In combined mode a
    // concept counts as chosen when any column of the combination names it, whatever its check
    // mark; otherwise the check mark decides.
    for (int i = 0; i < 3; ++i)
        for (int r = 0; r < lstPDO[i]->count(); ++r) {
            const QListWidgetItem *item = lstPDO[i]->item(r);
            const QString key = conceptKey(QStringLiteral("PDO").mid(i, 1), item->data(kNumberRole).toInt());
            const bool chosen = m_bCombined ? st.conceptColumns.contains(key) : item->checkState() == Qt::Checked;
            if (chosen)
                ids << QString::number(item->data(kIdRole).toLongLong());
        }
    // The -99 keeps the IN list valid when nothing is chosen; the tables are still built and
    // simply find no concept.
    if (ids.isEmpty())
        ids << QStringLiteral("-99");
    run.createTempTable(QStringLiteral("Conceptos"),
                        QStringLiteral("SELECT idconcepto AS IdConcep,ISNULL(numeroconcepto,0) AS NumConcep,ISNULL(RTRIM(tipoconcepto),'') AS TipConcep"
                                       " INTO #Temp_Conceptos FROM dbo.nom10004 WHERE idconcepto IN (")
                            + ids.join(QLatin1Char(',')) + QLatin1Char(')'));

    // Movements of a table, from the ranges of its own kind (closed or current).
    auto fromPeriods = [](bool current) {
        // Closed ranges read nom10007 and current ranges read nom10008. The Vig test keeps a
        // period from being read from the table of the other kind.
        return QStringLiteral(" FROM dbo.nom1000") + (current ? QLatin1Char('8') : QLatin1Char('7'))
               + QStringLiteral(" AS M INNER JOIN #Temp_Periodos AS P ON M.idperiodo=P.IdPer AND P.Vig=")
               + (current ? QLatin1Char('1') : QLatin1Char('0'));
    };
    // Unions the closed and current halves, and only the closed half carries the INTO. The group
    // text goes after the WHERE, so it must start with AND or GROUP BY.
    auto movements = [&fromPeriods](const QString &columns, const QString &into, const QString &group) {
        QStringList s;
        for (const bool current : {false, true})
            s << QStringLiteral("SELECT ") + columns + (current ? QString() : into) + fromPeriods(current)
                     + QStringLiteral(" INNER JOIN #Temp_EmpsRango AS E ON M.idempleado=E.IdEmp WHERE M.importetotal<>0") + group;
        return s.join(QStringLiteral(" UNION ALL "));
    };
    // Whether the optional columns that need the longer look-ups are shown: the first and
    // last period worked, the days and the salaries; without them those look-ups read nothing.
    auto optional = [this](int first, int last) {
        // Tells whether any of the option-list rows first..last is checked. The calls below use
        // rows 9-10 for the periods worked, 11-16 for the days and 17-21 for the salaries.
        for (int k = first; k <= last; ++k)
            if (lstCampOps->item(k)->checkState() == Qt::Checked)
                return true;
        return false;
    };
    // Appending this empty condition still creates the table with all its columns, so the later
    // LEFT JOINs still work and give the ISNULL defaults of 0 or ''.
    const QString none = QStringLiteral(" AND (1=0)");
    // First and last period with any movement (extraordinary periods left out).
    run.createTempTable(QStringLiteral("EmpPer00"),
                        movements(QStringLiteral("DISTINCT M.idempleado AS IdEmp,P.NumPer"), QStringLiteral(" INTO #Temp_EmpPer00"),
                                  QStringLiteral(" AND P.IdTipPer<>") + QString::number(m_extraTipPer)
                                      + (optional(9, 10) ? QString() : none)));
    // Employees with no rows in #Temp_EmpPer00 have no row here and read NumPerIni and NumPerFin
    // as 0 through the ISNULL in the emps query.
    run.createTempTable(QStringLiteral("EmpPer"),
                        QStringLiteral("SELECT IdEmp,MIN(NumPer) AS NumPerIni,MAX(NumPer) AS NumPerFin INTO #Temp_EmpPer FROM #Temp_EmpPer00 GROUP BY IdEmp"));
    DoEvents();
    if (gAbort)
        return 0;
    // Sums per employee and concept in one pass over each table's periods: the chosen
    // concepts by their ids, summed by the movement's own ids (concept first, so that the
    // employee key does not lead the planner through every movement of every year), and
    // only those sums joined to the range and the concepts.
    QStringList sums;
    // Sums by concept and employee before any join. Only the chosen ids are read, so unchosen
    // concepts never reach a temporary table.
    for (const bool current : {false, true})
        sums << QStringLiteral("SELECT M.idempleado AS IdEmp,M.idconcepto AS IdConcep,SUM(M.importetotal) AS Tot,SUM(ISNULL(M.valor,0)) AS Valor")
                    + fromPeriods(current) + QStringLiteral(" WHERE M.importetotal<>0 AND M.idconcepto IN (") + ids.join(QLatin1Char(','))
                    + QStringLiteral(") GROUP BY M.idconcepto,M.idempleado");
    // The inner joins drop sums of employees outside #Temp_EmpsRango and of ids missing from
    // #Temp_Conceptos. The sums are then re-added by type and number, merging the closed and
    // current halves.
    run.createTempTable(QStringLiteral("MovsConcep00"),
                        QStringLiteral("SELECT U.IdEmp,C.TipConcep,C.NumConcep,ISNULL(SUM(U.Tot),0) AS Tot,ISNULL(SUM(U.Valor),0) AS Valor"
                                       " INTO #Temp_MovsConcep00 FROM (")
                            + sums.join(QStringLiteral(" UNION ALL "))
                            + QStringLiteral(") AS U INNER JOIN #Temp_EmpsRango AS E ON U.IdEmp=E.IdEmp INNER JOIN #Temp_Conceptos AS C"
                                             " ON U.IdConcep=C.IdConcep GROUP BY U.IdEmp,C.TipConcep,C.NumConcep"));

    // One record per employee. A classification value listed twice must not double the employee.
    QString cenColumns, cenJoins;
    // With the ClasifCEN table present, each of the five numeric extra fields is joined to its
    // classification values for a description. Without it, every DscCENk column is an empty
    // string, so ReadRecord still finds all its columns.
    for (int k = 1; k <= 5; ++k) {
        const QString n = QString::number(k);
        if (st.hasClasif) {
            cenColumns += QStringLiteral(",ISNULL(K") + n + QStringLiteral(".DscCampExtN,'') AS DscCEN") + n;
            cenJoins += QStringLiteral(" LEFT OUTER JOIN ") + ClassificationValues(k) + QStringLiteral(" AS K") + n
                        + QStringLiteral(" ON ISNULL(T2.ccampoextranumerico") + n
                        + QStringLiteral(",0)=K") + n + QStringLiteral(".ValCampExtN");
        } else {
            cenColumns += QStringLiteral(",'' AS DscCEN") + n;
        }
    }
    // The department range is the only WHERE of the emps query. Employees outside it are left out
    // of #Temp_Emps, and the inner join into #Temp_MovsConcep01 then drops their sums as well.
    QString deptRange;
    if (DepartmentRangeNarrowed(cboDep))
        deptRange = QStringLiteral(" WHERE ISNULL(D.numerodepartamento,0)>=") + QString::number(cboDep[0]->currentText().toLongLong())
                    + QStringLiteral(" AND ISNULL(D.numerodepartamento,0)<=") + QString::number(cboDep[1]->currentText().toLongLong());
    // The salaries of each employee's last period of the ranges (the latest end, then the
    // highest id): that period found from the (period, employee) key alone, and only its
    // record read, not every record of every period.
    run.createTempTable(QStringLiteral("UltFec"),
                        QStringLiteral("SELECT Y.idempleado,MAX(YP.FecFinPer) AS FecFinPer INTO #Temp_UltFec FROM dbo.nom10034 AS Y"
                                       " INNER JOIN #Temp_Periodos AS YP ON (Y.cidperiodo=YP.IdPer) INNER JOIN #Temp_EmpsRango AS YE"
                                       " ON (Y.idempleado=YE.IdEmp) WHERE (1=1)")
                            + (optional(17, 21) ? QString() : none) + QStringLiteral(" GROUP BY Y.idempleado"));
    // An employee whose periods all lack an end takes the highest id among them.
    run.createTempTable(QStringLiteral("UltPer"),
                        QStringLiteral("SELECT Y.idempleado,MAX(YP.IdPer) AS IdPer INTO #Temp_UltPer FROM dbo.nom10034 AS Y"
                                       " INNER JOIN #Temp_Periodos AS YP ON (Y.cidperiodo=YP.IdPer) INNER JOIN #Temp_UltFec AS U"
                                       " ON (Y.idempleado=U.idempleado) WHERE (YP.FecFinPer=U.FecFinPer OR U.FecFinPer IS NULL)"
                                       " GROUP BY Y.idempleado"));
    // The period records are read by their whole key (period, employee), employee by
    // employee: each employee's records lie together, where a read period by period would
    // visit every page of the table once per period.
    const QString emps = QStringLiteral(
        "SELECT T1.IdEmp,T1.ValCEN,ISNULL(T2.iddepartamento,0) AS IdDepto,ISNULL(T2.idpuesto,0) AS IdPue,ISNULL(T2.idtipoperiodo,0) AS IdTipPer,"
        "ISNULL(T2.idturno,0) AS IdTurno,ISNULL(T2.codigoempleado,'') AS CodEmp,ISNULL(T2.nombrelargo,'') AS NomLarg,"
        "ISNULL(RTRIM(T2.estadoempleado),'') AS EdoEmp,T2.fechaalta AS FecA,T2.fechabaja AS FecB,T2.fechareingreso AS FecR,T2.fechanacimiento AS FecN,"
        "ISNULL(T2.formapago,'') AS FormPag,ISNULL(T2.cuentapagoelectronico,'') AS CtaPagElect,ISNULL(T2.ClabeInterbancaria,'') AS CLABE,"
        "ISNULL(T2.numerosegurosocial,'') AS NumIMSS,ISNULL(T2.RFC,'') AS RFC,ISNULL(T2.Homoclave,'') AS HomCve,"
        "ISNULL(T2.campoextra1,'') AS CET1,ISNULL(T2.campoextra2,'') AS CET2,ISNULL(T2.campoextra3,'') AS CET3,"
        "ISNULL(T2.ccampoextranumerico1,0) AS CEN1,ISNULL(T2.ccampoextranumerico2,0) AS CEN2,ISNULL(T2.ccampoextranumerico3,0) AS CEN3,"
        "ISNULL(T2.ccampoextranumerico4,0) AS CEN4,ISNULL(T2.ccampoextranumerico5,0) AS CEN5,"
        "ISNULL(T2.cidregistropatronal,0) AS IdRegPat,ISNULL(T2.tipoprestacion,0) AS TipPrest,"
        "ISNULL(R.cregistroimss,'') AS RegIMSS,ISNULL(B.Nombre,'') AS NomTipPrest") + cenColumns + QStringLiteral(
        ",ISNULL(EP.NumPerIni,0) AS NumPerIni,ISNULL(EP.NumPerFin,0) AS NumPerFin,"
        "ISNULL(D.numerodepartamento,0) AS NumDepto,ISNULL(D.descripcion,'') AS DscDepto,"
        "ISNULL(PU.numeropuesto,0) AS NumPue,ISNULL(PU.descripcion,'') AS DscPue,ISNULL(TP.nombretipoperiodo,'') AS NomTipPer,"
        "ISNULL(DI.DiasTrab,0) AS DiasTrab,ISNULL(DI.DiasSept,0) AS DiasSept,ISNULL(DI.DiasPag,0) AS DiasPag,ISNULL(DI.DiasCoti,0) AS DiasCoti,"
        "ISNULL(DI.DiasAuse,0) AS DiasAuse,ISNULL(DI.DiasIncap,0) AS DiasIncap,ISNULL(DI.DiasVaca,0) AS DiasVaca,"
        "ISNULL(S.SueldoDia,0) AS SueldoDia,S.FecSueldoDia,ISNULL(S.SueldoVble,0) AS SueldoVble,S.FecSueldoVble,"
        "ISNULL(S.SueldoInteg,0) AS SueldoInteg,S.FecSueldoInteg,ISNULL(S.SueldoMix,0) AS SueldoMix,S.FecSueldoMix,"
        "ISNULL(S.BaseCotIMSS,'') AS BaseCotIMSS,ISNULL(S.NomTipPer,'') AS NomTipPer2,ISNULL(S.NumPer,0) AS NumPer,S.FecIniPer,S.FecFinPer"
        " INTO #Temp_Emps FROM #Temp_EmpsRango AS T1 LEFT OUTER JOIN dbo.nom10001 AS T2 ON (T1.IdEmp=T2.idempleado)"
        " LEFT OUTER JOIN dbo.nom10035 AS R ON (T2.cidregistropatronal=R.cidregistropatronal)"
        " LEFT OUTER JOIN dbo.nom10050 AS B ON (T2.tipoprestacion=B.IDTabla)") + cenJoins + QStringLiteral(
        " LEFT OUTER JOIN #Temp_EmpPer AS EP ON (T1.IdEmp=EP.IdEmp)"
        " LEFT OUTER JOIN dbo.nom10003 AS D ON (T2.iddepartamento=D.iddepartamento)"
        " LEFT OUTER JOIN dbo.nom10006 AS PU ON (T2.idpuesto=PU.idpuesto)"
        " LEFT OUTER JOIN dbo.nom10023 AS TP ON (T2.idtipoperiodo=TP.idtipoperiodo)"
        " LEFT OUTER JOIN (SELECT X.idempleado,ISNULL(SUM(X.cdiastrabajados),0) AS DiasTrab,ISNULL(SUM(X.cdiaspropseptimos),0) AS DiasSept,"
        "ISNULL(SUM(X.cdiaspagados),0) AS DiasPag,ISNULL(SUM(X.cdiascotizados),0) AS DiasCoti,ISNULL(SUM(X.cdiasausencia),0) AS DiasAuse,"
        "ISNULL(SUM(X.cdiasincapacidades),0) AS DiasIncap,ISNULL(SUM(X.cdiasvacaciones),0) AS DiasVaca"
        " FROM #Temp_EmpsRango AS XE CROSS JOIN #Temp_Periodos AS XP CROSS JOIN dbo.nom10034 AS X"
        " WHERE (X.cidperiodo=XP.IdPer AND X.idempleado=XE.IdEmp)") + (optional(11, 16) ? QString() : none) + QStringLiteral(
        " GROUP BY X.idempleado) AS DI ON (T1.IdEmp=DI.idempleado)"
        " LEFT OUTER JOIN (SELECT Y.idempleado,ISNULL(Y.sueldodiario,0) AS SueldoDia,Y.fechasueldodiario AS FecSueldoDia,"
        "ISNULL(Y.sueldovariable,0) AS SueldoVble,Y.fechasueldovariable AS FecSueldoVble,ISNULL(Y.sueldointegrado,0) AS SueldoInteg,"
        "Y.fechasueldointegrado AS FecSueldoInteg,ISNULL(Y.csueldomixto,0) AS SueldoMix,Y.cfechasueldomixto AS FecSueldoMix,"
        "ISNULL(RTRIM(Y.basecotizacionimss),'') AS BaseCotIMSS,YP.NomTipPer,YP.NumPer,YP.FecIniPer,YP.FecFinPer"
        " FROM #Temp_UltPer AS U CROSS JOIN dbo.nom10034 AS Y"
        " INNER JOIN (SELECT DISTINCT IdPer,NomTipPer,NumPer,FecIniPer,FecFinPer FROM #Temp_Periodos) AS YP ON (YP.IdPer=U.IdPer)"
        " WHERE (Y.cidperiodo=U.IdPer AND Y.idempleado=U.idempleado)) AS S"
        " ON (T1.IdEmp=S.idempleado)") + deptRange;
    // #Temp_Emps holds the employee data used by the sheet. Its IdEmp index serves the join into
    // #Temp_MovsConcep01 below.
    run.createTempTable(QStringLiteral("Emps"), emps);
    gCnn.Execute(QStringLiteral("CREATE INDEX Index_Tmp_IdEmp ON #Temp_Emps(IdEmp)"));

    // Copies each employee's ordering keys onto every sum row, so the final ORDER BY can group the
    // rows without another join.
    run.createTempTable(QStringLiteral("MovsConcep01"),
                        QStringLiteral("SELECT T1.*,T2.CodEmp,T2.NumDepto,T2.NumPue,T2.RegIMSS,T2.TipPrest,T2.ValCEN,T2.IdDepto,T2.IdPue,"
                                       "T2.IdRegPat INTO #Temp_MovsConcep01"
                                       " FROM #Temp_MovsConcep00 AS T1 INNER JOIN #Temp_Emps AS T2 ON (T1.IdEmp=T2.IdEmp)"));
    // Employees with days in a chosen days column get a row of their own.
    QStringList days;
    // Option-list rows 11-16 map in order to these six suffixes. A checked worked-days row also
    // tests the seventh-day days.
    const QStringList suffixes = {QStringLiteral("Trab"), QStringLiteral("Pag"), QStringLiteral("Coti"),
                                  QStringLiteral("Ause"), QStringLiteral("Incap"), QStringLiteral("Vaca")};
    for (int i = 0; i < 6; ++i)
        if (lstCampOps->item(11 + i)->checkState() == Qt::Checked) {
            days << QStringLiteral("(Dias") + suffixes[i] + QStringLiteral("<>0)");
            if (i == 0)
                days << QStringLiteral("(DiasSept<>0)");
        }
    // Day rows use the type 'X', which no column key uses (column types are P, D or O), so they
    // add no amount but still bring the employee into the loop. With no day column chosen, the
    // WHERE 1=0 copy keeps the same columns, in the same order as #Temp_MovsConcep01, for the
    // UNION ALL below.
    run.createTempTable(QStringLiteral("MovsDias"),
                        days.isEmpty() ? QStringLiteral("SELECT * INTO #Temp_MovsDias FROM #Temp_MovsConcep01 WHERE 1=0")
                                       : QStringLiteral("SELECT IdEmp,'X' AS TipConcep,0 AS NumConcep,0.0 AS Tot,0.0 AS Valor,CodEmp,NumDepto,NumPue,"
                                                        "RegIMSS,TipPrest,ValCEN,IdDepto,IdPue,IdRegPat INTO #Temp_MovsDias FROM #Temp_Emps WHERE ")
                                             + days.join(QStringLiteral(" OR ")));
    run.createTempTable(QStringLiteral("MovsConcep"), QStringLiteral("SELECT * INTO #Temp_MovsConcep FROM #Temp_MovsConcep01 UNION ALL SELECT * FROM #Temp_MovsDias"));
    // The count includes the day rows, so an employee with days but no amounts still gives a run
    // with data.
    sql::Recordset count = gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM #Temp_MovsConcep"));
    const qint64 rows = count.Eof() ? 0 : count.Fields(0).toInt();
    count.Close();

    // A column is kept when any of its concepts has a movement in the run. Example: a column of
    // P:1 and P:5 where only P:5 moved stays; a column of only P:1 goes. The 'X' day rows are
    // excluded so they never keep a column.
    if (st.onlyWithAmount && rows > 0) {
        QSet<QString> present;
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT DISTINCT TipConcep,NumConcep FROM #Temp_MovsConcep WHERE (TipConcep<>'X')"));
        for (; !rs.Eof(); rs.MoveNext())
            present.insert(conceptKey(rs.Fields(0).text().trimmed(), rs.Fields(1).toInt()));
        QList<Run::Column> kept;
        for (const Run::Column &c : st.columns) {
            bool any = false;
            for (int n : c.concepts)
                any = any || present.contains(conceptKey(c.type, n));
            if (any)
                kept << c;
        }
        st.columns = kept;
    }
    // The count is the number of sum and day rows, and runReport uses it as the progress maximum.
    return rows;
}

// ------------------------------------------------------------------ run

void frmRep_309::cmdDoReport_Click()
{
    // Errors are cleared first, so the message after the run lists only this run's employees.
    m_runErrors.clear();
    // Changed defaults are saved before the run, so the stored choices match the report produced.
    if (m_bDefaultsChanged)
        SaveDefaults();
    // RunReportBody calls runReport with the ReportRun it supplies.
    RunReportBody(*this, [this](ReportRun &r) { runReport(r); });
    if (!m_runErrors.isEmpty())
        ShowRunMessage(this, QStringLiteral("\r\n") + m_runErrors.join(QStringLiteral("\r\n")), QStringLiteral("Reporte con Errores"));
}

void frmRep_309::runReport(ReportRun &run)
{
    Run st;
    // The checked button of the six sets the order: 1 by employee code, 2 by department, 3 by
    // position, 4 by employer registration, 5 by benefit type, 6 by numeric extra field (see the
    // sort keys and the group switch below).
    for (int i = 0; i < 6; ++i)
        if (optOrden[i]->isChecked())
            st.order = i + 1;
    // 0 means no extra field is chosen, and order 6 then adds no ValCEN filter or grouping value.
    st.cenField = cboCENNum->currentIndex() + 1;
    st.hasClasif = TableExists(QStringLiteral("qzt"), QStringLiteral("ClasifCEN"));
    st.onlyTotals = chkSoloTots->isChecked();
    st.onlyWithAmount = chkSoloConcepImpte->isChecked();
    st.codeFrom = cmdCodInFi[0]->text();
    st.codeTo = cmdCodInFi[1]->text();
    st.ranges = m_ranges->ranges();
    st.exercise = m_ranges->exercise();
    // The sheet prints each range without the table marker the list shows.
    for (const PeriodRangeList::Range &r : st.ranges)
        st.rangeTexts << r.title;
    // Stamp data is read only for a run of exactly one period of one range, and only when the
    // stamp table exists.
    m_bSinglePeriod = st.ranges.size() == 1 && m_bHaveStampTable && st.ranges[0].first == st.ranges[0].last;

    // Which information slots show.
    auto optional = [this](int k) { return lstCampOps->item(k)->checkState() == Qt::Checked; };
    // Slots 1 and 2 always show. Slot 3 shows only with more than one range in detail mode. Slot 4
    // is hidden only by the department order in detail mode, and slot 5 only by the position order
    // or by totals-only.
    st.info[1] = st.info[2] = true;
    st.info[3] = st.ranges.size() > 1 && !st.onlyTotals;
    st.info[4] = st.onlyTotals || st.order != 2;
    st.info[5] = !st.onlyTotals && st.order != 3;
    // Slots 6 through 27 follow option-list rows 0 through 21, e.g. slot 9 is row 3. Totals-only
    // hides all of them.
    for (int s = 6; s <= 27; ++s)
        st.info[s] = !st.onlyTotals && optional(s - 6);
    // Under order 6 the slot of the field being grouped on is hidden, e.g. cenField 2 hides slot
    // 10 (option row 4).
    if (st.order == 6 && st.cenField >= 1)
        st.info[8 + st.cenField] = false;
    for (int s = 1; s <= 27; ++s)
        st.infoCount += st.info[s] ? 1 : 0;
    // Slots 1-9 of the second set follow option rows 22-30.
    for (int s = 1; s <= 9; ++s)
        st.info2[s] = !st.onlyTotals && optional(21 + s);
    // One option row turns on a block of slots: row 31 slots 10-12, row 32 slots 13-15, row 33
    // slots 16-18 and row 34 slot 19.
    for (int s = 10; s <= 19; ++s)
        st.info2[s] = !st.onlyTotals && optional(s <= 12 ? 31 : s <= 15 ? 32 : s <= 18 ? 33 : 34);

    // The columns: checked concepts, or the chosen combination's columns.
    if (m_bCombined) {
        // A combination column takes its type, its concept numbers and its text. Its numbers are
        // joined with commas, e.g. concepts 1, 5 and 7 give "1,5,7".
        for (const combinations::Entry &c : combinations::Store().columns(selectedCombination())) {
            Run::Column col;
            col.type = c.type;
            col.concepts = combinations::ConceptNumbers(c.concepts);
            QStringList texts;
            for (int n : col.concepts)
                texts << QString::number(n);
            col.numbers = texts.join(QLatin1Char(','));
            col.title = c.text;
            // indexOf gives 0, 1 or 2 for P, D or O, and -1 for any other type, whose column is
            // then left out.
            const int list = int(QStringLiteral("PDO").indexOf(c.type));
            // A title of "*" is replaced by the list description only when the column holds a
            // single concept. With several concepts the "*" stays.
            if (col.title == QLatin1String("*") && col.concepts.size() == 1 && list >= 0)
                for (int r = 0; r < lstPDO[list]->count(); ++r)
                    if (lstPDO[list]->item(r)->data(kNumberRole).toInt() == col.concepts[0])
                        col.title = lstPDO[list]->item(r)->data(kDescriptionRole).toString();
            if (list >= 0)
                st.columns << col;
        }
        // A concept named by two columns maps to both indices, so its amount is added to each
        // column.
        for (int j = 0; j < st.columns.size(); ++j)
            for (int n : st.columns[j].concepts)
                st.conceptColumns[conceptKey(st.columns[j].type, n)] << j;
    } else {
        // Outside combined mode, each checked item becomes its own column, in list order P, then
        // D, then O. Titles and legends are cut to 40 characters.
        for (int i = 0; i < 3; ++i)
            for (int r = 0; r < lstPDO[i]->count(); ++r) {
                const QListWidgetItem *item = lstPDO[i]->item(r);
                if (item->checkState() != Qt::Checked)
                    continue;
                Run::Column col;
                col.type = QStringLiteral("PDO").mid(i, 1);
                col.concepts = {item->data(kNumberRole).toInt()};
                col.numbers = QString::number(col.concepts[0]);
                col.title = item->data(kDescriptionRole).toString().left(40);
                col.quantity = item->data(kQuantityRole).toBool();
                col.legend = item->data(kLegendRole).toString().left(40);
                st.columns << col;
            }
    }

    // BuildRunTables is given the builder, so rows is BuildTempTables' count; zero or fewer ends
    // the run.
    const qint64 rows = BuildRunTables(run, kNothingFound309, [&] { return BuildTempTables(run, st); });
    if (rows <= 0)
        return;

    // The concept-column model after the columns without amounts went.
    st.conceptColumns.clear();
    for (int j = 0; j < st.columns.size(); ++j) {
        const Run::Column &c = st.columns[j];
        // t is 1 for P, 2 for D and 3 for O. The index is always one of these, since only columns
        // of those types were kept.
        const int t = int(QStringLiteral("PDO").indexOf(c.type)) + 1;
        ++st.typeCols[t];
        if (c.quantity) {
            ++st.typeQty[t];
            ++st.qtyCount;
        }
        for (int n : c.concepts)
            st.conceptColumns[conceptKey(c.type, n)] << j;
    }
    // Every accumulator has one entry per kept column, indexed like st.columns.
    const int n = int(st.columns.size());
    st.amount.fill(Currency(), n);
    st.groupAmount.fill(Currency(), n);
    st.qty.fill(Currency(), n);
    st.groupQty.fill(Currency(), n);
    // One start and end date per range, in range order, taken from GetPeriodDates.
    for (const PeriodRangeList::Range &r : st.ranges) {
        QDate start, end;
        GetPeriodDates(r.typeId, r.first, r.last, start, end, st.exercise);
        st.rangeStart << start;
        st.rangeEnd << end;
    }
    if (m_bSinglePeriod) {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT IdPer FROM #Temp_Periodos"));
        // #Temp_Periodos holds a single period here, so its first row gives the period whose
        // stamps are read.
        st.singlePeriodId = rs.Eof() ? 0 : rs.Fields(0).toInt();
        rs.Close();
        ReadStamps(st.singlePeriodId);
    }

    // Every employee record read once; one that is not there once is reported, not guessed.
    QHash<qint64, QList<EmployeeRecord>> records;
    {
        // Collecting the records into lists by id lets an employee with no record, or with more
        // than one, be found and reported instead of taking an arbitrary row.
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps"));
        for (; !rs.Eof(); rs.MoveNext()) {
            EmployeeRecord e = ReadRecord(rs);
            records[e.id] << e;
        }
    }

    StartWorkbook(run);
    WriteSheetHeader(st);
    // The groups break on the id: two departments (positions, registrations) sharing a
    // number or text are sorted apart, so each group stays whole.
    static const char *const keys[6] = {"CodEmp", "NumDepto,IdDepto,CodEmp", "NumPue,IdPue,CodEmp", "RegIMSS,IdRegPat,CodEmp",
                                        "TipPrest,CodEmp", "ValCEN,CodEmp"};
    // IdEmp follows the group keys, so all rows of one employee come together even when two
    // employees share a code; the inner loop relies on this.
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT IdEmp,TipConcep,NumConcep,Tot,Valor FROM #Temp_MovsConcep ORDER BY ")
                                           + QLatin1String(keys[st.order - 1]) + QStringLiteral(",IdEmp,TipConcep,NumConcep"));
    // The progress maximum is clamped so the 64-bit count fits in an int.
    run.setProgressMax(int(std::min<qint64>(rows, INT_MAX)));
    // The first data row depends on the layout. Example: order 2 in detail mode with quantity
    // columns gives 5 + 1 = 6, and firstDataRow 7.
    st.row = (st.order == 1 || st.onlyTotals ? 6 : 5) + (st.qtyCount > 0 ? 1 : 0);
    st.firstDataRow = st.row + 1;
    if (st.onlyTotals) {
        ShowCellWaitNote(st.row + 4, 2, true, st.noteText, st.noteColour, QString());
        ShowCellWaitNote(st.row + 4, 2, false, st.noteText, st.noteColour, QStringLiteral("PROCESANDO"));
    }
    bool aborted = false;
    // read counts every row consumed, including skipped ones, and drives the progress steps.
    int read = 0;
    while (!rs.Eof()) {
        if (gAbort) {
            aborted = true;
            break;
        }
        const qint64 id = rs.Fields(0).toInt();
        // The employee's amounts.
        for (int j = 0; j < n; ++j)
            st.amount[j] = st.qty[j] = Currency();
        // Reads rows until the id changes. The outer loop then starts on the next employee's first
        // row without moving.
        for (; !rs.Eof() && rs.Fields(0).toInt() == id; rs.MoveNext(), ++read) {
            // Rows whose key no column holds (the 'X' day rows among them) add nothing.
            const auto found = st.conceptColumns.constFind(conceptKey(rs.Fields(1).text().trimmed(), rs.Fields(2).toInt()));
            if (found == st.conceptColumns.constEnd())
                continue;
            // Each sum is rounded to cents before it is added, so the cell totals agree with the
            // formulas over the rounded cells.
            const Currency amount = rs.Fields(3).toCurrency().rounded(2);
            const Currency quantity = rs.Fields(4).toCurrency().rounded(2);
            for (int j : found.value()) {
                st.amount[j] += amount;
                // In combined mode quantities are not accumulated, and only amounts reach the
                // columns.
                if (!m_bCombined)
                    st.qty[j] += quantity;
            }
        }
        const QList<EmployeeRecord> found = records.value(id);
        // An employee without exactly one record gets an error line and no row. Progress still
        // advances, and an abort during that step still stops the run.
        if (found.size() != 1) {
            m_runErrors << QStringLiteral("Empleado (id ") + QString::number(id) + QStringLiteral("): ") + QString::number(found.size())
                               + QStringLiteral(" registros de datos; no se incluye en el reporte");
            if (run.step(read)) {
                aborted = true;
                break;
            }
            continue;
        }
        const EmployeeRecord &e = found.first();
        if (st.order > 1) {
            // The group breaks on the id, not on the number or text printed.
            const qint64 key = st.order == 2 ? e.idDepto : st.order == 3 ? e.idPue : st.order == 4 ? e.idRegPat
                             : st.order == 5 ? e.tipPrest : e.valCEN;
            if (key != st.previousKey) {
                // A previous key of -1 marks that no group is open yet, so the first employee does
                // not close an empty group.
                if (st.previousKey != -1)
                    CloseGroup309(st);
                st.previousKey = key;
                switch (st.order) {
                case 2: st.groupNumber = QString::number(e.numDepto); st.groupName = e.dscDepto; break;
                case 3: st.groupNumber = QString::number(e.numPue); st.groupName = e.dscPue; break;
                // A registration group shows only its registration text, with no number.
                case 4: st.groupNumber.clear(); st.groupName = e.regIMSS; break;
                case 5: st.groupNumber = QString::number(e.tipPrest); st.groupName = e.nomTipPrest; break;
                default:
                    st.groupNumber = QString::number(e.valCEN);
                    GetCENDescription(st.cenField, qint32(e.valCEN), st.groupName, st.hasClasif);
                }
                // In detail mode a blank row comes before each group heading. firstDataRow moves
                // below the heading, so each group's subtotal covers only its own rows.
                st.row += st.onlyTotals ? 1 : 2;
                PutCell(st.row, 1, st.groupNumber);
                PutCell(st.row, 2, st.groupName);
                SetFontBold(st.row, 1, st.row, 2);
                if (!st.onlyTotals)
                    st.firstDataRow = st.row + 1;
            }
        }
        // Totals-only writes no employee rows. It shows the employee being read and adds the
        // employee's amounts into the group accumulators.
        if (st.onlyTotals) {
            st.noteRow = st.row + 4;
            QString scratch;
            short colour = 0;
            ShowCellWaitNote(st.noteRow, 2, true, scratch, colour, QStringLiteral("Revisando Info Emp_") + e.codEmp);
            ++st.groupEmployees;
            for (int j = 0; j < n; ++j) {
                st.groupAmount[j] += st.amount[j];
                st.groupQty[j] += st.qty[j];
            }
        } else {
            WriteEmployeeRow(st, e);
        }
        // A true result from step means the user stopped the run.
        if (run.step(read)) {
            aborted = true;
            break;
        }
    }
    rs.Close();
    if (!aborted) {
        // The wait note is replaced only if one was shown during the loop.
        if (st.noteRow != 0)
            ShowCellWaitNote(st.noteRow, 2, false, st.noteText, st.noteColour, QStringLiteral("PROCESANDO"));
        // Grouped runs close the last group and then write a global total. Totals-only passes the
        // row span, while detail mode passes 0 and 0 to WriteTotals309.
        if (st.order > 1) {
            if (st.previousKey != -1)
                CloseGroup309(st);
            if (st.onlyTotals) {
                WriteTotals309(st, QStringLiteral("Global"), st.firstDataRow, st.row, true);
            } else {
                st.row += 1;
                WriteTotals309(st, QStringLiteral("Global"), 0, 0, true);
            }
        } else if (st.onlyTotals) {
            // One row: the count and the sums of every employee.
            st.row += 1;
            // Ungrouped totals-only: a single row carries the count and the sums of every
            // employee.
            PutCell(st.row, 2, QString(10, QLatin1Char(' ')) + QStringLiteral("Total Global"));
            WriteAmounts309(st, st.row, true, st.infoCount);
            SetFontBold(st.row, 2, st.row, st.lastCol);
            // The global total row is shaded with colour index 15 from column 2 to the last
            // column.
            SetCellShading(st.row, 2, 15, st.row, st.lastCol);
        } else if (st.row >= st.firstDataRow) {
            WriteTotals309(st, QStringLiteral("Global"), st.firstDataRow, st.row, true);
        }
        SelectCells(st.row, 1);
    }
    // The workbook is delivered even after an abort, with the last row reached.
    DeliverWorkbook(run, gXlSheet->name(), aborted, st.row);
}
