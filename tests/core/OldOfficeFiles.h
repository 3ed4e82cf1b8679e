#pragma once

// Fixtures in the old Office formats (.xls of Excel 97-2003, .doc of Word 97-2003),
// saved by LibreOffice from a workbook or document the test wrote, as an older
// Office would have kept them. Tests that need one skip, and say why, where
// LibreOffice is not installed.

#include "OfficeConvert.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#define SKIP_WITHOUT_LIBREOFFICE()                                                                                     \
    do {                                                                                                               \
        if (files::officeConverter().isEmpty())                                                                        \
            QSKIP("LibreOffice (soffice) is not installed: no .xls/.doc fixture can be made (scripts/setup installs it)");  \
    } while (false)

// path saved next to itself as ".xls" or ".doc"; empty when LibreOffice failed.
inline QString SaveInOldOfficeFormat(const QString &path, const QString &extension)
{
    const QString format = extension == QLatin1String("xls") ? QStringLiteral("xls:MS Excel 97")
                                                              : QStringLiteral("doc:MS Word 97");
    return files::convertWithOffice(path, format, QFileInfo(path).absolutePath());
}

// True when the file is an OLE2 compound file, the container of .xls and .doc.
inline bool IsCompoundFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(8) == QByteArray::fromHex("D0CF11E0A1B11AE1");
}
