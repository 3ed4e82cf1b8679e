// The employee windows run whole through the driver production uses: gCnn opened as the
// program opens it, over QODBC and FreeTDS to a loopback listener answering from the same
// stand-in folder. The saved workbook must be the one the stand-in run saves, and every
// batch of the run is there to look at.

#include <QtTest>

#include "AnniversaryFixture.h"
#include "CatalogFixture.h"
#include "DriverConnection.h"
#include "ReportProbe.h"
#include "WindowHarness.h"
#include "frmRep_101.h"
#include "frmRep_103.h"

#include <QRegularExpression>

namespace {

QString shown(const UiHookScope &hooks)
{
    QStringList texts;
    for (const auto &box : hooks.boxes())
        texts << box.text;
    return texts.join(QStringLiteral(" / "));
}

// Presses Generar on an open window and gives every cell of the saved sheet, or what went wrong.
QStringList savedCells(WindowHarness &h, UiHookScope &hooks)
{
    hooks.reset();
    WorkbookProbe probe;
    if (!probe.run(h))
        return {QStringLiteral("Generar could not be pressed")};
    if (!probe.sheet)
        return {QStringLiteral("nothing saved: ") + shown(hooks)};
    return probe.cells();
}

QStringList catalogueCells(int order, bool sensitive, bool history, UiHookScope &hooks)
{
    frmRep_101 w;
    WindowHarness h(&w);
    if (!h.open() || !h.click(QStringLiteral("chkABR"), 1) || !h.click(QStringLiteral("optOrden"), order - 1)
        || (sensitive && !h.click(QStringLiteral("chkInfoSen"))) || (history && !h.click(QStringLiteral("chkBajasReingresos"))))
        return {QStringLiteral("the window could not be set up")};
    return savedCells(h, hooks);
}

// The anniversaries of March 2024, by code: 001 was hired in March 2020.
QStringList anniversaryCells(UiHookScope &hooks)
{
    frmRep_103 w;
    WindowHarness h(&w);
    if (!h.open() || !h.click(QStringLiteral("optTodosAniv"), 1) || !h.select(QStringLiteral("cboYear"), QStringLiteral("2024"))
        || !h.selectIndex(QStringLiteral("cboMonth"), 2) || !h.click(QStringLiteral("optOrden"), 0))
        return {QStringLiteral("the window could not be set up (2024 may no longer be offered)")};
    return savedCells(h, hooks);
}

} // namespace

class TestEmployeesDriverPath : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void catalogueSavesWhatTheStandInRunSaves_data();
    void catalogueSavesWhatTheStandInRunSaves();
    void anniversarySavesWhatTheStandInRunSaves();
    void datesReachTheServerLanguageNeutral();
};

void TestEmployeesDriverPath::initTestCase()
{
    const QString missing = TdsListener::missingDriver();
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no driver path on this machine: ") + missing));
}

void TestEmployeesDriverPath::catalogueSavesWhatTheStandInRunSaves_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("sensitive");
    QTest::addColumn<bool>("history");
    QTest::newRow("1 Código, every column") << 1 << true << true;
    QTest::newRow("2 Depto, history") << 2 << false << true;
    QTest::newRow("10 extra field") << 10 << false << false;
}

void TestEmployeesDriverPath::catalogueSavesWhatTheStandInRunSaves()
{
    QFETCH(int, order);
    QFETCH(bool, sensitive);
    QFETCH(bool, history);
    CatalogFixture f;
    f.open();
    UiHookScope hooks;
    const QStringList standIn = catalogueCells(order, sensitive, history, hooks);
    QVERIFY2(standIn.size() > 20, qPrintable(standIn.join(u'\n')));

    DriverConnection driver(f.fixture.folder(), QStringLiteral("ctCatalogo"));
    QVERIFY2(gConnected, qPrintable(shown(hooks) + u'\n' + driver.listener.transcript()));
    const QStringList throughDriver = catalogueCells(order, sensitive, history, hooks);
    QCOMPARE(throughDriver, standIn);
    QVERIFY2(driver.listener.problems().isEmpty(), qPrintable(driver.listener.transcript()));
    // The run's work table went to the server, and is gone from it afterwards.
    QVERIFY2(!driver.listener.batchesNaming(QStringLiteral("#Temp_Emps")).isEmpty(), qPrintable(driver.listener.transcript()));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
}

void TestEmployeesDriverPath::anniversarySavesWhatTheStandInRunSaves()
{
    AnniversaryFixture f;
    UiHookScope hooks;
    const QStringList standIn = anniversaryCells(hooks);
    QVERIFY2(standIn.size() > 10, qPrintable(standIn.join(u'\n')));

    DriverConnection driver(f.fixture.folder(), QStringLiteral("ctPrueba"));
    QVERIFY2(gConnected, qPrintable(shown(hooks) + u'\n' + driver.listener.transcript()));
    QCOMPARE(anniversaryCells(hooks), standIn);
    QVERIFY2(driver.listener.problems().isEmpty(), qPrintable(driver.listener.transcript()));
}

void TestEmployeesDriverPath::datesReachTheServerLanguageNeutral()
{
    AnniversaryFixture f;
    UiHookScope hooks;
    DriverConnection driver(f.fixture.folder(), QStringLiteral("ctPrueba"));
    QVERIFY2(gConnected, qPrintable(shown(hooks)));
    const QStringList cells = anniversaryCells(hooks);
    QVERIFY2(cells.size() > 10, qPrintable(cells.join(u'\n')));

    // Every quoted text that starts like a date, in every batch of the run.
    static const QRegularExpression dateText(QStringLiteral(R"('(\d{4}-\d{1,2}-\d{1,2}[^']*|\d{1,2}/\d{1,2}/\d{2,4}[^']*|\d{8}[^']*)')"));
    // The forms SQL Server reads the same under every login language and DATEFORMAT.
    static const QRegularExpression neutral(QStringLiteral(R"(^(\d{8}|\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{1,3})?)$)"));
    QStringList dates, dependent;
    for (const QString &batch : driver.listener.batches())
        for (auto it = dateText.globalMatch(batch); it.hasNext();) {
            const QString date = it.next().captured(1);
            dates << date;
            if (!neutral.match(date).hasMatch())
                dependent << date + QStringLiteral(" in ") + batch;
        }
    QVERIFY2(!dates.isEmpty(), qPrintable(driver.listener.transcript()));
    QVERIFY2(dependent.isEmpty(), qPrintable(dependent.join(u'\n')));
}

VIRELDO_TEST_MAIN(TestEmployeesDriverPath)
#include "tst_driverpath_employees.moc"
