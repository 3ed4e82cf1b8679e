// A clerk adds a combination and a column of it in the accumulated report's editor, through
// the driver production uses (QODBC, FreeTDS, a loopback listener): the server must receive
// the read of the numbers in use locked (UPDLOCK, HOLDLOCK) inside the transaction that writes
// the new number, or two clerks adding at once both take the same number.

#include <QTest>

#include "DriverConnection.h"
#include "SentStatements.h"
#include "Tabular309Fixture.h"
#include "WindowHarness.h"
#include "frmRep_309.h"

#include <QLabel>
#include <QListWidget>

class TestCombinationsDriverPath : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void numbersReadLockedWhereTheyAreWritten();
};

void TestCombinationsDriverPath::initTestCase()
{
    VIRELDO_SKIP_WITHOUT_DRIVER_PATH();
}

void TestCombinationsDriverPath::numbersReadLockedWhereTheyAreWritten()
{
    Tabular309Fixture f;
    f.open();
    gRepMode = QStringLiteral("1");
    UiHookScope hooks;
    DriverConnection driver(f.fixture.folder(), QStringLiteral("ctTab"));
    QVERIFY2(gConnected, qPrintable(driver.listener.transcript()));
    frmRep_309 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    driver.listener.clear();
    QVERIFY(h.type(QStringLiteral("txtDscCombina"), QStringLiteral("uno")));
    QVERIFY(h.click(QStringLiteral("cmdUpdateCombina")));
    QVERIFY(h.clickItem(QStringLiteral("lstCombinas"), 0));
    QCOMPARE(w.lblCombinaSel->text(), QStringLiteral("0001  UNO"));
    QVERIFY(h.click(QStringLiteral("optPDO"), 0));
    QVERIFY(h.type(QStringLiteral("txtDscColumna"), QStringLiteral("sueldos")));
    QVERIFY(h.click(QStringLiteral("cmdUpdateColumna")));
    QCOMPARE(w.lstColumnas->count(), 1);
    QCOMPARE(w.lstColumnas->item(0)->text(), QStringLiteral("001  P  SUELDOS"));
    QVERIFY2(hooks.boxes().isEmpty(), qPrintable(hooks.boxes().value(0).text));
    QVERIFY2(driver.listener.problems().isEmpty(), qPrintable(driver.listener.transcript()));

    // Every transaction the server received, as it received its batches.
    const QList<QStringList> transactions = SentStatements::transactionsIn(driver.listener.batches());
    QCOMPARE(transactions.size(), 2);
    QCOMPARE(transactions[0],
             (QStringList{QStringLiteral("SELECT DISTINCT NumComb FROM qzt.Combinaciones WITH (UPDLOCK, HOLDLOCK)"),
                          QStringLiteral("INSERT INTO qzt.Combinaciones (NumComb,DscCombColum,NumColum,TipoConcep,CadeConceps)"
                                         " VALUES(1,'UNO',0,'','')")}));
    QCOMPARE(transactions[1],
             (QStringList{QStringLiteral("SELECT NumColum FROM qzt.Combinaciones WITH (UPDLOCK, HOLDLOCK)"
                                         " WHERE NumComb=1 And NumColum>0 And TipoConcep='P'"),
                          QStringLiteral("INSERT INTO qzt.Combinaciones (NumComb,DscCombColum,NumColum,TipoConcep,CadeConceps)"
                                         " VALUES(1,'SUELDOS',1,'P','')")}));
    QVERIFY(h.click(QStringLiteral("cmdExitRep_309")));
}

VIRELDO_TEST_MAIN(TestCombinationsDriverPath)
#include "tst_driverpath_combinations.moc"
