// The run of the profit-sharing base and the sheet it writes.

#include "frmRep_406.h"

#include "EmploymentDays.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FieldDate.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "GroupTotals.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SqlText.h"
#include "WorkbookFormats.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"
#include "XlHandOver.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <cmath>

namespace {

// One row of #Temp_EmpsAcums. The three-element arrays are per previous exercise k: the PTU paid
// to the same idempleado in company k's database, and the name, RFC, homoclave and birth date read
// there, which are compared with the employee's own to flag a mismatch.
struct Employee
{
    qint64 id = 0;
    QString code, name, type, status, contract, contractText, rfc, homoclave;
    QDate hire, leave, reentry, birth;
    double absences = 0;
    Currency base, daily;
    int calcPtu = 0;
    std::array<Currency, 3> previous{};
    std::array<QString, 3> prevName, prevRfc, prevHomoclave;
    std::array<QDate, 3> prevBirth{};
};

// Joins the RFC, a six-digit birth date and the homoclave; a missing birth date (invalid or
// gRefDate) gives "000000". Example: "ABCD", 1985-03-07 and "XY1" give "ABCD850307XY1".
QString FullRfc(const QString &rfc, const QDate &birth, const QString &homoclave)
{
    const bool noDate = !birth.isValid() || birth == gRefDate;
    return rfc + (noDate ? QStringLiteral("000000") : birth.toString(QStringLiteral("yyMMdd"))) + homoclave;
}

// Empty for no date (invalid or gRefDate), so the caller leaves the cell blank.
QString DateText(const QDate &d)
{
    return d.isValid() && d != gRefDate ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Drops a leading "CONTRATO DE TRABAJO" (19 characters, any case): key "01" with "Contrato de
// trabajo por tiempo indeterminado" gives "01 por tiempo indeterminado". With an empty description
// only the key is left.
QString ContractText(const QString &key, const QString &description)
{
    QString d = description;
    if (description.toUpper().startsWith(QLatin1String("CONTRATO DE TRABAJO")))
        d = description.mid(19).trimmed();
    return (key + QLatin1Char(' ') + d).trimmed();
}

// The name as a database part of a three-part name.
QString DatabasePrefix(const QString &database) { return sql::bracketName(database) + QLatin1Char('.'); }

} // namespace

// LFT art. 127 fr. II: a confidential worker's salary counts up to the salary of the
// highest-paid unionised worker plus 20 %, or, lacking unionised workers, of the
// highest-paid permanent worker. The reference is the company's worker with a base in
// the exercise, whatever the code range or his right to PTU; a permanent worker who is
// himself confidential is no reference (the cap would then never apply).
frmRep_406::CapReference frmRep_406::FindCapReference(int year)
{
    // NULL monthly amounts count as 0, so a partial year still sums.
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("ISNULL(A.importe%1,0)").arg(m);
    // Each employee's sum of the twelve monthly amounts of accumulation type 12 in the exercise,
    // kept only when positive and ordered by code, so ties are met in code order.
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT ISNULL(E.codigoempleado,'') AS CodEmp,ISNULL(E.nombrelargo,'') AS NomLargo,"
                       "ISNULL(RTRIM(E.tipoempleado),'') AS TipEmp,ISNULL(E.tipocontrato,'') AS TipCont,T.TotPTU"
                       " FROM (SELECT A.idempleado,SUM(")
        + months.join(QLatin1Char('+'))
        + QStringLiteral(") AS TotPTU FROM dbo.nom10011 AS A WHERE (A.idtipoacumulado=12) AND (A.ejercicio=") + QString::number(year)
        + QStringLiteral(") GROUP BY A.idempleado) AS T INNER JOIN dbo.nom10001 AS E ON (T.idempleado=E.idempleado)"
                         " WHERE (T.TotPTU>0) ORDER BY CodEmp"));
    // Both candidates are tracked in one pass; a unionised one wins whenever one exists.
    CapReference unionised, permanent;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString type = rs.Fields(2).text().trimmed().toUpper();
        const Currency base = rs.Fields(4).toCurrency().rounded(2);
        // Type "S" is unionised; a worker of any type other than "C" with contract "01" is a
        // permanent candidate; every other row is ignored.
        CapReference *target = type == QLatin1String("S") ? &unionised
                               : type != QLatin1String("C") && rs.Fields(3).text().trimmed() == QLatin1String("01") ? &permanent
                                                                                                                : nullptr;
        // Strictly greater: the first of equals (by code) stays.
        if (target && (!target->found || base > target->base))
            *target = {true, type == QLatin1String("S"), rs.Fields(0).text(), rs.Fields(1).text(), base};
    }
    rs.Close();
    // Both have found false when no row qualifies; the reference is then neither written nor used
    // for capping.
    return unionised.found ? unionised : permanent;
}

// The window's choices, read once at the start of the run.
struct frmRep_406::Run
{
    QString codeFrom, codeTo;
    Currency total;
    int option = 1;
    std::array<QString, 3> companies;   // database of previous exercise k + 1; empty: none
    std::array<QString, 3> companyItems;   // the list's text, "-- NO APLICA --" included
    // The year labels, e.g. 2022, 2021 and 2020 for base 2023.
    std::array<int, 3> previousYears{};
    // Period lists of the PTU paid in each previous company, indexed 1 to 3 like the temp tables;
    // entry 0 stays empty.
    std::array<QString, 4> periodTexts;
};

void frmRep_406::runReport(ReportRun &run)
{
    Run st;
    st.codeFrom = cmdCodInFi[0]->text();
    // An empty upper code means no upper limit.
    st.codeTo = cmdCodInFi[1]->text().isEmpty() ? OpenUpperBound() : cmdCodInFi[1]->text();
    st.total = ReadAmount(txtTotPTU->text());
    st.option = includeOption();
    for (int k = 0; k < 3; ++k) {
        st.companyItems[k] = cboCiaPTU[k]->currentText();
        // Item 0 is "-- NO APLICA --", so only a later item names a database.
        if (cboCiaPTU[k]->currentIndex() > 0)
            st.companies[k] = cboCiaPTU[k]->currentText().trimmed();
        st.previousYears[k] = lblYearCiaPTU[k]->text().toInt();
    }
    const int year = m_baseYear;
    const QString yearText = QString::number(year);

    run.nothingProduced(NothingFoundText());
    // A chosen database must be there and hold what is read from it: say which
    // one is not, before anything is built.
    for (int k = 0; k < 3; ++k) {
        if (st.companies[k].isEmpty())
            continue;
        // Checked before any temp table is built: the name must be in sys.databases, and each
        // table must answer a TOP 1 select of the columns read later. Any sql::Error marks the
        // database unusable.
        const QString p = DatabasePrefix(st.companies[k]);
        bool usable = false;
        try {
            sql::Recordset known = gCnn.OpenRecordset(QStringLiteral("SELECT name FROM sys.databases WHERE name=")
                                                      + sql::quoteText(st.companies[k]));
            usable = !known.Eof();
            known.Close();
            if (usable)
                for (const QString &probe :
                     {QStringLiteral("idperiodo,ejercicio,numeroperiodo,idtipoperiodo,fechafin FROM ") + p + QStringLiteral("dbo.nom10002"),
                      QStringLiteral("idconcepto,tipoconcepto,ClaveAgrupadoraSAT,TipoClaveSAT FROM ") + p + QStringLiteral("dbo.nom10004"),
                      QStringLiteral("idempleado,idperiodo,idconcepto,importetotal FROM ") + p + QStringLiteral("dbo.nom10007"),
                      QStringLiteral("idempleado,nombrelargo,fechanacimiento,rfc,homoclave FROM ") + p + QStringLiteral("dbo.nom10001"),
                      QStringLiteral("idtipoperiodo,nombretipoperiodo FROM ") + p + QStringLiteral("dbo.nom10023")})
                    gCnn.OpenRecordset(QStringLiteral("SELECT TOP 1 ") + probe).Close();
        } catch (const sql::Error &) {
            usable = false;
        }
        if (!usable) {
            // The first unusable database ends the run with this text, naming its year; databases
            // after it are not checked.
            run.nothingProduced(QStringLiteral("\r\n La Base de Datos de la Empresa PTU ") + QString::number(st.previousYears[k])
                                + QStringLiteral(":\r\n\r\n   ") + st.companies[k]
                                + QStringLiteral("\r\n\r\n NO Existe o NO se puede Leer (nom10001, nom10002, nom10004"
                                                 " con ClaveAgrupadoraSAT y TipoClaveSAT, nom10007, nom10023)"));
            return;
        }
    }

    // DoEvents lets a cancel request set gAbort; checked between batches of temp tables, leaving
    // the abort text as the outcome.
    auto aborted = [&run] {
        DoEvents();
        if (!gAbort)
            return false;
        run.nothingProduced(AbortedBeforeOutputText());
        return true;
    };
    qint64 count = 0;
    {
        HourglassScope busy;
        // Employees in the code range; options 2 and 3 also filter on calculoptu (1 with right, 0
        // without). Options 4 to 6 depend on days and are filtered while writing.
        QString emps = QStringLiteral("SELECT idempleado INTO #Temp_EmpsRango FROM dbo.nom10001 WHERE (1=1)")
                       + CodeRangeCondition(QStringLiteral("codigoempleado"), st.codeFrom, st.codeTo);
        if (st.option == 2 || st.option == 3)
            emps += QStringLiteral(" AND (calculoptu=") + (st.option == 2 ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char(')');
        run.createTempTable(QStringLiteral("EmpsRango"), emps);
        // The 'D'-kind incidence types, all but the listed mnemonics, whose values are summed as
        // absences.
        run.createTempTable(QStringLiteral("TipIncidD"),
                            QStringLiteral("SELECT idtipoincidencia INTO #Temp_TipIncidD FROM dbo.nom10022 WHERE (tipoincidencia='D')"
                                           " AND (mnemonico NOT IN ('ATRB','ATRY','INC','MAT','VAC','PCS','DFT'))"));
        run.createTempTable(QStringLiteral("Periodos"),
                            QStringLiteral("SELECT idperiodo INTO #Temp_Periodos FROM dbo.nom10002 WHERE (ejercicio=") + yearText
                                + QLatin1Char(')'));
        if (aborted())
            return;
        // Those incidences in the exercise's periods, cut to the range and summed per employee in
        // the next two tables.
        run.createTempTable(QStringLiteral("Faltas0"),
                            QStringLiteral("SELECT T1.idperiodo,T1.idempleado,T1.valor INTO #Temp_Faltas0 FROM dbo.nom10009 AS T1"
                                           " INNER JOIN #Temp_Periodos AS T2 ON (T1.idperiodo=T2.idperiodo)"
                                           " WHERE (T1.idtipoincidencia IN (SELECT idtipoincidencia FROM #Temp_TipIncidD))"));
        run.createTempTable(QStringLiteral("Faltas1"),
                            QStringLiteral("SELECT F.* INTO #Temp_Faltas1 FROM #Temp_Faltas0 AS F INNER JOIN #Temp_EmpsRango AS E"
                                           " ON (F.idempleado=E.idempleado)"));
        run.createTempTable(QStringLiteral("Faltas"),
                            QStringLiteral("SELECT idempleado,SUM(valor) AS TotFalt INTO #Temp_Faltas FROM #Temp_Faltas1 GROUP BY idempleado"));
        if (aborted())
            return;
        // A month without an amount (NULL) must not drop the whole year's row.
        QStringList months;
        for (int m = 1; m <= 12; ++m)
            months << QStringLiteral("ISNULL(A.importe%1,0)").arg(m);
        // One total per accumulation row of type 12 in the exercise; the next table sums them per
        // employee.
        run.createTempTable(QStringLiteral("AcumsPTU0"),
                            QStringLiteral("SELECT (") + months.join(QLatin1Char('+'))
                                + QStringLiteral(") AS TotImptesPTU,A.idempleado INTO #Temp_AcumsPTU0 FROM dbo.nom10011 AS A"
                                                 " INNER JOIN #Temp_EmpsRango AS E ON (A.idempleado=E.idempleado)"
                                                 " WHERE (A.idtipoacumulado=12) AND (A.ejercicio=")
                                + yearText + QLatin1Char(')'));
        run.createTempTable(QStringLiteral("AcumsPTU1"),
                            QStringLiteral("SELECT idempleado,SUM(TotImptesPTU) AS TotPTU INTO #Temp_AcumsPTU1 FROM #Temp_AcumsPTU0"
                                           " GROUP BY idempleado"));
        // Employees without absences get 0; only a positive base is kept, so nobody without a base
        // reaches the sheet.
        run.createTempTable(QStringLiteral("AcumsPTU"),
                            QStringLiteral("SELECT T1.*,ISNULL(T2.TotFalt,0) AS TotFalt INTO #Temp_AcumsPTU FROM #Temp_AcumsPTU1 AS T1"
                                           " LEFT OUTER JOIN #Temp_Faltas AS T2 ON (T1.idempleado=T2.idempleado) WHERE (T1.TotPtu>0)"));
        if (aborted())
            return;
        // Master data with blanks and 0 for NULLs; the dates stay NULL and are read through
        // DateOrRef.
        run.createTempTable(
            QStringLiteral("EmpsAcums01"),
            QStringLiteral("SELECT T1.idempleado AS IdEmp,ISNULL(T1.codigoempleado,'') AS CodEmp,ISNULL(T1.nombrelargo,'') AS NomLargo,"
                           "ISNULL(RTRIM(T1.tipoempleado),'') AS TipEmp,ISNULL(T1.calculoptu,0) AS CalcPTU,ISNULL(T1.tipocontrato,'') AS TipCont,"
                           "ISNULL(RTRIM(T1.estadoempleado),'') AS EdoEmp,T1.fechaalta AS FecA,T1.fechabaja AS FecB,"
                           "T1.fechareingreso AS FecR,T1.fechanacimiento AS FecN,ISNULL(T1.rfc,'') AS RFC,ISNULL(T1.homoclave,'') AS HomCve,"
                           "ISNULL(T1.sueldodiario,0) AS SDia,T2.TotPTU,ISNULL(T2.TotFalt,0) AS TotFalt INTO #Temp_EmpsAcums01"
                           " FROM dbo.nom10001 AS T1 INNER JOIN #Temp_AcumsPTU AS T2 ON (T1.idempleado=T2.idempleado)"));
        // The contract description from the catalog, matched ignoring case and accents; a key
        // missing there gives ''.
        run.createTempTable(QStringLiteral("EmpsAcums02"),
                            QStringLiteral("SELECT T1.*,ISNULL(T2.Descripcion,'') AS DscTipCont INTO #Temp_EmpsAcums02 FROM #Temp_EmpsAcums01 AS T1"
                                           " LEFT OUTER JOIN nomGenerales.dbo.SATCatTipoContrato AS T2 ON (T1.TipCont COLLATE"
                                           " SQL_Latin1_General_CP1_CI_AI=T2.ClaveTipoContrato COLLATE SQL_Latin1_General_CP1_CI_AI)"));
        // The same four tables for each previous company. With no database chosen, the prefix is
        // empty and the -999 conditions read the local tables to no rows, so the tables still
        // exist and the final join needs no special case. With one chosen, the periods of the
        // label's year plus one are read: label 2022 reads ejercicio 2023.
        for (int k = 1; k <= 3; ++k) {
            const QString n = QString::number(k);
            const bool has = !st.companies[k - 1].isEmpty();
            const QString p = has ? DatabasePrefix(st.companies[k - 1]) : QString();
            const int e = st.previousYears[k - 1] + 1;
            run.createTempTable(QStringLiteral("PersEjer") + n,
                                QStringLiteral("SELECT idperiodo INTO #Temp_PersEjer") + n + QStringLiteral(" FROM ") + p
                                    + QStringLiteral("dbo.nom10002 WHERE ")
                                    + (has ? QStringLiteral("(ejercicio=%1)").arg(e) : QStringLiteral("(idperiodo=-999)")));
            run.createTempTable(QStringLiteral("ConcepsEjer") + n,
                                QStringLiteral("SELECT idconcepto INTO #Temp_ConcepsEjer") + n + QStringLiteral(" FROM ") + p
                                    + QStringLiteral("dbo.nom10004 WHERE ")
                                    + (has ? QStringLiteral("(tipoconcepto='P') AND (ClaveAgrupadoraSAT='003') AND (TipoClaveSAT='P')")
                                           : QStringLiteral("(idconcepto=-999)")));
            // Positive movements of those concepts in those periods.
            run.createTempTable(QStringLiteral("MovsPTUEjer") + n,
                                QStringLiteral("SELECT T1.idempleado,T1.importetotal,T1.idperiodo INTO #Temp_MovsPTUEjer") + n
                                    + QStringLiteral(" FROM ") + p + QStringLiteral("dbo.nom10007 AS T1 INNER JOIN #Temp_PersEjer") + n
                                    + QStringLiteral(" AS T2 ON (T1.idperiodo=T2.idperiodo) INNER JOIN #Temp_ConcepsEjer") + n
                                    + QStringLiteral(" AS T3 ON (T1.idconcepto=T3.idconcepto) WHERE (T1.importetotal>0)"));
            // Totals per idempleado, with the identity stored for that id in the other database;
            // an id absent there gives blanks and a NULL birth date.
            run.createTempTable(QStringLiteral("TotPTUEjer") + n,
                                QStringLiteral("SELECT T1.*,ISNULL(T2.nombrelargo,'') AS NomLargo,T2.fechanacimiento AS FecN,"
                                               "ISNULL(T2.rfc,'') AS RFC,ISNULL(T2.homoclave,'') AS HomCve INTO #Temp_TotPTUEjer")
                                    + n + QStringLiteral(" FROM (SELECT idempleado,SUM(importetotal) AS TotPTU FROM #Temp_MovsPTUEjer") + n
                                    + QStringLiteral(" GROUP BY idempleado) AS T1 LEFT OUTER JOIN ") + p
                                    + QStringLiteral("dbo.nom10001 AS T2 ON (T1.idempleado=T2.idempleado)"));
            // Comment text for the year's heading: one line per distinct period paid, giving the
            // number, the first three letters of the period type without the word "PERIODO", and
            // the end date. Example: period 5 of type "Periodo Semanal" ending 2023-02-03 gives
            // "05 Sem 2023-02-03". Without an end date the exercise number is shown.
            sql::Recordset periods = gCnn.OpenRecordset(
                QStringLiteral("SELECT ISNULL(T2.numeroperiodo,0) AS NumPer,ISNULL(T3.nombretipoperiodo,'') AS NomPer,"
                               "ISNULL(T2.ejercicio,0) AS EjerPer,T2.fechafin AS FecF FROM (SELECT DISTINCT idperiodo FROM #Temp_MovsPTUEjer")
                + n + QStringLiteral(") AS T1 LEFT OUTER JOIN ") + p
                + QStringLiteral("dbo.nom10002 AS T2 ON (T1.idperiodo=T2.idperiodo) LEFT OUTER JOIN ") + p
                + QStringLiteral("dbo.nom10023 AS T3 ON (T2.idtipoperiodo=T3.idtipoperiodo)"));
            for (; !periods.Eof(); periods.MoveNext()) {
                QString type = periods.Fields(1).text();
                const int at = type.indexOf(QLatin1String("PERIODO"), 0, Qt::CaseInsensitive);
                // 7 is the length of "PERIODO".
                if (at >= 0)
                    type.remove(at, 7);
                type = type.trimmed();
                const QDate end = DateOrRef(periods.Fields(3));
                st.periodTexts[k] += QStringLiteral("%1").arg(periods.Fields(0).toInt(), 2, 10, QLatin1Char('0')) + QLatin1Char(' ')
                                     + type.left(3) + QLatin1Char(' ')
                                     + (end == gRefDate ? QString::number(periods.Fields(2).toInt())
                                                        : end.toString(QStringLiteral("yyyy-MM-dd")))
                                     + QStringLiteral("\r\n");
            }
            periods.Close();
        }
        // Every employee with a base, plus the three previous totals (0 when none) and the
        // identity data read with them.
        run.createTempTable(
            QStringLiteral("EmpsAcums"),
            QStringLiteral("SELECT T1.*,ISNULL(T2.NomLargo,'') AS NomLargo1,ISNULL(T3.NomLargo,'') AS NomLargo2,ISNULL(T4.NomLargo,'') AS NomLargo3,"
                           "ISNULL(T2.TotPTU,0) AS TotPTU1,ISNULL(T3.TotPTU,0) AS TotPTU2,ISNULL(T4.TotPTU,0) AS TotPTU3,T2.FecN AS FecN1,"
                           "T3.FecN AS FecN2,T4.FecN AS FecN3,ISNULL(T2.RFC,'') AS RFC1,ISNULL(T3.RFC,'') AS RFC2,ISNULL(T4.RFC,'') AS RFC3,"
                           "ISNULL(T2.HomCve,'') AS HomCve1,ISNULL(T3.HomCve,'') AS HomCve2,ISNULL(T4.HomCve,'') AS HomCve3"
                           " INTO #Temp_EmpsAcums FROM #Temp_EmpsAcums02 AS T1 LEFT OUTER JOIN #Temp_TotPTUEjer1 AS T2 ON (T1.IdEmp=T2.idempleado)"
                           " LEFT OUTER JOIN #Temp_TotPTUEjer2 AS T3 ON (T1.IdEmp=T3.idempleado)"
                           " LEFT OUTER JOIN #Temp_TotPTUEjer3 AS T4 ON (T1.IdEmp=T4.idempleado)"));
        // With no employee, the run ends below, after the hourglass scope closes, without building
        // a workbook.
        count = CountTableRows(QStringLiteral("#Temp_EmpsAcums"));
        // The hire, leave and re-entry history of every employee, not only the range, up to the
        // exercise's last day.
        run.createTempTable(QStringLiteral("FecsABR"),
                            QStringLiteral("SELECT idempleado,fecha,clavebajareingreso AS claveABR INTO #Temp_FecsABR FROM dbo.nom10020"
                                           " WHERE (fecha<=")
                                + sql::dateLiteral(QDate(year, 12, 31)) + QLatin1Char(')'));
        gCnn.Execute(QStringLiteral("CREATE INDEX Index_Tmp_idemp ON #Temp_FecsABR(idempleado)"));
    }
    if (count <= 0)
        return;

    // The history of everybody at once: one read instead of three per employee.
    QHash<qint64, QList<ptu::HistoryRow>> history;
    {
        // History grouped by employee; a blank key becomes a null QChar, which OrderedHistory
        // drops together with rows lacking a date.
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT idempleado,fecha,claveABR FROM #Temp_FecsABR"));
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString key = rs.Fields(2).text().trimmed();
            history[rs.Fields(0).toInt()].append({rs.Fields(1).toDate(), key.isEmpty() ? QChar() : key.at(0)});
        }
        rs.Close();
        // Latest first, the order CountEmployedDays, FindRehireDate and FindDismissalDate read.
        for (auto &rows : history)
            rows = ptu::OrderedHistory(rows);
    }

    QList<Employee> emps;
    {
        // Read once in code order; each pass walks the same list.
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_EmpsAcums ORDER BY CodEmp"));
        for (; !rs.Eof(); rs.MoveNext()) {
            Employee e;
            e.id = rs.Fields(QStringLiteral("IdEmp")).toInt();
            e.code = rs.Fields(QStringLiteral("CodEmp")).text();
            e.name = rs.Fields(QStringLiteral("NomLargo")).text();
            e.type = rs.Fields(QStringLiteral("TipEmp")).text().toUpper();
            e.status = rs.Fields(QStringLiteral("EdoEmp")).text().toUpper();
            e.contract = rs.Fields(QStringLiteral("TipCont")).text().trimmed();
            e.contractText = ContractText(e.contract, rs.Fields(QStringLiteral("DscTipCont")).text().trimmed());
            e.hire = DateOrRef(rs.Fields(QStringLiteral("FecA")));
            e.leave = DateOrRef(rs.Fields(QStringLiteral("FecB")));
            e.reentry = DateOrRef(rs.Fields(QStringLiteral("FecR")));
            e.birth = DateOrRef(rs.Fields(QStringLiteral("FecN")));
            e.rfc = rs.Fields(QStringLiteral("RFC")).text().toUpper().trimmed();
            e.homoclave = rs.Fields(QStringLiteral("HomCve")).text().toUpper().trimmed();
            e.absences = rs.Fields(QStringLiteral("TotFalt")).toDouble();
            // Base and daily salary rounded to cents, as they are shown.
            e.base = rs.Fields(QStringLiteral("TotPTU")).toCurrency().rounded(2);
            e.daily = rs.Fields(QStringLiteral("SDia")).toCurrency().rounded(2);
            e.calcPtu = int(rs.Fields(QStringLiteral("CalcPTU")).toInt());
            for (int k = 0; k < 3; ++k) {
                const QString n = QString::number(k + 1);
                // 0 and blanks when the employee had nothing in that company.
                e.previous[k] = rs.Fields(QStringLiteral("TotPTU") + n).toCurrency().rounded(2);
                e.prevName[k] = rs.Fields(QStringLiteral("NomLargo") + n).text().trimmed();
                e.prevBirth[k] = DateOrRef(rs.Fields(QStringLiteral("FecN") + n));
                e.prevRfc[k] = rs.Fields(QStringLiteral("RFC") + n).text().toUpper().trimmed();
                e.prevHomoclave[k] = rs.Fields(QStringLiteral("HomCve") + n).text().toUpper().trimmed();
            }
            emps << e;
        }
        rs.Close();
    }

    // Searched over the whole company, whatever range or option was chosen.
    const CapReference reference = FindCapReference(year);

    StartWorkbook(run);
    WriteSheetHeader(st);
    // O3 holds the typed total; the header's M3 and N3 take half each, and m3 and n3 are their
    // absolute addresses for the share formulas.
    gXlSheet->cells(3, 15).setValue(XlValue(st.total.toDouble()));
    WriteCapReference(reference);
    const QDate jan1(year, 1, 1), dec31(year, 12, 31);
    const QString m3 = CellAddress(3, 13, true), n3 = CellAddress(3, 14, true);
    // Option 1 (all) writes two groups, first with right to PTU and then without; any other option
    // writes one.
    const int passes = st.option == 1 ? 2 : 1;
    // Row 4 holds the headings; row is raised before each write, so data starts at row 6, or at
    // row 7 under a group caption.
    int row = 5;
    int done = 0;
    bool divisionGuarded = false;
    run.setProgressMax(100);
    // Every pass walks all employees; each writes only those of its group.
    for (int pass = 1; pass <= passes; ++pass) {
        int firstRow = 6;
        // Under option 1 each group starts with a bold caption, CON or SIN DERECHO A PTU, and its
        // data begins right below.
        if (st.option == 1) {
            ++row;
            gXlSheet->cells(row, 2).setValue(XlValue((pass == 1 ? QStringLiteral("CON") : QStringLiteral("SIN"))
                                                     + QStringLiteral(" DERECHO A PTU")));
            SetFontBold(row, 2);
            SetFontSize(row, 2, 10);
            SetBottomBorder(row, 2, 0, 0, false, true);
            firstRow = row + 1;
        }
        bool stopped = false;
        for (const Employee &e : emps) {
            if (gAbort) {
                stopped = true;
                break;
            }
            // An employee without history gets an empty list, for which CountEmployedDays counts
            // from the later of hire and Jan 1 to Dec 31, or to the leave date for status "B".
            const QList<ptu::HistoryRow> rows = history.value(e.id);
            const int days = ptu::CountEmployedDays(e.status, e.hire, e.leave, jan1, dec31, rows);
            // Absences are floored: 2.5 counts as 2.
            const int absences = int(std::floor(e.absences));
            const int baseDays = days - absences;
            const bool permanent = e.contract == QLatin1String("01");
            // Without right when calcPtu is 0, or when a non-permanent worker has under 60 base
            // days. Example: 200 days and 150 absences give 50; with contract "02" there is no
            // right, with "01" there is one if calcPtu is set.
            const bool withRight = !((!permanent && baseDays < 60) || e.calcPtu == 0);
            bool write = true;
            // Options 2 and 3 were filtered in SQL and write every row; option 4 keeps 60 base
            // days or more, and options 5 and 6 keep under 60 for permanent and other contracts.
            switch (st.option) {
            case 1: write = pass == 1 ? withRight : !withRight; break;
            case 4: write = baseDays >= 60; break;
            case 5: write = permanent && baseDays < 60; break;
            case 6: write = !permanent && baseDays < 60; break;
            default: break;
            }
            if (write) {
                ++row;
                gXlSheet->cells(row, 1).setValue(XlValue(e.code));
                gXlSheet->cells(row, 2).setValue(XlValue(e.name));
                // Only "C" shows as Conf; any other type shows as Sind.
                gXlSheet->cells(row, 3).setValue(XlValue(e.type == QLatin1String("C") ? QStringLiteral("Conf") : QStringLiteral("Sind")));
                // The hire date shown may be a later re-entry; a blank one leaves the cell
                // unwritten.
                const QString hired = DateText(ptu::FindRehireDate(e.status, e.hire, rows));
                if (!hired.isEmpty())
                    gXlSheet->cells(row, 4).setValue(XlValue(hired));
                // A leave within the exercise, left blank for a re-entered employee whose leave
                // falls on the re-entry date.
                const QString left = DateText(ptu::FindDismissalDate(e.status, e.reentry, year, rows));
                if (!left.isEmpty())
                    gXlSheet->cells(row, 5).setValue(XlValue(left));
                gXlSheet->cells(row, 6).setValue(XlValue(e.base.toDouble()));
                gXlSheet->cells(row, 7).setValue(XlValue(days));
                gXlSheet->cells(row, 8).setValue(XlValue(absences));
                // The same R1C1 text on every row is read once: thousands of rows
                // would otherwise parse the same formulas again and again.
                gXlSheet->cells(row, 9).setFormulaR1C1(QStringLiteral("=RC[-2]-RC[-1]"));
                // Only a confidential worker's base is capped, and only when there is a reference.
                if (e.type == QLatin1String("C") && reference.found)
                    gXlSheet->cells(row, 10).setFormulaR1C1(QStringLiteral("=IF(RC[-4]>R3C10,R3C10,RC[-4])"));
                else
                    gXlSheet->cells(row, 10).setFormulaR1C1(QStringLiteral("=RC[-4]"));
                gXlSheet->cells(row, 11).setValue(XlValue(e.calcPtu == 0 ? QStringLiteral("No") : QStringLiteral("Si")));
                gXlSheet->cells(row, 12).setValue(XlValue(e.contractText));
                // O, the total share, is M plus N; M and N are filled in once the group is
                // complete.
                gXlSheet->cells(row, 15).setFormulaR1C1(QStringLiteral("=RC[-2]+RC[-1]"));
                gXlSheet->cells(row, 16).setValue(XlValue(e.daily.toDouble()));
                // Q is the daily salary times Q3, which the header sets to 90: 300 a day gives
                // 27,000.
                gXlSheet->cells(row, 17).setFormulaR1C1(QStringLiteral("=RC[-1]*R3C17"));
                const QString own = FullRfc(e.rfc, e.birth, e.homoclave);
                // R to T hold the previous payments. One is shaded and commented with both
                // identities when it is positive, its company was chosen, and the RFC built there
                // differs from the employee's own.
                for (int k = 0; k < 3; ++k) {
                    gXlSheet->cells(row, 18 + k).setValue(XlValue(e.previous[k].toDouble()));
                    if (e.previous[k] > Currency() && !st.companies[k].isEmpty()) {
                        const QString theirs = FullRfc(e.prevRfc[k], e.prevBirth[k], e.prevHomoclave[k]);
                        if (theirs != own) {
                            SetCellComment(row, 18 + k, own + QStringLiteral("\r\n") + e.name + QStringLiteral("\r\n------------\r\n")
                                                            + theirs + QStringLiteral("\r\n") + e.prevName[k]);
                            SetCellShading(row, 18 + k, 44);
                        }
                    }
                }
                // U is the average of the positive previous payments, 0 if none: 3,000, 0 and
                // 6,000 give 4,500.
                gXlSheet->cells(row, 21).setFormulaR1C1(
                    QStringLiteral("=IF(COUNTIF(RC[-3]:RC[-1],\">0\")>0,SUM(RC[-3]:RC[-1])/COUNTIF(RC[-3]:RC[-1],\">0\"),0)"));
                // V is the larger of Q and U.
                gXlSheet->cells(row, 22).setFormulaR1C1(QStringLiteral("=IF(RC[-5]>RC[-1],RC[-5],RC[-1])"));
                // W, the definitive PTU, is O limited to V; X is what O exceeds it by.
                gXlSheet->cells(row, 23).setFormulaR1C1(QStringLiteral("=IF(RC[-8]>RC[-1],RC[-1],RC[-8])"));
                gXlSheet->cells(row, 24).setFormulaR1C1(QStringLiteral("=RC[-9]-RC[-1]"));
                // Y keeps idempleado.
                gXlSheet->cells(row, 25).setValue(XlValue(e.id));
            }
            // done counts each employee once per pass, so progress reaches 100 only after all
            // passes: with 2 passes of 50 employees it shows 75 after 75 steps. A true return from
            // run.step stops the loop.
            ++done;
            if (run.step(int(qint64(done) * 100 / (qint64(passes) * emps.size())))) {
                stopped = true;
                break;
            }
        }
        // Totals and shares are written only for a finished group with at least one row; shares go
        // only into the first group, which under option 1 is the one with right to PTU.
        if (!stopped && !gAbort) {
            const int lastRow = row;
            if (row >= firstRow) {
                WriteTotals(row, firstRow, lastRow);
                if (pass == 1)
                    divisionGuarded = WriteShareFormulas(row, firstRow, lastRow, m3, n3);
            }
            // Leaves C5 selected once a group is finished.
            gXlSheet->cells(5, 3).select();
        }
        // An abort skips the second group.
        if (gAbort)
            break;
        // Leaves a blank row before the next caption.
        row += 2;
    }
    // The note about shares left at 0 is shown after delivery, and only for a run that was not
    // aborted.
    const bool wasAborted = gAbort;
    const QString title = ReportTitle().trimmed();
    std::function<void()> afterwards;
    if (divisionGuarded && !wasAborted) {
        QWidget *window = this;
        afterwards = [window, title] { ShowRunMessage(window, ZeroShareText(), title); };
    }
    DeliverWorkbook(run, title, wasAborted, row, 2, afterwards);
}

QString frmRep_406::ZeroShareText()
{
    return QStringLiteral("\r\n Reporte Generado, pero PTU Días y PTU Importe quedan en 0:\r\n\r\n"
                          " Sin Días Base PTU o sin Base PTU.");
}

// Sets up the first sheet, named "Base PTU 2023" for base 2023, with the column headings in row 4
// and the parameter cells in row 3: F3 the reference base, J3 the cap, M3 and N3 the halves of the
// O3 total, and Q3 the multiplier for column Q.
void frmRep_406::WriteSheetHeader(const Run &st)
{
    UseFirstSheetOnly(8, 15);
    const QString year = QStringLiteral("%1").arg(m_baseYear, 4, 10, QLatin1Char('0'));
    gXlSheet->setName(QStringLiteral("Base PTU ") + year);
    // The title names the inclusion option by its button's text, so option must stay 1-based.
    const QString title = QStringLiteral("Base PTU del Ejercicio ") + year + QStringLiteral("  (")
                          + optInclEmps[st.option - 1]->text() + QLatin1Char(')')
                          + CodeRangeTitle(QStringLiteral("Emps"), st.codeFrom, st.codeTo);
    struct Column
    {
        const char *title;
        double width;
        bool text;
        const QString *format;
        bool center;
    };
    const QString general, money = sheetformat::SpacedMoney(), moneyBlankZero = sheetformat::SpacedMoneyBlankZero(),
                           wholeBlankZero = sheetformat::SpacedWholeBlankZero();
    // Columns A to Y in order; R to T take the chosen company items as headings, with "PTU" and
    // the year above them in row 3.
    const std::array<Column, 25> columns = {{
        {"Cod", 6, true, &general, false},
        {"Empleado", 30, true, &general, false},
        {"Tipo Emp", 5, true, &general, true},
        {"Fec Ingreso", 9, true, &general, true},
        {"Fec Baja", 9, true, &general, true},
        {"Base PTU", 11, false, &money, false},
        {"Días Año", 8, false, &wholeBlankZero, false},
        {"Faltas", 8, false, &wholeBlankZero, false},
        {"Días Base PTU", 8, false, &wholeBlankZero, false},
        {"Base PTU Topado", 11, false, &money, false},
        {"Calc PTU", 5, true, &general, true},
        {"Tipo Contrato", 8, true, &general, false},
        {"PTU Días", 11, false, &money, false},
        {"PTU Importe", 11, false, &money, false},
        {"Total PTU", 11, false, &money, false},
        {"Sueldo Diario", 11, false, &money, false},
        {"Sueldo 3 Meses", 11, false, &money, false},
        {"", 11, false, &moneyBlankZero, false},
        {"", 11, false, &moneyBlankZero, false},
        {"", 11, false, &moneyBlankZero, false},
        {"PTU Previos Promedio", 11, false, &money, false},
        {"PTU Máximo", 11, false, &money, false},
        {"PTU Definitivo", 11, false, &money, false},
        {"PTU Diferencia", 11, false, &money, false},
        {"ID Emp", 6, false, &general, false},
    }};
    // c is the 1-based column; columns[c - 1] is its definition.
    for (int c = 1; c <= 25; ++c) {
        const Column &col = columns[c - 1];
        QString heading = QString::fromUtf8(col.title);
        if (c >= 18 && c <= 20) {
            gXlSheet->cells(3, c).setValue(XlValue(QStringLiteral("PTU ") + lblYearCiaPTU[c - 18]->text()));
            heading = st.companyItems[c - 18];
        }
        FormatColumn(c, col.width, col.text, *col.format, false, col.center, 0, false, heading, 4);
    }
    int row = 4;
    WriteReportTitles(4, 5, 3, 14, title, 12, QString(), 0, 25, true, row, true, 0);
    // Period lists, when there are any, become comments on R3 to T3.
    for (int k = 1; k <= 3; ++k)
        if (!st.periodTexts[k].isEmpty())
            SetCellComment(3, 17 + k, st.periodTexts[k]);
    FormatTitleRow(3, 25, true, false, 1);
    FormatTitleRow(3, 5, false, false, 3);
    CenterAcrossCells(3, 3, 5);
    FormatTitleRow(3, 9, false, false, 7);
    FormatTitleRow(3, 12, false, false, 11);
    SetNumberFormat(3, 6, sheetformat::SpacedMoney());
    SetNumberFormat(3, 10, sheetformat::SpacedMoney());
    SetNumberFormat(3, 13, sheetformat::SpacedMoney(), 3, 15);
    // J3 = F3 × 1.2 is the cap: a reference base of 100,000 caps at 120,000. M3 and N3 split O3 in
    // halves.
    gXlSheet->cells(3, 10).setFormula(QLatin1Char('=') + CellAddress(3, 6) + QStringLiteral("*1.2"));
    gXlSheet->cells(3, 13).setFormula(QLatin1Char('=') + CellAddress(3, 15) + QStringLiteral("/2"));
    gXlSheet->cells(3, 14).setFormula(QLatin1Char('=') + CellAddress(3, 15) + QStringLiteral("/2"));
    SetCellShading(4, 15, 44);
    SetCellShading(4, 23, 44);
    SetCellShading(4, 17, 43);
    SetCellShading(4, 21, 43, 4, 22);
    SetNumberFormat(3, 17, sheetformat::SpacedMoneyBlankZero());
    // Column Q multiplies the daily salary by this value.
    gXlSheet->cells(3, 17).setValue(XlValue(90));
    gXlSheet->cells(1, 1).select();
}

void frmRep_406::WriteTotals(int &row, int firstRow, int lastRow)
{
    ++row;
    for (const int c : {1, 7, 8, 9})
        SetNumberFormat(row, c, sheetformat::SpacedWhole());
    gXlSheet->cells(row, 1).select();
    // Sums columns 6 to 24 with columns 11, 12 and 16 to 20 passed as skipColumns; column A counts
    // rows with COUNTA.
    WriteTotalsFormulas(row, {.firstSumColumn = 6, .lastSumColumn = 24, .skipColumns = {11, 12, 16, 17, 18, 19, 20},
                              .countFunction = QStringLiteral("COUNTA"), .countedColumn = 1},
                        QString(), firstRow, lastRow, QString());
    SetFontBold(row, 1, row, 24);
    SetCellShading(row, 1, 15, row, 24);
    SetTopBorder(row, 6, row, 24, false);
}

// Without a reference, row 3 stays empty here and J3 works out to 0; no row reads J3 then, since
// only a found reference gives the capping formula.
void frmRep_406::WriteCapReference(const CapReference &reference)
{
    if (!reference.found)
        return;
    gXlSheet->cells(3, 1).setValue(XlValue(reference.code));
    gXlSheet->cells(3, 2).setValue(XlValue(reference.name));
    gXlSheet->cells(3, 3).setValue(XlValue((reference.unionised ? QStringLiteral("Sind") : QStringLiteral("Planta"))
                                           + QStringLiteral(" más alto")));
    gXlSheet->cells(3, 6).setValue(XlValue(reference.base.toDouble()));
    // A permanent reference, used when no unionised worker has a base, is shaded across C3 to E3.
    if (!reference.unionised)
        SetCellShading(3, 3, 46, 3, 5);
}

// M_r = (M3 / I_total) × I_r and N_r = (N3 / J_total) × J_r. Example: a total of 100,000 gives M3
// 50,000; with 1,000 base days in the group, an employee with 250 days receives 12,500.
bool frmRep_406::WriteShareFormulas(int totalsRow, int firstRow, int lastRow, const QString &m3, const QString &n3)
{
    // A group without days or without a base divides by zero: the shares stay
    // formulas but give 0 then.
    const QString t = QString::number(totalsRow);
    for (int r = firstRow; r <= lastRow; ++r) {
        const QString rr = QString::number(r);
        gXlSheet->cells(r, 13).setFormula(QStringLiteral("=IF(I") + t + QStringLiteral("=0,0,(") + m3 + QStringLiteral("/I") + t
                                          + QStringLiteral(")*I") + rr + QLatin1Char(')'));
        gXlSheet->cells(r, 14).setFormula(QStringLiteral("=IF(J") + t + QStringLiteral("=0,0,(") + n3 + QStringLiteral("/J") + t
                                          + QStringLiteral(")*J") + rr + QLatin1Char(')'));
    }
    // Reads the computed totals: true when either is 0, so runReport shows ZeroShareText after
    // delivery.
    return gXlSheet->computedValue(totalsRow, 9).number() == 0 || gXlSheet->computedValue(totalsRow, 10).number() == 0;
}
