// The vacation loader run whole through the driver production uses: gCnn opened as the
// program opens it, over QODBC and FreeTDS to a loopback listener answering from the
// stand-in folder. What the server receives of the dates it writes and checks, the rows it
// then holds, and a row the server refuses.

#include "VacationWindow.h"

#include "DriverConnection.h"
#include "frmRep_208.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <tuple>

namespace {

QStringList storedRows(const VacationFixture &f, const QString &select)
{
    return StandInRows(f.fixture.dataSource(), QStringLiteral("ctPrueba"), select);
}

QString day(const char *column)
{
    return QStringLiteral("CONVERT(varchar(10),%1,120)").arg(QLatin1String(column));
}

QStringList storedControlRows(const VacationFixture &f)
{
    return storedRows(f, QStringLiteral("SELECT idempleado,diasvacaciones,%1,%2,%3 FROM dbo.nom10014 ORDER BY idempleado,fechainicio")
                             .arg(day("fechainicio"), day("fechafin"), day("fechapago")));
}

// The batches about a table that begin with a verb (INSERT, SELECT, UPDATE), and the dates among them.
QStringList batchesStarting(const TdsListener &listener, const QString &table, const QString &verb)
{
    QStringList out;
    for (const QString &batch : listener.batchesNaming(table))
        if (batch.trimmed().startsWith(verb, Qt::CaseInsensitive))
            out << batch;
    return out;
}

// Every date the run sent is one SQL Server reads the same under any login language, and there
// are dates where the loader writes and where it checks; what is wrong, or empty.
QString datesNotNeutral(const TdsListener &listener, const QList<std::tuple<QString, QString>> &where)
{
    const DatesSent dates(listener.batches());
    if (!dates.dependent.isEmpty())
        return dates.dependent.join(u'\n');
    for (const auto &[table, verb] : where)
        if (DatesSent(batchesStarting(listener, table, verb)).all.isEmpty())
            return QStringLiteral("no dates in %1 on %2\n").arg(verb, table) + listener.transcript();
    return QString();
}

// The loader's window with gCnn opened through the driver, on a fixture whose rows are in.
struct LoaderOnTheDriver
{
    UiHookScope hooks;
    DriverConnection driver;
    frmRep_208 window;
    WindowHarness w{&window};

    explicit LoaderOnTheDriver(const VacationFixture &f) : driver(f.fixture.folder(), QStringLiteral("ctPrueba")) {}
    // Opens the window on a tab (0 the current period, 1 the history) and a workbook; what went wrong, or empty.
    QString open(int tab, const QString &path)
    {
        if (!gConnected)
            return BoxesShown(hooks) + u'\n' + driver.listener.transcript();
        if (!w.open())
            return QStringLiteral("the window did not open");
        window.sstVacaciones->setCurrentIndex(tab);
        window.txtFileToLoad->setText(path);
        return QString();
    }
    // "Procesar": the log window's text, and the batches for a failing test's message.
    QString run()
    {
        const QString shown = RunLoader(w, hooks);
        return shown + u'\n' + driver.listener.transcript();
    }
};

// The database's warnings of a test, kept from the test's output.
QStringList gDatabaseLog;
QtMessageHandler gPreviousHandler = nullptr;

void keepDatabaseLog(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (context.category && qstrcmp(context.category, "vireldo.database") == 0)
        gDatabaseLog << text;
    else if (gPreviousHandler)
        gPreviousHandler(type, context, text);
}

struct DatabaseLogScope
{
    DatabaseLogScope()
    {
        gDatabaseLog.clear();
        gPreviousHandler = qInstallMessageHandler(keepDatabaseLog);
    }
    ~DatabaseLogScope() { qInstallMessageHandler(gPreviousHandler); }
};

} // namespace

class TestRep208DriverPath : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void currentPeriodWritesAndChecksItsDays();
    void historyWritesAndChecksItsDays();
    void refusedRowTellsTheClerkAndLogsTheStatement();
};

void TestRep208DriverPath::initTestCase()
{
    VIRELDO_SKIP_WITHOUT_DRIVER_PATH();
}

// Ana's three days from Monday 8 January 2024 and Beto's Friday the 12th, in the working period
// of 1 to 14 January (no rest day marked): each a control row paid on the period's last day and
// a 'VAC' incidence on each of its days. A second run of the same sheet meets those incidences.
// (A login reading year-day-month takes '2024-01-08' for 1 August, '2024-01-14' for an error.)
void TestRep208DriverPath::currentPeriodWritesAndChecksItsDays()
{
    VacationFixture f;
    f.open();
    const QString path = SaveWorkbook(f.dir.filePath(QStringLiteral("vacaciones.xlsx")),
                                      {{"002", XlValue(QDate(2024, 1, 8)), 3}, {"003", XlValue(QDate(2024, 1, 12)), 1}});
    LoaderOnTheDriver loader(f);
    const QString opened = loader.open(0, path);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    const TdsListener &listener = loader.driver.listener;
    const QString first = loader.run();
    QVERIFY2(first.contains(QStringLiteral("  2  Registrados (Renglones Verde)")), qPrintable(first));
    const QString firstRun = datesNotNeutral(listener, {{QStringLiteral("nom10014"), QStringLiteral("INSERT")},
                                         {QStringLiteral("nom10010"), QStringLiteral("INSERT")},
                                         {QStringLiteral("nom10010"), QStringLiteral("SELECT")}});
    QVERIFY2(firstRun.isEmpty(), qPrintable(firstRun));

    QCOMPARE(storedControlRows(f), (QStringList{QStringLiteral("%1|3|2024-01-08|2024-01-10|2024-01-14").arg(f.ana),
                                                QStringLiteral("%1|1|2024-01-12|2024-01-12|2024-01-14").arg(f.beto)}));
    QCOMPARE(storedRows(f, QStringLiteral("SELECT idempleado,idtipoincidencia,%1 FROM dbo.nom10010 ORDER BY fecha").arg(day("fecha"))),
             (QStringList{QStringLiteral("%1|%2|2024-01-08").arg(f.ana).arg(f.vac), QStringLiteral("%1|%2|2024-01-09").arg(f.ana).arg(f.vac),
                          QStringLiteral("%1|%2|2024-01-10").arg(f.ana).arg(f.vac),
                          QStringLiteral("%1|%2|2024-01-12").arg(f.beto).arg(f.vac)}));

    // The duplicate check finds what the first run wrote, on the days it wrote.
    loader.driver.listener.clear();
    loader.hooks.answerNextBox(6);   // vbYes: the marked copy is replaced
    const QString again = loader.run();
    QVERIFY2(again.contains(QStringLiteral("Revise '(2) Renglones Naranja' en la Hoja y Corrija")), qPrintable(again));
    const QString secondRun = datesNotNeutral(listener, {{QStringLiteral("nom10010"), QStringLiteral("SELECT")}});
    QVERIFY2(secondRun.isEmpty(), qPrintable(secondRun));
    XlApplication app;
    XlWorksheet &marked = *app.openWorkbook(f.dir.filePath(QStringLiteral("vacaciones_Revisado.xlsx")))->worksheet(1);
    QCOMPARE(CellText(marked, 1, vacload::kColMessages),
             QStringLiteral("Empleado tiene Incidencias: (VAC_2024-01-08,VAC_2024-01-09,VAC_2024-01-10)"));
    QCOMPARE(CellText(marked, 2, vacload::kColMessages), QStringLiteral("Empleado tiene Incidencias: (VAC_2024-01-12)"));
    QCOMPARE(storedControlRows(f).size(), 2);
    QVERIFY2(listener.problems().isEmpty(), qPrintable(listener.transcript()));
    QVERIFY(loader.w.click(QStringLiteral("cmdExitRep_208")));
}

// The history tab: Felipe (hired 2010-01-01) already has his 100 days of 2010 as a historic
// load writes them (90 and 10 days, each paid on its first day), so giving them again is
// refused, naming them; Gustavo's 6 days are new, one piece from his hire date, 2014-12-01.
void TestRep208DriverPath::historyWritesAndChecksItsDays()
{
    VacationFixture f(false);
    f.addFelipesHistory();
    f.open();
    const QString path = SaveWorkbook(f.dir.filePath(QStringLiteral("historia.xlsx")), {{"010", 100, 2.5}});
    LoaderOnTheDriver loader(f);
    const QString opened = loader.open(1, path);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    const TdsListener &listener = loader.driver.listener;
    const QString refused = loader.run();
    QVERIFY2(refused.contains(QStringLiteral("Revise '(1) Renglones Naranja' en la Hoja y Corrija")), qPrintable(refused));
    {
        XlApplication app;
        XlWorksheet &marked = *app.openWorkbook(f.dir.filePath(QStringLiteral("historia_Revisado.xlsx")))->worksheet(1);
        QCOMPARE(CellText(marked, 1, vacload::kColMessages),
                 QStringLiteral("Vacaciones YA Registradas (2010-01-01 a 2010-04-10, 100 Días)"));
    }
    const QString refusal = datesNotNeutral(listener, {{QStringLiteral("nom10014"), QStringLiteral("SELECT")}});
    QVERIFY2(refusal.isEmpty(), qPrintable(refusal));

    loader.driver.listener.clear();
    loader.window.txtFileToLoad->setText(SaveWorkbook(f.dir.filePath(QStringLiteral("otra.xlsx")), {{"011", 6, 1.5}}));
    const QString second = loader.run();
    QVERIFY2(second.contains(QStringLiteral("  1  Registrados (Renglones Verde)")), qPrintable(second));
    const QString load = datesNotNeutral(listener, {{QStringLiteral("nom10014"), QStringLiteral("SELECT")},
                                         {QStringLiteral("nom10014"), QStringLiteral("INSERT")}});
    QVERIFY2(load.isEmpty(), qPrintable(load));
    QCOMPARE(storedRows(f, QStringLiteral("SELECT ejercicio,diasvacaciones,%1,%2,%3 FROM dbo.nom10014 WHERE idempleado=%4")
                               .arg(day("fechainicio"), day("fechafin"), day("fechapago"))
                               .arg(f.tarde)),
             QStringList{QStringLiteral("2014|6|2014-12-01|2014-12-06|2014-12-01")});
    QVERIFY2(listener.problems().isEmpty(), qPrintable(listener.transcript()));
    QVERIFY(loader.w.click(QStringLiteral("cmdExitRep_208")));
}

// The server refuses Beto's control row: the clerk reads why in Spanish and the server's own
// text, never the statement; the diagnostic log holds the statement as the server received it.
void TestRep208DriverPath::refusedRowTellsTheClerkAndLogsTheStatement()
{
    VacationFixture f;
    f.refuseControlRowsOf(f.beto);
    f.open();
    const QString path = SaveWorkbook(f.dir.filePath(QStringLiteral("vacaciones.xlsx")),
                                      {{"002", XlValue(QDate(2024, 1, 8)), 1}, {"003", XlValue(QDate(2024, 1, 12)), 1}});
    LoaderOnTheDriver loader(f);
    const QString opened = loader.open(0, path);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    const TdsListener &listener = loader.driver.listener;
    QString told;
    {
        DatabaseLogScope log;
        told = RunLoader(loader.w, loader.hooks);
    }
    QVERIFY2(told.contains(QStringLiteral("El Renglón 2 NO se pudo Registrar.")), qPrintable(told + u'\n' + listener.transcript()));
    QVERIFY2(told.contains(QStringLiteral("La base de datos rechazó la operación.")), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("registro bloqueado")), qPrintable(told));

    // The refused statement: Beto's control row, as the server received it.
    QStringList refused;
    for (const QString &batch : batchesStarting(listener, QStringLiteral("nom10014"), QStringLiteral("INSERT")))
        if (batch.contains(QStringLiteral("VALUES (%1,").arg(f.beto)))
            refused << batch;
    QCOMPARE(refused.size(), 1);
    QVERIFY2(!told.contains(QStringLiteral("nom10014")) && !told.contains(QStringLiteral("INSERT"), Qt::CaseInsensitive),
             qPrintable(told));
    QCOMPARE(gDatabaseLog.size(), 1);
    QVERIFY2(gDatabaseLog[0].contains(QStringLiteral("registro bloqueado")), qPrintable(gDatabaseLog[0]));
    QVERIFY2(gDatabaseLog[0].endsWith(QStringLiteral("Instrucción: ") + refused[0]), qPrintable(gDatabaseLog[0]));

    // Ana's row stayed whole; nothing of Beto's.
    QCOMPARE(storedControlRows(f), QStringList{QStringLiteral("%1|1|2024-01-08|2024-01-08|2024-01-14").arg(f.ana)});
    QCOMPARE(storedRows(f, QStringLiteral("SELECT idempleado,%1 FROM dbo.nom10010").arg(day("fecha"))),
             QStringList{QStringLiteral("%1|2024-01-08").arg(f.ana)});
    QVERIFY(loader.w.click(QStringLiteral("cmdExitRep_208")));
}

VIRELDO_TEST_MAIN(TestRep208DriverPath)
#include "tst_driverpath_rep208.moc"
