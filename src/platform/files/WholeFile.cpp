#include "WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QStorageInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

namespace {

#ifdef Q_OS_WIN
std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(path.toStdWString());
}
#endif

// The system's number of a failed QFile call; Qt keeps only its English text.
int lastErrorNumber(const QFile &f, int saved)
{
    if (f.error() == QFileDevice::ResourceError)
        return ENOSPC;
    return saved;
}

constexpr char kTempPrefix[] = ".~vireldo";
constexpr char kTempSuffix[] = ".tmp";

// A name WholeFile gives its temporary files: the prefix, eight hexadecimal digits, the suffix.
bool temporaryName(const QString &name)
{
    const qsizetype prefix = qsizetype(sizeof kTempPrefix) - 1, suffix = qsizetype(sizeof kTempSuffix) - 1;
    if (name.size() != prefix + 8 + suffix || !name.startsWith(QLatin1String(kTempPrefix))
        || !name.endsWith(QLatin1String(kTempSuffix)))
        return false;
    for (qsizetype i = prefix; i < prefix + 8; ++i) {
        const char16_t c = name[i].unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

QString newTemporaryName(const QDir &folder)
{
    return folder.filePath(QLatin1String(kTempPrefix)
                           + QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                           + QLatin1String(kTempSuffix));
}

#ifndef Q_OS_WIN
bool marks(const QString &path, quint64 device, quint64 inode)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode) && quint64(st.st_dev) == device
           && quint64(st.st_ino) == inode;
}

// Removes what `path` names when that is the given file. No call removes a name only if it
// names a given file, and another program may swap the name between a look and an unlink:
// what the name names is moved first to a new name of our own, looked at there, and put back
// when it is another file.
void removeIfItIs(const QString &path, quint64 device, quint64 inode)
{
    const QByteArray name = QFile::encodeName(path);
#ifdef RENAME_NOREPLACE
    const QDir folder = QFileInfo(path).absoluteDir();
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString aside = newTemporaryName(folder);
        const QByteArray asideName = QFile::encodeName(aside);
        if (::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, asideName.constData(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST)
                continue;
            if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP)
                return;   // nothing there any more, or nothing we may move
            break;
        }
        if (marks(aside, device, inode))
            ::unlink(asideName.constData());
        else
            ::renameat2(AT_FDCWD, asideName.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE);
        return;
    }
#endif
    if (marks(path, device, inode))
        ::unlink(name.constData());
}
#endif

} // namespace

int removeStaleTemporaries(const QString &folder)
{
    // A save writes its temporary file from start to end in seconds or minutes, so its time
    // keeps moving; one untouched for a day was left by a run that is gone (killed, or a
    // machine that went down). Another instance saving into a shared folder is never that old.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-kStaleTemporarySeconds);
    int removed = 0;
    QDirIterator it(folder, {QLatin1String(kTempPrefix) + QLatin1Char('*') + QLatin1String(kTempSuffix)},
                    QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (!temporaryName(info.fileName()) || info.isSymLink() || !info.isFile())
            continue;
        const QDateTime changed = info.lastModified();
        if (changed.isValid() && changed < before && QFile::remove(info.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

namespace {

// removeStaleTemporaries at a folder's first save, then at most once an hour: a run that saves
// thousands of files into one folder (a contract per employee) would otherwise read the whole
// folder again for each of them. What it removes has stood a day; an hour more changes nothing.
void removeStaleTemporariesNowAndThen(const QString &folder)
{
    constexpr qint64 kAgainAfterMs = 60 * 60 * 1000;
    static QMutex lock;
    static QHash<QString, qint64> lookedAt;   // folder -> when, on `clock`
    static QElapsedTimer clock;
    const QString key = QDir(folder).absolutePath();
    {
        const QMutexLocker locked(&lock);
        if (!clock.isValid())
            clock.start();
        const auto last = lookedAt.constFind(key);
        if (last != lookedAt.cend() && clock.elapsed() - *last < kAgainAfterMs)
            return;
        lookedAt.insert(key, clock.elapsed());
    }
    removeStaleTemporaries(folder);
}

} // namespace

QString writeFailureReason(const QString &folder, int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("no hay espacio suficiente en el disco");
    case EFBIG: return QStringLiteral("el archivo excede el tamaño que el sistema permite");
    case EACCES:
    case EPERM:
    case EROFS: return QStringLiteral("sin permiso de escritura");
    case EISDIR: return QStringLiteral("es una carpeta, no un archivo");
    default: break;
    }
    const QFileInfo where(folder);
    if (!where.isDir())
        return QStringLiteral("la carpeta no existe");
    if (!where.isWritable())
        return QStringLiteral("sin permiso de escritura");
    // Writers that keep no error number (the workbook's zip) fail this way on a full disk.
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() < 1024 * 1024)
        return QStringLiteral("no hay espacio suficiente en el disco");
    return QStringLiteral("falló la escritura en el disco");
}

bool nameTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

NameMark NameMark::of(const QString &path)
{
    NameMark mark;
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    mark.taken = info.exists() || info.isSymLink();
    mark.folder = info.isDir() && !info.isSymLink();
#else
    struct stat st{};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
        mark.taken = true;
        mark.folder = S_ISDIR(st.st_mode);
        mark.device = quint64(st.st_dev);
        mark.inode = quint64(st.st_ino);
    }
#endif
    return mark;
}

QString keptFileNote(const QString &path, const NameMark &before)
{
    const NameMark now = NameMark::of(path);
    const bool hadFile = before.taken && !before.folder;
    if (hadFile && now == before)
        return QStringLiteral("; el que ya estaba en la carpeta quedó como estaba.");
    if (hadFile && !now.taken)
        return QStringLiteral("; el que ya estaba en la carpeta ya no está.");
    if (hadFile)
        return QStringLiteral("; el que ya estaba en la carpeta fue reemplazado por otro archivo, no por el que se escribía.");
    if (now.taken && !now.folder && !(now == before))
        return QStringLiteral("; en la carpeta quedó otro archivo con ese nombre, no el que se escribía.");
    return QStringLiteral(".");
}

WholeFile::WholeFile(const QString &finalPath)
    : m_final(QFileInfo(finalPath).absoluteFilePath()), m_before(NameMark::of(m_final))
{
}

WholeFile::~WholeFile()
{
    if (!m_committed && !m_temp.isEmpty()) {
        m_file.close();
        removeTemporary();
    }
}

bool WholeFile::ours(const NameMark &mark) const
{
    return mark.taken && !mark.folder && mark.device == m_device && mark.inode == m_inode;
}

// Only the file made goes: what another program put under the temporary name is not ours to
// remove (a link of its own, the earlier file an exchange left there).
void WholeFile::removeTemporary()
{
#ifdef Q_OS_WIN
    QFile::remove(m_temp);
#else
    removeIfItIs(m_temp, m_device, m_inode);
#endif
}

std::function<void()> WholeFile::removal() const
{
    if (m_temp.isEmpty())
        return [] {};
    return [path = m_temp, device = m_device, inode = m_inode] {
#ifdef Q_OS_WIN
        std::error_code ec;
        std::filesystem::remove(nativePath(path), ec);
#else
        removeIfItIs(path, device, inode);
#endif
    };
}

void WholeFile::giveUp()
{
    m_file.close();
    m_temp.clear();
}

QString WholeFile::earlierFileNote() const
{
    return keptFileNote(m_final, m_before);
}

bool WholeFile::replacedByAnother()
{
    fail(0);
    m_error = QStringLiteral("otro programa puso otro archivo en lugar del que se escribía");
    return false;
}

bool WholeFile::fail(int errorNumber)
{
    m_error = writeFailureReason(QFileInfo(m_final).absolutePath(), errorNumber);
    m_file.close();
    if (!m_temp.isEmpty())
        removeTemporary();
    m_temp.clear();
    return false;
}

bool WholeFile::create(bool ownerOnly)
{
    const QFileInfo target(m_final);
    if (target.isDir() && !target.isSymLink()) {
        m_error = QStringLiteral("es una carpeta, no un archivo");
        return false;
    }
    const QDir folder = target.absoluteDir();
    if (!folder.exists()) {
        m_error = QStringLiteral("la carpeta no existe");
        return false;
    }
    // What a killed save left here would take the room this one needs.
    removeStaleTemporariesNowAndThen(folder.path());
    // NewOnly creates the file exclusively: a planted link under the name is never followed.
    // Open for reading too: a writer holding it may read back what it wrote.
    for (int attempt = 0; attempt < 20; ++attempt) {
        m_temp = newTemporaryName(folder);
        m_file.setFileName(m_temp);
        errno = 0;
        if (m_file.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered))
            break;
        const int why = errno;
        m_temp.clear();
        if (why != EEXIST)
            return fail(lastErrorNumber(m_file, why));
    }
    if (m_temp.isEmpty())
        return fail(EEXIST);
#ifndef Q_OS_WIN
    // Known by these, the file is told from whatever else comes under its names.
    struct stat made{};
    if (::fstat(m_file.handle(), &made) != 0) {
        const int why = errno;
        m_file.close();
        ::unlink(QFile::encodeName(m_temp).constData());   // made exclusively a moment ago
        m_temp.clear();
        return fail(why);
    }
    m_device = quint64(made.st_dev);
    m_inode = quint64(made.st_ino);
#endif
    if (ownerOnly)
        m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    else if (target.isFile() && !target.isSymLink())
        m_file.setPermissions(target.permissions());
    return true;
}

bool WholeFile::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        errno = 0;
        const qint64 n = m_file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return fail(lastErrorNumber(m_file, errno));
        done += qsizetype(n);
    }
    return true;
}

bool WholeFile::close()
{
    if (!m_file.isOpen())
        return true;
    errno = 0;
    if (!m_file.flush())
        return fail(lastErrorNumber(m_file, errno));
    m_file.close();
    return true;
}

std::shared_ptr<const HeldFile> WholeFile::hold()
{
    if (!m_file.isOpen()) {
        m_error = writeFailureReason(QFileInfo(m_final).absolutePath(), EBADF);
        return nullptr;
    }
#ifdef Q_OS_WIN
    auto held = std::make_shared<HeldFile>(-1, m_temp);
#else
    const int handle = ::fcntl(m_file.handle(), F_DUPFD_CLOEXEC, 0);
    if (handle < 0) {
        fail(errno);
        return nullptr;
    }
    auto held = std::make_shared<HeldFile>(handle, m_temp);
#endif
    m_held.push_back(held);
    return held;
}

bool WholeFile::commit()
{
    if (m_temp.isEmpty())
        return false;
    for (const std::weak_ptr<const HeldFile> &h : m_held)
        if (const std::shared_ptr<const HeldFile> held = h.lock())
            held->letGoOfName();
    // Closed since create() (a writer that opened it by name): the name is opened again only
    // if it still names the file written, never through a link.
    if (!m_file.isOpen()) {
#ifdef Q_OS_WIN
        if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            return fail(lastErrorNumber(m_file, errno));
#else
        const int handle = ::open(QFile::encodeName(m_temp).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (handle < 0)
            return errno == ELOOP || errno == ENOENT ? replacedByAnother() : fail(errno);
        struct stat opened{};
        if (::fstat(handle, &opened) != 0 || quint64(opened.st_dev) != m_device || quint64(opened.st_ino) != m_inode) {
            ::close(handle);
            return replacedByAnother();
        }
        if (!m_file.open(handle, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            ::close(handle);
            return fail(EBADF);
        }
#endif
    }
    // The bytes must be on the disk before the name points at them.
    errno = 0;
    if (!m_file.flush())
        return fail(lastErrorNumber(m_file, errno));
#ifdef Q_OS_WIN
    if (_commit(m_file.handle()) != 0)
        return fail(errno);
    // Windows renames no open file.
    m_file.close();
    std::error_code ec;
    std::filesystem::rename(nativePath(m_temp), nativePath(m_final), ec);
    if (ec)
        return fail(ec.value());
    return saved();
#else
    if (::fsync(m_file.handle()) != 0 && errno != EINVAL)
        return fail(errno);
    return putInPlace();
#endif
}

bool WholeFile::saved()
{
    m_file.close();
    m_committed = true;
    return true;
}

#ifndef Q_OS_WIN

namespace {

// Our saves of one folder take their turns at the names, in this process and (where the
// system locks folders) in others: two of them exchanging one name at once could not tell
// each other's file from one another program swapped in. Held for a few system calls; a lock
// another program keeps longer is waited for two seconds at most, then the save goes on.
class FolderTurn
{
public:
    explicit FolderTurn(const QByteArray &folder)
    {
        s_lock.lock();
        m_folder = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_folder < 0)
            return;
        QElapsedTimer waited;
        waited.start();
        while (::flock(m_folder, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK && waited.elapsed() < 2000)
            ::usleep(200);
    }
    ~FolderTurn()
    {
        if (m_folder >= 0)
            ::close(m_folder);
        s_lock.unlock();
    }
    FolderTurn(const FolderTurn &) = delete;
    FolderTurn &operator=(const FolderTurn &) = delete;

private:
    static QMutex s_lock;
    int m_folder = -1;
};

QMutex FolderTurn::s_lock;

#ifdef RENAME_EXCHANGE
// A file system that exchanges no names (some network and FUSE ones) or an older kernel.
bool noExchangeHere(int errorNumber)
{
    return errorNumber == EINVAL || errorNumber == ENOSYS || errorNumber == ENOTSUP || errorNumber == EOPNOTSUPP;
}
#endif

} // namespace

// The file takes the final name while that name keeps whatever else it held until the file is
// seen under it: an exchange of the two names, or a rename that replaces nothing when the final
// name is free. A plain rename where neither is possible.
bool WholeFile::putInPlace()
{
    const QByteArray temp = QFile::encodeName(m_temp), finalName = QFile::encodeName(m_final);
    const FolderTurn turn(QFile::encodeName(QFileInfo(m_final).absolutePath()));
    // The final name may come or go between the look and the exchange; a few more tries.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const NameMark before = NameMark::of(m_final);
        if (before.folder)
            return fail(EISDIR);
        if (!ours(NameMark::of(m_temp)))
            return replacedByAnother();
#ifdef RENAME_EXCHANGE
        if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, finalName.constData(),
                        before.taken ? RENAME_EXCHANGE : RENAME_NOREPLACE)
            == 0)
            return settle(before);
        const int why = errno;
        if (why == EEXIST || why == ENOENT)
            continue;   // the final name came or went, or the temporary went (told above)
        if (!noExchangeHere(why))
            return fail(why);
#endif
        // Nothing can be put back here: a file swapped in under the temporary name since the
        // look above stays under the final name, told as another program's, never as saved.
        if (::rename(temp.constData(), finalName.constData()) != 0)
            return fail(errno);
        return ours(NameMark::of(m_final)) ? saved() : replacedByAnother();
    }
    return fail(EBUSY);
}

#ifdef RENAME_EXCHANGE
// Right after the exchange (or the rename into a free name): the final name holds the file
// written, or what another program put under the temporary name between the look and the
// exchange, the earlier file then under the temporary name. The final name ends holding the
// file written (saved) or the one it held before (refused); the earlier file goes only once it
// is seen to be that file under the temporary name.
bool WholeFile::settle(const NameMark &before)
{
    const QByteArray temp = QFile::encodeName(m_temp), finalName = QFile::encodeName(m_final);
    for (int round = 0; round < 8; ++round) {
        const NameMark now = NameMark::of(m_final);
        if (ours(now)) {
            if (before.taken && !before.folder)
                removeIfItIs(m_temp, before.device, before.inode);
            return saved();
        }
        if (now == before)
            return replacedByAnother();
        // Another file under the final name: back under the temporary name with it, which
        // returns what the exchange took from the final name. Where that is gone too, the
        // other file stays rather than nothing.
        int moved = 0;
        if (now.taken && before.taken)
            moved = ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, finalName.constData(), RENAME_EXCHANGE);
        else if (now.taken)
            moved = ::renameat2(AT_FDCWD, finalName.constData(), AT_FDCWD, temp.constData(), RENAME_NOREPLACE);
        else
            moved = ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, finalName.constData(), RENAME_NOREPLACE);
        if (moved != 0)
            break;
    }
    // Still neither: the note of the failure tells what the final name holds.
    return replacedByAnother();
}
#endif

#endif

HeldFile::HeldFile(int handle, const QString &temporaryPath) : m_handle(handle), m_temp(temporaryPath) {}

HeldFile::~HeldFile()
{
#ifndef Q_OS_WIN
    if (m_handle >= 0)
        ::close(m_handle);
#endif
}

QByteArray HeldFile::name() const
{
#ifdef VIRELDO_FILES_BY_HANDLE
    // Opens the file behind the handle, not what the folder names now.
    if (m_handle >= 0)
        return QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(m_handle);
#endif
    return QFile::encodeName(m_temp);
}

void HeldFile::letGoOfName() const
{
    m_byName.reset();
    m_nameLetGo = true;
}

QFile *HeldFile::byName() const
{
    if (m_nameLetGo)
        return nullptr;
    if (!m_byName) {
        auto file = std::make_unique<QFile>(m_temp);
        if (!file->open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
            return nullptr;
        m_byName = std::move(file);
    }
    return m_byName.get();
}

qint64 HeldFile::size() const
{
#ifdef VIRELDO_FILES_BY_HANDLE
    struct stat st{};
    return ::fstat(m_handle, &st) == 0 ? qint64(st.st_size) : -1;
#else
    QFile *file = byName();
    return file ? file->size() : -1;
#endif
}

qint64 HeldFile::readAt(quint64 at, char *into, qint64 count) const
{
#ifdef VIRELDO_FILES_BY_HANDLE
    for (;;) {
        const ssize_t n = ::pread(m_handle, into, size_t(count), off_t(at));
        if (n >= 0 || errno != EINTR)
            return qint64(n);
    }
#else
    QFile *file = byName();
    return file && file->seek(qint64(at)) ? file->read(into, count) : -1;
#endif
}

bool HeldFile::writeAt(quint64 at, const char *bytes, qint64 count) const
{
#ifdef VIRELDO_FILES_BY_HANDLE
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(m_handle, bytes + done, size_t(count - done), off_t(at + quint64(done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += qint64(n);
    }
    return true;
#else
    QFile *file = byName();
    if (!file || !file->seek(qint64(at)))
        return false;
    qint64 done = 0;
    while (done < count) {
        const qint64 n = file->write(bytes + done, count - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
#endif
}

bool HeldFile::truncate() const
{
#ifdef VIRELDO_FILES_BY_HANDLE
    return ::ftruncate(m_handle, 0) == 0;
#else
    QFile *file = byName();
    return file && file->resize(0);
#endif
}

void HeldFile::sync() const
{
#ifdef Q_OS_WIN
    QFile file(m_temp);
    if (file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        _commit(file.handle());
#else
    if (m_handle >= 0)
        ::fsync(m_handle);
#endif
}

bool writeWhole(const QString &path, const QByteArray &bytes, QString *error, bool ownerOnly)
{
    WholeFile file(path);
    if (file.create(ownerOnly) && file.write(bytes) && file.commit())
        return true;
    if (error)
        *error = file.error();
    return false;
}

} // namespace files
