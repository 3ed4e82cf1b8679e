#include "Envelope11.h"

#include "Globals.h"
#include "Schema.h"
#include "SqlText.h"
#include "TempTables.h"

namespace {

void Make(TempTableGuard &guard, const QString &shortName, const QString &statement)
{
    gCnn.Execute(statement);
    guard.add(shortName);
}

// The employee tables are joined by employee id with the period's rows of large tables: without
// an index each of those rows would scan the whole employee table.
void Indexed(const QString &shortName, const QString &column)
{
    gCnn.Execute(QStringLiteral("CREATE INDEX Index_Tmp11_%1 ON #Temp_%1(%2)").arg(shortName, column));
}

QString Overtime(const QString &mnemonic, qint64 typeId, const QString &incidences, qint32 periodId)
{
    return QStringLiteral("SELECT M.idempleado,SUM(CAST(M.valor AS Int)) AS Horas%1,SUM(M.valor-CAST(M.valor AS Int)) AS Minutos%1"
                          " INTO #Temp_Movs%1 FROM %2 AS M INNER JOIN #Temp_Emps06 AS E ON M.idempleado=E.idempleado"
                          " WHERE M.valor<>0 AND M.idtipoincidencia=%3 AND M.idperiodo=%4 GROUP BY M.idempleado")
        .arg(mnemonic, incidences, sql::number(typeId), sql::number(qint64(periodId)));
}

} // namespace

Envelope11Tables BuildEnvelope11TempTables(const Envelope11Selection &s, TempTableGuard &guard)
{
    HourglassScope hourglass;
    Envelope11Tables t;
    sql::Recordset period = gCnn.OpenRecordset(
        QStringLiteral("SELECT idperiodo,ISNULL(diasdepago,0) AS DiasPag,ISNULL(septimos,0) AS Septim FROM dbo.nom10002"
                       " WHERE idtipoperiodo=%1 AND ejercicio=%2 AND numeroperiodo=%3")
            .arg(s.periodTypeId).arg(s.exercise).arg(s.period));
    if (!period.Eof()) {
        t.periodId = qint32(period.Fields(0).toInt());
        t.daysPaid = period.Fields(1).toDouble();
        t.sevenths = period.Fields(2).toDouble();
    }
    const QString periodId = sql::number(qint64(t.periodId));

    QString keyColumn = QStringLiteral(",0 AS ValCEN"), filter;
    if (s.order == 5) {
        const QString field = QStringLiteral("ccampoextranumerico%1").arg(qBound(1, s.cenField, 5));
        keyColumn = QLatin1Char(',') + field + QStringLiteral(" AS ValCEN");
        filter = QStringLiteral(" AND %1>=%2 AND %1<=%3")
                     .arg(field, sql::number(s.cenLower), sql::number(s.cenUpper == 0 ? qint64(999999) : s.cenUpper));
    }
    Make(guard, QStringLiteral("EmpsRango01"),
         QStringLiteral("SELECT idempleado") + keyColumn +
             QStringLiteral(",ISNULL(codigoempleado,'') AS CodEmp,ISNULL(nombrelargo,'') AS NomLarg,"
                            "ISNULL(estadoempleado,'') AS EdoEmp,ISNULL(apellidopaterno,'') AS ApePat,ISNULL(apellidomaterno,'') AS ApeMat,"
                            "ISNULL(nombre,'') AS Nombre,ISNULL(numerosegurosocial,'') AS NumSegSoc,fechanacimiento AS FecNac,ISNULL(rfc,'') AS rfc,"
                            "ISNULL(homoclave,'') AS homoclave,ISNULL(curpi,'') AS curpi,ISNULL(curpf,'') AS curpf,ISNULL(formapago,'') AS FormPag,"
                            "ISNULL(TipoRegimen,'') AS RegEmp INTO #Temp_EmpsRango01 FROM dbo.nom10001 WHERE (codigoempleado>=") +
             sql::quoteText(s.codeFrom) + QStringLiteral(") AND (codigoempleado<=") + sql::quoteText(s.codeTo) + QLatin1Char(')') +
             filter);
    Make(guard, QStringLiteral("EmpsRango02"),
         QStringLiteral("SELECT E.*,ISNULL(TR.Descripcion,'') AS DscRegEmp INTO #Temp_EmpsRango02 FROM #Temp_EmpsRango01 AS E LEFT OUTER JOIN"
                        " nomGenerales.dbo.SATCatTipoRegimen AS TR ON E.RegEmp COLLATE SQL_Latin1_General_CP1_CI_AI=TR.ClaveTipoRegimen"
                        " COLLATE SQL_Latin1_General_CP1_CI_AI"));
    Make(guard, QStringLiteral("EmpsRango"),
         QStringLiteral("SELECT E.*,ISNULL(FP.Descripcion,'') AS DscFormPag INTO #Temp_EmpsRango FROM #Temp_EmpsRango02 AS E LEFT OUTER JOIN"
                        " nomGenerales.dbo.SATCatFormasPago AS FP ON E.FormPag COLLATE SQL_Latin1_General_CP1_CI_AI=FP.ClaveFormaPago"
                        " COLLATE SQL_Latin1_General_CP1_CI_AI"));
    Indexed(QStringLiteral("EmpsRango"), QStringLiteral("idempleado"));
    const QString salaries = QStringLiteral(
        "ISNULL(E2.basecotizacionimss,'') AS BaseCotIMSS,ISNULL(E2.sueldointegrado,0) AS SueldoF,ISNULL(E2.sueldovariable,0) AS SueldoV,"
        "ISNULL(E2.csueldomixto,0) AS SueldoM,ISNULL(E2.sueldodiario,0) AS SueldoDia,");
    if (s.periodTypeId == 1) {
        Make(guard, QStringLiteral("Emps00"),
             QStringLiteral("SELECT E.*,") + periodId +
                 QStringLiteral(" AS idperiodo,ISNULL(E2.iddepartamento,0) AS IdDepto,E2.idpuesto,E2.idturno,"
                                "E2.cidregistropatronal,E2.fechaalta AS FecA,E2.fechabaja AS FecB,E2.fechareingreso AS FecR,0 AS DiasPag,") +
                 salaries +
                 QStringLiteral("0 AS DiasSept,0 AS DiasTrab,0 AS Faltas INTO #Temp_Emps00 FROM #Temp_EmpsRango AS E"
                                " INNER JOIN dbo.nom10001 AS E2 ON E.idempleado=E2.idempleado"));
    } else {
        Make(guard, QStringLiteral("Emps00"),
             QStringLiteral("SELECT E.*,E2.cidperiodo AS idperiodo,ISNULL(E2.iddepartamento,0) AS IdDepto,E2.idpuesto,E2.idturno,"
                            "E2.cidregistropatronal,E2.fechaalta AS FecA,E2.fechabaja AS FecB,E2.fechareingreso AS FecR,"
                            "ISNULL(E2.cdiaspagados,0) AS DiasPag,") +
                 salaries +
                 QStringLiteral("ISNULL(E2.cdiaspropseptimos,0) AS DiasSept,ISNULL(E2.cdiastrabajados,0) AS DiasTrab,"
                                "ISNULL(E2.cdiasausencia,0) AS Faltas INTO #Temp_Emps00 FROM #Temp_EmpsRango AS E"
                                " INNER JOIN dbo.nom10034 AS E2 ON E.idempleado=E2.idempleado WHERE E2.idtipoperiodo=") +
                 sql::number(qint64(s.periodTypeId)) + QStringLiteral(" AND E2.cidperiodo=") + periodId);
    }
    Make(guard, QStringLiteral("Emps01"),
         QStringLiteral("SELECT E.*,ISNULL(D.numerodepartamento,0) AS NumDepto,ISNULL(D.descripcion,'') AS DscDepto INTO #Temp_Emps01"
                        " FROM #Temp_Emps00 AS E LEFT OUTER JOIN dbo.nom10003 AS D ON E.IdDepto=D.iddepartamento"));
    Make(guard, QStringLiteral("Emps02"),
         s.departmentRange ? QStringLiteral("SELECT * INTO #Temp_Emps02 FROM #Temp_Emps01 WHERE NumDepto>=%1 AND NumDepto<=%2")
                                 .arg(s.firstDepartment)
                                 .arg(s.lastDepartment)
                           : QStringLiteral("SELECT * INTO #Temp_Emps02 FROM #Temp_Emps01"));
    Make(guard, QStringLiteral("Emps03"),
         QStringLiteral("SELECT E.*,ISNULL(P.numeropuesto,0) AS NumPuesto,ISNULL(P.descripcion,'') AS DscPuesto INTO #Temp_Emps03"
                        " FROM #Temp_Emps02 AS E LEFT OUTER JOIN dbo.nom10006 AS P ON E.idpuesto=P.idpuesto"));
    Make(guard, QStringLiteral("Emps04"),
         QStringLiteral("SELECT E.*,ISNULL(T.numerohoras,0) AS HorasDia,ISNULL(T.descripcion,'') AS DscTurno INTO #Temp_Emps04"
                        " FROM #Temp_Emps03 AS E LEFT OUTER JOIN dbo.nom10032 AS T ON E.idturno=T.idturno"));
    Indexed(QStringLiteral("Emps04"), QStringLiteral("idempleado"));
    if (s.hasDocuments) {
        Make(guard, QStringLiteral("MaxIdDoc00"),
             QStringLiteral("SELECT D.IdEmpleado,D.IdPeriodo,Max(IdDocumento) AS MaxIdDoc INTO #Temp_MaxIdDoc00 FROM dbo.nom10043 AS D"
                            " INNER JOIN #Temp_Emps04 AS E ON D.IdEmpleado=E.IdEmpleado AND D.IdPeriodo=E.IdPeriodo"
                            " GROUP BY D.IdEmpleado,D.IdPeriodo"));
        Make(guard, QStringLiteral("MaxIdDoc01"),
             QStringLiteral("SELECT D1.IdEmpleado,D1.IdPeriodo,D1.Estado,D1.UUID,D1.GUIDDocumentoDSL,D1.FechaEmision INTO #Temp_MaxIdDoc01"
                            " FROM dbo.nom10043 AS D1 INNER JOIN #Temp_MaxIdDoc00 AS D2 ON D1.IdDocumento=D2.MaxIdDoc"));
        Indexed(QStringLiteral("MaxIdDoc01"), QStringLiteral("IdEmpleado"));
        Make(guard, QStringLiteral("Emps05"),
             QStringLiteral("SELECT E.*,ISNULL(D.Estado,0) AS EdoDoc,ISNULL(D.UUID,'') AS UUID,ISNULL(D.GUIDDocumentoDSL,'') AS UUIDDSL,"
                            "D.FechaEmision INTO #Temp_Emps05 FROM #Temp_Emps04 AS E LEFT OUTER JOIN #Temp_MaxIdDoc01 AS D"
                            " ON E.IdEmpleado=D.IdEmpleado AND E.IdPeriodo=D.IdPeriodo"));
    } else {
        Make(guard, QStringLiteral("Emps05"),
             QStringLiteral("SELECT *,0 AS EdoDoc,'' AS UUID,'' AS UUIDDSL,CAST(NULL AS datetime) AS FechaEmision INTO #Temp_Emps05"
                            " FROM #Temp_Emps04"));
    }
    Make(guard, QStringLiteral("Emps06"),
         QStringLiteral("SELECT E.*,ISNULL(RP.cregistroimss,'') AS RegPat INTO #Temp_Emps06 FROM #Temp_Emps05 AS E"
                        " LEFT OUTER JOIN dbo.nom10035 AS RP ON E.cidregistropatronal=RP.cidregistropatronal"));
    Indexed(QStringLiteral("Emps06"), QStringLiteral("idempleado"));

    qint64 he2 = 0, he3 = 0;
    sql::Recordset types = gCnn.OpenRecordset(
        QStringLiteral("SELECT idtipoincidencia,mnemonico FROM dbo.nom10022 WHERE mnemonico IN ('HE2','HE3')"));
    for (; !types.Eof(); types.MoveNext()) {
        const QString m = types.Fields(1).text().trimmed().toUpper();
        if (m == QLatin1String("HE2")) he2 = types.Fields(0).toInt();
        if (m == QLatin1String("HE3")) he3 = types.Fields(0).toInt();
    }
    const QString incidences = s.historic ? QStringLiteral("dbo.nom10009") : QStringLiteral("dbo.nom10010");
    Make(guard, QStringLiteral("MovsHE2"), Overtime(QStringLiteral("HE2"), he2, incidences, t.periodId));
    Make(guard, QStringLiteral("MovsHE3"), Overtime(QStringLiteral("HE3"), he3, incidences, t.periodId));
    Make(guard, QStringLiteral("Emps07"),
         QStringLiteral("SELECT E.*,ISNULL(M.HorasHE2,0) AS HorasHE2,ISNULL(M.MinutosHE2,0) AS MinutosHE2 INTO #Temp_Emps07"
                        " FROM #Temp_Emps06 AS E LEFT OUTER JOIN #Temp_MovsHE2 AS M ON E.idempleado=M.idempleado"));
    Make(guard, QStringLiteral("Emps"),
         QStringLiteral("SELECT E.*,ISNULL(M.HorasHE3,0) AS HorasHE3,ISNULL(M.MinutosHE3,0) AS MinutosHE3 INTO #Temp_Emps"
                        " FROM #Temp_Emps07 AS E LEFT OUTER JOIN #Temp_MovsHE3 AS M ON E.idempleado=M.idempleado"));
    Indexed(QStringLiteral("Emps"), QStringLiteral("idempleado"));

    const QString groupingKey = ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10004"), QStringLiteral("ClaveAgrupadoraSAT"))
                                    ? QStringLiteral("ISNULL(ClaveAgrupadoraSAT,'')")
                                    : QStringLiteral("''");
    Make(guard, QStringLiteral("Conceptos"),
         QStringLiteral("SELECT idconcepto AS idcc,numeroconcepto,tipoconcepto,descripcion AS DscConcepto,especie,") + groupingKey +
             QStringLiteral(" AS CveAgrSAT INTO #Temp_Conceptos FROM dbo.nom10004 WHERE tipoconcepto IN ('N','P','D') AND imprimir=1"));
    Make(guard, QStringLiteral("Movs00"),
         QStringLiteral("SELECT M.idempleado,M.idconcepto AS idcm,ISNULL(M.importetotal,0) AS ImpteT,ISNULL(M.importe1,0) AS Impte1,"
                        "ISNULL(M.importe2,0) AS Impte2 INTO #Temp_Movs00 FROM ") +
             (s.historic ? QStringLiteral("dbo.nom10007") : QStringLiteral("dbo.nom10008")) +
             QStringLiteral(" AS M INNER JOIN #Temp_Emps AS E ON M.idempleado=E.idempleado WHERE M.importetotal<>0 AND M.idperiodo=") +
             periodId);
    Make(guard, QStringLiteral("Movs"),
         QStringLiteral("SELECT M.*,C.* INTO #Temp_Movs FROM #Temp_Movs00 AS M INNER JOIN #Temp_Conceptos AS C ON M.idcm=C.idcc"));
    // Every receipt reads its own movements: without an index each read scans the whole table.
    gCnn.Execute(QStringLiteral("CREATE INDEX Index_Tmp_Movs11Emp ON #Temp_Movs(idempleado)"));
    t.movements = CountTableRows(QStringLiteral("#Temp_Movs"));
    return t;
}
