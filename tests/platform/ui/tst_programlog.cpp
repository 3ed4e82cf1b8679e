// The program's log file: what every thread logs is written whole into "Vireldo.log" of the
// program folder and still reaches the handler before; past its bound the file becomes
// "Vireldo anterior.log" (one kept) and a new one starts; connection-string passwords are
// masked; the error boxes of an opening and of a handler say where the file is.

#include "MsgBox.h"
#include "OpeningWork.h"
#include "ProgramLog.h"
#include "SafeApplication.h"
#include "UiTestHooks.h"
#include "WriteFailures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QMap>
#include <QMutex>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <optional>
#include <stdexcept>
#include <vector>

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcTest, "vireldo.prueba")

QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The messages of a log file: each starts with its date and time.
QStringList entries(const QString &path)
{
    static const QRegularExpression start(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )"),
                                          QRegularExpression::MultilineOption);
    const QString text = fileText(path);
    QStringList out;
    qsizetype at = text.indexOf(start);
    while (at >= 0) {
        const qsizetype next = text.indexOf(start, at + 1);
        out << text.mid(at, next < 0 ? -1 : next - at);
        at = next;
    }
    return out;
}

// What reached the handler that was installed before the log's.
QStringList gBefore;
QMutex gBeforeMutex;
void keepBefore(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&gBeforeMutex);
    gBefore << message;
}

struct BeforeScope
{
    QtMessageHandler old;
    BeforeScope() : old(qInstallMessageHandler(keepBefore)) { gBefore.clear(); }
    ~BeforeScope() { qInstallMessageHandler(old); }
};

// Inode numbers of the files and folders some process holds a lock on now, whatever kind
// of lock (/proc/locks: "1: FLOCK ADVISORY WRITE 123 08:01:4567 0 EOF"; waiters have "->").
QSet<quint64> lockedInodes()
{
    QFile f(QStringLiteral("/proc/locks"));
    QSet<quint64> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    static const QRegularExpression where(QStringLiteral(R"(^[0-9a-f]+:[0-9a-f]+:(\d+)$)"));
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.contains("->"))
            continue;
        for (const QByteArray &field : line.simplified().split(' '))
            if (const QRegularExpressionMatch m = where.match(QString::fromLatin1(field)); m.hasMatch())
                out.insert(m.captured(1).toULongLong());
    }
    return out;
}

quint64 inodeOf(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

// A forked child that is ended, stopped or not, whichever way the test leaves.
struct ChildGuard
{
    pid_t pid = -1;
    ~ChildGuard()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

} // namespace

class TstProgramLog : public QObject
{
    Q_OBJECT
    enum Trouble { FolderAway, FullDisk, WritesRefused, ReadOnly };
private Q_SLOTS:
    void init() { UiTestHooks::enable(); }
    void cleanup() { UiTestHooks::disable(); }

    void writesEveryMessageAndStillPassesItOn()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("Vireldo.log"));
        BeforeScope before;
        {
            const programlog::Scope log(dir.path());
            QVERIFY(log.writing());
            QCOMPARE(programlog::path(), path);
            qWarning("sin categoría");
            qCWarning(lcTest).noquote() << "La base de datos rechazó una instrucción:\nSELECT 1\r\nFROM dbo.nom10001";
            qCCritical(lcTest) << "crítico";
        }
        const QStringList e = entries(path);
        QCOMPARE(e.size(), 3);
        QVERIFY2(e[0].endsWith(QStringLiteral(" aviso: sin categoría\r\n")), qPrintable(e[0]));
        // A message of several lines stays one entry, its lines ended as the clerk's editor reads them.
        QVERIFY2(e[1].endsWith(QStringLiteral(
                     " aviso vireldo.prueba: La base de datos rechazó una instrucción:\r\nSELECT 1\r\nFROM dbo.nom10001\r\n")),
                 qPrintable(e[1]));
        QVERIFY2(e[2].contains(QStringLiteral(" error vireldo.prueba: ")), qPrintable(e[2]));
        QCOMPARE(gBefore.size(), 3);
        QCOMPARE(gBefore[0], QStringLiteral("sin categoría"));
        // Once the scope ends, the messages go to the handler before alone.
        qWarning("después");
        QCOMPARE(entries(path).size(), 3);
        QCOMPARE(gBefore.size(), 4);
        QVERIFY(programlog::path().isEmpty());
        QVERIFY(programlog::detailsLine().isEmpty());
        // A second start appends to the same file.
        {
            const programlog::Scope log(dir.path());
            qWarning("otra vez");
        }
        QCOMPARE(entries(path).size(), 4);
    }

    // Past the bound the file is set aside as the previous one, and only one previous is kept.
    void staysWithinItsBoundKeepingOnePrevious()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("Vireldo.log"));
        const QString previous = QDir(dir.path()).filePath(QStringLiteral("Vireldo anterior.log"));
        constexpr qint64 bound = 1000;
        BeforeScope before;
        {
            const programlog::Scope log(dir.path(), bound);
            // About 100 bytes each: ten fill the file, the eleventh starts a new one.
            for (int i = 1; i <= 25; ++i)
                qWarning("mensaje %02d %s", i, QByteArray(50, 'x').constData());
            QVERIFY(QFileInfo(path).size() <= bound);
            QVERIFY(QFileInfo(previous).size() <= bound);
            const QStringList now = entries(path), before = entries(previous);
            QVERIFY2(!now.isEmpty() && now.last().contains(QStringLiteral("mensaje 25")), qPrintable(now.join(QString())));
            QVERIFY2(!before.isEmpty() && before.last().contains(QStringLiteral("mensaje %1").arg(25 - now.size(), 2, 10, QLatin1Char('0'))),
                     qPrintable(before.join(QString())));
            // The oldest messages are gone: two files, no third.
            QVERIFY(!fileText(previous).contains(QStringLiteral("mensaje 01")));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        }
        // A file already past the bound when the program starts is set aside first.
        {
            QFile big(path);
            QVERIFY(big.open(QIODevice::WriteOnly) && big.write(QByteArray(2 * bound, 'y')) == 2 * bound);
        }
        {
            const programlog::Scope log(dir.path(), bound);
            qWarning("nuevo inicio");
        }
        QCOMPARE(QFileInfo(previous).size(), 2 * bound);
        QCOMPARE(entries(path).size(), 1);
        QVERIFY(fileText(path).contains(QStringLiteral("nuevo inicio")));
    }

    // The driver logs from the threads the work runs on: every message arrives whole.
    void messagesOfManyThreadsArriveWhole()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("Vireldo.log"));
        BeforeScope before;
        constexpr int threads = 6, each = 200;
        {
            const programlog::Scope log(dir.path(), 64 * 1024);
            std::vector<QThread *> workers;
            for (int t = 0; t < threads; ++t)
                workers.push_back(QThread::create([t] {
                    for (int i = 0; i < each; ++i)
                        qCWarning(lcTest, "hilo %d mensaje %03d %s fin", t, i, QByteArray(40, char('a' + t)).constData());
                }));
            for (QThread *w : workers)
                w->start();
            for (QThread *w : workers) {
                QVERIFY(w->wait(60000));
                delete w;
            }
        }
        const QString folder = dir.path();
        const QStringList all = entries(QDir(folder).filePath(QStringLiteral("Vireldo anterior.log"))) + entries(path);
        static const QRegularExpression whole(
            QStringLiteral(R"(^\S+ \S+ aviso vireldo\.prueba: hilo (\d) mensaje \d{3} ([a-f])\2{39} fin\r\n$)"));
        int complete = 0;
        for (const QString &entry : all) {
            const QRegularExpressionMatch m = whole.match(entry);
            QVERIFY2(m.hasMatch(), qPrintable(entry));
            QCOMPARE(m.captured(2).at(0).unicode() - 'a', m.captured(1).toInt());
            ++complete;
        }
        // What the bound dropped is the oldest; every message the two files hold is whole.
        QVERIFY(complete > 0);
        QCOMPARE(gBefore.size(), threads * each);
    }

    // Two copies of the program on one program folder: the first has nearly filled the file
    // when the second starts, then both write on past the bound. Each line lands whole in the
    // current or the previous file: a roll-over keeps what either copy wrote before it. (Each
    // copy going by its own count, both would roll over, the second dropping the first's file.)
    void twoProgramsOnOneFolderLoseNoLine()
    {
        QTemporaryDir dir;
        constexpr qint64 bound = 10000;
        constexpr int alone = 85, together = 20;
        // About 100 bytes a line: the first copy's lines alone nearly fill the file, and all
        // the lines fit in two files.
        const auto line = [](char who, int i) {
            qCWarning(lcTest, "copia %c línea %03d %s fin", who, i, QByteArray(40, who).constData());
        };
        int firstReady[2], secondReady[2];
        QVERIFY(::pipe(firstReady) == 0 && ::pipe(secondReady) == 0);
        const auto copy = [&](char who) -> pid_t {
            const pid_t pid = ::fork();
            if (pid != 0)
                return pid;
            // The child: a program of its own from here, which never returns into the test.
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
            char byte = 0;
            if (who == 'b' && ::read(firstReady[0], &byte, 1) != 1)
                ::_exit(2);
            {
                const programlog::Scope log(dir.path(), bound);
                if (who == 'a') {
                    for (int i = 0; i < alone; ++i)
                        line(who, i);
                    if (::write(firstReady[1], "a", 1) != 1 || ::read(secondReady[0], &byte, 1) != 1)
                        ::_exit(2);
                } else if (::write(secondReady[1], "b", 1) != 1) {
                    ::_exit(2);
                }
                for (int i = 0; i < together; ++i)
                    line(who, (who == 'a' ? alone : 0) + i);
            }
            ::_exit(0);
        };
        const pid_t a = copy('a'), b = copy('b');
        QVERIFY(a > 0 && b > 0);
        for (const pid_t pid : {a, b}) {
            int status = -1;
            QCOMPARE(::waitpid(pid, &status, 0), pid);
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        for (int fd : {firstReady[0], firstReady[1], secondReady[0], secondReady[1]})
            ::close(fd);

        const QString path = QDir(dir.path()).filePath(QStringLiteral("Vireldo.log"));
        const QString previous = QDir(dir.path()).filePath(QStringLiteral("Vireldo anterior.log"));
        static const QRegularExpression whole(
            QStringLiteral(R"(^\S+ \S+ aviso vireldo\.prueba: copia ([ab]) línea (\d{3}) \1{40} fin\r\n$)"));
        QMap<QString, int> seen;
        for (const QString &entry : entries(previous) + entries(path)) {
            const QRegularExpressionMatch m = whole.match(entry);
            QVERIFY2(m.hasMatch(), qPrintable(entry));
            ++seen[m.captured(1) + m.captured(2)];
        }
        QStringList missing;
        for (int i = 0; i < alone + together; ++i)
            for (const char who : {'a', 'b'})
                if (who == 'a' || i < together)
                    if (const QString key = QLatin1Char(who) + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
                        seen.value(key) != 1)
                        missing << key;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("perdidas o repetidas: ") + missing.join(u' ')));
        QCOMPARE(seen.size(), alone + 2 * together);
        QVERIFY(QFileInfo(path).size() <= bound);
        QVERIFY(QFileInfo(previous).size() <= bound);
        // The lock is not left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    // A connection text's password never reaches the file (nor the terminal).
    void passwordsAreMasked_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("kept");
        QTest::newRow("OLE DB string") << "Provider=SQLNCLI11; data source=srv; user id=sa; password=Secreto99; initial catalog=x"
                                       << "Secreto99" << "password=********; initial catalog=x";
        QTest::newRow("ODBC string") << "DRIVER={FreeTDS};SERVER={srv};UID={sa};PWD={Sec;reto};DATABASE=x" << "reto"
                                     << "PWD=********;DATABASE=x";
        QTest::newRow("quoted") << "Password=\"a;Secreto\"; x" << "Secreto" << "Password=********; x";
        QTest::newRow("a word, no value") << "La contraseña (password) es incorrecta" << QString()
                                          << "La contraseña (password) es incorrecta";
    }

    void passwordsAreMasked()
    {
        QFETCH(QString, message);
        QFETCH(QString, secret);
        QFETCH(QString, kept);
        QTemporaryDir dir;
        BeforeScope before;
        {
            const programlog::Scope log(dir.path());
            qWarning().noquote() << message;
        }
        const QString text = fileText(QDir(dir.path()).filePath(QStringLiteral("Vireldo.log")));
        QVERIFY2(text.contains(kept), qPrintable(text));
        QCOMPARE(gBefore.size(), 1);
        QVERIFY(gBefore[0].contains(kept));
        if (!secret.isEmpty()) {
            QVERIFY2(!text.contains(secret), qPrintable(text));
            QVERIFY(!gBefore[0].contains(secret));
        }
    }

    // While the file cannot be written (the folder out of reach, a full disk, a file that refuses
    // writes, a read-only folder) the messages go on to the terminal and no box names a file that
    // does not hold what it told; once the trouble is over, the next line reaches the file again.
    void boxesNameTheFileOnlyWhenTheFailureReachedIt_data()
    {
        QTest::addColumn<int>("trouble");
        QTest::newRow("folder out of reach") << int(FolderAway);
        QTest::newRow("full disk") << int(FullDisk);
        QTest::newRow("writes refused") << int(WritesRefused);
        QTest::newRow("read-only folder") << int(ReadOnly);
    }

    void boxesNameTheFileOnlyWhenTheFailureReachedIt()
    {
        QFETCH(int, trouble);
        QTemporaryDir dir;
        std::optional<SmallDisk> disk;
        std::optional<ReadOnlyFolder> readOnly;
        QString folder = dir.path();
        const auto away = QDir(dir.path()).filePath(QStringLiteral("fuera"));
        switch (trouble) {
        case FolderAway:
            folder = QDir(dir.path()).filePath(QStringLiteral("programa"));
            QVERIFY(QDir().mkpath(away));
            break;
        case FullDisk:
            disk.emplace(64);
            if (!disk->mounted())
                QSKIP("mounting a small disk needs root");
            folder = disk->path();
            disk->fill();
            break;
        case WritesRefused:
            QVERIFY(QFile::link(QStringLiteral("/dev/full"), QDir(folder).filePath(QStringLiteral("Vireldo.log"))));
            break;
        case ReadOnly:
            readOnly.emplace(folder);
            if (!readOnly->readOnly())
                QSKIP("this machine lets no folder be made read-only");
            break;
        }
        const QString path = QDir(folder).filePath(QStringLiteral("Vireldo.log"));
        const QString said = QStringLiteral("Los detalles quedan en el archivo: ") + QDir::toNativeSeparators(path);
        BeforeScope before;
        const programlog::Scope log(folder);
        qWarning("sin archivo");
        QVERIFY(!log.writing());
        QVERIFY(programlog::path().isEmpty());
        QVERIFY(gBefore.contains(QStringLiteral("sin archivo")));
        QVERIFY(!RunOpeningWork(QStringLiteral("Reportes"), OpeningFailedText(), [] { throw std::runtime_error("primera falla"); }));
        QCOMPARE(UiTestHooks::shownBoxes().size(), 1);
        QCOMPARE(UiTestHooks::shownBoxes()[0].text, OpeningFailedText() + QStringLiteral("\r\n\r\nprimera falla"));

        switch (trouble) {
        case FolderAway: QVERIFY(QDir().rename(away, folder)); break;
        case FullDisk: QVERIFY(QFile::remove(disk->filePath(QStringLiteral("relleno.bin")))); break;
        case WritesRefused: QVERIFY(QFile::remove(path)); break;
        case ReadOnly: readOnly.reset(); break;
        }
        QVERIFY(!RunOpeningWork(QStringLiteral("Reportes"), OpeningFailedText(), [] { throw std::runtime_error("segunda falla"); }));
        QCOMPARE(UiTestHooks::shownBoxes().size(), 2);
        QCOMPARE(UiTestHooks::shownBoxes()[1].text,
                 OpeningFailedText() + QStringLiteral("\r\n\r\nsegunda falla\r\n\r\n") + said);
        QVERIFY(log.writing());
        QCOMPARE(programlog::path(), path);
        const QString text = fileText(path);
        QVERIFY2(text.contains(QStringLiteral("segunda falla")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("primera falla")), qPrintable(text));
        // What is on the file is whole lines.
        for (const QString &entry : entries(path))
            QVERIFY2(entry.endsWith(QStringLiteral("\r\n")), qPrintable(entry));
    }

    // Another copy of the program stopped (in a debugger, suspended) while it holds the lock:
    // the lines this one logs from the window's thread return at once and still reach the file,
    // whole, beside the stopped copy's; no line of either is lost once the copy goes on.
    void aStoppedCopyDoesNotHoldTheWindow()
    {
        QTemporaryDir dir;
        int ready[2], stop[2], count[2];
        QVERIFY(::pipe(ready) == 0 && ::pipe(stop) == 0 && ::pipe(count) == 0);
        ChildGuard other;
        other.pid = ::fork();
        if (other.pid == 0) {
            // The child: a program of its own from here, which never returns into the test.
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
            int written = 0;
            {
                const programlog::Scope log(dir.path());
                if (::write(ready[1], "r", 1) != 1)
                    ::_exit(2);
                pollfd stopped = {stop[0], POLLIN, 0};
                for (; written < 20000; ++written) {
                    if (written % 32 == 0 && ::poll(&stopped, 1, 0) > 0)
                        break;
                    qCWarning(lcTest, "copia línea %05d %s fin", written, QByteArray(40, 'c').constData());
                }
            }
            char byte = 0;
            if (::read(stop[0], &byte, 1) != 1 || ::write(count[1], &written, sizeof written) != sizeof written)
                ::_exit(2);
            ::_exit(0);
        }
        QVERIFY(other.pid > 0);
        char byte = 0;
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
        const QString path = QDir(dir.path()).filePath(QStringLiteral("Vireldo.log"));
        const QSet<quint64> ours = {inodeOf(dir.path()), inodeOf(path)};

        // Stopped at moments until it is stopped holding a lock on the folder or the log.
        bool holding = false;
        for (int tries = 0; tries < 5000 && !holding; ++tries) {
            QCOMPARE(::kill(other.pid, SIGSTOP), 0);
            int status = 0;
            QCOMPARE(::waitpid(other.pid, &status, WUNTRACED), other.pid);
            QVERIFY(WIFSTOPPED(status));
            holding = lockedInodes().intersects(ours);
            if (!holding) {
                ::kill(other.pid, SIGCONT);
                QThread::usleep(100 + 37 * (tries % 7));
            }
        }
        QVERIFY2(holding, "the other copy was never caught holding the lock");

        BeforeScope before;
        QElapsedTimer all;
        all.start();
        {
            QElapsedTimer one;
            one.start();
            const programlog::Scope log(dir.path());
            QVERIFY2(one.elapsed() < 250, qPrintable(QStringLiteral("start: %1 ms").arg(one.elapsed())));
            for (int i = 0; i < 5; ++i) {
                one.restart();
                qCWarning(lcTest, "ventana línea %d", i);
                QVERIFY2(one.elapsed() < 250, qPrintable(QStringLiteral("line %1: %2 ms").arg(i).arg(one.elapsed())));
            }
            one.restart();
            UiTestHooks::queueBoxAnswer(vbOK);
            QVERIFY(!RunOpeningWork(QStringLiteral("Reportes"), OpeningFailedText(),
                                    [] { throw std::runtime_error("Conexión rechazada"); }));
            QVERIFY2(one.elapsed() < 250, qPrintable(QStringLiteral("box: %1 ms").arg(one.elapsed())));
            // The line reached the file without the lock, so the box names it.
            QCOMPARE(UiTestHooks::shownBoxes().size(), 1);
            QVERIFY2(UiTestHooks::shownBoxes()[0].text.endsWith(QDir::toNativeSeparators(path)),
                     qPrintable(UiTestHooks::shownBoxes()[0].text));
            QVERIFY2(all.elapsed() < 500, qPrintable(QStringLiteral("all: %1 ms").arg(all.elapsed())));

            QCOMPARE(::kill(other.pid, SIGCONT), 0);
            QCOMPARE(::write(stop[1], "s", 1), ssize_t(1));
            int written = -1;
            QCOMPARE(::read(count[0], &written, sizeof written), ssize_t(sizeof written));
            int status = -1;
            QCOMPARE(::waitpid(other.pid, &status, 0), other.pid);
            other.pid = -1;
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            // With the lock free again, lines take it as before.
            qCWarning(lcTest, "ventana línea 5");

            static const QRegularExpression whole(QStringLiteral(
                R"(^\S+ \S+ aviso (?:vireldo\.prueba: (?:copia línea (\d{5}) c{40} fin|ventana línea (\d))|vireldo\.error: Error mostrado \(Reportes\): .*Conexión rechazada)\r\n$)"),
                QRegularExpression::DotMatchesEverythingOption);
            QMap<QString, int> seen;
            for (const QString &entry : entries(path)) {
                const QRegularExpressionMatch m = whole.match(entry);
                QVERIFY2(m.hasMatch(), qPrintable(entry));
                ++seen[m.captured(1).isEmpty() ? QStringLiteral("v") + m.captured(2) : m.captured(1)];
            }
            QStringList missing;
            for (int i = 0; i < written; ++i)
                if (const QString key = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')); seen.value(key) != 1)
                    missing << key;
            for (int i = 0; i < 6; ++i)
                if (seen.value(QStringLiteral("v%1").arg(i)) != 1)
                    missing << QStringLiteral("ventana %1").arg(i);
            QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("perdidas o repetidas: ") + missing.join(u' ')));
            QCOMPARE(seen.size(), written + 6 + 1);
        }
        for (int fd : {ready[0], ready[1], stop[0], stop[1], count[0], count[1]})
            ::close(fd);
    }

    // The box of a window that could not open and the one of a failure in a handler end with
    // where the details are, and the log holds the failure they told.
    void errorBoxesNameTheFile()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("Vireldo.log"));
        const QString said = QStringLiteral("Los detalles quedan en el archivo: ") + QDir::toNativeSeparators(path);
        BeforeScope before;
        const programlog::Scope log(dir.path());
        QCOMPARE(programlog::detailsLine(), said);

        UiTestHooks::queueBoxAnswer(vbOK);
        QVERIFY(!RunOpeningWork(QStringLiteral("Reportes"), OpeningFailedText(),
                                [] { throw std::runtime_error("El archivo Defs_000.Key no se pudo leer"); }));
        QCOMPARE(UiTestHooks::shownBoxes().size(), 1);
        QCOMPARE(UiTestHooks::shownBoxes()[0].text,
                 OpeningFailedText() + QStringLiteral("\r\n\r\nEl archivo Defs_000.Key no se pudo leer\r\n\r\n") + said);

        QPushButton button(QStringLiteral("Generar"));
        connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("Conexión perdida con el servidor"); });
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        UiTestHooks::queueBoxAnswer(vbOK);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(UiTestHooks::shownBoxes().size(), 2);
        const QString box = UiTestHooks::shownBoxes()[1].text;
        QVERIFY2(box.startsWith(QStringLiteral("Se produjo el siguiente Error:\r\n\r\nConexión perdida con el servidor")),
                 qPrintable(box));
        QVERIFY2(box.endsWith(QStringLiteral("\r\n\r\n") + said), qPrintable(box));

        const QString text = fileText(path);
        QVERIFY2(text.contains(QStringLiteral("El archivo Defs_000.Key no se pudo leer")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Conexión perdida con el servidor")), qPrintable(text));
    }
};

VIRELDO_TEST_MAIN_WITH_APP(TstProgramLog, SafeApplication)
#include "tst_programlog.moc"
