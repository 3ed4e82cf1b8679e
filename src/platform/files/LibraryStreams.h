#pragma once

#include "FilesByHandle.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// Rewrites what a library writes into a stream on its way to the file, chunk by chunk as the
// stream's buffer empties: what it cannot tell yet (an element cut by the chunk's end) it keeps
// for the next chunk, or for finish() when the library seeks or closes.
class StreamFilter
{
public:
    virtual ~StreamFilter() = default;
    // Appends to `out` what is to be written of `chunk` now.
    virtual void take(std::string_view chunk, std::string &out) = 0;
    // Appends what it still keeps.
    virtual void finish(std::string &out) = 0;
};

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
    // What the library writes goes through `filter`, when one is given and filtersWrites().
    FILE *take(FILE *stream, Outcome *outcome, std::unique_ptr<StreamFilter> filter = nullptr);
    // Whether take() puts its filter in the way (kFilesByHandle): elsewhere the library keeps its
    // own streams and writes straight into them.
    static constexpr bool filtersWrites() { return kFilesByHandle; }
    // Once the library is done with its streams (closed or freed): closes those it left open.
    void closeLeft();

private:
    struct Stream;
    std::vector<std::unique_ptr<Stream>> m_streams;
};

} // namespace files
