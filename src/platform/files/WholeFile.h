#pragma once

#include "FilesByHandle.h"
#include "NameMark.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// Files the program writes are replaced only whole: the bytes go to a new file
// of a temporary name in the same folder, every write and the flush are
// checked, and only a complete file is put under the final name (the steps are
// written down in WholeFile.cpp). A full disk therefore leaves the old file (or
// none) and an error, never an empty or cut file under the final name. A
// symbolic link under the final name is replaced itself: nothing is ever
// written through a link to another folder.
namespace files {

class FolderTurn;

// The file WholeFile::create() made, held by a handle of its own. A writer that opens its
// output by name (a library) is given name(), which opens this very file whatever another
// program puts under the temporary name meanwhile; work that may go on after the WholeFile
// is gone (a save left to end on a thread of its own) keeps the file while it writes. Where
// files are not reached by their handles (kFilesByHandle false) name() and the reads and
// writes below go through the temporary name.
class HeldFile
{
public:
    explicit HeldFile(int handle, const QString &temporaryPath);
    ~HeldFile();
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    // For fopen and its kind, in the system's encoding.
    QByteArray name() const;
    // Puts on the disk what was written: the long part of a commit, for a caller to wait for
    // beside its beats; commit() then finds little left. What fails here, commit() meets
    // again and tells.
    void sync() const;

    // The file's size and bytes, read and written at a place (a package copied from one held
    // file into another), by one thread at a time. -1 or false when that fails.
    qint64 size() const;
    qint64 readAt(quint64 at, char *into, qint64 count) const;
    bool writeAt(quint64 at, const char *bytes, qint64 count) const;
    bool truncate() const;

private:
    friend class WholeFile;
    QFile *byName() const;
    // At the commit: a system that renames no open file (Windows) would refuse the rename while
    // the name is held open, and after it the temporary name no longer names this file.
    void letGoOfName() const;

    int m_handle = -1;
    QString m_temp;
    mutable std::unique_ptr<QFile> m_byName;   // opened at the first read or write by name
    mutable bool m_nameLetGo = false;
};

// How a file takes its final name at the commit.
enum class Naming {
    // The name itself, replacing what it holds: a file whose name is fixed (a bank file, the
    // window's values).
    Replace,
    // A file handed over (a workbook, a document, a run's log): the name only while it is free
    // at the move itself, else the first of handOverPath's "(2)", "(3)"... that is (HandOverName.h);
    // nothing under any of them is replaced. finalPath() tells which it took.
    NewName,
};

class WholeFile
{
public:
    explicit WholeFile(const QString &finalPath, Naming naming = Naming::Replace);
    ~WholeFile();   // an uncommitted temporary file is removed
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    // Creates the temporary file, empty and open. With `ownerOnly` only its
    // owner may read and write it. False with error() set.
    bool create(bool ownerOnly = false);
    QString tempPath() const { return m_temp; }
    // Appends to the open temporary file.
    bool write(const QByteArray &bytes);
    // The open temporary file, held for a writer of its own (see HeldFile); null with
    // error() set when it cannot be held.
    std::shared_ptr<const HeldFile> hold();
    // Closes the temporary file (for a writer that opens the file by name).
    bool close();
    // Flushes and syncs what was written, then puts the file under the final
    // name. False with error() set, the temporary file removed if it is still the
    // one made. The file is committed only while its name still names the file
    // create() made: a file closed since is opened again only so, never through a
    // link. Where the system exchanges two names at once, the earlier file goes
    // only once the final name is seen to hold the file written; a file another
    // program swapped in meanwhile is exchanged back, never told as saved, and
    // given a name of its own beside the final one (the error says which):
    // nothing this program did not write is removed. While another copy of the
    // program (or another program locking the folder) holds the folder's turn past
    // kFolderTurnWaitMs the save is refused.
    // The run's beats go on through every wait: the file's sync and the turn (a
    // workpulse::Stopped thrown by a beat then leaves commit() with nothing
    // renamed), and the folder's sync once the file took its name (a Stopped then
    // is too late to change the save: commit() answers as the disk does, and the
    // run meets the abort at its next beat). True means the file written took the
    // final name and the folder was put on the disk; another save may replace it
    // right after, as it would a moment later. Where the disk did not confirm the
    // folder, or the earlier file could not be removed (it stays under a hidden name
    // of ours), false with error() saying that the file written is under the name, and
    // which name the earlier file kept. What another program put under a name of ours
    // is given a name of its own beside the final one, saved or not.
    bool commit();
    // The name the file took at its commit (with Naming::NewName, maybe a numbered one); before
    // it, the name asked for.
    QString finalPath() const { return m_final; }
    // What follows "No se pudo escribir NAME: why" after a failure: what the final name holds
    // now against what it held when this object was made (see keptFileNote).
    QString earlierFileNote() const;
    // Why, in Spanish: the reason and the folder.
    QString error() const { return m_error; }
    // For a writer that may go on without this object (a save left to end on a thread of its
    // own): what removes the temporary file, callable from any thread; and giving the file up,
    // so that this object no longer removes it.
    std::function<void()> removal() const;
    void giveUp();

private:
    bool fail(int errorNumber);
    bool refuse(const QString &why);
    bool replacedByAnother();
    bool ours(const NameMark &mark) const { return mark.isFile(m_mine); }
    bool takeNumberedName(const QString &birth);
    bool openAgain();
    void removeTemporary();
    bool putInPlace(FolderTurn &turn);
    bool putUnderNewName(FolderTurn &turn);
    bool settle(const NameMark &before, FolderTurn &turn);
    void leaveNothingHidden(const NameMark &earlier);
    bool toldWhereTheEarlierFileIs(bool saved);
    bool saved(FolderTurn &turn);

    QString m_final;
    QString m_asked;   // the name asked for, the first a NewName commit tries
    Naming m_naming = Naming::Replace;
    NameMark m_before;   // of the final name, when this object was made; held
    std::vector<std::weak_ptr<const HeldFile>> m_held;
    QString m_temp;
    QFile m_file;
    QString m_error;
    NameMark m_mine;   // the file create() made
    bool m_committed = false;
    bool m_unconfirmed = false;   // committed, but the disk did not confirm the folder's names
    QString m_earlierLeft;        // committed, but the earlier file could not go: the name it kept
};

// The whole of `bytes` as the file at `path` (see WholeFile). False with
// `error` (in Spanish) when it could not be written; the file at `path` is then
// as it was, unless another program changed it meanwhile (keptFileNote tells).
bool writeWhole(const QString &path, const QByteArray &bytes, QString *error = nullptr, bool ownerOnly = false);
// The whole of `bytes` as a new file handed over (Naming::NewName): the name it took, or empty
// with `error` (in Spanish) when it could not be written.
QString writeWholeAsNew(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// How long a temporary file of ours stands untouched before it counts as left behind.
constexpr qint64 kStaleTemporarySeconds = 24 * 60 * 60;

// Removes from `folder` the temporary files of WholeFile untouched for kStaleTemporarySeconds
// (a save killed half-way leaves one, of up to several megabytes): only a file under a
// numbered name of ours holding the file of that number (see SaveNames.h), no link, no other
// file. The saves call it for their folder, at its first save and then at most once an hour.
// Returns how many were removed.
int removeStaleTemporaries(const QString &folder);

// Why a write into `folder` failed, in Spanish, from the system's error number
// (0: unknown): a full disk and a folder that cannot be written are told as such.
QString writeFailureReason(const QString &folder, int errorNumber);

// Whether a name is taken in its folder: a file, a folder or a symbolic link,
// even one whose target is missing.
bool nameTaken(const QString &path);

// For tests: called, when set, with the final path right after a save's exchange and before its
// check, while the save holds the folder's turn (a test stops the process or the thread there).
void setAfterExchangeForTests(void (*step)(const QString &finalPath));

} // namespace files
