// Connection and Recordset on the stand-in.

#include "Connection.h"
#include "SqliteDriver.h"
#include "StandInFixture.h"
#include "WorkPulse.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

class TestConnection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void opensFromTheOleDbString();
    void relativeFolderAndCase();
    void missingFolderFailsClearly();
    void closedConnectionRefuses();
    void defaultDatabaseSwitching();
    void recordsetNavigation();
    void largeResultKeepsEveryRow();
    void repeatedTextsReadBackPerRow();
    void fieldOutlivesItsRecordset();
    void fieldTypedReads();
    void storedDatesReadAsWritten_data();
    void storedDatesReadAsWritten();
    void rowsAffected();
    void nestedRecordsets();
    void globalTempTablesSeenBySecondConnection();
    void tempTablesArePerConnection();
    void manyDatabasesPastTheAttachLimit();
    void commandTimeoutStopsLongStatement();
    void longStatementKeepsBeating();
    void missingObjectsGiveServerNumbers_data();
    void missingObjectsGiveServerNumbers();
    void refusalKeepsTheStatementApart_data();
    void refusalKeepsTheStatementApart();
    void untranslatedFailuresAreUserRaised_data();
    void untranslatedFailuresAreUserRaised();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString cs() const { return QStringLiteral("sqlite:") + m_dir->path(); }
    void openWithNumbers(sql::Connection &cn, int count);
};

void TestConnection::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    standin::buildSmallFolder(m_dir->path());
}

void TestConnection::opensFromTheOleDbString()
{
    sql::Connection cn;
    cn.ConnectionString = QStringLiteral("provider=SQLNCLI10;data source=sqlite:%1; persist security info=True; user id=sa; password=x;")
                              .arg(m_dir->path());
    QCOMPARE(cn.State(), sql::ObjectState::Closed);
    cn.Open();
    QCOMPARE(cn.State(), sql::ObjectState::Open);
    QCOMPARE(cn.DefaultDatabase(), QStringLiteral("master"));
    cn.SetDefaultDatabase(QStringLiteral("nomGenerales"));
    sql::Connection withCatalog;
    withCatalog.Open(cn.ConnectionString + QStringLiteral("initial catalog=ctEmpresa2;"));
    QCOMPARE(withCatalog.DefaultDatabase(), QStringLiteral("ctEmpresa2"));
    sql::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT RutaEmpresa FROM dbo.NOM10000 ORDER BY IDEmpresa"));
    QCOMPARE(standin::rowsText(rs), QStringLiteral("ctEmpresa1;ctEmpresa2"));
    cn.Close();
    QCOMPARE(cn.State(), sql::ObjectState::Closed);
}

void TestConnection::relativeFolderAndCase()
{
    QTemporaryDir base;
    QVERIFY(QDir(base.path()).mkdir(QStringLiteral("DemoDatos")));
    standin::buildSmallFolder(QDir(base.path()).filePath(QStringLiteral("DemoDatos")));
    sql::Connection::SetBaseFolder(base.path());
    sql::Connection cn;
    // The settings keep the instance in lower case.
    cn.Open(QStringLiteral("provider=SQLNCLI10;data source=sqlite:demodatos; persist security info=True; user id=; password=;"));
    cn.SetDefaultDatabase(QStringLiteral("CTEMPRESA2"));
    QCOMPARE(cn.DefaultDatabase(), QStringLiteral("ctEmpresa2"));
    QCOMPARE(cn.OpenRecordset(QStringLiteral("SELECT nombre FROM nom10001")).Fields(0).text(), QStringLiteral("Otra"));
    sql::Connection::SetBaseFolder(QString());
}

void TestConnection::missingFolderFailsClearly()
{
    sql::Connection cn;
    const QString missing = QDir(m_dir->path()).filePath(QStringLiteral("no_existe"));
    try {
        cn.Open(QStringLiteral("sqlite:") + missing);
        QFAIL("opened a missing folder");
    } catch (const sql::Error &e) {
        QVERIFY2(e.description().contains(missing), qPrintable(e.description()));
        QVERIFY(e.description().contains(QStringLiteral("No existe la carpeta")));
    }
    QCOMPARE(cn.State(), sql::ObjectState::Closed);
}

void TestConnection::closedConnectionRefuses()
{
    sql::Connection cn;
    QVERIFY_THROWS_EXCEPTION(sql::Error, cn.Execute(QStringLiteral("SELECT 1")));
    QVERIFY_THROWS_EXCEPTION(sql::Error, cn.OpenRecordset(QStringLiteral("SELECT 1")));
    cn.Open(cs());
    QVERIFY_THROWS_EXCEPTION(sql::Error, cn.Open(cs()));
}

void TestConnection::defaultDatabaseSwitching()
{
    sql::Connection cn;
    cn.Open(cs());
    cn.SetDefaultDatabase(QStringLiteral("ctempresa1"));
    QCOMPARE(cn.DefaultDatabase(), QStringLiteral("ctEmpresa1"));
    QCOMPARE(cn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM dbo.nom10001")).Fields(0).toInt(), 3);
    cn.Execute(QStringLiteral("SELECT idempleado INTO #Temp_Keep FROM nom10001"));
    cn.SetDefaultDatabase(QStringLiteral("ctEmpresa2"));
    QCOMPARE(cn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM dbo.nom10001")).Fields(0).toInt(), 1);
    // Temporary tables outlive a switch of the default database.
    QCOMPARE(cn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM #Temp_Keep")).Fields(0).toInt(), 3);
    cn.SetDefaultDatabase(QStringLiteral("master"));
    QCOMPARE(cn.DefaultDatabase(), QStringLiteral("master"));
    try {
        cn.SetDefaultDatabase(QStringLiteral("ctEmpresa9"));
        QFAIL("switched to a missing database");
    } catch (const sql::Error &e) {
        QVERIFY(e.description().contains(QStringLiteral("ctEmpresa9")));
    }
    QCOMPARE(cn.DefaultDatabase(), QStringLiteral("master"));
}

void TestConnection::recordsetNavigation()
{
    sql::Connection cn;
    cn.Open(cs());
    cn.SetDefaultDatabase(QStringLiteral("ctEmpresa1"));
    sql::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT idempleado AS IdEmp, nombre FROM nom10001 ORDER BY idempleado"));
    QCOMPARE(rs.State(), sql::ObjectState::Open);
    QCOMPARE(rs.RecordCount(), 3);
    QCOMPARE(rs.FieldCount(), 2);
    QVERIFY(!rs.Eof());
    QVERIFY(!rs.Bof());
    QCOMPARE(rs.Fields(QStringLiteral("idemp")).toInt(), 1);
    QCOMPARE(rs.Fields(QStringLiteral("IDEMP")).Name(), QStringLiteral("IdEmp"));
    QVERIFY(rs.HasField(QStringLiteral("NOMBRE")));
    QVERIFY(!rs.HasField(QStringLiteral("apellido")));
    QVERIFY_THROWS_EXCEPTION(sql::Error, rs.Fields(QStringLiteral("apellido")));
    QVERIFY_THROWS_EXCEPTION(sql::Error, rs.Fields(5));
    QVERIFY_THROWS_EXCEPTION(sql::Error, rs.text(5));
    QVERIFY_THROWS_EXCEPTION(sql::Error, rs.toInt(-1));
    rs.MoveNext();
    rs.MoveNext();
    QCOMPARE(rs.Fields(1).text(), QStringLiteral("Luis"));
    // Read in place, a column reads as its field does.
    QCOMPARE(rs.text(1), QStringLiteral("Luis"));
    QCOMPARE(rs.toInt(0), 3);
    QCOMPARE(rs.text(0), QStringLiteral("3"));
    rs.MoveNext();
    QVERIFY(rs.Eof());
    QVERIFY_THROWS_EXCEPTION(sql::Error, rs.Fields(0));
    QVERIFY_THROWS_EXCEPTION(sql::Error, rs.text(0));
    QVERIFY_THROWS_EXCEPTION(sql::Error, rs.MoveNext());
    rs.MoveFirst();
    QCOMPARE(rs.Fields(0).toInt(), 1);
    // A reader finds each column once, by any case, and reads the current row.
    sql::FieldReader field(rs);
    QStringList seen;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        seen << QStringLiteral("%1:%2").arg(field("idemp").toInt()).arg(field("NOMBRE").text());
    QCOMPARE(seen, (QStringList{QStringLiteral("1:José"), QStringLiteral("2:ana"), QStringLiteral("3:Luis")}));
    rs.MoveFirst();
    QVERIFY_THROWS_EXCEPTION(sql::Error, field("apellido"));
    rs.Close();
    QCOMPARE(rs.State(), sql::ObjectState::Closed);
    QVERIFY_THROWS_EXCEPTION(sql::Error, rs.Eof());
    QVERIFY_THROWS_EXCEPTION(sql::Error, rs.toInt(0));

    sql::Recordset empty = cn.OpenRecordset(QStringLiteral("SELECT * FROM nom10001 WHERE idempleado = 99"));
    QVERIFY(empty.Eof());
    QVERIFY(empty.Bof());
    QCOMPARE(empty.RecordCount(), 0);
    QCOMPARE(empty.FieldCount(), 9);
}

void TestConnection::largeResultKeepsEveryRow()
{
    // More rows than one storage block holds, with texts repeating in runs and a NULL
    // inside a run: every row reads back its own values.
    sql::Connection cn;
    cn.Open(cs());
    cn.SetDefaultDatabase(QStringLiteral("ctEmpresa1"));
    cn.Execute(QStringLiteral("CREATE TABLE #Temp_Muchos (n INT, t VARCHAR(20), f DATETIME)"));
    constexpr int kRows = 2500;
    for (int from = 0; from < kRows; from += 500) {
        QStringList values;
        for (int n = from; n < from + 500; ++n)
            values << (n % 7 == 3 ? QStringLiteral("(%1,NULL,NULL)").arg(n)
                                  : QStringLiteral("(%1,'t%2','202401%3 00:00:00')").arg(n).arg(n / 5).arg(1 + n / 200, 2, 10, QLatin1Char('0')));
        cn.Execute(QStringLiteral("INSERT INTO #Temp_Muchos (n, t, f) VALUES ") + values.join(u','));
    }
    sql::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT n, t, f FROM #Temp_Muchos ORDER BY n"));
    QCOMPARE(rs.RecordCount(), kRows);
    int n = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++n) {
        QCOMPARE(rs.Fields(0).toInt(), n);
        if (n % 7 == 3) {
            QVERIFY(rs.Fields(1).isNull());
            QVERIFY(rs.Fields(2).isNull());
        } else {
            QCOMPARE(rs.Fields(1).text(), QStringLiteral("t%1").arg(n / 5));
            QCOMPARE(rs.Fields(2).toDate(), QDate(2024, 1, 1 + n / 200));
        }
    }
    QCOMPARE(n, kRows);
}

void TestConnection::repeatedTextsReadBackPerRow()
{
    // Texts that repeat far apart, a column of more distinct texts than repeat, one of
    // all-different texts of one length, and a computed column of stored dates (MAX of a
    // datetime): each row reads back its own value and type.
    sql::Connection cn;
    cn.Open(cs());
    cn.SetDefaultDatabase(QStringLiteral("ctEmpresa1"));
    cn.Execute(QStringLiteral("CREATE TABLE #Temp_Textos (n INT, banco VARCHAR(20), clave VARCHAR(20), cuenta VARCHAR(20), f DATETIME)"));
    const QStringList banks = {QStringLiteral("BANORTE"), QStringLiteral("Santánder"), QString(), QStringLiteral("BBVA €"),
                               QStringLiteral(" ")};
    const auto bank = [&banks](int n) { return banks[n % banks.size()]; };
    const auto key = [](int n) { return QStringLiteral("K%1").arg(n % 97); };   // more keys than stay shared
    const auto account = [](int n) { return QStringLiteral("%1").arg(100000 + n * 7, 10, 10, QLatin1Char('0')); };
    const auto date = [](int n) { return QDate(2024, 1 + n % 12, 1 + n % 28); };
    constexpr int kRows = 1200;
    for (int from = 0; from < kRows; from += 400) {
        QStringList values;
        for (int n = from; n < from + 400; ++n)
            values << QStringLiteral("(%1,'%2','%3','%4','%5 00:00:00')")
                          .arg(n)
                          .arg(bank(n), key(n), account(n), date(n).toString(QStringLiteral("yyyyMMdd")));
        cn.Execute(QStringLiteral("INSERT INTO #Temp_Textos (n, banco, clave, cuenta, f) VALUES ") + values.join(u','));
    }
    sql::Recordset rs = cn.OpenRecordset(
        QStringLiteral("SELECT n, banco, clave, cuenta, MAX(f) AS f FROM #Temp_Textos GROUP BY n, banco, clave, cuenta ORDER BY n"));
    QCOMPARE(rs.RecordCount(), kRows);
    int n = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++n) {
        QCOMPARE(rs.Fields(0).toInt(), n);
        QCOMPARE(rs.Fields(1).Value().typeId(), QMetaType::QString);
        QCOMPARE(rs.Fields(1).text(), bank(n));
        QCOMPARE(rs.Fields(2).text(), key(n));
        QCOMPARE(rs.Fields(3).text(), account(n));
        QCOMPARE(rs.Fields(4).Value().typeId(), QMetaType::QDateTime);
        QCOMPARE(rs.Fields(4).toDate(), date(n));
    }
    QCOMPARE(n, kRows);
}

void TestConnection::fieldOutlivesItsRecordset()
{
    // A field taken from a recordset keeps its name and value after the recordset and
    // the connection are gone.
    sql::Field kept;
    QVERIFY(kept.isNull());
    QCOMPARE(kept.Name(), QString());
    QCOMPARE(kept.text(), QString());
    {
        sql::Connection cn;
        cn.Open(cs());
        cn.SetDefaultDatabase(QStringLiteral("ctEmpresa1"));
        kept = cn.OpenRecordset(QStringLiteral("SELECT idempleado, nombre AS Nombre FROM nom10001 WHERE idempleado = 1")).Fields(1);
    }
    QCOMPARE(kept.Name(), QStringLiteral("Nombre"));
    QCOMPARE(kept.text(), QStringLiteral("José"));
    const sql::Field copy = kept;
    kept = sql::Field();
    QCOMPARE(copy.text(), QStringLiteral("José"));

    const sql::Field own(QStringLiteral("importe"), QVariant(12.5));
    QCOMPARE(own.Name(), QStringLiteral("importe"));
    QCOMPARE(own.toCurrency(), Currency::fromTenThousandths(125000));
}

void TestConnection::fieldTypedReads()
{
    sql::Connection cn;
    cn.Open(cs());
    cn.SetDefaultDatabase(QStringLiteral("ctEmpresa1"));
    sql::Recordset rs = cn.OpenRecordset(QStringLiteral(
        "SELECT nombre, fechaalta, sueldodiario, activo, codigoempleado, iddepartamento FROM nom10001 WHERE idempleado = 2"));
    QCOMPARE(rs.Fields(QStringLiteral("nombre")).text(), QStringLiteral("ana"));
    QCOMPARE(rs.Fields(QStringLiteral("fechaalta")).toDate(), QDate(2021, 6, 1));
    QCOMPARE(rs.Fields(QStringLiteral("fechaalta")).Value().typeId(), QMetaType::QDateTime);
    QCOMPARE(rs.Fields(QStringLiteral("sueldodiario")).toCurrency(), Currency::fromTenThousandths(4002500));
    QCOMPARE(rs.Fields(QStringLiteral("activo")).toBool(), true);
    QCOMPARE(rs.Fields(QStringLiteral("codigoempleado")).toInt(), 2);
    QCOMPARE(rs.Fields(QStringLiteral("iddepartamento")).toDouble(), 2.0);
    QCOMPARE(rs.Fields(QStringLiteral("fechaalta")).text(), QStringLiteral("2021-06-01"));
    QCOMPARE(rs.Fields(QStringLiteral("sueldodiario")).text(), QStringLiteral("400.25"));
    QCOMPARE(rs.Fields(QStringLiteral("activo")).text(), QStringLiteral("True"));
    QCOMPARE(rs.Fields(QStringLiteral("iddepartamento")).text(), QStringLiteral("2"));
    QCOMPARE(rs.text(1), QStringLiteral("2021-06-01"));
    QCOMPARE(rs.text(2), QStringLiteral("400.25"));
    QCOMPARE(rs.toInt(4), 2);

    sql::Recordset nulls = cn.OpenRecordset(QStringLiteral("SELECT sueldodiario, NULL AS f FROM nom10001 WHERE idempleado = 3"));
    const sql::Field money = nulls.Fields(0);
    QVERIFY(money.isNull());
    QCOMPARE(money.text(), QString());
    QCOMPARE(money.toInt(), 0);
    QCOMPARE(money.toCurrency(), Currency());
    QVERIFY(!money.toDate().isValid());
    QCOMPARE(money.toBool(), false);
    QCOMPARE(nulls.text(1), QString());
    QCOMPARE(nulls.toInt(0), 0);

    // Money summed from many rows stays exact.
    sql::Recordset sum = cn.OpenRecordset(QStringLiteral("SELECT SUM(importetotal) AS t FROM nom10007"));
    QCOMPARE(sum.Fields(0).toCurrency(), Currency::fromUnits(1));
}

void TestConnection::storedDatesReadAsWritten_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("text");   // Field::text(); a date that is no date stays the text
    QTest::addColumn<QDate>("date");
    QTest::newRow("date and time") << "2024-01-31 08:05:09" << "2024-01-31 08:05:09" << QDate(2024, 1, 31);
    QTest::newRow("midnight reads as the day") << "1999-12-31 00:00:00" << "1999-12-31" << QDate(1999, 12, 31);
    QTest::newRow("no date (1899-12-30)") << "1899-12-30 00:00:00" << "1899-12-30" << QDate(1899, 12, 30);
    QTest::newRow("leap day") << "2024-02-29 23:59:59" << "2024-02-29 23:59:59" << QDate(2024, 2, 29);
    // Clocks in the US and formerly in Mexico skipped this hour: a stored wall-clock time is kept.
    QTest::newRow("hour a time zone skips") << "2024-03-10 02:30:00" << "2024-03-10 02:30:00" << QDate(2024, 3, 10);
    QTest::newRow("date only") << "2024-05-06" << "2024-05-06" << QDate(2024, 5, 6);
    QTest::newRow("time out of range keeps the day") << "2024-05-06 25:00:00" << "2024-05-06" << QDate(2024, 5, 6);
    QTest::newRow("day that does not exist") << "2023-02-29 00:00:00" << "2023-02-29 00:00:00" << QDate();
}

void TestConnection::storedDatesReadAsWritten()
{
    QFETCH(QString, stored);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // Stored dates have no zone: whatever the machine's zone, they read as written.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "America/Chicago");
    tzset();
    // Written as another client (the payroll system) leaves it: a statement of ours could not
    // send a separated date text into a datetime.
    standin::writeDatabase(m_dir->path(), QStringLiteral("ctEmpresa1"),
                           {QStringLiteral("CREATE TABLE Fechas (f DATETIME)"), QStringLiteral("INSERT INTO Fechas VALUES ('%1')").arg(stored)});
    sql::Connection cn;
    cn.Open(cs());
    cn.SetDefaultDatabase(QStringLiteral("ctEmpresa1"));
    const sql::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT f FROM Fechas"));
    const QString got = rs.Fields(0).text();
    const QDate gotDate = rs.Fields(0).toDate();
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
    QCOMPARE(got, text);
    QCOMPARE(gotDate, date);
}

void TestConnection::rowsAffected()
{
    sql::Connection cn;
    cn.Open(cs());
    cn.SetDefaultDatabase(QStringLiteral("ctEmpresa1"));
    QCOMPARE(cn.Execute(QStringLiteral("SELECT * INTO #Temp_M FROM nom10007 WHERE idempleado = 1")), 5);
    QCOMPARE(cn.Execute(QStringLiteral("UPDATE #Temp_M SET importetotal = 1 WHERE idperiodo = 2")), 2);
    QCOMPARE(cn.Execute(QStringLiteral("DELETE FROM #Temp_M WHERE idperiodo <> 2")), 3);
    QCOMPARE(cn.Execute(QStringLiteral("INSERT INTO #Temp_M SELECT * FROM nom10007 WHERE idempleado = 2")), 5);
    QCOMPARE(cn.Execute(QStringLiteral("DROP TABLE #Temp_M")), 0);
}

void TestConnection::nestedRecordsets()
{
    sql::Connection cn;
    cn.Open(cs());
    cn.SetDefaultDatabase(QStringLiteral("ctEmpresa1"));
    sql::Recordset outer = cn.OpenRecordset(QStringLiteral("SELECT idempleado FROM nom10001 ORDER BY idempleado"));
    QStringList seen;
    while (!outer.Eof()) {
        sql::Recordset inner = cn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM nom10007 WHERE idempleado = %1").arg(outer.Fields(0).toInt()));
        seen << inner.Fields(0).text();
        cn.Execute(QStringLiteral("UPDATE nom10001 SET activo = 1 WHERE idempleado = %1").arg(outer.Fields(0).toInt()));
        outer.MoveNext();
    }
    QCOMPARE(seen, (QStringList{QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("0")}));
}

void TestConnection::globalTempTablesSeenBySecondConnection()
{
    auto first = std::make_unique<sql::Connection>();
    first->Open(cs());
    first->SetDefaultDatabase(QStringLiteral("ctEmpresa1"));
    first->Execute(QStringLiteral("SELECT idempleado INTO ##Temp_Global FROM nom10001"));
    first->Execute(QStringLiteral("CREATE TABLE ##Temp_Made (a INT)"));
    sql::Connection second;
    second.Open(cs());
    QCOMPARE(second.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ##temp_global")).Fields(0).toInt(), 3);
    // A global table ends with the connection that made it.
    first.reset();
    QVERIFY_THROWS_EXCEPTION(sql::Error, second.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ##Temp_Global")));
    QVERIFY_THROWS_EXCEPTION(sql::Error, second.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ##Temp_Made")));
}

void TestConnection::tempTablesArePerConnection()
{
    sql::Connection a, b;
    a.Open(cs());
    b.Open(cs());
    a.Execute(QStringLiteral("CREATE TABLE #Temp_X (v INT)"));
    b.Execute(QStringLiteral("CREATE TABLE #Temp_X (v INT)"));
    a.Execute(QStringLiteral("INSERT INTO #Temp_X VALUES (1)"));
    QCOMPARE(b.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM #Temp_X")).Fields(0).toInt(), 0);
    a.Close();
    a.Open(cs());
    QVERIFY_THROWS_EXCEPTION(sql::Error, a.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM #Temp_X")));
}

void TestConnection::manyDatabasesPastTheAttachLimit()
{
    for (int i = 0; i < 14; ++i)
        standin::writeDatabase(m_dir->path(), QStringLiteral("ctExtra%1").arg(i),
                               {QStringLiteral("CREATE TABLE t (v INT)"), QStringLiteral("INSERT INTO t VALUES (%1)").arg(i)});
    sql::Connection cn;
    cn.Open(cs());
    cn.SetDefaultDatabase(QStringLiteral("ctEmpresa1"));
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 14; ++i)
            QCOMPARE(cn.OpenRecordset(QStringLiteral("SELECT v FROM ctExtra%1.dbo.t").arg(i)).Fields(0).toInt(), i);
    QCOMPARE(cn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM nom10001")).Fields(0).toInt(), 3);
}

// The connection on the company, with #Big holding the numbers 0 to count - 1.
void TestConnection::openWithNumbers(sql::Connection &cn, int count)
{
    cn.Open(cs());
    cn.SetDefaultDatabase(QStringLiteral("ctEmpresa1"));
    cn.Execute(QStringLiteral("CREATE TABLE #Big (v INT)"));
    QString values;
    for (int i = 0; i < count; ++i)
        values += (i ? QStringLiteral(",(") : QStringLiteral("(")) + QString::number(i) + u')';
    cn.Execute(QStringLiteral("INSERT INTO #Big VALUES ") + values);
}

void TestConnection::commandTimeoutStopsLongStatement()
{
    sql::Connection cn;
    openWithNumbers(cn, 200);
    cn.CommandTimeout = 1;
    try {
        cn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM #Big a CROSS JOIN #Big b CROSS JOIN #Big c CROSS JOIN #Big d"));
        QFAIL("the statement was not stopped");
    } catch (const sql::Error &e) {
        QVERIFY2(e.description().contains(QStringLiteral("timeout")), qPrintable(e.description()));
        // SQLite's code for an interruption is no server number.
        QCOMPARE(e.number(), 50000);
    }
    // The connection stays usable.
    QCOMPARE(cn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM #Big")).Fields(0).toInt(), 200);
}

// One statement that runs for a while gives the run's window its beats as it goes, and a
// statement sent from inside a beat is refused (SQLite forbids it) without harming the first.
void TestConnection::longStatementKeepsBeating()
{
    sql::Connection cn;
    openWithNumbers(cn, 100);
    int beats = 0;
    QString refused;
    workpulse::install(
        [&] {
            ++beats;
            if (!refused.isEmpty())
                return;
            try {
                cn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM #Big"));
                refused = QStringLiteral("accepted");
            } catch (const sql::Error &e) {
                refused = e.description();
            }
        },
        0);
    const qint64 n = cn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM #Big a CROSS JOIN #Big b CROSS JOIN #Big c"))
                         .Fields(0)
                         .toInt();
    workpulse::uninstall();
    QCOMPARE(n, qint64(1000000));
    QVERIFY(beats > 1);
    QVERIFY2(refused.contains(QStringLiteral("ocupada")), qPrintable(refused));
    // Without a beat installed nothing is called.
    const int before = beats;
    cn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM #Big a CROSS JOIN #Big b"));
    QCOMPARE(beats, before);
}

void TestConnection::missingObjectsGiveServerNumbers_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("drop a missing temp table") << "DROP TABLE #Temp_Gone" << 3701 << "Cannot drop the table '#Temp_Gone'";
    QTest::newRow("drop a missing index") << "DROP INDEX Index_Tmp_IdEmp ON #Temp_Here" << 3701 << "Cannot drop the index";
    QTest::newRow("read a missing table") << "SELECT * FROM #Temp_Gone" << 208 << "Invalid object name '#Temp_Gone'";
    QTest::newRow("create a table that exists") << "SELECT 1 AS a INTO #Temp_Here" << 2714 << "There is already an object named '#Temp_Here'";
    QTest::newRow("read a missing company table") << "SELECT * FROM dbo.nom99999" << 208 << "Invalid object name 'nom99999'";
}

void TestConnection::missingObjectsGiveServerNumbers()
{
    QFETCH(QString, statement);
    QFETCH(int, number);
    QFETCH(QString, text);
    sql::Connection cn;
    cn.Open(cs());
    cn.SetDefaultDatabase(QStringLiteral("ctEmpresa1"));
    cn.Execute(QStringLiteral("CREATE TABLE #Temp_Here (idempleado INT)"));
    try {
        cn.Execute(statement);
        QFAIL("the statement ran");
    } catch (const sql::Error &e) {
        QCOMPARE(e.number(), number);
        QVERIFY2(e.description().contains(text), qPrintable(e.description()));
    }
}

// The server's text alone in message(), for the clerk; the statement that failed alone in
// statement(), for the log, as the program wrote it (of a batch, the one that failed), not
// as the stand-in rewrote it for SQLite.
void TestConnection::refusalKeepsTheStatementApart_data()
{
    QTest::addColumn<QString>("batch");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("statement");
    QTest::newRow("refused as the statement is read") << "SELECT 2147483647 + 1" << 8115
                                                     << "Arithmetic overflow error converting expression to data type int."
                                                     << "SELECT 2147483647 + 1";
    QTest::newRow("refused by SQLite, second of a batch") << "SELECT 1 AS a;\n  SELECT *   FROM dbo.nom99999" << 208
                                                          << "Invalid object name 'nom99999'."
                                                          << "SELECT * FROM dbo.nom99999";
}

void TestConnection::refusalKeepsTheStatementApart()
{
    QFETCH(QString, batch);
    QFETCH(int, number);
    QFETCH(QString, message);
    QFETCH(QString, statement);
    sql::Connection cn;
    cn.Open(cs());
    cn.SetDefaultDatabase(QStringLiteral("ctEmpresa1"));
    try {
        cn.OpenRecordset(batch);
        QFAIL("the statement ran");
    } catch (const sql::Error &e) {
        QCOMPARE(e.number(), number);
        QCOMPARE(e.message(), message);
        QCOMPARE(e.statement(), statement);
        QCOMPARE(e.description(), message + QStringLiteral(" [") + statement + QLatin1Char(']'));
    }
}

// A failure the stand-in gives no server number of its own goes out as 50000, the number of an
// error a user raised, never as SQLite's code (which would name an unrelated server error: a
// trigger's abort is SQLite's 1811). The text stays SQLite's.
void TestConnection::untranslatedFailuresAreUserRaised_data()
{
    QTest::addColumn<QString>("made");   // by another client of the file
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("text");
    QTest::newRow("a trigger's abort") << "CREATE TRIGGER sin_borrar BEFORE DELETE ON nom10003 BEGIN SELECT "
                                          "RAISE(ABORT,'borrado bloqueado'); END"
                                       << "DELETE FROM nom10003 WHERE iddepartamento = 2" << "borrado bloqueado";
    QTest::newRow("a unique index") << "CREATE UNIQUE INDEX \"nom10003.unico\" ON nom10003 (iddepartamento)"
                                    << "INSERT INTO nom10003 (iddepartamento, descripcion) VALUES (1, 'Otra')"
                                    << "UNIQUE constraint failed";
}

void TestConnection::untranslatedFailuresAreUserRaised()
{
    QFETCH(QString, made);
    QFETCH(QString, statement);
    QFETCH(QString, text);
    standin::writeDatabase(m_dir->path(), QStringLiteral("ctEmpresa1"), {made});
    sql::Connection cn;
    cn.Open(cs());
    cn.SetDefaultDatabase(QStringLiteral("ctEmpresa1"));
    try {
        cn.Execute(statement);
        QFAIL("the statement ran");
    } catch (const sql::Error &e) {
        QCOMPARE(e.number(), 50000);
        QVERIFY2(e.message().contains(text), qPrintable(e.message()));
        QCOMPARE(e.statement(), statement);
    }
    QCOMPARE(cn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM nom10003")).Fields(0).toInt(), 2);
}

VIRELDO_TEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
