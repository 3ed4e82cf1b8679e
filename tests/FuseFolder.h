#pragma once

// A folder seen through FUSE, as a clerk's network or cloud folder often is: a bindfs mount of a
// temporary folder (packages bindfs and fuse3). There RENAME_NOREPLACE and RENAME_EXCHANGE are
// refused and links work, and the kernel keeps what it learnt of a name's file (its size) for
// `cacheSeconds`; a test that depends on that cache asks for longer than it runs. A file held
// through the mount (O_PATH) keeps no number of the disk below its own: removed, its number may
// go to a new file there (on a disk that gives freed numbers again, OnDisk). Not mounted where
// the machine has no bindfs or no FUSE device, or the user may not mount: why() says which.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

class FuseFolder
{
public:
    // Where the mounted folder really is: in memory where the machine has such a folder (a disk's
    // syncs would make many saves slow), or in the temporary folder's file system.
    enum Below { InMemory, OnDisk };

    explicit FuseFolder(int cacheSeconds = 1, Below below = InMemory)
        : m_dir(below == InMemory && QFileInfo(QStringLiteral("/dev/shm")).isDir() && QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                    ? QStringLiteral("/dev/shm/fuse-XXXXXX")
                    : QDir::tempPath() + QStringLiteral("/fuse-XXXXXX"))
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("disco")));
        QDir().mkpath(m_dir.filePath(QStringLiteral("fuse")));
        const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
        m_unmount = QStandardPaths::findExecutable(QStringLiteral("fusermount3"));
        if (bindfs.isEmpty() || m_unmount.isEmpty()) {
            m_why = QStringLiteral("bindfs and fusermount3 (packages bindfs, fuse3) are not installed");
            return;
        }
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) {
            m_why = QStringLiteral("this machine has no /dev/fuse");
            return;
        }
        QProcess mount;
        mount.setProcessChannelMode(QProcess::MergedChannels);
        mount.start(bindfs, {QStringLiteral("-o"), QStringLiteral("attr_timeout=%1,entry_timeout=%1").arg(cacheSeconds),
                             m_dir.filePath(QStringLiteral("disco")), path()});
        // bindfs returns once the mount is there, leaving its daemon behind.
        if (!mount.waitForFinished(30000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0) {
            m_why = QStringLiteral("bindfs could not mount: ") + QString::fromLocal8Bit(mount.readAll()).trimmed();
            mount.kill();
            mount.waitForFinished();
            return;
        }
        m_mounted = true;
    }
    ~FuseFolder()
    {
        if (m_mounted)
            QProcess::execute(m_unmount, {QStringLiteral("-u"), QStringLiteral("-z"), path()});
    }
    FuseFolder(const FuseFolder &) = delete;
    FuseFolder &operator=(const FuseFolder &) = delete;

    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }
    // The folder through FUSE.
    QString path() const { return m_dir.filePath(QStringLiteral("fuse")); }
    QString filePath(const QString &name) const { return QDir(path()).filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_unmount, m_why;
    bool m_mounted = false;
};
