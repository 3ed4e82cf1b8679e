#include "LibraryStreams.h"

#include <cerrno>

#ifdef VIRELDO_FILES_BY_HANDLE
#include <unistd.h>
#endif

namespace files {

struct LibraryStreams::Stream
{
    FILE *library = nullptr;   // the library's own, closed with ours
    FILE *ours = nullptr;      // what the library was given instead
    int handle = -1;
    bool closed = false;
    // A sheet's rows are hundreds of megabytes at most a few dozen bytes a write: stdio's
    // default buffer made a system call of every few kilobytes, written and read back.
    static constexpr size_t kBufferBytes = 1 << 20;
    std::unique_ptr<char[]> buffer;
    std::unique_ptr<StreamFilter> filter;
    std::string filtered;   // what the filter gave of the last chunk

    int closeOriginal()
    {
        closed = true;
        return std::fclose(library);
    }

#ifdef VIRELDO_FILES_BY_HANDLE
    static ssize_t read(void *c, char *buf, size_t size)
    {
        for (;;) {
            const ssize_t n = ::read(static_cast<Stream *>(c)->handle, buf, size);
            if (n >= 0 || errno != EINTR)
                return n;
        }
    }
    bool writeAll(const char *buf, size_t size)
    {
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(handle, buf + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }
    // What the filter still keeps, written before the file is read, moved in or closed.
    bool finishFilter()
    {
        if (!filter)
            return true;
        filtered.clear();
        filter->finish(filtered);
        return writeAll(filtered.data(), filtered.size());
    }
    static ssize_t write(void *c, const char *buf, size_t size)
    {
        Stream &s = *static_cast<Stream *>(c);
        if (!s.filter) {
            size_t done = 0;
            while (done < size) {
                const ssize_t n = ::write(s.handle, buf + done, size - done);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                done += size_t(n);
            }
            return ssize_t(done);
        }
        // The chunk is taken whole or not at all: the filter may have changed its length.
        s.filtered.clear();
        s.filter->take(std::string_view(buf, size), s.filtered);
        return s.writeAll(s.filtered.data(), s.filtered.size()) ? ssize_t(size) : -1;
    }
    static int seek(void *c, off64_t *at, int whence)
    {
        Stream &s = *static_cast<Stream *>(c);
        if (!s.finishFilter())
            return -1;
        const off64_t to = ::lseek64(s.handle, *at, whence);
        if (to < 0)
            return -1;
        *at = to;
        return 0;
    }
    static int close(void *c)
    {
        Stream &s = *static_cast<Stream *>(c);
        const bool finished = s.finishFilter();
        const int closed = s.closeOriginal();
        return finished ? closed : EOF;
    }
#endif
};

LibraryStreams::LibraryStreams() = default;

LibraryStreams::~LibraryStreams()
{
    closeLeft();
}

FILE *LibraryStreams::take(FILE *stream, Outcome *outcome, std::unique_ptr<StreamFilter> filter)
{
#ifdef VIRELDO_FILES_BY_HANDLE
    m_streams.push_back(std::make_unique<Stream>());
    Stream &s = *m_streams.back();
    s.library = stream;
    s.filter = std::move(filter);
    s.handle = fileno(stream);
    if (s.handle < 0) {
        *outcome = Outcome::NotAFile;
        return nullptr;
    }
    const cookie_io_functions_t io{&Stream::read, &Stream::write, &Stream::seek, &Stream::close};
    s.ours = fopencookie(&s, "w+", io);
    if (s.ours) {
        s.buffer = std::make_unique<char[]>(Stream::kBufferBytes);
        std::setvbuf(s.ours, s.buffer.get(), _IOFBF, Stream::kBufferBytes);
    }
    *outcome = s.ours ? Outcome::Taken : Outcome::Failed;
    return s.ours;
#else
    (void)filter;
    *outcome = Outcome::Taken;
    return stream;
#endif
}

void LibraryStreams::closeLeft()
{
    for (auto &s : m_streams) {
        if (s->closed)
            continue;
        if (s->ours)
            std::fclose(s->ours);   // closes the library's through Stream::close
        else
            s->closeOriginal();
    }
    m_streams.clear();
}

} // namespace files
