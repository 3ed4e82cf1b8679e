#include "FolderTurn.h"

#include "WholeFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMutex>

#include <algorithm>
#include <cerrno>
#include <chrono>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace files {

namespace {

// One turn per folder in this process, made at the folder's first save and kept.
std::shared_ptr<std::timed_mutex> turnInProcess(const QString &folder)
{
    static QMutex lock;
    static QHash<QString, std::shared_ptr<std::timed_mutex>> turns;
    const QMutexLocker locked(&lock);
    std::shared_ptr<std::timed_mutex> &turn = turns[QDir(folder).absolutePath()];
    if (!turn)
        turn = std::make_shared<std::timed_mutex>();
    return turn;
}

} // namespace

FolderTurn::FolderTurn(const QString &folder)
{
    QElapsedTimer waited;
    waited.start();
    std::shared_ptr<std::timed_mutex> turn = turnInProcess(folder);
    if (!turn->try_lock_for(std::chrono::milliseconds(kFolderTurnWaitMs))) {
        m_refusal = QStringLiteral("el programa está guardando otro archivo en esa carpeta y no terminó; inténtelo de nuevo");
        return;
    }
#ifdef Q_OS_WIN
    // There a save replaces the name by a plain rename and never puts a file back: other copies
    // need not be kept out.
    m_inProcess = std::move(turn);
    m_held = true;
#else
    m_folder = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0) {
        m_refusal = writeFailureReason(folder, errno);
        turn->unlock();
        return;
    }
    // flock() waits without a limit; tries spaced from 0.1 ms to 5 ms instead.
    qint64 pauseUs = 100;
    for (;;) {
        if (::flock(m_folder, LOCK_EX | LOCK_NB) == 0) {
            m_inProcess = std::move(turn);
            m_held = true;
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            m_refusal = QStringLiteral("la carpeta no deja reservar su turno para guardar");
        else if (waited.elapsed() >= kFolderTurnWaitMs)
            m_refusal = QStringLiteral("otra copia del programa está guardando en esa carpeta y no terminó; inténtelo de nuevo");
        if (!m_refusal.isEmpty()) {
            ::close(m_folder);
            m_folder = -1;
            turn->unlock();
            return;
        }
        ::usleep(useconds_t(pauseUs));
        pauseUs = std::min<qint64>(pauseUs * 2, 5000);
    }
#endif
}

FolderTurn::~FolderTurn()
{
#ifndef Q_OS_WIN
    if (m_folder >= 0)
        ::close(m_folder);   // lets the lock go
#endif
    if (m_held)
        m_inProcess->unlock();
}

} // namespace files
