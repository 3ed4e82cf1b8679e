/*
 * Opens a zip package through a libzip source callback backed by two held files, lets callers read
 * entries and swap in new bytes for existing ones, and writes the whole archive out on commit.
 * FilePair answers each libzip source command: reads come from `from` at a tracked offset, writes
 * go straight into `into` after a truncate, and errors are kept in its zip_error_t until libzip
 * asks for them. XlPackage owns the FilePair and holds every replacement buffer in m_kept, because
 * libzip reads those buffers only when zip_close runs. The call order is: construct, then any
 * number of reads and replaces, then one commit; without a commit, the destructor discards every
 * change.
 */
#include "XlPackage.h"

#include "WholeFile.h"
#include "ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>

// The package read from one held file and written whole into another (HeldFile: by their
// handles where the system allows it, so that nothing another program puts under either name
// is read or written).
class XlPackage::FilePair
{
public:
    // m_error must be valid before the first callback can set it; it is released in the
    // destructor.
    FilePair(const files::HeldFile &from, const files::HeldFile &into) : m_from(from), m_into(into) { zip_error_init(&m_error); }
    ~FilePair() { zip_error_fini(&m_error); }

    // C entry point handed to zip_source_function_create; `state` is the FilePair pointer given
    // there.
    static zip_int64_t callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        return static_cast<FilePair *>(state)->answer(data, length, command);
    }

private:
    // Records the libzip code together with the current errno, so a later ZIP_SOURCE_ERROR can
    // report both, and returns -1, which libzip reads as failure.
    zip_int64_t failed(int zipError)
    {
        zip_error_set(&m_error, zipError, errno);
        return -1;
    }

    zip_int64_t answer(void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_OPEN: {
            // The size is taken once at open, and every later read is bounded by it.
            const qint64 size = m_from.size();
            if (size < 0) return failed(ZIP_ER_OPEN);
            m_size = zip_uint64_t(size);
            m_readAt = 0;
            return 0;
        }
        case ZIP_SOURCE_READ: {
            // The read is clamped to what is left. With m_size 100, m_readAt 90 and length 64, it
            // reads 10 bytes. The inner min keeps the subtraction from wrapping when a seek has
            // put m_readAt past the end, so such a read asks for 0 bytes, which signals end of
            // data.
            const qint64 n = m_from.readAt(m_readAt, static_cast<char *>(data),
                                           qint64(std::min<zip_uint64_t>(length, m_size - std::min(m_readAt, m_size))));
            if (n < 0) return failed(ZIP_ER_READ);
            m_readAt += zip_uint64_t(n);
            return n;
        }
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: {
            const qint64 size = m_from.size();
            if (size < 0) return failed(ZIP_ER_READ);
            // Only the size is marked valid in the stat that libzip receives.
            zip_stat_t *out = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &m_error);
            if (!out) return -1;
            zip_stat_init(out);
            out->size = zip_uint64_t(size);
            out->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&m_error, data, length);
        case ZIP_SOURCE_FREE: return 0;
        case ZIP_SOURCE_SEEK: {
            // libzip works out the new offset from whence and the current size, and rejects any
            // result below zero.
            const zip_int64_t at = zip_source_seek_compute_offset(m_readAt, m_size, data, length, &m_error);
            if (at < 0) return -1;
            m_readAt = zip_uint64_t(at);
            return 0;
        }
        case ZIP_SOURCE_TELL: return zip_int64_t(m_readAt);
        case ZIP_SOURCE_BEGIN_WRITE:
            // Writing always rebuilds `into` from empty. m_written is the highest offset written
            // so far, so a seek from the end lands on the bytes actually written.
            if (!m_into.truncate()) return failed(ZIP_ER_WRITE);
            m_writeAt = m_written = 0;
            return 0;
        case ZIP_SOURCE_WRITE:
            if (!m_into.writeAt(m_writeAt, static_cast<const char *>(data), qint64(length))) return failed(ZIP_ER_WRITE);
            m_writeAt += length;
            // For example, writing 10 bytes at 0, seeking to 4 and writing 2 leaves m_writeAt at 6
            // and m_written at 10.
            m_written = std::max(m_written, m_writeAt);
            return zip_int64_t(length);
        case ZIP_SOURCE_SEEK_WRITE: {
            const zip_int64_t at = zip_source_seek_compute_offset(m_writeAt, m_written, data, length, &m_error);
            if (at < 0) return -1;
            m_writeAt = zip_uint64_t(at);
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE: return zip_int64_t(m_writeAt);
        case ZIP_SOURCE_COMMIT_WRITE:
        case ZIP_SOURCE_ROLLBACK_WRITE: return 0;   // the caller commits or drops the file
        case ZIP_SOURCE_REMOVE:
            // Here removal only empties `into`; no file name is deleted.
            if (!m_into.truncate()) return failed(ZIP_ER_WRITE);
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // The write commands listed in this bitmap are what let zip_close write the archive
            // through this source.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
                                                  ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_BEGIN_WRITE,
                                                  ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                                  ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_REMOVE, -1);
        default: return failed(ZIP_ER_OPNOTSUPP);
        }
    }

    // These are references: both held files must outlive this FilePair, and so the XlPackage that
    // owns it.
    const files::HeldFile &m_from, &m_into;
    zip_error_t m_error;
    zip_uint64_t m_size = 0, m_readAt = 0;
    zip_uint64_t m_writeAt = 0, m_written = 0;
};

XlPackage::XlPackage(const files::HeldFile &from, const files::HeldFile &into, const QString &path)
    : m_path(path), m_files(std::make_unique<FilePair>(from, into))
{
    // The local `error` shadows the member function, which is why the throw below calls
    // this->error.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *src = zip_source_function_create(&FilePair::callback, m_files.get(), &error);
    if (src) {
        m_zip = zip_open_from_source(src, 0, &error);
        // On failure zip_open_from_source does not take the source, so it is freed here.
        if (!m_zip) zip_source_free(src);
    }
    zip_error_fini(&error);
    if (!m_zip) throw this->error(QStringLiteral("no se pudo abrir el archivo escrito"));
}

XlPackage::~XlPackage()
{
    // Drops every pending change without writing, so `into` is never truncated when commit was not
    // reached.
    if (m_zip) zip_discard(m_zip);
}

XlException XlPackage::error(const QString &what) const
{
    return XlException(QStringLiteral("No se pudo guardar \"%1\": %2").arg(m_path, what));
}

// Looks the entry up by exact name. It returns false when the entry is missing, has no known size,
// cannot be opened, or gives fewer bytes than its size; `out` has already been resized in those
// cases.
bool XlPackage::read(const std::string &name, std::string &out)
{
    const zip_int64_t index = zip_name_locate(m_zip, name.c_str(), 0);
    if (index < 0) return false;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return false;
    zip_file_t *f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!f) return false;
    out.resize(size_t(st.size));
    const zip_int64_t got = zip_fread(f, out.data(), st.size);
    zip_fclose(f);
    return got == zip_int64_t(st.size);
}

void XlPackage::replace(const std::string &name, std::string data)
{
    const zip_int64_t index = zip_name_locate(m_zip, name.c_str(), 0);
    // Each buffer gets its own heap string, so its bytes stay at one address until zip_close reads
    // them, even when m_kept grows. A short string stored inline would move with the vector. The
    // buffer is kept even when the replace below fails.
    m_kept.push_back(std::make_unique<std::string>(std::move(data)));
    const std::string &bytes = *m_kept.back();
    zip_source_t *src = zip_source_buffer(m_zip, bytes.data(), bytes.size(), 0);
    // Only an existing entry can be replaced. Once zip_file_replace succeeds, the archive owns the
    // source; on failure it is freed here.
    if (index < 0 || !src || zip_file_replace(m_zip, zip_uint64_t(index), src, 0) < 0) {
        if (src) zip_source_free(src);
        throw error(QString::fromUtf8(name.c_str()));
    }
}

void XlPackage::commit(const std::atomic<bool> *cancel)
{
    if (cancel) files::zipCancelWith(m_zip, cancel);
    // zip_close writes the whole archive through FilePair's write commands. On failure m_zip stays
    // set, so the destructor still discards it.
    if (zip_close(m_zip) != 0) throw error(QString::fromUtf8(zip_strerror(m_zip)));
    m_zip = nullptr;
}
