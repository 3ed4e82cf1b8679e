// The clerk's reading of a refused database write: the reason in Spanish from
// the texts and numbers SQL Server, its ODBC drivers and SQLite really give,
// and the log text with the technical detail kept under it.

#include <QtTest>

#include "Connection.h"
#include "WriteFailure.h"

class TestWriteFailure : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reasons_data();
    void reasons();
    void logText();
};

void TestWriteFailure::reasons_data()
{
    QTest::addColumn<QString>("technical");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("reason");
    const QString busy = QStringLiteral("La base de datos está ocupada por otro usuario o proceso (bloqueada).");
    QTest::newRow("sqlite locked") << "database is locked [INSERT INTO dbo.nom10014 (idempleado) VALUES (1)]" << -1 << busy;
    QTest::newRow("deadlock victim") << "Transaction (Process ID 52) was deadlocked on lock resources with another process"
                                        " and has been chosen as the deadlock victim. Rerun the transaction." << 1205 << busy;
    QTest::newRow("lock time-out") << "Lock request time out period exceeded." << 1222 << busy;
    QTest::newRow("query time-out") << "[FreeTDS][SQL Server]Query timeout expired (HYT00)" << -1
                                    << QStringLiteral("La base de datos tardó demasiado en responder.");
    QTest::newRow("link lost") << "[Microsoft][ODBC Driver 17 for SQL Server]Communication link failure (08S01)" << -1
                               << QStringLiteral("Se perdió la conexión con la base de datos.");
    QTest::newRow("no permission") << "The INSERT permission was denied on the object 'nom10007'" << 229
                                   << QStringLiteral("El usuario no tiene permiso para escribir en la base de datos.");
    QTest::newRow("read-only file") << "attempt to write a readonly database" << -1
                                    << QStringLiteral("El usuario no tiene permiso para escribir en la base de datos.");
    QTest::newRow("log full") << "The transaction log for database 'ctEmpresa' is full due to 'LOG_BACKUP'." << 9002
                              << QStringLiteral("La base de datos no tiene espacio para escribir.");
    QTest::newRow("duplicate key") << "Violation of PRIMARY KEY constraint 'PK_nom10014'. Cannot insert duplicate key." << 2627
                                   << QStringLiteral("La base de datos rechazó los datos (registro repetido o incompleto).");
    QTest::newRow("anything else") << "borrado bloqueado" << -1 << QStringLiteral("La base de datos rechazó la operación.");
}

void TestWriteFailure::reasons()
{
    QFETCH(QString, technical);
    QFETCH(int, number);
    QFETCH(QString, reason);
    QCOMPARE(DatabaseFailureReason(technical, number), reason);
    QCOMPARE(DatabaseFailureReason(sql::Error(technical, number)), reason);
}

void TestWriteFailure::logText()
{
    const QString t = WriteFailureText(QStringLiteral("NO se pudo Agregar."), sql::Error(QStringLiteral("database is locked [INSERT INTO x]")),
                                       QStringLiteral("No se agregó ningún movimiento: todo quedó como estaba."));
    QCOMPARE(t, QStringLiteral("\r\n     NO se pudo Agregar.\r\n     La base de datos está ocupada por otro usuario o proceso (bloqueada)."
                               "\r\n     No se agregó ningún movimiento: todo quedó como estaba.\r\n\r\n     Detalle técnico:"
                               "\r\n     database is locked [INSERT INTO x]"));
}

VIRELDO_TEST_MAIN(TestWriteFailure)
#include "tst_writefailure.moc"
