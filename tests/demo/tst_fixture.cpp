/*
 * Checks the Fixture that writes the demo's SQLite files. It writes one file per company, one for
 * nomGenerales and two per document store, and declares each table with SQL Server type names.
 * init gives every test a fresh temporary folder. Each test builds a Fixture over that folder,
 * adds companies with addCompany, fills them through the Company's typed adders or insert, and
 * reads the rows straight back through SqliteFile with the count and text helpers. The omissions
 * given to addCompany decide what later adders write, and wrong names raise std::invalid_argument.
 * Bulk mode holds the writes back until finish.
 */
#include "Catalogues.h"
#include "Fixture.h"
#include "Identifiers.h"
#include "StandardCatalogues.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace demo;

namespace {

// A query that yields no integer reads as -1, which no expected count equals, so the check fails
// instead of passing as zero.
qint64 count(SqliteFile &f, const QString &sql)
{
    return f.scalarInt(sql).value_or(-1);
}

// The stored value is read back as text, so dates, reals and group_concat lists are compared
// exactly as the file holds them.
QString text(SqliteFile &f, const QString &sql)
{
    return f.scalar(sql).toString();
}

// Declared type of a column as the file keeps it.
QString declaredType(SqliteFile &f, const QString &table, const QString &column)
{
    return text(f, QStringLiteral("SELECT type FROM pragma_table_info('%1') WHERE name='%2' COLLATE NOCASE").arg(table, column));
}

} // namespace

class TestFixture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void createsEveryDatabaseFile();
    void declaresSqlServerTypes_data();
    void declaresSqlServerTypes();
    void textComparesWithoutCase();
    void storesValuesInStandInFormat();
    void optionalColumnsCanBeLeftOut();
    void rejectsWrongOmissionsAndColumns_data();
    void rejectsWrongOmissionsAndColumns();
    void employeeDefaultsAreValid();
    void employeeHistoryFollowsStatus_data();
    void employeeHistoryFollowsStatus();
    void periodTypesTileTheirExercise_data();
    void periodTypesTileTheirExercise();
    void periodFlagsCanBeNull();
    void movementsGoToTheTableOfTheirPeriod();
    void identityColumnsGrow();
    void numericTableCells();
    void benefitTableWithoutVigencia();
    void satCataloguesAndCompanyList();
    void documentStore();
    void bulkModeCommitsOnFinish();
    void standardCataloguesInOneCall();
    void lookupsOfMissingRowsThrow();
    void programTablesOfSchemaQzt();

private:
    // Held by pointer so init can make a new, empty folder for every test and cleanup can delete
    // it. Files from one test never reach the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFixture::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFixture::cleanup()
{
    m_dir.reset();
}

void TestFixture::createsEveryDatabaseFile()
{
    Fixture f(m_dir->path());
    // The company's GUID is the one the document store below is named after, so the listing shows
    // both store files beside the company and general files.
    Company co = f.addCompany(QStringLiteral("ctEmpresa1"), {.guid = QStringLiteral("4F1C2A9E-1D2B-4C3D-9E8F-0123456789AB")});
    f.addDocumentStore(QStringLiteral("4F1C2A9E-1D2B-4C3D-9E8F-0123456789AB"));
    const QStringList files = QDir(m_dir->path()).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name);
    QCOMPARE(files, QStringList({"ctEmpresa1.db", "document_4F1C2A9E-1D2B-4C3D-9E8F-0123456789AB_content.db",
                                 "document_4F1C2A9E-1D2B-4C3D-9E8F-0123456789AB_metadata.db", "nomGenerales.db"}));
    // Every table defined for a company must exist exactly once in its file. The general loop
    // below does not limit the match by type.
    for (const TableDef &t : tables(DatabaseKind::Company))
        QVERIFY2(count(co.file(), QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='%1'").arg(t.name)) == 1,
                 qPrintable(t.name));
    for (const TableDef &t : tables(DatabaseKind::General))
        QVERIFY2(count(f.general(), QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name='%1'").arg(t.name)) == 1,
                 qPrintable(t.name));
    // The data source is "sqlite:" followed by the folder, the form the demo test opens with gCnn.
    QCOMPARE(f.dataSource(), QStringLiteral("sqlite:") + m_dir->path());
    // The company row exists and carries its document GUID.
    QCOMPARE(text(co.file(), QStringLiteral("SELECT GUIDDSL FROM nom10000")), QStringLiteral("4F1C2A9E-1D2B-4C3D-9E8F-0123456789AB"));
}

// Each row names a column and the type its file must declare. The identity column is declared
// INTEGER, not the INT of plain integer columns.
void TestFixture::declaresSqlServerTypes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("type");
    QTest::newRow("money") << "nom10007" << "importetotal" << "MONEY";
    QTest::newRow("datetime") << "nom10001" << "fechaalta" << "DATETIME";
    QTest::newRow("bit") << "nom10004" << "especie" << "BIT";
    QTest::newRow("char") << "nom10001" << "estadoempleado" << "CHAR(1)";
    QTest::newRow("varchar") << "nom10001" << "codigoempleado" << "VARCHAR(30)";
    QTest::newRow("decimal") << "nom10009" << "valor" << "DECIMAL(18,4)";
    QTest::newRow("int") << "nom10002" << "numeroperiodo" << "INT";
    QTest::newRow("identity") << "nom10007" << "idmovtopdo" << "INTEGER";
}

void TestFixture::declaresSqlServerTypes()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, type);
    Fixture f(m_dir->path());
    Company co = f.addCompany(QStringLiteral("ctEmpresa1"));
    QCOMPARE(declaredType(co.file(), table, column), type);
}

void TestFixture::textComparesWithoutCase()
{
    Fixture f(m_dir->path());
    Company co = f.addCompany(QStringLiteral("ctEmpresa1"));
    co.addEmployee({.codigo = QStringLiteral("ABC01")});
    co.addConcept({.tipo = 'P', .numero = 1, .descripcion = QStringLiteral("Sueldo")});
    // A lowercase code finds the employee stored as "ABC01", and 'p' and "SUELDO" find the concept
    // written as 'P' and "Sueldo".
    QCOMPARE(count(co.file(), QStringLiteral("SELECT COUNT(*) FROM nom10001 WHERE codigoempleado='abc01'")), 1);
    QCOMPARE(count(co.file(), QStringLiteral("SELECT COUNT(*) FROM nom10004 WHERE tipoconcepto='p' AND descripcion='SUELDO'")), 1);
    // Compared without case, "ABC01" sorts below a run of lowercase z, so the range holds it.
    QCOMPARE(count(co.file(), QStringLiteral("SELECT COUNT(*) FROM nom10001 WHERE codigoempleado<='zzzzzzzzzzzzzzzzzzzzzzzzzzzzzz'")), 1);
}

void TestFixture::storesValuesInStandInFormat()
{
    Fixture f(m_dir->path());
    Company co = f.addCompany(QStringLiteral("ctEmpresa1"));
    // Dates are stored as "yyyy-MM-dd HH:mm:ss" text with a midnight time. sueldoDiario 312.456789
    // is expected back as the real 312.4568, four decimals.
    const int emp = co.addEmployee({.fechaAlta = QDate(2021, 3, 4), .sueldoDiario = 312.456789});
    QCOMPARE(text(co.file(), QStringLiteral("SELECT fechaalta FROM nom10001 WHERE idempleado=%1").arg(emp)),
             QStringLiteral("2021-03-04 00:00:00"));
    QCOMPARE(count(co.file(), QStringLiteral("SELECT COUNT(*) FROM nom10001 WHERE fechabaja IS NULL AND fechareingreso IS NULL")), 1);
    QCOMPARE(text(co.file(), QStringLiteral("SELECT typeof(sueldodiario) || ' ' || sueldodiario FROM nom10001")),
             QStringLiteral("real 312.4568"));
    // calculoptu, not set by the test, is expected to be stored as the integer 1.
    QCOMPARE(text(co.file(), QStringLiteral("SELECT typeof(calculoptu) || ' ' || calculoptu FROM nom10001")),
             QStringLiteral("integer 1"));
    // insert takes column-value pairs. A QDateTime keeps its time to the second.
    co.insert(QStringLiteral("nom10043"), {{"IdEmpleado", emp}, {"FechaEmision", QDateTime(QDate(2025, 2, 3), QTime(14, 5, 9))}});
    QCOMPARE(text(co.file(), QStringLiteral("SELECT FechaEmision FROM nom10043")), QStringLiteral("2025-02-03 14:05:09"));
}

void TestFixture::optionalColumnsCanBeLeftOut()
{
    Fixture f(m_dir->path());
    // An entry "table.column" leaves out one column; a bare table name leaves out the whole table.
    Company old = f.addCompany(QStringLiteral("ctAntigua"),
                               {.omit = {{"nom10000.GUIDDSL", "nom10000.FactorNoDeducExento", "nom10001.ClabeInterbancaria",
                                          "nom10001.CorreoElectronico", "nom10004.ClaveAgrupadoraSAT", "nom10004.TipoClaveSAT",
                                          "nom10051.FechaInicioVigencia", "nom10043", "nom10044"}}});
    QCOMPARE(declaredType(old.file(), "nom10000", "GUIDDSL"), QString());
    QCOMPARE(declaredType(old.file(), "nom10001", "ClabeInterbancaria"), QString());
    QCOMPARE(declaredType(old.file(), "nom10004", "TipoClaveSAT"), QString());
    QCOMPARE(count(old.file(), "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('nom10043','nom10044')"), 0);
    // has() answers from the same omissions, for a column or for a whole table.
    QVERIFY(!old.has("nom10001", "ClabeInterbancaria"));
    QVERIFY(old.has("nom10001", "codigoempleado"));
    QVERIFY(!old.has("nom10043"));
    // The typed adders drop what the company lacks; the rest of the row is written.
    old.addEmployee({.codigo = QStringLiteral("7"), .extra = {{"ClabeInterbancaria", QStringLiteral("032180000118359719")}}});
    // Both SAT columns of nom10004 are omitted here, yet the concept row is still written.
    old.addConcept({.claveSat = QStringLiteral("001"), .tipoClaveSat = QStringLiteral("P")});
    QCOMPARE(count(old.file(), "SELECT COUNT(*) FROM nom10001 WHERE codigoempleado='7'"), 1);
    QCOMPARE(count(old.file(), "SELECT COUNT(*) FROM nom10004"), 1);

    // A company added without omissions gets the full columns. The general list then holds both
    // companies.
    Company full = f.addCompany(QStringLiteral("ctNueva"));
    QCOMPARE(declaredType(full.file(), "nom10001", "ClabeInterbancaria"), QStringLiteral("VARCHAR(18)"));
    QCOMPARE(text(f.general(), "SELECT COUNT(*) FROM NOM10000"), QStringLiteral("2"));
}

// Rows with only an omission test addCompany. Rows with a table and column test insert on an
// accepted company. The last row omits a column validly and then inserts into it, which must throw
// as well.
void TestFixture::rejectsWrongOmissionsAndColumns_data()
{
    QTest::addColumn<QString>("omission");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("required column") << "nom10001.codigoempleado" << "" << "";
    QTest::newRow("unknown column") << "nom10001.nada" << "" << "";
    QTest::newRow("required table") << "nom10001" << "" << "";
    QTest::newRow("unknown table") << "nom99999" << "" << "";
    QTest::newRow("insert unknown column") << "" << "nom10001" << "codigoempleadx";
    QTest::newRow("insert unknown table") << "" << "nom10099" << "x";
    QTest::newRow("insert left-out column") << "nom10001.CorreoElectronico" << "nom10001" << "CorreoElectronico";
}

void TestFixture::rejectsWrongOmissionsAndColumns()
{
    QFETCH(QString, omission);
    QFETCH(QString, table);
    QFETCH(QString, column);
    Fixture f(m_dir->path());
    // Only no omission, or the optional CorreoElectronico, is valid here. Every other omission
    // must be refused by addCompany itself, which ends the row.
    const bool omissionIsValid = omission.isEmpty() || omission == QLatin1String("nom10001.CorreoElectronico");
    if (!omissionIsValid) {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, f.addCompany("ctMal", {.omit = {{omission}}}));
        return;
    }
    // An empty omission becomes an empty omit list rather than a list holding one empty string.
    Company co = f.addCompany("ctMal", {.omit = {omission.isEmpty() ? QStringList() : QStringList{omission}}});
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, co.insert(table, {{column, 1}}));
}

void TestFixture::employeeDefaultsAreValid()
{
    Fixture f(m_dir->path());
    Company co = f.addCompany(QStringLiteral("ctEmpresa1"));
    // The first employee of a company is expected to get id 1.
    const int id = co.addEmployee({.nombre = QStringLiteral("María Inés"), .apellidoPaterno = QStringLiteral("Ibáñez"),
                                   .apellidoMaterno = QStringLiteral("Ávila"), .fechaNacimiento = QDate(1988, 2, 29),
                                   .sexo = 'F'});
    QCOMPARE(id, 1);
    // RFC and CURP are rebuilt from their stored parts around the birth date as yymmdd. 1988-02-29
    // formats as "19880229", and substr from 3 gives "880229".
    Statement st = co.file().prepare(
        "SELECT codigoempleado, nombrelargo, rfc||substr(strftime('%Y%m%d',fechanacimiento),3)||homoclave,"
        " curpi||substr(strftime('%Y%m%d',fechanacimiento),3)||curpf, numerosegurosocial, sueldointegrado FROM nom10001");
    QVERIFY(st.next());
    // The default code is the id padded to five digits, "00001".
    QCOMPARE(st.columnText(0), QStringLiteral("00001"));
    // The long name is paternal surname, maternal surname, then given names.
    QCOMPARE(st.columnText(1), QStringLiteral("Ibáñez Ávila María Inés"));
    QVERIFY2(ids::isValidRfc(st.columnText(2)), qPrintable(st.columnText(2)));
    QVERIFY2(ids::isValidCurp(st.columnText(3)), qPrintable(st.columnText(3)));
    // The eleventh CURP character carries the sex, and 'F' is expected there as "M".
    QCOMPARE(st.columnText(3).mid(10, 1), QStringLiteral("M"));
    QVERIFY(ids::isValidNss(st.columnText(4)));
    QCOMPARE(st.columnDouble(5), 524.65); // 500 x 1.0493
    // An employee with every field left at its default still gets the next id, 2.
    QCOMPARE(co.addEmployee({}), 2);
}

// What nom10020 must hold for each status: only the hire, hire then leave, or hire, leave and
// re-entry.
void TestFixture::employeeHistoryFollowsStatus_data()
{
    QTest::addColumn<QChar>("status");
    QTest::addColumn<QDate>("baja");
    QTest::addColumn<QDate>("reingreso");
    QTest::addColumn<QString>("events");
    QTest::newRow("active") << QChar('A') << QDate() << QDate() << "A";
    QTest::newRow("left") << QChar('B') << QDate(2024, 6, 30) << QDate() << "A,B";
    QTest::newRow("re-entered") << QChar('R') << QDate(2024, 6, 30) << QDate(2025, 1, 6) << "A,B,R";
}

void TestFixture::employeeHistoryFollowsStatus()
{
    QFETCH(QChar, status);
    QFETCH(QDate, baja);
    QFETCH(QDate, reingreso);
    QFETCH(QString, events);
    Fixture f(m_dir->path());
    Company co = f.addCompany(QStringLiteral("ctEmpresa1"));
    co.addEmployee({.status = char(status.unicode()), .fechaBaja = baja, .fechaReingreso = reingreso});
    // The ordered subquery makes group_concat join the keys by date, with ties broken by id, for
    // example "A,B,R".
    QCOMPARE(text(co.file(), "SELECT group_concat(clavebajareingreso) FROM (SELECT clavebajareingreso FROM nom10020 ORDER BY fecha, idbajareingreso)"),
             events);
    QCOMPARE(text(co.file(), "SELECT estadoempleado FROM nom10001"), QString(status));
    // With history off, the second employee, id 2, gets no rows in nom10020.
    co.addEmployee({.history = false});
    QCOMPARE(count(co.file(), "SELECT COUNT(*) FROM nom10020 WHERE idempleado=2"), 0);
}

// The last period runs to 31 December and takes the days left over. Weekly 2025 starts it on 24
// December, eight days; leap 2024 starts it on 23 December, nine; semi-monthly 2024 starts it on
// 16 December, sixteen.
void TestFixture::periodTypesTileTheirExercise_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("periods");
    QTest::addColumn<QString>("lastStart");
    QTest::newRow("weekly") << 7 << 2025 << 52 << "2025-12-24 00:00:00";
    QTest::newRow("weekly leap") << 7 << 2024 << 52 << "2024-12-23 00:00:00";
    QTest::newRow("every two weeks") << 14 << 2025 << 26 << "2025-12-17 00:00:00";
    QTest::newRow("semi-monthly") << 15 << 2024 << 24 << "2024-12-16 00:00:00";
    QTest::newRow("monthly") << 30 << 2025 << 12 << "2025-12-01 00:00:00";
}

void TestFixture::periodTypesTileTheirExercise()
{
    QFETCH(int, days);
    QFETCH(int, year);
    QFETCH(int, periods);
    QFETCH(QString, lastStart);
    Fixture f(m_dir->path());
    Company co = f.addCompany(QStringLiteral("ctEmpresa1"));
    // Periods are made only for the listed year, so every row of nom10002 below belongs to this
    // type.
    const int t = co.addPeriodType({.dias = days, .ejercicio = year, .periodoTrabajo = 3, .exercises = {year}});
    SqliteFile &db = co.file();
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM nom10002 WHERE idtipoperiodo=%1").arg(t)), periods);
    // Period numbers run without gaps, so the max minus the min plus one equals the count.
    QCOMPARE(count(db, "SELECT MAX(numeroperiodo) - MIN(numeroperiodo) + 1 FROM nom10002"), periods);
    QCOMPARE(text(db, "SELECT MIN(fechainicio) FROM nom10002"), QStringLiteral("%1-01-01 00:00:00").arg(year));
    QCOMPARE(text(db, "SELECT MAX(fechafin) FROM nom10002"), QStringLiteral("%1-12-31 00:00:00").arg(year));
    QCOMPARE(text(db, "SELECT fechainicio FROM nom10002 ORDER BY numeroperiodo DESC LIMIT 1"), lastStart);
    // Each period starts the day after the previous one ends.
    QCOMPARE(count(db, "SELECT COUNT(*) FROM nom10002 a JOIN nom10002 b ON b.numeroperiodo=a.numeroperiodo+1 "
                       "WHERE julianday(b.fechainicio) - julianday(a.fechafin) <> 1"),
             0);
    // Paid days plus rest days add up to the calendar days.
    QCOMPARE(count(db, "SELECT COUNT(*) FROM nom10002 WHERE julianday(fechafin)-julianday(fechainicio)+1 <> diasdepago+septimos"), 0);
    // Each month has one period that starts it and one that ends it, and the year has six IMSS
    // bimesters, each with one start and one end flag.
    QCOMPARE(count(db, "SELECT COUNT(DISTINCT mes) FROM nom10002"), 12);
    QCOMPARE(count(db, "SELECT SUM(iniciomes) FROM nom10002"), 12);
    QCOMPARE(count(db, "SELECT SUM(finmes) FROM nom10002"), 12);
    QCOMPARE(count(db, "SELECT SUM(ciniciobimestreimss) FROM nom10002"), 6);
    QCOMPARE(count(db, "SELECT SUM(cfinbimestreimss) FROM nom10002"), 6);
    // The working period given at creation is kept in nom10023.
    QCOMPARE(count(db, "SELECT periodotrabajo FROM nom10023"), 3);
}

void TestFixture::periodFlagsCanBeNull()
{
    Fixture f(m_dir->path());
    Company co = f.addCompany(QStringLiteral("ctEmpresa1"));
    // With flags off, the four flag columns stay NULL. The second type has no exercises and adds
    // no periods, so all 52 rows come from the first type.
    co.addPeriodType({.exercises = {2024}, .flags = false});
    co.addPeriodType({.ejercicio = 0, .periodoTrabajo = 5, .exercises = {}});
    QCOMPARE(count(co.file(), "SELECT COUNT(*) FROM nom10002 WHERE iniciomes IS NULL AND finmes IS NULL "
                              "AND ciniciobimestreimss IS NULL AND cfinbimestreimss IS NULL"),
             52);
    // A type without an exercise has no working period.
    QCOMPARE(count(co.file(), "SELECT periodotrabajo FROM nom10023 WHERE idtipoperiodo=2"), 0);
}

void TestFixture::movementsGoToTheTableOfTheirPeriod()
{
    Fixture f(m_dir->path());
    Company co = f.addCompany(QStringLiteral("ctEmpresa1"));
    // Periods exist for 2024 and 2025, and the working period is period 10 of 2025.
    const int t = co.addPeriodType({.ejercicio = 2025, .periodoTrabajo = 10, .exercises = {2024, 2025}});
    const int emp = co.addEmployee({});
    const int c = co.addConcept({});
    // Only the movement in the working period (2025, period 10) goes to nom10008. Period 9 of 2025
    // and period 10 of 2024 go to nom10007, unless Where::Current sends one to nom10008.
    co.addMovement({.idEmpleado = emp, .idPeriodo = co.periodId(t, 2025, 10), .idConcepto = c, .importeTotal = 3500});
    co.addMovement({.idEmpleado = emp, .idPeriodo = co.periodId(t, 2025, 9), .idConcepto = c, .importeTotal = 3400});
    co.addMovement({.idEmpleado = emp, .idPeriodo = co.periodId(t, 2024, 10), .idConcepto = c, .importeTotal = 3300});
    co.addMovement({.idEmpleado = emp, .idPeriodo = co.periodId(t, 2025, 9), .idConcepto = c, .importeTotal = 1,
                    .where = Where::Current});
    QCOMPARE(text(co.file(), "SELECT group_concat(importetotal) FROM nom10008"), QStringLiteral("3500,1"));
    QCOMPARE(text(co.file(), "SELECT group_concat(importetotal) FROM nom10007"), QStringLiteral("3400,3300"));
    const int fal = co.addIncidenceType({});
    // Left unset, idtarjetaincapacidad is stored as 0 and the date as midnight text.
    co.addIncidence({.idEmpleado = emp, .idPeriodo = co.periodId(t, 2025, 10), .idTipoIncidencia = fal,
                     .fecha = QDate(2025, 3, 5)});
    co.addIncidence({.idEmpleado = emp, .idPeriodo = co.periodId(t, 2025, 2), .idTipoIncidencia = fal,
                     .fecha = QDate(2025, 1, 9), .valor = 2.30});
    QCOMPARE(count(co.file(), "SELECT COUNT(*) FROM nom10010 WHERE fecha='2025-03-05 00:00:00' AND idtarjetaincapacidad=0"), 1);
    // The real 2.30 reads back as "2.3".
    QCOMPARE(text(co.file(), "SELECT valor FROM nom10009"), QStringLiteral("2.3"));
    // periodId throws for a year with no generated periods instead of returning an id.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, co.periodId(t, 2023, 1));
}

void TestFixture::identityColumnsGrow()
{
    Fixture f(m_dir->path());
    Company co = f.addCompany(QStringLiteral("ctEmpresa1"));
    // Where::Historic sends both movements to nom10007, the table the DELETE below targets.
    const qint64 a = co.addMovement({.idEmpleado = 1, .idPeriodo = 1, .idConcepto = 1, .where = Where::Historic});
    const qint64 b = co.addMovement({.idEmpleado = 1, .idPeriodo = 1, .idConcepto = 1, .where = Where::Historic});
    QVERIFY(b > a);
    // Removing the newest row is exactly when a plain rowid would hand its id out again; c must
    // still exceed b.
    co.exec(QStringLiteral("DELETE FROM nom10007 WHERE idmovtopdo=%1").arg(b));
    const qint64 c = co.addMovement({.idEmpleado = 1, .idPeriodo = 1, .idConcepto = 1, .where = Where::Historic});
    QVERIFY(c > b); // an identity is never reused
}

void TestFixture::numericTableCells()
{
    Fixture f(m_dir->path());
    Company co = f.addCompany(QStringLiteral("ctEmpresa1"));
    // Each row is a date and a value. A row with a null date is still written, with only its
    // value.
    co.addNumericTable(5, QStringLiteral("UMA"),
                       {{QDate(2024, 2, 1), 108.57}, {QDate(2025, 2, 1), 113.14}, {QVariant(), 1.0}},
                       {QStringLiteral("FECHA"), QStringLiteral("VALOR")});
    // Column 0 holds the date with valor NULL, one cell for each of the two dated rows.
    QCOMPARE(count(co.file(), "SELECT COUNT(*) FROM nom10029 WHERE numerotabla=5 AND numerocolumna=0 AND fecha IS NOT NULL AND valor IS NULL"), 2);
    // Rows are numbered from 0, so row 1 is the 2025 date and its value is 113.14.
    QCOMPARE(text(co.file(), "SELECT valor FROM nom10029 WHERE numerorenglon=1 AND numerocolumna=1"), QStringLiteral("113.14"));
    // The undated row keeps only its value cell.
    QCOMPARE(count(co.file(), "SELECT COUNT(*) FROM nom10029 WHERE numerorenglon=2"), 1);
    QCOMPARE(count(co.file(), "SELECT COUNT(*) FROM nom10028 WHERE numerotabla=5"), 2);
    // The description is found without case, so 'uma' matches "UMA".
    QCOMPARE(text(co.file(), "SELECT numerotabla FROM nom10027 WHERE descripcion='uma'"), QStringLiteral("5"));
}

void TestFixture::benefitTableWithoutVigencia()
{
    Fixture f(m_dir->path());
    Company co = f.addCompany(QStringLiteral("ctEmpresa1"), {.omit = {{"nom10051.FechaInicioVigencia"}}});
    co.addBenefitTable(1, QStringLiteral("De ley"), {{.antiguedad = 1, .diasVacaciones = 6}, {.antiguedad = 2, .diasVacaciones = 8}});
    // The table is written without the omitted column: 6 + 8 = 14 vacation days.
    QCOMPARE(count(co.file(), "SELECT SUM(DiasVacaciones) FROM nom10051 WHERE IDTablaPrestacion=1"), 14);
}

void TestFixture::satCataloguesAndCompanyList()
{
    Fixture f(m_dir->path());
    f.addSatCatalogues();
    f.addSat(QStringLiteral("SATCatBancos"), QStringLiteral("999"), QStringLiteral("BANCO DE PRUEBA"));
    // A company entry with an empty path, the kind the demo test skips when listing companies.
    f.addCompanyEntry(7, QString(), QStringLiteral("Empresa sin base"));
    // NOM10000 is not a SAT catalogue, so addSat refuses it.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, f.addSat(QStringLiteral("NOM10000"), "1", "x"));
    QCOMPARE(text(f.general(), "SELECT Descripcion FROM SATCatBancos WHERE ClaveBanco='072'"), QStringLiteral("BANORTE"));
    QCOMPARE(text(f.general(), "SELECT Descripcion FROM SATCatEntidadFederativa WHERE ClaveEstado='mic'"), QStringLiteral("Michoacán"));
    QCOMPARE(count(f.general(), "SELECT COUNT(*) FROM SATCatTipoContrato WHERE ClaveTipoContrato='01'"), 1);
    // Every standard catalogue must have at least nine rows.
    for (const SatCatalogue &c : satCatalogues())
        QVERIFY2(count(f.general(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.table)) >= 9, qPrintable(c.table));
    QCOMPARE(count(f.general(), "SELECT COUNT(*) FROM NOM10000 WHERE RutaEmpresa=''"), 1);
    // Database names are compared without regard to case, as the server does.
    f.addCompany(QStringLiteral("ctUna"));
    // "CTUNA" equals "ctUna" when case is ignored, so the second company is refused and the list
    // keeps one entry.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, f.addCompany(QStringLiteral("CTUNA")));
    QCOMPARE(count(f.general(), "SELECT COUNT(*) FROM NOM10000 WHERE RutaEmpresa='ctUna'"), 1);
}

void TestFixture::documentStore()
{
    Fixture f(m_dir->path());
    DocumentStore store = f.addDocumentStore(QStringLiteral("abc"));
    // The key is given in lowercase and must be stored in uppercase.
    store.addContent(QStringLiteral("6f1e0c2a-aaaa-bbbb-cccc-0123456789ab"), QStringLiteral("<cfdi:Comprobante/>"));
    store.addMetadata(QStringLiteral("6f1e0c2a-aaaa-bbbb-cccc-0123456789ab"), 12, QStringLiteral("Semanal"), 3210.5);
    // Keys are kept in upper case, as the program asks for them.
    QCOMPARE(text(store.contentFile(), "SELECT GuidDocument FROM DocumentContent"),
             QStringLiteral("6F1E0C2A-AAAA-BBBB-CCCC-0123456789AB"));
    QCOMPARE(text(store.metadataFile(), "SELECT TotalPayRoll FROM Documento"), QStringLiteral("3210.5"));
}

void TestFixture::bulkModeCommitsOnFinish()
{
    {
        Fixture f(m_dir->path(), {.bulk = true});
        Company co = f.addCompany(QStringLiteral("ctEmpresa1"));
        co.addEmployee({});
        // A second reader sees nothing before finish.
        SqliteFile reader(QDir(m_dir->path()).filePath("ctEmpresa1.db"));
        // Before finish, the second reader cannot even count the rows and gets a SqliteError.
        QVERIFY_THROWS_EXCEPTION(SqliteError, reader.scalarInt("SELECT COUNT(*) FROM nom10001"));
        f.finish();
        QCOMPARE(count(reader, "SELECT COUNT(*) FROM nom10001"), 1);
        // finish also leaves two indexes on nom10007.
        QCOMPARE(count(reader, "SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND tbl_name='nom10007'"), 2);
    }
}

void TestFixture::standardCataloguesInOneCall()
{
    Fixture f(m_dir->path());
    Company co = f.addCompany(QStringLiteral("ctEmpresa1"));
    co.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Quincenal"), .dias = 15});
    co.addPeriodType({.id = 2, .nombre = QStringLiteral("Periodo Semanal"), .dias = 7});
    // An extraordinary type with zero days and no exercises. The account tables below must still
    // give it a column.
    co.addPeriodType({.id = 3, .nombre = QStringLiteral("Periodo Extraordinario"), .dias = 0, .exercises = {}});
    // One call adds the concepts, incidence types, accumulation links and tables, using the period
    // types already added.
    addStandardCatalogues(co);
    SqliteFile &db = co.file();
    QCOMPARE(count(db, "SELECT COUNT(*) FROM nom10004 WHERE tipoconcepto='N'"), 1);
    QCOMPARE(text(db, QStringLiteral("SELECT descripcion FROM nom10004 WHERE idconcepto=%1").arg(co.conceptId('D', 45))),
             QStringLiteral("I.S.R. (mes)"));
    QCOMPARE(text(db, QStringLiteral("SELECT tipoincidencia FROM nom10022 WHERE idtipoincidencia=%1").arg(co.incidenceTypeId("HE2"))),
             QStringLiteral("H"));
    // Accumulation type 22 is expected to link five rows with tipo '3'.
    QCOMPARE(count(db, "SELECT COUNT(*) FROM nom10012 WHERE idtipoacumulado=22 AND tipo='3'"), 5);
    // No in-kind concept may be linked to accumulation type 1.
    QCOMPARE(count(db, "SELECT COUNT(*) FROM nom10012 m JOIN nom10004 c USING(idconcepto) WHERE m.idtipoacumulado=1 AND c.especie=1"), 0);
    // The account-digit tables get one column per period type, the extraordinary one too
    // (the journal entry of a bonus period looks for it), named after it.
    for (const char *table : {"P", "O", "N", "D"})
        QCOMPARE(text(db, QStringLiteral("SELECT group_concat(descripcion, '|') FROM (SELECT c.descripcion FROM nom10028 c JOIN "
                                         "nom10027 t USING(numerotabla) WHERE t.descripcion='%1' ORDER BY numerocolumna)")
                              .arg(QLatin1String(table))),
                 QStringLiteral("CONCEPTO|Cta QUINCENAL|Cta SEMANAL|Cta EXTRAORDINARIO"));
    // The proration table gets its four column headings by name.
    QCOMPARE(count(db, "SELECT COUNT(*) FROM nom10028 c JOIN nom10027 t USING(numerotabla) WHERE t.descripcion='PRORRATEOPOLIZA' "
                       "AND c.descripcion IN ('NUMERODEPTO','CUENTA','SEGMENTO','PORCENTAJE')"),
             4);
    // Every standard concept must resolve to an id, and conceptId throws for any that is missing.
    for (const StandardConcept &c : standardConcepts())
        QVERIFY(co.conceptId(c.tipo, c.numero) > 0);
    // The benefit rows carry two distinct years of FechaInicioVigencia.
    QCOMPARE(count(db, "SELECT COUNT(DISTINCT substr(FechaInicioVigencia,1,4)) FROM nom10051"), 2);
}

void TestFixture::lookupsOfMissingRowsThrow()
{
    Fixture f(m_dir->path());
    Company co = f.addCompany(QStringLiteral("ctEmpresa1"));
    // Lookups on an empty company throw rather than returning 0.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, co.conceptId('P', 1));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, co.incidenceTypeId("VAC"));
    co.addConcept({.tipo = 'P', .numero = 1});
    QCOMPARE(co.conceptId('p', 1), 1); // kinds compare without regard to case, as on the server
}

void TestFixture::programTablesOfSchemaQzt()
{
    Fixture f(m_dir->path());
    Company co = f.addCompany(QStringLiteral("ctEmpresa1"));
    QCOMPARE(count(co.file(), "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'qzt.%'"), 0); // first run: no schema
    // The first addClasifCEN creates the schema marker and the table.
    co.addClasifCEN(4, 0, QStringLiteral("Nivel"));
    co.addClasifCEN(4, 2, QStringLiteral("Técnico"));
    // The lowercase name "validarfc" resolves to the ValidaRFC table.
    co.addQzt(QStringLiteral("validarfc"), {{"IdEmp", 7}, {"StatusFlag", 1}, {"StatusDate", QDateTime(QDate(2025, 3, 1), QTime(8, 5, 0))}});
    // The schema marker and the tables are stored as the stand-in driver stores them.
    QCOMPARE(count(co.file(), "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('qzt.', 'qzt.ClasifCEN', 'qzt.ValidaRFC')"), 3);
    QCOMPARE(declaredType(co.file(), "qzt.ClasifCEN", "DscCampExtN"), QStringLiteral("VARCHAR(80)"));
    QCOMPARE(declaredType(co.file(), "qzt.ValidaRFC", "StatusDate"), QStringLiteral("DATETIME2(0)"));
    // DscCampExtN is declared NOT NULL. Comment is not, so leaving it unset stores NULL.
    QCOMPARE(count(co.file(), "SELECT \"notnull\" FROM pragma_table_info('qzt.ClasifCEN') WHERE name='DscCampExtN'"), 1);
    QCOMPARE(count(co.file(), "SELECT \"notnull\" FROM pragma_table_info('qzt.ValidaRFC') WHERE name='Comment'"), 0);
    QCOMPARE(text(co.file(), "SELECT DscCampExtN FROM \"qzt.ClasifCEN\" WHERE NumCampExtN=4 AND ValCampExtN=2"), QStringLiteral("Técnico"));
    QCOMPARE(text(co.file(), "SELECT StatusDate || '/' || ifnull(Comment, 'null') FROM \"qzt.ValidaRFC\""),
             QStringLiteral("2025-03-01 08:05:00/null"));
    // An unknown qzt table is refused, and so is an unknown column of a known one.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, co.addQzt(QStringLiteral("Otra"), {{"x", 1}}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, co.addQzt(QStringLiteral("ReportesLR"), {{"NumRepx", 1}}));
}

VIRELDO_TEST_GUILESS_MAIN(TestFixture)
#include "tst_fixture.moc"
