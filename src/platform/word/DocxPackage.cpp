#include "DocxPackage.h"

#include "DocxWriter.h"
#include "WorkPulse.h"
#include "WordTypes.h"
#include "ZipArchive.h"

#include <zip.h>

#include <QFile>

#include <algorithm>
#include <atomic>
#include <functional>


namespace word {

namespace {

const QString kOfficeDocument =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument");
const QString kHeaderRel =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/header");
const QString kFooterRel =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer");
const QString kStylesRel =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles");

QString zipMessage(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

// Part name of a relationship target, relative to the folder of the source part.
QString resolveTarget(const QString &sourceFolder, QString target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = (sourceFolder + target).split(QLatin1Char('/'));
    QStringList out;
    for (const QString &p : parts) {
        if (p == QLatin1String(".."))
            out.isEmpty() ? void() : out.removeLast();
        else if (!p.isEmpty() && p != QLatin1String("."))
            out << p;
    }
    return out.join(QLatin1Char('/'));
}

const QByteArray *findEntry(const ZipEntries &entries, const QString &name)
{
    for (const auto &e : entries)
        if (e.first.compare(name, Qt::CaseInsensitive) == 0)
            return &e.second;
    return nullptr;
}

// Word nests tables, text boxes and drawings a few dozen levels deep; the walks over a part
// recurse per level, so a part nested far deeper is refused rather than read.
constexpr int kMaxXmlDepth = 256;

int xmlDepth(const pugi::xml_node &root)
{
    int depth = 0, deepest = 0;
    pugi::xml_node n = root.first_child();
    while (n) {
        deepest = std::max(deepest, depth + 1);
        if (n.first_child()) {
            n = n.first_child();
            ++depth;
            continue;
        }
        while (n && !n.next_sibling()) {
            n = n.parent();
            --depth;
            if (n == root)
                return deepest;
        }
        if (n)
            n = n.next_sibling();
    }
    return deepest;
}

std::unique_ptr<pugi::xml_document> parseXml(const QByteArray &bytes, const QString &name,
                                             const QString &what)
{
    auto doc = std::make_unique<pugi::xml_document>();
    pugi::xml_parse_result r = doc->load_buffer(bytes.constData(), size_t(bytes.size()),
                                                pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata);
    if (!r)
        throw Error(QStringLiteral("El documento %1 está dañado (%2: %3).")
                        .arg(what, name, QString::fromUtf8(r.description())));
    if (xmlDepth(*doc) > kMaxXmlDepth)
        throw Error(QStringLiteral("El documento %1 está dañado (%2: más de %3 niveles de anidación).")
                        .arg(what, name).arg(kMaxXmlDepth));
    return doc;
}

} // namespace

namespace {

// Zips the entries in order; an entry for which rawFrom gives a source of that archive
// takes it (bytes already compressed), the rest as zipEntries says.
QByteArray zipWith(const ZipEntries &entries, const std::vector<std::pair<QString, QString>> &fromFiles,
                   const std::function<zip_source_t *(zip_t *, size_t)> &rawFrom)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        throw Error(QStringLiteral("No se pudo crear el archivo: %1").arg(zipMessage(&error)));
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(buffer);
        throw Error(QStringLiteral("No se pudo crear el archivo: %1").arg(zipMessage(&error)));
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto &[name, data] = entries[i];
        const auto file = std::find_if(fromFiles.begin(), fromFiles.end(), [&name](const auto &f) { return f.first == name; });
        zip_source_t *raw = rawFrom && file == fromFiles.end() ? rawFrom(archive, i) : nullptr;
        zip_source_t *src = raw ? raw
                            : file != fromFiles.end()
                                ? zip_source_file(archive, QFile::encodeName(file->second).constData(), 0, -1)
                                : zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = src ? zip_file_add(archive, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        // A part of thousands of pages deflates at the fastest level: its repeated markup
        // packs well at any level, and the default one costs seconds.
        if (index >= 0 && file != fromFiles.end())
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
        if (index < 0) {
            if (src)
                zip_source_free(src);
            QString msg = QString::fromUtf8(zip_strerror(archive));
            zip_discard(archive);
            zip_source_free(buffer);
            throw Error(QStringLiteral("No se pudo crear el archivo: %1").arg(msg));
        }
    }
    // Compressing a document of thousands of pages takes seconds in this one call: the run's
    // window keeps answering. A stop asked meanwhile cancels the close at its next piece.
    int closed = 0;
    std::atomic<bool> cancelled{false};
    files::zipCancelWith(archive, &cancelled);
    try {
        workpulse::runBeating([&] { closed = zip_close(archive); }, [&] { cancelled = true; });
    } catch (...) {
        if (closed < 0)
            zip_discard(archive);
        zip_source_free(buffer);
        throw;
    }
    if (closed < 0) {
        QString msg = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        zip_source_free(buffer);
        throw Error(QStringLiteral("No se pudo crear el archivo: %1").arg(msg));
    }
    QByteArray out;
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        out.resize(qsizetype(size));
        zip_int64_t got = zip_source_read(buffer, out.data(), zip_uint64_t(size));
        zip_source_close(buffer);
        if (got != size)
            out.clear();
    }
    zip_source_free(buffer);
    if (out.isEmpty())
        throw Error(QStringLiteral("No se pudo crear el archivo."));
    return out;
}

} // namespace

QByteArray zipEntries(const ZipEntries &entries, const std::vector<std::pair<QString, QString>> &fromFiles)
{
    return zipWith(entries, fromFiles, {});
}

ZipEntries unzipEntries(const QByteArray &bytes, const QString &what)
{
    const QString bad = QStringLiteral("%1 no es un documento .docx válido.").arg(what);
    const auto archive = files::ZipArchive::openBytes(bytes, files::documentZipLimits());
    if (!archive)
        throw Error(bad);
    ZipEntries entries;
    const qint64 count = archive->count();
    for (qint64 i = 0; i < count; ++i) {
        QByteArray data;
        QString why;
        if (!archive->read(i, data, why))
            throw Error(QStringLiteral("%1 no es un documento .docx válido (%2).").arg(what, why));
        entries.emplace_back(archive->name(i), data);
    }
    return entries;
}

struct DocxPackage::Source
{
    QByteArray bytes;
    zip_t *zip = nullptr;
    ~Source()
    {
        if (zip)
            zip_discard(zip);
    }
};

std::unique_ptr<DocxPackage> DocxPackage::read(const QByteArray &bytes, const QString &what)
{
    auto pkg = std::unique_ptr<DocxPackage>(new DocxPackage);
    pkg->m_entries = unzipEntries(bytes, what);
    // Every entry was read whole above, so the archive is sound; without it saving deflates all.
    auto source = std::make_shared<Source>();
    source->bytes = bytes;
    zip_error_t error;
    zip_error_init(&error);
    if (zip_source_t *buffer = zip_source_buffer_create(source->bytes.constData(), zip_uint64_t(source->bytes.size()), 0, &error)) {
        source->zip = zip_open_from_source(buffer, ZIP_RDONLY, &error);
        if (!source->zip)
            zip_source_free(buffer);
    }
    zip_error_fini(&error);
    if (source->zip && zip_get_num_entries(source->zip, 0) == zip_int64_t(pkg->m_entries.size()))
        pkg->m_source = std::move(source);
    const QString bad = QStringLiteral("%1 no es un documento .docx válido.").arg(what);

    const QByteArray *rootRels = findEntry(pkg->m_entries, QStringLiteral("_rels/.rels"));
    if (!rootRels)
        throw Error(bad);
    auto rels = parseXml(*rootRels, QStringLiteral("_rels/.rels"), what);
    for (pugi::xml_node r : rels->child("Relationships").children("Relationship"))
        if (QString::fromUtf8(r.attribute("Type").value()) == kOfficeDocument)
            pkg->m_mainName = resolveTarget(QString(), QString::fromUtf8(r.attribute("Target").value()));
    const QByteArray *main = pkg->m_mainName.isEmpty() ? nullptr : findEntry(pkg->m_entries, pkg->m_mainName);
    if (!main)
        throw Error(bad);
    auto mainDoc = parseXml(*main, pkg->m_mainName, what);
    if (!mainDoc->child("w:document").child("w:body"))
        throw Error(bad);
    pkg->m_parts.emplace_back(pkg->m_mainName, std::move(mainDoc));

    const int slash = pkg->m_mainName.lastIndexOf(QLatin1Char('/'));
    const QString folder = pkg->m_mainName.left(slash + 1);
    const QString relsName = folder + QStringLiteral("_rels/") + pkg->m_mainName.mid(slash + 1) + QStringLiteral(".rels");
    if (const QByteArray *docRels = findEntry(pkg->m_entries, relsName)) {
        auto dr = parseXml(*docRels, relsName, what);
        for (pugi::xml_node r : dr->child("Relationships").children("Relationship")) {
            const QString type = QString::fromUtf8(r.attribute("Type").value());
            if (type != kHeaderRel && type != kFooterRel && type != kStylesRel)
                continue;
            if (QString::fromUtf8(r.attribute("TargetMode").value()) == QLatin1String("External"))
                continue;
            const QString name = resolveTarget(folder, QString::fromUtf8(r.attribute("Target").value()));
            const QByteArray *part = findEntry(pkg->m_entries, name);
            if (part && type == kStylesRel)
                pkg->m_styles = parseXml(*part, name, what);
            else if (part)
                pkg->m_parts.emplace_back(name, parseXml(*part, name, what));
        }
    }
    return pkg;
}

QByteArray DocxPackage::save() const
{
    ZipEntries out = m_entries;
    std::vector<bool> parsed(out.size(), false);
    for (size_t i = 0; i < out.size(); ++i) {
        auto &[name, data] = out[i];
        for (const auto &[partName, xml] : m_parts) {
            if (partName.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            data = serializeXml(*xml);
            parsed[i] = true;
        }
    }
    if (!m_source)
        return zipEntries(out);
    return zipWith(out, {}, [&](zip_t *archive, size_t i) -> zip_source_t * {
        return parsed[i] ? nullptr : zip_source_zip(archive, m_source->zip, zip_uint64_t(i), 0, 0, -1);
    });
}

std::unique_ptr<DocxPackage> DocxPackage::copy() const
{
    auto pkg = std::unique_ptr<DocxPackage>(new DocxPackage);
    pkg->m_entries = m_entries;   // the bytes are shared until one side writes them
    pkg->m_source = m_source;
    pkg->m_mainName = m_mainName;
    if (m_styles) {
        pkg->m_styles = std::make_unique<pugi::xml_document>();
        pkg->m_styles->reset(*m_styles);
    }
    for (const auto &[name, xml] : m_parts) {
        auto doc = std::make_unique<pugi::xml_document>();
        doc->reset(*xml);
        pkg->m_parts.emplace_back(name, std::move(doc));
    }
    return pkg;
}

pugi::xml_node DocxPackage::body() const
{
    return m_parts.front().second->child("w:document").child("w:body");
}

pugi::xml_node DocxPackage::styles() const
{
    return m_styles ? m_styles->child("w:styles") : pugi::xml_node();
}

std::vector<pugi::xml_document *> DocxPackage::stories() const
{
    std::vector<pugi::xml_document *> out;
    for (const auto &p : m_parts)
        out.push_back(p.second.get());
    return out;
}

} // namespace word
