// A clerk adds a perception to the employees paid in a period, through the driver production
// uses (QODBC, FreeTDS, a loopback listener): the server must receive the look for the
// perception locked (UPDLOCK, HOLDLOCK) inside the transaction that adds it, or two clerks
// adding at once both find it missing and add it twice.

#include <QTest>

#include "DriverConnection.h"
#include "MovementFixture.h"
#include "SentStatements.h"
#include "WindowHarness.h"
#include "frmRep_511.h"

class TestMovementsDriverPath : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void additionLooksLockedWhereItWrites();
};

void TestMovementsDriverPath::initTestCase()
{
    VIRELDO_SKIP_WITHOUT_DRIVER_PATH();
}

void TestMovementsDriverPath::additionLooksLockedWhereItWrites()
{
    MovementFixture f;
    // Ana and Beto were paid in period 1; Beto has the perception already.
    for (int e : {f.ana, f.beto})
        f.inDepartment(e, 1, f.dep10);
    f.move(f.ana, 1, f.neto, 500);
    f.move(f.beto, 1, f.neto, 400);
    f.move(f.beto, 1, f.bono, 30);
    f.open();
    gRepMode = QStringLiteral("1");
    UiHookScope hooks;
    DriverConnection driver(f.fixture.folder(), QStringLiteral("ctPrueba"));
    QVERIFY2(gConnected, qPrintable(driver.listener.transcript()));
    frmRep_511 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    QVERIFY(w.selectIndex(QStringLiteral("cboTipPer"), 0));
    QVERIFY(w.select(QStringLiteral("cboConcepto"), QStringLiteral("5    Bono de asistencia")));
    QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 0));
    driver.listener.clear();
    QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 3));
    QVERIFY2(w.text(QStringLiteral("txtInfoRegs")).contains(QStringLiteral("*** A G R E G A D O S ***")),
             qPrintable(w.text(QStringLiteral("txtInfoRegs")) + u'\n' + driver.listener.transcript()));
    QVERIFY2(driver.listener.problems().isEmpty(), qPrintable(driver.listener.transcript()));
    QCOMPARE(MovementFixture::added(f.bono, f.period(1)), (QStringList{QStringLiteral("%1|0|0|0|0").arg(f.ana),
                                                                      QStringLiteral("%1|30|30|0|0").arg(f.beto)}));

    // The additions the server received, each with its look for the perception locked, all
    // inside a transaction.
    const QStringList batches = driver.listener.batches();
    const QString unlocked = SentStatements::unlockedReadsIn(batches, QStringLiteral("dbo.nom10007"));
    QVERIFY2(unlocked.isEmpty(), qPrintable(unlocked));
    int additions = 0;
    for (const QStringList &transaction : SentStatements::transactionsIn(batches))
        for (const QString &statement : transaction)
            additions += statement.startsWith(QLatin1String("INSERT INTO dbo.nom10007"))
                         && statement.contains(QLatin1String("NOT EXISTS (SELECT 1 FROM dbo.nom10007 WITH (UPDLOCK, HOLDLOCK)"));
    QCOMPARE(additions, 1);
    QVERIFY(w.click(QStringLiteral("cmdExitRep_511")));
}

VIRELDO_TEST_MAIN(TestMovementsDriverPath)
#include "tst_driverpath_movements.moc"
