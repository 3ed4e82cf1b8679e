/*
 * Locates a receipt's XML and its metadata, either in per-company database stores named from the
 * company GUID or in a folder tree root/company/docs/letter/key.xml. Folder names are matched
 * without regard to case through FolderListing, which lists each folder once and may be shared
 * across many lookups. Batch readers fetch many keys in one IN query, and StoredByKey walks a run
 * of keys in chunks, loading the next chunk only when a key outside the current one is asked for.
 * StoredContents and StoredMetadataRows fall back to single-row reads for keys outside their list,
 * and the Load functions add a well-formedness check or a rewrite.
 */
#include "ReceiptXmlSources.h"

#include "Globals.h"
#include "ReceiptXml.h"
#include "SqlText.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A receipt XML is a few kilobytes; refuse to read anything absurd into memory.
constexpr qint64 kMaxXmlBytes = 32 * 1024 * 1024;

// Bracket-quoted database name, e.g. GUID G and "content" give document_G_content; callers check
// the GUID with IsDocumentGuid first.
QString StoreName(const QString &companyGuid, const char *part)
{
    return sql::bracketName(QStringLiteral("document_%1_%2").arg(companyGuid, QLatin1String(part)));
}

// The size is checked before opening; a missing file reports size 0 and then fails to open.
bool ReadTextFile(const QString &path, QString &text)
{
    QFile file(path);
    if (file.size() > kMaxXmlBytes || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // Stamped receipts are UTF-8; a byte-order mark is not part of the text.
    text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return true;
}

} // namespace

// Checks only length and alphabet (hex digits and hyphens), not where the hyphens sit.
bool IsDocumentGuid(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[0-9A-Fa-f-]{36}$"));
    return re.match(text).hasMatch();
}

// The first non-blank line of XmlIndex.Key wins; otherwise a "sqlite:" instance such as "sqlite:
// data" gives <app path>/data/Compac/Index, and any other gives a path on gSqlHost.
QString DefaultXmlRoot()
{
    const files::ReadResult set = files::readLines(AppFile(QStringLiteral("XmlIndex.Key")), files::Encoding::Cp1252, 1, 4096);
    if (set.ok && !set.lines.isEmpty() && !set.lines[0].trimmed().isEmpty())
        return set.lines[0].trimmed();
    if (gSqlInstance.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        return QDir(gAppPath).absoluteFilePath(gSqlInstance.mid(7).trimmed() + QStringLiteral("/Compac/Index"));
    return QStringLiteral("//") + gSqlHost + QStringLiteral("/Compac/Index");
}

// A throw-away listing: nothing is cached between calls.
QString FindEntryNoCase(const QString &folder, const QString &name)
{
    FolderListing once;
    return once.find(folder, name);
}

// Rejects names holding a separator, so the lookup stays inside folder; each folder is listed only
// once per FolderListing, so entries created later are found only through the exists fallback.
QString FolderListing::find(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QString();
    const QDir dir(folder);
    auto it = m_entries.constFind(folder);
    if (it == m_entries.cend()) {
        Entries entries;
        // In name order, the first of names equal but for case wins.
        for (const QString &entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            entries.exact.insert(entry);
            const QString folded = entry.toCaseFolded();
            if (!entries.folded.contains(folded))
                entries.folded.insert(folded, entry);
        }
        it = m_entries.insert(folder, entries);
    }
    // A folder that lists nothing may still be one whose entries can be opened but not listed.
    if (it->exact.contains(name) || (it->exact.isEmpty() && QFileInfo::exists(dir.filePath(name))))
        return dir.filePath(name);
    const auto found = it->folded.constFind(name.toCaseFolded());
    return found == it->folded.cend() ? QString() : dir.filePath(*found);
}

bool CompanyXmlFolderExists(const QString &root, const QString &companyGuid)
{
    if (!IsDocumentGuid(companyGuid))
        return false;
    const QString folder = FindEntryNoCase(root.trimmed(), companyGuid);
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

// Exactly one row is needed; the key is upper-cased and quoted, and an empty Content counts as not
// found.
bool FetchStoredXml(const QString &companyGuid, const QString &key, QString &xml)
{
    xml.clear();
    if (!IsDocumentGuid(companyGuid) || key.isEmpty())
        return false;
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT ISNULL(Content,'') AS Content FROM ") + StoreName(companyGuid, "content") +
        QStringLiteral(".dbo.DocumentContent WHERE GuidDocument=") + sql::quoteText(key.toUpper()));
    if (rs.RecordCount() != 1)
        return false;
    xml = rs.Fields(0).text();
    return !xml.isEmpty();
}

// The rows of a store's table for the document keys among keys (what is not a key is left
// out), each made by make under its key in upper case. A key found twice has no one row, as
// when it is read alone.
template<typename T, typename Make>
static bool ReadByKeys(const QString &companyGuid, const QStringList &keys, const char *store, const char *table,
                       const QString &columns, QHash<QString, T> &rows, Make make)
{
    // Keys that are not GUIDs are skipped; with none left it succeeds without a query.
    if (!IsDocumentGuid(companyGuid))
        return false;
    QString list;
    for (const QString &key : keys)
        if (IsDocumentGuid(key))
            list += (list.isEmpty() ? QString() : QStringLiteral(",")) + sql::quoteText(key.toUpper());
    if (list.isEmpty())
        return true;
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT GuidDocument,") + columns + QStringLiteral(" FROM ") +
                                           StoreName(companyGuid, store) + QStringLiteral(".dbo.") + QLatin1String(table) +
                                           QStringLiteral(" WHERE GuidDocument IN (") + list + QLatin1Char(')'));
    QHash<QString, int> seen;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString key = rs.Fields(0).text().trimmed().toUpper();
        // A key's second row removes it, and any later rows keep it removed, so it is missing just
        // as a single read with RecordCount() != 1 fails.
        if (++seen[key] == 1)
            rows.insert(key, make(rs));
        else
            rows.remove(key);
    }
    return true;
}

bool FetchStoredXmls(const QString &companyGuid, const QStringList &keys, QHash<QString, QString> &contents)
{
    return ReadByKeys(companyGuid, keys, "content", "DocumentContent", QStringLiteral("ISNULL(Content,'') AS Content"), contents,
                      [](const sql::Recordset &rs) { return rs.Fields(1).text(); });
}

// Searches docs/A to docs/Z in order; a passed listing keeps its folder listings for the next
// call.
bool FetchFolderXml(const QString &root, const QString &companyGuid, const QString &key, QString &xml,
                    FolderListing *listing)
{
    xml.clear();
    if (!IsDocumentGuid(companyGuid) || !IsDocumentGuid(key))
        return false;
    FolderListing own;
    FolderListing &folders = listing ? *listing : own;
    const QString company = folders.find(root.trimmed(), companyGuid);
    const QString docs = company.isEmpty() ? QString() : folders.find(company, QStringLiteral("docs"));
    if (docs.isEmpty() || !QFileInfo(docs).isDir())
        return false;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const QString folder = folders.find(docs, QString(QLatin1Char(letter)));
        if (folder.isEmpty())
            continue;
        const QString file = folders.find(folder, key + QStringLiteral(".xml"));
        if (file.isEmpty() || !QFileInfo(file).isFile())
            continue;
        // The first letter folder holding the file decides, even when reading it fails.
        return ReadTextFile(file, xml);
    }
    return false;
}

bool LoadXmlFromADD(const QString &companyGuid, const QString &key, QString &xml)
{
    return FetchStoredXml(companyGuid, key, xml) && XmlIsWellFormed(xml);
}

bool LoadXmlFromFolder(const QString &root, const QString &companyGuid, const QString &key, QString &xml)
{
    return FetchFolderXml(root, companyGuid, key, xml) && XmlIsWellFormed(xml);
}

bool LoadXmlTextFromADD(const QString &companyGuid, const QString &key, QString &text)
{
    // Its result is not needed: FetchStoredXml clears text first, so a failure leaves it empty.
    FetchStoredXml(companyGuid, key, text);
    text = text.trimmed();
    return !text.isEmpty();
}

bool LoadXmlTextFromFolder(const QString &root, const QString &companyGuid, const QString &key, QString &text,
                           FolderListing *listing)
{
    QString xml;
    text.clear();
    if (!FetchFolderXml(root, companyGuid, key, xml, listing))
        return false;
    // Malformed XML gives an empty text and so false.
    text = XmlAsWritten(xml);
    return !text.isEmpty();
}

// The store's row of a receipt: its period, salary type and total.
static ReceiptMetadata MetadataOf(const sql::Recordset &rs)
{
    ReceiptMetadata m;
    // These field names are the aliases that both the single and the batch metadata queries give.
    m.period = qint32(rs.Fields(QStringLiteral("Period")).toInt());
    m.salaryType = rs.Fields(QStringLiteral("SalaryType")).text();
    m.total = rs.Fields(QStringLiteral("TotalPayRoll")).toCurrency();
    return m;
}

bool ReadADDMetadata(const QString &companyGuid, const QString &key, ReceiptMetadata &metadata)
{
    // Reset first, so a failed read leaves default metadata.
    metadata = ReceiptMetadata();
    if (!IsDocumentGuid(companyGuid) || key.isEmpty())
        return false;
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT ISNULL(Period,0) AS Period,ISNULL(SalaryType,'') AS SalaryType,"
                       "ISNULL(TotalPayRoll,0) AS TotalPayRoll FROM ") +
        StoreName(companyGuid, "metadata") + QStringLiteral(".dbo.Documento WHERE GuidDocument=") +
        sql::quoteText(key.toUpper()));
    if (rs.RecordCount() != 1)
        return false;
    metadata = MetadataOf(rs);
    return true;
}

bool FetchStoredMetadata(const QString &companyGuid, const QStringList &keys, QHash<QString, ReceiptMetadata> &rows)
{
    return ReadByKeys(companyGuid, keys, "metadata", "Documento",
                      QStringLiteral("ISNULL(Period,0) AS Period,ISNULL(SalaryType,'') AS SalaryType,"
                                     "ISNULL(TotalPayRoll,0) AS TotalPayRoll"),
                      rows, &MetadataOf);
}

namespace {

// Receipts a statement: a short IN list, and a few hundred receipts' texts in memory at once.
constexpr qsizetype kKeysPerRead = 250;

} // namespace

template<typename T>
StoredByKey<T>::StoredByKey(QString companyGuid, const QStringList &keys, Many many) : m_company(std::move(companyGuid)), m_many(many)
{
    // Every key is kept upper-cased in order, non-GUIDs too, so positions line up with the
    // caller's list; only a GUID's first occurrence gets a position.
    m_keys.reserve(keys.size());
    for (const QString &key : keys) {
        m_keys << key.toUpper();
        if (IsDocumentGuid(key) && !m_position.contains(m_keys.last()))
            m_position.insert(m_keys.last(), m_keys.size() - 1);
    }
}

template<typename T> bool StoredByKey<T>::find(const QString &key, T &value)
{
    const QString upper = key.toUpper();
    if (!m_position.contains(upper))
        return false;
    // A key outside the current chunk drops it and loads up to 250 distinct GUID keys from that
    // key's position: with K0 to K599, find(K0) loads K0 to K249, find(K300) loads K300 to K549,
    // and going back to K10 reads again.
    if (!m_asked.contains(upper)) {
        // This key and the ones the run takes next.
        m_loaded.clear();
        m_asked.clear();
        QStringList chunk;
        for (qsizetype i = m_position.value(upper); i < m_keys.size() && chunk.size() < kKeysPerRead; ++i) {
            const QString &k = m_keys[i];
            if (k.isEmpty() || !IsDocumentGuid(k) || m_asked.contains(k))
                continue;
            // Marked as asked even if no row comes back, so a missing key does not set off another
            // read.
            m_asked.insert(k, true);
            chunk << k;
        }
        // m_many's result is not checked; a failed read leaves m_loaded empty, and every key in
        // the chunk is reported missing.
        m_many(m_company, chunk, m_loaded);
    }
    const auto found = m_loaded.constFind(upper);
    // Asked for but not loaded, because it is absent or was found twice.
    if (found == m_loaded.constEnd())
        return false;
    value = *found;
    return true;
}

// The template is defined in this file, so each type used elsewhere is instantiated here.
template class StoredByKey<QString>;
template class StoredByKey<ReceiptMetadata>;

StoredContents::StoredContents(const QString &companyGuid, const QStringList &keys)
    : m_company(companyGuid), m_read(companyGuid, keys, &FetchStoredXmls)
{
}

QString StoredContents::content(const QString &key)
{
    QString xml;
    // Keys outside the list, or a company that is not a GUID, are read alone.
    if (!IsDocumentGuid(m_company) || !IsDocumentGuid(key) || !m_read.listed(key))
        FetchStoredXml(m_company, key, xml);
    else
        m_read.find(key, xml);
    return xml;
}

StoredMetadataRows::StoredMetadataRows(const QString &companyGuid, const QStringList &keys)
    : m_company(companyGuid), m_read(companyGuid, keys, &FetchStoredMetadata)
{
}

bool StoredMetadataRows::read(const QString &key, ReceiptMetadata &metadata)
{
    if (!IsDocumentGuid(m_company) || !IsDocumentGuid(key) || !m_read.listed(key))
        return ReadADDMetadata(m_company, key, metadata);
    // Reset so a key that finds no row returns default metadata.
    metadata = ReceiptMetadata();
    return m_read.find(key, metadata);
}
