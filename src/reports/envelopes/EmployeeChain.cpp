/*
 * Builds, through gCnn, a chain of SQL temporary tables for a range of employees. Each step copies
 * the previous table and adds looked-up columns: the range with its regime and payment-form
 * descriptions, the caller's period rows, department (optionally limited to a department range),
 * position, shift, the highest document per employee and period, employer registration, the two
 * overtime kinds, then concepts and movements. Each table goes through MakeTempTable so the guard
 * records its short name. EmployeeChain chooses between one period and a period per row, numbered
 * or letter aliases, and whether indexes are made.
 */
#include "EmployeeChain.h"

#include "EmployeeCodes.h"
#include "Globals.h"
#include "Schema.h"
#include "SqlText.h"
#include "TempTables.h"

#include <QStringList>

// The name is added only after Execute returns, so a statement that throws leaves the guard
// without it.
void MakeTempTable(TempTableGuard &guard, const QString &shortName, const QString &statement)
{
    gCnn.Execute(statement);
    guard.add(shortName);
}

namespace {

// Holds references only, so it lives just for the BuildEmployeeChain call that creates it.
class ChainWriter
{
public:
    ChainWriter(const EmployeeRange &r, const EmployeeChain &how, TempTableGuard &guard) : r(r), how(how), guard(guard) {}

    void Build();

private:
    const EmployeeRange &r;
    const EmployeeChain &how;
    TempTableGuard &guard;

    // With numberedAliases every step uses T1 for the row side and T2 for the joined side,
    // whatever letter is passed. Otherwise the letter itself is used. Example: a lookup with "TR"
    // joins E to TR, or T1 to T2.
    QString First(const char *letter) const { return how.numberedAliases ? QStringLiteral("T1") : QLatin1String(letter); }
    QString Second(const char *letter) const { return how.numberedAliases ? QStringLiteral("T2") : QLatin1String(letter); }
    // The period column on the row side: IdPeriodo when the chain is for one period, IdPer when
    // each row carries its own.
    QString RowPeriod() const { return how.onePeriod ? QStringLiteral("IdPeriodo") : QStringLiteral("IdPer"); }

    // Example: {"a>=1","a<=5"} gives "(a>=1) AND (a<=5)" with numbered aliases, and "a>=1 AND
    // a<=5" otherwise.
    QString All(const QStringList &conditions) const
    {
        return how.numberedAliases ? QLatin1Char('(') + conditions.join(QStringLiteral(") AND (")) + QLatin1Char(')')
                                   : conditions.join(QStringLiteral(" AND "));
    }

    void Make(const QString &shortName, const QString &statement) { MakeTempTable(guard, shortName, statement); }

    // An empty prefix makes no indexes at all. Otherwise the index name is the prefix followed by
    // the short name, for example prefix P on EmpsRango gives index PEmpsRango on #Temp_EmpsRango.
    void Indexed(const QString &shortName, const QString &column)
    {
        if (!how.indexPrefix.isEmpty())
            gCnn.Execute(QStringLiteral("CREATE INDEX %1%2 ON #Temp_%2(%3)").arg(how.indexPrefix, shortName, column));
    }

    // #Temp_<into>: every column of #Temp_<from> and `columns` of the table looked up. In
    // `columns` and `on` %1 stands for the row's alias and %2 for the looked-up table's.
    void Lookup(const QString &into, const QString &from, const QString &columns, const QString &table, const char *letter,
                QStringList on)
    {
        // The join is LEFT OUTER, so every source row survives even without a match; that is why
        // the added columns are wrapped in ISNULL.
        const QString a = First("E"), b = Second(letter);
        // Not arg(): `columns` may name only %2, which arg() would fill with the first alias.
        const auto aliased = [&](QString text) {
            return text.replace(QLatin1String("%1"), a).replace(QLatin1String("%2"), b);
        };
        for (QString &c : on)
            c = aliased(c);
        Make(into, QStringLiteral("SELECT %1.*,").arg(a) + aliased(columns) + QStringLiteral(" INTO #Temp_") + into +
                       QStringLiteral(" FROM #Temp_") + from + QStringLiteral(" AS ") + a + QStringLiteral(" LEFT OUTER JOIN ") +
                       table + QStringLiteral(" AS ") + b + QStringLiteral(" ON ") + All(on));
    }

    // Movement rows of the chain's employees: keyed by employee (and period over a range), joined
    // with `employees` (alias e) and read for the one period or the row's own.
    QString Key(const QString &m) const
    {
        // Used both as the selected columns and as the GROUP BY list. Example: "M.idempleado" for
        // one period, and "M.idempleado,M.idperiodo" over a range.
        return how.onePeriod ? m + QStringLiteral(".idempleado") : QStringLiteral("%1.idempleado,%1.idperiodo").arg(m);
    }
    // With one period, the period becomes a constant in WHERE. Over a range, the period joins the
    // employee row's IdPer, so each row only gets movements of its own period. where is taken by
    // value, so the caller's list is not changed.
    QString MovementsOf(const QString &m, const QString &employees, QStringList where) const
    {
        const QString e = Second("E");
        QStringList on{QStringLiteral("%1.idempleado=%2.idempleado").arg(m, e)};
        if (how.onePeriod)
            where << QStringLiteral("%1.idperiodo=%2").arg(m, sql::number(qint64(*how.onePeriod)));
        else
            on << QStringLiteral("%1.idperiodo=%2.IdPer").arg(m, e);
        return QStringLiteral(" AS ") + m + QStringLiteral(" INNER JOIN #Temp_") + employees + QStringLiteral(" AS ") + e +
               QStringLiteral(" ON ") + All(on) + QStringLiteral(" WHERE ") + All(where);
    }

    void Range();
    void Documents();
    void Overtime();
    void Movements();
};

void ChainWriter::Range()
{
    QString keyColumn = QStringLiteral(",0 AS ValCEN"), filter;
    // Order 5 limits the range by an extra numeric field whose number is clamped to 1..5; an upper
    // bound of 0 means 999999. Example: field 8, lower 10 and upper 0 filter ccampoextranumerico5
    // between 10 and 999999. Other orders carry ValCEN as 0.
    if (r.order == 5) {
        const QString field = QStringLiteral("ccampoextranumerico%1").arg(qBound(1, r.cenField, 5));
        keyColumn = QLatin1Char(',') + field + QStringLiteral(" AS ValCEN");
        filter = QStringLiteral(" AND ") +
                 All({field + QStringLiteral(">=") + sql::number(r.cenLower),
                      field + QStringLiteral("<=") + sql::number(r.cenUpper == 0 ? qint64(999999) : r.cenUpper)});
    }
    Make(QStringLiteral("EmpsRango01"),
         QStringLiteral("SELECT idempleado") + keyColumn +
             QStringLiteral(",ISNULL(codigoempleado,'') AS CodEmp,ISNULL(nombrelargo,'') AS NomLarg,"
                            "ISNULL(RTRIM(estadoempleado),'') AS EdoEmp,ISNULL(apellidopaterno,'') AS ApePat,ISNULL(apellidomaterno,'') AS ApeMat,"
                            "ISNULL(nombre,'') AS Nombre,ISNULL(numerosegurosocial,'') AS NumSegSoc,fechanacimiento AS FecNac,ISNULL(rfc,'') AS rfc,"
                            "ISNULL(homoclave,'') AS homoclave,ISNULL(curpi,'') AS curpi,ISNULL(curpf,'') AS curpf,ISNULL(formapago,'') AS FormPag,"
                            "ISNULL(TipoRegimen,'') AS RegEmp") +
             how.employeeColumns + QStringLiteral(" INTO #Temp_EmpsRango01 FROM dbo.nom10001 WHERE (") +
             EmployeeCodeBetween(QStringLiteral("codigoempleado"), r.codeFrom, r.codeTo) + QLatin1Char(')') +
             filter);
    // Both sides of each code comparison are put in the same case- and accent-insensitive
    // collation, so codes that differ only in case or accents still match.
    const QString anyAccent = QStringLiteral(" COLLATE SQL_Latin1_General_CP1_CI_AI");
    // Two lookups in a row, from EmpsRango01 through EmpsRango02 to EmpsRango: first the regime
    // description, then the payment-form description.
    Lookup(QStringLiteral("EmpsRango02"), QStringLiteral("EmpsRango01"), QStringLiteral("ISNULL(%2.Descripcion,'') AS DscRegEmp"),
           QStringLiteral("nomGenerales.dbo.SATCatTipoRegimen"), "TR",
           {QStringLiteral("%1.RegEmp") + anyAccent + QStringLiteral("=%2.ClaveTipoRegimen") + anyAccent});
    Lookup(QStringLiteral("EmpsRango"), QStringLiteral("EmpsRango02"), QStringLiteral("ISNULL(%2.Descripcion,'') AS DscFormPag"),
           QStringLiteral("nomGenerales.dbo.SATCatFormasPago"), "FP",
           {QStringLiteral("%1.FormPag") + anyAccent + QStringLiteral("=%2.ClaveFormaPago") + anyAccent});
    Indexed(QStringLiteral("EmpsRango"), QStringLiteral("idempleado"));
}

void ChainWriter::Documents()
{
    // Without documents, the same four columns are added with blank values, so every later step
    // reads the same columns either way.
    if (!r.hasDocuments) {
        Make(QStringLiteral("Emps05"),
             QStringLiteral("SELECT *,0 AS EdoDoc,'' AS UUID,'' AS UUIDDSL,CAST(NULL AS datetime) AS FechaEmision INTO #Temp_Emps05"
                            " FROM #Temp_Emps04"));
        return;
    }
    const QString d = First("D"), e = Second("E");
    // Takes the highest document id per employee and period of the rows. With
    // stampedDocumentsOnly, only documents with a non-empty UUID count. The id column is qualified
    // only when numbered aliases are used.
    Make(QStringLiteral("MaxIdDoc00"),
         QStringLiteral("SELECT %1.IdEmpleado,%1.IdPeriodo,Max(%2IdDocumento) AS MaxIdDoc INTO #Temp_MaxIdDoc00 FROM dbo.nom10043 AS %1"
                        " INNER JOIN #Temp_Emps04 AS %3 ON ")
                 .arg(d, how.numberedAliases ? d + QLatin1Char('.') : QString(), e) +
             All({QStringLiteral("%1.IdEmpleado=%2.IdEmpleado").arg(d, e), QStringLiteral("%1.IdPeriodo=%2.").arg(d, e) + RowPeriod()}) +
             (how.stampedDocumentsOnly ? QStringLiteral(" WHERE ") + All({d + QStringLiteral(".UUID<>''")}) : QString()) +
             QStringLiteral(" GROUP BY %1.IdEmpleado,%1.IdPeriodo").arg(d));
    const QString d1 = First("D1"), d2 = Second("D2");
    // Reads back the state, UUID, DSL GUID and issue date of exactly that highest document.
    Make(QStringLiteral("MaxIdDoc01"),
         QStringLiteral("SELECT %1.IdEmpleado,%1.IdPeriodo,%1.Estado,%1.UUID,%1.GUIDDocumentoDSL,%1.FechaEmision INTO #Temp_MaxIdDoc01"
                        " FROM dbo.nom10043 AS %1 INNER JOIN #Temp_MaxIdDoc00 AS %2 ON ")
                 .arg(d1, d2) +
             All({QStringLiteral("%1.IdDocumento=%2.MaxIdDoc").arg(d1, d2)}));
    Indexed(QStringLiteral("MaxIdDoc01"), QStringLiteral("IdEmpleado"));
    // Joined on the employee and the row's period, so a row whose period has no document gets
    // state 0 and blank UUIDs.
    Lookup(QStringLiteral("Emps05"), QStringLiteral("Emps04"),
           QStringLiteral("ISNULL(%2.Estado,0) AS EdoDoc,ISNULL(%2.UUID,'') AS UUID,ISNULL(%2.GUIDDocumentoDSL,'') AS UUIDDSL,%2.FechaEmision"),
           QStringLiteral("#Temp_MaxIdDoc01"), "D",
           {QStringLiteral("%1.IdEmpleado=%2.IdEmpleado"), QStringLiteral("%1.") + RowPeriod() + QStringLiteral("=%2.IdPeriodo")});
}

void ChainWriter::Overtime()
{
    // Looks up the incidence type ids of the two overtime mnemonics. A mnemonic that is not found
    // keeps its id at 0.
    qint64 he2 = 0, he3 = 0;
    sql::Recordset types = gCnn.OpenRecordset(
        QStringLiteral("SELECT idtipoincidencia,mnemonico FROM dbo.nom10022 WHERE mnemonico IN ('HE2','HE3')"));
    for (; !types.Eof(); types.MoveNext()) {
        const QString m = types.Fields(1).text().trimmed().toUpper();
        if (m == QLatin1String("HE2")) he2 = types.Fields(0).toInt();
        if (m == QLatin1String("HE3")) he3 = types.Fields(0).toInt();
    }
    // The historic flag chooses which incidence table is read; movements are chosen the same way.
    const QString incidences = r.historic ? QStringLiteral("dbo.nom10009") : QStringLiteral("dbo.nom10010");
    const QString m = First("M");
    for (const auto &[mnemonic, typeId] : {std::pair{QStringLiteral("HE2"), he2}, std::pair{QStringLiteral("HE3"), he3}}) {
        // Hours sum the integer parts and minutes sum the fractional parts. Example: values 2.5
        // and 1.25 give Horas 3 and Minutos 0.75.
        Make(QStringLiteral("Movs") + mnemonic,
             QStringLiteral("SELECT ") + Key(m) +
                 QStringLiteral(",SUM(CAST(%1.valor AS Int)) AS Horas%2,SUM(%1.valor-CAST(%1.valor AS Int)) AS Minutos%2"
                                " INTO #Temp_Movs%2 FROM %3")
                     .arg(m, mnemonic, incidences) +
                 MovementsOf(m, QStringLiteral("Emps06"),
                             {m + QStringLiteral(".valor<>0"), m + QStringLiteral(".idtipoincidencia=") + sql::number(typeId)}) +
                 QStringLiteral(" GROUP BY ") + Key(m));
    }
    // Over a range the overtime is the row's own period's.
    QStringList on{QStringLiteral("%1.idempleado=%2.idempleado")};
    // With one period the overtime tables hold a single period, so the employee alone identifies
    // the match.
    if (!how.onePeriod)
        on << QStringLiteral("%1.IdPer=%2.idperiodo");
    Lookup(QStringLiteral("Emps07"), QStringLiteral("Emps06"),
           QStringLiteral("ISNULL(%2.HorasHE2,0) AS HorasHE2,ISNULL(%2.MinutosHE2,0) AS MinutosHE2"), QStringLiteral("#Temp_MovsHE2"),
           "M", on);
    // The last lookup produces #Temp_Emps, the table whose rows Movements reads.
    Lookup(QStringLiteral("Emps"), QStringLiteral("Emps07"),
           QStringLiteral("ISNULL(%2.HorasHE3,0) AS HorasHE3,ISNULL(%2.MinutosHE3,0) AS MinutosHE3"), QStringLiteral("#Temp_MovsHE3"),
           "M", on);
    Indexed(QStringLiteral("Emps"), QStringLiteral("idempleado"));
}

void ChainWriter::Movements()
{
    // The grouping key column may not exist in this database, in which case every concept gets a
    // blank key instead of the query failing.
    const QString groupingKey = ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10004"), QStringLiteral("ClaveAgrupadoraSAT"))
                                    ? QStringLiteral("ISNULL(ClaveAgrupadoraSAT,'')")
                                    : QStringLiteral("''");
    Make(QStringLiteral("Conceptos"),
         QStringLiteral("SELECT idconcepto AS idcc,numeroconcepto,tipoconcepto,descripcion AS DscConcepto,especie,") + groupingKey +
             QStringLiteral(" AS CveAgrSAT INTO #Temp_Conceptos FROM dbo.nom10004 WHERE ") +
             All({QStringLiteral("tipoconcepto IN ('N','P','D')"), QStringLiteral("imprimir=1")}));
    const QString m = First("M");
    // Only movements with a non-zero total are kept. movementColumns is an arg template in which
    // %1 stands for the movement alias.
    Make(QStringLiteral("Movs00"),
         QStringLiteral("SELECT ") + Key(m) +
             QStringLiteral(",%1.idconcepto AS idcm,ISNULL(%1.importetotal,0) AS ImpteT,ISNULL(%1.importe1,0) AS Impte1,"
                            "ISNULL(%1.importe2,0) AS Impte2")
                 .arg(m) +
             (how.movementColumns.isEmpty() ? QString() : how.movementColumns.arg(m)) + QStringLiteral(" INTO #Temp_Movs00 FROM ") +
             (r.historic ? QStringLiteral("dbo.nom10007") : QStringLiteral("dbo.nom10008")) +
             MovementsOf(m, QStringLiteral("Emps"), {m + QStringLiteral(".importetotal<>0")}));
}

void ChainWriter::Build()
{
    Range();
    for (const auto &[shortName, statement] : how.periodRows)
        Make(shortName, statement);
    Lookup(QStringLiteral("Emps01"), QStringLiteral("Emps00"),
           QStringLiteral("ISNULL(%2.numerodepartamento,0) AS NumDepto,ISNULL(%2.descripcion,'') AS DscDepto"),
           QStringLiteral("dbo.nom10003"), "D", {QStringLiteral("%1.IdDepto=%2.iddepartamento")});
    // The department range is inclusive on department numbers. Example: 3 to 5 keeps departments
    // 3, 4 and 5, and employees without a department (number 0) fall outside it.
    Make(QStringLiteral("Emps02"),
         r.departmentRange ? QStringLiteral("SELECT * INTO #Temp_Emps02 FROM #Temp_Emps01 WHERE ") +
                                 All({QStringLiteral("NumDepto>=%1").arg(r.firstDepartment),
                                      QStringLiteral("NumDepto<=%1").arg(r.lastDepartment)})
                           : QStringLiteral("SELECT * INTO #Temp_Emps02 FROM #Temp_Emps01"));
    Lookup(QStringLiteral("Emps03"), QStringLiteral("Emps02"),
           QStringLiteral("ISNULL(%2.numeropuesto,0) AS NumPuesto,ISNULL(%2.descripcion,'') AS DscPuesto"), QStringLiteral("dbo.nom10006"),
           "P", {QStringLiteral("%1.idpuesto=%2.idpuesto")});
    Lookup(QStringLiteral("Emps04"), QStringLiteral("Emps03"),
           QStringLiteral("ISNULL(%2.numerohoras,0) AS HorasDia,ISNULL(%2.descripcion,'') AS DscTurno"), QStringLiteral("dbo.nom10032"),
           "T", {QStringLiteral("%1.idturno=%2.idturno")});
    Indexed(QStringLiteral("Emps04"), QStringLiteral("idempleado"));
    Documents();
    Lookup(QStringLiteral("Emps06"), QStringLiteral("Emps05"), QStringLiteral("ISNULL(%2.cregistroimss,'') AS RegPat"),
           QStringLiteral("dbo.nom10035"), "RP", {QStringLiteral("%1.cidregistropatronal=%2.cidregistropatronal")});
    Indexed(QStringLiteral("Emps06"), QStringLiteral("idempleado"));
    Overtime();
    Movements();
}

} // namespace

// If a step throws, the tables already made stay recorded in the guard and the remaining steps are
// skipped.
void BuildEmployeeChain(const EmployeeRange &r, const EmployeeChain &how, TempTableGuard &guard)
{
    ChainWriter(r, how, guard).Build();
}
