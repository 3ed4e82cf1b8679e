#pragma once

// The files this process holds open that are gone from their folders: a temporary file left
// open keeps its disk until the process ends.

#include <QDir>
#include <QFile>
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
