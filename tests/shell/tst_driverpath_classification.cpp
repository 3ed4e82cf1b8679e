// A clerk saves a value of an extra field's classification twice (a new value, then a new
// name for it), through the driver production uses (QODBC, FreeTDS, a loopback listener): the
// server must receive the count that decides between adding and renaming locked (UPDLOCK,
// HOLDLOCK) inside the transaction that writes, or two clerks saving the same new value at
// once both add it.

#include <QTest>

#include "DriverConnection.h"
#include "Fixture.h"
#include "SentStatements.h"
#include "WindowHarness.h"
#include "frmClsfCEN.h"

#include <QTemporaryDir>

class TestClassificationDriverPath : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void valueCountedLockedWhereItIsWritten();
};

void TestClassificationDriverPath::initTestCase()
{
    VIRELDO_SKIP_WITHOUT_DRIVER_PATH();
}

void TestClassificationDriverPath::valueCountedLockedWhereItIsWritten()
{
    QTemporaryDir dir;
    gAppPath = dir.path();
    demo::Fixture fixture(dir.filePath(QStringLiteral("data")));
    fixture.addCompany(QStringLiteral("ctEmpresa1"));
    fixture.finish();
    UiHookScope hooks;
    DriverConnection driver(fixture.folder(), QStringLiteral("ctEmpresa1"));
    QVERIFY2(gConnected, qPrintable(driver.listener.transcript()));
    gCompanyDb = QStringLiteral("ctEmpresa1");
    gRepMode = QStringLiteral("0");
    {
        frmClsfCEN dialog;
        WindowHarness w(&dialog);
        QVERIFY(w.open());
        driver.listener.clear();
        for (const char *description : {"ruta sur", "ruta norte"}) {
            QVERIFY(w.type(QStringLiteral("txtValCEN"), QStringLiteral("12")));
            QVERIFY(w.type(QStringLiteral("txtDscValCEN"), QString::fromLatin1(description)));
            QVERIFY(w.click(QStringLiteral("cmdUpdateDscVal")));
        }
        QVERIFY2(hooks.boxes().isEmpty(), qPrintable(hooks.boxes().value(0).text));
        QVERIFY2(driver.listener.problems().isEmpty(), qPrintable(driver.listener.transcript()));
        QVERIFY(w.click(QStringLiteral("cmdExitClsfCEN")));
    }
    gRepMode.clear();

    const QString count = QStringLiteral("SELECT COUNT(*) FROM qzt.ClasifCEN WITH (UPDLOCK, HOLDLOCK) WHERE NumCampExtN=1 And ValCampExtN=12");
    const QList<QStringList> transactions = SentStatements::transactionsIn(driver.listener.batches());
    QCOMPARE(transactions.size(), 2);
    QCOMPARE(transactions[0],
             (QStringList{count, QStringLiteral("INSERT INTO qzt.ClasifCEN (NumCampExtN,ValCampExtN,DscCampExtN) VALUES(1,12,'RUTA SUR')")}));
    QCOMPARE(transactions[1],
             (QStringList{count, QStringLiteral("UPDATE qzt.ClasifCEN SET DscCampExtN='RUTA NORTE' WHERE NumCampExtN=1 And ValCampExtN=12")}));
}

VIRELDO_TEST_MAIN(TestClassificationDriverPath)
#include "tst_driverpath_classification.moc"
