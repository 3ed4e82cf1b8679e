#include "ProgramLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>

#include <atomic>

namespace programlog {

namespace {

Q_LOGGING_CATEGORY(lcShown, "vireldo.error")

struct Log
{
    QMutex mutex;
    QFile file;
    QString folder;
    qint64 bound = kDefaultBound;
    qint64 size = 0;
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

bool openCurrent(Log &log, QIODevice::OpenMode mode)
{
    log.file.setFileName(currentPath(log));
    if (!log.file.open(mode | QIODevice::WriteOnly)) {
        log.size = 0;
        return false;
    }
    log.size = log.file.size();
    return true;
}

// The current file becomes the previous one, the one before is dropped, and a new one starts.
bool rotate(Log &log)
{
    log.file.close();
    const QString previous = QDir(log.folder).filePath(previousFileName());
    QFile::remove(previous);
    if (QFile::rename(currentPath(log), previous))
        return openCurrent(log, QIODevice::Append);
    // What cannot be kept aside is started over, so the file stays within its bound.
    return openCurrent(log, QIODevice::Truncate);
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
            const QByteArray bytes = text.toUtf8() + "\r\n";
            if (log.size > 0 && log.size + bytes.size() > log.bound)
                log.writing = rotate(log);
            if (log.writing && log.file.write(bytes) == bytes.size()) {
                log.size += bytes.size();
                log.file.flush();
            }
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
        log.writing = openCurrent(log, QIODevice::Append);
        // A file already past its bound from an earlier run is set aside at the start.
        if (log.writing && log.size >= log.bound)
            log.writing = rotate(log);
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
    log.file.close();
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
