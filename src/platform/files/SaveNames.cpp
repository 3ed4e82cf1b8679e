#include "SaveNames.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#endif

namespace files {

namespace {

const QLatin1String kPrefix(".~vireldo-");
const QLatin1String kSuffix(".tmp");
const QLatin1String kBirthSuffix(".new");
// An ending none of the program's files has, nor begins with the first three letters of one
// (Windows matches "*.ALT" against the short form of a name too, "AJE" here).
constexpr char kForeignSuffix[] = ".ajeno";

QString randomDigits()
{
    return QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

bool hexDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

} // namespace

QString newBirthName(const QDir &folder)
{
    return folder.filePath(kPrefix + randomDigits() + kBirthSuffix);
}

QString numberedName(const QDir &folder, quint64 inode)
{
    return folder.filePath(kPrefix + QString::number(inode, 16) + QLatin1Char('-') + randomDigits() + kSuffix);
}

std::optional<quint64> numberInName(const QString &fileName)
{
    if (!fileName.startsWith(kPrefix) || !fileName.endsWith(kSuffix))
        return std::nullopt;
    const QStringView middle = QStringView(fileName).mid(kPrefix.size(), fileName.size() - kPrefix.size() - kSuffix.size());
    const qsizetype dash = middle.indexOf(u'-');
    if (dash < 1 || dash > 16 || middle.size() - dash - 1 != 8 || !hexDigits(middle.left(dash)) || !hexDigits(middle.mid(dash + 1)))
        return std::nullopt;
    bool ok = false;
    const quint64 inode = middle.left(dash).toULongLong(&ok, 16);
    return ok ? std::optional<quint64>(inode) : std::nullopt;
}

QString foreignFileName(const QString &finalPath, int n)
{
    const QFileInfo info(finalPath);
    const QString mark = n <= 1 ? QStringLiteral("(otro programa) ") : QStringLiteral("(otro programa %1) ").arg(n);
    return info.absoluteDir().filePath(mark + info.fileName() + QLatin1String(kForeignSuffix));
}

#ifdef Q_OS_WIN

namespace {

int fromWindows(DWORD error)
{
    switch (error) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    default: return EIO;
    }
}

int move(const QString &from, const QString &to, DWORD flags)
{
    if (MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                    reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()), flags | MOVEFILE_WRITE_THROUGH))
        return 0;
    return fromWindows(GetLastError());
}

} // namespace

int exchangeNames(const QString &, const QString &)
{
    return kNoSuchMove;
}

int renameNoReplace(const QString &from, const QString &to)
{
    return move(from, to, 0);
}

int renameReplacing(const QString &from, const QString &to)
{
    return move(from, to, MOVEFILE_REPLACE_EXISTING);
}

int renameToNewName(const QString &from, const QString &to)
{
    return renameNoReplace(from, to);
}

#else

namespace {

// A file system that has no such move (some network and FUSE ones) or an older kernel.
bool noSuchMove(int errorNumber)
{
    return errorNumber == EINVAL || errorNumber == ENOSYS || errorNumber == ENOTSUP || errorNumber == EOPNOTSUPP;
}

// renameat2() with one of its flags: 0, the error, or kNoSuchMove.
#if defined(RENAME_NOREPLACE) && defined(RENAME_EXCHANGE)
constexpr unsigned kNoReplace = RENAME_NOREPLACE, kExchange = RENAME_EXCHANGE;
int flaggedMove(const QByteArray &f, const QByteArray &t, unsigned flag)
{
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), flag) == 0)
        return 0;
    return noSuchMove(errno) ? kNoSuchMove : errno;
}
#else
constexpr unsigned kNoReplace = 0, kExchange = 0;
int flaggedMove(const QByteArray &, const QByteArray &, unsigned)
{
    return kNoSuchMove;
}
#endif

// The system's move that replaces nothing.
int noReplaceMove(const QByteArray &f, const QByteArray &t)
{
    return flaggedMove(f, t, kNoReplace);
}

int lookThenMove(const QByteArray &f, const QString &to)
{
    if (NameMark::look(to).taken)
        return EEXIST;
    return ::rename(f.constData(), QFile::encodeName(to).constData()) == 0 ? 0 : errno;
}

} // namespace

int exchangeNames(const QString &a, const QString &b)
{
    return flaggedMove(QFile::encodeName(a), QFile::encodeName(b), kExchange);
}

int renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
    const int moved = noReplaceMove(f, t);
    if (moved != kNoSuchMove)
        return moved;
    // A second link refuses a taken name as well; then the first goes.
    if (::link(f.constData(), t.constData()) == 0) {
        ::unlink(f.constData());
        return 0;
    }
    if (errno != EPERM && !noSuchMove(errno))
        return errno;
    // No links either (some network file systems): a look, then the move.
    return lookThenMove(f, to);
}

int renameToNewName(const QString &from, const QString &to)
{
    const QByteArray f = QFile::encodeName(from);
    const int moved = noReplaceMove(f, QFile::encodeName(to));
    return moved != kNoSuchMove ? moved : lookThenMove(f, to);
}

int renameReplacing(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ? 0 : errno;
}

#endif

bool removeIfItIs(const QString &path, const NameMark &file, const QString &foreignBeside)
{
    // A held mark's file removed since has no name left: a file under `path` with its number is
    // another one, given the freed number (FUSE). Asked before the move: on some file systems the
    // moved file is no longer reached through the mark's handle.
    if (!file.taken || file.folder || !file.stillNamed())
        return false;
    const QDir folder = QFileInfo(path).absoluteDir();
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString aside = numberedName(folder, file.inode);
        const int moved = renameNoReplace(path, aside);
        if (moved == EEXIST)
            continue;
        if (moved != 0)
            return false;   // nothing there any more, or nothing we may move
        if (NameMark::look(aside).isFile(file))
            return QFile::remove(aside);
        // Another file. Under a name of ours it would stay hidden for good: given back beside
        // the file it was found for.
        if (!foreignBeside.isEmpty() && !giveForeignFileAName(aside, file, foreignBeside).isEmpty())
            return false;
        // Else back under its name. Where that name was taken meanwhile it keeps the aside one,
        // whose number is not its own: no sweep removes it.
        renameNoReplace(aside, path);
        return false;
    }
    return false;
}

QString giveForeignFileAName(const QString &path, const NameMark &ours, const QString &finalPath)
{
    const NameMark there = NameMark::look(path);
    if (!there.taken || there.isFile(ours))
        return {};
    for (int n = 1; n <= 100; ++n) {
        const QString name = foreignFileName(finalPath, n);
        const int moved = renameNoReplace(path, name);
        if (moved == EEXIST)
            continue;
        if (moved != 0)
            return {};
        if (NameMark::look(name).isFile(ours)) {   // swapped back to ours before the move
            removeIfItIs(name, ours);
            return {};
        }
        return name;
    }
    return {};
}

} // namespace files
