#pragma once

// The names a save gives and moves, and the moves themselves (see the protocol in WholeFile.cpp).
//
// A temporary file of ours is named ".~vireldo-" + its own file number in hexadecimal + "-" +
// eight random hexadecimal digits + ".tmp": a name of ours holding a file of another number
// holds something that is not ours (another program swapped it in, or it is the earlier file an
// exchange left there), which nothing of ours removes. A file is first made under a name
// without the number (".~vireldo-" + eight digits + ".new", never removed by the sweep) and
// moved to its numbered name as soon as its number is read from its handle.

#include "NameMark.h"

#include <QDir>
#include <QString>

#include <optional>

namespace files {

QString newBirthName(const QDir &folder);
// A new numbered name of ours for the file numbered `inode`.
QString numberedName(const QDir &folder, quint64 inode);
// The number a name of ours was given for, or none for any other name.
std::optional<quint64> numberInName(const QString &fileName);
// "(otro programa) NI0000001.ALT.ajeno", then "(otro programa 2) NI0000001.ALT.ajeno"... beside
// `finalPath` ("NI0000001.ALT"): the name another program's file gets when it was found under one
// of ours. It says whose file it is and for which name it was found, and starts and ends unlike
// the name it was found for, so that no picker's filter nor script that takes that kind of file
// ("*.ALT", "NI*.ALT") takes it for one.
QString foreignFileName(const QString &finalPath, int n);

// The moves: 0, or the system's error number. kNoSuchMove where the system or the file system has
// no such move.
constexpr int kNoSuchMove = -1;
// Exchanges the two names at once.
int exchangeNames(const QString &a, const QString &b);
// Moves `from` to `to` only where `to` is free (EEXIST otherwise).
int renameNoReplace(const QString &from, const QString &to);
// Moves `from` to `to`, replacing what `to` named.
int renameReplacing(const QString &from, const QString &to);
// Moves a file still to be written to `to`, a name of ours just made up (random digits nobody can
// have waited for), replacing nothing there, as renameNoReplace but never through a second link:
// some FUSE file systems keep the size a linked name's file had then, and the name would show the
// file empty once written. Where no such move exists, a look, then the move.
int renameToNewName(const QString &from, const QString &to);

// Whether a system renames a file while it is open (Windows does not).
#ifdef Q_OS_WIN
constexpr bool kRenamesOpenFiles = false;
#else
constexpr bool kRenamesOpenFiles = true;
#endif

// Removes what `path` names when that is the file `file`, and, for a held mark, only while that
// file still has a name (NameMark::stillNamed: on a file system that passes a removed file's
// number on, a new file may bear it; the look there and the removal are not one step, so a file
// given the number in between is not told apart). No call removes a name only if it names a given file, and
// another program may swap the name between a look and a removal: what the name names is moved
// first to a new numbered name of ours, looked at there, and removed, or, when it is anything
// else, put back under `path`; with `foreignBeside` (a name of ours is `path`, and that file not
// ours to hide there) given a foreignFileName beside `foreignBeside` instead. True when it was
// removed.
bool removeIfItIs(const QString &path, const NameMark &file, const QString &foreignBeside = {});

// Moves what `path` names, when it is anything but `ours`, to a free foreignFileName beside
// `finalPath`; the name it got, or empty when nothing was moved (what was moved and turned out to be
// `ours` is removed instead).
QString giveForeignFileAName(const QString &path, const NameMark &ours, const QString &finalPath);

} // namespace files

namespace files {

// removeStaleTemporaries (WholeFile.h) at a folder's first save in this process, then at most
// once an hour.
void removeStaleTemporariesNowAndThen(const QString &folder);

} // namespace files
