#include "WholeFile.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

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

} // namespace files
