#include "XlDrawingAnchors.h"

#include "WholeFile.h"
#include "XlTypes.h"
#include "ZipArchive.h"

#include <QFile>
#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>

namespace {

constexpr uint32_t kEmuPerPixel = 9525;
constexpr uint32_t kMaxRow = 1048576, kMaxCol = 16384;

XlException packageError(const QString &path, const QString &what)
{
    return XlException(QStringLiteral("No se pudo guardar \"%1\": %2").arg(path, what));
}

// One axis of the sheet: the size of each cell along it and where each starts.
class Axis
{
public:
    Axis(const std::vector<uint32_t> &sizes, uint32_t fallback, uint32_t count) : m_sizes(sizes), m_fallback(fallback), m_count(count)
    {
        m_starts.resize(sizes.size() + 1);
        for (size_t i = 0; i < sizes.size(); ++i) m_starts[i + 1] = m_starts[i] + sizes[i];
    }
    uint32_t size(uint32_t i) const { return i < m_sizes.size() ? m_sizes[i] : m_fallback; }
    uint64_t start(uint32_t i) const
    {
        if (i < m_starts.size()) return m_starts[i];
        return m_starts.back() + uint64_t(i - m_sizes.size()) * m_fallback;
    }
    uint32_t count() const { return m_count; }

private:
    const std::vector<uint32_t> &m_sizes;
    uint32_t m_fallback;
    uint32_t m_count;
    std::vector<uint64_t> m_starts;
};

struct Corner
{
    uint32_t cell = 0;
    uint64_t offset = 0;   // EMU
};

// The start and end cells along one axis of a picture `length` pixels long whose corner is
// `offset` pixels into `cell` (offsets past the cell, negative ones and hidden cells taken as
// Excel takes them); `absolute` is where it starts from the sheet's edge.
void place(const Axis &axis, uint32_t cell, int32_t offset, double length, Corner &from, Corner &to, uint64_t &absolute)
{
    int64_t o = offset;
    while (o < 0 && cell > 0) {
        o += axis.size(cell - 1);
        --cell;
    }
    if (o < 0) o = 0;
    absolute = (axis.start(cell) + uint64_t(o)) * kEmuPerPixel;
    while (o >= int64_t(axis.size(cell)) && cell + 1 < axis.count()) {
        o -= axis.size(cell);
        ++cell;
    }
    uint32_t end = cell;
    double rest = length;
    if (axis.size(cell) > 0) rest += double(o);
    while (rest >= axis.size(end) && end + 1 < axis.count()) {
        rest -= axis.size(end);
        ++end;
    }
    from = {cell, uint64_t(o) * kEmuPerPixel};
    to = {end, uint64_t(rest * kEmuPerPixel + 0.5)};
}

void setText(pugi::xml_node parent, const char *name, uint64_t value)
{
    pugi::xml_node n = parent.child(name);
    if (!n) return;
    n.text().set(static_cast<unsigned long long>(value));
}

void setCorner(pugi::xml_node n, const Corner &col, const Corner &row)
{
    setText(n, "xdr:col", col.cell);
    setText(n, "xdr:colOff", col.offset);
    setText(n, "xdr:row", row.cell);
    setText(n, "xdr:rowOff", row.offset);
}

// The package read from one held file and written whole into another (HeldFile: by their
// handles where the system allows it, so that nothing another program puts under either name
// is read or written).
class FilePair
{
public:
    FilePair(const files::HeldFile &from, const files::HeldFile &into) : m_from(from), m_into(into) { zip_error_init(&m_error); }
    ~FilePair() { zip_error_fini(&m_error); }

    static zip_int64_t callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        return static_cast<FilePair *>(state)->answer(data, length, command);
    }

private:
    zip_int64_t failed(int zipError)
    {
        zip_error_set(&m_error, zipError, errno);
        return -1;
    }

    zip_int64_t answer(void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_OPEN: {
            const qint64 size = m_from.size();
            if (size < 0) return failed(ZIP_ER_OPEN);
            m_size = zip_uint64_t(size);
            m_readAt = 0;
            return 0;
        }
        case ZIP_SOURCE_READ: {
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
            const zip_int64_t at = zip_source_seek_compute_offset(m_readAt, m_size, data, length, &m_error);
            if (at < 0) return -1;
            m_readAt = zip_uint64_t(at);
            return 0;
        }
        case ZIP_SOURCE_TELL: return zip_int64_t(m_readAt);
        case ZIP_SOURCE_BEGIN_WRITE:
            if (!m_into.truncate()) return failed(ZIP_ER_WRITE);
            m_writeAt = m_written = 0;
            return 0;
        case ZIP_SOURCE_WRITE:
            if (!m_into.writeAt(m_writeAt, static_cast<const char *>(data), qint64(length))) return failed(ZIP_ER_WRITE);
            m_writeAt += length;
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
            if (!m_into.truncate()) return failed(ZIP_ER_WRITE);
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
                                                  ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_BEGIN_WRITE,
                                                  ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                                  ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_REMOVE, -1);
        default: return failed(ZIP_ER_OPNOTSUPP);
        }
    }

    const files::HeldFile &m_from, &m_into;
    zip_error_t m_error;
    zip_uint64_t m_size = 0, m_readAt = 0;
    zip_uint64_t m_writeAt = 0, m_written = 0;
};

class Package
{
public:
    Package(const files::HeldFile &from, const files::HeldFile &into, const QString &path) : m_path(path), m_files(from, into)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *src = zip_source_function_create(&FilePair::callback, &m_files, &error);
        if (src) {
            m_zip = zip_open_from_source(src, 0, &error);
            if (!m_zip) zip_source_free(src);
        }
        zip_error_fini(&error);
        if (!m_zip) throw packageError(path, QStringLiteral("no se pudo abrir el archivo escrito"));
    }
    ~Package()
    {
        if (m_zip) zip_discard(m_zip);
    }

    bool read(const std::string &name, std::string &out)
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

    void replace(const std::string &name, std::string data)
    {
        const zip_int64_t index = zip_name_locate(m_zip, name.c_str(), 0);
        m_kept.push_back(std::make_unique<std::string>(std::move(data)));
        const std::string &bytes = *m_kept.back();
        zip_source_t *src = zip_source_buffer(m_zip, bytes.data(), bytes.size(), 0);
        if (index < 0 || !src || zip_file_replace(m_zip, zip_uint64_t(index), src, 0) < 0) {
            if (src) zip_source_free(src);
            throw packageError(m_path, QString::fromUtf8(name.c_str()));
        }
    }

    void commit(const std::atomic<bool> *cancel)
    {
        if (cancel) files::zipCancelWith(m_zip, cancel);
        if (zip_close(m_zip) != 0) throw packageError(m_path, QString::fromUtf8(zip_strerror(m_zip)));
        m_zip = nullptr;
    }

private:
    QString m_path;
    FilePair m_files;   // read by the archive's source until the archive is closed or discarded
    zip_t *m_zip = nullptr;
    std::vector<std::unique_ptr<std::string>> m_kept;   // what the sources read at close time
};

// The drawing part a sheet's relationships point at, as a name inside the package.
std::string drawingPart(Package &pkg, int sheetNumber)
{
    std::string rels;
    if (!pkg.read("xl/worksheets/_rels/sheet" + std::to_string(sheetNumber) + ".xml.rels", rels)) return {};
    pugi::xml_document doc;
    if (!doc.load_buffer(rels.data(), rels.size())) return {};
    for (pugi::xml_node r : doc.child("Relationships").children("Relationship")) {
        const char *type = r.attribute("Type").value();
        const size_t n = std::strlen(type);
        static const char suffix[] = "/drawing";
        if (n < sizeof suffix - 1 || std::strcmp(type + n - (sizeof suffix - 1), suffix) != 0) continue;
        std::string target = r.attribute("Target").value();   // "../drawings/drawingN.xml"
        if (target.rfind("../", 0) == 0) return "xl/" + target.substr(3);
        if (target.rfind("/", 0) == 0) return target.substr(1);
        return "xl/worksheets/" + target;
    }
    return {};
}

} // namespace

uint32_t xlRowPixels(double points)
{
    return points <= 0 ? 0 : uint32_t(points / 0.75);
}

uint32_t xlColumnPixels(double width)
{
    if (width <= 0) return 0;
    if (width < 1) return uint32_t(width * 12 + 0.5);
    return uint32_t(width * 7 + 0.5) + 5;
}

void xlPlacePictures(const files::HeldFile &from, const files::HeldFile &into, const QString &path, const std::vector<XlSheetPictureLayout> &sheets,
                     const std::atomic<bool> *cancel)
{
    Package pkg(from, into, path);
    for (const XlSheetPictureLayout &sheet : sheets) {
        if (sheet.spots.empty()) continue;
        const std::string part = drawingPart(pkg, sheet.sheetNumber);
        std::string xml;
        if (part.empty() || !pkg.read(part, xml))
            throw packageError(path, QStringLiteral("falta el dibujo de la hoja %1").arg(sheet.sheetNumber));
        pugi::xml_document doc;
        if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_declaration))
            throw packageError(path, QStringLiteral("dibujo de la hoja %1 ilegible").arg(sheet.sheetNumber));
        const Axis rows(sheet.rowPixels, sheet.defaultRowPixels, kMaxRow);
        const Axis cols(sheet.columnPixels, 64, kMaxCol);
        size_t i = 0;
        for (pugi::xml_node anchor : doc.child("xdr:wsDr").children("xdr:twoCellAnchor")) {
            if (i >= sheet.spots.size()) break;
            const XlSheetPictureLayout::Spot &spot = sheet.spots[i++];
            pugi::xml_node xfrm = anchor.child("xdr:pic").child("xdr:spPr").child("a:xfrm");
            pugi::xml_node ext = xfrm.child("a:ext");
            const double width = ext.attribute("cx").as_double() / kEmuPerPixel;
            const double height = ext.attribute("cy").as_double() / kEmuPerPixel;
            Corner fromCol, toCol, fromRow, toRow;
            uint64_t x = 0, y = 0;
            place(cols, uint32_t(std::max(0, spot.col - 1)), spot.xOffset, width, fromCol, toCol, x);
            place(rows, uint32_t(std::max(0, spot.row - 1)), spot.yOffset, height, fromRow, toRow, y);
            setCorner(anchor.child("xdr:from"), fromCol, fromRow);
            setCorner(anchor.child("xdr:to"), toCol, toRow);
            if (!spot.aspectLocked)
                anchor.child("xdr:pic").child("xdr:nvPicPr").child("xdr:cNvPicPr").child("a:picLocks").remove_attribute(
                    "noChangeAspect");
            pugi::xml_node off = xfrm.child("a:off");
            off.attribute("x").set_value(static_cast<unsigned long long>(x));
            off.attribute("y").set_value(static_cast<unsigned long long>(y));
        }
        if (i != sheet.spots.size())
            throw packageError(path, QStringLiteral("el dibujo de la hoja %1 no tiene todas las imágenes").arg(sheet.sheetNumber));
        std::ostringstream out;
        doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
        pkg.replace(part, out.str());
    }
    pkg.commit(cancel);
}
