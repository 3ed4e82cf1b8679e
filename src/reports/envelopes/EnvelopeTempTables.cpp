/*
 * Builds the temporary tables the envelope run reads, each step reading tables made by earlier
 * ones. It starts with the chosen periods, then builds the statements for per-period employee rows
 * in one of two forms, chosen by the period type. It hands those statements and the column choices
 * to BuildEmployeeChain. It then widens the movements with permanent-movement data, keeps only
 * those whose concept is in #Temp_Conceptos, and indexes the result. #Temp_Oblig108 is made only
 * when exactly one matching obligation concept exists. Every table is registered in the guard
 * through MakeTempTable.
 */
#include "EnvelopeTempTables.h"

#include "EmployeeChain.h"
#include "Globals.h"
#include "SqlText.h"
#include "TempTables.h"

EnvelopeTables BuildEnvelopeTempTables(const EnvelopeSelection &s, TempTableGuard &guard)
{
    // Keeps the busy cursor for the whole build, including the queries run by BuildEmployeeChain.
    HourglassScope hourglass;
    EnvelopeTables result;

    // Periods of the chosen type and exercise between firstPeriod and lastPeriod, both included.
    // Null day counts become 0.
    MakeTempTable(guard, QStringLiteral("InfoPers"),
                  QStringLiteral("SELECT idperiodo AS IdPer,numeroperiodo AS NumPer,ISNULL(diasdepago,0) AS DiasPagPer,"
                                 "ISNULL(septimos,0) AS DiasSeptPer,fechainicio AS FecInPer,fechafin AS FecFiPer INTO #Temp_InfoPers"
                                 " FROM dbo.nom10002 WHERE (idtipoperiodo=%1) AND (ejercicio=%2) AND (numeroperiodo>=%3)"
                                 " AND (numeroperiodo<=%4)")
                      .arg(s.periodTypeId).arg(s.exercise).arg(s.firstPeriod).arg(s.lastPeriod));

    // The same column list serves both forms: %1 is the alias of the table read, 2 for the
    // employee table and 1 for the per-period table. It ends in a comma, so the text that follows
    // continues the select list.
    const QString dated = QStringLiteral(
        "ISNULL(T%1.iddepartamento,0) AS IdDepto,ISNULL(T%1.idpuesto,0) AS idpuesto,ISNULL(T%1.idturno,0) AS idturno,"
        "ISNULL(T%1.cidregistropatronal,0) AS cidregistropatronal,T%1.fechaalta AS FecA,T%1.fechabaja AS FecB,T%1.fechareingreso AS FecR,"
        "ISNULL(T%1.basecotizacionimss,'') AS BaseCotIMSS,ISNULL(T%1.sueldointegrado,0) AS SueldoF,ISNULL(T%1.sueldovariable,0) AS SueldoV,"
        "ISNULL(T%1.csueldomixto,0) AS SueldoM,ISNULL(T%1.sueldodiario,0) AS SueldoDia,ISNULL(T%1.sueldobaseliquidacion,0) AS SueldoBL,");
    QList<std::pair<QString, QString>> periodRows;
    // Period type 1 crosses each employee's current data with every chosen period, giving one row
    // per employee and period with the same values and zero day counts. Any other type joins
    // per-period rows from Nom10034, so an employee appears only in the periods that have such a
    // row.
    if (s.periodTypeId == 1) {
        periodRows << std::pair{QStringLiteral("Bck01"),
             QStringLiteral("SELECT T1.*,") + dated.arg(2) +
                 QStringLiteral("0 AS DiasSept,0 AS DiasTrab,0 AS Faltas,ISNULL(T2.ccampoextranumerico5,0) AS ExtNum5 INTO #Temp_Bck01"
                                " FROM #Temp_EmpsRango AS T1 INNER JOIN dbo.nom10001 AS T2 ON (T1.idempleado=T2.idempleado)")};
        periodRows << std::pair{QStringLiteral("Emps00"),
             QStringLiteral("SELECT T1.*,T2.* INTO #Temp_Emps00 FROM #Temp_Bck01 AS T1 CROSS JOIN #Temp_InfoPers AS T2")};
    } else {
        periodRows << std::pair{QStringLiteral("Bck01"),
             QStringLiteral("SELECT T1.idempleado AS IdEmp,") + dated.arg(1) +
                 QStringLiteral("ISNULL(T1.cdiaspropseptimos,0) AS DiasSept,ISNULL(T1.cdiastrabajados,0) AS DiasTrab,"
                                "ISNULL(T1.cdiasausencia,0) AS Faltas,ISNULL(T1.ccampoextranumerico5,0) AS ExtNum5,T2.*"
                                " INTO #Temp_Bck01 FROM dbo.Nom10034 AS T1 INNER JOIN #Temp_InfoPers AS T2 ON (T1.cidperiodo=T2.IdPer)")};
        periodRows << std::pair{QStringLiteral("Emps00"),
             QStringLiteral("SELECT T2.*,T1.* INTO #Temp_Emps00 FROM #Temp_Bck01 AS T1 INNER JOIN #Temp_EmpsRango AS T2"
                            " ON (T1.IdEmp=T2.idempleado)")};
    }
    EmployeeChain how;
    how.numberedAliases = true;
    how.employeeColumns = QStringLiteral(",ISNULL(codigopostal,'') AS CPEmp");
    how.periodRows = periodRows;
    // Together with the UUID tests in the run, this limits the envelopes to employees and periods
    // with a stamped document.
    how.stampedDocumentsOnly = true;
    how.movementColumns = QStringLiteral(",ISNULL(%1.idmovtopermanente,0) AS IdMovPerm,%1.idmovtopdo AS IdMov");
    BuildEmployeeChain(RangeOf(s), how, guard);
    // The left join keeps movements that have no permanent movement; their permanent-movement
    // columns come back as 0 or empty.
    MakeTempTable(guard, QStringLiteral("Movs01"),
                  QStringLiteral("SELECT T1.*,ISNULL(T2.descripcion,'') AS DscMP,ISNULL(RTRIM(T2.tipo),'') AS TipoMP,ISNULL(T2.valor,0) AS ValorMP,"
                                 "ISNULL(T2.vecesaplicar,0) AS TotNumPagsMP,ISNULL(T2.vecesaplicado,0) AS NumPagoMP,ISNULL(T2.montolimite,0) AS ImpteTotMP,"
                                 "ISNULL(T2.montoacumulado,0) AS ImpteAcuMP,ISNULL(T2.Estado,0) AS ActivoMP INTO #Temp_Movs01 FROM #Temp_Movs00 AS T1"
                                 " LEFT OUTER JOIN dbo.nom10017 AS T2 ON (T1.IdMovPerm=T2.idmovtopermanente)"));
    // The inner join drops every movement whose concept is not in #Temp_Conceptos, so #Temp_Movs
    // holds only printable movements.
    MakeTempTable(guard, QStringLiteral("Movs"),
                  QStringLiteral("SELECT T1.*,T2.* INTO #Temp_Movs FROM #Temp_Movs01 AS T1 INNER JOIN #Temp_Conceptos AS T2 ON (T1.idcm=T2.idcc)"));
    // Every receipt reads its own movements: without an index each read scans the whole table.
    gCnn.Execute(QStringLiteral("CREATE INDEX Index_Tmp_MovsEmpPer ON #Temp_Movs(idempleado,idperiodo)"));

    sql::Recordset o108 = gCnn.OpenRecordset(
        QStringLiteral("SELECT idconcepto AS IdConcep FROM dbo.nom10004 WHERE tipoconcepto='O' AND numeroconcepto=108"));
    // Made only when exactly one concept matches and its id is positive. Otherwise oblig108 stays
    // false.
    if (o108.RecordCount() == 1 && o108.Fields(0).toInt() > 0) {
        // Keyed on the receipt: a run over several periods prints each period's own amount.
        MakeTempTable(guard, QStringLiteral("Oblig108"),
                      QStringLiteral("SELECT idempleado,idperiodo,ImpteT INTO #Temp_Oblig108 FROM #Temp_Movs00 WHERE idcm=%1")
                          .arg(o108.Fields(0).toInt()));
        result.oblig108 = CountTableRows(QStringLiteral("#Temp_Oblig108")) > 0;
    }
    // The run writes nothing when this count is 0.
    result.movements = CountTableRows(QStringLiteral("#Temp_Movs"));
    return result;
}

// Orders 1 and anything outside 2..5 fall to the default of employee code; each key ends in CodEmp
// so ties keep a fixed order.
QString EnvelopeOrderKey(int order)
{
    switch (order) {
    case 2: return QStringLiteral("ApePat,ApeMat,Nombre,CodEmp");
    // Two departments may share a number: each keeps its employees together.
    case 3: return QStringLiteral("NumDepto,IdDepto,CodEmp");
    case 4: return QStringLiteral("NumDepto,IdDepto,ApePat,ApeMat,Nombre,CodEmp");
    case 5: return QStringLiteral("ValCEN,CodEmp");
    default: return QStringLiteral("CodEmp");
    }
}
