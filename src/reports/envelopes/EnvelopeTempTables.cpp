#include "EnvelopeTempTables.h"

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

QString OvertimeSelect(const QString &mnemonic, qint64 typeId, const QString &incidences)
{
    return QStringLiteral("SELECT T1.idempleado,T1.idperiodo,SUM(CAST(T1.valor AS Int)) AS Horas%1,"
                          "SUM(T1.valor-CAST(T1.valor AS Int)) AS Minutos%1 INTO #Temp_Movs%1 FROM %2 AS T1"
                          " INNER JOIN #Temp_Emps06 AS T2 ON (T1.idempleado=T2.idempleado) AND (T1.idperiodo=T2.IdPer)"
                          " WHERE (T1.valor<>0) AND (T1.idtipoincidencia=%3) GROUP BY T1.idempleado,T1.idperiodo")
        .arg(mnemonic, incidences)
        .arg(typeId);
}

} // namespace

EnvelopeTables BuildEnvelopeTempTables(const EnvelopeSelection &s, TempTableGuard &guard)
{
    HourglassScope hourglass;
    EnvelopeTables result;

    Make(guard, QStringLiteral("InfoPers"),
         QStringLiteral("SELECT idperiodo AS IdPer,numeroperiodo AS NumPer,ISNULL(diasdepago,0) AS DiasPagPer,"
                        "ISNULL(septimos,0) AS DiasSeptPer,fechainicio AS FecInPer,fechafin AS FecFiPer INTO #Temp_InfoPers"
                        " FROM dbo.nom10002 WHERE (idtipoperiodo=%1) AND (ejercicio=%2) AND (numeroperiodo>=%3)"
                        " AND (numeroperiodo<=%4)")
             .arg(s.periodTypeId).arg(s.exercise).arg(s.firstPeriod).arg(s.lastPeriod));

    QString keyColumn = QStringLiteral(",0 AS ValCEN"), filter;
    if (s.order == 5) {
        const QString field = QStringLiteral("ccampoextranumerico%1").arg(qBound(1, s.cenField, 5));
        keyColumn = QLatin1Char(',') + field + QStringLiteral(" AS ValCEN");
        filter = QStringLiteral(" AND (%1>=%2) AND (%1<=%3)")
                     .arg(field, sql::number(s.cenLower), sql::number(s.cenUpper == 0 ? qint64(999999) : s.cenUpper));
    }
    Make(guard, QStringLiteral("EmpsRango01"),
         QStringLiteral("SELECT idempleado") + keyColumn +
             QStringLiteral(",ISNULL(codigoempleado,'') AS CodEmp,ISNULL(nombrelargo,'') AS NomLarg,"
                            "ISNULL(estadoempleado,'') AS EdoEmp,ISNULL(apellidopaterno,'') AS ApePat,ISNULL(apellidomaterno,'') AS ApeMat,"
                            "ISNULL(nombre,'') AS Nombre,ISNULL(numerosegurosocial,'') AS NumSegSoc,fechanacimiento AS FecNac,ISNULL(rfc,'') AS rfc,"
                            "ISNULL(homoclave,'') AS homoclave,ISNULL(curpi,'') AS curpi,ISNULL(curpf,'') AS curpf,ISNULL(formapago,'') AS FormPag,"
                            "ISNULL(TipoRegimen,'') AS RegEmp,ISNULL(codigopostal,'') AS CPEmp INTO #Temp_EmpsRango01 FROM dbo.nom10001"
                            " WHERE (codigoempleado>=") +
             sql::quoteText(s.codeFrom) + QStringLiteral(") AND (codigoempleado<=") + sql::quoteText(s.codeTo) +
             QLatin1Char(')') + filter);
    Make(guard, QStringLiteral("EmpsRango02"),
         QStringLiteral("SELECT T1.*,ISNULL(T2.Descripcion,'') AS DscRegEmp INTO #Temp_EmpsRango02 FROM #Temp_EmpsRango01 AS T1"
                        " LEFT OUTER JOIN nomGenerales.dbo.SATCatTipoRegimen AS T2 ON (T1.RegEmp COLLATE SQL_Latin1_General_CP1_CI_AI"
                        "=T2.ClaveTipoRegimen COLLATE SQL_Latin1_General_CP1_CI_AI)"));
    Make(guard, QStringLiteral("EmpsRango"),
         QStringLiteral("SELECT T1.*,ISNULL(T2.Descripcion,'') AS DscFormPag INTO #Temp_EmpsRango FROM #Temp_EmpsRango02 AS T1"
                        " LEFT OUTER JOIN nomGenerales.dbo.SATCatFormasPago AS T2 ON (T1.FormPag COLLATE SQL_Latin1_General_CP1_CI_AI"
                        "=T2.ClaveFormaPago COLLATE SQL_Latin1_General_CP1_CI_AI)"));

    const QString dated = QStringLiteral(
        "ISNULL(T%1.iddepartamento,0) AS IdDepto,ISNULL(T%1.idpuesto,0) AS idpuesto,ISNULL(T%1.idturno,0) AS idturno,"
        "ISNULL(T%1.cidregistropatronal,0) AS cidregistropatronal,T%1.fechaalta AS FecA,T%1.fechabaja AS FecB,T%1.fechareingreso AS FecR,"
        "ISNULL(T%1.basecotizacionimss,'') AS BaseCotIMSS,ISNULL(T%1.sueldointegrado,0) AS SueldoF,ISNULL(T%1.sueldovariable,0) AS SueldoV,"
        "ISNULL(T%1.csueldomixto,0) AS SueldoM,ISNULL(T%1.sueldodiario,0) AS SueldoDia,ISNULL(T%1.sueldobaseliquidacion,0) AS SueldoBL,");
    if (s.periodTypeId == 1) {
        Make(guard, QStringLiteral("Bck01"),
             QStringLiteral("SELECT T1.*,") + dated.arg(2) +
                 QStringLiteral("0 AS DiasSept,0 AS DiasTrab,0 AS Faltas,ISNULL(T2.ccampoextranumerico5,0) AS ExtNum5 INTO #Temp_Bck01"
                                " FROM #Temp_EmpsRango AS T1 INNER JOIN dbo.nom10001 AS T2 ON (T1.idempleado=T2.idempleado)"));
        Make(guard, QStringLiteral("Emps00"),
             QStringLiteral("SELECT T1.*,T2.* INTO #Temp_Emps00 FROM #Temp_Bck01 AS T1 CROSS JOIN #Temp_InfoPers AS T2"));
    } else {
        Make(guard, QStringLiteral("Bck01"),
             QStringLiteral("SELECT T1.idempleado AS IdEmp,") + dated.arg(1) +
                 QStringLiteral("ISNULL(T1.cdiaspropseptimos,0) AS DiasSept,ISNULL(T1.cdiastrabajados,0) AS DiasTrab,"
                                "ISNULL(T1.cdiasausencia,0) AS Faltas,ISNULL(T1.ccampoextranumerico5,0) AS ExtNum5,T2.*"
                                " INTO #Temp_Bck01 FROM dbo.Nom10034 AS T1 INNER JOIN #Temp_InfoPers AS T2 ON (T1.cidperiodo=T2.IdPer)"));
        Make(guard, QStringLiteral("Emps00"),
             QStringLiteral("SELECT T2.*,T1.* INTO #Temp_Emps00 FROM #Temp_Bck01 AS T1 INNER JOIN #Temp_EmpsRango AS T2"
                            " ON (T1.IdEmp=T2.idempleado)"));
    }
    Make(guard, QStringLiteral("Emps01"),
         QStringLiteral("SELECT T1.*,ISNULL(T2.numerodepartamento,0) AS NumDepto,ISNULL(T2.descripcion,'') AS DscDepto INTO #Temp_Emps01"
                        " FROM #Temp_Emps00 AS T1 LEFT OUTER JOIN dbo.nom10003 AS T2 ON (T1.IdDepto=T2.iddepartamento)"));
    Make(guard, QStringLiteral("Emps02"),
         s.departmentRange ? QStringLiteral("SELECT * INTO #Temp_Emps02 FROM #Temp_Emps01 WHERE (NumDepto>=%1) AND (NumDepto<=%2)")
                                 .arg(s.firstDepartment)
                                 .arg(s.lastDepartment)
                           : QStringLiteral("SELECT * INTO #Temp_Emps02 FROM #Temp_Emps01"));
    Make(guard, QStringLiteral("Emps03"),
         QStringLiteral("SELECT T1.*,ISNULL(T2.numeropuesto,0) AS NumPuesto,ISNULL(T2.descripcion,'') AS DscPuesto INTO #Temp_Emps03"
                        " FROM #Temp_Emps02 AS T1 LEFT OUTER JOIN dbo.nom10006 AS T2 ON (T1.idpuesto=T2.idpuesto)"));
    Make(guard, QStringLiteral("Emps04"),
         QStringLiteral("SELECT T1.*,ISNULL(T2.numerohoras,0) AS HorasDia,ISNULL(T2.descripcion,'') AS DscTurno INTO #Temp_Emps04"
                        " FROM #Temp_Emps03 AS T1 LEFT OUTER JOIN dbo.nom10032 AS T2 ON (T1.idturno=T2.idturno)"));
    if (s.hasDocuments) {
        Make(guard, QStringLiteral("MaxIdDoc00"),
             QStringLiteral("SELECT T1.IdEmpleado,T1.IdPeriodo,Max(T1.IdDocumento) AS MaxIdDoc INTO #Temp_MaxIdDoc00 FROM dbo.nom10043 AS T1"
                            " INNER JOIN #Temp_Emps04 AS T2 ON (T1.IdEmpleado=T2.IdEmpleado) AND (T1.IdPeriodo=T2.IdPer)"
                            " WHERE (T1.UUID<>'') GROUP BY T1.IdEmpleado,T1.IdPeriodo"));
        Make(guard, QStringLiteral("MaxIdDoc01"),
             QStringLiteral("SELECT T1.IdEmpleado,T1.IdPeriodo,T1.Estado,T1.UUID,T1.GUIDDocumentoDSL,T1.FechaEmision INTO #Temp_MaxIdDoc01 FROM"
                            " dbo.nom10043 AS T1 INNER JOIN #Temp_MaxIdDoc00 AS T2 ON (T1.IdDocumento=T2.MaxIdDoc)"));
        Make(guard, QStringLiteral("Emps05"),
             QStringLiteral("SELECT T1.*,ISNULL(T2.Estado,0) AS EdoDoc,ISNULL(T2.UUID,'') AS UUID,ISNULL(T2.GUIDDocumentoDSL,'') AS UUIDDSL,"
                            "T2.FechaEmision INTO #Temp_Emps05 FROM #Temp_Emps04 AS T1 LEFT OUTER JOIN #Temp_MaxIdDoc01 AS T2"
                            " ON (T1.IdEmpleado=T2.IdEmpleado) AND (T1.IdPer=T2.IdPeriodo)"));
    } else {
        Make(guard, QStringLiteral("Emps05"),
             QStringLiteral("SELECT *,0 AS EdoDoc,'' AS UUID,'' AS UUIDDSL,CAST(NULL AS datetime) AS FechaEmision INTO #Temp_Emps05"
                            " FROM #Temp_Emps04"));
    }
    Make(guard, QStringLiteral("Emps06"),
         QStringLiteral("SELECT T1.*,ISNULL(T2.cregistroimss,'') AS RegPat INTO #Temp_Emps06 FROM #Temp_Emps05 AS T1"
                        " LEFT OUTER JOIN dbo.nom10035 AS T2 ON (T1.cidregistropatronal=T2.cidregistropatronal)"));

    qint64 he2 = 0, he3 = 0;
    sql::Recordset types = gCnn.OpenRecordset(
        QStringLiteral("SELECT idtipoincidencia,mnemonico FROM dbo.nom10022 WHERE mnemonico IN ('HE2','HE3')"));
    for (; !types.Eof(); types.MoveNext()) {
        const QString m = types.Fields(1).text().trimmed().toUpper();
        if (m == QLatin1String("HE2")) he2 = types.Fields(0).toInt();
        if (m == QLatin1String("HE3")) he3 = types.Fields(0).toInt();
    }
    const QString incidences = s.historic ? QStringLiteral("dbo.nom10009") : QStringLiteral("dbo.nom10010");
    Make(guard, QStringLiteral("MovsHE2"), OvertimeSelect(QStringLiteral("HE2"), he2, incidences));
    Make(guard, QStringLiteral("MovsHE3"), OvertimeSelect(QStringLiteral("HE3"), he3, incidences));
    Make(guard, QStringLiteral("Emps07"),
         QStringLiteral("SELECT T1.*,ISNULL(T2.HorasHE2,0) AS HorasHE2,ISNULL(T2.MinutosHE2,0) AS MinutosHE2 INTO #Temp_Emps07"
                        " FROM #Temp_Emps06 AS T1 LEFT OUTER JOIN #Temp_MovsHE2 AS T2 ON (T1.idempleado=T2.idempleado)"
                        " AND (T1.IdPer=T2.idperiodo)"));
    Make(guard, QStringLiteral("Emps"),
         QStringLiteral("SELECT T1.*,ISNULL(T2.HorasHE3,0) AS HorasHE3,ISNULL(T2.MinutosHE3,0) AS MinutosHE3 INTO #Temp_Emps"
                        " FROM #Temp_Emps07 AS T1 LEFT OUTER JOIN #Temp_MovsHE3 AS T2 ON (T1.idempleado=T2.idempleado)"
                        " AND (T1.IdPer=T2.idperiodo)"));

    const QString groupingKey = ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10004"), QStringLiteral("ClaveAgrupadoraSAT"))
                                    ? QStringLiteral("ISNULL(ClaveAgrupadoraSAT,'')")
                                    : QStringLiteral("''");
    Make(guard, QStringLiteral("Conceptos"),
         QStringLiteral("SELECT idconcepto AS idcc,numeroconcepto,tipoconcepto,descripcion AS DscConcepto,especie,") + groupingKey +
             QStringLiteral(" AS CveAgrSAT INTO #Temp_Conceptos FROM dbo.nom10004 WHERE (tipoconcepto IN ('N','P','D')) AND (imprimir=1)"));
    Make(guard, QStringLiteral("Movs00"),
         QStringLiteral("SELECT T1.idempleado,T1.idperiodo,T1.idconcepto AS idcm,ISNULL(T1.importetotal,0) AS ImpteT,"
                        "ISNULL(T1.importe1,0) AS Impte1,ISNULL(T1.importe2,0) AS Impte2,ISNULL(T1.idmovtopermanente,0) AS IdMovPerm"
                        " INTO #Temp_Movs00 FROM ") +
             (s.historic ? QStringLiteral("dbo.nom10007") : QStringLiteral("dbo.nom10008")) +
             QStringLiteral(" AS T1 INNER JOIN #Temp_Emps AS T2 ON (T1.idempleado=T2.idempleado) AND (T1.idperiodo=T2.IdPer)"
                            " WHERE (T1.importetotal<>0)"));
    Make(guard, QStringLiteral("Movs01"),
         QStringLiteral("SELECT T1.*,ISNULL(T2.descripcion,'') AS DscMP,ISNULL(T2.tipo,'') AS TipoMP,ISNULL(T2.valor,0) AS ValorMP,"
                        "ISNULL(T2.vecesaplicar,0) AS TotNumPagsMP,ISNULL(T2.vecesaplicado,0) AS NumPagoMP,ISNULL(T2.montolimite,0) AS ImpteTotMP,"
                        "ISNULL(T2.montoacumulado,0) AS ImpteAcuMP,ISNULL(T2.Estado,0) AS ActivoMP INTO #Temp_Movs01 FROM #Temp_Movs00 AS T1"
                        " LEFT OUTER JOIN dbo.nom10017 AS T2 ON (T1.IdMovPerm=T2.idmovtopermanente)"));
    Make(guard, QStringLiteral("Movs"),
         QStringLiteral("SELECT T1.*,T2.* INTO #Temp_Movs FROM #Temp_Movs01 AS T1 INNER JOIN #Temp_Conceptos AS T2 ON (T1.idcm=T2.idcc)"));
    // Every receipt reads its own movements: without an index each read scans the whole table.
    gCnn.Execute(QStringLiteral("CREATE INDEX Index_Tmp_MovsEmpPer ON #Temp_Movs(idempleado,idperiodo)"));

    sql::Recordset o108 = gCnn.OpenRecordset(
        QStringLiteral("SELECT idconcepto AS IdConcep FROM dbo.nom10004 WHERE tipoconcepto='O' AND numeroconcepto=108"));
    if (o108.RecordCount() == 1 && o108.Fields(0).toInt() > 0) {
        // Keyed on the receipt: a run over several periods prints each period's own amount.
        Make(guard, QStringLiteral("Oblig108"),
             QStringLiteral("SELECT idempleado,idperiodo,ImpteT INTO #Temp_Oblig108 FROM #Temp_Movs00 WHERE idcm=%1")
                 .arg(o108.Fields(0).toInt()));
        result.oblig108 = CountTableRows(QStringLiteral("#Temp_Oblig108")) > 0;
    }
    result.movements = CountTableRows(QStringLiteral("#Temp_Movs"));
    return result;
}
