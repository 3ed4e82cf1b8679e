// The accumulation tables: per employee and concept the total over the chosen
// period ranges, split by the chosen base, with linked employees' movements
// booked under the one that stands for them.

#include "frmRep_402_Run.h"

#include "Database.h"
#include "EmployeeCodes.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "LeadingNumber.h"
#include "Linked.h"
#include "ReportRun.h"
#include "SqlText.h"

#include <QComboBox>

namespace {

const QString kUnion = QStringLiteral(" UNION ALL SELECT * FROM #Temp_");

QString periodCondition(const QList<PeriodRangeList::Range> &ranges, bool current, int exercise)
{
    QString where = QStringLiteral(" WHERE (idperiodo=-999)");
    for (const PeriodRangeList::Range &r : ranges)
        if (r.current == current)
            where += QStringLiteral(" Or (idtipoperiodo=") + QString::number(r.typeId) + QStringLiteral(" AND ejercicio=")
                     + QString::number(exercise) + QStringLiteral(" AND numeroperiodo>=") + QString::number(r.first)
                     + QStringLiteral(" AND numeroperiodo<=") + QString::number(r.last) + QLatin1Char(')');
    return where;
}

// One employee's movements of one concept summed over the periods of a kind, in one pass
// over the movements of those periods (found by the period index), by ids first; the
// report's employees and the concept's texts are joined to the sums, not to every
// movement: joined before grouping, the employees led SQLite to read every movement of
// every year through the employee index.
QString movementSums(const QString &name, const QString &tag, const QString &table, const QString &amounts,
                     const QString &concepts, const QString &where = QString())
{
    QStringList columns;
    for (const QString &a : amounts.split(QLatin1Char(',')))
        columns << QStringLiteral("S.") + a.section(QStringLiteral(" AS "), 1);
    return QStringLiteral("SELECT S.idempleado,C.Idcc,C.NumConcep,C.TipConcep,C.DscConcep,C.CveAgrSAT,C.TipCveSAT,")
           + columns.join(QLatin1Char(',')) + QStringLiteral(" INTO #Temp_") + name
           + QStringLiteral(" FROM (SELECT M.idempleado,M.idconcepto,") + amounts + QStringLiteral(" FROM ") + table
           + QStringLiteral(" AS M WHERE M.idperiodo IN (SELECT idperiodo FROM #Temp_Periodos") + tag
           + QStringLiteral(") GROUP BY M.idempleado,M.idconcepto) AS S"
                            " INNER JOIN #Temp_EmpsRango AS E ON S.idempleado=E.idempleado INNER JOIN ")
           + concepts + QStringLiteral(" AS C ON S.idconcepto=C.Idcc") + where;
}

// The SAT grouping key and key type of a concept read under alias ("" or "C."), empty
// where the database has no such column.
QString satColumns(const QString &alias, bool hasKey, bool hasType)
{
    return (hasKey ? QStringLiteral("ISNULL(") + alias + QStringLiteral("ClaveAgrupadoraSAT,'')") : QStringLiteral("''"))
           + QStringLiteral(" AS CveAgrSAT,")
           + (hasType ? QStringLiteral("ISNULL(") + alias + QStringLiteral("TipoClaveSAT,'')") : QStringLiteral("''"))
           + QStringLiteral(" AS TipCveSAT");
}

// The columns of a concept table: id, number, type, description and the SAT columns.
QString conceptColumns(const QString &alias, bool hasKey, bool hasType)
{
    return QStringLiteral("SELECT ") + alias + QStringLiteral("idconcepto AS Idcc,") + alias
           + QStringLiteral("numeroconcepto AS NumConcep,") + alias + QStringLiteral("tipoconcepto AS TipConcep,") + alias
           + QStringLiteral("descripcion AS DscConcep,") + satColumns(alias, hasKey, hasType);
}

} // namespace

qint64 frmRep_402::BuildTempTables(ReportRun &run, const Run &st, bool &linked)
{
    HourglassScope busy;
    linked = false;
    // A NULL afore number is an ordinary employee: only '1' leaves one out.
    QString employees = QStringLiteral("SELECT idempleado INTO #Temp_EmpsRango FROM dbo.nom10001 WHERE (")
                        + EmployeeCodeBetween(QStringLiteral("codigoempleado"), st.codeFrom, st.codeTo)
                        + QStringLiteral(") AND (ISNULL(numeroafore,'')<>'1')");
    if (st.benefitType > 0)
        employees += QStringLiteral(" AND (tipoprestacion=") + QString::number(st.benefitType) + QLatin1Char(')');
    run.createTempTable(QStringLiteral("EmpsRango"), employees);
    DoEvents();
    if (gAbort)
        return 0;

    const QString tags[2] = {QStringLiteral("Vig"), QStringLiteral("His")};
    const QString movTables[2] = {QStringLiteral("dbo.nom10008"), QStringLiteral("dbo.nom10007")};
    for (int k = 0; k < 2; ++k)
        run.createTempTable(QStringLiteral("Periodos") + tags[k],
                            QStringLiteral("SELECT idperiodo INTO #Temp_Periodos") + tags[k] + QStringLiteral(" FROM dbo.nom10002")
                                + periodCondition(st.ranges, k == 0, st.exercise));

    run.createTempTable(QStringLiteral("Conceptos00"),
                        QStringLiteral("SELECT idconcepto AS Idcc,999 AS NumConcep,'O' AS TipConcep,'(D32) '+descripcion AS DscConcep,")
                            + satColumns(QString(), m_bHasCveAgrSAT, m_bHasTipCveSAT)
                            + QStringLiteral(" INTO #Temp_Conceptos00 FROM dbo.nom10004 WHERE ((tipoconcepto='D')"
                                             " AND (numeroconcepto=32) AND (especie=1))"));
    run.createTempTable(QStringLiteral("Conceptos01"),
                        conceptColumns(QString(), m_bHasCveAgrSAT, m_bHasTipCveSAT)
                            + QStringLiteral(" INTO #Temp_Conceptos01 FROM dbo.nom10004 WHERE ((tipoconcepto='P')"
                                             " AND (especie=0)) OR ((tipoconcepto='D') AND (especie=0)) OR (tipoconcepto='O')"));
    run.createTempTable(QStringLiteral("Conceptos"),
                        QStringLiteral("SELECT * INTO #Temp_Conceptos FROM #Temp_Conceptos00") + kUnion + QStringLiteral("Conceptos01"));

    const QString amounts = st.isr ? QStringLiteral("SUM(M.importetotal) AS importetotal,SUM(M.importe1) AS importe1,"
                                                     "SUM(M.importe2) AS importe2")
                                   : QStringLiteral("SUM(M.importetotal) AS importetotal,0 AS importe1");
    for (int k = 0; k < 2; ++k)
        run.createTempTable(QStringLiteral("MovsPers") + tags[k],
                            movementSums(QStringLiteral("MovsPers") + tags[k], tags[k], movTables[k], amounts,
                                         QStringLiteral("#Temp_Conceptos")));
    run.createTempTable(QStringLiteral("MovsPers"),
                        QStringLiteral("SELECT * INTO #Temp_MovsPers FROM #Temp_MovsPersVig") + kUnion + QStringLiteral("MovsPersHis"));

    QString all = QStringLiteral("SELECT * INTO #Temp_MovsPersAll FROM #Temp_MovsPers");
    // The concepts of the chosen base, as joined to their accumulation kinds.
    const QString columnsC = conceptColumns(QStringLiteral("C."), m_bHasCveAgrSAT, m_bHasTipCveSAT);
    if (st.imss) {
        run.createTempTable(QStringLiteral("ConcepsIMSS"),
                            QStringLiteral("SELECT A.idconcepto INTO #Temp_ConcepsIMSS FROM dbo.nom10012 AS A INNER JOIN dbo.nom10021 AS TA"
                                           " ON (A.idtipoacumulado=TA.idtipoacumulado) WHERE A.tipo='3' AND TA.nombre like"
                                           " '%imss percepcion variable%'"));
        run.createTempTable(QStringLiteral("ConcepsP"),
                            columnsC
                                + QStringLiteral(" INTO #Temp_ConcepsP FROM dbo.nom10004 AS C INNER JOIN #Temp_ConcepsIMSS"
                                                 " AS T ON (C.idconcepto=T.idconcepto) WHERE (C.tipoconcepto='P' AND C.especie=0)"));
        for (int k = 0; k < 2; ++k)
            run.createTempTable(QStringLiteral("MovsPersP") + tags[k],
                                movementSums(QStringLiteral("MovsPersP") + tags[k], tags[k], movTables[k],
                                             QStringLiteral("0 AS importetotal,SUM(M.importe3) AS importe1"),
                                             QStringLiteral("#Temp_ConcepsP")));
        run.createTempTable(QStringLiteral("MovsPersP"),
                            QStringLiteral("SELECT * INTO #Temp_MovsPersP FROM #Temp_MovsPersPVig") + kUnion
                                + QStringLiteral("MovsPersPHis"));
        all += kUnion + QStringLiteral("MovsPersP");
    } else if (st.isn) {
        run.createTempTable(QStringLiteral("ConcepsISN"),
                            QStringLiteral("SELECT A.idconcepto,A.tipo INTO #Temp_ConcepsISN FROM dbo.nom10012 AS A INNER JOIN"
                                           " dbo.nom10021 AS TA ON A.idtipoacumulado=TA.idtipoacumulado WHERE (A.tipo IN"
                                           " ('T','1','2','3','4') AND TA.nombre LIKE '%impuesto estatal%')"));
        run.createTempTable(QStringLiteral("ConcepsP"),
                            columnsC
                                + QStringLiteral(",T.tipo INTO #Temp_ConcepsP FROM dbo.nom10004 AS C INNER JOIN"
                                                 " #Temp_ConcepsISN AS T ON C.idconcepto=T.idconcepto WHERE (C.tipoconcepto='P' AND"
                                                 " C.especie=0)"));
        for (int k = 0; k < 2; ++k)
            for (int n = 1; n <= 5; ++n) {
                const QString column = n == 1 ? QStringLiteral("total") : QString::number(n - 1);
                const QString tipo = n == 1 ? QStringLiteral("T") : QString::number(n - 1);
                const QString name = QStringLiteral("MovsPersP") + QString::number(n) + tags[k];
                run.createTempTable(name, movementSums(name, tags[k], movTables[k],
                                                       QStringLiteral("0 AS importetotal,SUM(M.importe") + column
                                                           + QStringLiteral(") AS importe1"),
                                                       QStringLiteral("#Temp_ConcepsP"),
                                                       QStringLiteral(" WHERE C.tipo='") + tipo + QLatin1Char('\'')));
            }
        for (int n = 1; n <= 5; ++n) {
            const QString name = QStringLiteral("MovsPersP") + QString::number(n);
            run.createTempTable(name, QStringLiteral("SELECT * INTO #Temp_") + name + QStringLiteral(" FROM #Temp_") + name
                                          + QStringLiteral("Vig") + kUnion + name + QStringLiteral("His"));
            all += kUnion + name;
        }
    }
    run.createTempTable(QStringLiteral("MovsPersAll"), all);

    QString source = QStringLiteral(" FROM #Temp_MovsPersAll");
    if (cboEmpsVincu->currentIndex() > 0) {
        BuildLinkedEmpsTemp(cboEmpsVincu, run.tables(), linked);
        if (linked) {
            // Re-booked through a map of the report's employees, summed in one pass:
            // an UPDATE of every movement per linked employee reads them all each time.
            BuildLinkedMap(run.tables(), QStringLiteral("#Temp_EmpsRango"), LinkedPairsWithin(QStringLiteral("#Temp_EmpsRango")));
            source = QStringLiteral(" FROM (SELECT K.IdKeep AS idempleado,A.TipConcep,A.NumConcep,A.DscConcep,A.CveAgrSAT,"
                                    "A.TipCveSAT,A.importetotal,A.importe1")
                     + (st.isr ? QStringLiteral(",A.importe2") : QString())
                     + QStringLiteral(" FROM #Temp_MovsPersAll AS A INNER JOIN #Temp_EmpsVincuMap AS K ON"
                                      " A.idempleado=K.idempleado) AS MA");
        }
    }
    DoEvents();
    if (gAbort)
        return 0;

    if (st.isr) {
        run.createTempTable(QStringLiteral("MovsConce"),
                            QStringLiteral("SELECT idempleado,TipConcep,NumConcep,DscConcep,CveAgrSAT,TipCveSAT,SUM(importetotal) AS Tot,"
                                           "SUM(importe1) AS TImp1,SUM(importe2) AS TImp2 INTO #Temp_MovsConce")
                                + source + QStringLiteral(" GROUP BY idempleado,TipConcep,NumConcep,DscConcep,CveAgrSAT,TipCveSAT"));
    } else {
        run.createTempTable(QStringLiteral("MovsConce0"),
                            QStringLiteral("SELECT idempleado,TipConcep,NumConcep,DscConcep,CveAgrSAT,TipCveSAT,SUM(importetotal) AS Tot,"
                                           "SUM(importe1) AS TImp1 INTO #Temp_MovsConce0")
                                + source + QStringLiteral(" GROUP BY idempleado,TipConcep,NumConcep,DscConcep,CveAgrSAT,TipCveSAT"));
        run.createTempTable(QStringLiteral("MovsConce"),
                            QStringLiteral("SELECT *,(Tot-TImp1) AS TImp2 INTO #Temp_MovsConce FROM #Temp_MovsConce0"));
    }
    run.createTempTable(
        QStringLiteral("Emps0"),
        QStringLiteral("SELECT T1.idempleado,ISNULL(T1.codigoempleado,'') AS CodEmp,ISNULL(T1.iddepartamento,0) AS IdDepto,"
                       "ISNULL(T1.idpuesto,0) AS IdPue,ISNULL(T1.cidregistropatronal,0) AS IdRegPat,ISNULL(T1.tipoprestacion,0) AS TipPrest,"
                       "ISNULL(T1.nombrelargo,'') as NomEmp,ISNULL(RTRIM(T1.estadoempleado),'') AS EdoEmp,T1.fechaalta,T1.fechabaja,"
                       "T1.fechareingreso,T1.fechanacimiento,ISNULL(T1.rfc,'') AS RFC,ISNULL(T1.homoclave,'') AS HomCve,"
                       "ISNULL(T1.curpi,'') AS CURPI,ISNULL(T1.curpf,'') AS CURPF INTO #Temp_Emps0 FROM dbo.nom10001 AS T1"
                       " INNER JOIN #Temp_EmpsRango AS T2 ON (T1.idempleado=T2.idempleado)"));
    run.createTempTable(
        QStringLiteral("Emps"),
        QStringLiteral("SELECT T1.*,ISNULL(T2.numerodepartamento,0) AS NumDepto,ISNULL(T2.descripcion,'') AS DscDepto,"
                       "ISNULL(T3.numeropuesto,0) AS NumPue,ISNULL(T3.descripcion,'') AS DscPue,ISNULL(T4.cregistroimss,'') AS DscRegPat,"
                       "ISNULL(T5.Nombre,'') AS NomTipPrest INTO #Temp_Emps FROM #Temp_Emps0 AS T1"
                       " LEFT OUTER JOIN dbo.nom10003 AS T2 ON (T1.IdDepto=T2.iddepartamento)"
                       " LEFT OUTER JOIN dbo.nom10006 AS T3 ON (T1.IdPue=T3.idpuesto)"
                       " LEFT OUTER JOIN dbo.nom10035 AS T4 ON (T1.IdRegPat=T4.cidregistropatronal)"
                       " LEFT OUTER JOIN dbo.nom10050 AS T5 ON (T1.TipPrest=T5.IDTabla)"));
    gCnn.Execute(QStringLiteral("CREATE INDEX Index_Tmp_idemp ON #Temp_Emps(idempleado)"));
    run.createTempTable(
        QStringLiteral("MovsConce2"),
        QStringLiteral("SELECT T1.idempleado,T1.TipConcep,T1.NumConcep,T1.DscConcep,T1.CveAgrSAT,T1.TipCveSAT,T1.Tot,T1.TImp1,"
                       "T1.TImp2,T2.CodEmp,T2.NumDepto,T2.NumPue,T2.IdRegPat,T2.TipPrest,T2.IdDepto,T2.IdPue INTO #Temp_MovsConce2 FROM"
                       " #Temp_MovsConce AS T1 INNER JOIN #Temp_Emps AS T2 ON (T1.idempleado=T2.idempleado)"));
    if (CountTableRows(QStringLiteral("#Temp_MovsConce2")) <= 0)
        return 0;
    return CountTableRows(QStringLiteral("#Temp_Emps"));
}
