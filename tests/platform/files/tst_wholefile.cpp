#include "FolderTurn.h"
#include "FuseFolder.h"
#include "HandOverName.h"
#include "HeldFiles.h"
#include "SaveNames.h"
#include "SavingCopy.h"
#include "TextFile.h"
#include "WholeFile.h"
#include "WorkPulse.h"
#include "WriteFailures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace files;

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// What is in a folder besides the given names: a temporary file left behind shows here.
QStringList othersIn(const QString &folder, const QStringList &known)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &k : known)
        names.removeAll(k);
    return names;
}

// The size a name's file has, as the system tells it to anyone who looks.
qint64 sizeOf(const QString &path)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_size) : -1;
}

// What a reader finds under a name, read as a plain program reads it: opened and read to the end,
// nothing asked of the name first.
std::optional<QByteArray> readByName(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;)
        if (n > 0)
            bytes.append(buffer, n);
        else if (errno != EINTR)
            break;
    ::close(fd);
    return bytes;
}

quint64 numberOf(const QString &path)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

// The seam of the in-process turn test: the save into the held folder waits at its exchange until
// the test lets it go on (or ten seconds pass).
struct HeldSave
{
    std::mutex lock;
    std::condition_variable changed;
    QString folder;
    bool reached = false, released = false, timedOut = false;
};
HeldSave g_heldSave;

void holdAtTheExchange(const QString &finalPath)
{
    std::unique_lock<std::mutex> locked(g_heldSave.lock);
    if (QFileInfo(finalPath).absolutePath() != g_heldSave.folder)
        return;
    g_heldSave.reached = true;
    g_heldSave.changed.notify_all();
    g_heldSave.timedOut = !g_heldSave.changed.wait_for(locked, std::chrono::seconds(10), [] { return g_heldSave.released; });
}

// Another copy of the program run by an ordinary user (where the tests run as root, who reads any
// folder, the user "nobody"), with what a save asks of the system logged (save_calls.cpp). The
// programs and files it needs are copied into a folder of its own that such a user can reach,
// wherever the build is.
class OrdinaryCopy
{
public:
    static constexpr uid_t kUser = 65534;

    OrdinaryCopy()
    {
        if (!m_place.isValid() || ::chmod(QFile::encodeName(m_place.path()).constData(), 0711) != 0)
            return;
        const auto copy = [this](const QString &from, const QString &name) {
            const QString to = m_place.filePath(name);
            return QFile::copy(from, to) && QFile::setPermissions(to, QFile::permissions(to) | QFile::ExeOther | QFile::ReadOther);
        };
        m_ready = copy(QStringLiteral(WHOLEFILE_SAVER), QStringLiteral("wholefile_saver"))
                  && copy(QStringLiteral(SAVE_CALLS), QStringLiteral("save_calls.so"));
        // A sanitizer build's options may name a file of the checkout's the user cannot reach.
        QByteArray leaks = qgetenv("LSAN_OPTIONS");
        const QRegularExpression named(QStringLiteral("suppressions=([^:]+)"));
        if (const QRegularExpressionMatch m = named.match(QString::fromLocal8Bit(leaks)); m.hasMatch()) {
            m_ready = m_ready && copy(m.captured(1), QStringLiteral("lsan.supp"));
            leaks.replace(m.captured(1).toLocal8Bit(), QFile::encodeName(m_place.filePath(QStringLiteral("lsan.supp"))));
        }
        m_leakOptions = leaks;
    }
    bool ready() const { return m_ready; }
    // A folder for the copy's files, made its own.
    QString folder(const QString &name, mode_t mode) const
    {
        const QString path = m_place.filePath(name);
        const QByteArray where = QFile::encodeName(path);
        if (::mkdir(where.constData(), 0700) != 0 || (::geteuid() == 0 && ::chown(where.constData(), kUser, kUser) != 0)
            || ::chmod(where.constData(), mode) != 0)
            return {};
        return path;
    }
    // A file of the copy's user, before its folder is made to take writes but not lookings.
    static bool give(const QString &path)
    {
        return ::geteuid() != 0 || ::chown(QFile::encodeName(path).constData(), kUser, kUser) == 0;
    }
    QString log() const { return m_place.filePath(QStringLiteral("llamadas.log")); }

    // Saves text as path; what the copy said. `env`: further variables of save_calls.cpp.
    QString save(const QString &path, const QByteArray &text, const QList<QByteArray> &env = {}) const
    {
        QFile calls(log());
        if (!calls.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || !calls.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther))
            return QStringLiteral("(no log)");
        calls.close();
        const QByteArray program = QFile::encodeName(m_place.filePath(QStringLiteral("wholefile_saver")));
        const QByteArray name = QFile::encodeName(path);
        QList<QByteArray> variables = env;
        variables << "LD_PRELOAD=" + QFile::encodeName(m_place.filePath(QStringLiteral("save_calls.so")))
                  << "VIRELDO_CALL_LOG=" + QFile::encodeName(log())
                  // The sanitizers' runtime wants to be loaded first; the log goes before it.
                  << "ASAN_OPTIONS=" + qgetenv("ASAN_OPTIONS") + ":verify_asan_link_order=0"
                  << "LSAN_OPTIONS=" + m_leakOptions;
        for (char **e = environ; *e; ++e)
            if (!QByteArray(*e).startsWith("ASAN_OPTIONS=") && !QByteArray(*e).startsWith("LSAN_OPTIONS=")
                && !QByteArray(*e).startsWith("LD_PRELOAD="))
                variables << QByteArray(*e);
        std::vector<char *> args = {const_cast<char *>(program.constData()), const_cast<char *>(name.constData()),
                                    const_cast<char *>(text.constData()), nullptr};
        std::vector<char *> envp;
        for (QByteArray &v : variables)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return QStringLiteral("(no pipe)");
        const bool root = ::geteuid() == 0;
        const pid_t test = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(ends[1], 1);
            if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kUser) != 0 || ::setuid(kUser) != 0))
                ::_exit(126);
            dieWithTheTest(test);   // after the change of user, which takes the setting away
            ::execve(args[0], args.data(), envp.data());
            ::_exit(127);
        }
        ::close(ends[1]);
        QByteArray said;
        char buffer[512];
        for (ssize_t n; pid > 0 && (n = ::read(ends[0], buffer, sizeof buffer)) != 0;)
            if (n > 0)
                said.append(buffer, n);
            else if (errno != EINTR)
                break;
        ::close(ends[0]);
        int status = 0;
        if (pid > 0)
            ::waitpid(pid, &status, 0);
        if (pid <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
            return QStringLiteral("(the copy did not run: %1)").arg(status);
        return QString::fromUtf8(said);
    }

    // The calls logged by the last save, a list of fields each.
    QList<QStringList> calls() const
    {
        QList<QStringList> lines;
        for (const QByteArray &line : contents(log()).split('\n'))
            if (!line.isEmpty())
                lines << QString::fromUtf8(line).split(u'\t');
        return lines;
    }

private:
    QTemporaryDir m_place;
    QByteArray m_leakOptions;
    bool m_ready = false;
};

// Another copy of the program saving `text` as `path` (wholefile_saver; `mode` its third argument,
// "nuevo" to hand the file over), with its system calls as save_calls.cpp makes them by `env`.
Copy startCopyWithCalls(const QString &path, const QByteArray &text, const QByteArray &mode, const QList<QByteArray> &env)
{
    QList<QByteArray> variables = env;
    variables << "LD_PRELOAD=" SAVE_CALLS
              // The sanitizers' runtime wants to be loaded first; the calls' library goes before it.
              << "ASAN_OPTIONS=" + qgetenv("ASAN_OPTIONS") + ":verify_asan_link_order=0";
    return startCopy(path, text, mode.isEmpty() ? nullptr : mode.constData(), variables);
}

// The seam of the tests of what a save leaves under its temporary name: another program acting
// right after the save's move, as a racer that swaps names does.
struct AfterTheMove
{
    QString temporary;      // the save's temporary name
    QString earlierTo;      // where the racer takes what is under it (the earlier file)
    QByteArray decoy;       // what the racer then puts under it
};
AfterTheMove g_afterTheMove;

void racerAfterTheMove(const QString &)
{
    const QByteArray temp = QFile::encodeName(g_afterTheMove.temporary);
    if (::access(temp.constData(), F_OK) == 0)
        ::rename(temp.constData(), QFile::encodeName(g_afterTheMove.earlierTo).constData());
    QFile decoy(g_afterTheMove.temporary);
    if (decoy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        decoy.write(g_afterTheMove.decoy);
}

} // namespace

class TstWholeFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A disk that fills during the save: the old file stays whole, the failure is
    // told in Spanish, and no temporary file is left behind.
    void fullDisk_data()
    {
        QTest::addColumn<bool>("realDisk");
        QTest::addColumn<bool>("ownerOnly");
        QTest::addColumn<QString>("reason");   // a word of the reason
        QTest::newRow("injected write failure") << false << false << "excede";
        QTest::newRow("injected, a settings file") << false << true << "excede";
        QTest::newRow("tmpfs full") << true << false << "espacio";
        QTest::newRow("tmpfs full, a settings file") << true << true << "espacio";
    }
    void fullDisk()
    {
        QFETCH(bool, realDisk);
        QFETCH(bool, ownerOnly);
        QFETCH(QString, reason);
        QTemporaryDir plain;
        SmallDisk disk(64);
        if (realDisk && !disk.mounted())
            QSKIP("mounting a tmpfs needs root");
        const QString folder = realDisk ? disk.path() : plain.path();
        const QString path = QDir(folder).filePath(QStringLiteral("NI0000001.ALT"));
        const QByteArray good("1234567890123456789012345678901234567\r\n");
        put(path, good);
        // Ten lines of a bank layout's 300 characters: more than the disk holds, less than
        // what a buffered writer keeps before it first writes.
        const QStringList lines(10, QString(300, QLatin1Char('9')));
        QString error;
        bool written = true;
        if (realDisk) {
            disk.fill();
            written = writeLines(path, lines, Encoding::Cp1252, ownerOnly, &error);
        } else {
            FileSizeLimit limit(1024);
            written = writeLines(path, lines, Encoding::Cp1252, ownerOnly, &error);
        }
        QVERIFY(!written);
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(contents(path), good);
        QCOMPARE(othersIn(folder, {QStringLiteral("NI0000001.ALT"), QStringLiteral("relleno.bin")}), QStringList());
    }

    // A link under the output name is replaced as a link: its target, in another
    // folder or missing, is never written.
    void linksAreReplacedNotFollowed_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("link to a file elsewhere") << true;
        QTest::newRow("dangling link") << false;
    }
    void linksAreReplacedNotFollowed()
    {
        QFETCH(bool, targetExists);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("elsewhere")) && QDir().mkpath(dir.filePath("Reportes")));
        const QString target = dir.filePath("elsewhere/NI0000003.pag");
        if (targetExists)
            put(target, "ajeno\r\n");
        const QString path = dir.filePath("Reportes/NI0000003.pag");
        QVERIFY(QFile::link(target, path));
        QVERIFY(nameTaken(path));
        QString error;
        QVERIFY2(writeLines(path, {QStringLiteral("nuevo")}, Encoding::Cp1252, false, &error), qPrintable(error));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(contents(path), QByteArray("nuevo\r\n"));
        QCOMPARE(QFileInfo::exists(target), targetExists);
        if (targetExists)
            QCOMPARE(contents(target), QByteArray("ajeno\r\n"));
    }

    // Another program swaps the temporary file for a link to a file of its own, or for a file,
    // while it is written, whether the file is still open or was closed for a writer that
    // opens it by name. Whatever is written through the held name lands in the file made,
    // never in the other program's; the commit refuses, saying so, the final name keeps the
    // file that was there, and what the other program put under the temporary name stays,
    // under a name of its own beside.
    void swappedTemporaryIsNotCommitted_data()
    {
        QTest::addColumn<bool>("closedFirst");
        QTest::addColumn<bool>("byLink");
        QTest::newRow("kept open, a link") << false << true;
        QTest::newRow("kept open, a file") << false << false;
        QTest::newRow("closed, a link") << true << true;
        QTest::newRow("closed, a file") << true << false;
    }
    void swappedTemporaryIsNotCommitted()
    {
        QFETCH(bool, closedFirst);
        QFETCH(bool, byLink);
        if (!kFilesByHandle)
            QSKIP("reached by name, the held file is whatever its name names (the path for systems that keep an open file's name)");
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("elsewhere")) && QDir().mkpath(dir.filePath("Reportes")));
        const QString theirs = dir.filePath("elsewhere/suyo.xlsx");
        put(theirs, "ajeno");
        const QString path = dir.filePath("Reportes/Libro.xlsx");
        put(path, "anterior");
        WholeFile file(path);
        QVERIFY(file.create());
        const std::shared_ptr<const HeldFile> held = file.hold();
        QVERIFY(held);
        QVERIFY(QFile::remove(file.tempPath()));
        if (byLink)
            QVERIFY(QFile::link(theirs, file.tempPath()));
        else
            put(file.tempPath(), "puesto por otro");
        {
            QFile writer(QFile::decodeName(held->name()));
            QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(writer.write("PK nuevo"), qint64(8));
        }
        if (closedFirst)
            QVERIFY(file.close());
        QVERIFY(!file.commit());
        QCOMPARE(file.error(), QStringLiteral("otro programa puso otro archivo en lugar del que se escribía;"
                                              " ese archivo quedó como \"(otro programa) Libro.xlsx.ajeno\""));
        QCOMPARE(contents(theirs), QByteArray("ajeno"));
        QCOMPARE(contents(path), QByteArray("anterior"));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(file.earlierFileNote(), QStringLiteral("; el que ya estaba en la carpeta quedó como estaba."));
        // What the other program put there is its own: under a name of its own the clerk sees,
        // the one the message gives.
        const QStringList left = othersIn(dir.filePath("Reportes"), {QStringLiteral("Libro.xlsx")});
        QCOMPARE(left, QStringList{QStringLiteral("(otro programa) Libro.xlsx.ajeno")});
        const QString there = dir.filePath("Reportes/" + left.first());
        QCOMPARE(QFileInfo(there).isSymLink(), byLink);
        QCOMPARE(contents(there), byLink ? QByteArray("ajeno") : QByteArray("puesto por otro"));
    }

    // Another program's file found under the temporary name is given back beside the final name,
    // under a name that says whose it is and for which name it was found, and that none of the
    // patterns a file picker or a script takes such files by matches (case aside, as Windows and
    // Qt's pickers match): it is never taken for the program's file. The earlier file stays.
    void aFileGivenBackIsTakenByNoFilterOfItsKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("patterns");   // besides every kind's "*.<extension>"
        QTest::newRow("a bank file") << "NI0000001.ALT" << QStringList{"NI*.ALT", "NI0000001*", "*.alt"};
        QTest::newRow("a transfer file") << "NI0000003.pag" << QStringList{"NI*.pag", "NI0000003*"};
        QTest::newRow("a workbook") << "Reporte 2026-12-14 22.31.18.xlsx" << QStringList{"Reporte*.xlsx", "Reporte*"};
        QTest::newRow("a document") << "Contrato 00042.docx" << QStringList{"Contrato*.docx", "Contrato*"};
        QTest::newRow("a text file") << "Respuesta SAT.txt" << QStringList{"Respuesta*"};
        QTest::newRow("a settings file") << "Defs_509.Key" << QStringList{"Defs_*.Key", "Defs*"};
        QTest::newRow("no extension") << "Defs" << QStringList{"Defs*"};
    }
    void aFileGivenBackIsTakenByNoFilterOfItsKind()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, patterns);
        patterns << QStringList{"*.ALT", "*.pag", "*.xlsx", "*.xls", "*.docx", "*.doc", "*.txt", "*.Key", "*.csv", "*.xml"};
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        put(path, "anterior");
        WholeFile file(path);
        QVERIFY(file.create());
        QVERIFY(file.write("nuevo"));
        QVERIFY(QFile::remove(file.tempPath()));
        put(file.tempPath(), "puesto por otro");
        QVERIFY(!file.commit());
        const QString said = QStringLiteral("; ese archivo quedó como \"");
        const qsizetype at = file.error().indexOf(said);
        QVERIFY2(at > 0 && file.error().endsWith(u'"'), qPrintable(file.error()));
        const QString given = file.error().mid(at + said.size()).chopped(1);
        QCOMPARE(contents(dir.filePath(given)), QByteArray("puesto por otro"));
        QCOMPARE(contents(path), QByteArray("anterior"));
        for (const QString &pattern : patterns)
            QVERIFY2(!QDir(dir.path()).entryList({pattern}, QDir::Files | QDir::Hidden).contains(given),
                     qPrintable(pattern + QStringLiteral(" takes ") + given));
        // Windows matches a pattern against a name's short form too, whose extension is the first
        // three letters of the name's own.
        const QString shortEnding = QFileInfo(given).suffix().left(3);
        for (const QString &pattern : patterns) {
            const qsizetype dot = pattern.lastIndexOf(u'.');
            if (dot < 0)
                continue;
            const QRegularExpression ending(QRegularExpression::wildcardToRegularExpression(pattern.mid(dot + 1)),
                                            QRegularExpression::CaseInsensitiveOption);
            QVERIFY2(!ending.match(shortEnding).hasMatch(), qPrintable(pattern + QStringLiteral(" takes the short form of ") + given));
        }
        QVERIFY2(given.contains(QStringLiteral("otro programa")) && given.contains(name), qPrintable(given));
    }

    // Another program flips the temporary name between the file written and a link of its own
    // (exchanging the two names again and again) while the file is committed, kept open or
    // closed first: the commit may look at one and move the other. The save is told as done
    // only when the final name then holds the file written; otherwise it fails saying why and
    // the final name holds the earlier file, as the note says. Never a link of the other
    // program's under the final name, never the name left empty, never their link removed or
    // written through.
    void flippedTemporaryIsNeverCommittedAsTheirs_data()
    {
        QTest::addColumn<bool>("closedFirst");
        QTest::newRow("kept open") << false;
        QTest::newRow("closed") << true;
    }
    void flippedTemporaryIsNeverCommittedAsTheirs()
    {
        QFETCH(bool, closedFirst);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("elsewhere")) && QDir().mkpath(dir.filePath("Reportes")));
        const QString theirs = dir.filePath("elsewhere/suyo.xlsx");
        put(theirs, "ajeno");
        const QString side = dir.filePath("elsewhere/enlace");
        const QString path = dir.filePath("Reportes/Libro.xlsx");
        const QString refusal = QStringLiteral("otro programa puso otro archivo en lugar del que se escribía");
        constexpr int kTries = 100;
        int saved = 0, refused = 0;
        for (int i = 0; i < kTries; ++i) {
            const QStringList before = othersIn(dir.filePath("Reportes"), {});
            for (const QString &name : before)
                QVERIFY(QFile::remove(dir.filePath("Reportes/" + name)));
            put(path, "anterior");
            QFile::remove(side);
            QVERIFY(QFile::link(theirs, side));
            WholeFile file(path);
            QVERIFY(file.create());
            QVERIFY(file.write("PK nuevo"));
            if (closedFirst)
                QVERIFY(file.close());
            const QString tempPath = file.tempPath();
            const QByteArray temp = QFile::encodeName(tempPath), other = QFile::encodeName(side);
            std::atomic<bool> stop{false};
            std::thread flipper([&] {
                while (!stop && ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE) == 0) {
                }
            });
            const bool committed = file.commit();
            const QByteArray now = contents(path);
            const bool link = QFileInfo(path).isSymLink();
            const QString note = file.earlierFileNote();
            stop = true;
            flipper.join();
            const QString at = QStringLiteral("try %1 of %2").arg(i + 1).arg(kTries);
            QVERIFY2(!link, qPrintable(at + QStringLiteral(": their link under the final name")));
            if (committed) {
                ++saved;
                QVERIFY2(now == "PK nuevo", qPrintable(at + QStringLiteral(": ") + QString::fromLatin1(now)));
            } else {
                ++refused;
                QVERIFY2(file.error().startsWith(refusal), qPrintable(at + QStringLiteral(": ") + file.error()));
                QVERIFY2(now == "anterior", qPrintable(at + QStringLiteral(": ") + QString::fromLatin1(now)));
                QCOMPARE(note, QStringLiteral("; el que ya estaba en la carpeta quedó como estaba."));
            }
            QCOMPARE(contents(theirs), QByteArray("ajeno"));
            // Their link is where the flipping left it (under their name), or under the name of its
            // own the save gave it, which a refusal tells; never hidden under our temporary name.
            const QString named = dir.filePath(QStringLiteral("Reportes/(otro programa) Libro.xlsx.ajeno"));
            const QString given = QStringLiteral("; ese archivo quedó como \"(otro programa) Libro.xlsx.ajeno\"");
            if (!committed && file.error().endsWith(given))
                QVERIFY(QFileInfo(named).isSymLink());
            QVERIFY2(!QFileInfo(tempPath).isSymLink(), qPrintable(at + QStringLiteral(": their link hidden under our name")));
            QVERIFY2(QFileInfo(side).isSymLink() || QFileInfo(tempPath).isSymLink() || QFileInfo(named).isSymLink(),
                     qPrintable(at + QStringLiteral(": their link removed")));
            for (const QString &name : {side, tempPath, named})
                if (QFileInfo(name).isSymLink())
                    QCOMPARE(QFileInfo(name).symLinkTarget(), theirs);
            const QStringList left = othersIn(dir.filePath("Reportes"), {QStringLiteral("Libro.xlsx")});
            QVERIFY2(left.isEmpty() || left == QStringList{QFileInfo(named).fileName()}, qPrintable(left.join(u' ')));
        }
        qInfo("%d of %d commits saved, %d refused", saved, kTries, refused);
    }

    // Two saves of one name at once, as two copies of the program saving the settings file
    // do, thousands of times over an earlier version: each is told as saved (one replaces the
    // other, as one a moment later would), and the name always holds one whole file, never
    // nothing, nor a temporary file left beside it.
    void concurrentSavesOfOneNameLeaveOneWholeFile()
    {
        // In memory where there is such a folder: the disk's syncs would make rounds slow and few.
        QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/saves-XXXXXX")
                                                                               : QDir::tempPath() + QStringLiteral("/saves-XXXXXX"));
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("Defs.Key");
        const QByteArray earlier("anterior\r\n");
        const QByteArray mine[2] = {QByteArray(300, 'a') + "\r\n", QByteArray(700, 'b') + "\r\n"};
        put(path, earlier);
        constexpr int kSaves = 3000;
        std::atomic<bool> go{false}, emptySeen{false};
        std::atomic<int> refused{0}, foreign{0};
        auto saver = [&](int who) {
            while (!go) {
            }
            for (int i = 0; i < kSaves; ++i) {
                QString error;
                if (!writeWhole(path, mine[who], &error))
                    ++refused;
                const QByteArray now = contents(path);
                if (now.isEmpty() && !QFileInfo::exists(path))
                    emptySeen = true;
                else if (now != mine[0] && now != mine[1])
                    ++foreign;
            }
        };
        std::thread one(saver, 0), two(saver, 1);
        go = true;
        one.join();
        two.join();
        QCOMPARE(refused.load(), 0);
        QVERIFY2(!emptySeen, "the name was left empty after a save");
        QCOMPARE(foreign.load(), 0);
        const QByteArray last = contents(path);
        QVERIFY(last == mine[0] || last == mine[1]);
        QCOMPARE(othersIn(dir.path(), {QStringLiteral("Defs.Key")}), QStringList());
    }

    // A folder on a FUSE file system without the rename flags (a bindfs mount), where the kernel
    // keeps what it learnt of a name's file when the name was given: a file given a second name
    // while still empty would show empty under it, though written. The file written shows all its
    // bytes under its temporary name before the commit, and under the final name after, whether
    // that name held a file or not.
    void aFuseFolderShowsTheBytesUnderEachName_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::newRow("over an earlier file") << true;
        QTest::newRow("a new name") << false;
    }
    void aFuseFolderShowsTheBytesUnderEachName()
    {
        QFETCH(bool, earlier);
        FuseFolder fuse(3600);   // the kernel's cache outlasts the test
        if (!fuse.mounted())
            QSKIP(qPrintable(fuse.why()));
        const QString path = fuse.filePath(QStringLiteral("NI0000001.ALT"));
        if (earlier)
            put(path, "anterior\r\n");
        const QByteArray bytes = QByteArray(3000, '9') + "\r\n";
        WholeFile file(path);
        QVERIFY2(file.create(), qPrintable(file.error()));
        QVERIFY(file.write(bytes));
        QVERIFY(file.close());
        QCOMPARE(sizeOf(file.tempPath()), bytes.size());
        QCOMPARE(readByName(file.tempPath()), std::optional<QByteArray>(bytes));
        QVERIFY2(file.commit(), qPrintable(file.error()));
        QCOMPARE(sizeOf(path), bytes.size());
        QCOMPARE(readByName(path), std::optional<QByteArray>(bytes));
        QCOMPARE(othersIn(fuse.path(), {QStringLiteral("NI0000001.ALT")}), QStringList());
    }

    // On such a folder a reader reads the final name again and again, as a script uploading the
    // bank file or a file manager's preview does, while one or two saves replace the file in turn:
    // each read that opens the name finds one of the files saved, whole, never an empty or a
    // partial one.
    void aReaderOfAFuseFolderFindsWholeFiles_data()
    {
        QTest::addColumn<int>("savers");
        QTest::newRow("one save at a time") << 1;
        QTest::newRow("two saves at once") << 2;
    }
    void aReaderOfAFuseFolderFindsWholeFiles()
    {
        QFETCH(int, savers);
        FuseFolder fuse;
        if (!fuse.mounted())
            QSKIP(qPrintable(fuse.why()));
        const QString path = fuse.filePath(QStringLiteral("NI0000001.ALT"));
        // Each saver its own letter and length: a mixed or cut file is none of them.
        const QByteArray mine[3] = {QByteArray(2000, 'a'), QByteArray(3000, 'b'), QByteArray(4000, 'c')};
        put(path, mine[0]);
        constexpr int kSaves = 300;
        std::atomic<int> running{savers}, refused{0};
        std::vector<std::thread> threads;
        for (int who = 1; who <= savers; ++who)
            threads.emplace_back([&, who] {
                for (int i = 0; i < kSaves; ++i)
                    if (!writeWhole(path, mine[who]))
                        ++refused;
                --running;
            });
        int reads = 0, missing = 0, empty = 0, partial = 0;
        while (running > 0) {
            const std::optional<QByteArray> read = readByName(path);
            ++reads;
            if (!read)
                ++missing;
            else if (read->isEmpty())
                ++empty;
            else if (*read != mine[0] && *read != mine[1] && *read != mine[2])
                ++partial;
        }
        for (std::thread &t : threads)
            t.join();
        // Not found at all is FUSE's own doing (a plain rename over a name a reader holds open
        // moves the file held aside first), whatever the save.
        qInfo("%d reads: %d empty, %d partial, %d found nothing", reads, empty, partial, missing);
        QCOMPARE(refused.load(), 0);
        QCOMPARE(empty, 0);
        QCOMPARE(partial, 0);
        QCOMPARE(othersIn(fuse.path(), {QStringLiteral("NI0000001.ALT")}), QStringList());
    }

    // A held file written by its name lets go of that name at the commit: a system that renames
    // no open file (Windows) would refuse the rename, and the name no longer names it after.
    // Only the held handle itself still has the file open.
    void heldFileLetsGoOfItsNameAtTheCommit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Libro.xlsx");
        WholeFile file(path);
        QVERIFY(file.create());
        const std::shared_ptr<const HeldFile> held = file.hold();
        QVERIFY(held);
        QVERIFY(held->writeAt(0, "PK nuevo", 8));
        QVERIFY(file.close());
        QVERIFY2(file.commit(), qPrintable(file.error()));
        QCOMPARE(contents(path), QByteArray("PK nuevo"));
        int open = 0;
        const QString canonical = QFileInfo(path).canonicalFilePath();
        for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget() == canonical)
                ++open;
        QCOMPARE(open, 1);
    }

    // What a failed save says of the file that was under its name is read from the folder
    // afterwards: that very file kept, gone, or another in its place; in a folder of the disk, and
    // in one seen through FUSE, where the disk below may give a removed file's number to another.
    void earlierFileNoteTellsWhatIsThere_data()
    {
        QTest::addColumn<bool>("onFuse");
        QTest::addColumn<QString>("before");   // "", "file" or "folder"
        QTest::addColumn<QString>("after");    // "", "same", "other"
        QTest::addColumn<QString>("note");
        const QString kept = QStringLiteral("; el que ya estaba en la carpeta quedó como estaba.");
        for (const bool fuse : {false, true}) {
            const char *where = fuse ? ", FUSE" : "";
            QTest::addRow("none, none%s", where) << fuse << "" << "" << ".";
            QTest::addRow("a file kept%s", where) << fuse << "file" << "same" << kept;
            QTest::addRow("a file gone%s", where) << fuse << "file" << "" << "; el que ya estaba en la carpeta ya no está.";
            QTest::addRow("a file replaced by another%s", where)
                << fuse << "file" << "other"
                << "; el que ya estaba en la carpeta fue reemplazado por otro archivo, no por el que se escribía.";
            QTest::addRow("none, another came%s", where)
                << fuse << "" << "other" << "; en la carpeta quedó otro archivo con ese nombre, no el que se escribía.";
            QTest::addRow("a folder%s", where) << fuse << "folder" << "same" << ".";
        }
    }
    void earlierFileNoteTellsWhatIsThere()
    {
        QFETCH(bool, onFuse);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, note);
        QTemporaryDir dir;
        FuseFolder fuse(1, FuseFolder::OnDisk);
        if (onFuse && !fuse.mounted())
            QSKIP(qPrintable(fuse.why()));
        const QDir folder(onFuse ? fuse.path() : dir.path());
        const QString path = folder.filePath("NI0000001.ALT");
        if (before == QLatin1String("file"))
            put(path, "anterior\r\n");
        else if (before == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        const NameMark mark = NameMark::of(path);
        if (after.isEmpty() && before == QLatin1String("file"))
            QVERIFY(QFile::remove(path));
        if (after == QLatin1String("other")) {
            // The same bytes in another file: the note is about which file, not what it says.
            if (before == QLatin1String("file"))
                QVERIFY(QFile::remove(path));
            const QString next = folder.filePath("otro");
            put(next, "anterior\r\n");
            QVERIFY(std::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()) == 0);
        }
        QCOMPARE(keptFileNote(path, mark), note);
    }

    // Written through the held name, closed and committed untouched: the file written takes the
    // final name.
    void heldFileIsCommitted()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Libro.xlsx");
        WholeFile file(path);
        QVERIFY(file.create());
        const std::shared_ptr<const HeldFile> held = file.hold();
        QVERIFY(held);
        {
            QFile writer(QFile::decodeName(held->name()));
            QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(writer.write("PK nuevo"), qint64(8));
        }
        held->sync();
        QVERIFY(file.close());
        QVERIFY2(file.commit(), qPrintable(file.error()));
        QCOMPARE(contents(path), QByteArray("PK nuevo"));
        QCOMPARE(othersIn(dir.path(), {QStringLiteral("Libro.xlsx")}), QStringList());
    }

    // A save killed half-way leaves its temporary file behind. The next save in that folder
    // removes such files once nobody has touched them for a day; a younger one may belong to
    // another instance saving into a shared folder right now, and a file that only looks alike
    // is not ours.
    void staleTemporariesGoAtTheNextSave_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");    // "file", "folder" or "link" (to a file elsewhere)
        QTest::addColumn<qint64>("ageSeconds");
        QTest::addColumn<bool>("removed");
        const qint64 day = 24 * 60 * 60;
        // %own: the number of the file (or folder, or link) itself.
        const QString ours = QStringLiteral(".~vireldo-%own-0a1b2c3d.tmp");
        QTest::newRow("ours, two days old") << ours << "file" << 2 * day << true;
        QTest::newRow("ours, a day and a minute old") << ours << "file" << day + 60 << true;
        QTest::newRow("ours, a minute short of a day") << ours << "file" << day - 60 << false;
        QTest::newRow("ours, being written now") << ours << "file" << qint64(0) << false;
        QTest::newRow("ours, dated tomorrow by another clock") << ours << "file" << -day << false;
        QTest::newRow("another file's number") << ".~vireldo-1-0a1b2c3d.tmp" << "file" << 2 * day << false;
        QTest::newRow("the older form, no number") << ".~vireldo0a1b2c3d.tmp" << "file" << 2 * day << false;
        QTest::newRow("a name still being made") << ".~vireldo-0a1b2c3d.new" << "file" << 2 * day << false;
        QTest::newRow("not hexadecimal") << ".~vireldo-%own-zzzzzzzz.tmp" << "file" << 2 * day << false;
        QTest::newRow("seven digits") << ".~vireldo-%own-0a1b2c3.tmp" << "file" << 2 * day << false;
        QTest::newRow("another ending") << ".~vireldo-%own-0a1b2c3d.tmp.bak" << "file" << 2 * day << false;
        QTest::newRow("without the dot") << "~vireldo-%own-0a1b2c3d.tmp" << "file" << 2 * day << false;
        QTest::newRow("another program's") << ".~lock.informe.xlsx#" << "file" << 2 * day << false;
        QTest::newRow("another program's, given back") << "(otro programa) NI0000001.ALT.ajeno" << "file" << 2 * day << false;
        QTest::newRow("a folder of that name") << ours << "folder" << 2 * day << false;
        QTest::newRow("a link of that name") << ours << "link" << 2 * day << false;
    }
    void staleTemporariesGoAtTheNextSave()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(qint64, ageSeconds);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("Bancos")) && QDir().mkpath(dir.filePath("elsewhere")));
        const QString made = dir.filePath("Bancos/hecho");
        const QString target = dir.filePath("elsewhere/ajeno.txt");
        put(target, "ajeno\r\n");
        if (kind == QLatin1String("file"))
            put(made, QByteArray(4096, 'x'));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(made));
        else
            QVERIFY(QFile::link(target, made));
        QVERIFY(numberOf(made) != 1);
        name.replace(QStringLiteral("%own"), QString::number(numberOf(made), 16));
        const QString left = dir.filePath("Bancos/" + name);
        QVERIFY(std::rename(QFile::encodeName(made).constData(), QFile::encodeName(left).constData()) == 0);
        QVERIFY(ageFile(left, ageSeconds));

        // A save in another folder leaves this one alone.
        QVERIFY(writeLines(dir.filePath("elsewhere/otro.txt"), {QStringLiteral("otro")}));
        QVERIFY(QFileInfo(left).exists() || QFileInfo(left).isSymLink());

        QString error;
        QVERIFY2(writeLines(dir.filePath("Bancos/NI0000001.ALT"), {QStringLiteral("nuevo")}, Encoding::Cp1252, false,
                            &error),
                 qPrintable(error));
        QCOMPARE(!(QFileInfo(left).exists() || QFileInfo(left).isSymLink()), removed);
        QCOMPARE(contents(target), QByteArray("ajeno\r\n"));
        QCOMPARE(contents(dir.filePath("Bancos/NI0000001.ALT")), QByteArray("nuevo\r\n"));
        QStringList expected = {QStringLiteral("NI0000001.ALT")};
        if (!removed)
            expected << name;
        expected.sort();
        QStringList present =
            QDir(dir.filePath("Bancos")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        present.sort();
        QCOMPARE(present, expected);
    }

    // Another program exchanges the temporary file of each save with a file of its own, dated two
    // days back: once before the commit, or again and again while it commits. Whatever the saves
    // answer, and after a save by a new copy of the program into that folder (whose first save
    // looks for what killed saves left), every one of the other program's files is still in the
    // folder, whole; a refusal that moved one says under which name.
    void othersFilesUnderOurNamesOutliveTheNextStart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("NI0000001.ALT");
        put(path, "anterior\r\n");
        const QString refusal = QStringLiteral("otro programa puso otro archivo en lugar del que se escribía");
        constexpr int kSaves = 60;
        std::map<quint64, QByteArray> theirs;   // number -> bytes
        int refused = 0;
        for (int i = 0; i < kSaves; ++i) {
            const QString their = dir.filePath(QStringLiteral("suyo-%1.dat").arg(i));
            const QByteArray bytes = QStringLiteral("ajeno %1\r\n").arg(i).toLatin1();
            put(their, bytes);
            QVERIFY(ageFile(their, 2 * 24 * 60 * 60));
            theirs[numberOf(their)] = bytes;
            WholeFile file(path);
            QVERIFY(file.create());
            QVERIFY(file.write(QStringLiteral("nuevo %1\r\n").arg(i).toLatin1()));
            const QByteArray temp = QFile::encodeName(file.tempPath()), other = QFile::encodeName(their);
            std::atomic<bool> stop{false};
            std::thread exchanger;
            if (i % 2 == 0)
                QCOMPARE(::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE), 0);
            else
                exchanger = std::thread([&] {
                    while (!stop && ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE) == 0) {
                    }
                });
            const bool committed = file.commit();
            stop = true;
            if (exchanger.joinable())
                exchanger.join();
            if (committed)
                continue;
            ++refused;
            QVERIFY2(file.error().startsWith(refusal), qPrintable(file.error()));
            const qsizetype at = file.error().indexOf(QStringLiteral("quedó como \""));
            if (at >= 0) {
                const QString named = file.error().mid(at + 12).chopped(1);
                QVERIFY2(theirs.count(numberOf(dir.filePath(named))), qPrintable(named));
            }
        }
        qInfo("%d of %d saves refused", refused, kSaves);
        QVERIFY(refused >= kSaves / 2);   // every exchange before the commit is refused

        Copy copy = startCopy(dir.filePath("otro.txt"), "de otra copia", false);
        QVERIFY(copy.pid > 0);
        QCOMPARE(endOf(copy), QStringLiteral("guardado"));
        QCOMPARE(contents(dir.filePath("otro.txt")), QByteArray("de otra copia"));
        std::map<quint64, QByteArray> found;
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            found[numberOf(dir.filePath(name))] = contents(dir.filePath(name));
        for (const auto &[number, bytes] : theirs) {
            QVERIFY2(found.count(number), qPrintable(QStringLiteral("%1 removed").arg(QString::fromLatin1(bytes.trimmed()))));
            QCOMPARE(found[number], bytes);
        }
    }

    // Two copies of the program save one name; the first stops between its exchange and its
    // check (a debugger, a suspended machine) while the second saves. The second never says it
    // saved when its bytes are not under the name, and the earlier file never comes back after a
    // save said so: it waits, then refuses saying another copy is saving there. Once the first
    // goes on, it saves; nothing is left under a temporary name.
    void aCopyStoppedInItsTurnKeepsIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Defs.Key");
        put(path, "anterior\r\n");
        const QByteArray first("de la primera copia\r\n"), second("de la segunda copia\r\n");
        Copy copy = startCopy(path, first, true);
        QVERIFY(copy.pid > 0);
        QVERIFY2(stoppedInItsTurn(copy), "the first copy ended before its exchange");

        QString error;
        const bool saved = writeWhole(path, second, &error);
        const QByteArray afterSecond = contents(path);
        QVERIFY(goOn(copy));
        const QString firstSaid = endOf(copy);
        const QByteArray last = contents(path);
        if (saved) {
            QCOMPARE(afterSecond, second);
            QVERIFY2(last != "anterior\r\n", "the earlier file came back after a save said it saved");
        } else {
            QCOMPARE(error, QStringLiteral("otra copia del programa u otro programa está usando esa carpeta y no la liberó;"
                                            " inténtelo de nuevo"));
            QCOMPARE(afterSecond, first);   // what the first copy exchanged in, not yet checked
        }
        QCOMPARE(firstSaid, QStringLiteral("guardado"));
        QCOMPARE(last, first);
        QCOMPARE(othersIn(dir.path(), {QStringLiteral("Defs.Key")}), QStringList());
    }

    // A save held at its exchange in one folder keeps only that folder's turn: a save into another
    // folder ends while the first is still held.
    void aHeldSaveKeepsOnlyItsFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("Bancos")) && QDir().mkpath(dir.filePath("Reportes")));
        {
            const std::lock_guard<std::mutex> locked(g_heldSave.lock);
            g_heldSave.folder = QFileInfo(dir.filePath("Bancos")).absoluteFilePath();
            g_heldSave.reached = g_heldSave.released = g_heldSave.timedOut = false;
        }
        setAfterExchangeForTests(holdAtTheExchange);
        bool heldSaved = false;
        std::thread held([&] { heldSaved = writeWhole(dir.filePath("Bancos/NI0000001.ALT"), "banco\r\n"); });
        const auto release = [&] {
            {
                const std::lock_guard<std::mutex> locked(g_heldSave.lock);
                g_heldSave.released = true;
                g_heldSave.changed.notify_all();
            }
            held.join();
            setAfterExchangeForTests(nullptr);
        };
        bool reached = false;
        {
            std::unique_lock<std::mutex> locked(g_heldSave.lock);
            reached = g_heldSave.changed.wait_for(locked, std::chrono::seconds(10), [] { return g_heldSave.reached; });
        }
        QString error;
        const bool otherSaved = reached && writeWhole(dir.filePath("Reportes/Libro.xlsx"), "PK nuevo", &error);
        release();
        QVERIFY2(reached, "the save into the held folder never reached its exchange");
        QVERIFY2(otherSaved, qPrintable(error));
        QVERIFY2(!g_heldSave.timedOut, "the save into another folder waited for the held one");
        QVERIFY(heldSaved);
        QCOMPARE(contents(dir.filePath("Bancos/NI0000001.ALT")), QByteArray("banco\r\n"));
        QCOMPARE(contents(dir.filePath("Reportes/Libro.xlsx")), QByteArray("PK nuevo"));
    }

    // What a save asks of the system, in order (save_calls.cpp): its last move of the final name,
    // then the sync of the folder's names, and only then its answer. Until that sync a power cut
    // can leave the earlier file, or none, under a name the save said it saved. Run by an ordinary
    // user, in a folder of the user's and in a drop folder one may write but not list (0300: the
    // folder cannot be opened, its file system is synced instead), with and without the rename
    // flags. A disk that does not confirm gets no "guardado", and the clerk is told that the new
    // file is under the name all the same; a file system that syncs no folder (EINVAL) is no
    // failure.
    void aSaveAnswersOnlyOnceItsNamesAreOnTheDisk_data()
    {
        QTest::addColumn<bool>("earlier");        // a file under the name before the save
        QTest::addColumn<int>("mode");            // of the folder
        QTest::addColumn<QByteArray>("system");   // what save_calls.cpp makes of the system
        QTest::addColumn<QString>("sync");        // "fsync" of the folder, or "syncfs" of its file system
        QTest::addColumn<QString>("answer");
        const QString saved = QStringLiteral("guardado");
        const QString unconfirmed = QStringLiteral(
            "no guardado: el archivo nuevo ya está en la carpeta con ese nombre, pero el disco no confirmó que el cambio"
            " quedó guardado (falló la escritura en el disco); un corte de luz aún podría deshacerlo.");
        const QByteArray plain, noFlags("VIRELDO_NO_RENAME_FLAGS=1"), failing("VIRELDO_FAIL_FOLDER_SYNC=EIO"),
            noFolderSync("VIRELDO_FAIL_FOLDER_SYNC=EINVAL");
        QTest::newRow("a new name") << false << 0700 << plain << "fsync" << saved;
        QTest::newRow("over an earlier file") << true << 0700 << plain << "fsync" << saved;
        QTest::newRow("a new name, no rename flags") << false << 0700 << noFlags << "fsync" << saved;
        QTest::newRow("over an earlier file, no rename flags") << true << 0700 << noFlags << "fsync" << saved;
        QTest::newRow("a new name, a folder one may not list") << false << 0300 << plain << "syncfs" << saved;
        QTest::newRow("over an earlier file, a folder one may not list") << true << 0300 << plain << "syncfs" << saved;
        QTest::newRow("the disk does not confirm") << true << 0700 << failing << "fsync" << unconfirmed;
        QTest::newRow("the disk does not confirm, a folder one may not list") << true << 0300 << failing << "syncfs" << unconfirmed;
        QTest::newRow("a file system that syncs no folder") << true << 0700 << noFolderSync << "fsync" << saved;
    }
    void aSaveAnswersOnlyOnceItsNamesAreOnTheDisk()
    {
        QFETCH(bool, earlier);
        QFETCH(int, mode);
        QFETCH(QByteArray, system);
        QFETCH(QString, sync);
        QFETCH(QString, answer);
        const OrdinaryCopy copy;
        QVERIFY(copy.ready());
        const QString folder = copy.folder(QStringLiteral("Entrega"), mode_t(mode));
        QVERIFY(!folder.isEmpty());
        const QString path = QDir(folder).filePath(QStringLiteral("NI0000001.ALT"));
        if (earlier) {
            put(path, "anterior\r\n");
            QVERIFY(OrdinaryCopy::give(path));
        }
        const QString said = copy.save(path, "nuevo\r\n", system.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{system});
        const QList<QStringList> calls = copy.calls();
        QStringList shown;
        for (const QStringList &call : calls)
            shown << call.join(u' ');
        const QByteArray log = shown.join(u'\n').toUtf8();
        QCOMPARE(said, answer);
        QCOMPARE(contents(path), QByteArray("nuevo\r\n"));
        QCOMPARE(othersIn(folder, {QStringLiteral("NI0000001.ALT")}), QStringList());

        const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
        const auto isFinal = [&](const QString &name) {
            return name == path || name == QDir(canonicalFolder).filePath(QStringLiteral("NI0000001.ALT"));
        };
        qsizetype lastMove = -1, synced = -1, answered = -1;
        for (qsizetype i = 0; i < calls.size(); ++i) {
            const QStringList &call = calls[i];
            const bool done = call.last() == QLatin1String("0");
            if (call[0] == QLatin1String("rename") && call.size() == 5 && done
                && (isFinal(call[2]) || (call[3] == QString::number(RENAME_EXCHANGE) && isFinal(call[1]))))
                lastMove = i;
            else if (call[0] == QLatin1String("link") && call.size() == 4 && done && isFinal(call[2]))
                lastMove = i;
            else if (call[0] == QLatin1String("said"))
                answered = i;
        }
        for (qsizetype i = lastMove + 1; lastMove >= 0 && i < calls.size() && synced < 0; ++i) {
            const QStringList &call = calls[i];
            if (sync == QLatin1String("fsync") && call.size() == 4 && call[0] == QLatin1String("fsync")
                && call[1] == QLatin1String("folder") && call[2] == canonicalFolder)
                synced = i;
            if (sync == QLatin1String("syncfs") && call.size() == 3 && call[0] == QLatin1String("syncfs")
                && call[1].startsWith(canonicalFolder + u'/'))
                synced = i;
        }
        QVERIFY2(lastMove >= 0, log.constData());
        QVERIFY2(synced > lastMove, ("no sync of the folder after its last move\n" + log).constData());
        QVERIFY2(answered > synced, ("answered before the sync\n" + log).constData());
    }

    // A save waits for its folder's turn, which another copy holds, beside the run's beats: the
    // window answers meanwhile. An abort answered then (a beat throws) stops the save there: the
    // earlier file stays, nothing of the save is left, and the folder's turn in this process is
    // free for the next save at once. A question the clerk reads for longer than the wait (a beat
    // that takes that long) is not waiting: answered "No", the save goes on and takes the turn
    // once the copy is done.
    void aSaveWaitingForItsTurnBeats_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("abort answered") << true;
        QTest::newRow("the question read, answered No") << false;
    }
    void aSaveWaitingForItsTurnBeats()
    {
        QFETCH(bool, stopped);
        QTemporaryDir dir;
        const QString path = dir.filePath("Libro.xlsx");
        put(path, "anterior");
        Copy copy = startCopy(dir.filePath("Defs.Key"), "de otra copia", true);
        QVERIFY2(stoppedInItsTurn(copy), "the copy ended before its exchange");

        int beats = 0;
        bool copyHeldAtEveryBeat = true, copyLetGo = false;
        // The copy is let go at the second beat, where it is surely still stopped, and again
        // after the save only where it still is (the abort): see goOn(). Only the beats of the
        // wait for the turn count, while the folder is held open for it: the file's sync beats too.
        workpulse::install(
            [&] {
                if (!holdsOpen(dir.path()))
                    return;
                ++beats;
                copyHeldAtEveryBeat = copyHeldAtEveryBeat && (beats > 1 || stateOf(copy.pid) == 'T');
                if (stopped)
                    throw workpulse::Stopped();
                if (beats == 1)
                    std::this_thread::sleep_for(std::chrono::milliseconds(kFolderTurnWaitMs + 500));
                else if (beats == 2)
                    copyLetGo = goOn(copy);
            },
            0);
        const auto noBeat = qScopeGuard([] { workpulse::uninstall(); });
        bool threw = false, committed = false;
        QString error;
        {
            WholeFile file(path);
            QVERIFY(file.create());
            QVERIFY(file.write("PK nuevo"));
            try {
                committed = file.commit();
                error = file.error();
            } catch (const workpulse::Stopped &) {
                threw = true;
            }
        }
        workpulse::uninstall();
        QCOMPARE(goOn(copy), stopped);
        QCOMPARE(endOf(copy), QStringLiteral("guardado"));
        QVERIFY2(beats > 0, "the wait did not beat");
        QVERIFY(copyHeldAtEveryBeat);
        QCOMPARE(copyLetGo, !stopped);
        QCOMPARE(threw, stopped);
        QVERIFY2(committed == !stopped, qPrintable(error));
        QCOMPARE(contents(path), stopped ? QByteArray("anterior") : QByteArray("PK nuevo"));
        QCOMPARE(othersIn(dir.path(), {QStringLiteral("Libro.xlsx"), QStringLiteral("Defs.Key")}), QStringList());
        // The turn was let go: no wait, no refusal.
        QVERIFY2(writeWhole(path, "PK otra vez", &error), qPrintable(error));
        QCOMPARE(contents(path), QByteArray("PK otra vez"));
    }

    // A slow disk: the save's syncs wait beside the run's beats, as its wait for the turn does. The
    // file's sync (before any name moves) and the folder's (after the last move; syncfs() of a
    // whole file system where the folder cannot be read waits for every program's unwritten data
    // there) are held (save_calls.cpp) in another copy whose beat stands for the run's window
    // (wholefile_saver.cpp): Abortar pressed while the sync is held gets its question then.
    // Answered "Sí" in the file's sync, the save stops at once, the sync left to end by itself:
    // nothing renamed, the earlier file as it was, nothing left. In the folder's sync the file is
    // already under its name and the earlier file gone: the save cannot be undone, and it neither
    // stops nor says it did not save; it waits for the sync and answers as the disk does.
    void aSaveBeatsThroughItsSyncs_data()
    {
        QTest::addColumn<QByteArray>("held");   // the sync held: save_calls.cpp's variable
        QTest::addColumn<bool>("yes");          // the question answered "Sí"
        QTest::addColumn<QString>("answer");
        const QByteArray file("VIRELDO_HOLD_FILE_SYNC"), folder("VIRELDO_HOLD_FOLDER_SYNC");
        QTest::newRow("the file's sync, abort answered") << file << true << "detenido";
        QTest::newRow("the file's sync, answered No") << file << false << "guardado";
        QTest::newRow("the folder's sync, abort answered") << folder << true << "guardado";
        QTest::newRow("the folder's sync, answered No") << folder << false << "guardado";
    }
    void aSaveBeatsThroughItsSyncs()
    {
        QFETCH(QByteArray, held);
        QFETCH(bool, yes);
        QFETCH(QString, answer);
        QTemporaryDir dir, side;
        const QString path = dir.filePath("Libro.xlsx"), log = side.filePath("llamadas.log"),
                      hold = side.filePath("sostener"), press = side.filePath("abortar");
        put(path, "anterior");
        put(log, QByteArray());
        put(hold, QByteArray());
        const auto logged = [&] {
            QStringList lines;
            for (const QByteArray &line : contents(log).split('\n'))
                if (!line.isEmpty())
                    lines << QString::fromUtf8(line);
            return lines;
        };
        const auto hasLine = [&](const QString &start) {
            const QStringList lines = logged();
            return std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.startsWith(start); });
        };
        // Waits until a line starts so: up to far longer than the copy needs to reach its sync, or
        // a beat takes (100 ms), only so that a copy that never does fails the test.
        const auto waitForLine = [&](const QString &start, int ms = kCopyEndsWithinMs) {
            QElapsedTimer clock;
            clock.start();
            for (; clock.elapsed() < ms; QTest::qSleep(2))
                if (hasLine(start))
                    return true;
            return hasLine(start);
        };
        Copy copy = startCopyWithCalls(path, "PK nuevo", {},
                                       {"VIRELDO_CALL_LOG=" + QFile::encodeName(log), held + '=' + QFile::encodeName(hold),
                                        "VIRELDO_SAVER_ABORT=" + QFile::encodeName(press),
                                        QByteArray("VIRELDO_SAVER_ANSWER=") + (yes ? "si" : "no")});
        QVERIFY(copy.pid > 0);
        const auto letTheSyncGo = qScopeGuard([&] { QFile::remove(hold); });
        QVERIFY2(waitForLine(QStringLiteral("held\t")), qPrintable(logged().join(u'\n')));
        put(press, QByteArray());   // Abortar
        const bool asked = waitForLine(QStringLiteral("asked"), 30000);
        // Stopped, the save answers while its sync is still held; otherwise only once it is over.
        const bool stops = answer == QLatin1String("detenido");
        const bool answeredWhileHeld = asked && stops ? waitForLine(QStringLiteral("said\t")) : hasLine(QStringLiteral("said\t"));
        QVERIFY(QFile::remove(hold));
        const QString said = endOf(copy);
        const QString calls = logged().join(u'\n');
        QVERIFY2(asked, qPrintable("no question while the sync was held\n" + calls));
        QCOMPARE(said, answer);
        QCOMPARE(contents(path), answer == QLatin1String("guardado") ? QByteArray("PK nuevo") : QByteArray("anterior"));
        QCOMPARE(othersIn(dir.path(), {QStringLiteral("Libro.xlsx")}), QStringList());
        QVERIFY2(answeredWhileHeld == stops, qPrintable(calls));
    }

    // The folder's lock may be taken by a program of another kind: a save into it waits for its
    // turn, then refuses in words true whoever holds it.
    void aFolderLockedByAnotherProgramIsToldTruly()
    {
        QTemporaryDir dir;
        const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(folder >= 0);
        const auto closeIt = qScopeGuard([folder] { ::close(folder); });
        QCOMPARE(::flock(folder, LOCK_EX | LOCK_NB), 0);
        QString error;
        QVERIFY(!writeWhole(dir.filePath("Defs.Key"), "nuevo\r\n", &error));
        QCOMPARE(error, QStringLiteral("otra copia del programa u otro programa está usando esa carpeta y no la liberó;"
                                       " inténtelo de nuevo"));
        QCOMPARE(othersIn(dir.path(), {}), QStringList());
    }

    // The earlier file is removed during a save (another program, another copy) and a new file
    // takes its place, one given the freed number: on a FUSE folder, where a file held keeps no
    // number of the disk below. The note of the failed save says it was replaced, never that it
    // stayed as it was; so does a note made afterwards on a mark held the same way.
    // That the disk gives a freed number to the next new file is the disk's choice, and any
    // program on the machine making a file meanwhile may be given it first: each case is tried
    // until the number is passed on, and the test is skipped, saying so, where it never was.
    void earlierFileNoteIsNotFooledByANumberPassedOn()
    {
        FuseFolder fuse(1, FuseFolder::OnDisk);
        if (!fuse.mounted())
            QSKIP(qPrintable(fuse.why()));
        const QString path = fuse.filePath(QStringLiteral("NI0000001.ALT"));
        constexpr int kTries = 20;
        // Removes the file under `path` and puts in its place, as another program would, a new
        // file with the same bytes and the removed one's number; false where the disk gave the
        // number to none of many new files (the name is then free).
        const auto replaceKeepingTheNumber = [&] {
            const quint64 earlier = numberOf(path);
            if (!QFile::remove(path))
                return false;
            QStringList made;
            bool passedOn = false;
            for (int i = 0; i < 200 && !passedOn; ++i) {
                made << fuse.filePath(QStringLiteral("otro-%1").arg(i));
                put(made.last(), "anterior\r\n");
                passedOn = numberOf(made.last()) == earlier;
            }
            if (passedOn && !QFile::rename(made.takeLast(), path))
                return false;
            for (const QString &name : made)
                QFile::remove(name);
            return passedOn;
        };
        bool refused = false;
        for (int tries = 0; tries < kTries && !refused; ++tries) {
            put(path, "anterior\r\n");
            WholeFile file(path);
            QVERIFY(file.create());
            QVERIFY(file.write("nuevo\r\n"));
            if (!replaceKeepingTheNumber())
                continue;
            refused = true;
            // Refused: another program's file under the temporary name.
            QVERIFY(QFile::remove(file.tempPath()));
            put(file.tempPath(), "puesto por otro");
            QVERIFY(!file.commit());
            QCOMPARE(file.earlierFileNote(),
                     QStringLiteral("; el que ya estaba en la carpeta fue reemplazado por otro archivo, no por el que se escribía."));
        }
        if (!refused)
            QSKIP(qPrintable(QStringLiteral("in %1 tries, the disk below the mount never gave a freed number to the next of 200"
                                            " new files (another program may take it first)").arg(kTries)));
        bool noted = false;
        for (int tries = 0; tries < kTries && !noted; ++tries) {
            if (!nameTaken(path))
                put(path, "anterior\r\n");
            const NameMark held = NameMark::of(path);
            if (!replaceKeepingTheNumber())
                continue;
            noted = true;
            QCOMPARE(keptFileNote(path, held),
                     QStringLiteral("; el que ya estaba en la carpeta fue reemplazado por otro archivo, no por el que se escribía."));
        }
        if (!noted)
            QSKIP(qPrintable(QStringLiteral("the note of a failed save was checked; for a mark held afterwards, in %1 tries the"
                                            " disk below the mount never gave a freed number back (another program may take it"
                                            " first)").arg(kTries)));
    }

    // Two copies of the program hand over a workbook of one title in the same second (two clerks
    // on one terminal server), each move onto a name slow (a second, as on a slow network folder):
    // both say saved, each under a name of its own that it tells, holding its own bytes. Nothing
    // under any name is replaced (an earlier workbook of that name stays), nothing is left beside.
    void twoCopiesHandingOverInOneSecondKeepBoth_data()
    {
        QTest::addColumn<bool>("earlier");        // a workbook of that name and second was there
        QTest::addColumn<QByteArray>("system");   // what save_calls.cpp makes of the system
        QTest::newRow("a free name") << false << QByteArray();
        QTest::newRow("a free name, no rename flags") << false << QByteArray("VIRELDO_NO_RENAME_FLAGS=1");
        QTest::newRow("the name taken before") << true << QByteArray();
    }
    void twoCopiesHandingOverInOneSecondKeepBoth()
    {
        QFETCH(bool, earlier);
        QFETCH(QByteArray, system);
        QTemporaryDir dir;
        const QString name = QStringLiteral("Reporte 2026-12-14 22.31.18.xlsx");
        const QString asked = dir.filePath(name);
        if (earlier)
            put(asked, "PK anterior");
        QList<QByteArray> env = {"VIRELDO_SLOW_MOVES=1000"};
        if (!system.isEmpty())
            env << system;
        const QByteArray mine[2] = {"PK de la primera copia", "PK de la segunda copia"};
        Copy copies[2] = {startCopyWithCalls(asked, mine[0], "nuevo", env), startCopyWithCalls(asked, mine[1], "nuevo", env)};
        QVERIFY(copies[0].pid > 0 && copies[1].pid > 0);
        const QString said[2] = {endOf(copies[0]), endOf(copies[1])};
        const QString saved = QStringLiteral("guardado como ");
        QVERIFY2(said[0].startsWith(saved), qPrintable(said[0]));
        QVERIFY2(said[1].startsWith(saved), qPrintable(said[1]));
        const QString got[2] = {said[0].mid(saved.size()), said[1].mid(saved.size())};
        QVERIFY2(got[0] != got[1], qPrintable(QStringLiteral("both told ") + got[0]));
        QStringList names;
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(QFileInfo(got[i]).absolutePath(), QFileInfo(asked).absolutePath());
            QCOMPARE(contents(got[i]), mine[i]);
            names << QFileInfo(got[i]).fileName();
        }
        // The names a clerk expects: the title's, else numbered from 2 on.
        QStringList expected;
        for (int n = earlier ? 2 : 1; expected.size() < 2; ++n)
            expected << QFileInfo(handOverPath(asked, n)).fileName();
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);
        if (earlier)
            QCOMPARE(contents(asked), QByteArray("PK anterior"));
        if (earlier)
            names << name;
        QCOMPARE(othersIn(dir.path(), names), QStringList());
    }

    // The name a file handed over takes when its own is taken (a file, a folder, a link even where
    // it points at nothing): the first free of " (2)", " (3)"... before its extension; nothing
    // under the taken names is touched.
    void aFileHandedOverTakesTheFirstFreeName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("taken");   // "name" a file, "name/" a folder, "name@" a dangling link
        QTest::addColumn<QString>("expected");
        const QString book = QStringLiteral("Reporte 2026-12-14 22.31.18.xlsx");
        QTest::newRow("free") << book << QStringList{} << book;
        QTest::newRow("a file") << book << QStringList{book} << "Reporte 2026-12-14 22.31.18 (2).xlsx";
        QTest::newRow("a folder") << book << QStringList{book + "/"} << "Reporte 2026-12-14 22.31.18 (2).xlsx";
        QTest::newRow("a link to nothing") << book << QStringList{book + "@"} << "Reporte 2026-12-14 22.31.18 (2).xlsx";
        QTest::newRow("the second taken too")
            << book << QStringList{book, "Reporte 2026-12-14 22.31.18 (2).xlsx"} << "Reporte 2026-12-14 22.31.18 (3).xlsx";
        QTest::newRow("a run's log") << "_20261214_223118.txt" << QStringList{"_20261214_223118.txt"} << "_20261214_223118 (2).txt";
        QTest::newRow("no extension") << "Defs" << QStringList{"Defs"} << "Defs (2)";
    }
    void aFileHandedOverTakesTheFirstFreeName()
    {
        QFETCH(QString, fileName);
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QStringList names;
        for (const QString &name : taken) {
            if (name.endsWith(u'/')) {
                QVERIFY(QDir(dir.path()).mkdir(name.chopped(1)));
            } else if (name.endsWith(u'@')) {
                QVERIFY(QFile::link(dir.filePath("nada"), dir.filePath(name.chopped(1))));
            } else {
                put(dir.filePath(name), "anterior");
            }
            names << (name.endsWith(u'/') || name.endsWith(u'@') ? name.chopped(1) : name);
        }
        QString error;
        const QString got = writeWholeAsNew(dir.filePath(fileName), "nuevo", &error);
        QVERIFY2(!got.isEmpty(), qPrintable(error));
        QCOMPARE(got, dir.filePath(expected));
        QCOMPARE(contents(got), QByteArray("nuevo"));
        for (const QString &name : taken) {
            if (name.endsWith(u'/'))
                QVERIFY(QFileInfo(dir.filePath(name.chopped(1))).isDir());
            else if (name.endsWith(u'@'))
                QCOMPARE(QFileInfo(dir.filePath(name.chopped(1))).symLinkTarget(), dir.filePath("nada"));
            else
                QCOMPARE(contents(dir.filePath(name)), QByteArray("anterior"));
        }
        names << expected;
        const QStringList all = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QCOMPARE(QSet<QString>(all.begin(), all.end()), QSet<QString>(names.begin(), names.end()));
    }

    // Another program puts a file of its own under the save's temporary name right after the
    // save's move (taking away the earlier file that was there, as a racer swapping names does):
    // the save is saved, and that file is given back beside the final name under the name of its
    // own a refusal would give it, never left hidden under a name of ours.
    void aFileFoundUnderOurNameAfterTheMoveIsGivenBack_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("over an earlier file") << true << false;
        QTest::newRow("a new name") << false << false;
        QTest::newRow("a file handed over") << false << true;
    }
    void aFileFoundUnderOurNameAfterTheMoveIsGivenBack()
    {
        QFETCH(bool, earlier);
        QFETCH(bool, handedOver);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("Bancos")) && QDir().mkpath(dir.filePath("elsewhere")));
        const QString path = dir.filePath("Bancos/NI0000001.ALT");
        if (earlier)
            put(path, "anterior\r\n");
        WholeFile file(path, handedOver ? Naming::NewName : Naming::Replace);
        QVERIFY(file.create());
        QVERIFY(file.write("nuevo\r\n"));
        g_afterTheMove = {file.tempPath(), dir.filePath("elsewhere/tomado"), "puesto por otro"};
        setAfterExchangeForTests(racerAfterTheMove);
        const bool saved = file.commit();
        setAfterExchangeForTests(nullptr);
        QVERIFY2(saved, qPrintable(file.error()));
        QCOMPARE(contents(path), QByteArray("nuevo\r\n"));
        const QString given = QStringLiteral("(otro programa) NI0000001.ALT.ajeno");
        QCOMPARE(othersIn(dir.filePath("Bancos"), {QStringLiteral("NI0000001.ALT")}), QStringList{given});
        QCOMPARE(contents(dir.filePath("Bancos/" + given)), QByteArray("puesto por otro"));
        if (earlier)
            QCOMPARE(contents(dir.filePath("elsewhere/tomado")), QByteArray("anterior\r\n"));
    }

    // The earlier file cannot be moved to the name it would be removed under (the disk refuses the
    // move): the new file is under the name, and the earlier one is not left hidden unsaid. What
    // stays under a name of ours either bears its own number (the sweep takes it) or is named in
    // the answer, which then is not a plain "guardado"; the earlier file's bytes are not lost.
    void anEarlierFileThatCannotGoIsNotLeftHidden()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("NI0000001.ALT");
        put(path, "anterior\r\n");
        Copy copy = startCopyWithCalls(path, "nuevo\r\n", {}, {"VIRELDO_FAIL_ASIDE_MOVES=EIO"});
        QVERIFY(copy.pid > 0);
        const QString said = endOf(copy);
        QCOMPARE(contents(path), QByteArray("nuevo\r\n"));
        bool earlierKept = false;
        for (const QString &left : othersIn(dir.path(), {QStringLiteral("NI0000001.ALT")})) {
            const QString there = dir.filePath(left);
            earlierKept = earlierKept || contents(there) == "anterior\r\n";
            const std::optional<quint64> number = numberInName(left);
            const bool swept = number && *number == numberOf(there);
            QVERIFY2(swept || said.contains(left), qPrintable(left + QStringLiteral(" left unsaid: ") + said));
        }
        QVERIFY2(earlierKept, qPrintable(said));
    }

    // On a FUSE folder a held mark does not keep its file's number: once the file is removed, a new
    // file may be given it. Removing "the file the mark found" then leaves another program's file
    // put under that name with the freed number alone, while the file itself, still there, goes.
    void aRemovalByMarkTakesNoFileGivenItsNumber_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("the file marked") << false;
        QTest::newRow("another file, given its number") << true;
    }
    void aRemovalByMarkTakesNoFileGivenItsNumber()
    {
        QFETCH(bool, replaced);
        FuseFolder fuse(1, FuseFolder::OnDisk);
        if (!fuse.mounted())
            QSKIP(qPrintable(fuse.why()));
        const QString path = fuse.filePath(QStringLiteral("Reporte 2026-12-14 22.31.18.xlsx"));
        put(path, "PK del programa");
        NameMark mark = NameMark::of(path);
        // The freed number may go to a file another program makes first: tried again, and
        // skipped, saying so, where the disk never passed it on.
        bool passedOn = !replaced;
        for (int tries = 0; tries < 20 && !passedOn; ++tries) {
            if (!nameTaken(path))
                put(path, "PK del programa");
            mark = NameMark::of(path);
            const quint64 earlier = numberOf(path);
            QVERIFY(QFile::remove(path));
            QString made;
            for (int i = 0; i < 1000 && made.isEmpty(); ++i) {
                const QString next = fuse.filePath(QStringLiteral("otro-%1").arg(i));
                put(next, "PK de otro programa");
                if (numberOf(next) == earlier)
                    made = next;
            }
            for (const QString &name : QDir(fuse.path()).entryList({QStringLiteral("otro-*")}, QDir::Files))
                if (fuse.filePath(name) != made)
                    QFile::remove(fuse.filePath(name));
            passedOn = !made.isEmpty() && QFile::rename(made, path);
        }
        if (!passedOn)
            QSKIP("in 20 tries, the disk below the mount gave the freed number to none of 1000 new files");
        QCOMPARE(removeIfItIs(path, mark), !replaced);
        QCOMPARE(QFileInfo::exists(path), replaced);
        if (replaced)
            QCOMPARE(contents(path), QByteArray("PK de otro programa"));
    }
};

VIRELDO_TEST_GUILESS_MAIN(TstWholeFile)
#include "tst_wholefile.moc"
