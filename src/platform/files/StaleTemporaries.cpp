// The sweep: temporary files a killed save left behind. Only what it can tell is ours goes: a
// regular file under a numbered name of ours (SaveNames.h) whose own number is the name's, untouched
// for a day. Anything else under such a name (another program's file swapped in, the earlier file
// an exchange left, a link, a folder) and every name of an older form stays.

#include "SaveNames.h"
#include "WholeFile.h"

#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace files {

int removeStaleTemporaries(const QString &folder)
{
    // A save writes its temporary file from start to end in seconds or minutes, so its time
    // keeps moving; one untouched for a day was left by a run that is gone (killed, or a
    // machine that went down). Another instance saving into a shared folder is never that old.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-kStaleTemporarySeconds);
    int removed = 0;
    QDirIterator it(folder, {QStringLiteral(".~vireldo-*.tmp")}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const std::optional<quint64> number = numberInName(info.fileName());
        if (!number || info.isSymLink() || !info.isFile())
            continue;
        const QDateTime changed = info.lastModified();
        if (!changed.isValid() || changed >= before)
            continue;
        const NameMark there = NameMark::look(info.absoluteFilePath());
        if (there.taken && !there.folder && there.inode == *number && removeIfItIs(info.absoluteFilePath(), there))
            ++removed;
    }
    return removed;
}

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

} // namespace files
