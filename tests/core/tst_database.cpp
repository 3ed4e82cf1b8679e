/*
 * Tests how the connection code builds OLE DB and ODBC connection strings, opens gCnn and reports
 * failures. UiTestHooks is enabled around every test, so message boxes are recorded in shownBoxes
 * and answered from a queue. Each test queues vbOK before a call that is expected to fail. The
 * failures use sqlite: paths to folders that do not exist, while the last test opens a company
 * folder built by CoreFixture.
 */
#include "CoreFixture.h"
#include "Database.h"
#include "Driver.h"
#include "OdbcDriver.h"
#include "ProgramLog.h"
#include "MsgBox.h"
#include "Settings.h"

#include <QDir>
#include <QFile>

class TstDatabase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { UiTestHooks::enable(); }
    void cleanup() { UiTestHooks::disable(); }

    void connectionString_data()
    {
        QTest::addColumn<int>("provider");
        QTest::addColumn<QString>("expected");
        // Codes 1 to 3 choose SQLNCLI, SQLNCLI10 and SQLNCLI11; any other code, here 7, leaves
        // provider empty. The apostrophe in x'y is passed unquoted.
        QTest::newRow("SQLNCLI") << 1
                                 << "provider=SQLNCLI;data source=srv01\\sqlexpress; persist security info=True; "
                                    "user id=reportes; password=x'y;";
        QTest::newRow("SQLNCLI10") << 2
                                   << "provider=SQLNCLI10;data source=srv01\\sqlexpress; persist security info=True; "
                                      "user id=reportes; password=x'y;";
        QTest::newRow("SQLNCLI11") << 3
                                   << "provider=SQLNCLI11;data source=srv01\\sqlexpress; persist security info=True; "
                                      "user id=reportes; password=x'y;";
        QTest::newRow("unknown provider") << 7
                                          << "provider=;data source=srv01\\sqlexpress; persist security info=True; "
                                             "user id=reportes; password=x'y;";
    }
    void connectionString()
    {
        QFETCH(int, provider);
        QFETCH(QString, expected);
        QCOMPARE(BuildConnectionString("srv01\\sqlexpress", "reportes", "x'y", provider), expected);
    }

    void savedSettingsAreUsedForStars()
    {
        QTemporaryDir dir;
        gAppPath = dir.path();
        // The saved server, user and password are taken wherever the call passes "*"; the expected
        // string combines them with provider 2.
        QVERIFY(WriteSettingsFile("sqlite:" + dir.filePath("nowhere"), "reportes", "Secreto99", 1));
        UiTestHooks::queueBoxAnswer(vbOK);
        // The saved server names a missing folder, so the open fails and the queued answer closes
        // the box.
        OpenConnection("*", "*", "*", 0);
        QCOMPARE(gCnn.ConnectionString,
                 BuildConnectionString("sqlite:" + dir.filePath("nowhere"), "reportes", "Secreto99", 2));
        QVERIFY(!gConnected);
    }

    void failureBoxNeverShowsThePassword()
    {
        QTemporaryDir dir;
        const QString missing = "sqlite:" + dir.filePath("no-such-folder");
        UiTestHooks::queueBoxAnswer(vbOK);
        // The real password is passed so the test can check that neither it nor the word Password
        // reaches the box.
        OpenConnection(missing, "sa", "Secreto99", 2);
        QVERIFY(!gConnected);
        QCOMPARE(gCnn.State(), sql::ObjectState::Closed);
        QCOMPARE(UiTestHooks::shownBoxes().size(), 1);
        const UiTestHooks::ShownBox box = UiTestHooks::shownBoxes().first();
        QCOMPARE(box.title, QStringLiteral("Error de Conexión"));
        // The style keeps the message-box icon in bits 0x70 and the buttons in 0x0F: a critical
        // icon with OK alone.
        QCOMPARE(box.style & 0x70, vbCritical);
        QCOMPARE(box.style & 0x0F, vbOKOnly);
        QVERIFY(box.text.contains("Instacia: '" + missing + "'"));
        QVERIFY(box.text.contains("Usuario: 'sa'"));
        QVERIFY(!box.text.contains("Secreto99"));
        QVERIFY(!box.text.contains("Password"));
    }

    // A clerk who started the program from the desktop has the log file to send: the box says
    // where it is, and the file holds what the box told, the password still masked.
    void failureBoxNamesTheLogFile()
    {
        QTemporaryDir dir;
        // Log output goes under dir while log lives; the box must name Vireldo.log there, with
        // native separators.
        const programlog::Scope log(dir.path());
        const QString logPath = QDir(dir.path()).filePath(QStringLiteral("Vireldo.log"));
        const QString missing = "sqlite:" + dir.filePath("no-such-folder");
        UiTestHooks::queueBoxAnswer(vbOK);
        OpenConnection(missing, "sa", "Secreto99", 2);
        QVERIFY(!gConnected);
        QCOMPARE(UiTestHooks::shownBoxes().size(), 1);
        const QString text = UiTestHooks::shownBoxes().first().text;
        QVERIFY2(text.endsWith("Usuario: 'sa'\r\n\r\nLos detalles quedan en el archivo: " + QDir::toNativeSeparators(logPath)),
                 qPrintable(text));
        QFile file(logPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(file.readAll());
        QVERIFY2(logged.contains("Error de Conexión") && logged.contains("Instacia: '" + missing + "'"), qPrintable(logged));
        // The password stays masked in the file just as it is in the box.
        QVERIFY(!logged.contains("Secreto99"));
    }

    void passwordReachesOdbcWhole_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("semicolon") << QStringLiteral("ab;cd");
        QTest::newRow("closing brace") << QStringLiteral("a}b");
        QTest::newRow("braces and semicolon") << QStringLiteral("{x;}y}");
        QTest::newRow("apostrophe and semicolon") << QStringLiteral("x'y;z");
        QTest::newRow("both quotes and semicolon") << QStringLiteral("\"x'y;z\"");
        QTest::newRow("surrounding blanks") << QStringLiteral(" clave ");
        QTest::newRow("plain") << QStringLiteral("Secreto99");
    }
    void passwordReachesOdbcWhole()
    {
        QFETCH(QString, password);
        const QString oledb = BuildConnectionString("srv01\\sqlexpress", "reportes", password, 2);
        // Whatever the characters, the OLE DB string must parse back to the same password.
        QCOMPARE(sql::parseConnectionString(oledb).value("password"), password);
        // Windows' drivers take a braced value verbatim, with '}' written twice.
        QString braced = password;
        braced.replace("}", "}}");
        // The Windows form braces every value, so a}b becomes PWD={a}}b}.
        const QString windows = sql::OdbcDriver::odbcConnectionString(oledb, sql::OdbcDriver::Platform::Windows);
        QVERIFY2(windows.contains(";PWD={" + braced + "};"), qPrintable(windows));
        QVERIFY2(windows.contains(";UID={reportes};"), qPrintable(windows));
        // FreeTDS reads a bare value up to the ';' as it is; 1.3 ends a braced one at the first
        // "};" and keeps a doubled '}' doubled, so a value that needs braces and holds a '}'
        // cannot reach it whole and is refused.
        const bool needsBraces = password.contains(';') || password.startsWith('{');
        if (needsBraces && password.contains('}')) {
            QVERIFY_THROWS_EXCEPTION(sql::Error, sql::OdbcDriver::odbcConnectionString(oledb, sql::OdbcDriver::Platform::Unix));
            return;
        }
        const QString freeTds = sql::OdbcDriver::odbcConnectionString(oledb, sql::OdbcDriver::Platform::Unix);
        // A blank-padded password such as " clave " reaches FreeTDS unbraced, with its spaces
        // kept.
        QVERIFY2(freeTds.contains(";PWD=" + (needsBraces ? "{" + password + "}" : password) + ";"), qPrintable(freeTds));
        QVERIFY2(freeTds.contains(";UID=reportes;"), qPrintable(freeTds));
    }

    void errorTextMasksOnlyThePasswordValue_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("shown");
        // Only the value after PWD= or password= becomes eight stars, including a braced value
        // with a doubled }} and a quoted value holding a semicolon; the rest of the driver text
        // stays.
        QTest::newRow("ODBC string, braced") << "[FreeTDS] DRIVER={FreeTDS};SERVER={srv};UID={sa};PWD={Se;c}}r};: failed"
                                             << "[FreeTDS] DRIVER={FreeTDS};SERVER={srv};UID={sa};PWD=********;: failed";
        QTest::newRow("OLE DB string, plain") << "bad: user id=sa; password=Secreto99;"
                                              << "bad: user id=sa; password=********;";
        QTest::newRow("OLE DB string, quoted") << "bad: Password=\"a;b\"; x" << "bad: Password=********; x";
    }
    void errorTextMasksOnlyThePasswordValue()
    {
        QFETCH(QString, description);
        QFETCH(QString, shown);
        const QString text = ConnectionErrorText(description, "srv", "sa");
        // The text ends with the masked description, then the instance and the user on their own
        // lines.
        QVERIFY2(text.endsWith("\r\n\r\n" + shown + "\r\n\r\nInstacia: 'srv'\r\nUsuario: 'sa'"), qPrintable(text));
    }

    // Each failure a clerk meets gets a Spanish sentence naming what to check, and
    // the driver's own text stays below it for support.
    void failureTellsWhatToCheck_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("check");
        // Each row pairs a driver message with the instance typed and a phrase the advice must
        // contain.
        QTest::newRow("unknown server") << "Unknown server 'srv99'" << "srv99\\nom" << "nombre del servidor";
        QTest::newRow("instance silent")
            << "SQL Server instance 'NOMINAS' on 'srv01' did not answer (SQL Server Browser, UDP 1434)"
            << "srv01\\NOMINAS" << "nombre de la instancia";
        QTest::newRow("server unavailable")
            << "[FreeTDS][SQL Server]Unable to connect: Adaptive Server is unavailable or does not exist"
            << "srv01" << "nombre del servidor y de la instancia";
        QTest::newRow("login refused") << "[FreeTDS][SQL Server]Login failed for user 'sa'."
                                       << "srv01\\nom" << "usuario y la contraseña";
        QTest::newRow("stand-in without databases")
            << "Database 'nomGenerales' does not exist. Make sure that the name is entered correctly."
            << "sqlite:/tmp/vacia" << "carpeta";
        // The same missing-database text gets different advice for a sqlite: folder and for a
        // server instance.
        QTest::newRow("server without the payroll")
            << "Database 'nomGenerales' does not exist. Make sure that the name is entered correctly."
            << "srv01\\otra" << "instancia sea la de la nómina";
        QTest::newRow("stand-in folder missing") << "No existe la carpeta de la base de datos de prueba: /tmp/x"
                                                 << "sqlite:/tmp/x" << "Revise la carpeta";
    }
    void failureTellsWhatToCheck()
    {
        QFETCH(QString, description);
        QFETCH(QString, instance);
        QFETCH(QString, check);
        const QString text = ConnectionErrorText(description, instance, "sa");
        // The advice is the first line; the driver's description must still appear whole after a
        // blank line.
        const QString advice = text.section("\r\n", 0, 0);
        QVERIFY2(advice.contains(check), qPrintable(advice));
        QVERIFY2(advice.startsWith("No ") || advice.startsWith("El ") || advice.startsWith("La "), qPrintable(advice));
        QVERIFY2(text.contains("\r\n\r\n" + description + "\r\n"), qPrintable(text));
    }

    void opensTheStandInAndReopens()
    {
        CoreFixture f;
        // finish() writes the fixture's rows, and OpenConnection is then given the folder path
        // instead of going through f.open().
        f.fixture.finish();
        OpenConnection("sqlite:" + f.dir.path(), "sa", "x", 2);
        QVERIFY(gConnected);
        // A command timeout of 0 is expected after a successful open.
        QCOMPARE(gCnn.CommandTimeout, 0);
        gCnn.SetDefaultDatabase("nomGenerales");
        sql::Recordset rs = gCnn.OpenRecordset("SELECT RutaEmpresa FROM dbo.NOM10000");
        QCOMPARE(rs.RecordCount(), 1);
        // Field lookup by name ignores case, so rutaempresa finds RutaEmpresa.
        QCOMPARE(rs.Fields("rutaempresa").text(), QStringLiteral("ctPrueba"));

        // A failed second open closes the first connection and stays closed.
        UiTestHooks::queueBoxAnswer(vbOK);
        OpenConnection("sqlite:" + f.dir.filePath("missing"), "sa", "x", 2);
        QVERIFY(!gConnected);
        QCOMPARE(gCnn.State(), sql::ObjectState::Closed);
    }
};

VIRELDO_TEST_MAIN(TstDatabase)
#include "tst_database.moc"
