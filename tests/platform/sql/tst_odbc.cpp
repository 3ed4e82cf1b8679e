// The ODBC driver: connection strings, and failing in time when no server answers.

#include "Connection.h"
#include "OdbcDriver.h"

#include <QElapsedTimer>
#include <QTest>

#include <thread>

#ifndef Q_OS_WIN
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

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
    void freeTdsValues_data();
    void freeTdsValues();
    void unknownProviderFails();
    void instancePortFromTheBrowser();
    void unreachableServerFailsWithinLoginTimeout_data();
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

void TestOdbc::freeTdsValues_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("odbc");   // empty: refused
    // FreeTDS 1.3 ends a braced value at the first "};" and keeps "}}" as it is; later
    // releases read "}}" as '}'. A value without ';' goes bare, read up to the ';' by both.
    QTest::newRow("plain") << "s3creto" << "PWD=s3creto;";
    QTest::newRow("equals and braces") << "a=b}c{" << "PWD=a=b}c{;";
    QTest::newRow("semicolon") << "\"s3cr;eto\"" << "PWD={s3cr;eto};";
    QTest::newRow("starts with a brace") << "{abc" << "PWD={{abc};";
    QTest::newRow("semicolon and closing brace") << "\"a;b}\"" << "";
    QTest::newRow("would end the value") << "\"x};APP={otro\"" << "";
}

void TestOdbc::freeTdsValues()
{
    QFETCH(QString, password);
    QFETCH(QString, odbc);
    const QString oledb = QStringLiteral("provider=SQLNCLI10;data source=h; user id=reportes; password=%1;").arg(password);
    try {
        const QString made = OdbcDriver::odbcConnectionString(oledb, OdbcDriver::Platform::Unix);
        QVERIFY2(!odbc.isEmpty(), qPrintable(made));
        QVERIFY2(made.contains(QStringLiteral(";UID=reportes;") + odbc), qPrintable(made));
    } catch (const sql::Error &e) {
        QVERIFY2(odbc.isEmpty(), qPrintable(e.description()));
        QVERIFY(e.description().contains(QStringLiteral("contraseña")));
    }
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

void TestOdbc::instancePortFromTheBrowser()
{
#ifdef Q_OS_WIN
    QSKIP("the native client finds instances itself");
#else
    // A stand-in SQL Server Browser on 127.0.0.1:1434 that names the port of SQLEXPRESS.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(1434);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        QSKIP("UDP port 1434 is taken on this machine");
    }
    QByteArray asked;
    std::thread browser([fd, &asked] {
        char buf[512];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr *>(&from), &len);
        if (n <= 0)
            return;
        asked = QByteArray(buf, static_cast<int>(n));
        const QByteArray body = "ServerName;SRV;InstanceName;SQLEXPRESS;IsClustered;No;Version;10.50.1600.1;tcp;49172;;";
        QByteArray reply(1, '\x05');
        reply += char(body.size() & 0xff);
        reply += char(body.size() >> 8);
        reply += body;
        sendto(fd, reply.constData(), reply.size(), 0, reinterpret_cast<sockaddr *>(&from), len);
    });
    int port = 0;
    try {
        port = OdbcDriver::instancePort(QStringLiteral("127.0.0.1"), QStringLiteral("SQLEXPRESS"), 3);
    } catch (const sql::Error &e) {
        qWarning("%s", qPrintable(e.description()));
    }
    browser.join();
    ::close(fd);
    QCOMPARE(port, 49172);
    QCOMPARE(asked, QByteArray("\x04SQLEXPRESS", 11) + QByteArray(1, '\0'));
#endif
}

void TestOdbc::unreachableServerFailsWithinLoginTimeout_data()
{
    QTest::addColumn<QString>("source");
    // Nothing listens on port 1 of this machine, nor answers for an instance name.
    QTest::newRow("closed port") << "127.0.0.1,1";
    QTest::newRow("missing instance") << "127.0.0.1\\NOEXISTE";
}

void TestOdbc::unreachableServerFailsWithinLoginTimeout()
{
    QFETCH(QString, source);
    sql::Connection cn;
    QElapsedTimer t;
    t.start();
    try {
        cn.Open(oledb(QStringLiteral("SQLNCLI10"), source));
        QFAIL("opened a connection to a closed port");
    } catch (const sql::Error &e) {
        QVERIFY(!e.description().isEmpty());
        qInfo("%s: %s (%lld ms)", qPrintable(source), qPrintable(e.description()), t.elapsed());
        QVERIFY2(!e.description().contains(QStringLiteral("s3cr")), qPrintable(e.description()));
    }
    QVERIFY2(t.elapsed() < (OdbcDriver::kLoginTimeoutSeconds + 5) * 1000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(cn.State(), sql::ObjectState::Closed);
}

VIRELDO_TEST_GUILESS_MAIN(TestOdbc)
#include "tst_odbc.moc"
