#include "NameMark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

#ifdef Q_OS_WIN

namespace {

NameMark fromInformation(HANDLE handle)
{
    NameMark mark;
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info))
        return mark;
    mark.taken = true;
    mark.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    mark.device = info.dwVolumeSerialNumber;
    mark.inode = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return mark;
}

} // namespace

NameMark NameMark::look(const QString &path)
{
    // The link itself, not what it points at; no sharing refused to anyone.
    const HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    NameMark mark = fromInformation(handle);
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    if (!mark.taken) {
        const QFileInfo info(path);
        mark.taken = info.exists() || info.isSymLink();
        mark.folder = info.isDir() && !info.isSymLink();
    }
    return mark;
}

// Windows refuses to replace a name whose file is held open: the earlier file is not held.
NameMark NameMark::of(const QString &path)
{
    return look(path);
}

NameMark NameMark::ofHandle(int handle)
{
    return fromInformation(reinterpret_cast<HANDLE>(_get_osfhandle(handle)));
}

bool NameMark::stillNamed() const
{
    return true;
}

#else

namespace {

NameMark fromStat(const struct stat &st)
{
    NameMark mark;
    mark.taken = true;
    mark.folder = S_ISDIR(st.st_mode);
    mark.device = quint64(st.st_dev);
    mark.inode = quint64(st.st_ino);
    return mark;
}

#ifdef O_PATH
constexpr int kHoldFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;   // no read, no side effect, a link itself
#else
constexpr int kHoldFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
#endif

} // namespace

NameMark NameMark::look(const QString &path)
{
    struct stat st{};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return fromStat(st);
}

NameMark NameMark::of(const QString &path)
{
    const int handle = ::open(QFile::encodeName(path).constData(), kHoldFlags);
    if (handle < 0)
        return look(path);   // nothing there, or nothing we may hold (a link without O_PATH): a look
    NameMark mark = ofHandle(handle);
    if (!mark.taken) {
        ::close(handle);
        return look(path);
    }
    mark.m_held = std::shared_ptr<const int>(new int(handle), [](const int *held) {
        ::close(*held);
        delete held;
    });
    return mark;
}

NameMark NameMark::ofHandle(int handle)
{
    struct stat st{};
    if (::fstat(handle, &st) != 0)
        return {};
    return fromStat(st);
}

bool NameMark::stillNamed() const
{
    if (!m_held)
        return true;
    struct stat st{};
    return ::fstat(*m_held, &st) == 0 && st.st_nlink > 0 && quint64(st.st_ino) == inode;
}

#endif

QString keptFileNote(const QString &path, const NameMark &before)
{
    const NameMark now = NameMark::look(path);
    const bool hadFile = before.taken && !before.folder;
    if (hadFile && now == before && before.stillNamed())
        return QStringLiteral("; el que ya estaba en la carpeta quedó como estaba.");
    if (hadFile && !now.taken)
        return QStringLiteral("; el que ya estaba en la carpeta ya no está.");
    if (hadFile)
        return QStringLiteral("; el que ya estaba en la carpeta fue reemplazado por otro archivo, no por el que se escribía.");
    if (now.taken && !now.folder && !(now == before))
        return QStringLiteral("; en la carpeta quedó otro archivo con ese nombre, no el que se escribía.");
    return QStringLiteral(".");
}

} // namespace files
