#include "CoreFixture.h"
#include "Database.h"
#include "MsgBox.h"
#include "Settings.h"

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
        QVERIFY(WriteSettingsFile("sqlite:" + dir.filePath("nowhere"), "reportes", "Secreto99", 1));
        UiTestHooks::queueBoxAnswer(vbOK);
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
        OpenConnection(missing, "sa", "Secreto99", 2);
        QVERIFY(!gConnected);
        QCOMPARE(gCnn.State(), sql::ObjectState::Closed);
        QCOMPARE(UiTestHooks::shownBoxes().size(), 1);
        const UiTestHooks::ShownBox box = UiTestHooks::shownBoxes().first();
        QCOMPARE(box.title, QStringLiteral("Error de Conexión"));
        QCOMPARE(box.style & 0x70, vbCritical);
        QCOMPARE(box.style & 0x0F, vbOKOnly);
        QVERIFY(box.text.contains("Instacia: '" + missing + "'"));
        QVERIFY(box.text.contains("Usuario: 'sa'"));
        QVERIFY(!box.text.contains("Secreto99"));
        QVERIFY(!box.text.contains("Password"));
    }

    void errorTextMasksAPasswordTheDriverRepeats()
    {
        const QString text = ConnectionErrorText("login failed for password Secreto99", "srv", "sa", "Secreto99");
        QVERIFY(!text.contains("Secreto99"));
        QVERIFY(text.startsWith("login failed for password ********\r\n\r\nInstacia: 'srv'\r\nUsuario: 'sa'"));
    }

    void opensTheStandInAndReopens()
    {
        CoreFixture f;
        f.fixture.finish();
        OpenConnection("sqlite:" + f.dir.path(), "sa", "x", 2);
        QVERIFY(gConnected);
        QCOMPARE(gCnn.CommandTimeout, 0);
        gCnn.SetDefaultDatabase("nomGenerales");
        sql::Recordset rs = gCnn.OpenRecordset("SELECT RutaEmpresa FROM dbo.NOM10000");
        QCOMPARE(rs.RecordCount(), 1);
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
