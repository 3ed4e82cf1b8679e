// Linked employees' movements are booked under the one kept for their group.

#include "AnnualDataSet.h"

#include "Database.h"
#include "EmployeeCodes.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "Linked.h"
#include "ReportRun.h"
#include "Schema.h"
#include "SqlText.h"
#include "TempTables.h"

#include <QComboBox>

#include <algorithm>

namespace {

const QString kUnion = QStringLiteral(" UNION ALL SELECT * FROM #Temp_");
const QString kCrLf = QStringLiteral("\r\n");

QString periodCondition(const QList<PeriodRangeList::Range> &ranges, bool current, int exercise)
{
    QString where = QStringLiteral(" WHERE (idperiodo=-999)");
    for (const PeriodRangeList::Range &r : ranges)
        if (r.current == current)
            where += QStringLiteral(" OR (idtipoperiodo=") + QString::number(r.typeId) + QStringLiteral(" AND ejercicio=")
                     + QString::number(exercise) + QStringLiteral(" AND numeroperiodo>=") + QString::number(r.first)
                     + QStringLiteral(" AND numeroperiodo<=") + QString::number(r.last) + QLatin1Char(')');
    return where;
}

bool checkPoint()
{
    DoEvents();
    return gAbort;
}

} // namespace

QString RemainingDaysList(const QList<PeriodRangeList::Range> &ranges)
{
    QString out;
    for (const bool current : {true, false})
        for (const PeriodRangeList::Range &r : ranges)
            if (r.current == current && r.days > 0)
                out += QLatin1Char('/') + QString::number(r.typeId) + QLatin1Char('_')
                       + QStringLiteral("%1").arg(std::min(r.days, 999), 3, 10, QLatin1Char('0'));
    return out;
}

AnnualDataSet BuildAnnualDataSet(ReportRun &run, const AnnualSelection &st, QComboBox *linkedChoice)
{
    HourglassScope busy;
    AnnualDataSet out;
    out.daysList = RemainingDaysList(st.ranges);
    const bool sat = ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10004"), QStringLiteral("ClaveAgrupadoraSAT"))
                     && ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10004"), QStringLiteral("TipoClaveSAT"));
    // A NULL afore number is an ordinary employee: only '1' leaves one out.
    const QString range = QStringLiteral("(") + EmployeeCodeBetween(QStringLiteral("codigoempleado"), st.codeFrom, st.codeTo)
                          + QStringLiteral(") AND (ISNULL(numeroafore,'')<>'1')");
    run.createTempTable(QStringLiteral("EmpsRango"),
                        QStringLiteral("SELECT idempleado INTO #Temp_EmpsRango FROM dbo.nom10001 WHERE ") + range);
    run.createTempTable(QStringLiteral("IncidenciasD"),
                        QStringLiteral("SELECT idtipoincidencia INTO #Temp_IncidenciasD FROM dbo.nom10022"
                                       " WHERE ((derechosueldo=0) AND (tipoincidencia='D') AND (mnemonico<>'VAC'))"));
    if (checkPoint())
        return out;

    const QString satP2 = QStringLiteral("(ClaveAgrupadoraSAT='001' AND TipoClaveSAT='OP')");
    run.createTempTable(QStringLiteral("ConceptosP"),
                        QStringLiteral("SELECT idconcepto INTO #Temp_ConceptosP FROM dbo.nom10004 WHERE (tipoconcepto='P' AND especie=0)")
                            + (sat ? QStringLiteral(" AND (NOT ") + satP2 + QLatin1Char(')') : QString()));
    run.createTempTable(QStringLiteral("ConceptosP2"),
                        QStringLiteral("SELECT idconcepto INTO #Temp_ConceptosP2 FROM dbo.nom10004 WHERE (tipoconcepto='P' AND especie=0)")
                            + (sat ? QStringLiteral(" AND ") + satP2 : QStringLiteral(" AND (tipoconcepto='*')")));
    // Without the check box deduction 44 leaves the number range only: its SAT key still
    // makes it income tax.
    run.createTempTable(
        QStringLiteral("ConceptosD1"),
        QStringLiteral("SELECT idconcepto INTO #Temp_ConceptosD1 FROM dbo.nom10004 WHERE (tipoconcepto='D') AND ((numeroconcepto>=42"
                       " AND numeroconcepto<=50")
            + (st.concept44 ? QString() : QStringLiteral(" AND numeroconcepto<>44"))
            + QStringLiteral(") OR numeroconcepto=101 OR (numeroconcepto=150 AND descripcion='ISPT OTROS PATRONES')")
            + (sat ? QStringLiteral(" OR (ClaveAgrupadoraSAT='004' AND TipoClaveSAT='OP') OR (ClaveAgrupadoraSAT='002' AND"
                                    " TipoClaveSAT='D') OR (ClaveAgrupadoraSAT='001' AND TipoClaveSAT='OP')")
                   : QString())
            + QLatin1Char(')'));
    run.createTempTable(
        QStringLiteral("ConceptosD2"),
        QStringLiteral("SELECT idconcepto INTO #Temp_ConceptosD2 FROM dbo.nom10004 WHERE (tipoconcepto='D') AND (")
            + (sat ? QStringLiteral("(ClaveAgrupadoraSAT='071' AND TipoClaveSAT='D') OR (ClaveAgrupadoraSAT='002' AND TipoClaveSAT='OP') OR ")
                   : QString())
            + QStringLiteral("(numeroconcepto=85) OR (numeroconcepto=152 AND descripcion='SUBS AL EMPLEO OTROS PATRONES'))"));
    run.createTempTable(
        QStringLiteral("ConceptosD3"),
        QStringLiteral("SELECT idconcepto INTO #Temp_ConceptosD3 FROM dbo.nom10004 WHERE (tipoconcepto='D') AND (((numeroconcepto=32)"
                       " AND (descripcion='SUBS AL EMPLEO ACREDITADO')) OR ((numeroconcepto=151) AND (descripcion="
                       "'SUBS AL EMPLEO ACREDITADO OTROS PATRONES'))")
            + (sat ? QStringLiteral(" OR ((TipoClaveSAT='D') AND (ClaveAgrupadoraSAT='107'))") : QString()) + QLatin1Char(')'));
    if (checkPoint())
        return out;

    QStringList conceptLists;
    for (const char *group : {"ConceptosP", "ConceptosP2", "ConceptosD1", "ConceptosD2", "ConceptosD3"})
        conceptLists << QStringLiteral("SELECT idconcepto FROM #Temp_") + QLatin1String(group);
    const QString groupConcepts = conceptLists.join(QStringLiteral(" UNION ALL "));

    const QString tags[2] = {QStringLiteral("Vig"), QStringLiteral("His")};
    const QString movTables[2] = {QStringLiteral("dbo.nom10008"), QStringLiteral("dbo.nom10007")};
    const QString incTables[2] = {QStringLiteral("dbo.nom10010"), QStringLiteral("dbo.nom10009")};
    for (int k = 0; k < 2; ++k) {
        const QString &t = tags[k];
        run.createTempTable(QStringLiteral("Periodos") + t,
                            QStringLiteral("SELECT idperiodo INTO #Temp_Periodos") + t + QStringLiteral(" FROM dbo.nom10002")
                                + periodCondition(st.ranges, k == 0, st.exercise));
        // Summed by employee and concept at once: the groups add these up again,
        // and every movement row not copied is time. Grouped concept first, so that
        // no index on the employee tempts the planner to read every movement of
        // every employee instead of the chosen periods' through the period index.
        // Only the concepts of the groups: the others were summed to be thrown away.
        run.createTempTable(QStringLiteral("MovsPers") + t,
                            QStringLiteral("SELECT M.idempleado,M.idconcepto,SUM(M.importetotal) AS importetotal,"
                                           "SUM(M.importe1) AS importe1,SUM(M.importe2) AS importe2 INTO #Temp_MovsPers")
                                + t + QStringLiteral(" FROM ") + movTables[k] + QStringLiteral(" AS M INNER JOIN #Temp_Periodos") + t
                                + QStringLiteral(" AS P ON M.idperiodo=P.idperiodo INNER JOIN #Temp_EmpsRango AS E"
                                                 " ON M.idempleado=E.idempleado WHERE M.idconcepto IN (")
                                + groupConcepts + QStringLiteral(") GROUP BY M.idconcepto,M.idempleado"));
        run.createTempTable(QStringLiteral("IncidsPers") + t,
                            QStringLiteral("SELECT I.idempleado,SUM(I.valor) AS valor INTO #Temp_IncidsPers") + t
                                + QStringLiteral(" FROM ") + incTables[k]
                                + QStringLiteral(" AS I INNER JOIN #Temp_IncidenciasD AS ID ON I.idtipoincidencia=ID.idtipoincidencia"
                                                 " INNER JOIN #Temp_Periodos")
                                + t + QStringLiteral(" AS P ON I.idperiodo=P.idperiodo INNER JOIN #Temp_EmpsRango AS E"
                                                     " ON I.idempleado=E.idempleado GROUP BY I.idempleado"));
    }
    if (checkPoint())
        return out;
    run.createTempTable(QStringLiteral("IncidsPers"),
                        QStringLiteral("SELECT * INTO #Temp_IncidsPers FROM #Temp_IncidsPersVig") + kUnion + QStringLiteral("IncidsPersHis"));
    run.createTempTable(QStringLiteral("MovsPers"),
                        QStringLiteral("SELECT * INTO #Temp_MovsPers FROM #Temp_MovsPersVig") + kUnion + QStringLiteral("MovsPersHis"));

    QString movements = QStringLiteral("#Temp_MovsPers");
    if (linkedChoice->currentIndex() > 0) {
        BuildLinkedEmpsTemp(linkedChoice, run.tables(), out.linked);
        if (out.linked) {
            // Kept as things stood on the exercise's last day: a code hired later
            // never takes the income of the one it re-hired.
            const QList<QPair<qint64, qint64>> pairs =
                LinkedPairsWithin(QStringLiteral("#Temp_EmpsRango"), QDate(st.exercise, 12, 31));
            for (const auto &p : pairs)
                out.linkedTo[p.first].append(p.second);
            if (!pairs.isEmpty()) {
                BuildLinkedMap(run.tables(), QStringLiteral("#Temp_EmpsRango"), pairs);
                run.createTempTable(QStringLiteral("MovsPersK"),
                                    QStringLiteral("SELECT K.IdKeep AS idempleado,M.idconcepto,M.importetotal,M.importe1,M.importe2"
                                                   " INTO #Temp_MovsPersK FROM #Temp_MovsPers AS M INNER JOIN #Temp_EmpsVincuMap AS K"
                                                   " ON M.idempleado=K.idempleado"));
                movements = QStringLiteral("#Temp_MovsPersK");
            }
        }
    }

    auto groupSum = [&](const QString &name, const QString &concepts, const QString &columns) {
        run.createTempTable(name, QStringLiteral("SELECT M.idempleado,") + columns + QStringLiteral(" INTO #Temp_") + name
                                      + QStringLiteral(" FROM ") + movements + QStringLiteral(" AS M INNER JOIN #Temp_") + concepts
                                      + QStringLiteral(" AS C ON M.idconcepto=C.idconcepto GROUP BY M.idempleado"));
    };
    // A column of the total alone.
    const auto totalOnly = [](int column) {
        return QStringLiteral("%1 AS numcol,SUM(M.importetotal) AS Tot,0 AS TImp1,0 AS TImp2").arg(column);
    };
    groupSum(QStringLiteral("MovsConceP"), QStringLiteral("ConceptosP"),
             QStringLiteral("1 AS numcol,SUM(M.importetotal) AS Tot,SUM(M.importe1) AS TImp1,SUM(M.importe2) AS TImp2"));
    groupSum(QStringLiteral("MovsConceP2"), QStringLiteral("ConceptosP2"),
             QStringLiteral("2 AS numcol,SUM(M.importetotal)*-1 AS Tot,0 AS TImp1,0 AS TImp2"));
    groupSum(QStringLiteral("MovsConceD100"), QStringLiteral("ConceptosD1"), totalOnly(2));
    run.createTempTable(QStringLiteral("MovsConceD1"),
                        QStringLiteral("SELECT T1.idempleado,T1.numcol,SUM(T1.Tot) AS Tot,SUM(T1.TImp1) AS TImp1,SUM(T1.TImp2) AS TImp2"
                                       " INTO #Temp_MovsConceD1 FROM (SELECT * FROM #Temp_MovsConceP2 UNION ALL SELECT * FROM"
                                       " #Temp_MovsConceD100) AS T1 GROUP BY T1.idempleado,T1.numcol"));
    groupSum(QStringLiteral("MovsConceD2"), QStringLiteral("ConceptosD2"), totalOnly(3));
    groupSum(QStringLiteral("MovsConceD3"), QStringLiteral("ConceptosD3"), totalOnly(4));
    run.createTempTable(QStringLiteral("MovsIncids"),
                        QStringLiteral("SELECT idempleado,5 AS numcol,SUM(valor) AS Tot,0 AS TImp1,0 AS TImp2 INTO #Temp_MovsIncids"
                                       " FROM #Temp_IncidsPers GROUP BY idempleado"));
    if (checkPoint())
        return out;

    run.createTempTable(QStringLiteral("MovsConce"),
                        QStringLiteral("SELECT * INTO #Temp_MovsConce FROM #Temp_MovsConceP") + kUnion + QStringLiteral("MovsConceD1")
                            + kUnion + QStringLiteral("MovsConceD2") + kUnion + QStringLiteral("MovsConceD3") + kUnion
                            + QStringLiteral("MovsIncids"));
    run.createTempTable(
        QStringLiteral("Emps00"),
        QStringLiteral("SELECT SQ.*,P.nombretipoperiodo INTO #Temp_Emps00 FROM (SELECT E.idempleado,E.codigoempleado,"
                       "E.iddepartamento,E.idtipoperiodo,E.nombrelargo,E.estadoempleado,")
            + (st.salaryColumns ? QStringLiteral("ISNULL(E.sueldodiario,0) AS sueldodiario,ISNULL(RTRIM(E.tipoempleado),'') AS tipoempleado,"
                                                 "ISNULL(RTRIM(E.zonasalario),'') AS zonasalario,")
                                : QStringLiteral("ISNULL(E.sueldodiario,0) AS SueldoD,"))
            + QStringLiteral("E.fechaalta,E.fechabaja,E.fechareingreso,E.fechanacimiento,ISNULL(E.rfc,'') AS RFC,ISNULL(E.homoclave,'')"
                       " AS HomoCve,ISNULL(E.curpi,'') AS curpi,ISNULL(E.curpf,'') AS curpf,ISNULL(E.numeroafore,'') AS NumAfore,"
                       "ISNULL(E.cidregistropatronal,0) AS IdRegPat,D.numerodepartamento,D.descripcion AS DscDepto FROM dbo.nom10001"
                       " AS E INNER JOIN #Temp_EmpsRango AS R ON E.idempleado=R.idempleado LEFT OUTER JOIN dbo.nom10003 AS D ON"
                       " E.iddepartamento=D.iddepartamento) AS SQ LEFT OUTER JOIN dbo.nom10023 AS P ON SQ.idtipoperiodo=P.idtipoperiodo"));
    run.createTempTable(QStringLiteral("Emps"),
                        QStringLiteral("SELECT E.*,ISNULL(R.cregistroimss,'') AS RegIMSS INTO #Temp_Emps FROM #Temp_Emps00 AS E"
                                       " LEFT OUTER JOIN dbo.nom10035 AS R ON E.IdRegPat=R.cidregistropatronal"));
    run.createTempTable(QStringLiteral("EmpsMovs"),
                        QStringLiteral("SELECT E.*,M.numcol,M.Tot,M.TImp1,M.TImp2 INTO #Temp_EmpsMovs FROM #Temp_Emps AS E INNER JOIN"
                                       " #Temp_MovsConce AS M ON E.idempleado=M.idempleado WHERE ((M.Tot<>0) Or (M.TImp1<>0) Or"
                                       " (M.TImp2<>0))"));
    if (checkPoint())
        return out;

    // The concept texts the sheet attaches as notes.
    const QString satColumns = sat ? QStringLiteral("ISNULL(T2.TipoClaveSAT,'') AS TipCveSATCon,ISNULL(T2.ClaveAgrupadoraSAT,'') AS CveAgrSATCon")
                                   : QStringLiteral("'' AS TipCveSATCon,'' AS CveAgrSATCon");
    auto conceptSelect = [&](const QString &table) {
        return QStringLiteral("SELECT ISNULL(RTRIM(T2.tipoconcepto),'') AS TipCon,ISNULL(T2.numeroconcepto,0) AS NumCon,"
                              "ISNULL(T2.descripcion,'') AS DscCon,")
               + satColumns + QStringLiteral(" FROM #Temp_") + table
               + QStringLiteral(" AS T1 LEFT OUTER JOIN dbo.nom10004 AS T2 ON T1.idconcepto=T2.idconcepto");
    };
    for (int g = 2; g <= 4; ++g) {
        const QString sqlText = g == 2 ? conceptSelect(QStringLiteral("ConceptosD1")) + QStringLiteral(" UNION ALL ")
                                             + conceptSelect(QStringLiteral("ConceptosP2")) + QStringLiteral(" ORDER BY TipCon,NumCon")
                                : conceptSelect(g == 3 ? QStringLiteral("ConceptosD2") : QStringLiteral("ConceptosD3"))
                                      + QStringLiteral(" ORDER BY NumCon");
        sql::Recordset rs = gCnn.OpenRecordset(sqlText);
        QString text;
        bool subtracting = false;
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString type = rs.Fields(0).text();
            if (type == QLatin1String("P") && !subtracting) {
                text += QStringLiteral("Restando:") + kCrLf;
                subtracting = true;
            }
            text += type + QStringLiteral("%1").arg(rs.Fields(1).toInt(), 3, 10, QLatin1Char('0')) + QStringLiteral(" (")
                    + rs.Fields(3).text() + QLatin1Char('-') + rs.Fields(4).text() + QLatin1Char(')') + kCrLf
                    + rs.Fields(2).text() + kCrLf;
        }
        rs.Close();
        out.conceptTexts[g] = text;
    }
    {
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT ISNULL(T2.mnemonico,'') AS MnemoIncid,ISNULL(T2.descripcion,'') AS DscIncid FROM #Temp_IncidenciasD"
                           " AS T1 LEFT OUTER JOIN dbo.nom10022 AS T2 ON T1.idtipoincidencia=T2.idtipoincidencia ORDER BY MnemoIncid,T1.idtipoincidencia"));
        QString text;
        for (; !rs.Eof(); rs.MoveNext())
            text += rs.Fields(0).text() + QLatin1Char(' ') + rs.Fields(1).text() + kCrLf;
        rs.Close();
        out.conceptTexts[5] = QStringLiteral("A Días Trabajados, Restar:") + kCrLf + text;
    }
    out.titles[1] = QStringLiteral("ISR Contra");
    out.titles[2] = QStringLiteral("ISR Favor");
    {
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT numeroconcepto,ISNULL(descripcion,'') AS DscCon FROM dbo.nom10004 WHERE (tipoconcepto='D') AND"
                           " (numeroconcepto IN (44,50))"));
        for (; !rs.Eof(); rs.MoveNext()) {
            const int number = int(rs.Fields(0).toInt());
            out.titles[number == 44 ? 1 : 2] += kCrLf + QString::number(number) + QLatin1Char(' ') + rs.Fields(1).text().trimmed();
        }
        rs.Close();
    }
    out.rows = CountTableRows(QStringLiteral("#Temp_EmpsMovs"));
    return out;
}
