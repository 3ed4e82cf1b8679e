#pragma once

// Where the stamped XML of a receipt comes from: the company's document store databases or
// the folder tree <root>/<company GUID>/docs/<A..Z>/<document key>.xml.

#include "Currency.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// A company GUID or document key as the payroll system writes them; only such a text may
// become part of a database name or a file name.
bool IsDocumentGuid(const QString &text);

// The default root of the folder tree. The file "XmlIndex.Key" in the program folder can name
// it (first line); otherwise the stand-in's data folder + "/Compac/Index", or the share
// "Compac/Index" of the SQL Server host.
QString DefaultXmlRoot();

// The company's folder under a root exists (the "docs" level is not part of the test).
bool CompanyXmlFolderExists(const QString &root, const QString &companyGuid);

// The document store's XML of a key: true only for exactly one row with a non-empty content.
bool FetchStoredXml(const QString &companyGuid, const QString &key, QString &xml);

// The document store's contents of several keys in one statement, by key in upper case: only
// keys with exactly one row, as FetchStoredXml reads them one at a time (an empty content
// included). Keys that are no document GUID are left out; false when the company's is none.
bool FetchStoredXmls(const QString &companyGuid, const QStringList &keys, QHash<QString, QString> &contents);

// The entries of folders, each folder listed once: a run looks its thousands of receipts up in
// the same few folders, and asking the system for each name at each level cost more than the
// reading of the receipts.
class FolderListing
{
public:
    // The entry `name` of `folder` as written, else the first in name order that is equal but
    // for case; empty when none is (or the name holds a separator). The folder's entries are
    // read at its first look.
    QString find(const QString &folder, const QString &name);

private:
    struct Entries
    {
        QSet<QString> exact;
        QHash<QString, QString> folded;   // case-folded name -> entry
    };
    QHash<QString, Entries> m_entries;   // by folder
};

// The first <root>/<GUID>/docs/<letter>/<key>.xml in letter order, every level found without
// regard to case; true when such a file was read. The search stops at the first file found.
// A run passes its listing, so that each folder is listed once.
bool FetchFolderXml(const QString &root, const QString &companyGuid, const QString &key, QString &xml,
                    FolderListing *listing = nullptr);

// Complement 1.2 loaders: true when the XML was found and is well-formed.
bool LoadXmlFromADD(const QString &companyGuid, const QString &key, QString &xml);
bool LoadXmlFromFolder(const QString &root, const QString &companyGuid, const QString &key, QString &xml);

// Complement 1.1 loaders: the stored text trimmed (true when not empty), or the file's XML as
// a DOM writes it out (true when it is well-formed).
bool LoadXmlTextFromADD(const QString &companyGuid, const QString &key, QString &text);
bool LoadXmlTextFromFolder(const QString &root, const QString &companyGuid, const QString &key, QString &text,
                           FolderListing *listing = nullptr);

struct ReceiptMetadata
{
    qint32 period = 0;
    QString salaryType;
    Currency total;
};
// The receipt's row of the store's metadata: true for exactly one row.
bool ReadADDMetadata(const QString &companyGuid, const QString &key, ReceiptMetadata &metadata);
// The metadata rows of several keys in one statement, by key in upper case: only keys with
// exactly one row, as ReadADDMetadata reads them one at a time. Keys that are no document GUID
// are left out; false when the company's is none.
bool FetchStoredMetadata(const QString &companyGuid, const QStringList &keys, QHash<QString, ReceiptMetadata> &rows);

// A run's document keys in the order it asks for them, read a few hundred keys a statement:
// asking for a key reads it and the next listed keys, each once. A key that is not listed,
// or no document GUID, is read alone, as the single-key reader reads it.
template<typename T> class StoredByKey
{
public:
    using Many = bool (*)(const QString &companyGuid, const QStringList &keys, QHash<QString, T> &found);
    StoredByKey(QString companyGuid, const QStringList &keys, Many many);
    // A document GUID of the list (the others are not read here).
    bool listed(const QString &key) const { return m_position.contains(key.toUpper()); }
    // A listed key's value and true when it has one; otherwise false and `value` untouched.
    bool find(const QString &key, T &value);

private:
    QString m_company;
    Many m_many;
    QStringList m_keys;                      // upper case, in run order
    QHash<QString, qsizetype> m_position;    // first place in m_keys
    QHash<QString, T> m_loaded;              // of the chunk read last
    QHash<QString, bool> m_asked;            // the keys of that chunk
};

// The store's contents of a run's receipts: content() gives what FetchStoredXml gives.
class StoredContents
{
public:
    StoredContents(const QString &companyGuid, const QStringList &keys);
    QString content(const QString &key);

private:
    QString m_company;
    StoredByKey<QString> m_read;
};

// The store's metadata rows of a run's receipts: read() as ReadADDMetadata.
class StoredMetadataRows
{
public:
    StoredMetadataRows(const QString &companyGuid, const QStringList &keys);
    bool read(const QString &key, ReceiptMetadata &metadata);

private:
    QString m_company;
    StoredByKey<ReceiptMetadata> m_read;
};

// Path of an entry of a folder, found without regard to case; empty when there is none.
QString FindEntryNoCase(const QString &folder, const QString &name);
