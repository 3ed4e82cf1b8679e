// The driver production uses: sql::Connection over QODBC and FreeTDS to a loopback TDS
// listener, which records what the server receives and answers from a stand-in folder.
// What arrives at login, the text of statements built with the program's helpers, names
// with accents both ways, every column type read as on the stand-in, and server errors.

#include "Connection.h"
#include "Driver.h"
#include "Fixture.h"
#include "SqlText.h"
#include "StandInFixture.h"
#include "TdsListener.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A company of three employees, a second company, and a table of every column type.
struct DriverFixture
{
    QTemporaryDir dir;
    demo::Fixture fixture{dir.path()};
    std::unique_ptr<TdsListener> listener;

    DriverFixture()
    {
        demo::Company company = fixture.addCompany(QStringLiteral("ctPrueba"));
        company.addEmployee({.id = 1, .codigo = QStringLiteral("001"), .nombre = QStringLiteral("Ángel"),
                             .apellidoPaterno = QStringLiteral("Núñez"), .apellidoMaterno = QStringLiteral("Peña")});
        company.addEmployee({.id = 2, .codigo = QStringLiteral("002"), .nombre = QStringLiteral("Pago € 5"),
                             .apellidoPaterno = QStringLiteral("O'Brien")});
        company.addEmployee({.id = 3, .codigo = QStringLiteral("003")});
        demo::Company other = fixture.addCompany(QStringLiteral("ctOtra"));
        other.addEmployee({.id = 1, .codigo = QStringLiteral("101")});
        fixture.finish();
        standin::writeDatabase(fixture.folder(), QStringLiteral("ctPrueba"), {
            QStringLiteral("CREATE TABLE nombres (id INT, nombre NVARCHAR(40) COLLATE NOCASE)"),
            QStringLiteral("INSERT INTO nombres VALUES (1,'Ángel'),(2,'Łódź Núñez')"),
            QStringLiteral("CREATE TABLE tipos (id INT, t TINYINT, s SMALLINT, i INT, b BIGINT, f FLOAT, bt BIT, "
                           "m MONEY, d DECIMAL(18,4), fecha DATETIME, v VARCHAR(20) COLLATE NOCASE, "
                           "n NVARCHAR(20) COLLATE NOCASE)"),
            QStringLiteral("INSERT INTO tipos VALUES (1,255,-32768,-2147483648,9007199254740993,0.1,1,123456789.1234,"
                           "-98765.4321,'2025-11-20 10:20:30','Núñez','Łódź')"),
            QStringLiteral("INSERT INTO tipos VALUES (2,0,7,350,-1,-2.5,0,350.5,0.0001,'1999-12-31 23:59:59','','')"),
            QStringLiteral("INSERT INTO tipos (id) VALUES (3)"),
        });
        listener = std::make_unique<TdsListener>(fixture.folder());
    }

    // The program's OLE DB connection string to the listener, values written as the
    // program writes them.
    QString connectionString(const QString &user = QStringLiteral("reportes"),
                             const QString &password = QStringLiteral("s3creto"),
                             const QString &database = QStringLiteral("ctPrueba")) const
    {
        QString s = QStringLiteral("provider=SQLNCLI10;data source=%1; persist security info=True; user id=%2; password=%3;")
                        .arg(listener->dataSource(), sql::connectionStringValue(user), sql::connectionStringValue(password));
        if (!database.isEmpty())
            s += QStringLiteral("initial catalog=%1;").arg(sql::connectionStringValue(database));
        return s;
    }
    QString transcript() const { return listener->transcript(); }
    // The same company straight on the stand-in, for what the driver path must read alike.
    void openStandIn(sql::Connection &cn) const
    {
        cn.Open(fixture.dataSource());
        cn.SetDefaultDatabase(QStringLiteral("ctPrueba"));
    }
};

// What the driver path and the stand-in read of one field, as text.
// A value past money's range reads as the server's error, not as an amount.
QString moneyReading(const sql::Field &f)
{
    try {
        return f.toCurrency().toString(4);
    } catch (const MoneyOverflow &e) {
        return QStringLiteral("error %1").arg(e.number());
    }
}

QString reading(const sql::Field &f)
{
    const QDateTime dt = f.toDateTime();
    return QStringList{f.isNull() ? QStringLiteral("NULL") : QStringLiteral("value"), f.text(),
                       QString::number(f.toInt()), QString::number(f.toDouble(), 'g', 17),
                       moneyReading(f), dt.isValid() ? dt.toString(Qt::ISODateWithMs) : QString(),
                       f.toBool() ? QStringLiteral("true") : QStringLiteral("false")}
        .join(u'|');
}

// A batch run with Execute (its count) or OpenRecordset (its first column), or its error.
QString outcome(sql::Connection &cn, const QString &batch, bool rows)
{
    try {
        if (!rows)
            return QString::number(cn.Execute(batch));
        QStringList values;
        for (sql::Recordset rs = cn.OpenRecordset(batch); !rs.Eof(); rs.MoveNext())
            values << rs.Fields(0).text();
        return values.join(u',');
    } catch (const sql::Error &e) {
        return QStringLiteral("error %1").arg(e.number());
    }
}

} // namespace

class TestDriverPath : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void loginCarriesTheConnectionString_data();
    void loginCarriesTheConnectionString();
    void valueThatWouldEndItsFieldIsRefused_data();
    void valueThatWouldEndItsFieldIsRefused();
    void refusedLoginKeepsTheServerNumber();
    void statementTextAsTheServerReceivesIt_data();
    void statementTextAsTheServerReceivesIt();
    void dateHelpersReachTheServerLanguageNeutral_data();
    void dateHelpersReachTheServerLanguageNeutral();
    void accentedNamesComeBackAsStored_data();
    void accentedNamesComeBackAsStored();
    void everyTypeReadsAsOnTheStandIn();
    void serverErrorsKeepTheirNumber_data();
    void serverErrorsKeepTheirNumber();
    void defaultDatabaseFollowsUse();
    void batchOfStatementsAsOnTheStandIn_data();
    void batchOfStatementsAsOnTheStandIn();
};

void TestDriverPath::initTestCase()
{
    VIRELDO_SKIP_WITHOUT_DRIVER_PATH();
}

void TestDriverPath::loginCarriesTheConnectionString_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << "reportes" << "s3creto";
    QTest::newRow("semicolon and equals") << "nómina" << "a;b=c";
    QTest::newRow("closing brace") << "reportes" << "lla}ve";
    QTest::newRow("ends in a brace") << "reportes" << "fin}";
    QTest::newRow("both braces") << "re}portes" << "x{y}";
    QTest::newRow("opening brace first") << "reportes" << "{abc";
    QTest::newRow("accents and blanks") << "Peña" << " Contraseña Ángel ";
}

void TestDriverPath::loginCarriesTheConnectionString()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    DriverFixture f;
    sql::Connection cn;
    try {
        cn.Open(f.connectionString(user, password));
    } catch (const sql::Error &e) {
        QFAIL(qPrintable(e.description() + u'\n' + f.transcript()));
    }
    const QList<TdsListener::Login> logins = f.listener->logins();
    QCOMPARE(logins.size(), 1);
    QCOMPARE(logins[0].user, user);
    QCOMPARE(logins[0].password, password);
    QCOMPARE(logins[0].database, QStringLiteral("ctPrueba"));
    // TDS_Version=7.3 asks for 7.3B, as SQL Server 2008 R2 speaks it.
    QCOMPARE(logins[0].tdsVersion, quint32(0x730B0003));
    QCOMPARE(cn.DefaultDatabase(), QStringLiteral("ctPrueba"));
    QVERIFY2(f.listener->problems().isEmpty(), qPrintable(f.transcript()));
}

void TestDriverPath::valueThatWouldEndItsFieldIsRefused_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // FreeTDS ends a braced value at "};" whatever comes before it: the rest would be read
    // as options of the connection string (here an application name, a dump of the session).
    QTest::newRow("password") << "reportes" << "x};APP={inyectado";
    QTest::newRow("user") << "a};DumpFile={/tmp/vireldo-tds-dump" << "s3creto";
    // Releases of FreeTDS read a '}' inside braces differently: such a value is refused too.
    QTest::newRow("brace and semicolon") << "reportes" << "a;b}";
    QTest::newRow("starts with a brace") << "reportes" << "{x}";
}

void TestDriverPath::valueThatWouldEndItsFieldIsRefused()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    DriverFixture f;
    sql::Connection cn;
    QVERIFY_THROWS_EXCEPTION(sql::Error, cn.Open(f.connectionString(user, password)));
    QCOMPARE(cn.State(), sql::ObjectState::Closed);
    QVERIFY2(f.listener->logins().isEmpty(), qPrintable(f.transcript()));
    try {
        cn.Open(f.connectionString(user, password));
    } catch (const sql::Error &e) {
        QVERIFY2(!e.description().contains(QStringLiteral("inyectado")), qPrintable(e.description()));
    }
}

void TestDriverPath::refusedLoginKeepsTheServerNumber()
{
    DriverFixture f;
    f.listener->setAccount(QStringLiteral("reportes"), QStringLiteral("correcta"));
    sql::Connection cn;
    try {
        cn.Open(f.connectionString(QStringLiteral("reportes"), QStringLiteral("equivocada")));
        QFAIL("a refused login opened the connection");
    } catch (const sql::Error &e) {
        QVERIFY2(e.description().contains(QStringLiteral("Login failed for user 'reportes'")), qPrintable(e.description()));
        QCOMPARE(e.number(), 18456);
        QVERIFY(!e.description().contains(QStringLiteral("equivocada")));
    }
    QCOMPARE(cn.State(), sql::ObjectState::Closed);
    QCOMPARE(f.listener->logins().size(), 1);
}

void TestDriverPath::statementTextAsTheServerReceivesIt_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("readBack");   // the first field's text, or its name for a bracketed name
    QTest::newRow("apostrophe and accents")
        << "SELECT " + sql::quoteText(u"Núñez O'Brien") + " AS v" << "SELECT 'Núñez O''Brien' AS v" << "Núñez O'Brien";
    QTest::newRow("quotes and backslash")
        << "SELECT " + sql::quoteText(uR"(Peña "El Güero" \)") + " AS v" << R"(SELECT 'Peña "El Güero" \' AS v)"
        << R"(Peña "El Güero" \)";
    QTest::newRow("only apostrophes") << "SELECT " + sql::quoteText(u"''") + " AS v" << "SELECT '''''' AS v" << "''";
    QTest::newRow("integer past int") << "SELECT " + sql::number(qint64(-2147483649LL)) + " AS v"
                                      << "SELECT -2147483649 AS v" << "-2147483649";
    QTest::newRow("double") << "SELECT " + sql::number(0.1) + " AS v" << "SELECT 0.1 AS v" << "0.1";
    QTest::newRow("amount") << "SELECT " + sql::number(Currency::fromTenThousandths(12345000)) + " AS v"
                            << "SELECT 1234.5000 AS v" << "1234.5";
    QTest::newRow("bracketed name") << "SELECT 1 AS " + sql::bracketName(u"Nómina ]2025") << "SELECT 1 AS [Nómina ]]2025]"
                                    << "name:Nómina ]2025";
    QTest::newRow("accented filter")
        << "SELECT codigoempleado FROM nom10001 WHERE apellidopaterno = " + sql::quoteText(u"Núñez") + " AND nombre = "
               + sql::quoteText(u"Ángel")
        << "SELECT codigoempleado FROM nom10001 WHERE apellidopaterno = 'Núñez' AND nombre = 'Ángel'" << "001";
    QTest::newRow("apostrophe filter")
        << "SELECT codigoempleado FROM nom10001 WHERE apellidopaterno = " + sql::quoteText(u"O'Brien")
        << "SELECT codigoempleado FROM nom10001 WHERE apellidopaterno = 'O''Brien'" << "002";
}

void TestDriverPath::statementTextAsTheServerReceivesIt()
{
    QFETCH(QString, statement);
    QFETCH(QString, received);
    QFETCH(QString, readBack);
    DriverFixture f;
    sql::Connection cn;
    cn.Open(f.connectionString());
    f.listener->clear();
    sql::Recordset rs;
    try {
        rs = cn.OpenRecordset(statement);
    } catch (const sql::Error &e) {
        QFAIL(qPrintable(e.description() + u'\n' + f.transcript()));
    }
    QCOMPARE(f.listener->batches(), QStringList{received});
    QVERIFY(!rs.Eof());
    if (readBack.startsWith(QLatin1String("name:")))
        QCOMPARE(rs.Fields(0).Name(), readBack.mid(5));
    else
        QCOMPARE(rs.Fields(0).text(), readBack);
    QVERIFY2(f.listener->problems().isEmpty(), qPrintable(f.transcript()));
}

void TestDriverPath::dateHelpersReachTheServerLanguageNeutral_data()
{
    QTest::addColumn<QString>("literal");
    QTest::newRow("date") << sql::dateLiteral(QDate(2025, 11, 20));
    QTest::newRow("date and time") << sql::dateTimeLiteral(QDateTime(QDate(2025, 11, 5), QTime(10, 20, 30)));
}

void TestDriverPath::dateHelpersReachTheServerLanguageNeutral()
{
    QFETCH(QString, literal);
    DriverFixture f;
    sql::Connection cn;
    cn.Open(f.connectionString());
    f.listener->clear();
    cn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM nom10001 WHERE fechaalta < ") + literal);
    const QStringList batches = f.listener->batches();
    QCOMPARE(batches.size(), 1);
    // The forms SQL Server reads the same under every login language (dmy, mdy, ymd).
    static const QRegularExpression neutral(
        QStringLiteral(R"(fechaalta < '(\d{8}|\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{1,3})?)'$)"));
    QVERIFY2(neutral.match(batches[0]).hasMatch(), qPrintable(batches[0]));
}

void TestDriverPath::accentedNamesComeBackAsStored_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");
    QTest::newRow("varchar name") << "SELECT nombre FROM nom10001 WHERE idempleado = 1" << "Ángel";
    QTest::newRow("varchar surname") << "SELECT apellidopaterno FROM nom10001 WHERE idempleado = 1" << "Núñez";
    QTest::newRow("varchar second surname") << "SELECT apellidomaterno FROM nom10001 WHERE idempleado = 1" << "Peña";
    QTest::newRow("varchar euro sign") << "SELECT nombre FROM nom10001 WHERE idempleado = 2" << "Pago € 5";
    QTest::newRow("nvarchar") << "SELECT nombre FROM nombres WHERE id = 1" << "Ángel";
    QTest::newRow("nvarchar past code page 1252") << "SELECT nombre FROM nombres WHERE id = 2" << "Łódź Núñez";
}

void TestDriverPath::accentedNamesComeBackAsStored()
{
    QFETCH(QString, query);
    QFETCH(QString, expected);
    DriverFixture f;
    sql::Connection cn;
    cn.Open(f.connectionString());
    const sql::Recordset rs = cn.OpenRecordset(query);
    QCOMPARE(rs.RecordCount(), 1);
    QCOMPARE(rs.Fields(0).text(), expected);
    QVERIFY2(f.listener->problems().isEmpty(), qPrintable(f.transcript()));
}

void TestDriverPath::everyTypeReadsAsOnTheStandIn()
{
    DriverFixture f;
    sql::Connection odbc;
    odbc.Open(f.connectionString());
    sql::Connection standIn;
    f.openStandIn(standIn);
    const QString query = QStringLiteral("SELECT * FROM tipos ORDER BY id");
    sql::Recordset a = odbc.OpenRecordset(query);
    sql::Recordset b = standIn.OpenRecordset(query);
    QCOMPARE(a.RecordCount(), 3);
    QCOMPARE(a.FieldCount(), b.FieldCount());

    // The stored values, read as the program reads them.
    QCOMPARE(a.Fields(QStringLiteral("t")).toInt(), 255);
    QCOMPARE(a.Fields(QStringLiteral("s")).toInt(), -32768);
    QCOMPARE(a.Fields(QStringLiteral("i")).toInt(), -2147483648LL);
    QCOMPARE(a.Fields(QStringLiteral("b")).toInt(), 9007199254740993LL);
    // 9,007,199,254,740,993 is past money's 922,337,203,685,477.5807: the server's CONVERT would stop.
    QCOMPARE(moneyReading(a.Fields(QStringLiteral("b"))), QStringLiteral("error 8115"));
    QCOMPARE(moneyReading(b.Fields(QStringLiteral("b"))), QStringLiteral("error 8115"));
    QCOMPARE(a.Fields(QStringLiteral("f")).toDouble(), 0.1);
    QCOMPARE(a.Fields(QStringLiteral("bt")).toBool(), true);
    QCOMPARE(a.Fields(QStringLiteral("m")).toCurrency(), Currency::fromTenThousandths(1234567891234LL));
    QCOMPARE(a.Fields(QStringLiteral("d")).toCurrency(), Currency::fromTenThousandths(-987654321LL));
    QCOMPARE(a.Fields(QStringLiteral("fecha")).toDateTime(), QDateTime(QDate(2025, 11, 20), QTime(10, 20, 30)));
    QCOMPARE(a.Fields(QStringLiteral("fecha")).toDate(), QDate(2025, 11, 20));
    QCOMPARE(a.Fields(QStringLiteral("v")).text(), QStringLiteral("Núñez"));
    QCOMPARE(a.Fields(QStringLiteral("n")).text(), QStringLiteral("Łódź"));

    // Every field of every row reads the same through both.
    for (int row = 1; !a.Eof(); ++row, a.MoveNext(), b.MoveNext())
        for (int c = 0; c < a.FieldCount(); ++c) {
            QCOMPARE(a.Fields(c).Name(), b.Fields(c).Name());
            const QString where = QStringLiteral("row %1, %2").arg(row).arg(a.Fields(c).Name());
            QVERIFY2(reading(a.Fields(c)) == reading(b.Fields(c)),
                     qPrintable(where + QStringLiteral(": driver ") + reading(a.Fields(c)) + QStringLiteral(" stand-in ")
                                + reading(b.Fields(c))));
        }
    QVERIFY2(f.listener->problems().isEmpty(), qPrintable(f.transcript()));
}

void TestDriverPath::serverErrorsKeepTheirNumber_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("words");
    QTest::newRow("missing table") << "" << "SELECT * FROM noexiste" << 208 << "Invalid object name";
    QTest::newRow("drop missing") << "" << "DROP TABLE #Temp_NoExiste" << 3701 << "#Temp_NoExiste";
    QTest::newRow("table already there") << "CREATE TABLE #Temp_Dos (a INT)" << "CREATE TABLE #Temp_Dos (a INT)" << 2714
                                         << "#Temp_Dos";
    QTest::newRow("divide by zero") << "" << "SELECT 1 / 0 AS v" << 8134 << "Divide by zero";
}

void TestDriverPath::serverErrorsKeepTheirNumber()
{
    QFETCH(QString, before);
    QFETCH(QString, statement);
    QFETCH(int, number);
    QFETCH(QString, words);
    DriverFixture f;
    sql::Connection cn;
    cn.Open(f.connectionString());
    if (!before.isEmpty())
        cn.Execute(before);
    for (const bool rows : {false, true}) {
        try {
            if (rows)
                cn.OpenRecordset(statement);
            else
                cn.Execute(statement);
            QFAIL(qPrintable(QStringLiteral("no error for ") + statement + u'\n' + f.transcript()));
        } catch (const sql::Error &e) {
            QVERIFY2(e.description().contains(words), qPrintable(e.description()));
            QCOMPARE(e.number(), number);
        }
        // The connection goes on after the error.
        QCOMPARE(cn.OpenRecordset(QStringLiteral("SELECT 7 AS v")).Fields(0).toInt(), 7);
    }
    QVERIFY2(f.listener->problems().isEmpty(), qPrintable(f.transcript()));
}

void TestDriverPath::defaultDatabaseFollowsUse()
{
    DriverFixture f;
    sql::Connection cn;
    cn.Open(f.connectionString(QStringLiteral("reportes"), QStringLiteral("s3creto"), QString()));
    QCOMPARE(cn.DefaultDatabase(), QStringLiteral("master"));
    cn.SetDefaultDatabase(QStringLiteral("ctPrueba"));
    QCOMPARE(cn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM nom10001")).Fields(0).toInt(), 3);
    cn.SetDefaultDatabase(QStringLiteral("ctOtra"));
    QCOMPARE(cn.DefaultDatabase(), QStringLiteral("ctOtra"));
    QCOMPARE(cn.OpenRecordset(QStringLiteral("SELECT DB_NAME()")).Fields(0).text(), QStringLiteral("ctOtra"));
    QCOMPARE(cn.OpenRecordset(QStringLiteral("SELECT codigoempleado FROM nom10001")).Fields(0).text(), QStringLiteral("101"));
    QCOMPARE(f.listener->batchesNaming(QStringLiteral("ctOtra")), QStringList{QStringLiteral("USE [ctOtra]")});
    QVERIFY2(f.listener->problems().isEmpty(), qPrintable(f.transcript()));
}

void TestDriverPath::batchOfStatementsAsOnTheStandIn_data()
{
    QTest::addColumn<QString>("batch");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("after");           // a statement run next, and what it gives
    QTest::addColumn<QString>("afterExpected");
    const QString one = QStringLiteral("UPDATE nom10001 SET nombre = nombre WHERE idempleado = 1; ");
    QTest::newRow("count of the last") << one + "UPDATE nom10001 SET nombre = nombre WHERE idempleado IN (2, 3)" << false
                                       << "2" << "SELECT 1" << "1";
    QTest::newRow("error of the second") << one + "DROP TABLE #Temp_NoExiste" << false << "error 3701" << "SELECT 1"
                                         << "1";
    QTest::newRow("statement after the rows")
        << "SELECT idempleado INTO #Temp_Y FROM nom10001; SELECT COUNT(*) FROM #Temp_Y; DROP TABLE #Temp_Y" << true << "3"
        << "SELECT COUNT(*) FROM #Temp_Y" << "error 208";
    QTest::newRow("rows of the last select") << "SELECT 1 AS a; SELECT 2 AS a" << true << "2" << "SELECT 1" << "1";
    QTest::newRow("error after the rows") << "SELECT 1 AS a; SELECT * FROM noexiste" << true << "error 208"
                                          << "SELECT 1" << "1";
}

void TestDriverPath::batchOfStatementsAsOnTheStandIn()
{
    QFETCH(QString, batch);
    QFETCH(bool, rows);
    QFETCH(QString, expected);
    QFETCH(QString, after);
    QFETCH(QString, afterExpected);
    DriverFixture f;
    sql::Connection odbc;
    odbc.Open(f.connectionString());
    sql::Connection standIn;
    f.openStandIn(standIn);
    QCOMPARE(outcome(standIn, batch, rows), expected);
    QCOMPARE(outcome(standIn, after, true), afterExpected);
    QCOMPARE(outcome(odbc, batch, rows), expected);
    QCOMPARE(outcome(odbc, after, true), afterExpected);
    QVERIFY2(f.listener->problems().isEmpty(), qPrintable(f.transcript()));
}

VIRELDO_TEST_GUILESS_MAIN(TestDriverPath)
#include "tst_driverpath.moc"
