#pragma once

// Packages for the .xlsx and .docx targets: the fuzzed XML parts are zipped here, in
// the process, so that the fuzzer works on the XML rather than on deflate.

#include "FuzzMain.h"

#include "platform/word/DocxPackage.h"

#include <QFile>
#include <QStringList>

// Zips the parts; a part named in `names` takes the piece at its index when that piece
// is not empty, else its default.
inline QByteArray fuzzPackage(const std::vector<QByteArray> &pieces, const QStringList &names,
                              const word::ZipEntries &defaults)
{
    word::ZipEntries entries = defaults;
    for (auto &[name, data] : entries) {
        const qsizetype i = names.indexOf(name);
        if (i >= 0 && size_t(i) < pieces.size() && !pieces[size_t(i)].isEmpty())
            data = pieces[size_t(i)];
    }
    return word::zipEntries(entries);
}

// The parts of a package, in the order of `names`, joined as one fuzz input.
inline QByteArray fuzzSeedFromPackage(const QByteArray &package, const QStringList &names)
{
    const word::ZipEntries entries = word::unzipEntries(package, QStringLiteral("semilla"));
    QByteArrayList parts;
    for (const QString &name : names) {
        QByteArray data;
        for (const auto &[n, d] : entries)
            if (n == name)
                data = d;
        parts << data;
    }
    return parts.join(QByteArray(kFuzzPieceMark));
}

// The package a fuzz input stands for: the whole file when it starts with "PK" (for the zip
// layer and its limits), else the pieces zipped as the parts `names`.
inline QByteArray fuzzPackageInput(const uint8_t *data, size_t size, const QStringList &names,
                                   const word::ZipEntries &defaults)
{
    if (size >= 2 && data[0] == 'P' && data[1] == 'K')
        return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    return fuzzPackage(fuzzPieces(data, size, size_t(names.size())), names, defaults);
}

// Seeds from a package our own writer saved at `path`: its parts as pieces, and the file.
inline std::vector<QByteArray> fuzzSeedsFromFile(const QString &path, const QStringList &names)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    return {fuzzSeedFromPackage(bytes, names), bytes};
}
