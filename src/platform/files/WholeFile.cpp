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
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

namespace {

std::filesystem::path nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    const QByteArray b = QFile::encodeName(path);
    return std::filesystem::path(std::string(b.constData(), size_t(b.size())));
#endif
}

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

QString keptFileNote(const QString &path)
{
    return nameTaken(path) && !QFileInfo(path).isDir() ? QStringLiteral("; el que ya estaba en la carpeta quedó como estaba.") : QStringLiteral(".");
}

WholeFile::WholeFile(const QString &finalPath) : m_final(QFileInfo(finalPath).absoluteFilePath()) {}

WholeFile::~WholeFile()
{
    if (!m_committed && !m_temp.isEmpty()) {
        m_file.close();
        QFile::remove(m_temp);
    }
}

std::function<void()> WholeFile::removal() const
{
    if (m_temp.isEmpty())
        return [] {};
    return [path = nativePath(m_temp)] {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    };
}

void WholeFile::giveUp()
{
    m_file.close();
    m_temp.clear();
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
        QFile::remove(m_temp);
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
        m_temp = folder.filePath(QLatin1String(kTempPrefix)
                                 + QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                                 + QLatin1String(kTempSuffix));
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
    struct stat made{};
    if (::fstat(m_file.handle(), &made) == 0) {
        m_device = quint64(made.st_dev);
        m_inode = quint64(made.st_ino);
    }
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
    return std::make_shared<HeldFile>(-1, m_temp);
#else
    const int handle = ::fcntl(m_file.handle(), F_DUPFD_CLOEXEC, 0);
    if (handle < 0) {
        fail(errno);
        return nullptr;
    }
    return std::make_shared<HeldFile>(handle, m_temp);
#endif
}

bool WholeFile::commit()
{
    if (m_temp.isEmpty())
        return false;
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
#else
    if (::fsync(m_file.handle()) != 0 && errno != EINVAL)
        return fail(errno);
    // What the name names at the rename must be the file written.
    struct stat named{};
    if (::lstat(QFile::encodeName(m_temp).constData(), &named) != 0 || quint64(named.st_dev) != m_device
        || quint64(named.st_ino) != m_inode)
        return replacedByAnother();
#endif
    std::error_code ec;
    std::filesystem::rename(nativePath(m_temp), nativePath(m_final), ec);
    if (ec)
        return fail(ec.value());
#ifndef Q_OS_WIN
    // The rename takes whatever the temporary name names at that moment: another program may
    // have swapped it since the look above. What the final name names now must be the file
    // written; another one put there through our name goes, as it would from the temporary name.
    const QByteArray finalName = QFile::encodeName(m_final);
    struct stat landed{};
    const bool landedThere = ::lstat(finalName.constData(), &landed) == 0;
    if (!landedThere || quint64(landed.st_dev) != m_device || quint64(landed.st_ino) != m_inode) {
        if (landedThere)
            ::unlink(finalName.constData());
        return replacedByAnother();
    }
#endif
    m_file.close();
    m_committed = true;
    return true;
}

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

QFile *HeldFile::byName() const
{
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
