#pragma once

#include "FilesByHandle.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace files {

// Streams another library opens for itself and closes when it likes: libxlsxwriter writes each
// sheet's rows into a temporary file of its own (already gone from its folder) and closes it only
// as it compresses that sheet, so a workbook dropped unfinished, one whose compressing failed
// half-way and a sheet without rows would keep their files, and the disk under them, until the
// program ends. Each stream goes back to the library as one of ours that notes its closing, and
// what the library left open is closed here, once. Where files are not reached by their handles
// (kFilesByHandle false) the library keeps its own streams and closes what it closes.
class LibraryStreams
{
public:
    LibraryStreams();
    ~LibraryStreams();   // closeLeft()
    LibraryStreams(const LibraryStreams &) = delete;
    LibraryStreams &operator=(const LibraryStreams &) = delete;

    enum class Outcome { Taken, NotAFile, Failed };
    // The stream the library is to use instead of `stream`, which it opened and has not written
    // to yet (its buffer is empty). Null when `stream` has no file of the system behind it
    // (NotAFile: a stream in memory, whose writes through the file would go nowhere) or cannot be
    // taken over (Failed); `stream` is then closed by closeLeft(), as the library never does.
    FILE *take(FILE *stream, Outcome *outcome);
    // Once the library is done with its streams (closed or freed): closes those it left open.
    void closeLeft();

private:
    struct Stream;
    std::vector<std::unique_ptr<Stream>> m_streams;
};

} // namespace files
