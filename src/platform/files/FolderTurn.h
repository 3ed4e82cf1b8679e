#pragma once

#include <QString>

#include <memory>
#include <mutex>

namespace files {

// A folder's turn at its names: while a save holds it, no other save of ours (in this process or,
// where the folder can be locked, in another copy of the program on this machine) exchanges names
// in that folder, so what changes the final name between a save's exchange and its check is
// another program. What it cannot keep apart is written with the save's steps (WholeFile.cpp).
//
// Waited for kFolderTurnWaitMs at most, not counting the beats of the run under way
// (WorkPulse.h), which go on meanwhile: the window answers, and a beat may throw
// workpulse::Stopped out of the constructor, nothing held. A save that does not get the turn
// does not go on.
class FolderTurn
{
public:
    explicit FolderTurn(const QString &folder);
    ~FolderTurn();
    FolderTurn(const FolderTurn &) = delete;
    FolderTurn &operator=(const FolderTurn &) = delete;

    bool held() const { return m_held; }
    // Why not, in Spanish, to follow "No se pudo escribir NAME: ".
    QString refusal() const { return m_refusal; }

    // Lets the turn go before the object goes, keeping the folder open for syncNames: for a save
    // that moves no name any more, so that no other save waits for its sync.
    void letGoKeepingTheFolder();

    // Puts the folder's names as they are now on the disk, once a save moved them: 0, or the
    // system's error number. Where the folder cannot be read, through the file system of
    // `fileHandle` (a file in that folder) as a whole. Safe on another thread than the turn's.
    int syncNames(int fileHandle) const;

private:
    void letGo();

    std::shared_ptr<std::mutex> m_inProcess;   // this folder's, held while m_held
    int m_folder = -1;
    bool m_readable = false;   // m_folder is open for reading: locked across copies, and synced itself
    bool m_held = false;
    QString m_refusal;
};

constexpr int kFolderTurnWaitMs = 3000;

} // namespace files
