#include "Envelope11.h"

#include "EmployeeChain.h"
#include "Globals.h"
#include "SqlText.h"
#include "TempTables.h"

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

    const QString salaries = QStringLiteral(
        "ISNULL(RTRIM(E2.basecotizacionimss),'') AS BaseCotIMSS,ISNULL(E2.sueldointegrado,0) AS SueldoF,ISNULL(E2.sueldovariable,0) AS SueldoV,"
        "ISNULL(E2.csueldomixto,0) AS SueldoM,ISNULL(E2.sueldodiario,0) AS SueldoDia,");
    QString periodRows;
    if (s.periodTypeId == 1) {
        periodRows = QStringLiteral("SELECT E.*,") + periodId +
                     QStringLiteral(" AS idperiodo,ISNULL(E2.iddepartamento,0) AS IdDepto,E2.idpuesto,E2.idturno,"
                                    "E2.cidregistropatronal,E2.fechaalta AS FecA,E2.fechabaja AS FecB,E2.fechareingreso AS FecR,0 AS DiasPag,") +
                     salaries +
                     QStringLiteral("0 AS DiasSept,0 AS DiasTrab,0 AS Faltas INTO #Temp_Emps00 FROM #Temp_EmpsRango AS E"
                                    " INNER JOIN dbo.nom10001 AS E2 ON E.idempleado=E2.idempleado");
    } else {
        periodRows = QStringLiteral("SELECT E.*,E2.cidperiodo AS idperiodo,ISNULL(E2.iddepartamento,0) AS IdDepto,E2.idpuesto,E2.idturno,"
                                    "E2.cidregistropatronal,E2.fechaalta AS FecA,E2.fechabaja AS FecB,E2.fechareingreso AS FecR,"
                                    "ISNULL(E2.cdiaspagados,0) AS DiasPag,") +
                     salaries +
                     QStringLiteral("ISNULL(E2.cdiaspropseptimos,0) AS DiasSept,ISNULL(E2.cdiastrabajados,0) AS DiasTrab,"
                                    "ISNULL(E2.cdiasausencia,0) AS Faltas INTO #Temp_Emps00 FROM #Temp_EmpsRango AS E"
                                    " INNER JOIN dbo.nom10034 AS E2 ON E.idempleado=E2.idempleado WHERE E2.idtipoperiodo=") +
                     sql::number(qint64(s.periodTypeId)) + QStringLiteral(" AND E2.cidperiodo=") + periodId;
    }
    EmployeeChain how;
    how.onePeriod = t.periodId;
    how.periodRows = {{QStringLiteral("Emps00"), periodRows}};
    how.indexPrefix = QStringLiteral("Index_Tmp11_");
    how.movementColumns = QStringLiteral(",ISNULL(%1.idmovtopermanente,0) AS IdMovPerm,%1.idmovtopdo AS IdMov");
    BuildEmployeeChain(RangeOf(s), how, guard);
    MakeTempTable(guard, QStringLiteral("Movs"),
                  QStringLiteral("SELECT M.*,C.* INTO #Temp_Movs FROM #Temp_Movs00 AS M INNER JOIN #Temp_Conceptos AS C ON M.idcm=C.idcc"));
    // Every receipt reads its own movements: without an index each read scans the whole table.
    gCnn.Execute(QStringLiteral("CREATE INDEX Index_Tmp_Movs11Emp ON #Temp_Movs(idempleado)"));
    t.movements = CountTableRows(QStringLiteral("#Temp_Movs"));
    return t;
}
