// BEGIN TRANSACTION / COMMIT / ROLLBACK on the stand-in.

#include "Connection.h"
#include "SqliteDriver.h"
#include "SqliteFile.h"
#include "StandInFixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

class TestTransactions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void commitKeepsRollbackUndoes_data();
    void commitKeepsRollbackUndoes();
    void misplacedStatementsFail_data();
    void misplacedStatementsFail();
    void failedStatementLeavesTransactionOpen_data();
    void failedStatementLeavesTransactionOpen();
    void closingRollsBack();
    void noDetachInsideTransaction();
    void otherFormsStayRefused_data();
    void otherFormsStayRefused();
    void updateLockMakesTheSameReadWait();
    void lockedFileFailsAfterOneWait_data();
    void lockedFileFailsAfterOneWait();
    void connectionTellsItsTransaction_data();
    void connectionTellsItsTransaction();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString cs() const { return QStringLiteral("sqlite:") + m_dir->path(); }
    void open(sql::Connection &cn) const
    {
        cn.Open(cs());
        cn.SetDefaultDatabase(QStringLiteral("ctEmpresa1"));
    }
    static int count(sql::Connection &cn, const QString &statement) { return cn.OpenRecordset(statement).Fields(0).toInt(); }
};

void TestTransactions::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    standin::buildSmallFolder(m_dir->path());
}

void TestTransactions::commitKeepsRollbackUndoes_data()
{
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("kept");
    QTest::newRow("BEGIN TRANSACTION / COMMIT") << "BEGIN TRANSACTION" << "COMMIT" << true;
    QTest::newRow("BEGIN TRAN / COMMIT TRANSACTION") << "BEGIN TRAN" << "COMMIT TRANSACTION" << true;
    QTest::newRow("lower case, semicolons / COMMIT TRAN") << "begin tran;" << "commit tran;" << true;
    QTest::newRow("BEGIN TRANSACTION / ROLLBACK") << "BEGIN TRANSACTION" << "ROLLBACK" << false;
    QTest::newRow("BEGIN TRAN / ROLLBACK TRANSACTION") << "BEGIN TRAN" << "ROLLBACK TRANSACTION" << false;
    QTest::newRow("BEGIN TRANSACTION / ROLLBACK TRAN") << "BEGIN TRANSACTION" << "rollback tran" << false;
}

// The work spans the default database, a second attached one, a #table made
// before the transaction and one made inside it.
void TestTransactions::commitKeepsRollbackUndoes()
{
    QFETCH(QString, begin);
    QFETCH(QString, end);
    QFETCH(bool, kept);
    sql::Connection cn;
    open(cn);
    cn.Execute(QStringLiteral("CREATE TABLE #Temp_T (v INT)"));
    cn.Execute(begin);
    QCOMPARE(cn.Execute(QStringLiteral("UPDATE nom10001 SET activo = 0 WHERE idempleado = 1")), 1);
    cn.Execute(QStringLiteral("INSERT INTO ctEmpresa2.dbo.nom10001 (idempleado, nombre) VALUES (2, 'Nueva')"));
    cn.Execute(QStringLiteral("INSERT INTO #Temp_T VALUES (5)"));
    cn.Execute(QStringLiteral("SELECT idempleado INTO #Temp_New FROM nom10001"));
    cn.Execute(end);

    const int active = count(cn, QStringLiteral("SELECT COUNT(*) FROM nom10001 WHERE activo = 1"));
    const int second = count(cn, QStringLiteral("SELECT COUNT(*) FROM ctEmpresa2.dbo.nom10001"));
    const int temp = count(cn, QStringLiteral("SELECT COUNT(*) FROM #Temp_T"));
    QCOMPARE(active, kept ? 1 : 2);
    QCOMPARE(second, kept ? 2 : 1);
    QCOMPARE(temp, kept ? 1 : 0);
    if (kept)
        QCOMPARE(count(cn, QStringLiteral("SELECT COUNT(*) FROM #Temp_New")), 3);
    else
        QVERIFY_THROWS_EXCEPTION(sql::Error, cn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM #Temp_New")));
    // Another connection sees the files as they ended, and is not kept waiting.
    sql::Connection other;
    open(other);
    QCOMPARE(count(other, QStringLiteral("SELECT COUNT(*) FROM nom10001 WHERE activo = 1")), active);
    QCOMPARE(count(other, QStringLiteral("SELECT COUNT(*) FROM ctEmpresa2.dbo.nom10001")), second);
    other.Execute(QStringLiteral("UPDATE nom10003 SET descripcion = 'Otra' WHERE iddepartamento = 1"));
    // The connection goes on without a transaction: its next write is kept at once.
    cn.Execute(QStringLiteral("UPDATE nom10003 SET descripcion = 'Ventas' WHERE iddepartamento = 1"));
    QCOMPARE(other.OpenRecordset(QStringLiteral("SELECT descripcion FROM nom10003 WHERE iddepartamento = 1")).Fields(0).text(),
             QStringLiteral("Ventas"));
}

void TestTransactions::misplacedStatementsFail_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("COMMIT without BEGIN") << QStringList{"COMMIT"} << 3902 << "has no corresponding BEGIN TRANSACTION";
    QTest::newRow("ROLLBACK TRAN without BEGIN") << QStringList{"ROLLBACK TRAN"} << 3903 << "has no corresponding BEGIN TRANSACTION";
    QTest::newRow("second COMMIT") << QStringList{"BEGIN TRAN", "COMMIT", "COMMIT TRAN"} << 3902 << "has no corresponding BEGIN";
    QTest::newRow("nested BEGIN") << QStringList{"BEGIN TRAN", "BEGIN TRANSACTION"} << -1 << "does not nest transactions";
}

void TestTransactions::misplacedStatementsFail()
{
    QFETCH(QStringList, statements);
    QFETCH(int, number);
    QFETCH(QString, text);
    sql::Connection cn;
    open(cn);
    for (int i = 0; i + 1 < statements.size(); ++i)
        cn.Execute(statements[i]);
    try {
        cn.Execute(statements.last());
        QFAIL("the statement ran");
    } catch (const sql::Error &e) {
        QCOMPARE(e.number(), number);
        QVERIFY2(e.description().contains(text), qPrintable(e.description()));
    }
    // A refused nested BEGIN leaves the outer transaction open and whole.
    if (statements.last().startsWith(QLatin1String("BEGIN"))) {
        cn.Execute(QStringLiteral("DELETE FROM nom10001"));
        cn.Execute(QStringLiteral("ROLLBACK"));
        QCOMPARE(count(cn, QStringLiteral("SELECT COUNT(*) FROM nom10001")), 3);
    }
}

void TestTransactions::failedStatementLeavesTransactionOpen_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("remaining");
    QTest::newRow("caller rolls back") << "ROLLBACK" << 3;
    QTest::newRow("caller commits what succeeded") << "COMMIT" << 2;
}

void TestTransactions::failedStatementLeavesTransactionOpen()
{
    QFETCH(QString, end);
    QFETCH(int, remaining);
    sql::Connection cn;
    open(cn);
    cn.Execute(QStringLiteral("BEGIN TRANSACTION"));
    QCOMPARE(cn.Execute(QStringLiteral("DELETE FROM nom10001 WHERE idempleado = 3")), 1);
    QVERIFY_THROWS_EXCEPTION(sql::Error, cn.Execute(QStringLiteral("UPDATE nom10001 SET no_such_column = 1")));
    QVERIFY_THROWS_EXCEPTION(sql::Error, cn.Execute(QStringLiteral("INSERT INTO nom99999 VALUES (1)")));
    cn.Execute(end);
    QCOMPARE(count(cn, QStringLiteral("SELECT COUNT(*) FROM nom10001")), remaining);
    sql::Connection other;
    open(other);
    QCOMPARE(count(other, QStringLiteral("SELECT COUNT(*) FROM nom10001")), remaining);
}

void TestTransactions::closingRollsBack()
{
    sql::Connection cn;
    open(cn);
    cn.Execute(QStringLiteral("BEGIN TRAN"));
    cn.Execute(QStringLiteral("DELETE FROM nom10001"));
    cn.Execute(QStringLiteral("CREATE TABLE ##Temp_Shared (v INT)"));
    cn.Close();
    sql::Connection other;
    open(other);
    QCOMPARE(count(other, QStringLiteral("SELECT COUNT(*) FROM nom10001")), 3);
    QVERIFY_THROWS_EXCEPTION(sql::Error, other.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ##Temp_Shared")));
    // The shared ## file is not left locked.
    other.Execute(QStringLiteral("CREATE TABLE ##Temp_Shared (v INT)"));
    QCOMPARE(other.Execute(QStringLiteral("INSERT INTO ##Temp_Shared VALUES (1)")), 1);
    // Reopened, the connection starts without a transaction.
    open(cn);
    QVERIFY_THROWS_EXCEPTION(sql::Error, cn.Execute(QStringLiteral("COMMIT")));
}

// Past SQLite's limit of attached files the stand-in detaches the least recently
// used one; inside a transaction it must not, so the statement is refused and the
// transaction stays usable.
void TestTransactions::noDetachInsideTransaction()
{
    for (int i = 0; i < 10; ++i)
        standin::writeDatabase(m_dir->path(), QStringLiteral("ctExtra%1").arg(i),
                               {QStringLiteral("CREATE TABLE t (v INT)"), QStringLiteral("INSERT INTO t VALUES (%1)").arg(i)});
    sql::Connection cn;
    open(cn);
    cn.Execute(QStringLiteral("BEGIN TRANSACTION"));
    int i = 0;
    try {
        for (; i < 10; ++i)
            cn.Execute(QStringLiteral("UPDATE ctExtra%1.dbo.t SET v = v + 100").arg(i));
        QFAIL("every database was used inside one transaction");
    } catch (const sql::Error &e) {
        QVERIFY2(e.description().contains(QStringLiteral("transaction")), qPrintable(e.description()));
    }
    QCOMPARE(i, 7);   // ctEmpresa1 and seven more fill the eight places
    cn.Execute(QStringLiteral("ROLLBACK"));
    for (int k = 0; k < 10; ++k)
        QCOMPARE(count(cn, QStringLiteral("SELECT v FROM ctExtra%1.dbo.t").arg(k)), k);
}

void TestTransactions::otherFormsStayRefused_data()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("named transaction") << "BEGIN TRANSACTION t1";
    QTest::newRow("COMMIT WORK") << "COMMIT WORK";
    QTest::newRow("savepoint") << "SAVE TRANSACTION s1";
    QTest::newRow("rollback to a savepoint") << "ROLLBACK TRANSACTION s1";
    QTest::newRow("distributed") << "BEGIN DISTRIBUTED TRANSACTION";
    QTest::newRow("block") << "BEGIN SELECT 1 END";
    QTest::newRow("two in one statement") << "BEGIN TRAN COMMIT";
}

void TestTransactions::otherFormsStayRefused()
{
    QFETCH(QString, statement);
    sql::Connection cn;
    open(cn);
    QVERIFY_THROWS_EXCEPTION(sql::Error, cn.Execute(statement));
    // Nothing was started by the refused statement.
    QVERIFY_THROWS_EXCEPTION(sql::Error, cn.Execute(QStringLiteral("ROLLBACK")));
}

// A read WITH (UPDLOCK, HOLDLOCK) inside a transaction holds what it read against the same read
// of another connection until COMMIT, as the server's update locks do: the other one waits, then
// reads the row the first wrote. A plain read goes on meanwhile (a shared lock is compatible
// with an update lock), and outside a transaction the hint holds nothing past its statement.
void TestTransactions::updateLockMakesTheSameReadWait()
{
    const QString locked = QStringLiteral("SELECT MAX(idempleado) FROM nom10001 WITH (UPDLOCK, HOLDLOCK)");
    sql::Connection a;
    open(a);
    QCOMPARE(count(a, locked), 3);
    {
        sql::Connection b;
        open(b);
        b.Execute(QStringLiteral("BEGIN TRANSACTION"));
        QCOMPARE(count(b, locked), 3);
        b.Execute(QStringLiteral("COMMIT"));
    }
    a.Execute(QStringLiteral("BEGIN TRANSACTION"));
    QCOMPARE(count(a, locked), 3);
    a.Execute(QStringLiteral("INSERT INTO nom10001 (idempleado, nombre) VALUES (4, 'Nueva')"));
    int plain = -1;
    {
        sql::Connection b;
        open(b);
        plain = count(b, QStringLiteral("SELECT MAX(idempleado) FROM nom10001"));
    }
    std::atomic<int> seen{-1};
    std::atomic<bool> sent{false};
    const std::thread::id self = std::this_thread::get_id();
    sql::Connection::setSentLog([&](const QString &statement) {
        if (std::this_thread::get_id() != self && statement == locked)
            sent = true;
    });
    QString otherError;
    std::thread other([&] {
        sql::Connection b;
        try {
            open(b);
            b.Execute(QStringLiteral("BEGIN TRANSACTION"));
            seen = count(b, locked);
            b.Execute(QStringLiteral("COMMIT"));
        } catch (const sql::Error &e) {
            otherError = e.description();
            seen = -2;
        }
    });
    for (int waited = 0; !sent && waited < 20000; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int beforeCommit = seen;
    a.Execute(QStringLiteral("COMMIT"));
    other.join();
    sql::Connection::setSentLog(nullptr);
    QCOMPARE(plain, 3);
    QVERIFY(sent);
    QCOMPARE(beforeCommit, -1);
    QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
    QCOMPARE(seen.load(), 4);
}

// Another program holds the company's file past the wait: the statement fails after one wait,
// whatever it asks of the file first (the declared types of its columns, which some rules need,
// or its rows), with the lock's text under the number of a user-raised error. The connection
// works again once the file is let go.
void TestTransactions::lockedFileFailsAfterOneWait_data()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("count") << "SELECT COUNT(*) FROM nom10001";
    QTest::newRow("text column compared with a number") << "SELECT COUNT(*) FROM nom10001 WHERE codigoempleado = 1";
    QTest::newRow("update") << "UPDATE nom10001 SET activo = 0 WHERE idempleado = 1";
    QTest::newRow("locked read in a transaction") << "SELECT MAX(idempleado) FROM nom10001 WITH (UPDLOCK, HOLDLOCK)";
}

void TestTransactions::lockedFileFailsAfterOneWait()
{
    QFETCH(QString, statement);
    sql::Connection cn;
    open(cn);
    // The wait ends after a second rather than the ten the stand-in gives a statement.
    cn.CommandTimeout = 1;
    const bool transaction = statement.contains(QLatin1String("UPDLOCK"));
    if (transaction)
        cn.Execute(QStringLiteral("BEGIN TRANSACTION"));
    {
        demo::SqliteFile otherProgram(m_dir->filePath(QStringLiteral("ctEmpresa1.db")));
        otherProgram.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        const qint64 waitsBefore = sql::SqliteDriver::lockWaits();
        try {
            cn.Execute(statement);
            QFAIL("the statement ran");
        } catch (const sql::Error &e) {
            QCOMPARE(e.message(), QStringLiteral("database is locked"));
            QCOMPARE(e.number(), 50000);
            QCOMPARE(e.statement(), statement);
        }
        QCOMPARE(sql::SqliteDriver::lockWaits() - waitsBefore, 1);
        otherProgram.exec(QStringLiteral("ROLLBACK"));
    }
    if (transaction)
        cn.Execute(QStringLiteral("ROLLBACK"));
    QCOMPARE(count(cn, QStringLiteral("SELECT COUNT(*) FROM nom10001 WHERE activo = 1")), 2);
}

// A connection knows whether it holds a transaction, and the thread how many of its connections
// do: from a BEGIN that succeeded to the COMMIT or ROLLBACK that ends it (a failed COMMIT leaves it
// open for the ROLLBACK; a ROLLBACK leaves none, even when it fails), or Close. The call set for
// it runs when the last transaction open on the thread ends with a COMMIT or ROLLBACK that
// succeeded, and only then.
namespace {
int transactionsEnded = 0;
void countTransactionsEnded() { ++transactionsEnded; }
} // namespace

void TestTransactions::connectionTellsItsTransaction_data()
{
    QTest::addColumn<QStringList>("statements");   // "b:" on the second connection; "x" fails
    QTest::addColumn<bool>("open");                // the first connection, at the end
    QTest::addColumn<int>("openOnThread");
    QTest::addColumn<int>("ended");
    QTest::newRow("none") << QStringList{"SELECT 1 AS v"} << false << 0 << 0;
    QTest::newRow("begun") << QStringList{"begin tran;"} << true << 1 << 0;
    QTest::newRow("committed") << QStringList{"BEGIN TRANSACTION", "DELETE FROM nom10001", "COMMIT TRANSACTION"} << false << 0 << 1;
    QTest::newRow("rolled back") << QStringList{"BEGIN TRAN", "ROLLBACK"} << false << 0 << 1;
    QTest::newRow("a failed statement leaves it open") << QStringList{"BEGIN TRAN", "x:INSERT INTO nom99999 VALUES (1)"} << true << 1 << 0;
    QTest::newRow("a refused BEGIN opens none") << QStringList{"x:BEGIN TRANSACTION t1"} << false << 0 << 0;
    QTest::newRow("two connections: the last end counts")
        << QStringList{"BEGIN TRAN", "b:BEGIN TRAN", "COMMIT", "b:COMMIT"} << false << 0 << 1;
    QTest::newRow("two connections: one left open")
        << QStringList{"BEGIN TRAN", "b:BEGIN TRAN", "b:ROLLBACK"} << true << 1 << 0;
    QTest::newRow("closed") << QStringList{"BEGIN TRAN", "close"} << false << 0 << 0;
}

void TestTransactions::connectionTellsItsTransaction()
{
    QFETCH(QStringList, statements);
    QFETCH(bool, open);
    QFETCH(int, openOnThread);
    QFETCH(int, ended);
    transactionsEnded = 0;
    sql::Connection::setWhenTransactionsEnd(countTransactionsEnded);
    {
        sql::Connection a, b;
        this->open(a);
        this->open(b);
        for (QString s : statements) {
            sql::Connection &cn = s.startsWith(QLatin1String("b:")) ? b : a;
            if (s.startsWith(QLatin1String("b:")))
                s = s.mid(2);
            if (s == QLatin1String("close")) {
                cn.Close();
                continue;
            }
            if (s.startsWith(QLatin1String("x:")))
                QVERIFY_THROWS_EXCEPTION(sql::Error, cn.Execute(s.mid(2)));
            else
                cn.Execute(s);
        }
        QCOMPARE(a.InTransaction(), open);
        QCOMPARE(sql::Connection::OpenTransactions(), openOnThread);
        QCOMPARE(transactionsEnded, ended);
        // Another thread's transactions are its own.
        int seenThere = -1;
        std::thread([&seenThere] { seenThere = sql::Connection::OpenTransactions(); }).join();
        QCOMPARE(seenThere, 0);
    }
    // Connections that go count themselves out.
    QCOMPARE(sql::Connection::OpenTransactions(), 0);
    sql::Connection::setWhenTransactionsEnd(nullptr);
}

VIRELDO_TEST_GUILESS_MAIN(TestTransactions)
#include "tst_transactions.moc"
