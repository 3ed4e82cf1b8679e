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
    static ssize_t write(void *c, const char *buf, size_t size)
    {
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(static_cast<Stream *>(c)->handle, buf + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += size_t(n);
        }
        return ssize_t(done);
    }
    static int seek(void *c, off64_t *at, int whence)
    {
        const off64_t to = ::lseek64(static_cast<Stream *>(c)->handle, *at, whence);
        if (to < 0)
            return -1;
        *at = to;
        return 0;
    }
    static int close(void *c) { return static_cast<Stream *>(c)->closeOriginal(); }
#endif
};

LibraryStreams::LibraryStreams() = default;

LibraryStreams::~LibraryStreams()
{
    closeLeft();
}

FILE *LibraryStreams::take(FILE *stream, Outcome *outcome)
{
#ifdef VIRELDO_FILES_BY_HANDLE
    m_streams.push_back(std::make_unique<Stream>());
    Stream &s = *m_streams.back();
    s.library = stream;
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
