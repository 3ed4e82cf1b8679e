#pragma once

// Packages for the .xlsx and .docx targets: the fuzzed XML parts are zipped here, in
// the process, so that the fuzzer works on the XML rather than on deflate.

#include "FuzzMain.h"

#include "platform/word/DocxPackage.h"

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
