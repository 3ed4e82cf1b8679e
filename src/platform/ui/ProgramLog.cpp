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
#include <unistd.h>
#else
#include <QLockFile>
#include <optional>
#endif

namespace programlog {

namespace {

Q_LOGGING_CATEGORY(lcShown, "vireldo.error")

struct Log
{
    QMutex mutex;
    QString folder;
    qint64 bound = kDefaultBound;
    bool writing = false;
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

QString currentPath(const Log &log) { return QDir(log.folder).filePath(fileName()); }

// The current file becomes the previous one, the one before is dropped, and a new one starts.
bool rotate(const Log &log, QFile &file)
{
    file.close();
    const QString previous = QDir(log.folder).filePath(previousFileName());
    QFile::remove(previous);
    if (QFile::rename(currentPath(log), previous))
        return file.open(QIODevice::Append);
    // What cannot be kept aside is started over, so the file stays within its bound.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

// Held while a line is written; every copy of the program logging into the folder takes it.
// One that cannot be had in two seconds (a copy stopped while holding it, a folder that
// cannot be locked) is gone without: the line is still written, as by a copy alone.
class FolderLock
{
public:
    explicit FolderLock(const QString &folder)
    {
#ifdef Q_OS_UNIX
        // The folder itself, so that no lock file is left beside the log.
        m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            return;
        QDeadlineTimer deadline(2000);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR) && !deadline.hasExpired())
            QThread::usleep(500);
#else
        m_lock.emplace(QDir(folder).filePath(fileName() + QStringLiteral(".lock")));
        (void)m_lock->tryLock(2000);
#endif
    }
    ~FolderLock()
    {
#ifdef Q_OS_UNIX
        // Closing lets the lock go.
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
#ifdef Q_OS_UNIX
    int m_fd = -1;
#else
    std::optional<QLockFile> m_lock;
#endif
};

// Another copy of the program may log into the same folder. So every write opens the file
// that has the name now, and the file rolls over on its real size, under a lock every copy
// takes: no copy writes on into a file another has set aside, nor drops one another has just
// rolled over with lines in it. Empty bytes only roll over a file already at its bound.
// False when there is no file to write to.
bool append(const Log &log, const QByteArray &bytes)
{
    const FolderLock lock(log.folder);
    QFile file(currentPath(log));
    if (!file.open(QIODevice::Append))
        return false;
    const qint64 size = file.size();
    const bool full = bytes.isEmpty() ? size >= log.bound : size > 0 && size + bytes.size() > log.bound;
    if (full && !rotate(log, file))
        return false;
    file.write(bytes);
    return true;
}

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
        if (log.writing) {
            QString text = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char(' ')
                           + levelWord(type);
            const char *category = context.category;
            if (category && qstrcmp(category, "default") != 0)
                text += QLatin1Char(' ') + QString::fromUtf8(category);
            text += QStringLiteral(": ") + masked;
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            log.writing = append(log, text.toUtf8() + "\r\n");
        }
        inHandler = false;
    }
    // The terminal gets every message as before.
    if (QtMessageHandler previous = log.previous.load())
        previous(type, context, masked);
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
        // A file already past its bound from an earlier run is set aside at the start.
        log.writing = append(log, QByteArray());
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
    log.writing = false;
}

bool Scope::writing() const
{
    Log &log = theLog();
    QMutexLocker lock(&log.mutex);
    return log.writing;
}

QString path()
{
    Log &log = theLog();
    QMutexLocker lock(&log.mutex);
    return log.writing ? currentPath(log) : QString();
}

QString detailsLine()
{
    const QString file = path();
    return file.isEmpty() ? QString() : QStringLiteral("Los detalles quedan en el archivo: ") + QDir::toNativeSeparators(file);
}

QString noteFailure(const QString &title, const QString &text, const QString &indent)
{
    qCWarning(lcShown).noquote() << QStringLiteral("Error mostrado (%1): %2").arg(title.trimmed(), text.trimmed());
    const QString details = detailsLine();
    return details.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + indent + details;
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
