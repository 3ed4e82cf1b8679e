#pragma once
// Machines that fail to write, for tests of what the program does then.
// FileSizeLimit makes every write past a size fail (EFBIG) in this process, as a
// full disk fails it, and needs nothing; SmallDisk mounts a real tmpfs of a few
// kilobytes (root only: a test skips it elsewhere); ReadOnlyFolder makes a
// folder's files refuse every write, and BoundFolder puts a writable one inside it;
// ageFile dates what a save killed long ago would have left.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <ctime>
#include <optional>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Sets the modification time of a file, a folder or a link itself secondsAgo before now
// (negative: in the future).
inline bool ageFile(const QString &path, qint64 secondsAgo)
{
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = time(nullptr) - time_t(secondsAgo);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

// A folder whose files refuse writes, as a read-only share or a login without write
// permission leaves a database: for root (who writes through any file mode) a read-only
// mount of the folder over itself, else the write permissions taken from it and its
// files. Files opened before keep what they had.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder) : m_folder(folder)
    {
        const QByteArray where = QFile::encodeName(folder);
        if (geteuid() == 0) {
            m_mounted = mount(where.constData(), where.constData(), nullptr, MS_BIND, nullptr) == 0;
            m_readOnly = m_mounted
                         && mount(nullptr, where.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
            return;
        }
        const QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
            const QString path = dir.filePath(name);
            m_modes.append({path, QFile::permissions(path)});
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        m_modes.append({folder, QFile::permissions(folder)});
        m_readOnly = QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
        for (auto it = m_modes.crbegin(); it != m_modes.crend(); ++it)
            QFile::setPermissions(it->first, it->second);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    bool readOnly() const { return m_readOnly; }

private:
    QString m_folder;
    QList<std::pair<QString, QFile::Permissions>> m_modes;
    bool m_mounted = false;
    bool m_readOnly = false;
};

// A folder of elsewhere mounted over another (root only), with the write permission of the mount
// it comes from: a writable folder inside a read-only share.
class BoundFolder
{
public:
    BoundFolder(const QString &source, const QString &target) : m_target(target)
    {
        m_mounted = mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~BoundFolder()
    {
        if (m_mounted)
            umount2(QFile::encodeName(m_target).constData(), MNT_DETACH);
    }
    BoundFolder(const BoundFolder &) = delete;
    BoundFolder &operator=(const BoundFolder &) = delete;

    bool mounted() const { return m_mounted; }

private:
    QString m_target;
    bool m_mounted = false;
};

// A program folder as a read-only share leaves it, with its Reportes taking files: for root, whose
// read-only mount covers the folders inside, a writable folder of elsewhere is mounted on Reportes,
// as a share's writable folder is.
class ReadOnlyProgramFolder
{
public:
    explicit ReadOnlyProgramFolder(const QString &programFolder)
        : m_reports(QDir(programFolder).filePath(QStringLiteral("Reportes")))
    {
        QDir().mkpath(m_reports);
        m_locked.emplace(programFolder);
        if (m_locked->readOnly() && geteuid() == 0)
            m_bound.emplace(m_writable.path(), m_reports);
    }
    ReadOnlyProgramFolder(const ReadOnlyProgramFolder &) = delete;
    ReadOnlyProgramFolder &operator=(const ReadOnlyProgramFolder &) = delete;

    bool readOnly() const { return m_locked->readOnly(); }
    bool reportsTakeFiles() const { return geteuid() != 0 || (m_bound && m_bound->mounted()); }
    QString reports() const { return m_reports; }

private:
    QString m_reports;
    QTemporaryDir m_writable;
    std::optional<ReadOnlyFolder> m_locked;
    std::optional<BoundFolder> m_bound;
};

class SmallDisk
{
public:
    explicit SmallDisk(int kilobytes)
    {
        const QByteArray where = QFile::encodeName(m_dir.path());
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        m_mounted = mount("tmpfs", where.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // Fills the disk with one file, leaving less than `leftBytes` free.
    void fill(qint64 leftBytes = 0)
    {
        QFile filler(filePath(QStringLiteral("relleno.bin")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'x');
        while (true) {
            const qint64 n = filler.write(block);
            if (n < block.size())
                break;
        }
        filler.close();
        if (leftBytes > 0)
            filler.resize(filler.size() - leftBytes);
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
