#include "Rep102Data.h"

#include "Catalogs.h"
#include "Globals.h"
#include "Schema.h"
#include "SqlText.h"
#include "TempTables.h"

namespace rep102 {

namespace {

bool inList(const QString &list, const QString &entry)
{
    return list.split(QLatin1Char('/'), Qt::SkipEmptyParts).contains(entry);
}

bool knownSelectionDate(const QDate &d)
{
    return d.isValid() && d != gRefDate;
}

bool within(const QDate &d, const QDate &from, const QDate &to)
{
    // A missing date lies before every range.
    if (!knownSelectionDate(d))
        return false;
    return d >= from && d <= to;
}

// A table of the run: dropped first when an earlier run on this connection
// could not clean up, noted in the run's list as soon as it exists.
void makeTable(TempTableGuard &tables, const QString &shortName, const QString &statement)
{
    DropTempTables(QStringLiteral("Temp_") + shortName, QString(), false, false);
    gCnn.Execute(statement);
    tables.add(shortName);
}

} // namespace

void EnsureValidaRFCTable()
{
    const bool exists = TableExists(QStringLiteral("qzt"), QStringLiteral("ValidaRFC"));
    HourglassScope hourglass;
    if (exists)
        return;
    if (!SchemaExists(QStringLiteral("qzt")))
        gCnn.Execute(QStringLiteral("CREATE SCHEMA qzt"));
    gCnn.Execute(QStringLiteral(
        "CREATE TABLE qzt.ValidaRFC (IdEmp INT NOT NULL,StatusFlag INT,StatusDate DATETIME2(0),Comment VARCHAR(100))"));
}

bool EmployeePassesFilter(qint32 periodType, const QString &status, const QString &periodTypeIds,
                          const QString &statuses, const std::array<QDate, 7> &r, const QDate &hire,
                          const QDate &leave, const QDate &reentry, const QDate &birth, bool birthday, int month)
{
    if (!inList(periodTypeIds, QString::number(periodType)))
        return false;
    const QString s = status.trimmed().toUpper();
    if (s.isEmpty() || !inList(statuses, s))
        return false;
    bool pass = false;
    if (s == QLatin1String("A"))
        pass = within(hire, r[1], r[2]);
    else if (s == QLatin1String("B"))
        pass = within(leave, r[3], r[4]);
    else if (s == QLatin1String("R"))
        pass = within(reentry, r[5], r[6]);
    if (pass && birthday)
        pass = knownSelectionDate(birth) && birth.month() == month;
    return pass;
}

qint64 BuildTempTables(TempTableGuard &tables, const Options &o)
{
    HourglassScope hourglass;
    const QString clabe = ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10001"), QStringLiteral("ClabeInterbancaria"))
                              ? QStringLiteral("ISNULL(T1.ClabeInterbancaria,'')")
                              : QStringLiteral("''");
    const QString email = ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10001"), QStringLiteral("CorreoElectronico"))
                              ? QStringLiteral("ISNULL(T1.CorreoElectronico,'')")
                              : QStringLiteral("''");
    QString orderPart = QStringLiteral("0 AS ValCEN,");
    QString where;
    if (o.order == OrdCampoExt) {
        const int n = qBound(1, o.cenField, 5);
        qint64 from = 0, to = 0;
        CenRange(o, from, to);
        const QString field = QStringLiteral("T1.ccampoextranumerico%1").arg(n);
        orderPart = QStringLiteral("ISNULL(%1,0) AS ValCEN,").arg(field);
        where = QStringLiteral("(%1>=%2) AND (%1<=%3)").arg(field, sql::number(from), sql::number(to));
    }
    if (o.benefitKey > 0) {
        if (!where.isEmpty())
            where += QStringLiteral(" AND ");
        where += QStringLiteral("(T1.tipoprestacion=") + sql::number(qint64(o.benefitKey)) + QLatin1Char(')');
    }
    if (!where.isEmpty())
        where = QStringLiteral(" WHERE ") + where;

    makeTable(tables, QStringLiteral("EmpsBck0"),
              QStringLiteral("SELECT ISNULL(T1.iddepartamento,0) AS IdDepto,ISNULL(T1.idpuesto,0) AS IdPue,ISNULL(T1.idtipoperiodo,0) AS IdTipPer,ISNULL(T1.idturno,0) AS IdTurno,"
                             "ISNULL(T1.codigoempleado,'') AS CodEmp,ISNULL(T1.nombrelargo,'') AS NomLargEmp,ISNULL(RTRIM(T1.estadoempleado),'') AS EdoEmp,T1.fechaalta,T1.fechabaja,T1.fechareingreso,"
                             "T1.fechanacimiento,ISNULL(T1.lugarnacimiento,'') AS LugNac,ISNULL(T1.direccion,'') AS Direcc,ISNULL(T1.poblacion,'') AS Pobla,ISNULL(T1.estado,'') AS Estado,"
                             "CAST(ISNULL(T1.codigopostal,'') AS VARCHAR) AS CodPos,ISNULL(RTRIM(T1.sexo),'') AS Sexo,ISNULL(RTRIM(T1.estadocivil),'') AS EdoCivil,ISNULL(T1.nombrepadre,'') AS NomPadre,ISNULL(T1.nombremadre,'') AS NomMadre,"
                             "ISNULL(T1.Expediente,'') AS Expedi,ISNULL(T1.campoextra1,'') AS CET1,ISNULL(T1.campoextra2,'') AS CET2,ISNULL(T1.campoextra3,'') AS CET3,ISNULL(T1.ccampoextranumerico1,0) AS CEN1,"
                             "ISNULL(T1.ccampoextranumerico2,0) AS CEN2,ISNULL(T1.ccampoextranumerico3,0) AS CEN3,ISNULL(T1.ccampoextranumerico4,0) AS CEN4,ISNULL(T1.ccampoextranumerico5,0) AS CEN5,"
                             "ISNULL(T1.numerosegurosocial,'') AS NumSegSoc,ISNULL(T1.umf,0) AS UMF,ISNULL(RTRIM(T1.tipoempleado),'') AS TipEmp,ISNULL(T1.curpi,'') AS CURPI,ISNULL(T1.curpf,'') AS CURPF,"
                             "ISNULL(T1.rfc,'') AS RFC,ISNULL(T1.homoclave,'') AS HomCve,ISNULL(T1.sueldodiario,0) AS SDia,ISNULL(T1.sueldointegrado,0) AS SDI,ISNULL(T1.sueldovariable,0) AS SVble,"
                             "ISNULL(T1.cidregistropatronal,0) AS IdRegPat,ISNULL(T1.cuentacw,'') AS CtaCW,ISNULL(RTRIM(T1.basecotizacionimss),'') AS BaseCotIMSS,ISNULL(T1.tipocontrato,'') AS TipCont,"
                             "ISNULL(T1.basepago,'') AS BasePag,ISNULL(T1.formapago,'') AS FormPag,ISNULL(T1.cuentapagoelectronico,'') AS CtaPagElec,ISNULL(T1.sucursalpagoelectronico,'') AS SucPagElec,"
                             "ISNULL(T1.bancopagoelectronico,'') AS BcoPagElec,ISNULL(T1.TipoRegimen,'') AS TipReg,ISNULL(RTRIM(T1.zonasalario),'') AS ZonSal,ISNULL(T1.telefono,'') AS Tel,ISNULL(T1.numeroafore,'') AS NumAfor,"
                             "ISNULL(T1.causabaja,'') AS CausaBaja,ISNULL(T1.nombre,'') AS NomEmp,ISNULL(T1.apellidopaterno,'') AS ApePatEmp,ISNULL(T1.apellidomaterno,'') AS ApeMatEmp,"
                             "ISNULL(T1.tipoprestacion,0) AS TipPrest,")
                  + clabe + QStringLiteral(" AS CLABE,") + email + QStringLiteral(" AS Email,") + orderPart
                  + QStringLiteral("ISNULL(T2.numerodepartamento,0) AS NumDepto,ISNULL(T2.descripcion,'') AS DscDepto,"
                                   "ISNULL(T3.Nombre,'') AS NomTipPrest INTO #Temp_EmpsBck0 FROM dbo.nom10001 AS T1"
                                   " LEFT OUTER JOIN dbo.nom10003 AS T2 ON (T1.iddepartamento=T2.iddepartamento)"
                                   " LEFT OUTER JOIN dbo.nom10050 AS T3 ON (T1.tipoprestacion=T3.IDTabla)")
                  + where);

    // The descriptions of catalogues and SAT keys in one pass over the employees, rather
    // than copying the table once for each column added.
    QString columns;
    QString joins;
    for (int i = 1; i <= 5; ++i) {
        if (o.classification) {
            columns += QStringLiteral("ISNULL(C%1.DscCampExtN,'') AS DscCEN%1,").arg(i);
            joins += QStringLiteral(" LEFT OUTER JOIN %1 AS C%2 ON (T1.CEN%2=C%2.ValCampExtN)").arg(ClassificationValues(i)).arg(i);
        } else {
            columns += QStringLiteral("'' AS DscCEN%1,").arg(i);
        }
    }
    columns += QStringLiteral("ISNULL(P.numeropuesto,0) AS NumPue,ISNULL(P.descripcion,'') AS DscPuesto,"
                              "ISNULL(R.cregistroimss,'') AS RegIMSS");
    joins += QStringLiteral(" LEFT OUTER JOIN dbo.nom10006 AS P ON (T1.IdPue=P.idpuesto)"
                            " LEFT OUTER JOIN dbo.nom10035 AS R ON (T1.IdRegPat=R.cidregistropatronal)");
    struct SatKey { const char *as; const char *table; const char *key; const char *catalogKey; };
    static const SatKey kSat[] = {{"DscTipCont", "SATCatTipoContrato", "TipCont", "ClaveTipoContrato"},
                                  {"DscBcoPagElec", "SATCatBancos", "BcoPagElec", "ClaveBanco"},
                                  {"DscTipReg", "SATCatTipoRegimen", "TipReg", "ClaveTipoRegimen"},
                                  {"DscFormPag", "SATCatFormasPago", "FormPag", "ClaveFormaPago"},
                                  {"DscEstado", "SATCatEntidadFederativa", "Estado", "ClaveEstado"}};
    int n = 0;
    for (const SatKey &k : kSat) {
        const QString alias = QStringLiteral("S%1").arg(++n);
        columns += QStringLiteral(",ISNULL(%1.Descripcion,'') AS %2").arg(alias, QLatin1String(k.as));
        joins += QStringLiteral(" LEFT OUTER JOIN nomGenerales.dbo.%1 AS %2 ON (T1.%3 COLLATE SQL_Latin1_General_CP1_CI_AI=%2.%4"
                                " COLLATE SQL_Latin1_General_CP1_CI_AI)")
                     .arg(QLatin1String(k.table), alias, QLatin1String(k.key), QLatin1String(k.catalogKey));
    }
    makeTable(tables, QStringLiteral("Emps"),
              QStringLiteral("SELECT T1.*,") + columns + QStringLiteral(" INTO #Temp_Emps FROM #Temp_EmpsBck0 AS T1") + joins);
    return CountTableRows(QStringLiteral("#Temp_Emps"));
}

} // namespace rep102
