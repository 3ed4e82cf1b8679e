// The ODBC driver: connection strings, and failing in time when no server answers.

#include "Connection.h"
#include "OdbcDriver.h"

#include <QElapsedTimer>
#include <QTest>

using sql::OdbcDriver;

class TestOdbc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void windowsDriverByProvider_data();
    void windowsDriverByProvider();
    void unixUsesFreeTds_data();
    void unixUsesFreeTds();
    void valuesAreBraced();
    void unknownProviderFails();
    void unreachableServerFailsWithinLoginTimeout();
};

static QString oledb(const QString &provider, const QString &source = QStringLiteral("srv01\\sqlexpress"))
{
    return QStringLiteral("provider=%1;data source=%2; persist security info=True; user id=reportes; password=s3cr;eto;").arg(provider, source);
}

void TestOdbc::windowsDriverByProvider_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("driver");
    QTest::newRow("1 SQLNCLI") << "SQLNCLI" << "DRIVER={SQL Native Client}";
    QTest::newRow("2 SQLNCLI10") << "SQLNCLI10" << "DRIVER={SQL Server Native Client 10.0}";
    QTest::newRow("3 SQLNCLI11") << "SQLNCLI11" << "DRIVER={SQL Server Native Client 11.0}";
}

void TestOdbc::windowsDriverByProvider()
{
    QFETCH(QString, provider);
    QFETCH(QString, driver);
    const QString odbc = OdbcDriver::odbcConnectionString(oledb(provider), OdbcDriver::Platform::Windows);
    QVERIFY2(odbc.startsWith(driver + u';'), qPrintable(odbc));
    QVERIFY(odbc.contains(QStringLiteral("SERVER={srv01\\sqlexpress}")));
    QVERIFY(odbc.contains(QStringLiteral("UID={reportes}")));
}

void TestOdbc::unixUsesFreeTds_data()
{
    windowsDriverByProvider_data();
}

void TestOdbc::unixUsesFreeTds()
{
    QFETCH(QString, provider);
    const QString odbc = OdbcDriver::odbcConnectionString(oledb(provider), OdbcDriver::Platform::Unix);
    QVERIFY2(odbc.contains(QStringLiteral("FreeTDS")) || odbc.contains(QStringLiteral("libtdsodbc")), qPrintable(odbc));
    QVERIFY(odbc.contains(QStringLiteral("SERVER={srv01\\sqlexpress}")));
    QVERIFY(odbc.contains(QStringLiteral("TDS_Version=")));
    const QString withPort = OdbcDriver::odbcConnectionString(oledb(provider, QStringLiteral("10.0.0.5,1433")), OdbcDriver::Platform::Unix);
    QVERIFY2(withPort.contains(QStringLiteral("SERVER={10.0.0.5};PORT=1433")), qPrintable(withPort));
}

void TestOdbc::valuesAreBraced()
{
    // The OLE DB string ends a value at ';'; what is left reaches ODBC braced, with '}' doubled.
    const QString odbc = OdbcDriver::odbcConnectionString(
        QStringLiteral("provider=SQLNCLI10;data source=h; persist security info=True; user id=a}b; password=p=q;"),
        OdbcDriver::Platform::Windows);
    QVERIFY2(odbc.contains(QStringLiteral("UID={a}}b}")), qPrintable(odbc));
    QVERIFY2(odbc.contains(QStringLiteral("PWD={p=q}")), qPrintable(odbc));
}

void TestOdbc::unknownProviderFails()
{
    // A provider code outside 1..3 leaves "provider=;".
    try {
        OdbcDriver::odbcConnectionString(oledb(QString()), OdbcDriver::Platform::Unix);
        QFAIL("accepted an empty provider");
    } catch (const sql::Error &e) {
        QVERIFY(e.description().contains(QStringLiteral("Provider cannot be found")));
    }
    sql::Connection cn;
    QVERIFY_THROWS_EXCEPTION(sql::Error, cn.Open(oledb(QStringLiteral("MSDASQL"))));
    QCOMPARE(cn.State(), sql::ObjectState::Closed);
}

void TestOdbc::unreachableServerFailsWithinLoginTimeout()
{
    sql::Connection cn;
    QElapsedTimer t;
    t.start();
    try {
        // Port 1 on this machine: nothing listens there.
        cn.Open(oledb(QStringLiteral("SQLNCLI10"), QStringLiteral("127.0.0.1,1")));
        QFAIL("opened a connection to a closed port");
    } catch (const sql::Error &e) {
        QVERIFY(!e.description().isEmpty());
        QVERIFY2(!e.description().contains(QStringLiteral("s3cr")), qPrintable(e.description()));
    }
    QVERIFY2(t.elapsed() < (OdbcDriver::kLoginTimeoutSeconds + 5) * 1000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(cn.State(), sql::ObjectState::Closed);
}

QTEST_GUILESS_MAIN(TestOdbc)
#include "tst_odbc.moc"
