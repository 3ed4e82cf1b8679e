#include "ProgramLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>

#include <atomic>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QLockFile>
#endif

namespace programlog {

namespace {

Q_LOGGING_CATEGORY(lcShown, "vireldo.error")

// How long a line waits for another copy of the program to let the lock go. A copy holds it
// for one write, far less than this; one that holds it longer is stopped or stuck, and the
// window that logs must not wait on it.
constexpr int kLockWaitMs = 30;

struct Log
{
    QMutex mutex;
    QString folder;
    qint64 bound = kDefaultBound;
    bool active = false;
    // Whether the last line reached the file: the boxes name the file only then.
    bool reached = false;
    // A wait for the lock failed: lines only try it, without waiting, until it is free again.
    bool lockBusy = false;
    bool lockRefusalSaid = false;
    // Read without the lock: a message raised while the lock is held still reaches it.
    std::atomic<QtMessageHandler> previous{nullptr};
};

// Never destroyed: a worker thread may still log while the program ends.
Log &theLog()
{
    static Log *log = new Log;
    return *log;
}

// A message the file's own writing raises goes to the handler before, not back in here.
thread_local bool inHandler = false;
// Whether this thread's last line reached the file, for the box that follows it.
thread_local bool lastLineReached = false;

QString currentPath(const Log &log) { return QDir(log.folder).filePath(fileName()); }

QByteArray formatLine(const QString &level, const char *category, const QString &message)
{
    QString text = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char(' ') + level;
    if (category && qstrcmp(category, "default") != 0)
        text += QLatin1Char(' ') + QString::fromUtf8(category);
    text += QStringLiteral(": ") + message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text.toUtf8() + "\r\n";
}

#ifdef Q_OS_UNIX

// Every copy of the program logging into the folder locks the log file itself while it writes a
// line: a lock on the file that is written, so that no lock file lies beside the log. It is an
// open-file-description lock on a file open for writing, which network folders (NFS, SMB) carry
// to the server; a lock on the folder, opened for reading, they refuse.
enum class Lock { Held, Busy, Refused };

QString lockRefusedText(const QString &reason)
{
    return QStringLiteral("No se puede bloquear el archivo %1 en esta carpeta (%2): si otra copia del programa escribe "
                          "en ella al mismo tiempo, al pasar el archivo a \"%3\" pueden perderse líneas.")
        .arg(fileName(), reason, previousFileName());
}

Lock tryLock(int fd, int &error)
{
#ifdef F_OFD_SETLK
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0)
        return Lock::Held;
#else
    // Systems without them (macOS): flock on a file open for writing is the nearest.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return Lock::Held;
#endif
    if (errno == EAGAIN || errno == EACCES || errno == EINTR)
        return Lock::Busy;
    error = errno;
    return Lock::Refused;
}

Lock takeLock(Log &log, int fd, int &error)
{
    Lock state = tryLock(fd, error);
    if (state != Lock::Busy || log.lockBusy) {
        if (state == Lock::Held)
            log.lockBusy = false;
        return state;
    }
    const QDeadlineTimer deadline(kLockWaitMs);
    while (state == Lock::Busy && !deadline.hasExpired()) {
        QThread::usleep(500);
        state = tryLock(fd, error);
    }
    log.lockBusy = state == Lock::Busy;
    return state;
}

// One write of the whole line, so that a line written beside another copy's (without the lock)
// still lands whole: appends of one write do not mix on a local disk.
// `written` gets how much of it reached the file.
bool writeWhole(int fd, const QByteArray &bytes, qsizetype *written = nullptr)
{
    qsizetype done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += n;
    }
    if (written)
        *written = done;
    return ok;
}

bool namesFile(const QByteArray &path, int fd)
{
    struct stat byName = {}, held = {};
    return ::stat(path.constData(), &byName) == 0 && ::fstat(fd, &held) == 0 && byName.st_dev == held.st_dev
           && byName.st_ino == held.st_ino;
}

int openForAppend(const QByteArray &path)
{
    return ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
}

// Another copy of the program may log into the same folder. So every line opens the file that
// has the name now, and the file rolls over on its real size under the lock: no copy drops a
// file another has just rolled over with lines in it. A line that cannot have the lock (a copy
// stopped while holding it) is written without it, and the file does not roll over then.
// Empty bytes only roll over a file already at its bound. False when the bytes did not reach
// the file.
bool append(Log &log, const QByteArray &bytes)
{
    const QByteArray path = QFile::encodeName(currentPath(log));
    for (int attempt = 0;; ++attempt) {
        const int fd = openForAppend(path);
        if (fd < 0)
            return false;
        int error = 0;
        const Lock lock = takeLock(log, fd, error);
        if (lock == Lock::Refused && !log.lockRefusalSaid) {
            log.lockRefusalSaid = true;
            writeWhole(fd, formatLine(QStringLiteral("aviso"), "vireldo.registro", lockRefusedText(qt_error_string(error))));
        }
        // A copy that rolled the file over between the open and the lock left this one aside.
        if (lock == Lock::Held && attempt < 3 && !namesFile(path, fd)) {
            ::close(fd);
            continue;
        }
        bool ok = true;
        if (lock != Lock::Busy) {
            struct stat st = {};
            const qint64 size = ::fstat(fd, &st) == 0 ? qint64(st.st_size) : 0;
            const bool full = bytes.isEmpty() ? size >= log.bound : size > 0 && size + bytes.size() > log.bound;
            int target = fd;
            if (full) {
                const QByteArray previous = QFile::encodeName(QDir(log.folder).filePath(previousFileName()));
                ::unlink(previous.constData());
                // The lock stays on the file set aside until this line is written: a copy that
                // waited on it then finds the name taken by the new file.
                if (::rename(path.constData(), previous.constData()) == 0)
                    target = openForAppend(path);
                else if (::ftruncate(fd, 0) != 0) // what cannot be kept aside is started over
                    ok = false;
            }
            if (target < 0) {
                ok = false;
            } else if (ok && !bytes.isEmpty()) {
                struct stat before = {}, after = {};
                const bool sized = ::fstat(target, &before) == 0;
                qsizetype written = 0;
                ok = writeWhole(target, bytes, &written);
                // A disk that filled mid-line keeps no half line for the next to run into. Cut
                // only when the file grew by our part alone: a copy that found the lock taken
                // writes without it, and its line must not go with ours.
                if (!ok && sized && lock == Lock::Held && target == fd && ::fstat(target, &after) == 0
                    && after.st_size == before.st_size + written)
                    (void)::ftruncate(target, before.st_size);
            }
            if (target >= 0 && target != fd)
                ::close(target);
        } else if (!bytes.isEmpty()) {
            ok = writeWhole(fd, bytes);
        }
        // Closing lets the lock go.
        ::close(fd);
        return ok;
    }
}

#else

// Elsewhere (Windows) a lock file beside the log stands in.
bool append(Log &log, const QByteArray &bytes)
{
    QLockFile lock(QDir(log.folder).filePath(fileName() + QStringLiteral(".lock")));
    bool held = lock.tryLock(log.lockBusy ? 0 : kLockWaitMs);
    log.lockBusy = !held;
    QFile file(currentPath(log));
    if (!file.open(QIODevice::Append | QIODevice::Unbuffered))
        return false;
    if (held) {
        const qint64 size = file.size();
        const bool full = bytes.isEmpty() ? size >= log.bound : size > 0 && size + bytes.size() > log.bound;
        if (full) {
            file.close();
            const QString previous = QDir(log.folder).filePath(previousFileName());
            QFile::remove(previous);
            const bool kept = QFile::rename(currentPath(log), previous);
            if (!file.open(kept ? QIODevice::Append | QIODevice::Unbuffered : QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
                return false;
        }
    }
    return bytes.isEmpty() || file.write(bytes) == bytes.size();
}

#endif

QString levelWord(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return QStringLiteral("depuración");
    case QtInfoMsg: return QStringLiteral("información");
    case QtWarningMsg: return QStringLiteral("aviso");
    case QtCriticalMsg: return QStringLiteral("error");
    case QtFatalMsg: return QStringLiteral("error grave");
    }
    return QString();
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    Log &log = theLog();
    const QString masked = maskPasswords(message);
    if (!inHandler) {
        inHandler = true;
        QMutexLocker lock(&log.mutex);
        // Every line tries the file again: a folder that was out of reach for a moment, or a
        // disk that was full, takes the lines again once it can.
        if (log.active)
            log.reached = append(log, formatLine(levelWord(type), context.category, masked));
        lastLineReached = log.active && log.reached;
        inHandler = false;
    }
    // The terminal gets every message as before.
    if (QtMessageHandler previous = log.previous.load())
        previous(type, context, masked);
}

QString detailsFor(const QString &file)
{
    return QStringLiteral("Los detalles quedan en el archivo: ") + QDir::toNativeSeparators(file);
}

} // namespace

QString fileName() { return QStringLiteral("Vireldo.log"); }
QString previousFileName() { return QStringLiteral("Vireldo anterior.log"); }

Scope::Scope(const QString &folder, qint64 bound)
{
    Log &log = theLog();
    {
        QMutexLocker lock(&log.mutex);
        log.folder = folder;
        log.bound = qMax<qint64>(bound, 1);
        log.active = true;
        log.lockBusy = false;
        log.lockRefusalSaid = false;
        // A file already past its bound from an earlier run is set aside at the start.
        log.reached = append(log, QByteArray());
    }
    const QtMessageHandler before = qInstallMessageHandler(handler);
    if (before != handler)
        log.previous.store(before);
}

Scope::~Scope()
{
    Log &log = theLog();
    qInstallMessageHandler(log.previous.load());
    log.previous.store(nullptr);
    QMutexLocker lock(&log.mutex);
    log.active = false;
    log.reached = false;
}

bool Scope::writing() const
{
    Log &log = theLog();
    QMutexLocker lock(&log.mutex);
    return log.active && log.reached;
}

QString path()
{
    Log &log = theLog();
    QMutexLocker lock(&log.mutex);
    return log.active && log.reached ? currentPath(log) : QString();
}

QString detailsLine()
{
    const QString file = path();
    return file.isEmpty() ? QString() : detailsFor(file);
}

QString noteFailure(const QString &title, const QString &text, const QString &indent)
{
    lastLineReached = false;
    qCWarning(lcShown).noquote() << QStringLiteral("Error mostrado (%1): %2").arg(title.trimmed(), text.trimmed());
    // The box names the file only when what it tells is in it.
    QString file;
    if (lastLineReached) {
        Log &log = theLog();
        QMutexLocker lock(&log.mutex);
        file = currentPath(log);
    }
    return file.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + indent + detailsFor(file);
}

QString maskPasswords(const QString &text)
{
    if (!text.contains(QLatin1Char('=')))
        return text;
    // One per thread: the log is written from the workers too.
    thread_local const QRegularExpression passwordValue(
        QStringLiteral(R"((\b(?:password|pwd)\s*=\s*)(\{(?:[^}]|\}\})*\}|"(?:[^"]|"")*"|'(?:[^']|'')*'|[^;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    masked.replace(passwordValue, QStringLiteral("\\1********"));
    return masked;
}

} // namespace programlog
