// How much of a report's database time the stand-in spends rewriting T-SQL.
//
// Builds a stand-in company of the given size, runs a fixed list of
// report-shaped statements (SELECT INTO chains, joins, grouping, a driving
// recordset) several times, and reports the time spent in the rewriter against
// the rest (SQLite executing, and rows read into recordsets). Goal: rewriting
// under 5 % of execution.
//
//   bench_standin_rewriter [employees=1000] [iterations=5] [folder]

#include "SqliteDriver.h"
#include "TsqlRewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(2);
    }
}

void execAll(sqlite3 *db, const char *sqlText)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sqlText, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", err);
        std::exit(2);
    }
}

// A company shaped like the payroll tables the reports read.
void buildCompany(const QString &folder, int employees)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(QDir(folder).filePath(QStringLiteral("ctBench.db")).toUtf8().constData(), &db), db);
    execAll(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
                "CREATE TABLE nom10001 (idempleado INT PRIMARY KEY, codigoempleado VARCHAR(10) COLLATE NOCASE,"
                " nombre VARCHAR(40) COLLATE NOCASE, apellidopaterno VARCHAR(40) COLLATE NOCASE,"
                " apellidomaterno VARCHAR(40) COLLATE NOCASE, iddepartamento INT, estadoempleado CHAR(1) COLLATE NOCASE,"
                " fechaalta DATETIME, fechabaja DATETIME, sueldodiario MONEY, campoextra1 VARCHAR(30) COLLATE NOCASE);"
                "CREATE TABLE nom10002 (idperiodo INT PRIMARY KEY, idtipoperiodo INT, numeroperiodo INT, ejercicio INT,"
                " fechainicio DATETIME, fechafin DATETIME);"
                "CREATE TABLE nom10003 (iddepartamento INT PRIMARY KEY, descripcion VARCHAR(40) COLLATE NOCASE);"
                "CREATE TABLE nom10004 (idconcepto INT PRIMARY KEY, numeroconcepto INT, tipoconcepto CHAR(1) COLLATE NOCASE,"
                " descripcion VARCHAR(40) COLLATE NOCASE);"
                "CREATE TABLE nom10007 (idmovtopermanente INT PRIMARY KEY, idempleado INT, idperiodo INT, idconcepto INT,"
                " importetotal MONEY, valor FLOAT);"
                "CREATE INDEX ix_mov_periodo ON nom10007 (idperiodo, idempleado);");
    QRandomGenerator rng(42);
    static const char *names[] = {"José", "María", "Ana", "Luis", "Jesús", "Guadalupe", "Juan", "Rosa", "Ángel", "Sofía"};
    static const char *surnames[] = {"Núñez", "Pérez", "García", "López", "Martínez", "Hernández", "González", "Rodríguez"};
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO nom10003 VALUES (?1, ?2)", -1, &st, nullptr);
    for (int d = 1; d <= 12; ++d) {
        const QByteArray name = QStringLiteral("Departamento %1").arg(d).toUtf8();
        sqlite3_bind_int(st, 1, d);
        sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "INSERT INTO nom10004 VALUES (?1, ?2, ?3, ?4)", -1, &st, nullptr);
    for (int c = 1; c <= 40; ++c) {
        const QByteArray name = QStringLiteral("Concepto %1").arg(c).toUtf8();
        sqlite3_bind_int(st, 1, c);
        sqlite3_bind_int(st, 2, c * 5);
        sqlite3_bind_text(st, 3, c <= 20 ? "P" : c <= 35 ? "D" : "O", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 4, name.constData(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "INSERT INTO nom10002 VALUES (?1, 1, ?2, ?3, ?4, ?5)", -1, &st, nullptr);
    int id = 0;
    for (int year = 2023; year <= 2024; ++year)
        for (int n = 1; n <= 24; ++n) {
            const QDate start(year, (n + 1) / 2, n % 2 ? 1 : 16);
            const QDate end = n % 2 ? QDate(year, start.month(), 15) : QDate(year, start.month(), start.daysInMonth());
            const QByteArray a = (start.toString(Qt::ISODate) + QStringLiteral(" 00:00:00")).toUtf8();
            const QByteArray b = (end.toString(Qt::ISODate) + QStringLiteral(" 00:00:00")).toUtf8();
            sqlite3_bind_int(st, 1, ++id);
            sqlite3_bind_int(st, 2, n);
            sqlite3_bind_int(st, 3, year);
            sqlite3_bind_text(st, 4, a.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, b.constData(), -1, SQLITE_TRANSIENT);
            check(sqlite3_step(st), db);
            sqlite3_reset(st);
        }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "INSERT INTO nom10001 VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)", -1, &st, nullptr);
    for (int e = 1; e <= employees; ++e) {
        const QByteArray code = QString::number(e).rightJustified(5, u'0').toUtf8();
        sqlite3_bind_int(st, 1, e);
        sqlite3_bind_text(st, 2, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, names[rng.bounded(10)], -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 4, surnames[rng.bounded(8)], -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 5, surnames[rng.bounded(8)], -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 6, 1 + rng.bounded(12));
        const bool gone = rng.bounded(10) == 0;
        sqlite3_bind_text(st, 7, gone ? "B" : "A", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 8, "2015-03-01 00:00:00", -1, SQLITE_STATIC);
        if (gone)
            sqlite3_bind_text(st, 9, "2024-05-31 00:00:00", -1, SQLITE_STATIC);
        else
            sqlite3_bind_null(st, 9);
        sqlite3_bind_double(st, 10, (20000 + rng.bounded(200000)) / 100.0);
        sqlite3_bind_text(st, 11, "extra", -1, SQLITE_STATIC);
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "INSERT INTO nom10007 VALUES (?1, ?2, ?3, ?4, ?5, ?6)", -1, &st, nullptr);
    qint64 mov = 0;
    for (int p = 1; p <= id; ++p)
        for (int e = 1; e <= employees; ++e)
            for (int k = 0; k < 8; ++k) {
                sqlite3_bind_int64(st, 1, ++mov);
                sqlite3_bind_int(st, 2, e);
                sqlite3_bind_int(st, 3, p);
                sqlite3_bind_int(st, 4, 1 + (k * 5 + e) % 40);
                sqlite3_bind_double(st, 5, rng.bounded(1000000) / 100.0);
                sqlite3_bind_double(st, 6, rng.bounded(1500) / 100.0);
                check(sqlite3_step(st), db);
                sqlite3_reset(st);
            }
    sqlite3_finalize(st);
    execAll(db, "COMMIT;");
    sqlite3_close(db);

    sqlite3 *gen = nullptr;
    check(sqlite3_open(QDir(folder).filePath(QStringLiteral("nomGenerales.db")).toUtf8().constData(), &gen), gen);
    execAll(gen, "CREATE TABLE NOM10000 (IDEmpresa INT, NombreEmpresa VARCHAR(100) COLLATE NOCASE, RutaEmpresa VARCHAR(50) COLLATE NOCASE);"
                 "INSERT INTO NOM10000 VALUES (1, 'Empresa de Prueba', 'ctBench');");
    sqlite3_close(gen);
}

struct Step
{
    const char *sqlText;
    bool rows;
};

// One report run: period list, employees, movements by concept, the driving
// recordset, totals, and the clean-up.
const Step kReport[] = {
    {"SELECT idperiodo, numeroperiodo, fechainicio, fechafin INTO #Temp_Periodos FROM nom10002 "
     "WHERE idtipoperiodo = 1 AND ejercicio = 2024 AND fechainicio >= '20240101' AND fechafin <= '20241231'", false},
    {"SELECT e.idempleado, e.codigoempleado, e.nombre + ' ' + e.apellidopaterno + ' ' + e.apellidomaterno AS nombrelargo, "
     "d.descripcion AS departamento, e.sueldodiario, e.fechaalta INTO #Temp_Emps FROM dbo.nom10001 e "
     "INNER JOIN dbo.nom10003 d ON d.iddepartamento = e.iddepartamento "
     "WHERE e.estadoempleado = 'A' OR e.fechabaja >= '20240101'", false},
    {"CREATE INDEX Index_Tmp_IdEmp ON #Temp_Emps (idempleado)", false},
    {"SELECT m.idempleado, m.idconcepto, SUM(m.importetotal) AS importe, SUM(m.valor) AS valor INTO #Temp_MovsConce "
     "FROM dbo.nom10007 m INNER JOIN #Temp_Periodos p ON p.idperiodo = m.idperiodo "
     "INNER JOIN dbo.nom10004 c ON c.idconcepto = m.idconcepto WHERE c.tipoconcepto IN ('P', 'D') "
     "GROUP BY m.idempleado, m.idconcepto", false},
    {"SELECT COUNT(*) FROM #Temp_Emps", true},
    {"SELECT e.codigoempleado, e.nombrelargo, e.departamento, c.numeroconcepto, c.descripcion, ISNULL(mc.importe, 0) AS importe "
     "FROM #Temp_Emps e INNER JOIN #Temp_MovsConce mc ON mc.idempleado = e.idempleado "
     "INNER JOIN dbo.nom10004 c ON c.idconcepto = mc.idconcepto ORDER BY e.departamento, e.nombrelargo, c.numeroconcepto", true},
    {"SELECT e.departamento, COUNT(DISTINCT e.idempleado) AS empleados, SUM(CASE WHEN c.tipoconcepto = 'P' THEN mc.importe ELSE 0 END) AS percepciones, "
     "SUM(CASE WHEN c.tipoconcepto = 'D' THEN mc.importe ELSE 0 END) AS deducciones FROM #Temp_Emps e "
     "INNER JOIN #Temp_MovsConce mc ON mc.idempleado = e.idempleado INNER JOIN nom10004 c ON c.idconcepto = mc.idconcepto "
     "GROUP BY e.departamento ORDER BY e.departamento", true},
    {"SELECT TOP 10 e.codigoempleado, e.nombrelargo, SUM(mc.importe) AS total FROM #Temp_Emps e "
     "INNER JOIN #Temp_MovsConce mc ON mc.idempleado = e.idempleado GROUP BY e.codigoempleado, e.nombrelargo ORDER BY total DESC", true},
    {"SELECT idempleado, ROW_NUMBER() OVER (PARTITION BY departamento ORDER BY nombrelargo) AS n INTO #Temp_Num FROM #Temp_Emps", false},
    {"UPDATE #Temp_Emps SET sueldodiario = ISNULL(sueldodiario, 0) * 1.05 WHERE LEFT(codigoempleado, 1) = '0'", false},
    {"SELECT e.nombrelargo, n.n, CONVERT(VARCHAR(8), e.fechaalta, 112) AS alta FROM #Temp_Emps e INNER JOIN #Temp_Num n ON n.idempleado = e.idempleado "
     "WHERE n.n <= 3 ORDER BY e.departamento, n.n", true},
    {"SELECT COL_LENGTH('dbo.nom10001', 'campoextra1'), (SELECT COUNT(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'nom10001')", true},
    {"DROP INDEX Index_Tmp_IdEmp ON #Temp_Emps", false},
    {"DROP TABLE #Temp_Num", false},
    {"DROP TABLE #Temp_MovsConce", false},
    {"DROP TABLE #Temp_Emps", false},
    {"DROP TABLE #Temp_Periodos", false},
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int employees = argc > 1 ? std::max(10, atoi(argv[1])) : 1000;
    const int iterations = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    QTemporaryDir tmp;
    QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : tmp.path();
    QDir().mkpath(folder);
    if (!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("ctBench.db")))) {
        QElapsedTimer g;
        g.start();
        buildCompany(folder, employees);
        std::printf("built %d employees, %d movements in %.1f s\n", employees, employees * 48 * 8, g.elapsed() / 1000.0);
    }

    constexpr int kSteps = sizeof(kReport) / sizeof(kReport[0]);
    QVector<qint64> totalNs(kSteps, 0), rewriteNs(kSteps, 0);
    qint64 rows = 0;
    for (int it = 0; it < iterations; ++it) {
        sql::SqliteDriver driver(folder);
        driver.setDefaultDatabase(QStringLiteral("ctBench"));
        for (int s = 0; s < kSteps; ++s) {
            const QString text = QString::fromUtf8(kReport[s].sqlText);
            const qint64 before = driver.rewriteNanoseconds();
            QElapsedTimer t;
            t.start();
            if (kReport[s].rows)
                rows += driver.query(text, 0)->rowCount();
            else
                driver.execute(text, 0);
            totalNs[s] += t.nsecsElapsed();
            rewriteNs[s] += driver.rewriteNanoseconds() - before;
        }
    }

    qint64 allTotal = 0, allRewrite = 0;
    std::printf("\n%-4s %12s %12s %8s  %s\n", "step", "rewrite ms", "execute ms", "share", "statement");
    for (int s = 0; s < kSteps; ++s) {
        const double rw = rewriteNs[s] / 1e6 / iterations;
        const double ex = (totalNs[s] - rewriteNs[s]) / 1e6 / iterations;
        allTotal += totalNs[s];
        allRewrite += rewriteNs[s];
        std::printf("%-4d %12.3f %12.3f %7.2f%%  %.60s\n", s + 1, rw, ex, ex > 0 ? 100.0 * rw / ex : 0.0, kReport[s].sqlText);
    }
    const double rw = allRewrite / 1e6 / iterations;
    const double ex = (allTotal - allRewrite) / 1e6 / iterations;
    std::printf("\nper report run (%d employees, %d runs): rewriting %.3f ms, executing %.3f ms, rewriting = %.2f %% of execution (goal < 5 %%)\n",
                employees, iterations, rw, ex, 100.0 * rw / ex);
    std::printf("rows read per run: %lld\n", static_cast<long long>(rows / iterations));

    // The rewriter alone, warmed up, over the same statements.
    sql::RewriteContext ctx;
    ctx.defaultDatabase = QStringLiteral("ctBench");
    ctx.resolveDatabase = [](const QString &n) { return n; };
    constexpr int kRounds = 200;
    QElapsedTimer alone;
    alone.start();
    for (int round = 0; round < kRounds; ++round)
        for (int s = 0; s < kSteps; ++s)
            sql::rewriteTsql(QString::fromUtf8(kReport[s].sqlText), ctx);
    std::printf("rewriter alone: %.1f us per statement\n", alone.nsecsElapsed() / 1e3 / (kRounds * kSteps));
    return 100.0 * rw / ex < 5.0 ? 0 : 1;
}
