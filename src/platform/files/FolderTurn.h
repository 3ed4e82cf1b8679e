#pragma once

#include <QString>

#include <memory>
#include <mutex>

namespace files {

// A folder's turn at its names: while a save holds it, no other save of ours (in this process or,
// where the system locks folders, in another copy of the program) exchanges names in that folder,
// so what changes the final name between a save's exchange and its check is another program.
// In this process each folder has a turn of its own; across processes the folder is locked with
// flock(), which each system keeps for its own processes (on NFS a folder's lock is not sent to
// the server: two machines saving into one network folder are not kept apart).
//
// Waited for kFolderTurnWaitMs at most; a save that does not get it does not go on.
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

private:
    std::shared_ptr<std::timed_mutex> m_inProcess;   // this folder's, held while m_held
    int m_folder = -1;
    bool m_held = false;
    QString m_refusal;
};

constexpr int kFolderTurnWaitMs = 3000;

} // namespace files
