// The run frame of the report windows: busy look during the body, the idle
// look afterwards whatever happened, the run's temporary tables dropped, and
// the end message: hand-over, nothing produced, or the failure with its text.

#include <QTest>

#include "AnimationControl.h"
#include "Controls.h"
#include "Form.h"
#include "Twips.h"
#include "Globals.h"
#include "MsgBox.h"
#include "ReportRun.h"
#include "Transaction.h"
#include "WholeFile.h"
#include "AbortInTheWork.h"
#include "WindowHarness.h"
#include "WorkPulse.h"
#include "../../core/CoreFixture.h"
#include "DriverConnection.h"
#include "HeldClick.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QProgressBar>
#include <QTimer>
#include <QPushButton>

#include <optional>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

class RunWindow : public Form
{
public:
    RunWindow()
    {
        setObjectName(QStringLiteral("frmRep_999"));
        resize(300, 200);
        cmdDoReport = new QPushButton(QStringLiteral("Generar Reporte"), this);
        cmdDoReport->setObjectName(QStringLiteral("cmdDoReport"));
        cmdAbortar = new QPushButton(QStringLiteral("Abortar"), this);
        cmdAbortar->setObjectName(QStringLiteral("cmdAbortar"));
        SetTag(cmdAbortar, QStringLiteral("2"));
        cmdAbortar->hide();
        cmdExit = new QPushButton(QStringLiteral("Salir"), this);
        cmdExit->setObjectName(QStringLiteral("cmdExitRep_999"));
        SetTag(cmdExit, QStringLiteral("1"));
        prg = new QProgressBar(this);
        SetTag(prg, QStringLiteral("2"));
        prg->hide();
        anm = new AnimationControl(this);
        SetTag(anm, QStringLiteral("2"));
        anm->hide();
    }
    ReportRun::Controls controls() { return {cmdDoReport, anm, prg}; }
    QPushButton *cmdDoReport;
    QPushButton *cmdAbortar;
    QPushButton *cmdExit;
    QProgressBar *prg;
    AnimationControl *anm;
};

bool idle(const RunWindow &w)
{
    return w.cmdDoReport->isVisible() && w.cmdExit->isEnabled() && w.cmdAbortar->isHidden() && w.prg->isHidden()
           && w.prg->value() == 0 && !ReportRun::isRunning();
}

} // namespace

class TestReportRun : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void busyWhileTheBodyRuns();
    void failureIsShownWithItsText_data();
    void failureIsShownWithItsText();
    void refusalShowsNoStatement_data();
    void refusalShowsNoStatement();
    void windowThatDidNotOpenMakesNoReport();
    void handOverComesOnceIdle();
    void nothingProducedShowsItsMessage();
    void failedHandOverIsShownAndDiscarded();
    void leftoverTableIsReplaced();
    void stepReportsTheAbortRequest();
    void abortAnsweredAtTheStartIsHonoured();
    void abortDuringTheSaveStopsIt();
    void runAbortedBeforeTheSaveIsSavedWhole_data();
    void runAbortedBeforeTheSaveIsSavedWhole();
    void abortDuringAStatement_data();
    void abortDuringAStatement();
    void abortInATransactionIsAskedOnceItEnds_data();
    void abortInATransactionIsAskedOnceItEnds();
    void clickHeldDuringTheRunStartsNothing_data();
    void clickHeldDuringTheRunStartsNothing();
    void abortDuringTheFolderSyncComesAfterTheSave();
};

void TestReportRun::busyWhileTheBodyRuns()
{
    CoreFixture f;
    f.open();
    RunWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    gAbort = true;
    ReportRun run(w.controls());
    bool sawBusy = false;
    QVERIFY(run.execute([&](ReportRun &) {
        sawBusy = w.cmdDoReport->isHidden() && w.cmdAbortar->isVisible() && !w.cmdExit->isEnabled() && !gAbort
                  && ReportRun::isRunning();
        // A second press while running does nothing.
        ReportRun inner(w.controls());
        QVERIFY(!inner.execute([](ReportRun &) { QFAIL("ran twice"); }));
    }));
    QVERIFY(sawBusy);
    QVERIFY(idle(w));
}

void TestReportRun::failureIsShownWithItsText_data()
{
    QTest::addColumn<bool>("sqlFailure");
    QTest::newRow("database") << true;
    QTest::newRow("any other") << false;
}

void TestReportRun::failureIsShownWithItsText()
{
    QFETCH(bool, sqlFailure);
    CoreFixture f;
    f.open();
    RunWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    UiHookScope hooks;
    ReportRun run(w.controls());
    const bool ok = run.execute([&](ReportRun &r) {
        r.createTempTable(QStringLiteral("Uno"), QStringLiteral("SELECT 1 AS X INTO #Temp_Uno"));
        r.nothingProduced(QStringLiteral("nada"));
        if (sqlFailure)
            gCnn.Execute(QStringLiteral("SELECT noexiste FROM dbo.tablaquenoexiste"));
        throw std::runtime_error("El libro no se pudo escribir");
    });
    QVERIFY(!ok);
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Uno")));
    QVERIFY(idle(w));
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].name, QStringLiteral("frmBitaco"));
    QCOMPARE(gBitacoTitle, QStringLiteral("E R R O R"));
    const QString text = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
    QVERIFY(text.contains(QLatin1String("Se produjo el siguiente Error:")));
    QVERIFY2(text.contains(sqlFailure ? QLatin1String("tablaquenoexiste") : QLatin1String("El libro no se pudo escribir")),
             qPrintable(text));
    QCOMPARE(run.failure().isEmpty(), false);
}

// What the stand-in refuses itself (reading the statement, as the server would) and what
// SQLite refuses under it: the clerk reads the reason in Spanish and the server's text, never
// the statement; the diagnostic log gets the statement as the program sent it.
void TestReportRun::refusalShowsNoStatement_data()
{
    QTest::addColumn<bool>("throughDriver");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("serverText");
    for (const bool driver : {false, true}) {
        if (driver && !TdsListener::missingDriver().isEmpty())
            continue;
        const char *path = driver ? ", ODBC driver" : ", stand-in";
        // SQL Server reads two int literals as int: their sum past 2^31 - 1 is error 8115.
        QTest::addRow("int overflow of two literals%s", path)
            << driver << "SELECT 2147483647 + 1" << "La base de datos rechazó la operación."
            << "Arithmetic overflow error converting expression to data type int.";
        QTest::addRow("table that is not there%s", path) << driver << "SELECT noexiste FROM dbo.tablaquenoexiste"
                                                         << "La base de datos rechazó la operación."
                                                         << "Invalid object name 'tablaquenoexiste'.";
    }
}

void TestReportRun::refusalShowsNoStatement()
{
    QFETCH(bool, throughDriver);
    QFETCH(QString, statement);
    QFETCH(QString, reason);
    QFETCH(QString, serverText);
    CoreFixture f;
    f.open();
    std::optional<DriverConnection> driver;
    if (throughDriver) {
        driver.emplace(f.fixture.folder(), QStringLiteral("ctPrueba"));
        QVERIFY2(gConnected, qPrintable(driver->listener.transcript()));
    }
    RunWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    UiHookScope hooks;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(serverText) + QStringLiteral(".*Instrucción: ")
                                                          + QRegularExpression::escape(statement) + QLatin1Char('$')));
    ReportRun run(w.controls());
    QVERIFY(!run.execute([&](ReportRun &) { gCnn.OpenRecordset(statement); }));
    QCOMPARE(hooks.windows().size(), 1);
    const QString text = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
    // The log window shows its line ends as one character. The ODBC driver puts its own and the
    // server's names before the server's text ("[FreeTDS][SQL Server]...").
    const QString head = QStringLiteral("\n Se produjo el siguiente Error:\n\n ") + reason + QStringLiteral("\n\n ");
    if (!throughDriver)
        QCOMPARE(text, head + serverText);
    QVERIFY2(text.startsWith(head) && text.endsWith(serverText) && !text.contains(statement), qPrintable(text));
}

// A window whose first activation failed shows what it could read and makes no report from
// it: the run button is off, and a run started anyway runs nothing and says why.
void TestReportRun::windowThatDidNotOpenMakesNoReport()
{
    CoreFixture f;
    f.open();
    struct FailingWindow : RunWindow
    {
        void firstActivate() override { gCnn.OpenRecordset(QStringLiteral("SELECT descripcion FROM dbo.catalogoquenoexiste")); }
    } w;
    UiHookScope hooks;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("catalogoquenoexiste")));
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(w.openingFailed());
    QCOMPARE(hooks.boxes().size(), 1);
    QVERIFY(!w.cmdDoReport->isEnabled());
    bool ran = false;
    ReportRun run(w.controls());
    QVERIFY(!run.execute([&](ReportRun &) { ran = true; }));
    QVERIFY(!ran);
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
    QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(QStringLiteral("La ventana no terminó de abrirse")));
}

void TestReportRun::handOverComesOnceIdle()
{
    CoreFixture f;
    f.open();
    RunWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    UiHookScope hooks;
    ReportRun run(w.controls());
    bool idleAtHandOver = false;
    QVERIFY(run.execute([&](ReportRun &r) {
        r.createTempTable(QStringLiteral("Dos"), QStringLiteral("SELECT 2 AS X INTO #Temp_Dos"));
        r.nothingProduced(QStringLiteral("nada"));
        r.deliver([&] { idleAtHandOver = idle(w) && CoreFixture::tableGone(QStringLiteral("#Temp_Dos")); });
    }));
    QVERIFY(idleAtHandOver);
    QCOMPARE(hooks.windows().size(), 0);
}

void TestReportRun::nothingProducedShowsItsMessage()
{
    CoreFixture f;
    f.open();
    RunWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    UiHookScope hooks;
    ReportRun run(w.controls());
    QVERIFY(run.execute([](ReportRun &r) { r.nothingProduced(ProcessAbortedText(), QStringLiteral("Póliza NO Generada")); }));
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("Póliza NO Generada"));
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")), QStringLiteral("Proceso:   A B O R T A D O"));
    QCOMPARE(gPosBitaco[3], qint32(WindowRectTwips(&w).height));
}

void TestReportRun::failedHandOverIsShownAndDiscarded()
{
    CoreFixture f;
    f.open();
    RunWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    UiHookScope hooks;
    ReportRun run(w.controls());
    bool discarded = false;
    QVERIFY(!run.execute([&](ReportRun &r) {
        r.onFailure([&] { discarded = true; });
        r.deliver([] { throw std::runtime_error("No se pudo guardar"); });
    }));
    QVERIFY(discarded);
    QCOMPARE(hooks.windows().size(), 1);
    QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(QLatin1String("No se pudo guardar")));
}

void TestReportRun::leftoverTableIsReplaced()
{
    CoreFixture f;
    f.open();
    RunWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    gCnn.Execute(QStringLiteral("SELECT 'viejo' AS X INTO #Temp_Tres"));
    ReportRun run(w.controls());
    QString seen;
    QVERIFY(run.execute([&](ReportRun &r) {
        r.createTempTable(QStringLiteral("Tres"), QStringLiteral("SELECT 'nuevo' AS Y INTO #Temp_Tres"));
        seen = gCnn.OpenRecordset(QStringLiteral("SELECT Y FROM #Temp_Tres")).Fields(0).text();
        QCOMPARE(r.tables().list(), QStringLiteral("Tres\\"));
    }));
    QCOMPARE(seen, QStringLiteral("nuevo"));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Tres")));
}

void TestReportRun::stepReportsTheAbortRequest()
{
    CoreFixture f;
    f.open();
    RunWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    UiHookScope hooks;
    ReportRun run(w.controls());
    QList<bool> answers;
    int maxSeen = 0;
    QVERIFY(run.execute([&](ReportRun &r) {
        r.setProgressMax(3);
        maxSeen = w.prg->maximum();
        answers << r.step(1);
        hooks.answerNextBox(vbYes);
        AskAbort(QStringLiteral("Prueba"));
        answers << r.step(2);
    }));
    QCOMPARE(maxSeen, 3);
    QCOMPARE(answers, (QList<bool>{false, true}));
    QCOMPARE(hooks.boxes()[0].text, QStringLiteral("¿ Desea Abortar el Proceso ?"));
    QVERIFY(idle(w));
    gAbort = false;
}

// The abort pressed right after the run button: its answer waits in the event
// queue and arrives while the window turns busy, before the first row.
void TestReportRun::abortAnsweredAtTheStartIsHonoured()
{
    CoreFixture f;
    f.open();
    RunWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    UiHookScope hooks;
    gAbort = true;   // a stale answer of an earlier run does not count
    ReportRun stale(w.controls());
    bool staleAbort = true;
    QVERIFY(stale.execute([&](ReportRun &r) { staleAbort = r.step(0); }));
    QVERIFY(!staleAbort);

    hooks.answerNextBox(vbYes);
    QMetaObject::invokeMethod(&w, [] { AskAbort(QStringLiteral("Prueba")); }, Qt::QueuedConnection);
    ReportRun run(w.controls());
    bool abortedAtFirstRow = false;
    int rowsDone = 0;
    QVERIFY(run.execute([&](ReportRun &r) {
        r.setProgressMax(3);
        for (int row = 1; row <= 3; ++row) {
            if (row == 1)
                abortedAtFirstRow = ReportRun::abortRequested();
            if (r.step(row))
                break;
            ++rowsDone;
        }
    }));
    QCOMPARE(hooks.boxes().size(), 1);
    QVERIFY(abortedAtFirstRow);
    QCOMPARE(rowsDone, 0);
    QVERIFY(idle(w));
    gAbort = false;
}

namespace {
// A save as the layers below do it: long work that beats as it goes. Returns true when it
// reached its end.
bool longSave(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        workpulse::beat();
    return true;
}
} // namespace

// Abortar answered while the output is saved: the save stops where it is, what it made is
// dropped, and the run says it was aborted instead of handing anything over.
void TestReportRun::abortDuringTheSaveStopsIt()
{
    CoreFixture f;
    f.open();
    RunWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    UiHookScope hooks;
    ReportRun run(w.controls());
    bool saved = false;
    bool discarded = false;
    bool closingShown = false;
    bool busyWhenAsked = false;
    QVERIFY(!run.execute([&](ReportRun &r) {
        r.onFailure([&] { discarded = true; });
        r.deliver(
            [&] {
                QTimer::singleShot(200, &w, [&] {
                    busyWhenAsked = ReportRun::isRunning() && w.cmdDoReport->isHidden();
                    hooks.answerNextBox(vbYes);
                    AskAbort(QStringLiteral("Prueba"));
                });
                saved = longSave(5000);
            },
            [&] { closingShown = true; });
    }));
    QVERIFY(busyWhenAsked);
    QVERIFY(!saved);
    QVERIFY(discarded);
    QVERIFY(!closingShown);
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, ReportNotGeneratedTitle());
    QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(ProcessAbortedText()));
    QVERIFY(idle(w));
    gAbort = false;
}

// A run aborted during its body hands over what it made, marked; asking again while that is
// saved and answering "No" changes nothing, answering "Sí" stops that save as any other.
void TestReportRun::runAbortedBeforeTheSaveIsSavedWhole_data()
{
    QTest::addColumn<int>("secondAnswer");
    QTest::newRow("No") << int(vbNo);
    QTest::newRow("Sí") << int(vbYes);
}

void TestReportRun::runAbortedBeforeTheSaveIsSavedWhole()
{
    QFETCH(int, secondAnswer);
    CoreFixture f;
    f.open();
    RunWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    UiHookScope hooks;
    ReportRun run(w.controls());
    bool saved = false;
    bool closingShown = false;
    bool discarded = false;
    const bool whole = run.execute([&](ReportRun &r) {
        r.onFailure([&] { discarded = true; });
        hooks.answerNextBox(vbYes);
        AskAbort(QStringLiteral("Prueba"));
        r.deliver(
            [&] {
                QTimer::singleShot(50, &w, [&] {
                    hooks.answerNextBox(secondAnswer);
                    AskAbort(QStringLiteral("Prueba"));
                });
                saved = longSave(secondAnswer == vbYes ? 5000 : 300);
            },
            [&] { closingShown = true; });
    });
    QCOMPARE(hooks.boxes().size(), 2);
    if (secondAnswer == vbNo) {
        QVERIFY(whole);
        QVERIFY(saved);
        QVERIFY(closingShown);
        QVERIFY(!discarded);
        QCOMPARE(hooks.windows().size(), 0);
    } else {
        QVERIFY(!whole);
        QVERIFY(!saved);
        QVERIFY(!closingShown);
        QVERIFY(discarded);
        QCOMPARE(hooks.windows().size(), 1);
        QCOMPARE(gBitacoTitle, ReportNotGeneratedTitle());
        QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(ProcessAbortedText()));
    }
    QVERIFY(idle(w));
    gAbort = false;
}

namespace {
// A thousand numbers from a table of ten; joined with themselves four times over they give a
// statement of 10^8 rows for the stand-in to go through: seconds of work, long beyond a beat.
void makeNumbers(ReportRun &r)
{
    r.createTempTable(QStringLiteral("Diez"), QStringLiteral("CREATE TABLE #Temp_Diez (n INT)"));
    gCnn.Execute(QStringLiteral("INSERT INTO #Temp_Diez (n) VALUES (0),(1),(2),(3),(4),(5),(6),(7),(8),(9)"));
    r.createTempTable(QStringLiteral("Mil"), QStringLiteral("SELECT A.n+10*B.n+100*C.n AS n INTO #Temp_Mil FROM #Temp_Diez AS A"
                                                          " CROSS JOIN #Temp_Diez AS B CROSS JOIN #Temp_Diez AS C"));
}
const QString kLongJoin = QStringLiteral(" FROM #Temp_Mil AS A CROSS JOIN #Temp_Mil AS B CROSS JOIN #Temp_Diez AS C"
                                         " CROSS JOIN #Temp_Diez AS D WHERE (A.n+B.n+C.n+D.n)%997=0");
} // namespace

// Abortar answered while a statement runs stops the run there, before it has written a row: the
// rest of the body does not run, the interrupted write leaves nothing, the tables go, the log
// window says the process was aborted, and the next run works. Once a row is done the body
// stops at its own next step and keeps what it wrote. (Inside a transaction the question waits
// for its end: abortInATransactionIsAskedOnceItEnds.)
void TestReportRun::abortDuringAStatement_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("rowDone");
    QTest::newRow("reading") << QStringLiteral("SELECT COUNT(*) AS x") + kLongJoin << false;
    QTest::newRow("writing") << QStringLiteral("INSERT INTO qzt.ClasifCEN (NumCampExtN,ValCampExtN,DscCampExtN) SELECT 2,A.n,'x'")
                                    + kLongJoin
                             << false;
    QTest::newRow("making a table") << QStringLiteral("SELECT A.n AS a,B.n AS b INTO #Temp_Grande") + kLongJoin << false;
    // A tenth of the long one: it runs to its end.
    QTest::newRow("after a row") << QStringLiteral("SELECT COUNT(*) AS x FROM #Temp_Mil AS A CROSS JOIN #Temp_Mil AS B"
                                                   " CROSS JOIN #Temp_Diez AS C")
                                 << true;
}

void TestReportRun::abortDuringAStatement()
{
    QFETCH(QString, statement);
    QFETCH(bool, rowDone);
    CoreFixture f;
    f.open();
    CoreFixture::createClasifCEN();
    RunWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    UiHookScope hooks;
    AbortInTheWork abort(hooks, [] { AskAbort(QStringLiteral("Prueba")); });
    ReportRun run(w.controls());
    bool statementEnded = false;
    bool bodyLookedAtTheAbort = false;
    const bool ran = run.execute([&](ReportRun &r) {
        makeNumbers(r);
        if (rowDone) {
            r.setProgressMax(2);
            r.step(1);
        }
        abort.arm();
        if (statement.contains(QLatin1String(" INTO #Temp_Grande")))
            r.createTempTable(QStringLiteral("Grande"), statement);
        else
            gCnn.OpenRecordset(statement);
        statementEnded = true;
        bodyLookedAtTheAbort = r.step(2);
        r.nothingProduced(QStringLiteral("terminado"), QStringLiteral("Fin"));
    });
    QVERIFY(abort.asked);
    QVERIFY(idle(w));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Mil")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Grande")));
    QCOMPARE(hooks.windows().size(), 1);
    const QString shown = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
    if (rowDone) {
        // The body's own way: the statement ends, the abort is seen at the next step.
        QVERIFY(ran);
        QVERIFY(statementEnded);
        QVERIFY(bodyLookedAtTheAbort);
        QCOMPARE(gBitacoTitle, QStringLiteral("Fin"));
    } else {
        QVERIFY(!ran);
        QVERIFY(!statementEnded);
        QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
        QVERIFY2(shown.contains(QLatin1String("Proceso:   A B O R T A D O")), qPrintable(shown));
        QCOMPARE(CoreFixture::rows(QStringLiteral("SELECT COUNT(*) FROM qzt.ClasifCEN")), QStringList{QStringLiteral("0")});
    }
    gAbort = false;

    // The connection is left as any run leaves it: the next run builds and reads its tables.
    hooks.reset();
    ReportRun next(w.controls());
    QString counted;
    QVERIFY(next.execute([&](ReportRun &r) {
        makeNumbers(r);
        counted = gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM #Temp_Mil")).Fields(0).text();
        r.deliver([] {});
    }));
    QCOMPARE(counted, QStringLiteral("1000"));
    QCOMPARE(hooks.windows().size(), 0);
}

namespace {
// Rows read one by one (each MoveNext beats) again and again, until done() or a long while.
void readRowsUntil(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 20000)
        for (sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT DscCampExtN FROM qzt.ClasifCEN")); !rs.Eof();
             rs.MoveNext()) {
        }
}

// A second clerk's locked read of the table, inside a transaction of its own on a connection of
// its own: "leída", or the error that stopped it. Its statements give up after a second where
// they would wait.
QString lockedReadOfASecondClerk()
{
    sql::Connection other;
    other.CommandTimeout = 1;
    try {
        other.Open(gCnn.ConnectionString);
        other.SetDefaultDatabase(gCnn.DefaultDatabase());
        Transaction t(other);
        other.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM qzt.ClasifCEN") + kLockedRead);
        t.commit();
        return QStringLiteral("leída");
    } catch (const sql::Error &e) {
        return e.message();
    }
}
} // namespace

// "Abortar" clicked while the run's transaction holds its locks (a locked read, a write, then rows
// read one by one): no question while it is open, so that a second clerk's same locked read is
// never kept waiting on the clerk's answer. The question comes as the transaction ends, by COMMIT
// or by leaving it unfinished (ROLLBACK), and its "Sí" then stops the run's work as any other: the
// next transaction is rolled back and the run says it was aborted.
void TestReportRun::abortInATransactionIsAskedOnceItEnds_data()
{
    QTest::addColumn<bool>("commit");
    QTest::newRow("committed") << true;
    QTest::newRow("left unfinished") << false;
}

void TestReportRun::abortInATransactionIsAskedOnceItEnds()
{
    QFETCH(bool, commit);
    CoreFixture f;
    f.open();
    CoreFixture::createClasifCEN();
    RunWindow w;
    // As every report window's "Abortar".
    QObject::connect(w.cmdAbortar, &QPushButton::clicked, &w, [] { AskAbort(QStringLiteral("Prueba")); });
    WindowHarness h(&w);
    QVERIFY(h.open());
    UiHookScope hooks;
    QString lastSent;
    sql::Connection::setSentLog([&lastSent](const QString &statement) { lastSent = statement; });
    QString sentBeforeTheQuestion = QStringLiteral("(no question)");
    QString secondClerk;
    hooks.driveNextBox([&](const UiTestHooks::ShownBox &) {
        sentBeforeTheQuestion = lastSent;
        secondClerk = lockedReadOfASecondClerk();
        return vbYes;
    });
    // The clerk's click, at the first turn of the event loop that comes inside the work.
    bool clicked = false;
    QTimer clerk;
    clerk.setInterval(0);
    QObject::connect(&clerk, &QTimer::timeout, &w, [&] {
        if (!workpulse::inBeat())
            return;
        clerk.stop();
        clicked = h.click(QStringLiteral("cmdAbortar"));
    });
    ReportRun run(w.controls());
    bool secondTransactionEnded = false;
    const bool ran = run.execute([&](ReportRun &) {
        {
            Transaction t;
            gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM qzt.ClasifCEN") + kLockedRead);
            CoreFixture::classify(1, 7, QStringLiteral("primera"));
            clerk.start();
            readRowsUntil([&clicked] { return clicked; });
            if (commit)
                t.commit();
        }
        Transaction t;
        CoreFixture::classify(1, 8, QStringLiteral("segunda"));
        readRowsUntil([] { return false; });
        t.commit();
        secondTransactionEnded = true;
    });
    sql::Connection::setSentLog(nullptr);
    QVERIFY(clicked);
    QCOMPARE(hooks.boxes().size(), 1);
    QCOMPARE(hooks.boxes()[0].text, QStringLiteral("¿ Desea Abortar el Proceso ?"));
    QCOMPARE(secondClerk, QStringLiteral("leída"));
    QCOMPARE(sentBeforeTheQuestion, commit ? QStringLiteral("COMMIT TRANSACTION") : QStringLiteral("ROLLBACK TRANSACTION"));
    QVERIFY(!ran);
    QVERIFY(!secondTransactionEnded);
    QCOMPARE(CoreFixture::rows(QStringLiteral("SELECT ValCampExtN FROM qzt.ClasifCEN")),
             commit ? QStringList{QStringLiteral("7")} : QStringList());
    QCOMPARE(hooks.windows().size(), 1);
    QVERIFY2(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(ProcessAbortedText()),
             qPrintable(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"))));
    QVERIFY(idle(w));
    gAbort = false;
}

// A click on "Generar Reporte" made while a run goes on, held by the window system until the
// window next turns its event loop (the run's last stretch), reaches the window once the run has
// given the button back: it starts nothing. The clerk's click after the run starts one.
void TestReportRun::clickHeldDuringTheRunStartsNothing_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("while the body works") << "body";
    QTest::newRow("while the output is saved") << "save";
    QTest::newRow("while the closing step runs") << "closing";
}

void TestReportRun::clickHeldDuringTheRunStartsNothing()
{
    QFETCH(QString, when);
    CoreFixture f;
    f.open();
    RunWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    UiHookScope hooks;
    HeldClick held(w.cmdDoReport);
    int runs = 0;
    int saved = 0;
    const auto at = [&](const char *step) {
        if (when == QLatin1String(step))
            held.send();
    };
    QObject::connect(w.cmdDoReport, &QPushButton::clicked, &w, [&] {
        ReportRun run(w.controls());
        run.execute([&](ReportRun &r) {
            ++runs;
            at("body");
            r.deliver(
                [&] {
                    ++saved;
                    at("save");
                },
                [&] { at("closing"); });
        });
    });
    QVERIFY(h.click("cmdDoReport"));
    QVERIFY(held.sent());
    WindowHarness::pump();
    QCOMPARE(runs, 1);
    QCOMPARE(saved, 1);
    QVERIFY(idle(w));
    QCOMPARE(hooks.boxes().size(), 0);
    QCOMPARE(hooks.windows().size(), 0);

    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(runs, 2);
    QCOMPARE(saved, 2);
    QVERIFY(idle(w));
}

// The sync of the folder's names after a save's last move, held as a busy disk holds it
// (syncfs() waits for every program's unwritten data there): by save_calls.cpp, preloaded into
// this test run again in a process of its own. The window answers meanwhile: Abortar pressed then
// gets its question. The file is under its name by then and the earlier file gone, which no
// abort can undo: answered "Sí", the save is neither undone nor told as not saved or stopped. The
// sync ends, and the run ends as a saved one, its closing step shown and nothing dropped.
void TestReportRun::abortDuringTheFolderSyncComesAfterTheSave()
{
    const QString hold = qEnvironmentVariable("VIRELDO_HOLD_FOLDER_SYNC");
    if (hold.isEmpty()) {
        QTemporaryDir side;
        QFile log(side.filePath(QStringLiteral("llamadas.log")));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(SAVE_CALLS));
        env.insert(QStringLiteral("VIRELDO_CALL_LOG"), log.fileName());
        env.insert(QStringLiteral("VIRELDO_HOLD_FOLDER_SYNC"), side.filePath(QStringLiteral("sostener")));
        // Far longer than the window takes to answer, only so that a window that never does
        // fails the test rather than holding it.
        env.insert(QStringLiteral("VIRELDO_HOLD_MAX_MS"), QStringLiteral("30000"));
        // The sanitizers' runtime wants to be loaded first; the preloaded library goes before it.
        env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
        QProcess again;
        again.setProcessEnvironment(env);
        again.setProcessChannelMode(QProcess::MergedChannels);
        again.setChildProcessModifier([test = ::getpid()] {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);   // it ends with this test
            if (::getppid() != test)
                ::_exit(127);
        });
        again.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("tst_reportrun"), QStringLiteral("abortDuringTheFolderSyncComesAfterTheSave")});
        const bool ended = again.waitForFinished(240000);
        const QByteArray said = again.readAll();
        QVERIFY2(ended && again.exitStatus() == QProcess::NormalExit && again.exitCode() == 0, said.constData());
        return;
    }
    const QString calls = qEnvironmentVariable("VIRELDO_CALL_LOG");
    CoreFixture f;
    f.open();
    RunWindow w;
    QObject::connect(w.cmdAbortar, &QPushButton::clicked, &w, [] { AskAbort(QStringLiteral("Prueba")); });
    WindowHarness h(&w);
    QVERIFY(h.open());
    UiHookScope hooks;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Libro.xlsx"));
    const auto write = [](const QString &name, const QByteArray &bytes) {
        QFile file(name);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const auto read = [](const QString &name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QVERIFY(write(path, "anterior"));
    const QByteArray heldLine = "held\tfsync\tfolder\t" + QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath()) + '\t';
    // Abortar is pressed as soon as the save is in its folder's sync, held there; the sync is let
    // go once the question was answered.
    bool clicked = false;
    QStringList askedWhileHeld;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (clicked || !QFile::exists(hold) || !read(calls).contains(heldLine))
            return;
        clicked = true;
        hooks.answerNextBox(vbYes);
        QVERIFY(h.click("cmdAbortar"));
        for (const UiTestHooks::ShownBox &box : hooks.boxes())
            askedWhileHeld << box.text;
        QFile::remove(hold);
    });
    watch.start();
    ReportRun run(w.controls());
    bool saved = false, closingShown = false, discarded = false;
    QString error;
    const bool whole = run.execute([&](ReportRun &r) {
        r.onFailure([&] { discarded = true; });
        r.deliver(
            [&] {
                // Only this save's folder sync is held: the test's database syncs folders too.
                QVERIFY(write(hold, QByteArray()));
                saved = files::writeWhole(path, "nuevo", &error);
            },
            [&] { closingShown = true; });
    });
    watch.stop();
    QFile::remove(hold);
    QVERIFY2(clicked, "the window took no input while the folder's sync was held");
    QCOMPARE(askedWhileHeld, QStringList{QStringLiteral("¿ Desea Abortar el Proceso ?")});
    QVERIFY2(saved, qPrintable(error));
    QCOMPARE(read(path), QByteArray("nuevo"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("Libro.xlsx")});
    QVERIFY(whole);
    QVERIFY(closingShown);
    QVERIFY(!discarded);
    QCOMPARE(hooks.windows().size(), 0);
    QVERIFY(idle(w));
    gAbort = false;
}

VIRELDO_TEST_MAIN(TestReportRun)
#include "tst_reportrun.moc"
