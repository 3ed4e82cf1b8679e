// A report's time against its floor: the statements it sent, run alone on a fresh
// copy of the same files, plus its workbook's cells written straight through
// libxlsxwriter. See bench/README.md.
//
//   bench_floor [--demo DIR] [--runs N] [--keep DIR] [REPORT...]
//   bench_floor aborts [--demo DIR] [--at MS,...] [REPORT...]  from "Sí" to the idle window
//   bench_floor replay LOG FOLDER [--plan MS]  the SQL floor of a saved statement log (with
//                                      the plan of each statement slower than MS)
//   bench_floor write BOOK.xlsx [OUT]  the writing floor of a saved workbook (kept in OUT)
//   bench_floor write DOC.docx [OUT]   the writing floor of a saved Word document

#include "../BigDemo.h"
#include "FloorReports.h"
#include "RawWorkbook.h"
#include "StatementReplay.h"

#include "DemoGenerator.h"
#include "ReceiptQr.h"
#include "Globals.h"
#include "MsgBox.h"
#include "SqliteDriver.h"
#include "SafeApplication.h"
#include "UiTestHooks.h"
#include "WorkPulse.h"
#include "XlWriter.h"
#include "XlHandOver.h"
#include "ZipArchive.h"
#include "platform/word/DocxPackage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <qrencode.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <execinfo.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <cstdio>
#include <limits>
#include <set>

using namespace floorbench;

namespace {

// The workbook written again, after the QR codes of its pictures encoded by libqrencode
// from the texts the report encoded (each distinct text once).
Span writeTime(const QString &xlsx, const QString &out, const QList<QByteArray> &qrTexts = {})
{
    const RawWorkbook book = readRawWorkbook(xlsx);
    Stopwatch clock;
    clock.start();
    std::set<QByteArray> encoded;
    for (const QByteArray &text : qrTexts) {
        if (!encoded.insert(text).second)
            continue;
        QRcode *code = QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char *>(text.constData()), 0,
                                         QR_ECLEVEL_M);
        if (!code)
            throw std::runtime_error("libqrencode cannot encode " + text.toStdString());
        QRcode_free(code);
    }
    writeRawWorkbook(book, out);
    return clock.elapsed();
}

// A file a report writes besides its workbook (a bank file): the same bytes saved the way
// the program saves such a file, through QSaveFile, whose commit waits for the disk.
Span fileWriteTime(const QString &file, const QString &out)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + file.toStdString());
    const QByteArray bytes = in.readAll();
    Stopwatch clock;
    clock.start();
    QSaveFile f(out);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error("cannot write " + out.toStdString());
    return clock.elapsed();
}

// A Word document the report saved, as a direct program would write it: the same parts
// (the same texts) zipped straight through libzip at its default deflate level, the one the
// program's own writer uses, and the package saved through QSaveFile as the program saves it.
word::ZipEntries readDocumentParts(const QString &docx)
{
    QFile in(docx);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + docx.toStdString());
    const QByteArray packed = in.readAll();
    const qint64 gib = qint64(1) << 30;
    const auto archive = files::ZipArchive::openBytes(packed, {4 * gib, 4 * gib, 1000000, gib});
    if (!archive)
        throw std::runtime_error(docx.toStdString() + " is no zip");
    word::ZipEntries parts;
    for (qint64 i = 0; i < archive->count(); ++i) {
        QByteArray data;
        QString why;
        if (!archive->read(i, data, why))
            throw std::runtime_error(docx.toStdString() + ": " + why.toStdString());
        parts.emplace_back(archive->name(i), data);
    }
    return parts;
}

Span documentWriteTime(const QStringList &docs, const QString &outFolder)
{
    std::vector<word::ZipEntries> parts;
    for (const QString &doc : docs)
        parts.push_back(readDocumentParts(doc));
    QDir().mkpath(outFolder);
    Stopwatch clock;
    clock.start();
    for (size_t i = 0; i < parts.size(); ++i) {
        const QByteArray bytes = word::zipEntries(parts[i]);
        QSaveFile f(QDir(outFolder).filePath(QFileInfo(docs[qsizetype(i)]).fileName()));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            throw std::runtime_error("cannot write " + f.fileName().toStdString());
    }
    return clock.elapsed();
}

// The Word documents of a run: a saved .docx, or every .docx of a folder (one per employee).
QStringList documentsOf(const QString &path)
{
    if (path.endsWith(QLatin1String(".docx"), Qt::CaseInsensitive))
        return {path};
    if (!QFileInfo(path).isDir())
        return {};
    QStringList docs;
    for (const QString &name : QDir(path).entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Name))
        docs << QDir(path).filePath(name);
    return docs;
}

struct Best
{
    Span best{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    void add(const Span &s)
    {
        best.wall = std::min(best.wall, s.wall);
        best.cpu = std::min(best.cpu, s.cpu);
    }
};

struct Measure
{
    Best report, sql, write;
    int statements = 0;
    qint64 rows = 0;
    qint64 cells = 0;
    int failures = 0;
};

// One run of the report on a fresh copy of the demo, then its two floors.
void measureOnce(const FloorReport &report, const QString &demo, const QString &work, const QString &keep, Measure &m)
{
    const QString runFolder = QDir(work).filePath(QStringLiteral("run"));
    const QString replayFolder = QDir(work).filePath(QStringLiteral("replay"));
    QDir(runFolder).removeRecursively();
    QDir(replayFolder).removeRecursively();
    copyStandIn(demo, runFolder);
    copyStandIn(demo, replayFolder);

    StatementLog log;
    log.folder = runFolder;
    bool recording = false;
    sql::SqliteDriver::setStatementLog([&log, &recording](const QString &text, qint64 ns) {
        log.statements.append({recording, ns, text});
    });
    QList<QByteArray> qrTexts;
    SetQrTextLog([&qrTexts, &recording](const QByteArray &text) {
        if (recording)
            qrTexts.append(text);
    });
    UiTestHooks::reset();
    gBitacoText.clear();
    const ReportOutcome out = runReport(report, runFolder, work, [&recording](bool on) { recording = on; });
    sql::SqliteDriver::setStatementLog({});
    SetQrTextLog({});
    if (out.workbook.isEmpty() && out.file.isEmpty() && !report.databaseOnly) {
        // What the run told the clerk says why.
        std::string told;
        for (const UiTestHooks::ShownBox &box : UiTestHooks::shownBoxes())
            told += "\n  " + box.text.toStdString();
        if (!gBitacoText.isEmpty())
            told += "\n  " + gBitacoText.toStdString();
        throw std::runtime_error(report.name.toStdString() + ": no workbook was produced" + told);
    }

    const ReplayResult replay = replayStatements(log, replayFolder);
    m.report.add(out.time);
    m.sql.add(replay.time);
    // A report may write a workbook, a file (a bank file) or both; the floor writes the same.
    Span write = out.workbook.isEmpty() ? Span{} : writeTime(out.workbook, QDir(work).filePath(QStringLiteral("raw.xlsx")), qrTexts);
    const QStringList documents = documentsOf(out.file);
    if (!documents.isEmpty()) {
        const Span docs = documentWriteTime(documents, QDir(work).filePath(QStringLiteral("raw-docs")));
        QDir(QDir(work).filePath(QStringLiteral("raw-docs"))).removeRecursively();
        write.wall += docs.wall;
        write.cpu += docs.cpu;
    } else if (!out.file.isEmpty()) {
        const Span file = fileWriteTime(out.file, QDir(work).filePath(QStringLiteral("raw.") + QFileInfo(out.file).suffix()));
        write.wall += file.wall;
        write.cpu += file.cpu;
    }
    m.write.add(write);
    m.statements = replay.statements;
    m.rows = replay.rows;
    m.failures = replay.failures;
    m.cells = out.workbook.isEmpty() ? 0 : readRawWorkbook(out.workbook).cellCount();
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        saveStatementLog(log, QDir(keep).filePath(report.name + QStringLiteral(".sql.log")));
        const QString kept = QDir(keep).filePath(report.name + QStringLiteral(".xlsx"));
        QFile::remove(kept);
        if (!out.workbook.isEmpty())
            QFile::copy(out.workbook, kept);
        if (documents.size() > 1) {
            const QString keptFolder = QDir(keep).filePath(report.name + QStringLiteral(".docs"));
            QDir(keptFolder).removeRecursively();
            QDir().mkpath(keptFolder);
            for (const QString &doc : documents)
                QFile::copy(doc, QDir(keptFolder).filePath(QFileInfo(doc).fileName()));
        } else if (!out.file.isEmpty()) {
            const QString keptFile = QDir(keep).filePath(report.name + QStringLiteral(".") + QFileInfo(out.file).suffix());
            QFile::remove(keptFile);
            QFile::copy(out.file, keptFile);
        }
    }
}

// The worst stretch during one run without a turn of the event loop: a timer due at every
// turn records when the loop ran, from the press of the run button to the end of its handler
// (the saved workbook, the closing message answered by the hooks).
struct PumpDelays
{
    double worstMs = 0;
    int turns = 0;
    double runMs = 0;
};

// With --where MS: the main thread's stack, printed to stderr once a stretch without a turn
// has lasted MS, so that a long stretch can be found (addr2line -f -C -e bench_floor OFFSET).
void printStack(int)
{
    void *frames[64];
    const int n = backtrace(frames, 64);
    static const char line[] = "---- stack of a long stretch\n";
    (void)!write(2, line, sizeof line - 1);
    backtrace_symbols_fd(frames, n, 2);
}

class StretchWatch
{
public:
    StretchWatch(int ms, const std::atomic<qint64> &lastTurnMs, const QElapsedTimer &clock)
    {
        if (ms <= 0)
            return;
        std::signal(SIGUSR2, printStack);
        const pthread_t main = pthread_self();
        m_thread = std::thread([this, ms, main, &lastTurnMs, &clock] {
            qint64 reported = -1;
            while (!m_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                const qint64 last = lastTurnMs.load();
                if (last >= 0 && last != reported && clock.isValid() && clock.elapsed() - last >= ms) {
                    reported = last;
                    pthread_kill(main, SIGUSR2);
                }
            }
        });
    }
    ~StretchWatch()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

int gWhereMs = 0;

PumpDelays measurePumps(const FloorReport &report, const QString &demo, const QString &work)
{
    const QString runFolder = QDir(work).filePath(QStringLiteral("run"));
    QDir(runFolder).removeRecursively();
    copyStandIn(demo, runFolder);
    UiTestHooks::reset();
    PumpDelays d;
    QElapsedTimer clock;
    qint64 last = 0;
    std::atomic<qint64> lastMs{-1};
    StretchWatch watch(gWhereMs, lastMs, clock);
    QTimer turn;
    turn.setTimerType(Qt::PreciseTimer);
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        d.worstMs = std::max(d.worstMs, (now - last) / 1e6);
        last = now;
        lastMs = now / 1000000;
        ++d.turns;
    });
    runReport(report, runFolder, work, [&](bool on) {
        if (on) {
            clock.start();
            last = 0;
            lastMs = 0;
            turn.start();
        } else {
            lastMs = -1;
            const qint64 now = clock.nsecsElapsed();
            d.worstMs = std::max(d.worstMs, (now - last) / 1e6);
            d.runMs = now / 1e6;
            turn.stop();
        }
    });
    return d;
}

// "Abortar" pressed at a moment of a run and answered "Sí" (the message-box hook answers): how
// late the press was taken (the event loop turns that late), and the time from the answer to the
// idle window (the run's handler returned: tables dropped, the window idle, the closing message
// answered by the hooks).
struct AbortTiming
{
    bool pressed = false;      // the run was still going, with its "Abortar" shown
    double lateMs = 0;         // from the moment planned to the press taken
    double toIdleMs = 0;       // from the answer to the idle window
    double runMs = 0;          // from the press of the run button to the idle window
    QString outcome;           // what the run ended with
};

// The run's "Abortar" where the clerk sees it, or null.
QAbstractButton *visibleAbortButton()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QAbstractButton *b : top->findChildren<QAbstractButton *>(QStringLiteral("cmdAbortar")))
            if (b->isVisible() && b->isEnabled())
                return b;
    }
    return nullptr;
}

// One run of the report on a fresh copy of the demo; "Abortar" at atMs after the press (none
// when atMs is negative).
AbortTiming measureAbort(const FloorReport &report, const QString &demo, const QString &work, int atMs)
{
    // A save left compressing by an earlier abort ends before the demo is copied again.
    workpulse::waitForLeftWork();
    const QString runFolder = QDir(work).filePath(QStringLiteral("run"));
    QDir(runFolder).removeRecursively();
    copyStandIn(demo, runFolder);
    UiTestHooks::reset();
    gBitacoTitle.clear();
    AbortTiming t;
    QElapsedTimer clock;
    qint64 answeredNs = -1;
    qint64 armedNs = 0;   // when the moment's count began
    QTimer at;
    at.setSingleShot(true);
    at.setTimerType(Qt::PreciseTimer);
    QObject::connect(&at, &QTimer::timeout, [&] {
        QAbstractButton *abort = visibleAbortButton();
        if (!abort)
            return;
        t.pressed = true;
        t.lateMs = (clock.nsecsElapsed() - armedNs) / 1e6 - atMs;
        UiTestHooks::queueBoxAnswer(vbYes);
        abort->click();
        answeredNs = clock.nsecsElapsed();
    });
    if (report.abortWhileCompressing && atMs >= 0)
        // Called on the compressing thread: the timer starts on this one, at its next beat.
        xlSetBeforeCompress([&] {
            QMetaObject::invokeMethod(
                &at,
                [&] {
                    armedNs = clock.nsecsElapsed();
                    at.start(atMs);
                },
                Qt::QueuedConnection);
        });
    const ReportOutcome out = runReport(report, runFolder, work, [&](bool on) {
        if (on) {
            clock.start();
            if (atMs >= 0 && !report.abortWhileCompressing)
                at.start(atMs);
        } else {
            at.stop();
            const qint64 now = clock.nsecsElapsed();
            t.runMs = now / 1e6;
            if (answeredNs >= 0)
                t.toIdleMs = (now - answeredNs) / 1e6;
        }
    });
    xlSetBeforeCompress({});
    t.outcome = !out.workbook.isEmpty() ? QStringLiteral("libro") : !gBitacoTitle.isEmpty() ? gBitacoTitle : QStringLiteral("-");
    // What the clerk would find in the folder: the workbook, and no unfinished file once the
    // compressing left behind has ended (how long after the idle window: told when over 50 ms).
    QElapsedTimer leftFor;
    leftFor.start();
    workpulse::waitForLeftWork();
    if (leftFor.elapsed() > 50)
        t.outcome += QStringLiteral(", compressing left alone ended %1 ms later").arg(leftFor.elapsed());
    const QStringList left = QDir(QDir(work).filePath(QStringLiteral("Reportes")))
                                 .entryList({QStringLiteral(".~vireldo*")}, QDir::Files | QDir::Hidden | QDir::System);
    if (!left.isEmpty())
        t.outcome += QStringLiteral(" (%1 unfinished file(s) left)").arg(left.size());
    return t;
}

// T-SQL statements of a file (separated by lines holding only GO) sent through the stand-in
// on the demo's main company in folder, as a report sends them; the log of what SQLite ran
// (with its time per statement) saved for replay --plan.
int tryStatements(const QString &folder, const QString &file, const QString &logPath)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read " + file.toStdString());
    QStringList statements;
    QString current;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0) {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
        } else {
            current += line + u'\n';
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    StatementLog log;
    log.folder = QDir(folder).absolutePath();
    sql::SqliteDriver::setStatementLog([&log](const QString &text, qint64 ns) { log.statements.append({true, ns, text}); });
    gCnn.Open(QStringLiteral("sqlite:") + log.folder);
    gCnn.SetDefaultDatabase(QString::fromLatin1(demo::demoinfo::kMainCompany));
    int failed = 0;
    for (const QString &statement : statements) {
        Stopwatch clock;
        clock.start();
        qint64 rows = 0;
        try {
            const bool reads = statement.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
                               && !statement.contains(QLatin1String(" INTO "), Qt::CaseInsensitive);
            if (reads) {
                sql::Recordset rs = gCnn.OpenRecordset(statement);
                if (!rs.Eof())
                    std::printf("first value: %s\n", qPrintable(rs.Fields(0).text()));
                for (; !rs.Eof(); rs.MoveNext())
                    ++rows;
            } else {
                rows = gCnn.Execute(statement);
            }
        } catch (const std::exception &e) {
            ++failed;
            std::printf("FAILED: %s\n", e.what());
        }
        std::printf("%8.1f ms %8lld rows  %s\n", clock.elapsed().wall * 1000, rows, qPrintable(statement.left(120).simplified()));
    }
    gCnn.Close();
    sql::SqliteDriver::setStatementLog({});
    saveStatementLog(log, logPath);
    return failed == 0 ? 0 : 1;
}

int usage()
{
    std::fprintf(stderr, "usage: bench_floor [--demo DIR] [--runs N] [--keep DIR] [REPORT...]\n"
                         "       bench_floor pumps [--demo DIR] [--where MS] [REPORT...]\n"
                         "       bench_floor aborts [--demo DIR] [--at MS,...] [REPORT...]\n"
                         "       bench_floor replay LOG FOLDER [--plan MS]\n"
                         "       bench_floor try FOLDER STATEMENTS.sql LOG\n"
                         "       bench_floor write BOOK.xlsx [OUT.xlsx]\n"
                         "reports:");
    for (const FloorReport &r : floorReports())
        std::fprintf(stderr, " %s", qPrintable(r.name));
    std::fprintf(stderr, "\nreports for aborts only:");
    for (const FloorReport &r : abortOnlyReports())
        std::fprintf(stderr, " %s", qPrintable(r.name));
    std::fprintf(stderr, "\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own application object, so that windows paint as they do for the clerk.
    SafeApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    try {
        if (!args.isEmpty() && args[0] == QLatin1String("replay")) {
            double planAboveMs = -1;
            if (args.size() == 5 && args[3] == QLatin1String("--plan"))
                planAboveMs = args[4].toDouble();
            else if (args.size() != 3)
                return usage();
            const StatementLog log = loadStatementLog(args[1]);
            const ReplayResult r = replayStatements(log, args[2], planAboveMs);
            std::printf("%d statements, %lld rows read, %d failed: %.3f s, CPU %.3f s (%.3f s as logged)\n",
                        r.statements, r.rows, r.failures, r.time.wall, r.time.cpu, r.loggedSeconds);
            return 0;
        }
        if (!args.isEmpty() && args[0] == QLatin1String("try")) {
            if (args.size() != 4)
                return usage();
            return tryStatements(args[1], args[2], args[3]);
        }
        if (!args.isEmpty() && args[0] == QLatin1String("write")) {
            if (args.size() != 2 && args.size() != 3)
                return usage();
            QTemporaryDir tmp;
            if (args[1].endsWith(QLatin1String(".docx"), Qt::CaseInsensitive)) {
                const Span s = documentWriteTime({args[1]}, args.size() == 3 ? QFileInfo(args[2]).absolutePath() : tmp.path());
                std::printf("document written: %.3f s, CPU %.3f s\n", s.wall, s.cpu);
                return 0;
            }
            const Span s = writeTime(args[1], args.size() == 3 ? args[2] : tmp.filePath(QStringLiteral("raw.xlsx")));
            std::printf("%lld cells written: %.3f s, CPU %.3f s\n", readRawWorkbook(args[1]).cellCount(), s.wall, s.cpu);
            return 0;
        }

        const bool pumps = !args.isEmpty() && args[0] == QLatin1String("pumps");
        const bool aborts = !args.isEmpty() && args[0] == QLatin1String("aborts");
        if (pumps || aborts)
            args.removeFirst();
        QString demo;
        QString keep;
        int runs = 3;
        QStringList wanted;
        QList<int> abortAt;
        for (int i = 0; i < args.size(); ++i) {
            if (args[i] == QLatin1String("--demo") && i + 1 < args.size()) demo = args[++i];
            else if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) runs = qMax(1, args[++i].toInt());
            else if (args[i] == QLatin1String("--keep") && i + 1 < args.size()) keep = args[++i];
            else if (pumps && args[i] == QLatin1String("--where") && i + 1 < args.size()) gWhereMs = args[++i].toInt();
            else if (aborts && args[i] == QLatin1String("--at") && i + 1 < args.size()) {
                for (const QString &ms : args[++i].split(u','))
                    abortAt << ms.toInt();
            }
            else if (args[i].startsWith(QLatin1String("-"))) return usage();
            else wanted << args[i];
        }
        QTemporaryDir tmp;
        if (demo.isEmpty())
            demo = tmp.filePath(QStringLiteral("demo"));
        if (!QFileInfo::exists(QDir(demo).filePath(QString::fromLatin1(demo::demoinfo::kMainCompany) + QStringLiteral(".db")))) {
            QElapsedTimer clock;
            clock.start();
            QDir().mkpath(demo);
            demo::generateDemo(BigDemoOptions(demo));
            std::printf("big demo generated in %s (%.1f s)\n", qPrintable(demo), clock.elapsed() / 1000.0);
        }
        UiTestHooks::enable();
        if (aborts) {
            // Each report runs once whole, then is aborted at a quarter, half and three quarters of
            // that run (or at the moments --at gives, and those of a report that is only aborted).
            std::printf("%-8s %9s | %8s %9s %10s  %s\n", "report", "run ms", "abort at", "late ms", "Sí->idle", "outcome");
            QVector<FloorReport> list = floorReports();
            list += abortOnlyReports();
            for (const FloorReport &report : list) {
                if (!wanted.isEmpty() && !wanted.contains(report.name))
                    continue;
                QList<int> moments = !abortAt.isEmpty() ? abortAt : report.abortAtMs;
                double whole = -1;
                if (moments.isEmpty()) {
                    const AbortTiming plain = measureAbort(report, demo, tmp.path(), -1);
                    whole = plain.runMs;
                    // A run of half a second leaves nothing to wait for after an abort.
                    if (whole < 500) {
                        std::printf("%-8s %9.0f | short run, not aborted\n", qPrintable(report.name), whole);
                        continue;
                    }
                    for (double fraction : {0.25, 0.5, 0.75})
                        moments << int(whole * fraction);
                }
                for (int ms : moments) {
                    const AbortTiming t = measureAbort(report, demo, tmp.path(), ms);
                    if (t.pressed)
                        std::printf("%-8s %9.0f | %8d %9.1f %10.1f  %s\n", qPrintable(report.name), whole, ms, t.lateMs,
                                    t.toIdleMs, qPrintable(t.outcome));
                    else
                        std::printf("%-8s %9.0f | %8d %9s %10s  %s (run %.0f ms)\n", qPrintable(report.name), whole, ms,
                                    "-", "no Abortar", qPrintable(t.outcome), t.runMs);
                    std::fflush(stdout);
                }
            }
            return 0;
        }
        if (pumps) {
            std::printf("%-8s %10s %10s %8s\n", "report", "worst ms", "run ms", "turns");
            for (const FloorReport &report : floorReports()) {
                if (!wanted.isEmpty() && !wanted.contains(report.name))
                    continue;
                const PumpDelays d = measurePumps(report, demo, tmp.path());
                std::printf("%-8s %10.1f %10.1f %8d\n", qPrintable(report.name), d.worstMs, d.runMs, d.turns);
                std::fflush(stdout);
            }
            return 0;
        }

        std::printf("%-8s %8s %7s %7s %7s %6s | %8s %7s %7s %6s | %s\n", "report", "report s", "SQL s", "write s",
                    "floor s", "ratio", "CPU rep", "CPU SQL", "CPU wr", "ratio", "statements / rows read / cells");
        for (const FloorReport &report : floorReports()) {
            if (!wanted.isEmpty() && !wanted.contains(report.name))
                continue;
            Measure m;
            for (int i = 0; i < runs; ++i)
                measureOnce(report, demo, tmp.path(), keep, m);
            const Span r = m.report.best, q = m.sql.best, w = m.write.best;
            std::printf("%-8s %8.3f %7.3f %7.3f %7.3f %5.2fx | %8.3f %7.3f %7.3f %5.2fx | %d / %lld / %lld%s\n",
                        qPrintable(report.name), r.wall, q.wall, w.wall, q.wall + w.wall, r.wall / (q.wall + w.wall),
                        r.cpu, q.cpu, w.cpu, r.cpu / (q.cpu + w.cpu), m.statements, m.rows, m.cells,
                        m.failures ? qPrintable(QStringLiteral(" (%1 failed as in the run)").arg(m.failures)) : "");
            std::fflush(stdout);
        }
        std::printf("best of %d runs each; report = Generar Reporte to saved workbook; floor = SQL + write;\n"
                    "CPU = the process's CPU time over the same spans\n", runs);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
