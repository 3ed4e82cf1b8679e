// The clerk's reading of a refused database write: the reason in Spanish from
// the texts and numbers SQL Server, its ODBC drivers and SQLite really give,
// and the log text with the technical detail kept under it.

#include <QTest>

#include "CheckedAmount.h"
#include "Connection.h"
#include "SqlText.h"
#include "WriteFailure.h"

#include <QRegularExpression>

// Each private slot is one Qt Test case. Qt Test runs reasons once per row that reasons_data adds,
// and runFailure once per row of runFailure_data, because it pairs a slot with the slot of the
// same name ending in _data.
class TestWriteFailure : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reasons_data();
    void reasons();
    void logText();
    void runFailure_data();
    void runFailure();
    void refusalBeforeSendingHasNoDatabaseDetail();
};

// Each row pairs a driver's technical text and error number with the Spanish reason expected. The
// rows with -1 show a reason chosen from the text alone, and the rows with a number show that SQL
// Server's numbered errors reach the same reasons.
void TestWriteFailure::reasons_data()
{
    QTest::addColumn<QString>("technical");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("reason");
    // SQLite's locked text and SQL Server's errors 1205 and 1222 all read as this one busy reason,
    // so the three rows share the string and cannot drift apart.
    const QString busy = QStringLiteral("La base de datos está ocupada por otro usuario o proceso (bloqueada).");
    // The SQLite text carries the bracketed statement after the message and still reads as busy,
    // so the match cannot require the whole text to equal a fixed message.
    QTest::newRow("sqlite locked") << "database is locked [INSERT INTO dbo.nom10014 (idempleado) VALUES (1)]" << -1 << busy;
    QTest::newRow("deadlock victim") << "Transaction (Process ID 52) was deadlocked on lock resources with another process"
                                        " and has been chosen as the deadlock victim. Rerun the transaction." << 1205 << busy;
    QTest::newRow("lock time-out") << "Lock request time out period exceeded." << 1222 << busy;
    // Texts as the ODBC drivers give them, with the driver prefix in brackets and the SQLSTATE in
    // parentheses. The time-out and the lost link each get a reason of their own, distinct from
    // the busy one.
    QTest::newRow("query time-out") << "[FreeTDS][SQL Server]Query timeout expired (HYT00)" << -1
                                    << QStringLiteral("La base de datos tardó demasiado en responder.");
    QTest::newRow("link lost") << "[Microsoft][ODBC Driver 17 for SQL Server]Communication link failure (08S01)" << -1
                               << QStringLiteral("Se perdió la conexión con la base de datos.");
    // A permission denied by SQL Server (229) and SQLite's write to a read-only file give the same
    // permission reason.
    QTest::newRow("no permission") << "The INSERT permission was denied on the object 'nom10007'" << 229
                                   << QStringLiteral("El usuario no tiene permiso para escribir en la base de datos.");
    QTest::newRow("read-only file") << "attempt to write a readonly database" << -1
                                    << QStringLiteral("El usuario no tiene permiso para escribir en la base de datos.");
    QTest::newRow("log full") << "The transaction log for database 'ctEmpresa' is full due to 'LOG_BACKUP'." << 9002
                              << QStringLiteral("La base de datos no tiene espacio para escribir.");
    QTest::newRow("duplicate key") << "Violation of PRIMARY KEY constraint 'PK_nom10014'. Cannot insert duplicate key." << 2627
                                   << QStringLiteral("La base de datos rechazó los datos (registro repetido o incompleto).");
    // A text that none of the cases above matches falls to the general refusal, even though it is
    // a Spanish text about something blocked.
    QTest::newRow("anything else") << "borrado bloqueado" << -1 << QStringLiteral("La base de datos rechazó la operación.");
}

// Both entry points are checked with the same row: the one taking text and number, and the one
// taking an sql::Error built from them. Each must choose the same reason.
void TestWriteFailure::reasons()
{
    QFETCH(QString, technical);
    QFETCH(int, number);
    QFETCH(QString, reason);
    QCOMPARE(DatabaseFailureReason(technical, number), reason);
    QCOMPARE(DatabaseFailureReason(sql::Error(technical, number)), reason);
}

// The expected layout puts each part on its own line, starting with CRLF and five blanks: the
// action, the reason, the closing note, a blank line, then "Detalle técnico:" above the raw text.
// The raw text keeps the bracketed statement.
void TestWriteFailure::logText()
{
    const QString t = WriteFailureText(QStringLiteral("NO se pudo Agregar."), sql::Error(QStringLiteral("database is locked [INSERT INTO x]")),
                                       QStringLiteral("No se agregó ningún movimiento: todo quedó como estaba."));
    QCOMPARE(t, QStringLiteral("\r\n     NO se pudo Agregar.\r\n     La base de datos está ocupada por otro usuario o proceso (bloqueada)."
                               "\r\n     No se agregó ningún movimiento: todo quedó como estaba.\r\n\r\n     Detalle técnico:"
                               "\r\n     database is locked [INSERT INTO x]"));
}

// A report run's failure: the database's refusal in Spanish first, its own text
// below, the statement only in the diagnostic log; any other failure as raised.
void TestWriteFailure::runFailure_data()
{
    // kind chooses what runFailure raises: 0 a database error carrying a statement, 1 the refusal
    // of a text with a NUL, 2 AmountOverflow, and anything else a std::runtime_error carrying the
    // expected text itself.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("logged");
    // The shown text is the reason, a blank line, then the raw text after one blank, without the
    // statement. The logged pattern expects the statement to appear only in a warning.
    QTest::newRow("database") << 0
                              << "La base de datos está ocupada por otro usuario o proceso (bloqueada).\r\n\r\n database is locked"
                              << "database is locked.*SELECT codigoempleado FROM nom10001";
    QTest::newRow("typed text") << 1 << "Se rechazó el texto \"001\": tiene un carácter nulo (invisible), que no se puede usar. "
                                        "Bórrelo y escriba el texto de nuevo."
                                << QString();
    // The expected text is the exception's own what(), so an amount refusal must reach the clerk
    // unchanged.
    QTest::newRow("amount, as refused") << 2 << QString::fromUtf8(AmountOverflow().what()) << QString();
    QTest::newRow("file") << 3 << "No se pudo guardar \"x.xlsx\": no hay espacio suficiente en el disco." << QString();
}

void TestWriteFailure::runFailure()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    QFETCH(QString, logged);
    // ignoreMessage both expects and swallows the warning. An expected warning that never comes
    // fails the test, so rows without database detail leave logged empty and set no expectation.
    if (!logged.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
    try {
        switch (kind) {
        case 0: throw sql::Error(QStringLiteral("database is locked"), 5, QStringLiteral("SELECT codigoempleado FROM nom10001"));
        // quoteText must throw on the NUL. If it returns, the break leads to QFAIL below.
        case 1: sql::quoteText(QStringLiteral("00") + QChar(0) + QStringLiteral("1")); break;
        case 2: throw AmountOverflow();
        default: throw std::runtime_error(shown.toStdString());
        }
        // Reached only when no case threw.
        QFAIL("nothing was raised");
    } catch (const std::exception &e) {
        // Every kind is caught as std::exception, so RunFailureText is one entry point that must
        // tell the database errors apart from the others by itself.
        QCOMPARE(RunFailureText(e), shown);
    }
}

// Nothing reached the database: the refusal is the reason, and no technical detail
// of a database follows it.
void TestWriteFailure::refusalBeforeSendingHasNoDatabaseDetail()
{
    // quoteText refuses the text before any statement exists. Unlike logText, the expected text
    // ends at the closing note, with no "Detalle técnico" block, and the refused text is shown as
    // "9", without its NUL.
    try {
        sql::quoteText(QStringLiteral("9") + QChar(0));
        QFAIL("a text with a NUL was quoted");
    } catch (const sql::Error &e) {
        const QString t = WriteFailureText(QStringLiteral("NO se pudo Revisar."), e, QStringLiteral("No se cambió ningún movimiento."));
        QCOMPARE(t, QStringLiteral("\r\n     NO se pudo Revisar.\r\n     Se rechazó el texto \"9\": tiene un carácter nulo (invisible), que no "
                                   "se puede usar. Bórrelo y escriba el texto de nuevo.\r\n     No se cambió ningún movimiento."));
    }
}

VIRELDO_TEST_MAIN(TestWriteFailure)
#include "tst_writefailure.moc"
