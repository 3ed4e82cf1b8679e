#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

struct zip;   // libzip's zip_t

// Reading the zip packages of .xlsx and .docx files that come from users and outside parties.
// An entry is inflated in pieces and refused as soon as it grows past what such a package
// holds, so that a small hostile file cannot make the program allocate gigabytes.
namespace files {

// A zip_close of `archive` (writing it) stops early, failing, once *cancel is true: for a close
// run beside the beats (workpulse::runBeating) that an abort cancels.
void zipCancelWith(zip *archive, const std::atomic<bool> *cancel);

struct ZipLimits
{
    qint64 maxEntry;        // inflated bytes of one entry
    qint64 maxTotal;        // inflated bytes of all entries read from one package
    int maxRatio;           // inflated / compressed size of one entry ...
    qint64 ratioFloor;      // ... once it is larger than this
};

// Limits for workbooks and for Word models and documents.
ZipLimits workbookZipLimits();
ZipLimits documentZipLimits();

class ZipArchive
{
public:
    // Null when the bytes or the file are no zip archive. Bytes must outlive the archive.
    static std::unique_ptr<ZipArchive> openFile(const QString &path, const ZipLimits &limits);
    static std::unique_ptr<ZipArchive> openBytes(const QByteArray &bytes, const ZipLimits &limits);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    qint64 count() const;
    QString name(qint64 index) const;
    // -1 when there is no such entry; names compare exactly.
    qint64 find(const QString &name) const;
    // Inflates one entry. False with `why` (in Spanish, naming the entry) when the entry is
    // damaged or breaks the limits.
    bool read(qint64 index, QByteArray &out, QString &why);

private:
    struct Impl;
    explicit ZipArchive(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace files
