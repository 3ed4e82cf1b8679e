#include "ZipArchive.h"

#include <QFile>

#include <algorithm>
#include <zip.h>

namespace files {

void zipCancelWith(zip *archive, const std::atomic<bool> *cancel)
{
    zip_register_cancel_callback_with_state(
        archive, [](zip_t *, void *flag) { return static_cast<const std::atomic<bool> *>(flag)->load() ? 1 : 0; }, nullptr,
        const_cast<std::atomic<bool> *>(cancel));
}

namespace {
constexpr qint64 MiB = 1024 * 1024;

QString megabytes(qint64 bytes)
{
    return QString::number(bytes / MiB);
}
} // namespace

// A worksheet of a million rows stays under 256 MB of XML; real parts compress 5 to 50 times,
// deflate at most about 1000 times.
ZipLimits workbookZipLimits()
{
    return {256 * MiB, 1024 * MiB, 200, 1 * MiB};
}

// A model or document: text, styles and a few pictures.
ZipLimits documentZipLimits()
{
    return {64 * MiB, 256 * MiB, 200, 1 * MiB};
}

struct ZipArchive::Impl
{
    zip_t *zip = nullptr;
    ZipLimits limits;
    qint64 total = 0;
};

ZipArchive::ZipArchive(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

ZipArchive::~ZipArchive()
{
    if (d && d->zip)
        zip_discard(d->zip);
}

std::unique_ptr<ZipArchive> ZipArchive::openFile(const QString &path, const ZipLimits &limits)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->zip = z;
    impl->limits = limits;
    return std::unique_ptr<ZipArchive>(new ZipArchive(std::move(impl)));
}

std::unique_ptr<ZipArchive> ZipArchive::openBytes(const QByteArray &bytes, const ZipLimits &limits)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_error_fini(&error);
    if (!src)
        return nullptr;
    zip_error_init(&error);
    zip_t *z = zip_open_from_source(src, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!z) {
        zip_source_free(src);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->zip = z;
    impl->limits = limits;
    return std::unique_ptr<ZipArchive>(new ZipArchive(std::move(impl)));
}

qint64 ZipArchive::count() const
{
    return qint64(zip_get_num_entries(d->zip, 0));
}

QString ZipArchive::name(qint64 index) const
{
    const char *n = zip_get_name(d->zip, zip_uint64_t(index), 0);
    return n ? QString::fromUtf8(n) : QString();
}

qint64 ZipArchive::find(const QString &name) const
{
    return qint64(zip_name_locate(d->zip, name.toUtf8().constData(), 0));
}

bool ZipArchive::read(qint64 index, QByteArray &out, QString &why)
{
    out.clear();
    const ZipLimits &lim = d->limits;
    zip_stat_t st;
    zip_stat_init(&st);
    if (index < 0 || zip_stat_index(d->zip, zip_uint64_t(index), 0, &st) != 0) {
        why = QStringLiteral("la parte %1 no se puede leer").arg(index);
        return false;
    }
    const QString entry = QString::fromUtf8(st.name ? st.name : "");
    auto tooLarge = [&](qint64 size) {
        if (size > lim.maxEntry) {
            why = QStringLiteral("%1 se descomprime a más de %2 MB").arg(entry, megabytes(lim.maxEntry));
            return true;
        }
        if (d->total + size > lim.maxTotal) {
            why = QStringLiteral("%1 lleva el contenido descomprimido a más de %2 MB").arg(entry, megabytes(lim.maxTotal));
            return true;
        }
        const qint64 packed = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
        if (size > lim.ratioFloor && size > qint64(lim.maxRatio) * std::max<qint64>(packed, 1)) {
            why = QStringLiteral("%1 se descomprime a más de %2 veces su tamaño").arg(entry).arg(lim.maxRatio);
            return true;
        }
        return false;
    };
    // What the header claims is checked first, but never trusted for the allocation.
    if ((st.valid & ZIP_STAT_SIZE) && tooLarge(qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(lim.maxEntry) + 1))))
        return false;
    zip_file_t *f = zip_fopen_index(d->zip, zip_uint64_t(index), 0);
    if (!f) {
        why = QStringLiteral("%1 no se puede leer").arg(entry);
        return false;
    }
    char buf[64 * 1024];
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(f, buf, sizeof buf);
        if (got < 0) {
            why = QStringLiteral("%1 está dañado").arg(entry);
            ok = false;
            break;
        }
        if (got == 0)
            break;
        if (tooLarge(out.size() + got)) {
            ok = false;
            break;
        }
        out.append(buf, qsizetype(got));
    }
    zip_fclose(f);
    if (ok && (st.valid & ZIP_STAT_SIZE) && zip_uint64_t(out.size()) != st.size) {
        why = QStringLiteral("%1 está dañado").arg(entry);
        ok = false;
    }
    if (!ok) {
        out.clear();
        return false;
    }
    d->total += out.size();
    return true;
}

} // namespace files
