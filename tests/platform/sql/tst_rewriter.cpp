// Every rewriting rule of the stand-in, as T-SQL in and rows out, run on SQLite.

#include "Connection.h"
#include "StandInFixture.h"
#include "TsqlRewriter.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <vector>

namespace {
// The small stand-in folder made in dir, opened on its first company.
void openSmallCompany(sql::Connection &cn, const QTemporaryDir &dir)
{
    standin::buildSmallFolder(dir.path());
    cn.Open(QStringLiteral("sqlite:") + dir.path());
    cn.SetDefaultDatabase(QStringLiteral("ctEmpresa1"));
}
} // namespace

class TestRewriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_data();
    void rows();
    void refused_data();
    void refused();
    void sqliteOnlyRefused_data();
    void sqliteOnlyRefused();
    void newerFeaturesRefused_data();
    void newerFeaturesRefused();
    void splitBatchKeepsLiterals();
    void longUnionChain();
    void columnLengthOfHugeDeclarations();
    void serverRules_data();
    void serverRules();
    void rulesFollowTableMadeAgain();
    void decimalQuotientsCutAtTheirScale();
};

void TestRewriter::rows_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");

    // ---- names
    QTest::newRow("unqualified name is the default database") << "" << "SELECT nombre FROM nom10001 WHERE idempleado = 1" << "José";
    QTest::newRow("dbo. in any case") << "" << "SELECT nombre FROM DBO.NOM10001 WHERE idempleado = 2" << "ana";
    QTest::newRow("three-part name") << "" << "SELECT NombreEmpresa FROM nomGenerales.dbo.NOM10000 WHERE IDEmpresa = 2" << "Compañía Dos";
    QTest::newRow("bracketed three-part name")
        << "" << "SELECT [NombreEmpresa] FROM [nomGenerales].[dbo].[NOM10000] WHERE [IDEmpresa] = 1" << "Empresa Uno";
    QTest::newRow("database name in another case") << "" << "SELECT COUNT(*) FROM NOMGENERALES.dbo.nom10000" << "2";
    QTest::newRow("db..table") << "" << "SELECT nombre FROM ctEmpresa2..nom10001" << "Otra";
    QTest::newRow("document store database")
        << "" << "SELECT nombre FROM [document_abc_content].dbo.documents WHERE id = 7" << "recibo";
    QTest::newRow("column qualified by dbo.table")
        << "" << "SELECT dbo.nom10001.nombre FROM dbo.nom10001 WHERE dbo.nom10001.idempleado = 1" << "José";
    QTest::newRow("aliases and join")
        << "" << "SELECT e.nombre, d.descripcion FROM nom10001 e INNER JOIN nom10003 d ON d.iddepartamento = e.iddepartamento WHERE e.idempleado = 2"
        << "ana|Producción";
    QTest::newRow("join across databases")
        << "" << "SELECT e.nombre, g.NombreEmpresa FROM dbo.nom10001 e, nomGenerales.dbo.NOM10000 g WHERE g.IDEmpresa = 1 AND e.idempleado = 1"
        << "José|Empresa Uno";
    QTest::newRow("table hint dropped") << "" << "SELECT COUNT(*) FROM nom10001 WITH (NOLOCK)" << "3";
    QTest::newRow("table hint (NOLOCK) after an alias-less table") << "" << "SELECT COUNT(*) FROM nom10001 (NOLOCK) WHERE idempleado > 1" << "2";
    QTest::newRow("schema qzt")
        << "CREATE SCHEMA qzt; CREATE TABLE qzt.Clasif (id INT, nombre VARCHAR(20)); INSERT INTO qzt.Clasif VALUES (1, 'x')"
        << "SELECT Clasif.nombre, c2.id FROM qzt.Clasif, qzt.Clasif c2" << "x|1";
    QTest::newRow("schema qzt in INFORMATION_SCHEMA")
        << "CREATE SCHEMA qzt; CREATE TABLE qzt.Clasif (id INT)"
        << "SELECT s.SCHEMA_NAME, t.TABLE_SCHEMA, t.TABLE_NAME FROM INFORMATION_SCHEMA.SCHEMATA s, INFORMATION_SCHEMA.TABLES t "
           "WHERE s.SCHEMA_NAME = 'QZT' AND t.TABLE_SCHEMA = 'qzt'"
        << "qzt|qzt|Clasif";
    QTest::newRow("qzt table widened as the classification dialog does")
        << "CREATE SCHEMA qzt; CREATE TABLE qzt.ClasifCEN (NumCampExtN TINYINT NOT NULL,ValCampExtN INT NOT NULL,DscCampExtN VARCHAR(40)); "
           "INSERT INTO qzt.ClasifCEN VALUES (1, 10, 'Zona'); ALTER TABLE qzt.ClasifCEN ALTER COLUMN DscCampExtN VARCHAR(80) NOT NULL"
        << "SELECT ISNULL(COL_LENGTH('qzt.ClasifCEN','DscCampExtN'),0), ISNULL(COL_LENGTH('qzt.ClasifCEN','Nada'),0), "
           "(SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA='qzt' AND TABLE_NAME='ClasifCEN'), "
           "(SELECT DscCampExtN FROM qzt.ClasifCEN WHERE NumCampExtN=1)"
        << "80|0|1|Zona";
    QTest::newRow("empty schema listed") << "CREATE SCHEMA qzt" << "SELECT COUNT(*) FROM INFORMATION_SCHEMA.SCHEMATA WHERE SCHEMA_NAME = 'qzt'" << "1";

    // ---- temporary tables
    QTest::newRow("SELECT INTO #temp, name without case")
        << "SELECT idempleado, nombre INTO #Temp_Emps FROM nom10001 WHERE estadoempleado = 'A'"
        << "SELECT COUNT(*) FROM #TEMP_EMPS" << "2";
    QTest::newRow("SELECT INTO keeps date and money types")
        << "SELECT fechaalta, sueldodiario, nombre INTO #Temp_T FROM nom10001"
        << "SELECT DATA_TYPE, CHARACTER_MAXIMUM_LENGTH FROM tempdb.INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = '#Temp_T' ORDER BY ORDINAL_POSITION"
        << "datetime|NULL;money|NULL;varchar|40";
    QTest::newRow("SELECT INTO declares CAST and CONVERT types")
        << "SELECT CAST(0 AS MONEY) AS total, CONVERT(datetime, '20240131', 112) fecha, ISNULL(CAST(NULL AS VARCHAR(12)), '') AS t INTO #Temp_X"
        << "SELECT DATA_TYPE, CHARACTER_MAXIMUM_LENGTH FROM tempdb.INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = '#Temp_X' ORDER BY ORDINAL_POSITION"
        << "money|NULL;datetime|NULL;varchar|12";
    QTest::newRow("SELECT INTO keeps the types of SUM, MAX and ISNULL of columns")
        << "SELECT m.idempleado, SUM(m.importetotal) AS t, MAX(m.fecha) AS f, ISNULL(MIN(m.importetotal), 0) AS n, COUNT(*) AS c "
           "INTO #Temp_S FROM nom10007 m INNER JOIN nom10001 e ON e.idempleado = m.idempleado WHERE e.activo = 1 GROUP BY m.idempleado"
        << "SELECT DATA_TYPE FROM tempdb.INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = '#Temp_S' ORDER BY ORDINAL_POSITION"
        << "int;money;datetime;money;int";
    QTest::newRow("SELECT INTO keeps the types of ISNULL columns among plain ones, across a join")
        << "SELECT ISNULL(e.nombre, '') AS n, e.idempleado, ISNULL(e.sueldodiario, 0) AS s, ISNULL(d.descripcion, '') AS d "
           "INTO #Temp_J FROM nom10001 e LEFT OUTER JOIN nom10003 d ON d.iddepartamento = e.iddepartamento"
        << "SELECT DATA_TYPE, CHARACTER_MAXIMUM_LENGTH FROM tempdb.INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = '#Temp_J' ORDER BY ORDINAL_POSITION"
        << "varchar|40;int|NULL;money|NULL;varchar|40";
    QTest::newRow("SELECT *, CAST(...) INTO declares the trailing column")
        << "SELECT *, CAST('' AS VARCHAR(80)) AS DscCEN INTO #Temp_Emps FROM nom10003"
        << "SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH FROM tempdb.INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = '#Temp_Emps' ORDER BY ORDINAL_POSITION"
        << "iddepartamento|int|NULL;descripcion|varchar|40;DscCEN|varchar|80";
    QTest::newRow("SELECT INTO values read back as dates")
        << "SELECT fechaalta INTO #Temp_T FROM nom10001 WHERE idempleado = 1" << "SELECT fechaalta FROM #Temp_T" << "2020-01-15 00:00:00";
    QTest::newRow("SELECT TOP 0 INTO") << "SELECT TOP 0 * INTO #Temp_E FROM nom10001"
                                       << "SELECT COUNT(*), COL_LENGTH('tempdb..#Temp_E', 'nombre') FROM #Temp_E" << "0|40";
    QTest::newRow("SELECT DISTINCT INTO") << "SELECT DISTINCT estadoempleado INTO #Temp_D FROM nom10001" << "SELECT COUNT(*) FROM #Temp_D" << "2";
    QTest::newRow("SELECT * INTO ... UNION ALL")
        << "SELECT * INTO #Temp_U FROM nom10003 UNION ALL SELECT * FROM nom10003" << "SELECT COUNT(*) FROM #Temp_U" << "4";
    QTest::newRow("SELECT INTO chain")
        << "SELECT idempleado INTO #Temp_A FROM nom10001 WHERE iddepartamento = 1; "
           "SELECT m.idempleado, SUM(m.importetotal) AS total INTO #Temp_B FROM nom10007 m INNER JOIN #Temp_A a ON a.idempleado = m.idempleado GROUP BY m.idempleado"
        << "SELECT idempleado, total FROM #Temp_B" << "1|0.5";
    QTest::newRow("CREATE TABLE #, INSERT, UPDATE, DELETE")
        << "CREATE TABLE #Temp_C (id INT, nombre VARCHAR(10)); INSERT INTO #Temp_C (id, nombre) VALUES (1, 'a'); "
           "INSERT INTO #Temp_C VALUES (2, 'b'); UPDATE #Temp_C SET nombre = 'c' WHERE id = 2; DELETE FROM #Temp_C WHERE id = 1"
        << "SELECT id, nombre FROM #Temp_C" << "2|c";
    QTest::newRow("DROP TABLE #") << "CREATE TABLE #T1 (a INT); DROP TABLE #t1"
                                  << "SELECT COUNT(*) FROM tempdb.INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = '#T1'" << "0";
    QTest::newRow("same index name on two tables")
        << "CREATE TABLE #A (x INT); CREATE TABLE #B (x INT); CREATE INDEX Index_Tmp_IdEmp ON #A(x); "
           "CREATE INDEX Index_Tmp_IdEmp ON #B (x); DROP INDEX Index_Tmp_IdEmp ON #A; DROP TABLE #A; INSERT INTO #B VALUES (5)"
        << "SELECT x FROM #B WHERE x = 5" << "5";
    QTest::newRow("OUTPUT INSERTED INTO")
        << "CREATE TABLE #Ids (id INT); CREATE TABLE #Src (id INT IDENTITY(1,1), nombre VARCHAR(10)); "
           "INSERT INTO #Src (nombre) OUTPUT INSERTED.id INTO #Ids VALUES ('a'); INSERT INTO #Src (nombre) OUTPUT INSERTED.id INTO #Ids VALUES ('b')"
        << "SELECT id FROM #Ids ORDER BY id" << "1;2";
    QTest::newRow("OUTPUT INSERTED returns rows")
        << "CREATE TABLE #Src (id INT IDENTITY(1,1), nombre VARCHAR(10))"
        << "INSERT INTO #Src (nombre) OUTPUT INSERTED.id, INSERTED.nombre VALUES ('z')" << "1|z";
    QTest::newRow("ALTER TABLE ALTER COLUMN")
        << "CREATE TABLE #Al (c VARCHAR(5), n INT); CREATE INDEX ix ON #Al (n); INSERT INTO #Al VALUES ('abc', 1); ALTER TABLE #Al ALTER COLUMN c VARCHAR(50) NULL"
        << "SELECT COL_LENGTH('tempdb..#Al', 'c'), c, n FROM #Al WHERE c = 'ABC'" << "50|abc|1";
    QTest::newRow("ALTER TABLE DROP COLUMN")
        << "CREATE TABLE #Al (c INT, d INT); INSERT INTO #Al VALUES (1, 2); ALTER TABLE #Al DROP COLUMN d"
        << "SELECT * FROM #Al" << "1";
    QTest::newRow("CREATE UNIQUE INDEX and the old DROP INDEX t.i")
        << "CREATE TABLE #U (c INT); CREATE UNIQUE NONCLUSTERED INDEX ux ON #U (c DESC); INSERT INTO #U VALUES (1); DROP INDEX #U.ux; INSERT INTO #U VALUES (1)"
        << "SELECT COUNT(*) FROM #U" << "2";
    QTest::newRow("ALTER TABLE ADD")
        << "CREATE TABLE #Al (c INT); INSERT INTO #Al VALUES (1); ALTER TABLE #Al ADD d MONEY"
        << "SELECT c, d FROM #Al" << "1|NULL";
    QTest::newRow("CREATE TABLE with SQL Server types")
        << "CREATE TABLE dbo.Nueva (a INT NOT NULL, b TINYINT, c VARCHAR(12), d DATETIME, e DATETIME2(0), f MONEY, g DECIMAL(18,2), h BIT, i FLOAT)"
        << "SELECT COLUMN_NAME + ':' + DATA_TYPE FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'nueva' ORDER BY ORDINAL_POSITION"
        << "a:int;b:tinyint;c:varchar;d:datetime;e:datetime2;f:money;g:decimal;h:bit;i:float";
    QTest::newRow("UPDATE ... FROM join on the target")
        << "SELECT idempleado, CAST(0 AS MONEY) AS total INTO #Temp_Tot FROM nom10001; "
           "UPDATE #Temp_Tot SET total = m.importetotal FROM #Temp_Tot t INNER JOIN nom10007 m ON m.idempleado = t.idempleado WHERE m.idmovimiento = 6"
        << "SELECT idempleado, total FROM #Temp_Tot ORDER BY idempleado" << "1|0;2|0.10000000000000001;3|0";
    QTest::newRow("UPDATE ... FROM without the target in FROM")
        << "SELECT idempleado, CAST(0 AS MONEY) AS total INTO #Temp_Tot FROM nom10001; "
           "UPDATE #Temp_Tot SET total = m.importetotal * 10 FROM nom10007 m WHERE m.idempleado = #Temp_Tot.idempleado AND m.idmovimiento = 1"
        << "SELECT idempleado, total FROM #Temp_Tot ORDER BY idempleado" << "1|1;2|0;3|0";
    QTest::newRow("TRUNCATE TABLE") << "CREATE TABLE #T (a INT); INSERT INTO #T VALUES (1); TRUNCATE TABLE #T" << "SELECT COUNT(*) FROM #T" << "0";
    QTest::newRow("IF OBJECT_ID ... DROP TABLE, table present")
        << "CREATE TABLE #T (a INT); IF OBJECT_ID('tempdb..#T') IS NOT NULL DROP TABLE #T"
        << "SELECT COUNT(*) FROM tempdb.INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = '#T'" << "0";
    QTest::newRow("IF OBJECT_ID ... DROP TABLE, table absent")
        << "IF OBJECT_ID('tempdb..#T') IS NOT NULL DROP TABLE #T" << "SELECT 1" << "1";
    QTest::newRow("IF EXISTS (subquery) statement")
        << "CREATE TABLE #T (a INT); IF EXISTS (SELECT 1 FROM nom10001 WHERE nombre = 'ANA') INSERT INTO #T VALUES (7); "
           "IF NOT EXISTS (SELECT 1 FROM nom10001) INSERT INTO #T VALUES (8)"
        << "SELECT a FROM #T" << "7";
    QTest::newRow("DB_NAME") << "" << "SELECT DB_NAME()" << "ctEmpresa1";
    QTest::newRow("UNION with ORDER BY") << "" << "SELECT nombre FROM nom10001 WHERE idempleado = 1 UNION SELECT nombre FROM nom10001 WHERE idempleado = 2 ORDER BY nombre"
                                         << "ana;José";
    QTest::newRow("OBJECT_ID of a temp table")
        << "CREATE TABLE #T (a INT)" << "SELECT CASE WHEN OBJECT_ID('tempdb..#T') IS NOT NULL THEN 1 ELSE 0 END, "
                                       "CASE WHEN OBJECT_ID('tempdb..#Nada') IS NULL THEN 1 ELSE 0 END" << "1|1";

    // ---- TOP
    QTest::newRow("TOP n") << "" << "SELECT TOP 2 idempleado FROM nom10001 ORDER BY idempleado DESC" << "3;2";
    QTest::newRow("TOP (n)") << "" << "SELECT TOP (1) idempleado FROM nom10001 ORDER BY idempleado" << "1";
    QTest::newRow("TOP in a derived table with ORDER BY")
        << "" << "SELECT x.idempleado FROM (SELECT TOP 1 idempleado FROM nom10001 ORDER BY fechaalta DESC) x" << "2";
    QTest::newRow("TOP in a subquery")
        << "" << "SELECT nombre FROM nom10001 WHERE idempleado = (SELECT TOP 1 idempleado FROM nom10001 ORDER BY idempleado DESC)" << "Luis";

    // ---- functions
    QTest::newRow("ISNULL") << "" << "SELECT ISNULL(sueldodiario, 0), ISNULL(nombre, 'x') FROM nom10001 WHERE idempleado = 3" << "0|Luis";
    QTest::newRow("LEN ignores trailing blanks") << "" << "SELECT LEN('ab  '), LEN('  ab'), LEN(''), LEN(NULL)" << "2|4|0|NULL";
    QTest::newRow("LEFT RIGHT") << "" << "SELECT LEFT('abcdef', 2), RIGHT('abcdef', 3), LEFT(nombre, 2) FROM nom10001 WHERE idempleado = 1" << "ab|def|Jo";
    QTest::newRow("CHAR") << "" << "SELECT 'a' + CHAR(65), LEN(CHAR(13) + CHAR(10))" << "aA|2";
    QTest::newRow("YEAR MONTH DAY") << "" << "SELECT YEAR(fechaalta), MONTH(fechaalta), DAY(fechaalta) FROM nom10001 WHERE idempleado = 1" << "2020|1|15";
    QTest::newRow("UPPER LTRIM RTRIM REPLACE")
        << "" << "SELECT UPPER('josé'), LTRIM('  a'), RTRIM('b  ') + 'x', REPLACE('aXa', 'x', 'y')" << "JOSÉ|a|bx|aya";
    QTest::newRow("SUBSTRING CHARINDEX") << "" << "SELECT SUBSTRING('abcdef', 2, 3), CHARINDEX('C', 'abcdef')" << "bcd|3";
    QTest::newRow("GETDATE and CURRENT_TIMESTAMP")
        << "" << "SELECT CASE WHEN GETDATE() > '20200101' AND CURRENT_TIMESTAMP > '20200101' THEN 1 ELSE 0 END" << "1";
    QTest::newRow("CAST truncates as SQL Server")
        << "" << "SELECT CAST('abcdef' AS VARCHAR(3)), CAST(12.7 AS INT), CAST(-12.7 AS INT), CAST('3' AS FLOAT), CAST(idempleado AS VARCHAR) + 'x' FROM nom10001 WHERE idempleado = 1"
        << "abc|12|-12|3|1x";
    QTest::newRow("CAST AS VARCHAR without length is 30") << "" << "SELECT LEN(CAST(REPLICATE('a', 40) AS VARCHAR))" << "30";
    QTest::newRow("CONVERT datetime yyyymmdd") << "" << "SELECT CONVERT(datetime, '20240131', 112), CONVERT(DATETIME, '20240229')"
                                               << "2024-01-31 00:00:00|2024-02-29 00:00:00";
    QTest::newRow("CONVERT varchar of a date, style 103") << "" << "SELECT CONVERT(VARCHAR(10), fechaalta, 103) FROM nom10001 WHERE idempleado = 2"
                                                          << "01/06/2021";
    QTest::newRow("date literal against a stored time part")
        << "CREATE TABLE #F (d DATETIME); INSERT INTO #F VALUES ('20240131 10:00:00')"
        << "SELECT (SELECT COUNT(*) FROM #F WHERE d >= '20240131' AND d < '20240201'), (SELECT COUNT(*) FROM #F WHERE d <= '20240131')"
        << "1|0";
    QTest::newRow("date range on stored dates")
        << "" << "SELECT COUNT(*) FROM nom10007 WHERE fecha BETWEEN '20240101' AND '20240131'" << "8";
    QTest::newRow("+ between texts") << "" << "SELECT nombre + ' ' + apellidopaterno, codigoempleado + nombre FROM nom10001 WHERE idempleado = 1"
                                     << "José Núñez|001José";
    QTest::newRow("+ between numbers") << "" << "SELECT idempleado + iddepartamento, 1 + 2 * 3, sueldodiario + 1 - 0.5 FROM nom10001 WHERE idempleado = 2"
                                       << "4|7|400.75";
    QTest::newRow("- between numbers and on dates")
        << "" << "SELECT 10 - 2 - 3, idempleado - iddepartamento, sueldodiario - 0.25, fechaalta - 1, fechaalta + 1 FROM nom10001 WHERE idempleado = 2"
        << "5|0|400|2021-05-31 00:00:00|2021-06-02 00:00:00";
    QTest::newRow("- in a condition")
        << "" << "SELECT CASE WHEN (SELECT COUNT(*) FROM nom10001 WHERE idempleado - 1 = 0) = 1 THEN 'ok' END" << "ok";
    QTest::newRow("ROW_NUMBER OVER PARTITION BY")
        << "" << "SELECT idempleado, ROW_NUMBER() OVER (PARTITION BY iddepartamento ORDER BY idempleado DESC) AS n FROM nom10001 ORDER BY idempleado"
        << "1|2;2|1;3|1";
    QTest::newRow("COUNT DISTINCT") << "" << "SELECT COUNT(DISTINCT iddepartamento) FROM nom10001" << "2";
    QTest::newRow("CROSS JOIN") << "" << "SELECT COUNT(*) FROM nom10001 CROSS JOIN nom10003" << "6";
    QTest::newRow("NOT EXISTS")
        << "" << "SELECT idempleado FROM nom10001 e WHERE NOT EXISTS (SELECT 1 FROM nom10007 m WHERE m.idempleado = e.idempleado)" << "3";
    QTest::newRow("LIKE % and _") << "" << "SELECT (SELECT COUNT(*) FROM nom10001 WHERE apellidopaterno LIKE 'n%'), "
                                           "(SELECT COUNT(*) FROM nom10001 WHERE apellidopaterno LIKE '_UNEZ'), "
                                           "(SELECT COUNT(*) FROM nom10001 WHERE codigoempleado LIKE '00[12]')" << "2|1|2";
    QTest::newRow("temp table name as column qualifier")
        << "SELECT idempleado INTO #Temp_A FROM nom10001" << "SELECT #Temp_A.idempleado FROM #Temp_A WHERE #Temp_A.idempleado = 2" << "2";
    QTest::newRow("correlated subquery by table name")
        << "" << "SELECT nombre FROM nom10001 WHERE EXISTS (SELECT 1 FROM nom10007 WHERE nom10007.idempleado = nom10001.idempleado AND nom10007.idperiodo = 3) ORDER BY nombre"
        << "ana;José";
    QTest::newRow("zero padding with + and CONVERT")
        << "" << "SELECT RIGHT('00' + CONVERT(VARCHAR(2), MONTH(fechaalta)), 2), REPLICATE('0', 5 - LEN(codigoempleado)) + codigoempleado FROM nom10001 WHERE idempleado = 2"
        << "06|00002";
    QTest::newRow("MAX of a date reads as a date") << "" << "SELECT MAX(fechaalta) FROM nom10001" << "2021-06-01 00:00:00";
    QTest::newRow("LIKE with a built pattern") << "" << "SELECT COUNT(*) FROM nom10001 WHERE nombre LIKE '%' + 'NA' + '%'" << "1";
    QTest::newRow("alias = expression") << "" << "SELECT Nombre = nombre, total = idempleado * 2 FROM nom10001 WHERE idempleado = 2" << "ana|4";
    QTest::newRow("DATEADD DATEDIFF DATEPART")
        << "" << "SELECT DATEADD(day, 1, fechaalta), DATEDIFF(month, '20191231', fechaalta), DATEPART(dw, fechaalta), DATEADD(mm, 1, '20240131') "
                 "FROM nom10001 WHERE idempleado = 1"
        << "2020-01-16 00:00:00|1|4|2024-02-29 00:00:00";
    QTest::newRow("date-and-time text literals are stored as dates")
        << "CREATE TABLE #R (IdEmp INT, StatusDate DATETIME2(0), Codigo VARCHAR(10)); INSERT INTO #R VALUES (1, NULL, '20240131'); "
           "UPDATE #R SET StatusDate='20240131 10:05:00' WHERE IdEmp=1; INSERT INTO #R VALUES (2, '2024-02-01T08:00:00', '')"
        << "SELECT StatusDate, Codigo FROM #R WHERE StatusDate >= {d'2024-01-31'} ORDER BY IdEmp"
        << "2024-01-31 10:05:00|20240131;2024-02-01 08:00:00|";
    QTest::newRow("ISO 8601 date and time") << "CREATE TABLE #F (d DATETIME); INSERT INTO #F VALUES ('2024-01-31T10:00:00')"
                                            << "SELECT d, (SELECT COUNT(*) FROM #F WHERE d > '2024-01-31T09:59:59') FROM #F" << "2024-01-31 10:00:00|1";

    // ---- statements as the reports write them
    QTest::newRow("list filler with ORDER BY an alias")
        << "" << "SELECT iddepartamento AS Num,ISNULL(descripcion,'') AS Dsc FROM dbo.nom10003 WHERE (iddepartamento IS NOT NULL) ORDER BY Num DESC"
        << "2|Producción;1|Ventas";
    QTest::newRow("catalogue join under CI_AI into a chain")
        << "CREATE TABLE nomGenerales.dbo.SATCatBancos (ClaveBanco VARCHAR(3), Descripcion VARCHAR(40)); "
           "INSERT INTO nomGenerales.dbo.SATCatBancos VALUES ('002', 'BANAMEX'), ('012', 'BBVA BANCOMER'); "
           "SELECT idempleado, codigoempleado AS BcoPagElec INTO #Temp_Emps01 FROM nom10001; "
           "SELECT T1.*,ISNULL(T2.Descripcion,'') AS DscBcoPagElec INTO #Temp_Emps02 FROM #Temp_Emps01 AS T1 LEFT OUTER JOIN"
           " nomGenerales.dbo.SATCatBancos AS T2 ON (T1.BcoPagElec COLLATE SQL_Latin1_General_CP1_CI_AI=T2.ClaveBanco COLLATE SQL_Latin1_General_CP1_CI_AI)"
        << "SELECT idempleado, DscBcoPagElec FROM #Temp_Emps02 ORDER BY idempleado" << "1|;2|BANAMEX;3|";
    QTest::newRow("catalogue join under CI_AI ignores accents of the key")
        << "CREATE TABLE nomGenerales.dbo.SATCatEstados (ClaveEstado VARCHAR(3) NOT NULL PRIMARY KEY, Descripcion VARCHAR(40)); "
           "INSERT INTO nomGenerales.dbo.SATCatEstados VALUES ('JAL', 'Jalisco'), ('MEX', 'Estado de México'), ('MIC', 'Michoacán'); "
           "CREATE TABLE #Temp_Edos (Id INT, Estado VARCHAR(3)); INSERT INTO #Temp_Edos VALUES (1, 'jal'), (2, 'Méx'), (3, 'XX'); "
           "SELECT T1.*,ISNULL(T2.Descripcion,'') AS DscEstado INTO #Temp_Edos2 FROM #Temp_Edos AS T1 LEFT OUTER JOIN"
           " nomGenerales.dbo.SATCatEstados AS T2 ON (T1.Estado COLLATE SQL_Latin1_General_CP1_CI_AI=T2.ClaveEstado COLLATE SQL_Latin1_General_CP1_CI_AI)"
        << "SELECT Id, DscEstado FROM #Temp_Edos2 ORDER BY Id" << "1|Jalisco;2|Estado de México;3|";
    QTest::newRow("document store check")
        << "" << "SELECT COUNT(*) FROM SYS.DATABASES WHERE UPPER(name) COLLATE SQL_Latin1_General_CP1_CI_AI='DOCUMENT_ABC_CONTENT'" << "1";
    QTest::newRow("T1.* INTO with a grouped derived table")
        << "SELECT T1.* INTO #Temp_V1 FROM nom10001 AS T1 INNER JOIN (SELECT iddepartamento FROM nom10001 GROUP BY iddepartamento "
           "HAVING COUNT(iddepartamento)>1) AS T2 ON T1.iddepartamento=T2.iddepartamento"
        << "SELECT COUNT(*), MIN(fechaalta) FROM #Temp_V1" << "2|2019-03-10 00:00:00";
    QTest::newRow("latest row per employee with ROW_NUMBER")
        << "SELECT idempleado, idperiodo, fecha AS FecFinPer INTO #Temp_Sueldos FROM nom10007"
        << "SELECT T1.idempleado, T2.FecFinPer FROM nom10001 AS T1 LEFT OUTER JOIN (SELECT T3.*,ROW_NUMBER() OVER(PARTITION BY T3.idempleado "
           "ORDER BY T3.FecFinPer DESC) AS NumCsc FROM #Temp_Sueldos AS T3) AS T2 ON (T1.idempleado=T2.idempleado) AND (T2.NumCsc=1) ORDER BY T1.idempleado"
        << "1|2024-02-15 00:00:00;2|2024-02-15 00:00:00;3|NULL";
    // money * int is money (1.5 here), and money to int rounds: 2 a row.
    QTest::newRow("nested CAST and a SUM of differences")
        << "" << "SELECT SUM(CAST(CAST(importetotal * 15 AS INT) AS FLOAT)), SUM(importetotal - CAST(importetotal AS INT)) FROM nom10007 WHERE idempleado = 1"
        << "10|0.5";

    // ---- catalogue views
    QTest::newRow("INFORMATION_SCHEMA.TABLES") << "" << "SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'NOM10001'" << "1";
    QTest::newRow("INFORMATION_SCHEMA.COLUMNS")
        << "" << "SELECT DATA_TYPE, CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'nom10001' AND COLUMN_NAME = 'NOMBRE'"
        << "varchar|40";
    QTest::newRow("INFORMATION_SCHEMA of another database")
        << "" << "SELECT COUNT(*) FROM nomGenerales.INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'NOM10000' AND COLUMN_NAME = 'guiddsl'" << "1";
    QTest::newRow("COL_LENGTH") << "" << "SELECT COL_LENGTH('nom10001', 'nombre'), COL_LENGTH('dbo.nom10001', 'SUELDODIARIO'), "
                                         "COL_LENGTH('nom10001', 'nada'), COL_LENGTH('nomGenerales.dbo.NOM10000', 'IDEmpresa')"
                                << "40|8|NULL|4";
    QTest::newRow("sys.databases with CI_AI collation")
        << "" << "SELECT name FROM SYS.DATABASES WHERE name = 'DOCUMENT_ABC_CONTENT' COLLATE SQL_Latin1_General_CP1_CI_AI" << "document_abc_content";
    QTest::newRow("master.sys.databases lists the folder")
        << "" << "SELECT COUNT(*) FROM master.sys.databases WHERE name IN ('nomGenerales', 'ctEmpresa1', 'ctEmpresa2', 'master')" << "4";

    // ---- semantics
    QTest::newRow("equality ignores case, not accents")
        << "" << "SELECT (SELECT COUNT(*) FROM nom10001 WHERE nombre = 'JOSÉ'), (SELECT COUNT(*) FROM nom10001 WHERE nombre = 'Jose')" << "1|0";
    QTest::newRow("CI_AI ignores accents")
        << "" << "SELECT COUNT(*) FROM nom10001 WHERE apellidopaterno COLLATE SQL_Latin1_General_CP1_CI_AI = 'NUNEZ'" << "2";
    QTest::newRow("equality ignores trailing blanks") << "" << "SELECT COUNT(*) FROM nom10001 WHERE nombre = 'ana  '" << "1";
    QTest::newRow("expression compared without case") << "" << "SELECT COUNT(*) FROM nom10001 WHERE LEFT(nombre, 2) = 'AN'" << "1";
    QTest::newRow("ORDER BY ignores case") << "" << "SELECT nombre FROM nom10001 ORDER BY nombre" << "ana;José;Luis";
    QTest::newRow("ORDER BY expression ignores case") << "" << "SELECT nombre FROM nom10001 ORDER BY LEFT(nombre, 3) DESC, idempleado" << "Luis;José;ana";
    QTest::newRow("ORDER BY sorts accents beside their letter")
        << "CREATE TABLE #N (n VARCHAR(10)); INSERT INTO #N VALUES ('Nuñez'); INSERT INTO #N VALUES ('Nunez'); INSERT INTO #N VALUES ('Nz'); INSERT INTO #N VALUES ('Na')"
        << "SELECT n FROM #N ORDER BY n" << "Na;Nunez;Nuñez;Nz";
    QTest::newRow("IN ignores case") << "" << "SELECT COUNT(*) FROM nom10001 WHERE nombre IN ('ANA', 'luis')" << "2";
    QTest::newRow("GROUP BY on a text column ignores case")
        << "CREATE TABLE #G (n VARCHAR(10)); INSERT INTO #G VALUES ('a'); INSERT INTO #G VALUES ('A')" << "SELECT COUNT(*) FROM (SELECT n FROM #G GROUP BY n) x" << "1";
    QTest::newRow("GROUP BY an expression ignores case")
        << "CREATE TABLE #G (n VARCHAR(10)); INSERT INTO #G VALUES ('abc'); INSERT INTO #G VALUES ('ABD')"
        << "SELECT COUNT(*) FROM (SELECT LEFT(n, 2) AS p FROM #G GROUP BY LEFT(n, 2)) x" << "1";
    QTest::newRow("money sum is exact to 4 decimals") << "" << "SELECT SUM(importetotal) FROM nom10007 WHERE idempleado IN (1, 2)" << "1";
    QTest::newRow("money sum by group")
        << "" << "SELECT idempleado, SUM(importetotal) FROM nom10007 GROUP BY idempleado ORDER BY idempleado" << "1|0.5;2|0.5";
    QTest::newRow("NULL arithmetic propagates")
        << "" << "SELECT sueldodiario + 1, sueldodiario * 2, nombre + NULL FROM nom10001 WHERE idempleado = 3" << "NULL|NULL|NULL";
    QTest::newRow("bit reads as boolean") << "" << "SELECT activo FROM nom10001 WHERE idempleado = 3" << "false";
    QTest::newRow("comments and N'' literals") << "" << "SELECT /* c */ nombre -- fin\n FROM nom10001 WHERE nombre = N'ana'" << "ana";
    QTest::newRow("apostrophes in a literal") << "" << "SELECT 'O''Brien'" << "O'Brien";
    QTest::newRow("USE switches the database") << "USE ctEmpresa2" << "SELECT nombre FROM dbo.nom10001" << "Otra";
    QTest::newRow("double quotes name a column") << "" << "SELECT \"nombre\" FROM nom10001 WHERE idempleado = 1" << "José";
}

void TestRewriter::rows()
{
    QFETCH(QString, setup);
    QFETCH(QString, query);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    standin::buildSmallFolder(dir.path());
    sql::Connection cn;
    try {
        cn.Open(QStringLiteral("sqlite:") + dir.path());
        cn.SetDefaultDatabase(QStringLiteral("ctEmpresa1"));
        if (!setup.isEmpty())
            cn.Execute(setup);
        sql::Recordset rs = cn.OpenRecordset(query);
        QCOMPARE(standin::rowsText(rs), expected);
    } catch (const sql::Error &e) {
        QFAIL(qPrintable(e.description()));
    }
}

void TestRewriter::refused_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("system view") << "SELECT * FROM sys.objects" << "sys.objects";
    QTest::newRow("EXEC") << "EXEC sp_who" << "EXEC";
    QTest::newRow("unknown function") << "SELECT SOUNDEX('a')" << "SOUNDEX";
    QTest::newRow("variable") << "DECLARE @x INT" << "@x";
    QTest::newRow("TOP PERCENT") << "SELECT TOP 10 PERCENT * FROM nom10001" << "PERCENT";
    QTest::newRow("unknown type") << "CREATE TABLE #X (a GEOGRAPHY)" << "GEOGRAPHY";
    QTest::newRow("unknown collation") << "SELECT nombre COLLATE Klingon FROM nom10001" << "Klingon";
    QTest::newRow("unknown schema") << "SELECT * FROM ventas.clientes" << "ventas.clientes";
    QTest::newRow("PIVOT") << "SELECT * FROM nom10001 PIVOT (SUM(x) FOR y IN (a)) p" << "PIVOT";
    QTest::newRow("DELETE with a join") << "DELETE nom10001 FROM nom10001 JOIN nom10003 ON 1 = 1" << "DELETE";
    QTest::newRow("SELECT INTO in a subquery") << "SELECT * FROM (SELECT a INTO #x FROM nom10001) y" << "INTO";
    QTest::newRow("missing database") << "SELECT * FROM nadie.dbo.tabla" << "nadie";
    QTest::newRow("IF with BEGIN") << "IF 1 = 1 BEGIN DROP TABLE #T END" << "IF";
    QTest::newRow("IF ... ELSE") << "IF 1 = 1 DROP TABLE #T ELSE DROP TABLE #U" << "ELSE";
    QTest::newRow("UPDATE ... WHERE ... FROM")
        << "UPDATE nom10001 SET nombre = 'x' WHERE idempleado = 1 FROM nom10003" << "WHERE ... FROM";
    // OPTION (...) and FOR XML end an ORDER BY: a DISTINCT ordered by its own item before them is
    // refused for them, not for its ORDER BY (145).
    QTest::newRow("DISTINCT ordered by its item with OPTION")
        << "SELECT DISTINCT iddepartamento FROM nom10001 ORDER BY iddepartamento OPTION (MAXDOP 1)" << "'OPTION' here";
    QTest::newRow("DISTINCT ordered by its item FOR XML")
        << "SELECT DISTINCT iddepartamento FROM nom10001 ORDER BY iddepartamento FOR XML PATH" << "'FOR' here";
    // Nesting far past what SQL Server takes fails as a refused statement, not by the stack.
    QTest::newRow("100,000 nested parentheses")
        << QStringLiteral("SELECT ") + QString(100000, QLatin1Char('(')) + QStringLiteral("1") + QString(100000, QLatin1Char(')'))
        << "nested parentheses";
    QTest::newRow("CASE 20,000 deep")
        << QStringLiteral("SELECT ") + QStringLiteral("CASE WHEN 1 = 1 THEN ").repeated(20000) + QStringLiteral("1")
               + QStringLiteral(" END").repeated(20000)
        << "nested parentheses or CASE";
    QTest::newRow("SELECT in SELECT 10,000 deep")
        << QStringLiteral("SELECT 1 WHERE EXISTS ").repeated(10000) + QStringLiteral("SELECT 1") << "more than 32 nested SELECTs";
}

void TestRewriter::refused()
{
    QFETCH(QString, statement);
    QFETCH(QString, quoted);
    QTemporaryDir dir;
    sql::Connection cn;
    openSmallCompany(cn, dir);
    try {
        cn.Execute(statement);
        QFAIL("the statement ran");
    } catch (const sql::Error &e) {
        QVERIFY2(e.description().contains(quoted, Qt::CaseInsensitive), qPrintable(e.description()));
    }
}

void TestRewriter::sqliteOnlyRefused_data()
{
    // What SQLite takes and SQL Server refuses, each with the text the error must quote.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("IFNULL") << "SELECT IFNULL(nombre, 'x') FROM nom10001" << "IFNULL";
    QTest::newRow("LIMIT") << "SELECT nombre FROM nom10001 ORDER BY nombre LIMIT 1" << "LIMIT";
    QTest::newRow("|| joins text") << "SELECT nombre || 'x' FROM nom10001" << "||";
    QTest::newRow("double-quoted text") << "SELECT nombre FROM nom10001 WHERE nombre = \"ana\"" << "ana";
    QTest::newRow("GLOB") << "SELECT nombre FROM nom10001 WHERE nombre GLOB 'a*'" << "GLOB";
    QTest::newRow("AUTOINCREMENT") << "CREATE TABLE #T (id INTEGER PRIMARY KEY AUTOINCREMENT, a INT)" << "AUTOINCREMENT";
    QTest::newRow("REGEXP") << "SELECT nombre FROM nom10001 WHERE nombre REGEXP 'a'" << "REGEXP";
    QTest::newRow("==") << "SELECT nombre FROM nom10001 WHERE idempleado == 1" << "==";
    QTest::newRow("<<") << "SELECT 1 << 2" << "<<";
    QTest::newRow("SUBSTR") << "SELECT SUBSTR(nombre, 1, 2) FROM nom10001" << "SUBSTR";
    QTest::newRow("LENGTH") << "SELECT LENGTH(nombre) FROM nom10001" << "LENGTH";
    QTest::newRow("INSTR") << "SELECT INSTR(nombre, 'a') FROM nom10001" << "INSTR";
    QTest::newRow("GROUP_CONCAT") << "SELECT GROUP_CONCAT(nombre) FROM nom10001" << "GROUP_CONCAT";
    QTest::newRow("STRFTIME") << "SELECT STRFTIME('%Y', fechaalta) FROM nom10001" << "STRFTIME";
    QTest::newRow("DATETIME()") << "SELECT DATETIME('now')" << "DATETIME";
    QTest::newRow("TOTAL") << "SELECT TOTAL(sueldodiario) FROM nom10001" << "TOTAL";
    QTest::newRow("MIN of several values") << "SELECT MIN(idempleado, 2) FROM nom10001" << "MIN";
    QTest::newRow("postfix ISNULL") << "SELECT nombre FROM nom10001 WHERE nombre ISNULL" << "ISNULL";
    QTest::newRow("NOTNULL") << "SELECT nombre FROM nom10001 WHERE nombre NOTNULL" << "NOTNULL";
    QTest::newRow("IS with a value") << "SELECT nombre FROM nom10001 WHERE idempleado IS 1" << "IS 1";
    QTest::newRow("TRUE") << "SELECT nombre FROM nom10001 WHERE activo = TRUE" << "TRUE";
    QTest::newRow("ROWID") << "SELECT rowid FROM nom10001" << "rowid";
    QTest::newRow("CURRENT_DATE") << "SELECT CURRENT_DATE" << "CURRENT_DATE";
    QTest::newRow("NULLS LAST") << "SELECT nombre FROM nom10001 ORDER BY nombre NULLS LAST" << "NULLS";
    QTest::newRow("INSERT OR REPLACE") << "INSERT OR REPLACE INTO nom10003 (iddepartamento) VALUES (9)" << "INSERT OR REPLACE";
    QTest::newRow("REPLACE INTO") << "REPLACE INTO nom10003 (iddepartamento) VALUES (9)" << "REPLACE INTO";
    QTest::newRow("ON CONFLICT") << "INSERT INTO nom10003 (iddepartamento) VALUES (9) ON CONFLICT DO NOTHING" << "CONFLICT";
    QTest::newRow("RETURNING") << "DELETE FROM nom10003 WHERE iddepartamento = 9 RETURNING iddepartamento" << "RETURNING";
    QTest::newRow("CREATE TEMP TABLE") << "CREATE TEMP TABLE t (a INT)" << "TEMP";
    QTest::newRow("CREATE TABLE IF NOT EXISTS") << "CREATE TABLE IF NOT EXISTS #T (a INT)" << "IF NOT EXISTS";
    QTest::newRow("PRAGMA") << "PRAGMA table_info(nom10001)" << "PRAGMA";
    QTest::newRow("ATTACH") << "ATTACH DATABASE 'x.db' AS x" << "ATTACH";
}

void TestRewriter::sqliteOnlyRefused()
{
    refused();
}

void TestRewriter::newerFeaturesRefused_data()
{
    // The oldest server the program supports is SQL Server 2008 R2, whatever provider the
    // settings name: IIF, CONCAT, FORMAT and LAG came with 2012 (error 195 before), TRIM
    // with 2017, DROP TABLE IF EXISTS with 2016 (error 156 near IF before).
    QTest::addColumn<QString>("provider");   // empty: a bare "sqlite:" source
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");
    QTest::newRow("IIF, SQLNCLI10") << "SQLNCLI10" << "SELECT IIF(1 = 1, 'a', 'b')" << "#195";
    QTest::newRow("CONCAT, SQLNCLI") << "SQLNCLI" << "SELECT CONCAT('a', 'b')" << "#195";
    QTest::newRow("CONCAT, SQLNCLI11") << "SQLNCLI11" << "SELECT CONCAT('a', 'b')" << "#195";
    QTest::newRow("FORMAT, no provider") << "" << "SELECT FORMAT(fechaalta, 'yyyyMMdd') FROM nom10001" << "#195";
    QTest::newRow("TRIM, SQLNCLI11") << "SQLNCLI11" << "SELECT TRIM('  a ')" << "#195";
    QTest::newRow("LAG, no provider") << "" << "SELECT LAG(idempleado) OVER (ORDER BY idempleado) FROM nom10001" << "#195";
    QTest::newRow("DROP TABLE IF EXISTS") << "" << "DROP TABLE IF EXISTS #T" << "#156";
    QTest::newRow("ISNULL, SQLNCLI") << "SQLNCLI" << "SELECT ISNULL(NULL, 'e')" << "e";
    QTest::newRow("LTRIM(RTRIM()), no provider") << "" << "SELECT LTRIM(RTRIM('  a '))" << "a";
}

void TestRewriter::newerFeaturesRefused()
{
    QFETCH(QString, provider);
    QFETCH(QString, query);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    standin::buildSmallFolder(dir.path());
    sql::Connection cn;
    cn.Open(provider.isEmpty() ? QStringLiteral("sqlite:") + dir.path()
                               : QStringLiteral("provider=%1;data source=sqlite:%2; persist security info=True; user id=; password=;")
                                     .arg(provider, dir.path()));
    cn.SetDefaultDatabase(QStringLiteral("ctEmpresa1"));
    QString got;
    try {
        sql::Recordset rs = cn.OpenRecordset(query);
        got = standin::rowsText(rs);
    } catch (const sql::Error &e) {
        got = QStringLiteral("#%1").arg(e.number());
    }
    QCOMPARE(got, expected);
}

void TestRewriter::splitBatchKeepsLiterals()
{
    const QStringList parts = sql::splitBatch(QStringLiteral("SELECT ';' ; SELECT (1;2) ;; SELECT [a;b]"));
    QCOMPARE(parts, (QStringList{QStringLiteral("SELECT ';'"), QStringLiteral("SELECT (1;2)"), QStringLiteral("SELECT [a;b]")}));
}

// Each member of a UNION ALL chain is rewritten once: 5,000 members (quadratic before, gigabytes)
// give 5,000 rewritten members.
void TestRewriter::longUnionChain()
{
    QStringList members;
    for (int i = 1; i <= 5000; ++i)
        members << QStringLiteral("SELECT nombre FROM nom10001 WHERE idempleado = %1").arg(i);
    sql::RewriteContext context;
    context.defaultDatabase = QStringLiteral("ctEmpresa1");
    const sql::Rewritten out = sql::rewriteTsql(members.join(QStringLiteral(" UNION ALL ")), context);
    QCOMPARE(out.sql.count(QStringLiteral("UNION ALL")), 4999);
    QCOMPARE(out.sql.count(QStringLiteral("FROM \"ctEmpresa1\".\"nom10001\"")), 5000);
    QVERIFY(out.sql.endsWith(QStringLiteral("= 5000")));
    QVERIFY(out.returnsRows);
}

// COL_LENGTH gives bytes: 2 per character of NVARCHAR, -1 for MAX. A declared length past the
// server's largest (4,000 characters, 8,000 bytes) is no fixed length either.
void TestRewriter::columnLengthOfHugeDeclarations()
{
    QCOMPARE(sql::sqlServerColumnLength(QStringLiteral("NVARCHAR(4000)")), 8000);
    QCOMPARE(sql::sqlServerColumnLength(QStringLiteral("NVARCHAR(MAX)")), -1);
    QCOMPARE(sql::sqlServerColumnLength(QStringLiteral("NVARCHAR(1500000000)")), -1);
    QCOMPARE(sql::sqlServerColumnLength(QStringLiteral("NCHAR(4001)")), -1);
    QCOMPARE(sql::sqlServerColumnLength(QStringLiteral("VARCHAR(8000)")), 8000);
    QCOMPARE(sql::sqlServerColumnLength(QStringLiteral("VARBINARY(2147483647)")), -1);
}

// The rows of serverRules, by family of the rules (each family's file in src/platform/sql).
namespace {

// Reading types (RulesTypes.cpp): aggregates of texts, what INSERT and UPDATE store, SELECT ... INTO,
// ISNULL, CAST and CONVERT to numbers and to texts.
void typeRules()
{
    // Money texts ("money and smallmoney", "CAST and CONVERT"): CAST, CONVERT and an INSERT or
    // UPDATE of a money column read a text as money is written, a currency symbol before the
    // amount and commas among its digits; a text that is no amount (an exponent too) is 235,
    // one past the type's range 8115. Style 2 writes money's four decimals.
    QTest::newRow("CAST of a text with commas to money")
        << "SELECT CONVERT(VARCHAR(30), CAST('1,234.56' AS MONEY), 2)" << "1234.5600";
    QTest::newRow("CAST of a text with a currency symbol to money and smallmoney")
        << "SELECT CONVERT(VARCHAR(30), CAST('$1,234.56' AS MONEY), 2), CONVERT(VARCHAR(30), CAST('-$1,234.56' AS SMALLMONEY), 2)"
        << "1234.5600|-1234.5600";
    QTest::newRow("CONVERT of a text with a currency symbol to money")
        << "SELECT CONVERT(VARCHAR(30), CONVERT(MONEY, '$9,999.99'), 2)" << "9999.9900";
    QTest::newRow("INSERT of texts with a currency symbol and commas into money and smallmoney")
        << "CREATE TABLE #M (m MONEY, s SMALLMONEY); INSERT INTO #M VALUES ('$1,234.56', '-1,000.5'); "
           "SELECT CONVERT(VARCHAR(30), m, 2), CONVERT(VARCHAR(30), s, 2) FROM #M"
        << "1234.5600|-1000.5000";
    QTest::newRow("UPDATE SET of a text with a currency symbol to money")
        << "CREATE TABLE #M (m MONEY); INSERT INTO #M VALUES (0); UPDATE #M SET m = '$1,500.25'; "
           "SELECT CONVERT(VARCHAR(30), m, 2) FROM #M"
        << "1500.2500";
    QTest::newRow("CAST of a text that is no amount to money")
        << "SELECT CAST('abc' AS MONEY)" << "#235 Cannot convert a char value to money. The char value has incorrect syntax.";
    QTest::newRow("CONVERT of a text with an exponent to smallmoney") << "SELECT CONVERT(SMALLMONEY, '1e3')" << "#235";
    QTest::newRow("CAST of a text past money's range") << "SELECT CAST('$922,337,203,685,477.5808' AS MONEY)" << "#8115";
    QTest::newRow("CAST of a text past smallmoney's range") << "SELECT CAST('-214,748.3649' AS SMALLMONEY)" << "#8115";
    // SUM and AVG take numbers only: 8117.
    QTest::newRow("SUM of varchar") << "SELECT SUM(codigoempleado) FROM nom10001" << "#8117";
    QTest::newRow("AVG of bit") << "SELECT AVG(activo) FROM nom10001" << "#8117";
    // AVG of int is int.
    QTest::newRow("AVG of int") << "SELECT AVG(iddepartamento) FROM nom10001" << "1";
    QTest::newRow("AVG of money") << "SELECT AVG(sueldodiario) FROM nom10001" << "375.375";
    // LEN of a number counts the digits of its text.
    QTest::newRow("LEN of a number") << "SELECT LEN(12345)" << "5";
    // With ANSI_WARNINGS on, a text longer than its varchar(n) / char(n) column is error
    // 8152 on INSERT and UPDATE; only trailing blanks are cut silently.
    QTest::newRow("INSERT VALUES too long") << "CREATE TABLE #W (c VARCHAR(3)); INSERT INTO #W VALUES ('abcd')" << "#8152";
    QTest::newRow("INSERT SELECT too long") << "CREATE TABLE #W (c VARCHAR(3)); INSERT INTO #W (c) SELECT nombre FROM nom10001" << "#8152";
    QTest::newRow("UPDATE too long") << "UPDATE nom10001 SET codigoempleado = 'abcdefghijk' WHERE idempleado = 1" << "#8152";
    QTest::newRow("trailing blanks cut") << "CREATE TABLE #W (c VARCHAR(3)); INSERT INTO #W VALUES ('ab    '); SELECT c + '|' FROM #W" << "ab |";
    // SELECT ... INTO: CAST to varchar without a length is varchar(30).
    QTest::newRow("CAST AS VARCHAR INTO is varchar(30)")
        << "SELECT CAST(nombre AS VARCHAR) AS n INTO #I FROM nom10001; "
           "SELECT CHARACTER_MAXIMUM_LENGTH FROM tempdb.INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = '#I'"
        << "30";
    QTest::newRow("UNION ALL INTO takes the widest member")
        << "SELECT 'a' AS x INTO #U UNION ALL SELECT 'abcdef'; "
           "SELECT CHARACTER_MAXIMUM_LENGTH FROM tempdb.INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = '#U'"
        << "6";
    // Assignment converts to the column's type: int truncates, money rounds to 4
    // decimals and decimal(p,s) to s, a bit takes 1 for any other number than 0; out of
    // range is 220 (tinyint) or 8115 (int), a text that is no int 245.
    QTest::newRow("2.7 into int") << "CREATE TABLE #A (i INT); INSERT INTO #A VALUES (2.7); SELECT i FROM #A" << "2";
    QTest::newRow("money rounds to 4 decimals")
        << "CREATE TABLE #A (m MONEY); INSERT INTO #A VALUES (1.23456); SELECT COUNT(*) FROM #A WHERE m = 1.2346" << "1";
    QTest::newRow("decimal(8,2) rounds to 2 decimals")
        << "CREATE TABLE #A (d DECIMAL(8,2)); INSERT INTO #A VALUES (2.345); SELECT COUNT(*) FROM #A WHERE d = 2.35" << "1";
    QTest::newRow("CAST of a text that is no number to bit") << "SELECT CAST('2' AS BIT), CAST('abc' AS BIT)" << "#245";
    QTest::newRow("5 into bit is 1") << "CREATE TABLE #A (b BIT); INSERT INTO #A VALUES (5); SELECT COUNT(*) FROM #A WHERE b = 1" << "1";
    QTest::newRow("256 into tinyint") << "CREATE TABLE #A (t TINYINT); INSERT INTO #A VALUES (256)" << "#220";
    QTest::newRow("'abc' into int") << "CREATE TABLE #A (i INT); INSERT INTO #A VALUES ('abc')" << "#245";
    QTest::newRow("int out of range") << "CREATE TABLE #A (i INT); INSERT INTO #A VALUES (2147483648)" << "#8115";
    QTest::newRow("UPDATE int column to 'x'") << "UPDATE nom10001 SET iddepartamento = 'x' WHERE idempleado = 1" << "#245";
    QTest::newRow("char(3) is padded")
        << "CREATE TABLE #A (c CHAR(3)); INSERT INTO #A VALUES ('a'); SELECT DATALENGTH(c), c + '|' FROM #A" << "3|a  |";
    // An identity column is left out of an INSERT; a value for it is error 544.
    QTest::newRow("INSERT without the identity column")
        << "CREATE TABLE #Id (id INT IDENTITY(1,1), n VARCHAR(5)); INSERT INTO #Id VALUES ('x'); SELECT id, n FROM #Id" << "1|x";
    QTest::newRow("explicit identity value")
        << "CREATE TABLE #Id (id INT IDENTITY(1,1), n VARCHAR(5)); INSERT INTO #Id (id, n) VALUES (5, 'x')" << "#544";
    // ISNULL(a, b) has the type and length of a; a char(n) value is n long.
    QTest::newRow("ISNULL takes the first argument's type")
        << "CREATE TABLE #C (c CHAR(1), v VARCHAR(3), i INT); INSERT INTO #C VALUES (NULL, NULL, NULL); "
           "SELECT ISNULL(c, '') + '|', ISNULL(v, 'abcdef'), DATALENGTH(ISNULL(c, '')), ISNULL(i, '') FROM #C"
        << " ||abc|1|0";
    // Conversions to text: money has 2 decimals, an int too long for the text is '*', a
    // float shows 6 significant digits, a datetime 'Mon dd yyyy hh:miAM'.
    QTest::newRow("money to varchar") << "SELECT CAST(sueldodiario AS VARCHAR(20)) FROM nom10001 WHERE idempleado = 1" << "350.50";
    QTest::newRow("int too long for varchar(3)") << "SELECT CAST(12345 AS VARCHAR(3))" << "*";
    QTest::newRow("float to varchar")
        << "SELECT CAST(CAST(3.14159265 AS FLOAT) AS VARCHAR(20)), CAST(CAST(123456789 AS FLOAT) AS VARCHAR(20))" << "3.14159|1.23457e+008";
    QTest::newRow("datetime to varchar") << "SELECT CAST(fechaalta AS VARCHAR(20)) FROM nom10001 WHERE idempleado = 1" << "Jan 15 2020 12:00AM";
    // tinyint holds 0 to 255. A value outside, converted by CAST, CONVERT or ISNULL (whose
    // second argument takes the first's type), is an arithmetic overflow; the error
    // depends on the source: an int 220, a decimal 8115, a float or money 232, a text 244
    // (smallint the same; int 8115 and, from a text, 248). A decimal is truncated first,
    // money rounded first.
    QTest::newRow("300 to tinyint") << "SELECT CAST(300 AS TINYINT)"
                                    << "#220 Arithmetic overflow error for data type tinyint, value = 300.";
    QTest::newRow("-1 to tinyint") << "SELECT CONVERT(TINYINT, -1)" << "#220";
    QTest::newRow("tinyint limits, a decimal truncated first")
        << "SELECT CAST(255 AS TINYINT), CAST(0 AS TINYINT), CAST(255.9 AS TINYINT), CAST(-0.5 AS TINYINT), CAST(' 42 ' AS TINYINT)"
        << "255|0|255|0|42";
    QTest::newRow("256.5 to tinyint") << "SELECT CAST(256.5 AS TINYINT)" << "#8115";
    QTest::newRow("-1.5 to tinyint") << "SELECT CAST(-1.5 AS TINYINT)" << "#8115";
    QTest::newRow("'300' to tinyint")
        << "SELECT CAST('300' AS TINYINT)" << "#244 The conversion of the varchar value '300' overflowed an INT1 column. Use a larger integer column.";
    QTest::newRow("'-1' to tinyint") << "SELECT CAST('-1' AS TINYINT)" << "#244";
    QTest::newRow("float 300 to tinyint") << "SELECT CAST(CAST(300 AS FLOAT) AS TINYINT)" << "#232";
    QTest::newRow("money 350.50 to tinyint") << "SELECT CAST(sueldodiario AS TINYINT) FROM nom10001 WHERE idempleado = 1" << "#232";
    QTest::newRow("money 255.5 rounds past tinyint") << "SELECT CAST(CAST(255.5 AS MONEY) AS TINYINT)" << "#232";
    QTest::newRow("a text column's value to tinyint") << "SELECT CAST(codigoempleado + '00' AS TINYINT) FROM nom10001 WHERE idempleado = 3"
                                                      << "#244";
    QTest::newRow("ISNULL(<tinyint>, 300)")
        << "CREATE TABLE #T (t TINYINT); INSERT INTO #T VALUES (NULL); SELECT ISNULL(t, 300) FROM #T" << "#220";
    QTest::newRow("ISNULL(<tinyint>, -1)")
        << "CREATE TABLE #T (t TINYINT); INSERT INTO #T VALUES (NULL); SELECT ISNULL(t, -1) FROM #T" << "#220";
    QTest::newRow("ISNULL(<tinyint>, 255)")
        << "CREATE TABLE #T (t TINYINT); INSERT INTO #T VALUES (NULL); SELECT ISNULL(t, 255) FROM #T" << "255";
    QTest::newRow("ISNULL(CAST(NULL AS TINYINT), 300)") << "SELECT ISNULL(CAST(NULL AS TINYINT), 300)" << "#220";
    QTest::newRow("40000 to smallint") << "SELECT CAST(40000 AS SMALLINT)" << "#220";
    QTest::newRow("'40000' to smallint") << "SELECT CAST('40000' AS SMALLINT)" << "#244";
    QTest::newRow("money to smallint") << "SELECT CAST(CAST(40000 AS MONEY) AS SMALLINT)" << "#237";
    QTest::newRow("2147483648 to int") << "SELECT CAST(2147483648 AS INT)" << "#8115";
    QTest::newRow("'3000000000' to int")
        << "SELECT CAST('3000000000' AS INT)" << "#248 The conversion of the varchar value '3000000000' overflowed an int column.";
    QTest::newRow("int and smallint limits") << "SELECT CAST(-32768 AS SMALLINT), CAST(2147483647 AS INT), CAST('-2147483648' AS INT)"
                                             << "-32768|2147483647|-2147483648";
    // A decimal, money or float too long for char(n) / varchar(n) is an error (a decimal
    // 8115, money 234, a float 232); only an int gives '*', and only in char and varchar
    // (nchar and nvarchar: 8115). The text counts the point, the sign and the decimals.
    QTest::newRow("99.999 to varchar(5)") << "SELECT CAST(CAST(99.999 AS DECIMAL(5,3)) AS VARCHAR(5))"
                                          << "#8115 Arithmetic overflow error converting numeric to data type varchar.";
    QTest::newRow("99.999 to varchar(6)") << "SELECT CAST(CAST(99.999 AS DECIMAL(5,3)) AS VARCHAR(6)), CAST(-1.5 AS VARCHAR(4))" << "99.999|-1.5";
    QTest::newRow("-1.5 to varchar(3)") << "SELECT CAST(CAST(-1.5 AS DECIMAL(2,1)) AS VARCHAR(3))" << "#8115";
    QTest::newRow("decimal literal to char(5)") << "SELECT CAST(123.45 AS CHAR(5))" << "#8115";
    QTest::newRow("money to varchar(5)") << "SELECT CAST(sueldodiario AS VARCHAR(5)) FROM nom10001 WHERE idempleado = 1"
                                         << "#234 There is insufficient result space to convert a money value to varchar.";
    QTest::newRow("money to varchar(6), style 1") << "SELECT CONVERT(VARCHAR(6), sueldodiario, 1) FROM nom10001 WHERE idempleado = 1" << "350.50";
    QTest::newRow("a SUM of money to varchar(3)") << "SELECT CONVERT(VARCHAR(3), SUM(importetotal)) FROM nom10007" << "#234";
    QTest::newRow("float to varchar(5)") << "SELECT CAST(CAST(123456789 AS FLOAT) AS VARCHAR(5))" << "#232";
    QTest::newRow("int to nvarchar(3)") << "SELECT CAST(12345 AS NVARCHAR(3))" << "#8115";
    // CONVERT(varchar, <money>, style): 0 (the default) 2 decimals, 1 a comma every three
    // digits and 2 decimals, 2 and 126 four decimals; any other style is error 281.
    QTest::newRow("money styles 0, 1, 2 and 126")
        << "SELECT CONVERT(VARCHAR(20), CAST(4235.9819 AS MONEY), 0), CONVERT(VARCHAR(20), CAST(4235.9819 AS MONEY), 1), "
           "CONVERT(VARCHAR(20), CAST(4235.9819 AS MONEY), 2), CONVERT(VARCHAR(20), CAST(4235.9819 AS MONEY), 126), "
           "CONVERT(VARCHAR, CAST(4235.9819 AS MONEY))"
        << "4235.98|4,235.98|4235.9819|4235.9819|4235.98";
    QTest::newRow("money style 1, millions and negative")
        << "SELECT CONVERT(VARCHAR(20), CAST(1234567.891 AS MONEY), 1), CONVERT(VARCHAR(20), CAST(-3510.92 AS MONEY), 1), "
           "CONVERT(VARCHAR(20), CAST(-510.92 AS MONEY), 1), CONVERT(VARCHAR(20), sueldodiario, 1) FROM nom10001 WHERE idempleado = 1"
        << "1,234,567.89|-3,510.92|-510.92|350.50";
    QTest::newRow("money style 1 too long") << "SELECT CONVERT(VARCHAR(7), CAST(3510.92 AS MONEY), 1)" << "#234";
    QTest::newRow("money style 3") << "SELECT CONVERT(VARCHAR(20), sueldodiario, 3) FROM nom10001 WHERE idempleado = 1"
                                   << "#281 3 is not a valid style number when converting from money to a character string.";
    // ---- a derived table's column has its expression's type in every function and aggregate
    // A money column read through a derived table is money to CAST (2 decimals); SUM and AVG take
    // numbers only (8117), and AVG of an int is an int, whatever the table the column comes from.
    QTest::newRow("a derived table's money column to varchar")
        << "SELECT CAST(x.s AS VARCHAR(20)) FROM (SELECT sueldodiario AS s FROM nom10001 WHERE idempleado = 1) x" << "350.50";
    QTest::newRow("SUM of a derived table's varchar column")
        << "SELECT SUM(x.c) FROM (SELECT codigoempleado AS c FROM nom10001) x" << "#8117";
    QTest::newRow("AVG of a derived table's int column") << "SELECT AVG(x.d) FROM (SELECT iddepartamento AS d FROM nom10001) x" << "1";
}

// Comparison and precedence (RulesComparison.cpp): a text meeting a number, BETWEEN and IN, CASE
// and UNION values, the case-insensitive collation, LIKE.
void comparisonRules()
{
    // A text compared with money is read as money, to the ends of its range: one past the least
    // amount is 8115.
    QTest::newRow("money column = a text past the least money")
        << "SELECT COUNT(*) FROM nom10001 WHERE sueldodiario = '-922337203685477.5809'" << "#8115";
    // A varchar next to an int is converted to int (int ranks above varchar).
    QTest::newRow("'abc' + 1") << "SELECT 'abc' + 1" << "#245";
    QTest::newRow("'1' + 1") << "SELECT '1' + 1" << "2";
    QTest::newRow("text + text joins") << "SELECT 'a' + 'b'" << "ab";
    QTest::newRow("int column + text literal") << "SELECT idempleado + 'x' FROM nom10001 WHERE idempleado = 1" << "#245";
    QTest::newRow("text column + int column") << "SELECT codigoempleado + idempleado FROM nom10001 WHERE idempleado = 2" << "4";
    QTest::newRow("text column + text column") << "SELECT codigoempleado + estadoempleado FROM nom10001 WHERE idempleado = 2" << "002A";
    // Comparisons convert the varchar side to the number's type.
    QTest::newRow("'x' = 1") << "SELECT 1 WHERE 'x' = 1" << "#245";
    QTest::newRow("'1' = 1") << "SELECT 1 WHERE '1' = 1" << "1";
    QTest::newRow("varchar column = 1")
        << "SELECT TOP 1 codigoempleado FROM nom10001 WHERE codigoempleado = 1 ORDER BY idempleado" << "001";
    QTest::newRow("varchar column IN numbers")
        << "SELECT nombre FROM nom10001 WHERE codigoempleado IN (2, 3) ORDER BY idempleado" << "ana;Luis";
    QTest::newRow("varchar column holding no number = 1") << "SELECT idempleado FROM nom10001 WHERE nombre = 1" << "#245";
    QTest::newRow("int column = 'abc'") << "SELECT idempleado FROM nom10001 WHERE idempleado = 'abc'" << "#245";
    QTest::newRow("int column = '' is 0") << "SELECT COUNT(*) FROM nom10001 WHERE idempleado = ''" << "0";
    QTest::newRow("int column = '2'") << "SELECT nombre FROM nom10001 WHERE idempleado = '2'" << "ana";
    QTest::newRow("varchar column = '1' stays text") << "SELECT COUNT(*) FROM nom10001 WHERE codigoempleado = '1'" << "0";
    QTest::newRow("UPDATE converts a varchar column too")
        << "UPDATE nom10001 SET nombre = nombre WHERE codigoempleado = 3" << "1 row";
    // Data-type precedence: the text converts to the higher type (int, datetime) and fails.
    QTest::newRow("CASE of text and int") << "SELECT CASE WHEN 1 = 1 THEN 'a' ELSE 0 END" << "#245";
    QTest::newRow("CASE of a number text and int") << "SELECT CASE WHEN 1 = 1 THEN '7' ELSE 0 END" << "7";
    QTest::newRow("UNION ALL of text and int") << "SELECT 'abc' UNION ALL SELECT 1" << "#245";
    QTest::newRow("text + datetime") << "SELECT 'Fecha: ' + fechaalta FROM nom10001" << "#241";
    // Literals and expression results compare under the database's case-insensitive collation.
    QTest::newRow("UNION of literals") << "SELECT COUNT(*) FROM (SELECT 'a' AS x UNION SELECT 'A') t" << "1";
    QTest::newRow("DISTINCT of an expression")
        << "CREATE TABLE #G (n VARCHAR(5)); INSERT INTO #G VALUES ('ab'); INSERT INTO #G VALUES ('AB'); "
           "SELECT COUNT(*) FROM (SELECT DISTINCT LEFT(n, 2) AS p FROM #G) x"
        << "1";
    // LIKE ... ESCAPE: the escape character makes the next character plain (%, _, [, itself),
    // inside [ ] too; an escape with nothing after it matches nothing.
    QTest::newRow("LIKE ESCAPE of %, [ and the escape")
        << "SELECT CASE WHEN '50%' LIKE '50!%' ESCAPE '!' THEN 1 ELSE 0 END, CASE WHEN '500' LIKE '50!%' ESCAPE '!' THEN 1 ELSE 0 END, "
           "CASE WHEN '[a]' LIKE '![a]' ESCAPE '!' THEN 1 ELSE 0 END, CASE WHEN 'a!b' LIKE 'a!!b' ESCAPE '!' THEN 1 ELSE 0 END, "
           "CASE WHEN 'a!' LIKE 'a!' ESCAPE '!' THEN 1 ELSE 0 END"
        << "1|0|1|1|0";
    QTest::newRow("LIKE ESCAPE inside brackets")
        << "SELECT CASE WHEN ']' LIKE '[!]]' ESCAPE '!' THEN 1 ELSE 0 END, CASE WHEN '-' LIKE '[a!-z]' ESCAPE '!' THEN 1 ELSE 0 END, "
           "CASE WHEN 'b' LIKE '[a!-z]' ESCAPE '!' THEN 1 ELSE 0 END, CASE WHEN '^' LIKE '[!^x]' ESCAPE '!' THEN 1 ELSE 0 END"
        << "1|1|0|1";
    // Two texts of which neither is a column (functions, CASTs, concatenations) compare under
    // the database's case-insensitive collation, as columns do; a collation named in the
    // statement still rules.
    QTest::newRow("LOWER(x) = UPPER(x)") << "SELECT COUNT(*) FROM nom10001 WHERE LOWER(nombre) = UPPER(nombre)" << "3";
    QTest::newRow("concatenations compared")
        << "SELECT COUNT(*) FROM nom10001 WHERE nombre + apellidopaterno = UPPER(nombre + apellidopaterno)" << "3";
    QTest::newRow("function IN texts") << "SELECT COUNT(*) FROM nom10001 WHERE UPPER(nombre) IN ('ana', 'luis')" << "2";
    QTest::newRow("function BETWEEN texts") << "SELECT COUNT(*) FROM nom10001 WHERE LOWER(nombre) BETWEEN 'A' AND 'K'" << "2";
    QTest::newRow("simple CASE of a function")
        << "SELECT CASE UPPER(nombre) WHEN 'ana' THEN 1 ELSE 0 END FROM nom10001 WHERE idempleado = 2" << "1";
    QTest::newRow("MAX of a function") << "SELECT MAX(LTRIM(nombre)) FROM nom10001" << "Luis";
    // MIN and MAX of a CASE or a COALESCE of texts compare under the database's collation too:
    // case aside ('a' before 'B', 'C' after 'b'), an accented letter beside its plain one ('é'
    // before 'f'), where code points would give 'B', 'b' and 'f'.
    QTest::newRow("MIN and MAX of a CASE of texts")
        << "CREATE TABLE #N (k INT, n VARCHAR(10)); INSERT INTO #N VALUES (1, 'B'); INSERT INTO #N VALUES (2, 'a'); "
           "INSERT INTO #N VALUES (3, 'b'); INSERT INTO #N VALUES (4, 'C'); "
           "SELECT MIN(CASE WHEN k > 0 THEN n END), MAX(CASE WHEN k > 0 THEN n END) FROM #N"
        << "a|C";
    QTest::newRow("MIN of a CASE of texts with an accent")
        << "CREATE TABLE #N (k INT, n VARCHAR(10)); INSERT INTO #N VALUES (1, 'f'); INSERT INTO #N VALUES (2, 'é'); "
           "SELECT MIN(CASE WHEN k > 0 THEN n ELSE 'z' END) FROM #N"
        << "é";
    QTest::newRow("MIN and MAX of a COALESCE of texts")
        << "CREATE TABLE #N (n VARCHAR(10)); INSERT INTO #N VALUES ('B'); INSERT INTO #N VALUES ('a'); INSERT INTO #N VALUES ('b'); "
           "INSERT INTO #N VALUES ('C'); SELECT MIN(COALESCE(n, 'z')), MAX(COALESCE(n, 'A')) FROM #N"
        << "a|C";
    // A UNION's NULL takes the type of the members beside it (it is of no type of its own), so a
    // UNION of texts and a NULL is a text, and MIN and MAX of its column through COALESCE or
    // ISNULL compare under the collation: over 'y' and 'Z' MAX is 'Z' (code points: 'y').
    QTest::newRow("MAX of COALESCE of a UNION's column of texts and a NULL")
        << "SELECT MAX(COALESCE(x.c, '')) FROM (SELECT 'y' AS c UNION ALL SELECT NULL UNION ALL SELECT 'Z') x" << "Z";
    QTest::newRow("MAX of ISNULL of a UNION's column whose first member is NULL")
        << "SELECT MAX(ISNULL(c, '')) FROM (SELECT NULL AS c UNION ALL SELECT 'y' UNION ALL SELECT 'Z') x" << "Z";
    QTest::newRow("MIN of COALESCE of a derived table's column of a UNION of columns and a NULL")
        << "SELECT MIN(COALESCE(x.c, 'zz')) FROM (SELECT nombre AS c FROM nom10001 UNION ALL SELECT NULL "
           "UNION ALL SELECT 'Beto') x"
        << "ana";
    QTest::newRow("CAST and ISNULL compared; a collation of the statement's own")
        << "SELECT (SELECT COUNT(*) FROM nom10001 WHERE CAST(nombre AS VARCHAR(10)) = ISNULL(UPPER(nombre), '')), "
           "(SELECT COUNT(*) FROM nom10001 WHERE UPPER(nombre) = LOWER(nombre) COLLATE Latin1_General_CS_AS)"
        << "3|0";
    // A text compared with a number is converted to the number ("Data type precedence": int
    // and numeric rank above varchar), whatever makes the text (a CAST, a function, a column),
    // and so is the value of a simple CASE whose WHENs are numbers; error 245 when the text is
    // no number.
    QTest::newRow("CAST(7 AS VARCHAR(3)) = 7") << "SELECT CASE WHEN CAST(7 AS VARCHAR(3)) = 7 THEN 1 ELSE 0 END" << "1";
    QTest::newRow("CAST of an id to varchar = the id") << "SELECT nombre FROM nom10001 WHERE CAST(idempleado AS VARCHAR(10)) = 2" << "ana";
    QTest::newRow("a function's text IN numbers") << "SELECT COUNT(*) FROM nom10001 WHERE LTRIM(codigoempleado) IN (1, 3)" << "2";
    QTest::newRow("simple CASE of texts with number WHENs")
        << "SELECT CASE CAST(idempleado AS VARCHAR(10)) WHEN 2 THEN 'dos' ELSE 'otro' END, "
           "CASE codigoempleado WHEN 2 THEN 'dos' ELSE 'otro' END FROM nom10001 WHERE idempleado = 2"
        << "dos|dos";
    QTest::newRow("simple CASE of a text that is no number with a number WHEN")
        << "SELECT CASE nombre WHEN 1 THEN 'uno' END FROM nom10001 WHERE idempleado = 2" << "#245";
    // BETWEEN and IN bring the value tested and every bound or item of the list to one type
    // ("BETWEEN": test_expression must be the same data type as begin_expression and
    // end_expression; "IN" the same of its list), the highest by "Data type precedence": a
    // varchar meeting an int is converted to int ('010' is 10), error 245 when it is no number.
    // The same of a text compared with a subquery's one column of a number type.
    QTest::newRow("varchar column BETWEEN ints") << "SELECT COUNT(*) FROM nom10001 WHERE codigoempleado BETWEEN 1 AND 2" << "2";
    QTest::newRow("varchar column NOT BETWEEN ints")
        << "SELECT nombre FROM nom10001 WHERE codigoempleado NOT BETWEEN 1 AND 2" << "Luis";
    QTest::newRow("int BETWEEN texts") << "SELECT CASE WHEN 10 BETWEEN '9' AND '11' THEN 1 ELSE 0 END" << "1";
    QTest::newRow("a text that is no number BETWEEN ints") << "SELECT COUNT(*) FROM nom10001 WHERE nombre BETWEEN 1 AND 2" << "#245";
    QTest::newRow("int IN texts") << "SELECT CASE WHEN 2 IN ('1', '2') THEN 1 ELSE 0 END, CASE WHEN 10 IN ('9', '010') THEN 1 ELSE 0 END"
                                  << "1|1";
    QTest::newRow("int column IN an int and a text that is no number")
        << "SELECT COUNT(*) FROM nom10001 WHERE idempleado IN (1, 'x')"
        << "#245 Conversion failed when converting the varchar value 'x' to data type int.";
    QTest::newRow("varchar column IN an int and a number text")
        << "SELECT COUNT(*) FROM nom10001 WHERE codigoempleado IN (1, '2')" << "2";
    QTest::newRow("text = a subquery's int")
        << "SELECT nombre FROM nom10001 WHERE CAST(idempleado AS VARCHAR(10)) = (SELECT MAX(iddepartamento) FROM nom10003)" << "ana";
    QTest::newRow("a subquery's varchar = int")
        << "SELECT CASE WHEN (SELECT MAX(codigoempleado) FROM nom10001) = 3 THEN 1 ELSE 0 END" << "1";
    // Every value has its type, not only a column of a table: a literal '1' is a varchar, 10 an
    // int, a column of a UNION the highest of its members' by "Data type precedence", a CASE the
    // highest of its results', COALESCE of its values', a column of a derived table that of its
    // expression, a subquery's that of its one column. A varchar meeting a number in =, <>, <, >,
    // BETWEEN, IN or IN (SELECT ...) is converted to the number ('10' is 10, '07' is 7), error
    // 245 when it is no int.
    QTest::newRow("a derived UNION's varchar column BETWEEN ints")
        << "SELECT COUNT(*) FROM (SELECT '1' AS c UNION ALL SELECT '2' UNION ALL SELECT '10') t WHERE c BETWEEN 1 AND 2" << "2";
    QTest::newRow("a derived UNION's varchar column NOT BETWEEN ints")
        << "SELECT COUNT(*) FROM (SELECT '1' AS c UNION ALL SELECT '2' UNION ALL SELECT '10') t WHERE c NOT BETWEEN 1 AND 2" << "1";
    QTest::newRow("a derived UNION's varchar column IN ints")
        << "SELECT COUNT(*) FROM (SELECT '7' AS c UNION ALL SELECT '08' UNION ALL SELECT '9') t WHERE c IN (7, 8)" << "2";
    QTest::newRow("a derived varchar column compared with an int")
        << "SELECT (SELECT COUNT(*) FROM (SELECT '1' AS c UNION ALL SELECT '2' UNION ALL SELECT '10') t WHERE c = 10), "
           "(SELECT COUNT(*) FROM (SELECT '1' AS c UNION ALL SELECT '2' UNION ALL SELECT '10') t WHERE c <> 10), "
           "(SELECT COUNT(*) FROM (SELECT '1' AS c UNION ALL SELECT '2' UNION ALL SELECT '10') t WHERE c < 9), "
           "(SELECT COUNT(*) FROM (SELECT '1' AS c UNION ALL SELECT '2' UNION ALL SELECT '10') t WHERE 2 <= c)"
        << "1|2|2|2";
    QTest::newRow("a derived int column IN texts")
        << "SELECT COUNT(*) FROM (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3) t WHERE n IN ('1', '2')" << "2";
    QTest::newRow("a derived varchar column > a subquery's int")
        << "SELECT COUNT(*) FROM (SELECT '5' AS c UNION ALL SELECT '50') t WHERE c > (SELECT 40)" << "1";
    QTest::newRow("a derived int column IN a subquery's varchar")
        << "SELECT (SELECT COUNT(*) FROM (SELECT 7 AS n UNION ALL SELECT 8) t WHERE n IN (SELECT '07')), "
           "(SELECT COUNT(*) FROM (SELECT 7 AS n UNION ALL SELECT 8) t WHERE n NOT IN (SELECT '07' UNION ALL SELECT '9'))"
        << "1|1";
    QTest::newRow("a derived int column = a subquery's varchar")
        << "SELECT COUNT(*) FROM (SELECT 7 AS n) t WHERE n = (SELECT '07')" << "1";
    QTest::newRow("a derived column of a varchar column IN ints")
        << "SELECT COUNT(*) FROM (SELECT codigoempleado AS c FROM nom10001) t WHERE c IN (1, 3)" << "2";
    QTest::newRow("a derived table of * and its varchar column IN ints")
        << "SELECT (SELECT COUNT(*) FROM (SELECT * FROM nom10001) t WHERE codigoempleado IN (1, 3)), "
           "(SELECT COUNT(*) FROM (SELECT e.* FROM nom10001 e JOIN nom10003 d ON d.iddepartamento = e.iddepartamento) t "
           "WHERE t.codigoempleado = 2)"
        << "2|1";
    QTest::newRow("a derived varchar column holding no int = an int")
        << "SELECT COUNT(*) FROM (SELECT 'x' AS c UNION ALL SELECT '2') t WHERE c = 2"
        << "#245 Conversion failed when converting the varchar value 'x' to data type int.";
    QTest::newRow("a UNION's column of a text and an int is an int")
        << "SELECT COUNT(*) FROM (SELECT '1' AS c UNION ALL SELECT 2) t WHERE c = '01'" << "1";
    QTest::newRow("a CASE of varchars = int, a CASE of ints IN texts")
        << "SELECT (SELECT COUNT(*) FROM nom10001 WHERE CASE WHEN idempleado = 1 THEN '01' ELSE '2' END = 1), "
           "(SELECT COUNT(*) FROM nom10001 WHERE CASE WHEN idempleado = 1 THEN 7 ELSE 8 END IN ('7', '9'))"
        << "1|1";
    QTest::newRow("a COALESCE of a varchar column = int")
        << "SELECT COUNT(*) FROM nom10001 WHERE COALESCE(NULL, codigoempleado) = 2" << "1";
    // The text is converted to the HIGHEST type among the values ("Data type precedence": float
    // above decimal above money above int): to a float it may have an exponent ('1e3' is 1000),
    // to money a currency sign ('$400.25'); money that is no money is 235.
    QTest::newRow("float column IN a text with an exponent and an int")
        << "CREATE TABLE #F (f FLOAT); INSERT INTO #F VALUES (1000); INSERT INTO #F VALUES (3); "
           "SELECT (SELECT COUNT(*) FROM #F WHERE f IN ('1e3', 2)), (SELECT COUNT(*) FROM #F WHERE f = '1e3')"
        << "1|1";
    QTest::newRow("a float BETWEEN a text with an exponent and a decimal")
        << "SELECT CASE WHEN CAST(1000 AS FLOAT) BETWEEN '1e3' AND 2000.5 THEN 1 ELSE 0 END" << "1";
    QTest::newRow("money column IN a text with a currency sign and an int")
        << "SELECT (SELECT nombre FROM nom10001 WHERE sueldodiario IN ('$400.25', 5)), "
           "(SELECT nombre FROM nom10001 WHERE sueldodiario = '$350.50')"
        << "ana|José";
    QTest::newRow("money column IN a text that is no money")
        << "SELECT COUNT(*) FROM nom10001 WHERE sueldodiario IN ('abc', 5)"
        << "#235 Cannot convert a char value to money. The char value has incorrect syntax.";
    // ---- columns of two types made one: UNION, CASE, COALESCE
    // A UNION's column, a CASE and COALESCE have the highest type of their members, results or
    // values ("Data type precedence"): an int column beside a varchar column makes the varchar an
    // int, so that '1' and 1 are one row of a UNION and '10' sorts after 2; a text that is no int
    // is 245.
    const QString twoTypes = QStringLiteral("CREATE TABLE #U (i INT, v VARCHAR(10)); INSERT INTO #U VALUES (1, '1'); "
                                            "INSERT INTO #U VALUES (2, '10'); ");
    QTest::newRow("a UNION of an int column and a varchar column")
        << twoTypes + "SELECT i FROM #U UNION SELECT v FROM #U ORDER BY 1" << "1;2;10";
    QTest::newRow("the rows of a UNION of an int column and a varchar column")
        << twoTypes + "SELECT COUNT(*) FROM (SELECT i FROM #U UNION SELECT v FROM #U) x" << "3";
    QTest::newRow("a UNION of a varchar column and an int column, by its name")
        << twoTypes + "SELECT v FROM #U UNION SELECT i FROM #U ORDER BY v" << "1;2;10";
    QTest::newRow("a UNION of an int column and a text that is no number")
        << twoTypes + "SELECT i FROM #U UNION ALL SELECT 'abc'" << "#245";
    QTest::newRow("a CASE of an int column and a varchar column sorts as an int")
        << "CREATE TABLE #C (id INT, codigo VARCHAR(5), depto INT); INSERT INTO #C VALUES (1, '009', 1); "
           "INSERT INTO #C VALUES (2, '10', 2); INSERT INTO #C VALUES (3, '3', 2); "
           "SELECT id FROM #C ORDER BY CASE WHEN depto = 1 THEN id ELSE codigo END"
        << "1;3;2";
    QTest::newRow("COALESCE of a NULL int column and ''")
        << "CREATE TABLE #N (n INT, k VARCHAR(5)); INSERT INTO #N VALUES (NULL, 'a'); INSERT INTO #N VALUES (5, 'b'); "
           "SELECT COALESCE(n, ''), k FROM #N ORDER BY COALESCE(n, '')"
        << "0|a;5|b";
    QTest::newRow("COALESCE of an int column and a text that is no number")
        << "CREATE TABLE #N (n INT); INSERT INTO #N VALUES (NULL); SELECT COALESCE(n, 'x') FROM #N" << "#245";
    // The server converts such a text on the rows that reach it ("CASE": the results are evaluated
    // in order, the first one whose WHEN holds is returned; COALESCE returns its first value that
    // is not NULL): a text that is no number is 245 only on a row that reaches it (the rows above),
    // never when the statement is read, nor when no row reaches it.
    const QString ks = QStringLiteral("CREATE TABLE #K (k INT); INSERT INTO #K VALUES (5); INSERT INTO #K VALUES (7); ");
    QTest::newRow("a CASE of an int column and a text that no row reaches")
        << ks + "SELECT CASE WHEN k > 0 THEN k ELSE 'a' END FROM #K ORDER BY k" << "5;7";
    QTest::newRow("a CASE of a decimal and a text that no row reaches")
        << ks + "SELECT CASE WHEN k > 0 THEN 1.5 ELSE 'abc' END FROM #K WHERE k = 5" << "1.5";
    QTest::newRow("a simple CASE whose text WHEN no row reaches")
        << ks + "SELECT CASE k WHEN 5 THEN 'cinco' WHEN 'x' THEN 'equis' END FROM #K WHERE k = 5" << "cinco";
    QTest::newRow("COALESCE of an int column that is never NULL and a text that is no number")
        << ks + "SELECT COALESCE(k, 'x') FROM #K ORDER BY k" << "5;7";
    QTest::newRow("COALESCE of a money column that is never NULL and a text that is no money")
        << "SELECT CONVERT(VARCHAR(30), COALESCE(sueldodiario, 'abc'), 2) FROM nom10001 WHERE idempleado < 3 ORDER BY idempleado"
        << "350.5000;400.2500";
    QTest::newRow("COALESCE of an int column and a text, no row read")
        << ks + "SELECT COALESCE(k, 'x') FROM #K WHERE k > 100" << "";
    QTest::newRow("a UNION of an int and a text whose member gives no row")
        << ks + "SELECT 1 UNION ALL SELECT 'a' FROM #K WHERE k < 0" << "1";
    // bit ranks above every text: beside a bit in a CASE, COALESCE, ISNULL or a UNION's column a
    // text becomes the bit as CAST makes it ("bit": 'TRUE' is 1, 'FALSE' 0; '1' and '0'), and one
    // that is no bit is 245 on the rows that reach it.
    const QString bits = QStringLiteral("CREATE TABLE #B (k INT, b BIT); INSERT INTO #B VALUES (1, 1); INSERT INTO #B VALUES (2, NULL); ");
    QTest::newRow("a CASE of a bit column and texts that are bits")
        << "SELECT CAST(CASE WHEN idempleado = 1 THEN activo WHEN idempleado = 2 THEN 'FALSE' ELSE 'True' END AS INT) FROM nom10001 "
           "ORDER BY idempleado"
        << "1;0;1";
    QTest::newRow("a CASE of a bit column and a text that is no bit")
        << "SELECT CASE WHEN idempleado = 1 THEN activo ELSE 'abc' END FROM nom10001"
        << "#245 Conversion failed when converting the varchar value 'abc' to data type bit.";
    QTest::newRow("a CASE of a bit column and a text that no row reaches")
        << "SELECT CAST(CASE WHEN idempleado > 0 THEN activo ELSE 'abc' END AS INT) FROM nom10001 ORDER BY idempleado" << "1;1;0";
    QTest::newRow("COALESCE of a NULL bit column and texts")
        << bits + "SELECT CAST(COALESCE(b, 'false') AS INT), CAST(COALESCE(b, '1') AS INT) FROM #B ORDER BY k" << "1|1;0|1";
    QTest::newRow("COALESCE of a NULL bit column and a text that is no bit") << bits + "SELECT COALESCE(b, 'si') FROM #B" << "#245";
    QTest::newRow("ISNULL of a NULL bit column and a text that is no bit") << bits + "SELECT ISNULL(b, 'si') FROM #B" << "#245";
    QTest::newRow("a UNION of a bit column and texts that are bits")
        << "SELECT activo FROM nom10001 WHERE idempleado = 1 UNION ALL SELECT 'false' UNION ALL SELECT 'TRUE' UNION ALL SELECT '0' "
           "ORDER BY 1"
        << "false;false;true;true";
    QTest::newRow("a UNION of a bit column and a text that is no bit")
        << "SELECT activo FROM nom10001 UNION ALL SELECT 'abc'" << "#245 Conversion failed when converting the varchar value 'abc' to data type bit.";
    // A number or a bit never becomes a date, datetime2 or time (the conversion table of "CAST and
    // CONVERT": no implicit conversion from int, decimal, float, money or bit to them; datetime and
    // smalldatetime take one, Dates below): beside one in a CASE, COALESCE, ISNULL or a UNION's
    // column it is error 206 when the statement is read, whether a row reaches it or not.
    QTest::newRow("a CASE of a date and an int")
        << "SELECT CASE WHEN idempleado = 1 THEN CAST(fechaalta AS DATE) ELSE 0 END FROM nom10001 WHERE idempleado = 1"
        << "#206 Operand type clash: int is incompatible with date";
    QTest::newRow("a CASE of a date and a bit, no row read")
        << "SELECT CASE WHEN idempleado = 1 THEN CAST(fechaalta AS DATE) ELSE activo END FROM nom10001 WHERE idempleado = 0"
        << "#206 Operand type clash: bit is incompatible with date";
    QTest::newRow("COALESCE of a datetime2 and an int")
        << "SELECT COALESCE(CAST(fechaalta AS DATETIME2), 1) FROM nom10001" << "#206 Operand type clash: int is incompatible with datetime2";
    QTest::newRow("COALESCE of a date and a decimal") << "SELECT COALESCE(CAST(NULL AS DATE), 1.5)" << "#206";
    QTest::newRow("ISNULL of a date and an int") << "SELECT ISNULL(CAST(fechaalta AS DATE), 0) FROM nom10001" << "#206";
    QTest::newRow("a UNION of a date and an int")
        << "SELECT CAST(fechaalta AS DATE) FROM nom10001 UNION ALL SELECT iddepartamento FROM nom10003 WHERE iddepartamento = 0"
        << "#206 Operand type clash: int is incompatible with date";
    QTest::newRow("a UNION of an int, a text and a date")
        << "SELECT 1 UNION ALL SELECT 'abc' UNION ALL SELECT CAST(fechaalta AS DATE) FROM nom10001" << "#206";
    // The server names an N'...' text an nvarchar in the conversion's error.
    QTest::newRow("int column = N'text' that is no number")
        << "SELECT COUNT(*) FROM nom10001 WHERE idempleado = N'abc'"
        << "#245 Conversion failed when converting the nvarchar value 'abc' to data type int.";
    QTest::newRow("a CASE of an int column and an N'text' that is no number")
        << "SELECT CASE WHEN idempleado = 1 THEN N'uno' ELSE idempleado END FROM nom10001"
        << "#245 Conversion failed when converting the nvarchar value 'uno' to data type int.";
    QTest::newRow("CAST of an N'text' that is no number to int")
        << "SELECT CAST(N'x1' AS INT)" << "#245 Conversion failed when converting the nvarchar value 'x1' to data type int.";
    QTest::newRow("an N'text' that is no bit beside a bit column")
        << "SELECT activo FROM nom10001 UNION ALL SELECT N'sí'" << "#245 Conversion failed when converting the nvarchar value 'sí' to data type bit.";
    // A CASE of texts compares under the database's case-insensitive collation, trailing blanks
    // aside, as its columns do: sorted by its place in the select list, and made DISTINCT.
    QTest::newRow("a CASE of texts by an ordinal")
        << "CREATE TABLE #L (k INT, n VARCHAR(10)); INSERT INTO #L VALUES (1, 'ana'); INSERT INTO #L VALUES (2, 'Beto'); "
           "INSERT INTO #L VALUES (3, 'Carl'); SELECT CASE WHEN k > 0 THEN n END FROM #L ORDER BY 1"
        << "ana;Beto;Carl";
    QTest::newRow("DISTINCT of a CASE of texts")
        << "CREATE TABLE #L (k INT, n VARCHAR(10)); INSERT INTO #L VALUES (1, 'ANA'); INSERT INTO #L VALUES (2, 'ana '); "
           "INSERT INTO #L VALUES (3, 'Beto'); SELECT COUNT(*) FROM (SELECT DISTINCT CASE WHEN k > 0 THEN n END AS c FROM #L) x"
        << "2";
}

// Arithmetic (RulesArithmetic.cpp): divisors of zero, int ranges, the types and values of decimal
// and money results, remainders, ROUND, the bitwise operators.
void arithmeticRules()
{
    // ABS and AVG of money ("ABS", "AVG"): ABS has its argument's type, so the least amount,
    // whose opposite the type does not hold, is 8115; AVG of money totals it as money, and a
    // total past money's range is 8115.
    QTest::newRow("ABS of the least money") << "SELECT ABS(CAST(-922337203685477.5808 AS MONEY))" << "#8115";
    QTest::newRow("ABS of the least smallmoney") << "SELECT ABS(CAST(-214748.3648 AS SMALLMONEY))" << "#8115";
    QTest::newRow("ABS of money exact at the end of its range")
        << "SELECT CONVERT(VARCHAR(30), ABS(CAST(-922337203685477.5807 AS MONEY)), 2)" << "922337203685477.5807";
    QTest::newRow("AVG of money whose total passes the range")
        << "CREATE TABLE #M (m MONEY); INSERT INTO #M VALUES (900000000000000); INSERT INTO #M VALUES (22337203685478); "
           "SELECT AVG(m) FROM #M"
        << "#8115";
    // AVG's type is the server's: of money and smallmoney money (its total over the count as
    // money divides, cut at four decimals, toward zero), of an int type an int whose total past the
    // int range is 8115, of a decimal(p, s) a decimal(38, max(s, 6)) cut at that scale.
    QTest::newRow("AVG of money is money")
        << "CREATE TABLE #M (g INT, m MONEY); INSERT INTO #M VALUES (1, 1); INSERT INTO #M VALUES (1, 2); "
           "INSERT INTO #M VALUES (2, 0.01); INSERT INTO #M VALUES (2, 0.01); INSERT INTO #M VALUES (2, 0.02); "
           "SELECT CONVERT(VARCHAR(30), AVG(m), 2) FROM #M GROUP BY g ORDER BY g"
        << "1.5000;0.0133";
    QTest::newRow("AVG of money cut toward zero")
        << "CREATE TABLE #M (g INT, m MONEY); INSERT INTO #M VALUES (1, 0.0001); INSERT INTO #M VALUES (1, 0.0002); "
           "INSERT INTO #M VALUES (2, -0.0001); INSERT INTO #M VALUES (2, -0.0002); "
           "SELECT CONVERT(VARCHAR(30), AVG(m), 2) FROM #M GROUP BY g ORDER BY g"
        << "0.0001;-0.0001";
    QTest::newRow("AVG of smallmoney is money")
        << "CREATE TABLE #M (s SMALLMONEY); INSERT INTO #M VALUES (0.01); INSERT INTO #M VALUES (0.02); "
           "SELECT CONVERT(VARCHAR(30), AVG(s), 2), CONVERT(VARCHAR(30), AVG(s) * 3, 2) FROM #M"
        << "0.0150|0.0450";
    QTest::newRow("AVG of int whose total passes the int range")
        << "CREATE TABLE #I (i INT); INSERT INTO #I VALUES (2147483647); INSERT INTO #I VALUES (1); SELECT AVG(i) FROM #I"
        << "#8115 Arithmetic overflow error converting expression to data type int.";
    QTest::newRow("AVG of decimal is decimal(38, 6)")
        << "CREATE TABLE #D (g INT, d DECIMAL(10,2)); INSERT INTO #D VALUES (1, 1); INSERT INTO #D VALUES (1, 2); "
           "INSERT INTO #D VALUES (2, 1); INSERT INTO #D VALUES (2, 1); INSERT INTO #D VALUES (2, 0); "
           "SELECT CONVERT(VARCHAR(40), AVG(d)) FROM #D GROUP BY g ORDER BY g"
        << "1.500000;0.666666";
    // AVG(DISTINCT x) has the type AVG(x) has ("AVG": "DISTINCT specifies that AVG be performed only
    // on each unique instance of a value"): of money the total of the distinct amounts over their
    // count as money divides (0.07 / 3 is 0.0233), of a decimal(p,s) a decimal(38, max(s, 6)) cut
    // at that scale (1.01 / 3 is 0.336666).
    QTest::newRow("AVG of DISTINCT money is money")
        << "CREATE TABLE #M (m MONEY); INSERT INTO #M VALUES (0.01); INSERT INTO #M VALUES (0.01); INSERT INTO #M VALUES (0.02); "
           "INSERT INTO #M VALUES (0.04); SELECT CONVERT(VARCHAR(30), AVG(DISTINCT m), 2), CONVERT(VARCHAR(30), AVG(ALL m), 2) FROM #M"
        << "0.0233|0.0200";
    QTest::newRow("AVG of DISTINCT decimal is decimal(38, 6)")
        << "CREATE TABLE #D (d DECIMAL(10,2)); INSERT INTO #D VALUES (0); INSERT INTO #D VALUES (1); INSERT INTO #D VALUES (1); "
           "INSERT INTO #D VALUES (0.01); INSERT INTO #D VALUES (0); SELECT CONVERT(VARCHAR(40), AVG(DISTINCT d)), CONVERT(VARCHAR(40), AVG(ALL d)) FROM #D"
        << "0.336666|0.402000";
    QTest::newRow("AVG of DISTINCT money, no value") << "CREATE TABLE #M (m MONEY); INSERT INTO #M VALUES (NULL); SELECT AVG(DISTINCT m) FROM #M"
                                                    << "NULL";
    // Divide by zero is error 8134 whenever ANSI_WARNINGS and ARITHABORT are on.
    QTest::newRow("int / 0") << "SELECT 1/0" << "#8134";
    QTest::newRow("decimal / 0") << "SELECT 5.0/0" << "#8134";
    QTest::newRow("column / 0") << "SELECT idempleado / 0 FROM nom10001" << "#8134";
    QTest::newRow("modulo by a zero column") << "SELECT 7 % (idempleado - 1) FROM nom10001 WHERE idempleado = 1" << "#8134";
    QTest::newRow("divisor negated column") << "SELECT 6 / -iddepartamento FROM nom10001 WHERE idempleado = 1" << "-6";
    QTest::newRow("int / int truncates") << "SELECT 7 / 2, -7 / 2" << "3|-3";
    QTest::newRow("NULLIF keeps a zero divisor out") << "SELECT 10 / NULLIF(idempleado - 1, 0) FROM nom10001 ORDER BY idempleado" << "NULL;10;5";
    // int + int beyond the int range is error 8115.
    QTest::newRow("2147483647 + 1") << "SELECT 2147483647 + 1" << "#8115";
    QTest::newRow("-2147483647 - 2") << "SELECT -2147483647 - 2" << "#8115";
    QTest::newRow("2147483648 is numeric, no overflow") << "SELECT 2147483648 + 1" << "2147483649";
    // Exact numbers: money / int keeps 4 decimals; money to int rounds (decimal truncates);
    // a decimal product is rounded to its scale; ROUND with negative places and truncation;
    // an int product beyond the int range is 8115.
    QTest::newRow("money / int") << "SELECT COUNT(*) FROM nom10001 WHERE idempleado = 1 AND sueldodiario / 3 = 116.8333" << "1";
    QTest::newRow("money to int rounds") << "SELECT CAST(sueldodiario AS INT), CAST(350.5 AS INT) FROM nom10001 WHERE idempleado = 1" << "351|350";
    QTest::newRow("decimal product at its scale") << "SELECT CASE WHEN 0.1 * 3 = 0.3 THEN 'ok' ELSE 'no' END" << "ok";
    QTest::newRow("ROUND to tens") << "SELECT ROUND(748.58, -1)" << "750";
    QTest::newRow("ROUND truncating") << "SELECT ROUND(748.58, 0, 1), ROUND(-2.5, 0)" << "748|-3";
    QTest::newRow("int product overflows") << "SELECT 65536 * 65536" << "#8115";
    // Whole amounts of eleven digits and more keep their value when rounded or cut to their scale.
    QTest::newRow("money of ten digits times 1") << "SELECT CAST(4000000000 AS MONEY) * 1" << "4000000000";
    QTest::newRow("money of ten digits plus money") << "SELECT CAST(4000000000 AS MONEY) + CAST(1 AS MONEY)" << "4000000001";
    QTest::newRow("fourteen digits to decimal(18,0)") << "SELECT CAST(70000000000000 AS DECIMAL(18,0))" << "70000000000000";
    QTest::newRow("ROUND of fifteen digits") << "SELECT ROUND(CAST(100000000000000 AS DECIMAL(20,0)), 0)" << "100000000000000";
    QTest::newRow("quotient of eight digits cut at 6") << "SELECT CAST(CAST(350000000 AS DECIMAL(18,2)) / 12 AS VARCHAR(30))" << "29166666.666666";
    // The type of a decimal sum, difference, product or quotient, from the server's table
    // "Precision, scale, and length": a * b is decimal(p1 + p2 + 1, s1 + s2), a / b has scale
    // max(6, s1 + p2 + 1) and precision p1 - s1 + s2 + that scale, a + b scale max(s1, s2) and
    // precision max(s1, s2) + max(p1 - s1, p2 - s2) + 1; past 38 the precision is 38 and the
    // scale is reduced as much, not below 6. The value is at that scale (a quotient cut to it:
    // 1.67574 / 10000 as decimal(38,10) is 0.000167), and a CAST to text writes that scale. A
    // literal is decimal of its own digits (3.0 is decimal(2,1), an int literal beside a decimal
    // decimal(its digits, 0)); an int column counts as decimal(10,0), money as decimal(19,4).
    QTest::newRow("decimal(38,10) * decimal(38,10) is decimal(38,6)")
        << "CREATE TABLE #D (a DECIMAL(38,10), b DECIMAL(38,10)); INSERT INTO #D VALUES (1.2345678901, 1.0000000001); "
           "SELECT CAST(a * b AS VARCHAR(40)), CASE WHEN a * b = 1.234568 THEN 1 ELSE 0 END FROM #D"
        << "1.234568|1";
    QTest::newRow("decimal(38,10) / decimal(38,10) is decimal(38,6), cut")
        << "SELECT CAST(CAST(1.67574 AS DECIMAL(38,10)) / CAST(10000 AS DECIMAL(38,10)) AS VARCHAR(40))" << "0.000167";
    QTest::newRow("decimal(38,10) + decimal(38,10) is decimal(38,9)")
        << "CREATE TABLE #D (a DECIMAL(38,10), b DECIMAL(38,10)); INSERT INTO #D VALUES (0.1234567891, 0.0000000004); "
           "SELECT CAST(a + b AS VARCHAR(40)) FROM #D"
        << "0.123456790";
    QTest::newRow("quotient of a quotient of literals")
        << "SELECT CAST(1.0 / (1.0 / 60.0) AS VARCHAR(30))" << "60.0024000960";
    QTest::newRow("int literal and int column beside a decimal")
        << "SELECT CAST(1 / CAST(3 AS NUMERIC(2,1)) AS VARCHAR(20)), CAST(1.0 / idempleado AS VARCHAR(30)) FROM nom10001 WHERE idempleado = 3"
        << "0.333333|0.333333333333";
    QTest::newRow("a decimal product kept by SELECT INTO reads at its scale")
        << "SELECT CAST(0.5 AS DECIMAL(10,3)) * CAST(0.0625 AS DECIMAL(10,4)) AS p INTO #P; SELECT p FROM #P" << "0.03125";
    QTest::newRow("decimal sum of literals is exact") << "SELECT CASE WHEN 0.1 + 0.2 = 0.3 THEN 'ok' ELSE 'no' END" << "ok";
    // Money against a decimal counts as decimal(19,4); against money or an int it stays money.
    QTest::newRow("money times a decimal is a decimal, nested")
        << "SELECT CAST(sueldodiario * 0.15 AS VARCHAR(30)), CAST(sueldodiario * 2 + 0.125 AS VARCHAR(30)) FROM nom10001 WHERE idempleado = 1"
        << "52.575000|701.1250";
    QTest::newRow("ROUND keeps its argument's type; a decimal remainder")
        << "SELECT CAST(ROUND(sueldodiario * 0.15, 2) AS VARCHAR(30)), CAST(5.5 % 2 AS VARCHAR(10)) FROM nom10001 WHERE idempleado = 1"
        << "52.580000|1.5";
    QTest::newRow("money of a whole amount divided by an int stays money")
        << "CREATE TABLE #M (m MONEY); INSERT INTO #M VALUES (400); SELECT CAST(m / 3 AS VARCHAR(20)), CAST(m * m AS VARCHAR(20)) FROM #M"
        << "133.33|160000.00";
    // Integer arithmetic has the type of its operand of higher precedence (int * int is int):
    // past that type's range the server stops with 8115, for column values too.
    QTest::newRow("int column times an int past the range")
        << "SELECT idempleado * 2147483647 FROM nom10001 WHERE idempleado = 2" << "#8115";
    QTest::newRow("int column plus an int past the range")
        << "SELECT iddepartamento + 2147483647 FROM nom10001 WHERE idempleado = 2" << "#8115";
    QTest::newRow("int difference below the range")
        << "SELECT -2147483647 - iddepartamento * 2 FROM nom10001 WHERE idempleado = 1" << "#8115";
    QTest::newRow("product of two int columns")
        << "CREATE TABLE #I (a INT, b INT); INSERT INTO #I VALUES (50000, 50000); SELECT a * b FROM #I" << "#8115";
    QTest::newRow("ISNULL of an int column is an int")
        << "SELECT ISNULL(iddepartamento, 0) * 2147483647 FROM nom10001 WHERE idempleado = 2" << "#8115";
    QTest::newRow("CAST to int is an int")
        << "SELECT CAST(sueldodiario AS INT) * 10000000 FROM nom10001 WHERE idempleado = 1" << "#8115";
    QTest::newRow("smallint times smallint is smallint")
        << "CREATE TABLE #T (a SMALLINT, b SMALLINT); INSERT INTO #T VALUES (200, 200); SELECT a * b FROM #T" << "#8115";
    QTest::newRow("SUM of an int column past the range")
        << "CREATE TABLE #S (a INT); INSERT INTO #S VALUES (2000000000); INSERT INTO #S VALUES (2000000000); SELECT SUM(a) FROM #S"
        << "#8115";
    QTest::newRow("running SUM of an int expression past the range")
        << "CREATE TABLE #S (a SMALLINT); INSERT INTO #S VALUES (30000); INSERT INTO #S VALUES (30000); "
           "SELECT SUM(a * 40000) OVER (ORDER BY a) FROM #S"
        << "#8115";
    QTest::newRow("bigint past 64 bits")
        << "CREATE TABLE #B (a BIGINT); INSERT INTO #B VALUES (9000000000000000000); SELECT a * 2 FROM #B" << "#8115";
    // A value cut to a scale is cut toward zero, never pushed to the next unit: a decimal
    // quotient keeps the digits of its scale (decimal(12,2) / 9 has scale max(6, 2 + 1 + 1) = 6,
    // and 80000000.00 / 9 is 8888888.888888...), money against a decimal counts as
    // decimal(19,4) (scale 6 again), a decimal CAST to an int type is truncated ("Truncating
    // and rounding results"), and ROUND(x, n, 1) truncates, keeping x's decimal(14,4).
    QTest::newRow("decimal(12,2) / 9 cut at scale 6")
        << "SELECT CAST(CAST(80000000.00 AS DECIMAL(12,2)) / 9 AS VARCHAR(30)), CAST(CAST(-80000000.00 AS DECIMAL(12,2)) / 9 AS VARCHAR(30))"
        << "8888888.888888|-8888888.888888";
    QTest::newRow("money / decimal(1,0) cut at scale 6")
        << "SELECT CAST(CAST(80000000 AS MONEY) / CAST(9 AS DECIMAL(1,0)) AS VARCHAR(30))" << "8888888.888888";
    QTest::newRow("decimal(14,4) to bigint truncated")
        << "SELECT CAST(CAST(9999999999.9999 AS DECIMAL(14,4)) AS BIGINT), CAST(CAST(-9999999999.9999 AS DECIMAL(14,4)) AS BIGINT)"
        << "9999999999|-9999999999";
    QTest::newRow("ROUND(decimal(14,4), 0, 1) truncated")
        << "SELECT CAST(ROUND(CAST(9999999999.9999 AS DECIMAL(14,4)), 0, 1) AS VARCHAR(20))" << "9999999999.0000";
    // The remainder of exact numbers is exact: what is left of the dividend after the whole
    // multiples of the divisor, with the dividend's sign (-7.5 % 2 is -1.5, 7.5 % -2 is 1.5).
    QTest::newRow("decimal remainders of nothing")
        << "SELECT 0.3 % 0.1, -0.3 % 0.1, CAST(4.35 AS DECIMAL(10,2)) % 0.05, CAST(123456789012.34 AS DECIMAL(14,2)) % 0.01"
        << "0|0|0|0";
    QTest::newRow("money remainder of nothing; the dividend's sign")
        << "SELECT CAST(4.35 AS MONEY) % CAST(0.05 AS MONEY), CAST(-7.5 AS DECIMAL(3,1)) % 2, 7.5 % -2" << "0|-1.5|1.5";
    // Its scale is max(s1, s2): decimal(10,2) % decimal(10,2) is decimal(10,2), decimal(3,1) % 2
    // (a decimal(1,0)) decimal(2,1).
    QTest::newRow("decimal remainder written at its scale")
        << "SELECT CAST(CAST(4.35 AS DECIMAL(10,2)) % CAST(0.05 AS DECIMAL(10,2)) AS VARCHAR(20)), "
           "CAST(CAST(-7.5 AS DECIMAL(3,1)) % 2 AS VARCHAR(20))"
        << "0.00|-1.5";
    // ROUND's type ("ROUND", return types): of a tinyint or a smallint an int; of a decimal(p,s)
    // decimal(p,s), so that a result with more whole digits than p - s is an overflow (the
    // server's own example: ROUND(748.58, -3), as 748.58 is a decimal(5,2), which cannot hold
    // 1000.00); of an int an int, which 2147483650 is not; of a smallmoney money, so that 200000
    // twice (past smallmoney's 214,748.3647) is no overflow.
    QTest::newRow("ROUND of a tinyint or a smallint is an int")
        << "CREATE TABLE #T (t TINYINT, s SMALLINT); INSERT INTO #T VALUES (200, 30000); SELECT ROUND(t, 0) + t, ROUND(s, -1) + s FROM #T"
        << "400|60000";
    QTest::newRow("ROUND of a smallmoney is money")
        << "CREATE TABLE #T (m SMALLMONEY); INSERT INTO #T VALUES (200000); SELECT ROUND(m, 0) + m FROM #T" << "400000";
    QTest::newRow("ROUND(748.58, -3)") << "SELECT ROUND(748.58, -3)" << "#8115";
    QTest::newRow("ROUND of decimal(4,1) 999.5 to 0 places") << "SELECT ROUND(CAST(999.5 AS DECIMAL(4,1)), 0)" << "#8115";
    QTest::newRow("ROUND(2147483647, -1)") << "SELECT ROUND(2147483647, -1)" << "#8115";
    // &, ^ and | stand on one level with + and -, taken left to right ("Operator Precedence"):
    // 5 & 3 + 1 is (5 & 3) + 1 = 2, 6 ^ 3 + 1 is 5 + 1; * still comes first.
    QTest::newRow("bitwise operators beside + and -")
        << "SELECT 5 & 3 + 1, 5 | 2 - 1, 6 ^ 3 + 1, 1 + 6 & 3, 2 * 3 & 5" << "2|6|6|3|4";
    QTest::newRow("a column's bits beside +")
        << "SELECT idempleado & 1 + 1, idempleado ^ 3 FROM nom10001 WHERE idempleado = 2" << "1|1";
    // Money divided by money or by an int is money, the quotient cut at 4 decimals (1 / 18.4172 =
    // 0.054297... is 0.0542; 100 / 339 = 0.29498... is 0.2949, times 10000 2949.0000); a product is
    // rounded to 4 decimals (18.4172 * 1.1562 = 21.29396664 is 21.2940).
    QTest::newRow("money quotients cut")
        << "SELECT CONVERT(VARCHAR(20), CAST(1.00 AS MONEY) / CAST(18.4172 AS MONEY), 2), CONVERT(VARCHAR(20), CAST(2 AS MONEY) / 3, 2), "
           "CONVERT(VARCHAR(20), CAST(-2 AS MONEY) / 3, 2), CONVERT(VARCHAR(20), CAST(100 AS MONEY) / CAST(339 AS MONEY) * CAST(10000 AS MONEY), 2)"
        << "0.0542|0.6666|-0.6666|2949.0000";
    QTest::newRow("money column / int cut")
        << "SELECT CONVERT(VARCHAR(20), sueldodiario / 3, 2) FROM nom10001 WHERE idempleado = 2" << "133.4166";
    QTest::newRow("money product rounded")
        << "SELECT CONVERT(VARCHAR(20), CAST(18.4172 AS MONEY) * CAST(1.1562 AS MONEY), 2), CONVERT(VARCHAR(20), CAST(2 AS MONEY) * 3, 2)"
        << "21.2940|6.0000";
    // Modulo takes operands of the integer and money types and numeric ("Modulo"): a float or a
    // real is error 402.
    QTest::newRow("float % int")
        << "SELECT CAST(5.5 AS FLOAT) % 2" << "#402 The data types float and int are incompatible in the modulo operator.";
    QTest::newRow("int % real") << "SELECT 7 % CAST(2 AS REAL)" << "#402 The data types int and real are incompatible in the modulo operator.";
    QTest::newRow("float column % int") << "CREATE TABLE #R (f FLOAT); INSERT INTO #R VALUES (5.5); SELECT f % 2 FROM #R" << "#402";
    // Money ranges from -922,337,203,685,477.5808 to 922,337,203,685,477.5807 to the ten-thousandth
    // ("money and smallmoney"). One past either end is error 8115 in every operator and in SUM
    // (whose total is money); the only quotient past it is the least amount over -1, and the least
    // amount is the only one whose negation is. Within the range, amounts are exact to the last
    // ten-thousandth, where a double is 0.125 off (style 2 writes money's four decimals).
    QTest::newRow("money + one past the greatest")
        << "SELECT CAST(922337203685477.5807 AS MONEY) + CAST(0.0001 AS MONEY)" << "#8115";
    QTest::newRow("money - one past the least") << "SELECT CAST(-922337203685477.5808 AS MONEY) - CAST(0.0001 AS MONEY)" << "#8115";
    QTest::newRow("minus the least money") << "SELECT -CAST(-922337203685477.5808 AS MONEY)" << "#8115";
    QTest::newRow("minus the least money, then - 1") << "SELECT -CAST(-922337203685477.5808 AS MONEY) - 1" << "#8115";
    QTest::newRow("the least money / -1") << "SELECT CAST(-922337203685477.5808 AS MONEY) / -1" << "#8115";
    QTest::newRow("SUM of money past the range")
        << "CREATE TABLE #M (m MONEY); INSERT INTO #M VALUES (900000000000000); INSERT INTO #M VALUES (22337203685478); "
           "SELECT SUM(m) FROM #M"
        << "#8115";
    QTest::newRow("money exact at the ends of its range")
        << "SELECT CONVERT(VARCHAR(30), CAST(922337203685477.5807 AS MONEY) - 1, 2), "
           "CONVERT(VARCHAR(30), CAST(-922337203685477.5808 AS MONEY) + CAST(0.0001 AS MONEY), 2), "
           "CONVERT(VARCHAR(30), CAST(922337203685477.5807 AS MONEY) / 10, 2)"
        << "922337203685476.5807|-922337203685477.5807|92233720368547.7580";
    QTest::newRow("SUM of money exact past a double's digits")
        << "CREATE TABLE #M (m MONEY); INSERT INTO #M VALUES (900000000000000); INSERT INTO #M VALUES (0.0001); "
           "SELECT CONVERT(VARCHAR(30), SUM(m), 2), CONVERT(VARCHAR(30), SUM(m), 0) FROM #M"
        << "900000000000000.0001|900000000000000.00";
    // A whole amount that large is stored; one with decimals would be a double that cannot hold it.
    QTest::newRow("whole money past a double's digits stored exactly")
        << "CREATE TABLE #M (m MONEY); INSERT INTO #M VALUES (922337203685477); SELECT CONVERT(VARCHAR(30), m + CAST(0.5807 AS MONEY), 2) FROM #M"
        << "922337203685477.5807";
    QTest::newRow("money with decimals past a double's digits refused")
        << "CREATE TABLE #M (m MONEY); INSERT INTO #M VALUES (900000000000000.5)"
        << "#50000 The stand-in database cannot store the money amount 900000000000000.5000 exactly";
    QTest::newRow("money past the range stored")
        << "CREATE TABLE #M (m MONEY); INSERT INTO #M VALUES (922337203685478)" << "#8115";
    // ---- the types of a derived table's columns, a UNION's, a CASE's and a subquery's
    // Such a value is worked as its type in every operator and aggregate, as a table's column is:
    // money / int is money cut at 4 decimals, money * int money rounded to 4 (never a double's
    // 0.30000000000000004), a SUM of money past its range 8115, int * int past the int range 8115.
    QTest::newRow("a derived table's money column / and * an int")
        << "CREATE TABLE #M (a MONEY); INSERT INTO #M VALUES (0.2); INSERT INTO #M VALUES (0.1); "
           "SELECT CONVERT(VARCHAR(20), x.a / 3, 2), CONVERT(VARCHAR(20), x.a * 3, 2) FROM (SELECT a FROM #M) x ORDER BY x.a"
        << "0.0333|0.3000;0.0666|0.6000";
    QTest::newRow("SUM of a derived table's money column past the range")
        << "CREATE TABLE #M (a MONEY); INSERT INTO #M VALUES (922337203685477); INSERT INTO #M VALUES (1); "
           "SELECT SUM(x.a) FROM (SELECT a FROM #M) x"
        << "#8115";
    QTest::newRow("SUM of a CASE of money past the range")
        << "CREATE TABLE #M (a MONEY); INSERT INTO #M VALUES (922337203685477); INSERT INTO #M VALUES (1); "
           "SELECT SUM(CASE WHEN a > 0 THEN a ELSE 0 END) FROM #M"
        << "#8115";
    QTest::newRow("a subquery's, a CASE's and a derived UNION's money times an int")
        << "CREATE TABLE #M (a MONEY); INSERT INTO #M VALUES (0.1); "
           "SELECT CONVERT(VARCHAR(20), (SELECT a FROM #M) * 3, 2), CONVERT(VARCHAR(20), CASE WHEN a > 0 THEN a END * 3, 2), "
           "(SELECT CONVERT(VARCHAR(20), u.a * 3, 2) FROM (SELECT a FROM #M UNION SELECT a FROM #M) u) FROM #M"
        << "0.3000|0.3000|0.3000";
    QTest::newRow("a derived table's int column times an int past the range")
        << "SELECT x.i * 2147483647 FROM (SELECT idempleado AS i FROM nom10001 WHERE idempleado = 2) x" << "#8115";
}

// Dates (RulesDates.cpp): texts that meet a date, and dates written as text.
void dateRules()
{
    // A text meeting a datetime is read in the login's date order (SET DATEFORMAT), except
    // the forms "Supported string literal formats for datetime" lists as independent of it:
    // unseparated 'yyyymmdd[ hh:mm:ss]' and ISO 8601 'yyyy-mm-ddThh:mm:ss'. A Spanish login
    // (dmy) reads '2025-11-05' year-day-month, as 11 May, and '2025-11-20' not at all (no
    // month 20): separated forms are refused. The neutral ones compare as dates (not as texts),
    // on either side:
    // fechaalta holds 2020-01-15, 2021-06-01 and 2019-03-10; fecha 2024-01-15 (four rows),
    // 2024-01-31 (four) and 2024-02-15 (two).
    // The refusal names the forms to write instead. A text the statement does not show (of a
    // derived table) is refused when the statement runs, by SQLite's error, under the number of
    // an error a user raised (SQLite's own code is no server number).
    const QString refusal = QStringLiteral(
        " The stand-in database does not support the date text '%1' where it meets a %2: SQL Server reads it by the login's "
        "language and date order (a Spanish login reads 'yyyy-mm-dd' as year-day-month); write 'yyyymmdd', 'yyyymmdd hh:mm:ss' "
        "or 'yyyy-mm-ddThh:mm:ss'");
    const QString refusedDate = QStringLiteral("#-1") + refusal, refusedWhenRun = QStringLiteral("#50000") + refusal;
    // A datetime's text takes at most three digits of a second ('hh:mm:ss[.mmm]'): more is no
    // datetime, 241, where the statement is read and where it runs.
    QTest::newRow("CAST of four digits of a second to datetime") << "SELECT CAST('20240101 00:00:00.0015' AS DATETIME)" << "#241";
    QTest::newRow("datetime column = four digits of a second")
        << "SELECT COUNT(*) FROM nom10001 WHERE fechaalta = '2020-01-15T00:00:00.0000'" << "#241";
    QTest::newRow("CAST of a derived table's four digits of a second to datetime")
        << "SELECT CAST(t AS DATETIME) FROM (SELECT '2024-01-01T00:00:00.0015' AS t) AS d" << "#241";
    QTest::newRow("INSERT of a derived table's four digits of a second into datetime")
        << "CREATE TABLE #D (d DATETIME); INSERT INTO #D SELECT t FROM (SELECT '2024-01-01T00:00:00.0015' AS t) AS x" << "#241";
    QTest::newRow("'yyyymmdd' = datetime column") << "SELECT COUNT(*) FROM nom10001 WHERE fechaalta = '20200115'" << "1";
    QTest::newRow("'yyyymmdd' >= datetime column") << "SELECT COUNT(*) FROM nom10001 WHERE fechaalta >= '20200115'" << "2";
    QTest::newRow("'yyyymmdd' on the left") << "SELECT COUNT(*) FROM nom10001 WHERE '20200115' <= fechaalta" << "2";
    QTest::newRow("'yyyymmdd' BETWEEN") << "SELECT COUNT(*) FROM nom10007 WHERE fecha BETWEEN '20240115' AND '20240131'" << "8";
    QTest::newRow("'yyyymmdd' NOT BETWEEN") << "SELECT COUNT(*) FROM nom10007 WHERE fecha NOT BETWEEN '20240116' AND '20240215'" << "4";
    QTest::newRow("'yyyymmdd' IN") << "SELECT COUNT(*) FROM nom10007 WHERE fecha IN ('20240115', '20240215')" << "6";
    QTest::newRow("'yyyymmdd' in a CASE of a qualified column")
        << "SELECT CASE WHEN e.fechaalta >= '20200115' THEN 'despues' ELSE 'antes' END FROM nom10001 AS e ORDER BY e.idempleado"
        << "despues;despues;antes";
    QTest::newRow("'yyyymmdd' against MAX of a datetime column") << "SELECT COUNT(*) FROM nom10001 HAVING MAX(fechaalta) = '20210601'" << "3";
    QTest::newRow("'yyyy-mm-dd' = datetime column") << "SELECT COUNT(*) FROM nom10001 WHERE fechaalta = '2020-01-15'"
                                                   << refusedDate.arg("2020-01-15", "datetime");
    QTest::newRow("'yyyy-mm-dd' on the left") << "SELECT COUNT(*) FROM nom10001 WHERE '2025-11-05' < fechaalta"
                                             << refusedDate.arg("2025-11-05", "datetime");
    QTest::newRow("{d} escape, as FreeTDS sends it") << "SELECT COUNT(*) FROM nom10001 WHERE fechaalta <= {d'2025-11-20'}"
                                                    << refusedDate.arg("2025-11-20", "datetime");
    QTest::newRow("'dd/mm/yyyy' BETWEEN") << "SELECT COUNT(*) FROM nom10007 WHERE fecha BETWEEN '01/01/2024' AND '31/01/2024'"
                                         << refusedDate.arg("01/01/2024", "datetime");
    QTest::newRow("'yyyy.mm.dd' IN") << "SELECT COUNT(*) FROM nom10007 WHERE fecha NOT IN ('2024.01.15')"
                                    << refusedDate.arg("2024.01.15", "datetime");
    QTest::newRow("month by name") << "SELECT COUNT(*) FROM nom10001 WHERE fechaalta > 'Nov 20 2025'"
                                  << refusedDate.arg("Nov 20 2025", "datetime");
    QTest::newRow("'yyyy-mm-dd hh:mm:ss' by UPDATE") << "UPDATE nom10001 SET fechaalta = '2025-11-05 00:00:00' WHERE idempleado = 1"
                                                   << refusedDate.arg("2025-11-05 00:00:00", "datetime");
    QTest::newRow("{ts} escape by INSERT VALUES")
        << "INSERT INTO nom10007 (idmovimiento, fecha) VALUES (11, {ts'2026-12-15 12:19:10'})"
        << refusedDate.arg("2026-12-15 12:19:10", "datetime");
    QTest::newRow("'yyyy-mm-dd' by INSERT SELECT") << "INSERT INTO nom10007 (idmovimiento, fecha) SELECT 11, '2025-11-20'"
                                                  << refusedDate.arg("2025-11-20", "datetime");
    QTest::newRow("'yyyy-mm-dd' from a derived table by INSERT SELECT")
        << "INSERT INTO nom10007 (idmovimiento, fecha) SELECT 11, x.f FROM (SELECT '2025-11-20' AS f) x"
        << refusedWhenRun.arg("2025-11-20", "datetime");
    QTest::newRow("CAST without a style") << "SELECT CAST('2025-11-20' AS DATETIME)" << refusedDate.arg("2025-11-20", "datetime");
    QTest::newRow("CONVERT without a style") << "SELECT CONVERT(smalldatetime, '20/11/2025')" << refusedDate.arg("20/11/2025", "smalldatetime");
    QTest::newRow("CONVERT of a derived table's text") << "SELECT CONVERT(DATETIME, x.f) FROM (SELECT '2025-11-05' AS f) x"
                                                       << refusedWhenRun.arg("2025-11-05", "datetime");
    QTest::newRow("DATEADD of a text") << "SELECT DATEADD(day, 1, '2025-11-20')" << refusedDate.arg("2025-11-20", "datetime");
    QTest::newRow("DATEDIFF of a text") << "SELECT DATEDIFF(day, '2025-01-01', fechaalta) FROM nom10001"
                                       << refusedDate.arg("2025-01-01", "datetime");
    QTest::newRow("YEAR of a text") << "SELECT YEAR('11/05/2025')" << refusedDate.arg("11/05/2025", "datetime");
    QTest::newRow("a text that is no date") << "SELECT COUNT(*) FROM nom10001 WHERE fechaalta = 'mañana'" << "#241";
    // A fraction of a second ("datetime", "datetime2"): datetime rounds it to three-hundredths
    // (.001 is .000, .002 .003, .999 the next second), datetime2(n) to n digits. The stand-in keeps
    // dates to the second: a fraction that rounds to a whole second is taken, one the server would
    // keep is refused, when the statement is read or, for a text it does not show, when it runs.
    const QString fraction = QStringLiteral(
        " The stand-in database does not support the fraction of a second of the date text '%1' where it meets a %2: SQL "
        "Server keeps it, and the stand-in keeps dates to the second; write the time to the second");
    QTest::newRow(".999 as datetime is the next second")
        << "SELECT CAST('2025-01-05T23:59:59.999' AS DATETIME), CONVERT(DATETIME, '20250105 10:20:30.999')"
        << "{ts'2025-01-06 00:00:00'}|{ts'2025-01-05 10:20:31'}";
    QTest::newRow("a fraction rounded to datetime2(n)'s digits")
        << "SELECT CAST('2025-01-05T10:20:30.5' AS DATETIME2(0)), CAST('2025-01-05T10:20:30.9996' AS DATETIME2(3))"
        << "{ts'2025-01-05 10:20:31'}|{ts'2025-01-05 10:20:31'}";
    QTest::newRow(".999 compared with a datetime column")
        << "SELECT COUNT(*) FROM nom10001 WHERE fechaalta > '20200114 23:59:59.999'" << "1";
    QTest::newRow(".123 as datetime2(3)")
        << "SELECT CAST(CAST('2025-01-05T10:20:30.123' AS DATETIME2(3)) AS VARCHAR(30))"
        << QString(QStringLiteral("#-1") + fraction).arg("2025-01-05T10:20:30.123", "datetime2(3)");
    QTest::newRow(".002 compared with a datetime column")
        << "SELECT COUNT(*) FROM nom10001 WHERE fechaalta < '20200115 00:00:00.002'"
        << QString(QStringLiteral("#-1") + fraction).arg("20200115 00:00:00.002", "datetime");
    QTest::newRow(".123 into a datetime2(3) column")
        << "CREATE TABLE #D (d DATETIME2(3)); INSERT INTO #D VALUES ('2025-01-05T10:20:30.123')"
        << QString(QStringLiteral("#-1") + fraction).arg("2025-01-05T10:20:30.123", "datetime2(3)");
    QTest::newRow(".123 of a varchar column as datetime2(3)")
        << "CREATE TABLE #D (t VARCHAR(30)); INSERT INTO #D VALUES ('2025-01-05 10:20:30.123'); SELECT CAST(t AS DATETIME2(3)) FROM #D"
        << QString(QStringLiteral("#50000") + fraction).arg("2025-01-05 10:20:30.123", "datetime2(3)");
    // CONVERT of a datetime to a text with a style ("Date and time styles", us_english) is that
    // text, a varchar, whatever it reads like: 22:20:30 on 2025-11-15.
    const QString stamped = QStringLiteral("CREATE TABLE #F (d DATETIME); INSERT INTO #F VALUES ('20251115 22:20:30'); ");
    QTest::newRow("datetime style 120 is a text") << stamped + "SELECT CONVERT(VARCHAR(19), d, 120) FROM #F" << "2025-11-15 22:20:30";
    QTest::newRow("datetime style 20") << stamped + "SELECT CONVERT(VARCHAR(30), d, 20) FROM #F" << "2025-11-15 22:20:30";
    QTest::newRow("datetime styles 21, 25, 121, 126 and 23")
        << stamped + "SELECT CONVERT(VARCHAR(30), d, 21), CONVERT(VARCHAR(30), d, 25), CONVERT(VARCHAR(30), d, 121), "
                     "CONVERT(VARCHAR(30), d, 126), CONVERT(VARCHAR(30), d, 23) FROM #F"
        << "2025-11-15 22:20:30.000|2025-11-15 22:20:30.000|2025-11-15 22:20:30.000|2025-11-15T22:20:30|2025-11-15";
    QTest::newRow("datetime styles without the century")
        << stamped + "SELECT CONVERT(VARCHAR(30), d, 1), CONVERT(VARCHAR(30), d, 2), CONVERT(VARCHAR(30), d, 3), CONVERT(VARCHAR(30), d, 4), "
                     "CONVERT(VARCHAR(30), d, 5), CONVERT(VARCHAR(30), d, 10), CONVERT(VARCHAR(30), d, 11), CONVERT(VARCHAR(30), d, 12) FROM #F"
        << "11/15/25|25.11.15|15/11/25|15.11.25|15-11-25|11-15-25|25/11/15|251115";
    QTest::newRow("datetime styles with the century")
        << stamped + "SELECT CONVERT(VARCHAR(30), d, 101), CONVERT(VARCHAR(30), d, 102), CONVERT(VARCHAR(30), d, 103), "
                     "CONVERT(VARCHAR(30), d, 104), CONVERT(VARCHAR(30), d, 105), CONVERT(VARCHAR(30), d, 110), "
                     "CONVERT(VARCHAR(30), d, 111), CONVERT(VARCHAR(30), d, 112) FROM #F"
        << "11/15/2025|2025.11.15|15/11/2025|15.11.2025|15-11-2025|11-15-2025|2025/11/15|20251115";
    QTest::newRow("datetime styles with the month's name")
        << stamped + "SELECT CONVERT(VARCHAR(30), d, 6), CONVERT(VARCHAR(30), d, 106), CONVERT(VARCHAR(30), d, 7), CONVERT(VARCHAR(30), d, 107) FROM #F"
        << "15 Nov 25|15 Nov 2025|Nov 15, 25|Nov 15, 2025";
    QTest::newRow("datetime styles of the time")
        << stamped + "SELECT CONVERT(VARCHAR(30), d, 8), CONVERT(VARCHAR(30), d, 24), CONVERT(VARCHAR(30), d, 108), "
                     "CONVERT(VARCHAR(30), d, 14), CONVERT(VARCHAR(30), d, 114) FROM #F"
        << "22:20:30|22:20:30|22:20:30|22:20:30:000|22:20:30:000";
    QTest::newRow("datetime styles 0, 100, 9, 109, 13 and 113")
        << stamped + "SELECT CONVERT(VARCHAR(30), d, 0), CONVERT(VARCHAR(30), d, 100), CONVERT(VARCHAR(30), d, 9), "
                     "CONVERT(VARCHAR(30), d, 109), CONVERT(VARCHAR(30), d, 13), CONVERT(VARCHAR(30), d, 113) FROM #F"
        << "Nov 15 2025 10:20PM|Nov 15 2025 10:20PM|Nov 15 2025 10:20:30:000PM|Nov 15 2025 10:20:30:000PM|"
           "15 Nov 2025 22:20:30:000|15 Nov 2025 22:20:30:000";
    // 9:05:07 on 5 January: "mon dd yyyy hh:mi" (100, 109) pads the day and the hour with a
    // blank, "dd mon yyyy", "mm/dd/yyyy" and the 24-hour clock (106, 113, 101, 108) with a zero.
    QTest::newRow("datetime styles of a one-digit day and hour")
        << "CREATE TABLE #F (d DATETIME); INSERT INTO #F VALUES ('20250105 09:05:07'); "
           "SELECT CONVERT(VARCHAR(30), d, 100), CONVERT(VARCHAR(30), d, 109), CONVERT(VARCHAR(30), d, 106), "
           "CONVERT(VARCHAR(30), d, 113), CONVERT(VARCHAR(30), d, 101), CONVERT(VARCHAR(30), d, 108) FROM #F"
        << "Jan  5 2025  9:05AM|Jan  5 2025  9:05:07:000AM|05 Jan 2025|05 Jan 2025 09:05:07:000|01/05/2025|09:05:07";
    // A style the server does not document for a datetime: error 281.
    QTest::newRow("datetime style 15") << stamped + "SELECT CONVERT(VARCHAR(30), d, 15) FROM #F" << "#281";
    // A date or datetime2 as text ("CAST and CONVERT": style 121 is the default of date and
    // datetime2, "yyyy-mm-dd hh:mi:ss.mmm"; 120 "yyyy-mm-dd hh:mi:ss"; 23 "yyyy-mm-dd"): a date has
    // no time, so it is 'yyyy-mm-dd', ten characters; a datetime2(n) writes n digits of fraction
    // after 121 (none for n = 0; 7 when n is not written), none after 120.
    const QString dated = QStringLiteral(
        "CREATE TABLE #D (d DATE, t DATETIME2(3), z DATETIME2(0), s DATETIME2); "
        "INSERT INTO #D VALUES ('20250105', '20250105 09:05:07', '20250105 09:05:07', '20250105 09:05:07'); ");
    QTest::newRow("date to varchar") << dated + "SELECT CAST(d AS VARCHAR(30)), LEN(CAST(d AS VARCHAR(30))), CONVERT(VARCHAR(30), d) FROM #D"
                                     << "2025-01-05|10|2025-01-05";
    QTest::newRow("date styles 120, 121 and 23")
        << dated + "SELECT CONVERT(VARCHAR(30), d, 120), CONVERT(VARCHAR(30), d, 20), CONVERT(VARCHAR(30), d, 121), CONVERT(VARCHAR(30), d, 23) FROM #D"
        << "2025-01-05|2025-01-05|2025-01-05|2025-01-05";
    QTest::newRow("datetime2 to varchar keeps its fraction")
        << dated + "SELECT CAST(t AS VARCHAR(30)), CAST(z AS VARCHAR(30)), CAST(s AS VARCHAR(30)), CONVERT(VARCHAR(30), t, 121), "
                   "CONVERT(VARCHAR(30), s, 121), CONVERT(VARCHAR(30), t, 120) FROM #D"
        << "2025-01-05 09:05:07.000|2025-01-05 09:05:07|2025-01-05 09:05:07.0000000|2025-01-05 09:05:07.000|"
           "2025-01-05 09:05:07.0000000|2025-01-05 09:05:07";
    // ---- a derived table's date column
    // A neutral date text meets a derived table's datetime column as it meets the table's own.
    QTest::newRow("a derived table's datetime column >= 'yyyymmdd'")
        << "SELECT COUNT(*) FROM (SELECT fechaalta AS f FROM nom10001) x WHERE x.f >= '20200101'" << "2";
    // ---- a text beside a date in a UNION, a CASE, COALESCE
    // Every date type ranks above the texts ("Data type precedence"): a UNION's column, a CASE
    // and COALESCE of a datetime and a text are datetimes, and the text is converted on the rows
    // that reach it. A date text becomes that date, which compares, sorts and aggregates as one;
    // a text that is no date is 241 ("Conversion failed when converting date and/or time from
    // character string"), only where a row reaches it.
    const QString noDate = QStringLiteral("#241 Conversion failed when converting date and/or time from character string");
    QTest::newRow("MAX of a UNION of a datetime CAST and a text that is no date")
        << "SELECT MAX(d) FROM (SELECT CAST('20240105' AS DATETIME) AS d UNION ALL SELECT 'abc') t" << noDate;
    QTest::newRow("MAX of a UNION of a datetime column and a text that is no date")
        << "SELECT MAX(d) FROM (SELECT fechaalta AS d FROM nom10001 UNION ALL SELECT 'abc') t" << noDate;
    QTest::newRow("a UNION of a datetime column and a varchar column")
        << "SELECT fechaalta FROM nom10001 WHERE idempleado = 1 UNION ALL SELECT codigoempleado FROM nom10001 WHERE idempleado = 1"
        << noDate;
    QTest::newRow("a UNION of a datetime column, a date text and a text whose member gives no row")
        << "SELECT fechaalta FROM nom10001 WHERE idempleado = 1 UNION ALL SELECT 'abc' FROM nom10001 WHERE idempleado = 0 "
           "UNION ALL SELECT '20240101' ORDER BY 1"
        << "{ts'2020-01-15 00:00:00'};{ts'2024-01-01 00:00:00'}";
    QTest::newRow("a UNION's date text >= 'yyyymmdd'")
        << "SELECT COUNT(*) FROM (SELECT fechaalta AS d FROM nom10001 UNION ALL SELECT '20240101') x WHERE x.d >= '20000101'"
        << "4";
    QTest::newRow("a UNION's date text BETWEEN and IN dates")
        << "SELECT (SELECT COUNT(*) FROM (SELECT fechaalta AS d FROM nom10001 UNION ALL SELECT '20240101') x "
           "WHERE x.d BETWEEN '20231231' AND '20240102'), "
           "(SELECT COUNT(*) FROM (SELECT fechaalta AS d FROM nom10001 UNION ALL SELECT '20240101') x WHERE x.d IN ('20240101'))"
        << "1|1";
    QTest::newRow("MAX and MIN of a UNION of a datetime column and date texts")
        << "SELECT MAX(d), MIN(d) FROM (SELECT fechaalta AS d FROM nom10001 UNION ALL SELECT '20240101' UNION ALL SELECT '20180101') t"
        << "{ts'2024-01-01 00:00:00'}|{ts'2018-01-01 00:00:00'}";
    QTest::newRow("a UNION of a datetime column and a date text the login reads")
        << "SELECT fechaalta FROM nom10001 UNION ALL SELECT '2024-01-05'" << refusedDate.arg("2024-01-05", "datetime");
    QTest::newRow("MAX of a CASE of a datetime column and a text that is no date")
        << "SELECT MAX(CASE WHEN idempleado = 1 THEN fechaalta ELSE 'abc' END) FROM nom10001" << noDate;
    QTest::newRow("a CASE of a datetime column, a date text and a text that no row reaches")
        << "SELECT MAX(CASE WHEN idempleado > 1 THEN fechaalta WHEN idempleado = 1 THEN '20240101' ELSE 'abc' END) FROM nom10001"
        << "{ts'2024-01-01 00:00:00'}";
    QTest::newRow("MAX of a CASE of a datetime column and a date text")
        << "SELECT MAX(CASE WHEN idempleado = 1 THEN fechaalta ELSE '20240101' END) FROM nom10001" << "{ts'2024-01-01 00:00:00'}";
    QTest::newRow("a CASE of a datetime column and a date text < 'yyyymmdd'")
        << "SELECT COUNT(*) FROM nom10001 WHERE CASE WHEN idempleado = 1 THEN fechaalta ELSE '20240101' END < '20240102'" << "3";
    QTest::newRow("a CASE of a datetime CAST and a date text")
        << "SELECT CASE WHEN 1 = 0 THEN CAST('20240105' AS DATETIME) ELSE '20240101' END" << "{ts'2024-01-01 00:00:00'}";
    QTest::newRow("a CASE of a datetime column and a varchar column")
        << "SELECT CASE WHEN idempleado = 1 THEN fechaalta ELSE nombre END FROM nom10001 WHERE idempleado = 2" << noDate;
    const QString nullDate = QStringLiteral("CREATE TABLE #D (k INT, d DATETIME); INSERT INTO #D VALUES (1, '20240105'); "
                                            "INSERT INTO #D VALUES (2, NULL); ");
    QTest::newRow("COALESCE of a NULL datetime column and a date text")
        << nullDate + "SELECT COALESCE(d, '20240101') FROM #D ORDER BY k" << "{ts'2024-01-05 00:00:00'};{ts'2024-01-01 00:00:00'}";
    QTest::newRow("COALESCE of a NULL datetime column and a text that is no date")
        << nullDate + "SELECT COALESCE(d, 'abc') FROM #D ORDER BY k" << noDate;
    QTest::newRow("COALESCE of a datetime column and a date text, in MIN and a comparison")
        << nullDate + "SELECT MIN(COALESCE(d, '20240101')), (SELECT COUNT(*) FROM #D WHERE COALESCE(d, '20240101') < '20240102') FROM #D"
        << "{ts'2024-01-01 00:00:00'}|1";
    // ---- an empty text as a date
    // A text empty or of blanks is 1900-01-01 00:00 to every date type, date and datetime2 as
    // datetime and smalldatetime ("CAST and CONVERT": CAST('' AS DATE) is 1900-01-01; CAST(0 AS
    // DATE) stays 529, a number never being a date): where it meets one when the statement is read
    // (a CAST, a comparison, a CASE, COALESCE or a UNION beside a date) and when it runs (a varchar
    // value, INSERT, UPDATE).
    const QString day0 = QStringLiteral("{ts'1900-01-01 00:00:00'}");
    QTest::newRow("'' as a date") << "SELECT CAST('' AS DATE), CAST('   ' AS DATE)" << day0 + u'|' + day0;
    QTest::newRow("'' as a datetime2") << "SELECT CONVERT(DATETIME2, ''), CONVERT(DATE, ''), CONVERT(DATETIME2(0), ' ')"
                                       << day0 + u'|' + day0 + u'|' + day0;
    QTest::newRow("'' as a datetime and a smalldatetime")
        << "SELECT CAST('' AS DATETIME), CAST('' AS SMALLDATETIME)" << day0 + u'|' + day0;
    QTest::newRow("an empty varchar value as a datetime")
        << "SELECT CAST(LEFT(nombre, 0) AS DATETIME), CAST(RTRIM('  ') AS SMALLDATETIME) FROM nom10001 WHERE idempleado = 1"
        << day0 + u'|' + day0;
    QTest::newRow("an empty varchar value as a date and a datetime2")
        << "SELECT CAST(LEFT(nombre, 0) AS DATE), CAST(RTRIM('  ') AS DATETIME2(0)) FROM nom10001 WHERE idempleado = 1"
        << day0 + u'|' + day0;
    QTest::newRow("'' into a date column")
        << "CREATE TABLE #E (t DATE); INSERT INTO #E VALUES (''); SELECT t FROM #E" << day0;
    QTest::newRow("'' into a datetime2 column, by UPDATE")
        << "CREATE TABLE #E (t DATETIME2(0)); INSERT INTO #E VALUES ('20240101'); UPDATE #E SET t = LEFT('x', 0); SELECT t FROM #E"
        << day0;
    QTest::newRow("a date column = '' and > ''")
        << "CREATE TABLE #E (t DATE); INSERT INTO #E VALUES ('20240101'); INSERT INTO #E VALUES (''); "
           "SELECT (SELECT COUNT(*) FROM #E WHERE t = ''), (SELECT COUNT(*) FROM #E WHERE t > ''), (SELECT COUNT(*) FROM #E WHERE '' < t)"
        << "1|1|1";
    QTest::newRow("COALESCE of a NULL date column and ''")
        << "CREATE TABLE #E (k INT, t DATE); INSERT INTO #E VALUES (1, NULL); SELECT COALESCE(t, ''), ISNULL(t, ' ') FROM #E"
        << day0 + u'|' + day0;
    QTest::newRow("a UNION of a date column and ''")
        << "CREATE TABLE #E (t DATE); INSERT INTO #E VALUES ('20240101'); SELECT t FROM #E UNION ALL SELECT '' ORDER BY 1"
        << day0 + ";{ts'2024-01-01 00:00:00'}";
    QTest::newRow("a CASE of a datetime2 column and ''")
        << "CREATE TABLE #E (k INT, t DATETIME2(0)); INSERT INTO #E VALUES (1, '20240101 10:00:00'); INSERT INTO #E VALUES (2, NULL); "
           "SELECT CASE WHEN t IS NULL THEN '' ELSE t END FROM #E ORDER BY k"
        << "{ts'2024-01-01 10:00:00'};" + day0;
    QTest::newRow("a number as a date is still refused") << "SELECT CAST(0 AS DATE)" << "#529";
    // ---- a datetime decides the type of the values beside it
    // In a CASE, COALESCE, ISNULL and a UNION's column a datetime or smalldatetime (a column, a
    // CAST, GETDATE()) ranks above every text and number: '' becomes 1900-01-01 00:00 and a number
    // n that many days after it, as CAST makes them ("datetime": an int converts implicitly).
    // ISNULL has its first value's type.
    const QString nulls = QStringLiteral("CREATE TABLE #D (k INT, d DATETIME, s SMALLDATETIME); INSERT INTO #D VALUES (1, '20240105', "
                                         "'20240105'); INSERT INTO #D VALUES (2, NULL, NULL); ");
    QTest::newRow("ISNULL of a NULL datetime and smalldatetime column and ''")
        << nulls + "SELECT ISNULL(d, ''), ISNULL(s, '') FROM #D ORDER BY k"
        << "{ts'2024-01-05 00:00:00'}|{ts'2024-01-05 00:00:00'};{ts'1900-01-01 00:00:00'}|{ts'1900-01-01 00:00:00'}";
    QTest::newRow("COALESCE of a NULL datetime column and numbers")
        << nulls + "SELECT COALESCE(d, 0), COALESCE(d, 45000), COALESCE(s, k) FROM #D ORDER BY k"
        << "{ts'2024-01-05 00:00:00'}|{ts'2024-01-05 00:00:00'}|{ts'2024-01-05 00:00:00'};"
           "{ts'1900-01-01 00:00:00'}|{ts'2023-03-17 00:00:00'}|{ts'1900-01-03 00:00:00'}";
    QTest::newRow("ISNULL of a NULL datetime column and a number")
        << nulls + "SELECT ISNULL(d, 2) FROM #D WHERE k = 2" << "{ts'1900-01-03 00:00:00'}";
    QTest::newRow("a CASE of a datetime column and a number")
        << nulls + "SELECT CASE WHEN k = 2 THEN 1 ELSE d END FROM #D ORDER BY k" << "{ts'2024-01-05 00:00:00'};{ts'1900-01-02 00:00:00'}";
    QTest::newRow("a CASE of GETDATE() and a number")
        << "SELECT CASE WHEN 1 = 0 THEN GETDATE() ELSE 7 END" << "{ts'1900-01-08 00:00:00'}";
    QTest::newRow("COALESCE of a datetime CAST and ''")
        << "SELECT COALESCE(CAST(NULL AS DATETIME), '')" << "{ts'1900-01-01 00:00:00'}";
    QTest::newRow("COALESCE of a NULL datetime column and a number past its range")
        << nulls + "SELECT COALESCE(d, 3000000) FROM #D ORDER BY k" << "#8115 Arithmetic overflow error converting expression to data type datetime.";
    QTest::newRow("MIN of a UNION of a datetime column and a number")
        << "SELECT MIN(d) FROM (SELECT fechaalta AS d FROM nom10001 UNION ALL SELECT 1) x" << "{ts'1900-01-02 00:00:00'}";
    QTest::newRow("a UNION of a datetime column, '' and a number, sorted")
        << "SELECT d FROM (SELECT fechaalta AS d FROM nom10001 WHERE idempleado = 1 UNION ALL SELECT '' UNION ALL SELECT 1) x ORDER BY d"
        << "{ts'1900-01-01 00:00:00'};{ts'1900-01-02 00:00:00'};{ts'2020-01-15 00:00:00'}";
    QTest::newRow("a UNION of a datetime column, a text that is no date and a number")
        << "SELECT fechaalta FROM nom10001 UNION ALL SELECT 'abc' UNION ALL SELECT 1" << noDate;
    // A number of any sign is that many days from 1900-01-01 (CAST(-1 AS DATETIME) is 1899-12-31,
    // -1.5 noon of 1899-12-30), a literal or an expression of a number type with a sign before it;
    // beside a date it is 206 as any number is, and CAST of it to a date 529.
    QTest::newRow("a CASE of GETDATE() and a negative number")
        << "SELECT CASE WHEN 1 = 0 THEN GETDATE() ELSE -1 END, CASE WHEN 1 = 0 THEN GETDATE() ELSE -1.5 END"
        << "{ts'1899-12-31 00:00:00'}|{ts'1899-12-30 12:00:00'}";
    QTest::newRow("COALESCE and ISNULL of a NULL datetime column and negative values")
        << nulls + "SELECT COALESCE(d, -1), COALESCE(d, -k), ISNULL(d, -2), COALESCE(d, - (k + 1)) FROM #D WHERE k = 2"
        << "{ts'1899-12-31 00:00:00'}|{ts'1899-12-30 00:00:00'}|{ts'1899-12-30 00:00:00'}|{ts'1899-12-29 00:00:00'}";
    QTest::newRow("a CASE of a datetime column and a negative int column")
        << nulls + "SELECT CASE WHEN k = 2 THEN -k ELSE d END FROM #D ORDER BY k" << "{ts'2024-01-05 00:00:00'};{ts'1899-12-30 00:00:00'}";
    QTest::newRow("MIN of a UNION of a datetime column and a negative number")
        << "SELECT MIN(d) FROM (SELECT fechaalta AS d FROM nom10001 UNION ALL SELECT -1 AS d) x" << "{ts'1899-12-31 00:00:00'}";
    QTest::newRow("COALESCE of a NULL smalldatetime column and a negative number")
        << nulls + "SELECT COALESCE(s, -1) FROM #D WHERE k = 2" << "#8115 Arithmetic overflow error converting expression to data type smalldatetime.";
    QTest::newRow("COALESCE of a date and a negative number") << "SELECT COALESCE(CAST(NULL AS DATE), -1)" << "#206";
    QTest::newRow("ISNULL of a date and a negative number")
        << "SELECT ISNULL(CAST(fechaalta AS DATE), -1) FROM nom10001" << "#206 Operand type clash: int is incompatible with date";
    QTest::newRow("a UNION of a date and a negative number")
        << "SELECT CAST(fechaalta AS DATE) FROM nom10001 UNION ALL SELECT -1" << "#206";
    QTest::newRow("CAST of a negative number to a date")
        << "SELECT CAST(-1 AS DATE)" << "#529 Explicit conversion from data type int to date is not allowed.";
    QTest::newRow("CONVERT of a bit column to datetime2")
        << "SELECT CONVERT(DATETIME2, activo) FROM nom10001" << "#529 Explicit conversion from data type bit to datetime2 is not allowed.";
}

// Hints and locks (RulesHints.cpp).
void hintRules()
{
    // Table hints as SQL Server 2008 R2 reads them: any of its hints after WITH (commas or blanks
    // between them), one of a short list alone without WITH; a hint it does not know is 321, a
    // hint without WITH that needs it 1018.
    QTest::newRow("UPDLOCK, HOLDLOCK") << "SELECT COUNT(*) FROM nom10001 WITH (UPDLOCK, HOLDLOCK) WHERE idempleado > 1" << "2";
    QTest::newRow("hints after an alias, a blank between them")
        << "SELECT COUNT(*) FROM nom10001 AS e WITH (ROWLOCK UPDLOCK) WHERE e.idempleado > 1" << "2";
    QTest::newRow("INDEX hint among others") << "SELECT COUNT(*) FROM nom10001 WITH (NOLOCK, INDEX(0))" << "3";
    QTest::newRow("one hint without WITH after an alias")
        << "SELECT COUNT(*) FROM nom10001 e (NOLOCK) JOIN nom10003 d (UPDLOCK) ON d.iddepartamento = e.iddepartamento" << "3";
    QTest::newRow("hints in a subquery")
        << "SELECT COUNT(*) FROM nom10003 d WHERE NOT EXISTS (SELECT 1 FROM nom10001 e WITH (UPDLOCK, HOLDLOCK) "
           "WHERE e.iddepartamento = d.iddepartamento)"
        << "0";
    QTest::newRow("unknown hint") << "SELECT COUNT(*) FROM nom10001 WITH (UPDLOCK, BANANA)"
                                  << "#321 BANANA is not a recognized table hints option.";
    QTest::newRow("SNAPSHOT came with 2014") << "SELECT COUNT(*) FROM nom10001 WITH (SNAPSHOT)" << "#321";
    QTest::newRow("HOLDLOCK without WITH") << "SELECT COUNT(*) FROM nom10001 (HOLDLOCK)"
                                           << "#1018 Incorrect syntax near 'HOLDLOCK'.";
    QTest::newRow("two hints without WITH") << "SELECT COUNT(*) FROM nom10001 e (NOLOCK, READPAST)"
                                            << "#1018 Incorrect syntax near 'READPAST'.";
    QTest::newRow("INDEX without WITH") << "SELECT COUNT(*) FROM nom10001 (INDEX(0))" << "#1018";
}

// Grammar (RulesGrammar.cpp): grouping, ORDER BY in a subquery, the select list, conditions.
void grammarRules()
{
    // Every column outside an aggregate must be in GROUP BY: 8120 (list), 8121 (HAVING), 8127 (ORDER BY).
    QTest::newRow("column not grouped") << "SELECT idempleado, codigoempleado, COUNT(*) FROM nom10001 GROUP BY idempleado" << "#8120";
    QTest::newRow("aggregate beside a column") << "SELECT MAX(idempleado), codigoempleado FROM nom10001" << "#8120";
    QTest::newRow("HAVING on a column") << "SELECT COUNT(*) FROM nom10001 HAVING idempleado > 1" << "#8121";
    QTest::newRow("ORDER BY a column not grouped")
        << "SELECT iddepartamento, COUNT(*) FROM nom10001 GROUP BY iddepartamento ORDER BY nombre" << "#8127";
    QTest::newRow("grouped expression and alias")
        << "SELECT YEAR(fechaalta) * 10 AS y, COUNT(*) n FROM nom10001 GROUP BY YEAR(fechaalta) ORDER BY y, n" << "20190|1;20200|1;20210|1";
    QTest::newRow("qualified and unqualified grouped column")
        << "SELECT e.iddepartamento, SUM(e.sueldodiario) FROM nom10001 e GROUP BY iddepartamento HAVING COUNT(*) > 1" << "1|350.5";
    QTest::newRow("outer column in a grouped subquery")
        << "SELECT d.descripcion, (SELECT COUNT(*) FROM nom10001 e WHERE e.iddepartamento = d.iddepartamento) FROM nom10003 d "
           "ORDER BY d.iddepartamento"
        << "Ventas|2;Producción|1";
    // ORDER BY in a derived table or subquery needs TOP: 1033.
    QTest::newRow("ORDER BY in a derived table")
        << "SELECT * FROM (SELECT idempleado FROM nom10001 ORDER BY idempleado) AS t" << "#1033";
    QTest::newRow("ORDER BY in an IN subquery")
        << "SELECT nombre FROM nom10001 WHERE idempleado IN (SELECT idempleado FROM nom10007 ORDER BY 1)" << "#1033";
    QTest::newRow("TOP with ORDER BY in a derived table")
        << "SELECT * FROM (SELECT TOP 1 idempleado FROM nom10001 ORDER BY idempleado DESC) AS t" << "3";
    // ORDER BY names what the select list holds. With SELECT DISTINCT every item must be one
    // of its items (its position, its alias or the same expression): 145, also an expression
    // of selected columns that is itself not selected. A UNION's ORDER BY names the columns of
    // its first member: 104. A position past the select list: 108.
    QTest::newRow("DISTINCT ordered by a column not selected")
        << "SELECT DISTINCT iddepartamento FROM nom10001 ORDER BY idempleado"
        << "#145 ORDER BY items must appear in the select list if SELECT DISTINCT is specified.";
    QTest::newRow("DISTINCT ordered by an expression of selected columns")
        << "SELECT DISTINCT iddepartamento, idempleado FROM nom10001 ORDER BY iddepartamento + idempleado" << "#145";
    QTest::newRow("DISTINCT ordered by an expression of its column")
        << "SELECT DISTINCT iddepartamento FROM nom10001 ORDER BY iddepartamento + 1" << "#145";
    QTest::newRow("DISTINCT ordered by a column of another table")
        << "SELECT DISTINCT e.iddepartamento FROM nom10001 e JOIN nom10003 d ON d.iddepartamento = e.iddepartamento "
           "ORDER BY d.iddepartamento"
        << "#145";
    QTest::newRow("DISTINCT TOP in a derived table ordered by a column not selected")
        << "SELECT COUNT(*) FROM (SELECT DISTINCT TOP 2 iddepartamento FROM nom10001 ORDER BY nombre) x" << "#145";
    QTest::newRow("DISTINCT ordered by its items")
        << "SELECT DISTINCT e.iddepartamento AS d, idempleado + 1 FROM nom10001 e "
           "ORDER BY d, iddepartamento, e.iddepartamento, (idempleado + 1) DESC, 2"
        << "1|4;1|2;2|3";
    QTest::newRow("DISTINCT * ordered by a column") << "SELECT DISTINCT * FROM nom10003 ORDER BY descripcion" << "2|Producción;1|Ventas";
    QTest::newRow("UNION ordered by a column of its second member")
        << "SELECT idempleado FROM nom10001 UNION SELECT iddepartamento FROM nom10003 ORDER BY iddepartamento"
        << "#104 ORDER BY items must appear in the select list if the statement contains a UNION, INTERSECT or EXCEPT operator.";
    QTest::newRow("UNION ordered by a column not selected")
        << "SELECT idempleado FROM nom10001 UNION SELECT iddepartamento FROM nom10003 ORDER BY nombre" << "#104";
    QTest::newRow("ORDER BY a position past the select list")
        << "SELECT nombre FROM nom10001 ORDER BY 2"
        << "#108 The ORDER BY position number 2 is out of range of the number of items in the select list.";
    QTest::newRow("DISTINCT ordered by position 0") << "SELECT DISTINCT nombre FROM nom10001 ORDER BY 0" << "#108";
    QTest::newRow("UNION ordered by the alias of its first member's name = expression")
        << "SELECT n = idempleado FROM nom10001 UNION SELECT iddepartamento FROM nom10003 ORDER BY n DESC" << "3;2;1";
    QTest::newRow("UNION ordered by a name that is no alias of name = expression")
        << "SELECT n = idempleado FROM nom10001 UNION SELECT iddepartamento FROM nom10003 ORDER BY iddepartamento" << "#104";
    // The ORDER BY's items end where the clause does: OPTION (...) and FOR XML are no items of
    // it (RulesGrammar's refused table: the stand-in takes neither), nor is OFFSET, which the
    // oldest server the program supports does not know (it came with 2012): 102 near it. An item
    // with a COLLATE of its own is another expression than the column without it (145 where the
    // select list has the column alone).
    QTest::newRow("DISTINCT ordered by its item and OFFSET")
        << "SELECT DISTINCT iddepartamento FROM nom10001 ORDER BY iddepartamento OFFSET 0 ROWS" << "#102 Incorrect syntax near 'OFFSET'.";
    QTest::newRow("DISTINCT ordered by its items and OFFSET ... FETCH")
        << "SELECT DISTINCT iddepartamento, nombre FROM nom10001 ORDER BY 1, nombre DESC OFFSET 1 ROWS FETCH NEXT 1 ROWS ONLY" << "#102";
    QTest::newRow("UNION ordered by its column and OFFSET")
        << "SELECT idempleado FROM nom10001 UNION SELECT iddepartamento FROM nom10003 ORDER BY idempleado OFFSET 1 ROWS" << "#102";
    QTest::newRow("DISTINCT ordered by its column under a collation of the item's own")
        << "SELECT DISTINCT codigoempleado FROM nom10001 ORDER BY codigoempleado COLLATE Latin1_General_CS_AS" << "#145";
    QTest::newRow("DISTINCT ordered by its item with the same collation")
        << "SELECT DISTINCT codigoempleado COLLATE Latin1_General_CS_AS AS c FROM nom10001 "
           "ORDER BY codigoempleado COLLATE Latin1_General_CS_AS DESC"
        << "003;002;001";
    // GROUP BY matches an expression of the select list as ORDER BY does a DISTINCT's: a column
    // named with or without its table is one column.
    QTest::newRow("grouped expression named with its table in the select list")
        << "SELECT YEAR(e.fechaalta), COUNT(*) FROM nom10001 e GROUP BY YEAR(fechaalta) ORDER BY 1" << "2019|1;2020|1;2021|1";
    QTest::newRow("grouped expression in parentheses")
        << "SELECT (iddepartamento + 1) * 2, COUNT(*) FROM nom10001 GROUP BY (iddepartamento + 1) ORDER BY 1" << "4|2;6|1";
    // GROUP BY expressions are matched in the tree the server parses (the GROUP BY page: with
    // GROUP BY ColumnA + ColumnB, "ColumnA + constant + ColumnB" is refused): a grouped expression
    // counts wherever it is a whole operand, in the select list, HAVING and ORDER BY; a + b + 1 is
    // (a + b) + 1, 1 + a is no a + 1.
    QTest::newRow("grouped expression as the left operand of a longer one")
        << "SELECT iddepartamento + 1 + 0, COUNT(*) FROM nom10001 GROUP BY iddepartamento + 1 ORDER BY iddepartamento + 1 + 0 DESC"
        << "3|1;2|2";
    QTest::newRow("grouped sum of two columns and a constant")
        << "SELECT idempleado + iddepartamento + 1 FROM nom10001 GROUP BY idempleado + iddepartamento ORDER BY 1" << "3;5";
    QTest::newRow("grouped sum of two columns with a constant between them")
        << "SELECT idempleado + 1 + iddepartamento FROM nom10001 GROUP BY idempleado + iddepartamento" << "#8120";
    QTest::newRow("grouped expression turned around")
        << "SELECT 1 + iddepartamento, COUNT(*) FROM nom10001 GROUP BY iddepartamento + 1" << "#8120";
    QTest::newRow("grouped product in HAVING")
        << "SELECT iddepartamento * 2, COUNT(*) FROM nom10001 GROUP BY iddepartamento * 2 HAVING iddepartamento * 2 > 2" << "4|1";
    QTest::newRow("grouped product's column alone in HAVING")
        << "SELECT iddepartamento * 2, COUNT(*) FROM nom10001 GROUP BY iddepartamento * 2 HAVING iddepartamento > 1" << "#8121";
    QTest::newRow("a CASE over a grouped expression")
        << "SELECT CASE WHEN iddepartamento + 1 > 2 THEN 'b' ELSE 'a' END, COUNT(*) FROM nom10001 GROUP BY iddepartamento + 1 "
           "ORDER BY MIN(idempleado)"
        << "a|2;b|1";
    QTest::newRow("grouped column under a collation")
        << "SELECT nombre COLLATE Latin1_General_CS_AS, COUNT(*) FROM nom10001 GROUP BY nombre COLLATE Latin1_General_CS_AS "
           "ORDER BY MIN(idempleado)"
        << "José|1;ana|1;Luis|1";
    QTest::newRow("grouped column under a collation and ORDER BY the column")
        << "SELECT nombre COLLATE Latin1_General_CS_AS, COUNT(*) FROM nom10001 GROUP BY nombre COLLATE Latin1_General_CS_AS "
           "ORDER BY nombre"
        << "#8127";
    // A select item's alias is read one way everywhere: "'alias' = expression" too (a text as the
    // alias, deprecated but taken by the server), and the name after COLLATE is no alias.
    QTest::newRow("UNION ordered by the alias of its first member's 'text' = expression")
        << "SELECT 'n' = idempleado FROM nom10001 UNION SELECT iddepartamento FROM nom10003 ORDER BY n DESC" << "3;2;1";
    QTest::newRow("'text' = expression in a grouped and a DISTINCT select list")
        << "SELECT (SELECT COUNT(*) FROM (SELECT 'd' = iddepartamento, COUNT(*) AS n FROM nom10001 GROUP BY iddepartamento) x "
           "WHERE x.d = 1 AND x.n = 2), (SELECT COUNT(*) FROM (SELECT DISTINCT TOP 5 'd' = iddepartamento FROM nom10001 ORDER BY d) y)"
        << "1|2";
    QTest::newRow("'text' = expression's alias in WHERE")
        << "SELECT 'doble' = idempleado * 2 FROM nom10001 WHERE doble > 2" << "#207";
    QTest::newRow("UNION ordered by a position past its columns")
        << "SELECT idempleado FROM nom10001 UNION SELECT iddepartamento FROM nom10003 ORDER BY 3" << "#108";
    // Grammar: WHERE cannot name a select-list alias (207); a comparison is no value
    // (102); a bare column is no condition (4145); LIKE ... ESCAPE.
    QTest::newRow("alias in WHERE") << "SELECT idempleado * 2 AS doble FROM nom10001 WHERE doble > 2" << "#207";
    QTest::newRow("SELECT 1 < 2") << "SELECT 1 < 2" << "#102";
    // An empty select list or item is a syntax error at what follows it.
    QTest::newRow("SELECT FROM") << "SELECT FROM nom10001" << "#156";
    QTest::newRow("SELECT a,,b") << "SELECT idempleado,,codigoempleado FROM nom10001" << "#102";
    QTest::newRow("SELECT a, FROM") << "SELECT idempleado, FROM nom10001" << "#156";
    QTest::newRow("empty member of a UNION") << "SELECT UNION ALL SELECT idempleado FROM nom10001" << "#156";
    QTest::newRow("bare bit column as condition") << "SELECT idempleado FROM nom10001 WHERE activo" << "#4145";
    // A searched CASE's WHEN is a condition whatever type its results have.
    QTest::newRow("bare column as a WHEN of texts") << "SELECT CASE WHEN idempleado THEN 'a' END FROM nom10001" << "#4145";
    QTest::newRow("bare number as a WHEN of texts") << "SELECT CASE WHEN 1 THEN 'a' ELSE 'b' END" << "#4145";
    QTest::newRow("simple CASE of texts") << "SELECT CASE 1 WHEN 1 THEN 'a' ELSE 'b' END" << "a";
    QTest::newRow("LIKE ESCAPE")
        << "SELECT (SELECT COUNT(*) FROM nom10003 WHERE 'a_b' LIKE 'a!_b' ESCAPE '!'), (SELECT COUNT(*) FROM nom10003 WHERE 'axb' LIKE 'a!_b' ESCAPE '!')"
        << "2|0";
}

} // namespace

// What SQL Server answers where SQLite would answer something else: the rows (a value that
// comes back as a datetime written {ts'...'}), or the error number ("#8134"). Settings are
// those of a SQL Server 2008 R2 database reached over ODBC: ANSI_WARNINGS and ARITHABORT on,
// compatibility level 100, us_english.
void TestRewriter::serverRules_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");
    typeRules();
    comparisonRules();
    arithmeticRules();
    dateRules();
    hintRules();
    grammarRules();
}

void TestRewriter::serverRules()
{
    QFETCH(QString, query);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    sql::Connection cn;
    openSmallCompany(cn, dir);
    QString got;
    try {
        if (query.startsWith(QLatin1String("UPDATE")) || query.startsWith(QLatin1String("INSERT"))) {
            got = QStringLiteral("%1 row").arg(cn.Execute(query));
        } else {
            sql::Recordset rs = cn.OpenRecordset(query);
            got = standin::rowsText(rs, standin::Dates::Marked);
        }
    } catch (const sql::Error &e) {
        got = QStringLiteral("#%1").arg(e.number());
        // "#220 text": the error's description must start with the server's text.
        const qsizetype space = expected.startsWith(u'#') ? expected.indexOf(u' ') : -1;
        if (space > 0 && e.description().startsWith(expected.mid(space + 1)))
            got += expected.mid(space);
        else if (!expected.startsWith(u'#') || space > 0)
            got += u' ' + e.description();
    }
    QCOMPARE(got, expected);
}

// A decimal(12,2) over a number literal of one or two digits (a decimal(1,0) or (2,0)) is a
// decimal of scale max(6, 2 + p2 + 1) = 6, cut toward zero: the quotient's last digit is that of
// the long division a * 10^4 / n on a's cents, never one higher, over many amounts.
void TestRewriter::decimalQuotientsCutAtTheirScale()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    sql::Connection cn;
    openSmallCompany(cn, dir);
    cn.Execute(QStringLiteral("CREATE TABLE #Q (n INT, a DECIMAL(12,2))"));
    std::vector<qint64> cents;
    quint64 seed = 12345;
    QStringList values;
    for (int i = 0; i < 100; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        cents.push_back(qint64((seed >> 11) % 10000000000ULL) * (i % 2 ? -1 : 1));   // below 10^8 in units
        values << QStringLiteral("(%1, %2.%3)")
                      .arg(i)
                      .arg(cents.back() < 0 ? QStringLiteral("-%1").arg(-cents.back() / 100) : QString::number(cents.back() / 100))
                      .arg(std::abs(cents.back()) % 100, 2, 10, QLatin1Char('0'));
    }
    cn.Execute(QStringLiteral("INSERT INTO #Q VALUES ") + values.join(u','));
    for (const int divisor : {3, 7, 9, 11, 13, 17, 23, 29, 61, 97}) {
        sql::Recordset rs =
            cn.OpenRecordset(QStringLiteral("SELECT n, CAST(a / %1 AS VARCHAR(30)) FROM #Q ORDER BY n").arg(divisor));
        QCOMPARE(rs.RecordCount(), int(cents.size()));
        for (int i = 0; !rs.Eof(); ++i, rs.MoveNext()) {
            const qint64 q = std::abs(cents[size_t(i)]) * 10000 / divisor;   // at 6 decimals, cut
            const QString expected = QStringLiteral("%1%2.%3")
                                         .arg(cents[size_t(i)] < 0 && q != 0 ? QStringLiteral("-") : QString())
                                         .arg(q / 1000000)
                                         .arg(q % 1000000, 6, 10, QLatin1Char('0'));
            QCOMPARE(rs.text(1), expected);
        }
    }
}

// The rules that depend on a column's declared type read the table as it is when the
// statement runs: a # table dropped and made again with another type is compared by its
// new type (an int column with 'abc' is error 245; a varchar column holding 'abc' matches).
void TestRewriter::rulesFollowTableMadeAgain()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    sql::Connection cn;
    openSmallCompany(cn, dir);
    const auto answer = [&cn](const QString &query) {
        try {
            sql::Recordset rs = cn.OpenRecordset(query);
            return standin::rowsText(rs);
        } catch (const sql::Error &e) {
            return QStringLiteral("#%1").arg(e.number());
        }
    };
    cn.Execute(QStringLiteral("CREATE TABLE #T (c INT)"));
    cn.Execute(QStringLiteral("INSERT INTO #T (c) VALUES (7)"));
    QCOMPARE(answer(QStringLiteral("SELECT COUNT(*) FROM #T WHERE c = 'abc'")), QStringLiteral("#245"));
    cn.Execute(QStringLiteral("DROP TABLE #T"));
    cn.Execute(QStringLiteral("CREATE TABLE #T (c VARCHAR(10))"));
    cn.Execute(QStringLiteral("INSERT INTO #T (c) VALUES ('abc')"));
    QCOMPARE(answer(QStringLiteral("SELECT COUNT(*) FROM #T WHERE c = 'abc'")), QStringLiteral("1"));
    QCOMPARE(answer(QStringLiteral("SELECT COUNT(*) FROM #T WHERE c = 7")), QStringLiteral("#245"));
    cn.Execute(QStringLiteral("DROP TABLE #T"));
    cn.Execute(QStringLiteral("CREATE TABLE #T (c INT)"));
    cn.Execute(QStringLiteral("INSERT INTO #T (c) VALUES (7)"));
    QCOMPARE(answer(QStringLiteral("SELECT COUNT(*) FROM #T WHERE c = '7'")), QStringLiteral("1"));
    QCOMPARE(answer(QStringLiteral("SELECT COUNT(*) FROM #T WHERE c = 'abc'")), QStringLiteral("#245"));
}

VIRELDO_TEST_GUILESS_MAIN(TestRewriter)
#include "tst_rewriter.moc"
