// A clerk adds a layout and a column in the payroll register's editor, through the driver
// production uses (QODBC, FreeTDS, a loopback listener): the server must receive the read of
// the numbers in use locked (UPDLOCK, HOLDLOCK) inside the transaction that writes the new
// number, or two clerks adding at once both take the same number.

#include <QTest>

#include "DriverConnection.h"
#include "RegisterFixture.h"
#include "SentStatements.h"
#include "WindowHarness.h"
#include "frmRep_207.h"

#include <QListWidget>

class TestLayoutsDriverPath : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void numbersReadLockedWhereTheyAreWritten();
};

void TestLayoutsDriverPath::initTestCase()
{
    VIRELDO_SKIP_WITHOUT_DRIVER_PATH();
}

void TestLayoutsDriverPath::numbersReadLockedWhereTheyAreWritten()
{
    RegisterFixture f;
    f.open();
    UiHookScope hooks;
    DriverConnection driver(f.fixture.folder(), QStringLiteral("ctPeriodo"));
    QVERIFY2(gConnected, qPrintable(driver.listener.transcript()));
    frmRep_207 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    driver.listener.clear();
    QVERIFY(h.type(QStringLiteral("txtDscRepLR"), QStringLiteral("raya")));
    QVERIFY(h.click(QStringLiteral("cmdUpdateRepLR")));
    QCOMPARE(w.lstRepsLR->count(), 2);
    QCOMPARE(w.lstRepsLR->item(1)->text(), QStringLiteral("0002  RAYA"));
    QVERIFY(h.clickItem(QStringLiteral("lstRepsLR"), 1));
    QVERIFY(h.click(QStringLiteral("optPD"), 1));
    QVERIFY(h.type(QStringLiteral("txtDscColumna"), QStringLiteral("Isr")));
    QVERIFY(h.click(QStringLiteral("cmdUpdateColumna")));
    QCOMPARE(w.lstColumnas->count(), 1);
    QCOMPARE(w.lstColumnas->item(0)->text(), QStringLiteral("001  D  Isr"));
    QVERIFY2(hooks.boxes().isEmpty(), qPrintable(hooks.boxes().value(0).text));
    QVERIFY2(driver.listener.problems().isEmpty(), qPrintable(driver.listener.transcript()));

    // Every transaction the server received, as it received its batches.
    const QList<QStringList> transactions = SentStatements::transactionsIn(driver.listener.batches());
    QCOMPARE(transactions.size(), 2);
    QCOMPARE(transactions[0],
             (QStringList{QStringLiteral("SELECT DISTINCT NumRep FROM qzt.ReportesLR WITH (UPDLOCK, HOLDLOCK)"),
                          QStringLiteral("INSERT INTO qzt.ReportesLR (NumRep,DscRepColum,NumColum,TipoConcep,CadeConceps)"
                                         " VALUES(2,'RAYA',0,'','')")}));
    QCOMPARE(transactions[1],
             (QStringList{QStringLiteral("SELECT NumColum FROM qzt.ReportesLR WITH (UPDLOCK, HOLDLOCK)"
                                         " WHERE NumRep=2 And NumColum>0 And TipoConcep='D'"),
                          QStringLiteral("INSERT INTO qzt.ReportesLR (NumRep,DscRepColum,NumColum,TipoConcep,CadeConceps)"
                                         " VALUES(2,'Isr',1,'D','')")}));
    QVERIFY(h.click(QStringLiteral("cmdExitRep_207")));
}

VIRELDO_TEST_MAIN(TestLayoutsDriverPath)
#include "tst_driverpath_layouts.moc"
