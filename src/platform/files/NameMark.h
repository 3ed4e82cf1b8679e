#pragma once

#include <QString>

#include <memory>

namespace files {

// What a name names at a moment (nothing, a folder, a file or a link and which), to tell
// afterwards whether it still names that. A file is known by its device and number (inode; the
// volume and file index on Windows). A number alone could be lent to a new file once the old one
// is removed, so a mark made by of() holds what it found open while any copy of it lives (where
// the system can hold a file without reading it): its number then stays its own.
struct NameMark
{
    bool taken = false;
    bool folder = false;
    quint64 device = 0, inode = 0;   // where the system tells them

    // Held (see above): for the notes that compare afterwards.
    static NameMark of(const QString &path);
    // A look at this moment, not held: for checks made right away.
    static NameMark look(const QString &path);
    // The file behind an open handle.
    static NameMark ofHandle(int handle);

    bool operator==(const NameMark &other) const
    {
        return taken == other.taken && folder == other.folder && device == other.device && inode == other.inode;
    }
    // A file (not a folder) and this very one.
    bool isFile(const NameMark &file) const { return taken && !folder && file.taken && *this == file; }
    // Whether the file a held mark found still has a name somewhere. A file system that does not
    // keep a held file's number its own (FUSE, network ones) gives it to a new file once the file
    // is removed: a name with the mark's number then names that new file. True where nothing is
    // held.
    bool stillNamed() const;

private:
    std::shared_ptr<const int> m_held;
};

// What follows "No se pudo escribir NAME: why" once a whole write to path failed, from what
// the name holds now against `before` (taken when the write began): "; el que ya estaba en
// la carpeta quedó como estaba." only when it still holds that very file, else what there
// is instead; "." when there was no file and none came.
QString keptFileNote(const QString &path, const NameMark &before);

} // namespace files
