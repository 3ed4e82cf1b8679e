#include "FolderTurn.h"

#include "WholeFile.h"
#include "WorkPulse.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMutex>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace files {

namespace {

// One turn per folder in this process, made at the folder's first save and kept.
std::shared_ptr<std::mutex> turnInProcess(const QString &folder)
{
    static QMutex lock;
    static QHash<QString, std::shared_ptr<std::mutex>> turns;
    const QMutexLocker locked(&lock);
    std::shared_ptr<std::mutex> &turn = turns[QDir(folder).absolutePath()];
    if (!turn)
        turn = std::make_shared<std::mutex>();
    return turn;
}

#ifndef Q_OS_WIN
// 0 once this process holds the folder's lock; EWOULDBLOCK while another copy does.
int lockAcrossCopies(int folder)
{
    for (;;) {
        if (::flock(folder, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}
#endif

} // namespace

FolderTurn::FolderTurn(const QString &folder)
{
#ifndef Q_OS_WIN
    m_folder = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    m_readable = m_folder >= 0;
    // A folder one may write but not list (a drop folder) cannot be opened to be locked: there
    // the turn is this process's alone.
    if (m_folder < 0 && errno != EACCES) {
        m_refusal = writeFailureReason(folder, errno);
        return;
    }
#endif
    std::shared_ptr<std::mutex> turn = turnInProcess(folder);
    // Neither turn is held between tries: a beat may start another save on this thread, into
    // this folder too. Tries spaced from 0.1 ms to 5 ms; the time the beats take (a question
    // the clerk reads) is not waiting.
    QElapsedTimer clock;
    clock.start();
    qint64 beatingMs = 0;
    qint64 pauseUs = 100;
    try {
        for (;;) {
            bool anotherCopy = false;
            if (turn->try_lock()) {
#ifdef Q_OS_WIN
                // There a save replaces the name by a plain rename and never puts a file back:
                // other copies need not be kept out.
                const int locked = 0;
#else
                const int locked = m_readable ? lockAcrossCopies(m_folder) : 0;
#endif
                if (locked == 0) {
                    m_inProcess = std::move(turn);
                    m_held = true;
                    return;
                }
                turn->unlock();
                if (locked != EWOULDBLOCK) {
                    m_refusal = QStringLiteral("la carpeta no deja reservar su turno para guardar");
                    letGo();
                    return;
                }
                anotherCopy = true;
            }
            if (clock.elapsed() - beatingMs >= kFolderTurnWaitMs) {
                m_refusal = anotherCopy
                                ? QStringLiteral("otra copia del programa u otro programa está usando esa carpeta y no la liberó; inténtelo de nuevo")
                                : QStringLiteral("el programa está guardando otro archivo en esa carpeta y no terminó; inténtelo de nuevo");
                letGo();
                return;
            }
            const qint64 beatAt = clock.elapsed();
            workpulse::beatNow();
            beatingMs += clock.elapsed() - beatAt;
            std::this_thread::sleep_for(std::chrono::microseconds(pauseUs));
            pauseUs = std::min<qint64>(pauseUs * 2, 5000);
        }
    } catch (...) {
        letGo();
        throw;
    }
}

FolderTurn::~FolderTurn()
{
    letGoKeepingTheFolder();
    letGo();
}

void FolderTurn::letGoKeepingTheFolder()
{
    if (!m_held)
        return;
#ifndef Q_OS_WIN
    if (m_readable)
        ::flock(m_folder, LOCK_UN);
#endif
    m_held = false;
    m_inProcess->unlock();
}

void FolderTurn::letGo()
{
#ifndef Q_OS_WIN
    if (m_folder >= 0)
        ::close(m_folder);
#endif
    m_folder = -1;
}

int FolderTurn::syncNames(int fileHandle) const
{
#ifdef Q_OS_WIN
    // The moves there return once written through (SaveNames.cpp).
    Q_UNUSED(fileHandle);
    return 0;
#else
    // Some file systems sync no folder (EINVAL): their names are as durable as they get.
    if (m_readable)
        return ::fsync(m_folder) == 0 || errno == EINVAL ? 0 : errno;
#ifdef __linux__
    return ::syncfs(fileHandle) == 0 ? 0 : errno;
#else
    Q_UNUSED(fileHandle);
    ::sync();
    return 0;
#endif
#endif
}

} // namespace files
