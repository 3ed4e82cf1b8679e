#include "WholeFile.h"

#include "FolderTurn.h"
#include "HandOverName.h"
#include "SaveNames.h"
#include "WorkPulse.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <atomic>
#include <cerrno>
#include <memory>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

// The save, step by step
// ======================
//
// Names: F, the final name. T, the save's temporary name, numbered after the file W it writes
// (".~vireldo-<W's number>-<random>.tmp", SaveNames.h). E, the file F named when the WholeFile was
// made, held open from then on (m_before) so that its number cannot pass to a new file. For a
// file handed over (Naming::NewName) F is the first name of F, "F (2)", "F (3)"... (handOverPath)
// free at the move, and there is no E.
//
// Who acts on them: this save. Other saves of ours (threads, other copies of the program on this
// machine; the end says where not): they change F only while they hold the folder's turn (steps
// 5-9) and never touch T; their sweep removes only a day-old file under a name of ours with that
// file's own number, which neither W (being written) nor anything else under T (another number)
// is. Other programs: anything under any name at any moment.
//
// create()
//   1. The sweep of the folder (StaleTemporaries.cpp), at its first save and then hourly.
//   2. W is made exclusively (no planted link followed) under a birth name B
//      (".~vireldo-<random>.new"); its number is read from its handle (m_mine).   B: W.
//   3. B is renamed to T (renameToNewName), never through a second link: on some FUSE file
//      systems a name linked to W while empty keeps showing it empty, after the final move too.
//      Replacing nothing where the system has the no-replace rename; elsewhere a look, then the
//      rename, which would replace only what another program made under T between the two, a
//      name of random digits made up a moment before.                            T: W.
//      From here on a file under T that is not W was put there by another program.
// write() / hold() / close(): bytes go into W by its handle (by the name T on the portable path).
// commit()
//   4. If closed, W is opened again, only where T still names W and never through a link; its
//      bytes are flushed and synced: on the disk before any name points at them. The sync is
//      waited for beside the run's beats (WorkPulse.h): an abort answered then stops the save
//      here, as in 5, the sync left to end by itself on its thread.
//   5. The folder's turn (FolderTurn.h): this process's turn for the folder, then flock() of the
//      folder opened for reading, for the copies on this machine. A folder one may write but not
//      list (a drop folder) cannot be opened so: there the turn is this process's alone. Waited
//      for kFolderTurnWaitMs at most, neither held between tries, beating meanwhile (WorkPulse.h):
//      the window answers, and an abort answered then stops the save here (workpulse::Stopped out
//      of commit(), nothing renamed, W removed as the WholeFile goes). Not had: refused, nothing
//      renamed, W removed, with
//      - "el programa está guardando otro archivo en esa carpeta y no terminó; inténtelo de nuevo"
//        (the last try found another save of this process holding it), or
//      - "otra copia del programa u otro programa está usando esa carpeta y no la liberó; inténtelo de
//        nuevo" (flock() found the folder locked: by another copy saving, or by a program of
//        another kind that locks folders so),
//      - "la carpeta no deja reservar su turno para guardar" (flock() refused, not for a holder),
//      - the folder not opened (gone since): writeFailureReason's text ("la carpeta no existe").
//   6. The look: P, what F names now (held, as E is); a folder refuses. T must name W, else 8.
//   7. The move, at once:
//      - F taken: T and F exchanged (RENAME_EXCHANGE).  F: what T held (W, unless another program
//        swapped T since 6); T: P.
//      - F free: T renamed to F replacing nothing (RENAME_NOREPLACE).  F: what T held; T: free.
//      - F came or went since the look: back to 6, eight tries in all.
//      - No exchange on this system or file system (Windows, some network ones): T renamed over F.
//        F: what T held; P gone as any rename replaces it; nothing can be put back: F then holds W
//        (saved) or not (8, with what is under F left there).
//      - A file handed over: the names in turn, each seen taken skipped, and T renamed, replacing
//        nothing, to the first free one (RENAME_NOREPLACE; where the system lacks it, a second
//        link, then T's removal; where it lacks links too, a look, then the rename). Taken at the
//        move itself (another copy's file, whose move came between this save's look and its own):
//        the next name. F: what T held; T: free. The check as for a free F, P being nothing.
//      [setAfterExchangeForTests runs here.]
//      The check (settle), what F names now:
//      a. W: saved. T names P (or nothing, or another program's file): P alone is removed, and only
//         once moved to a numbered name of P's own number and seen there to be P (removeIfItIs);
//         anything else found there, or under T afterwards, is given a name of its own beside F
//         as in 8: under a name of ours it would stay hidden for good. P that cannot be moved to
//         its aside name (the move refused) stays under T, whose number is not P's: no sweep
//         would take it, so commit() answers false, the error saying that W is under F and P
//         hidden under T's name.
//      b. P (or nothing, where there was nothing): W did not take F; 8.
//      c. Anything else, X: what another program put under T between 6 and 7 (or under F after 7).
//         Exchanged back (F: P; T: X), or where P is gone too X stays under F rather than nothing;
//         the check again (eight rounds at most), then 8.
//      Saved (a, or the plain rename's W): the turn is let go (9), and the folder's names go on
//      the disk before commit() answers (FolderTurn::syncNames: fsync() of the folder; where it
//      cannot be read, syncfs() of its file system, which waits for every program's unwritten
//      data there; a file system that syncs no folder, EINVAL, has nothing more to do). Waited
//      for beside the run's beats: the window answers, and an abort answered then changes nothing
//      of the save, which cannot be undone (W under F, P gone): the sync ends and commit()
//      answers as below; the run meets the abort at its next beat after the save.
//      Until then a power cut could leave P, or nothing, under F. Not confirmed (an I/O error):
//      false, the error saying that W is under F but not known to be on the disk, the note
//      adding nothing: neither "saved" nor "not written" would be true.
//   8. Refused (not saved): whatever is under T and is not W (another program's) is renamed,
//      replacing nothing, to "(otro programa) <F's name>.ajeno" ("(otro programa 2) …" where
//      taken; foreignFileName) and the error names it; W, if under T, is removed as in a.
//   9. The turn is let go once this save moves no name any more: saved, before the folder's sync
//      (no other save waits for it), or when commit() returns.
// A WholeFile dropped uncommitted, or any other failure: W removed where T still names it;
// anything else under T is given a name of its own beside F, as in 8.
//
// Killed at any point: F names P, W or another program's file; never nothing where it named a
// file. Before 3, W (empty) stays under B for good; from 3 to 7, W under T (the sweep takes it
// after a day); after 7a's exchange until P's removal, P under T, where it stays (hidden, not
// P's number), or under its aside name, which bears P's number (the sweep takes it).
// The power cut at any point: F as after a kill, or as before the last moves that were not yet
// synced; never a part of W (synced in 4 before any name points at it). Once saved, W.
//
// Where it does not hold:
// - Two machines saving into one folder (a network one): flock() is each machine's own (a
//   folder's lock is not sent to the server), and in a folder one may not list (5) two copies on
//   one machine are not kept apart either. Saves of one name there may interleave: what one
//   moves between the other's exchange and its check is taken for another program's file (7c,
//   8), or for the P it is to remove (7a). A save may then be refused with its W beside F under
//   a name of its own, or with its W removed by the other, and F may hold P again after the
//   other said saved. What goes is a file the copies wrote, or the P a save replaces.
// - A file system with neither the rename flags nor links (some network and FUSE ones):
//   "replacing nothing" (7, 8, the aside name of 7a) is a look, then a rename, and a file
//   another program makes under the target name between the two is replaced: gone, and nothing
//   here can tell it was there. Step 3 is that look and rename wherever the no-replace rename is
//   missing, links or not (a bindfs mount). A file handed over there may so replace a file that
//   took its name between the look and the rename (another copy's, on another machine).
// - P goes by its aside name once seen there to be P (7a): no call removes a name only if it
//   names a given file. A file another program swaps onto that aside name in the microseconds
//   between the look and the removal is removed in P's place (P is wherever that program put
//   it). The save is told as saved, which it is; nothing looks again, and the removal does not
//   say which file went, so the program cannot tell afterwards.

namespace files {

namespace {

std::atomic<void (*)(const QString &)> g_afterExchange{nullptr};

// The system's number of a failed QFile call; Qt keeps only its English text.
int lastErrorNumber(const QFile &f, int saved)
{
    if (f.error() == QFileDevice::ResourceError)
        return ENOSPC;
    return saved;
}

bool syncToDisk(int handle)
{
#ifdef Q_OS_WIN
    return _commit(handle) == 0;
#else
    return ::fsync(handle) == 0 || errno == EINVAL;
#endif
}

// Step 4's sync: 0, or the system's error number. Waited for beside the run's beats (a slow or
// busy disk takes seconds); an abort answered meanwhile (workpulse::Stopped) comes out at once,
// nothing renamed, and the sync ends by itself on its thread, through a handle of its own.
int syncBesideTheBeats(int handle)
{
#ifdef Q_OS_WIN
    const int own = _dup(handle);
#else
    const int own = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
#endif
    if (own < 0)
        return syncToDisk(handle) ? 0 : errno;
    auto why = std::make_shared<std::atomic<int>>(0);
    workpulse::runBeatingOrLeave(
        [own, why] {
            *why = syncToDisk(own) ? 0 : errno;
#ifdef Q_OS_WIN
            _close(own);
#else
            ::close(own);
#endif
        },
        [] {});
    return *why;
}

} // namespace

void setAfterExchangeForTests(void (*step)(const QString &finalPath))
{
    g_afterExchange = step;
}

QString writeFailureReason(const QString &folder, int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("no hay espacio suficiente en el disco");
    case EFBIG: return QStringLiteral("el archivo excede el tamaño que el sistema permite");
    case EACCES:
    case EPERM:
    case EROFS: return QStringLiteral("sin permiso de escritura");
    case EISDIR: return QStringLiteral("es una carpeta, no un archivo");
    default: break;
    }
    const QFileInfo where(folder);
    if (!where.isDir())
        return QStringLiteral("la carpeta no existe");
    if (!where.isWritable())
        return QStringLiteral("sin permiso de escritura");
    // Writers that keep no error number (the workbook's zip) fail this way on a full disk.
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() < 1024 * 1024)
        return QStringLiteral("no hay espacio suficiente en el disco");
    return QStringLiteral("falló la escritura en el disco");
}

bool nameTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

WholeFile::WholeFile(const QString &finalPath, Naming naming)
    : m_final(QFileInfo(finalPath).absoluteFilePath()),
      m_asked(m_final),
      m_naming(naming),
      // A new name replaces nothing: there is no earlier file to tell of.
      m_before(naming == Naming::Replace ? NameMark::of(m_final) : NameMark())
{
}

WholeFile::~WholeFile()
{
    if (!m_committed && !m_temp.isEmpty()) {
        m_file.close();
        removeTemporary();
    }
}

// Only the file made goes: what another program put under the temporary name is not ours to
// remove (a link of its own), nor to hide there: it is given a name of its own beside.
void WholeFile::removeTemporary()
{
    removeIfItIs(m_temp, m_mine, m_final);
}

std::function<void()> WholeFile::removal() const
{
    if (m_temp.isEmpty())
        return [] {};
    return [path = m_temp, mine = m_mine] { removeIfItIs(path, mine); };
}

void WholeFile::giveUp()
{
    m_file.close();
    m_temp.clear();
}

QString WholeFile::earlierFileNote() const
{
    if (m_unconfirmed || !m_earlierLeft.isEmpty() || m_naming == Naming::NewName)
        return QStringLiteral(".");   // the error told what the name holds, or nothing was to be replaced
    return keptFileNote(m_final, m_before);
}

bool WholeFile::fail(int errorNumber)
{
    m_error = writeFailureReason(QFileInfo(m_final).absolutePath(), errorNumber);
    m_file.close();
    if (!m_temp.isEmpty())
        removeTemporary();
    m_temp.clear();
    return false;
}

bool WholeFile::refuse(const QString &why)
{
    fail(0);
    m_error = why;
    return false;
}

// Step 8.
bool WholeFile::replacedByAnother()
{
    const QString named = m_temp.isEmpty() ? QString() : giveForeignFileAName(m_temp, m_mine, m_final);
    QString why = QStringLiteral("otro programa puso otro archivo en lugar del que se escribía");
    if (!named.isEmpty())
        why += QStringLiteral("; ese archivo quedó como \"") + QFileInfo(named).fileName() + QLatin1Char('"');
    return refuse(why);
}

// Steps 1-3.
bool WholeFile::create(bool ownerOnly)
{
    const QFileInfo target(m_final);
    const bool replacing = m_naming == Naming::Replace;
    if (replacing && target.isDir() && !target.isSymLink()) {
        m_error = QStringLiteral("es una carpeta, no un archivo");
        return false;
    }
    const QDir folder = target.absoluteDir();
    if (!folder.exists()) {
        m_error = QStringLiteral("la carpeta no existe");
        return false;
    }
    // What a killed save left here would take the room this one needs.
    removeStaleTemporariesNowAndThen(folder.path());
    // NewOnly creates the file exclusively: a planted link under the name is never followed.
    // Open for reading too: a writer holding it may read back what it wrote.
    QString birth;
    for (int attempt = 0; attempt < 20 && birth.isEmpty(); ++attempt) {
        birth = newBirthName(folder);
        m_file.setFileName(birth);
        errno = 0;
        if (m_file.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered))
            break;
        const int why = errno;
        birth.clear();
        if (why != EEXIST)
            return fail(lastErrorNumber(m_file, why));
    }
    if (birth.isEmpty())
        return fail(EEXIST);
    m_mine = NameMark::ofHandle(m_file.handle());
    if (!m_mine.taken) {
        const int why = errno;
        m_file.close();
        QFile::remove(birth);   // made exclusively a moment ago
        return fail(why);
    }
    if (ownerOnly)
        m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    else if (replacing && target.isFile() && !target.isSymLink())
        m_file.setPermissions(target.permissions());
    return takeNumberedName(birth);
}

bool WholeFile::takeNumberedName(const QString &birth)
{
    if (!kRenamesOpenFiles)
        m_file.close();
    const QDir folder = QFileInfo(birth).absoluteDir();
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString numbered = numberedName(folder, m_mine.inode);
        const int moved = renameToNewName(birth, numbered);
        if (moved == EEXIST)
            continue;
        if (moved != 0) {
            m_file.close();
            removeIfItIs(birth, m_mine);
            return fail(moved);
        }
        m_temp = numbered;
        return m_file.isOpen() || openAgain();
    }
    m_file.close();
    removeIfItIs(birth, m_mine);
    return fail(EEXIST);
}

// The file made, opened again by its temporary name only while that name still names it, never
// through a link.
bool WholeFile::openAgain()
{
#ifdef Q_OS_WIN
    m_file.setFileName(m_temp);
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return errno == ENOENT ? replacedByAnother() : fail(lastErrorNumber(m_file, errno));
    const int handle = m_file.handle();
#else
    const int handle = ::open(QFile::encodeName(m_temp).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return errno == ELOOP || errno == ENOENT ? replacedByAnother() : fail(errno);
#endif
    if (!ours(NameMark::ofHandle(handle))) {
        if (m_file.isOpen())
            m_file.close();
        else
            ::close(handle);
        return replacedByAnother();
    }
    if (!m_file.isOpen() && !m_file.open(handle, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return fail(EBADF);
    }
    return true;
}

bool WholeFile::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        errno = 0;
        const qint64 n = m_file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return fail(lastErrorNumber(m_file, errno));
        done += qsizetype(n);
    }
    return true;
}

bool WholeFile::close()
{
    if (!m_file.isOpen())
        return true;
    errno = 0;
    if (!m_file.flush())
        return fail(lastErrorNumber(m_file, errno));
    m_file.close();
    return true;
}

std::shared_ptr<const HeldFile> WholeFile::hold()
{
    if (!m_file.isOpen()) {
        m_error = writeFailureReason(QFileInfo(m_final).absolutePath(), EBADF);
        return nullptr;
    }
#ifdef Q_OS_WIN
    const int handle = -1;
#else
    const int handle = ::fcntl(m_file.handle(), F_DUPFD_CLOEXEC, 0);
    if (handle < 0) {
        fail(errno);
        return nullptr;
    }
#endif
    auto held = std::make_shared<HeldFile>(handle, m_temp);
    m_held.push_back(held);
    return held;
}

// Steps 4 and 5.
bool WholeFile::commit()
{
    if (m_temp.isEmpty())
        return false;
    for (const std::weak_ptr<const HeldFile> &h : m_held)
        if (const std::shared_ptr<const HeldFile> held = h.lock())
            held->letGoOfName();
    if (!m_file.isOpen() && !openAgain())
        return false;
    errno = 0;
    if (!m_file.flush())
        return fail(lastErrorNumber(m_file, errno));
    if (const int why = syncBesideTheBeats(m_file.handle()); why != 0)
        return fail(why);
    if (!kRenamesOpenFiles)
        m_file.close();
    FolderTurn turn(QFileInfo(m_final).absolutePath());
    if (!turn.held())
        return refuse(turn.refusal());
    return putInPlace(turn);
}

// Steps 6 and 7.
bool WholeFile::putInPlace(FolderTurn &turn)
{
    if (m_naming == Naming::NewName)
        return putUnderNewName(turn);
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Held, as E is; E itself where the name still names it.
        const NameMark looked = NameMark::look(m_final);
        const NameMark before = looked == m_before ? m_before : NameMark::of(m_final);
        if (before.folder)
            return fail(EISDIR);
        if (!ours(NameMark::look(m_temp)))
            return replacedByAnother();
        const int moved = before.taken ? exchangeNames(m_temp, m_final) : renameNoReplace(m_temp, m_final);
        if (moved == 0) {
            if (void (*step)(const QString &) = g_afterExchange.load())
                step(m_final);
            return settle(before, turn);
        }
        if (moved == EEXIST || moved == ENOENT)
            continue;   // the final name came or went, or the temporary went (told above)
        if (moved != kNoSuchMove)
            return fail(moved);
        const int replaced = renameReplacing(m_temp, m_final);
        if (replaced != 0)
            return fail(replaced);
        return ours(NameMark::look(m_final)) ? saved(turn) : replacedByAnother();
    }
    return fail(EBUSY);
}

// Steps 6 and 7 for a file handed over: the first name of handOverPath's that is free at the
// move itself, never replacing anything.
bool WholeFile::putUnderNewName(FolderTurn &turn)
{
    constexpr int kNames = 10000;
    for (int n = 1; n <= kNames; ++n) {
        const QString name = handOverPath(m_asked, n);
        if (nameTaken(name))
            continue;   // a look spares a move: what takes a name after it is met by the move
        if (!ours(NameMark::look(m_temp)))
            return replacedByAnother();
        const int moved = renameNoReplace(m_temp, name);
        if (moved == EEXIST)
            continue;
        if (moved != 0)
            return ours(NameMark::look(m_temp)) ? fail(moved) : replacedByAnother();
        m_final = name;
        if (void (*step)(const QString &) = g_afterExchange.load())
            step(m_final);
        return settle(NameMark(), turn);
    }
    return fail(EEXIST);
}

// Step 7, the check.
bool WholeFile::settle(const NameMark &before, FolderTurn &turn)
{
    for (int round = 0; round < 8; ++round) {
        const NameMark now = NameMark::look(m_final);
        if (ours(now)) {
            removeIfItIs(m_temp, before, m_final);
            leaveNothingHidden(before);
            return toldWhereTheEarlierFileIs(saved(turn));
        }
        if (now == before)
            return replacedByAnother();
        int moved = 0;
        if (now.taken && before.taken)
            moved = exchangeNames(m_temp, m_final);
        else if (now.taken)
            moved = renameNoReplace(m_final, m_temp);
        else
            moved = renameNoReplace(m_temp, m_final);
        if (moved != 0)
            break;
    }
    // Still neither: the note of the failure tells what the final name holds.
    return replacedByAnother();
}

// Step 7a, after P's removal: the temporary name holds nothing, or P where it could not be moved
// to its aside name (kept there, and told), or what another program put there since (given a name
// of its own).
void WholeFile::leaveNothingHidden(const NameMark &earlier)
{
    const NameMark left = NameMark::look(m_temp);
    if (!left.taken || ours(left))
        return;
    if (left.isFile(earlier)) {
        m_earlierLeft = m_temp;
        return;
    }
    giveForeignFileAName(m_temp, m_mine, m_final);
}

// Hidden under a name whose number is not its own, no sweep would ever take the earlier file left
// under the temporary name: the clerk is told where it is. `saved` as saved() answered.
bool WholeFile::toldWhereTheEarlierFileIs(bool saved)
{
    if (m_earlierLeft.isEmpty())
        return saved;
    const QString left = QStringLiteral("el que ya estaba no se pudo quitar y quedó oculto en la carpeta como \"")
                         + QFileInfo(m_earlierLeft).fileName() + QLatin1Char('"');
    if (saved)
        m_error = QStringLiteral("el archivo nuevo ya está en la carpeta con ese nombre, pero ") + left;
    else
        m_error += QStringLiteral("; ") + left;
    return false;
}

// Step 7, saved: the folder's names on the disk. Nothing of this save moves a name any more: the
// turn is let go first, so that no other save waits for this sync, and the sync is waited for
// beside the run's beats (syncfs() waits for every program's unwritten data on that disk). An
// abort answered meanwhile comes too late to stop anything: the file written is under its name
// and the earlier file gone, which no abort can undo, and neither "not saved" nor "stopped"
// would be true. So the sync ends and the save answers as the disk does; the run goes on as
// after an abort answered a moment after the save (its next beat that stops work stops it).
bool WholeFile::saved(FolderTurn &turn)
{
    m_committed = true;
    turn.letGoKeepingTheFolder();
    int why = 0;
    try {
        workpulse::runBeating([&] { why = turn.syncNames(m_file.handle()); });
    } catch (const workpulse::Stopped &) {
    }
    m_file.close();
    if (why == 0)
        return true;
    // The name holds the file written, only not surely past a power cut: neither "saved" nor
    // "not written" would be true.
    m_unconfirmed = true;
    m_error = QStringLiteral("el archivo nuevo ya está en la carpeta con ese nombre, pero el disco no confirmó que el cambio"
                             " quedó guardado (")
              + writeFailureReason(QFileInfo(m_final).absolutePath(), why)
              + QStringLiteral("); un corte de luz aún podría deshacerlo");
    return false;
}

namespace {

// The name the bytes took, or empty with `error`.
QString writeWholeNamed(const QString &path, Naming naming, const QByteArray &bytes, QString *error, bool ownerOnly)
{
    // A window's values saved on its own (outside a run) may wait seconds for the folder: the
    // windows stay painted meanwhile, and nothing clicked then acts.
    const workpulse::OutsideRun waiting;
    WholeFile file(path, naming);
    if (file.create(ownerOnly) && file.write(bytes) && file.commit())
        return file.finalPath();
    if (error)
        *error = file.error();
    return {};
}

} // namespace

QString writeWholeAsNew(const QString &path, const QByteArray &bytes, QString *error)
{
    return writeWholeNamed(path, Naming::NewName, bytes, error, false);
}

bool writeWhole(const QString &path, const QByteArray &bytes, QString *error, bool ownerOnly)
{
    return !writeWholeNamed(path, Naming::Replace, bytes, error, ownerOnly).isEmpty();
}

} // namespace files
