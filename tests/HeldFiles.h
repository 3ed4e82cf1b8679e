#pragma once

// The files this process holds open that are gone from their folders: a temporary file left
// open keeps its disk until the process ends.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

inline QStringList heldDeletedFiles()
{
    QStringList held;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.endsWith(QLatin1String(" (deleted)")))
            held << target;
    }
    held.sort();
    return held;
}

inline int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// Whether a descriptor of this process names `path` (a folder a save holds while it waits for
// the folder's turn, say).
inline bool holdsOpen(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (!canonical.isEmpty() && QFile::symLinkTarget(fds.filePath(fd)) == canonical)
            return true;
    return false;
}

// This process's children that ended and were never waited for.
inline int zombieChildren()
{
    const QByteArray parent = QByteArray::number(QCoreApplication::applicationPid());
    int zombies = 0;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1 && rest[0] == "Z" && rest[1] == parent)
            ++zombies;
    }
    return zombies;
}
